/*
 * Checks a typed card, builds a card from an intake and an exhaust lobe, or does both, and prints
 * the outcome as text or as one JSON object. printCard reads and parses the typed card first, then
 * splits the two lobes, and hands both to runCard, whose output may hold a card, a check or both.
 * The JSON and text helpers only format what runCard returned. A failure up to that point ends the
 * run with one message on `err`, so `out` gets a finished result or nothing.
 */
#include "CardReport.h"

#include "FailureText.h"
#include "ProfileError.h"
#include "RowJson.h"
#include "analysis/CardCheck.h"
#include "analysis/CardRun.h"
#include "analysis/FactTable.h"
#include "commands/FileSplitter.h"
#include "platform/Platform.h"

#include <ostream>
#include <utility>

namespace batch {

namespace {

// The largest typed card read.
constexpr std::size_t kLargestCard = std::size_t{1} << 20;

// A lobe split and read for its card; its splitter holds the values the card reads.
struct SplitLobe {
    profile::FileSplitter splitter;
    std::size_t peak = 0;
};

// Gives the peak of the split or the splitter's failure; a table or a resampling that was not
// asked for is passed as a null pointer. The caller stores the peak in the lobe, since a failure
// has none to store.
profile::Result<std::size_t> splitLobe(SplitLobe& lobe, const std::string& file,
                                       const BatchOptions& options) {
    return lobe.splitter.split(file, options.decimalSeparator,
                               options.table ? &*options.table : nullptr,
                               options.resample ? &*options.resample : nullptr);
}

profile::CardLobe cardLobe(const SplitLobe& lobe, double rocker, double lash) {
    return {lobe.splitter.values(),   lobe.splitter.angles(), lobe.peak, rocker, lash,
            lobe.splitter.resampled()};
}

// The card's object: its lobes and seat, its figures at their paths with its events.
Json cardJson(const CardRun& run, const profile::CamCard& card) {
    const profile::CardTable table = profile::cardTable(card);
    Json object{{"intake", *run.intake},
                {"exhaust", *run.exhaust},
                {"seat", run.options.seat ? jsonNumber(*run.options.seat) : Json(nullptr)}};
    RowMembers figures = rowMembers(table.figures);
    // The figures become members of the top object, beside intake, exhaust and seat, so a figure
    // with one of those names would replace it.
    for (auto& [member, shown] : figures.body.items()) {
        object[member] = std::move(shown);
    }
    Json& events = object["events"];
    for (const profile::CardTable::EventRow& row : table.events) {
        Json& each =
            events.emplace_back(Json{{"height", row.height ? Json(*row.height) : Json("seat")}});
        // Values and keys pair by position: row.values[k] goes under kCardEventKeys[k], so the two
        // must keep one order.
        for (std::size_t k = 0; k < row.values.size(); ++k) {
            each[std::string(profile::kCardEventKeys[k])] = jsonValue(row.values[k]);
        }
    }
    return object;
}

Json checkJson(const profile::CardCheck& check) {
    Json items = Json::array();
    for (const profile::CheckedFigure& figure : check.figures) {
        items.push_back({{"name", figure.name},
                         {"card", jsonValue(figure.card)},
                         {"ours", jsonValue(figure.ours)},
                         {"difference", jsonValue(figure.difference)},
                         {"within", figure.within}});
    }
    return {{"height", jsonValue(check.height)},
            {"tolerance", jsonValue(check.tolerance)},
            {"items", std::move(items)}};
}

std::string cardText(const BatchOptions& options, const profile::CamCard& card) {
    const CardRun& run = *options.card;
    return profile::cardHeadingText({*run.intake, *run.exhaust, run.options.degrees,
                                     options.conventions, run.intakeRocker, run.intakeLash,
                                     run.exhaustRocker, run.exhaustLash}) +
           profile::cardText(profile::cardTable(card));
}

std::string checkText(const CardRun& run, const profile::CardCheck& check) {
    std::string text = "check of " + *run.checkCard + " at height " +
                       profile::formatFact(check.height) + ", tolerance " +
                       profile::formatFact(check.tolerance) + " deg\n";
    std::size_t off = 0;
    for (const profile::CheckedFigure& figure : check.figures) {
        text += "  " + figure.name + ": card " + profile::formatFact(figure.card) + ", ours " +
                profile::shownFact(figure.ours) + ", difference " +
                profile::shownFact(figure.difference) + (figure.within ? ", within" : ", OFF") +
                "\n";
        off += figure.within ? 0 : 1;
    }
    // The count picks the closing line: 0 gives "all within", 1 gives "1 figure off" and 2 gives
    // "2 figures off".
    return text + (off == 0 ? "  all within\n"
                            : "  " + std::to_string(off) + (off == 1 ? " figure" : " figures") +
                                  " off by more than the tolerance\n");
}

// Prints `why` about `file` and fails.
BatchResult failed(std::ostream& err, const std::string& file, const std::string& why) {
    err << "lift-split: " << file << ": " << profile::withFullStop(why) << "\n";
    return BatchResult::SomeFailed;
}

} // namespace

BatchResult printCard(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    const CardRun& run = *options.card;
    std::optional<profile::TypedCard> typed;
    if (run.checkCard) {
        const profile::Result<std::string> text =
            profile::readTextFile(*run.checkCard, kLargestCard);
        if (!text) {
            return failed(err, *run.checkCard, text.error().what());
        }
        const auto parsed = profile::parseTypedCard(*text, options.conventions.unit);
        if (!parsed) {
            const profile::CardTextFailure& failure = parsed.error();
            return failed(err, *run.checkCard,
                          failure.line == 0
                              ? failure.why
                              : "line " + std::to_string(failure.line) + ": " + failure.why);
        }
        typed = *parsed;
    }
    // Both splitters live to the end of the function because the card reads the values they hold;
    // declared inside the loop they would be gone before runCard.
    SplitLobe intake;
    SplitLobe exhaust;
    std::optional<profile::CardLobes> lobes;
    if (run.intake) {
        // The intake goes first, so when both files are bad only the intake is reported.
        for (const auto& [lobe, file] :
             {std::pair{&intake, &*run.intake}, std::pair{&exhaust, &*run.exhaust}}) {
            const profile::Result<std::size_t> peak = splitLobe(*lobe, *file, options);
            if (!peak) {
                return failed(err, *file, failureText(peak.error(), options));
            }
            lobe->peak = *peak;
        }
        lobes = profile::CardLobes{cardLobe(intake, run.intakeRocker, run.intakeLash),
                                   cardLobe(exhaust, run.exhaustRocker, run.exhaustLash)};
    }
    // A null pointer for the lobes, or an empty typed card, tells runCard which half was not asked
    // for.
    const auto made = profile::runCard(
        {lobes ? &*lobes : nullptr, run.options, run.phased, typed, run.tolerance});
    if (!made) {
        const bool intakeFailed = made.error().valve == profile::CardValve::Intake;
        return failed(err, intakeFailed ? *run.intake : *run.exhaust, made.error().why);
    }
    const profile::CardRunOutput& output = *made;
    if (options.json) {
        // Both members are in every object, null where runCard gave no such part.
        const Json object{{"card", output.card ? cardJson(run, *output.card) : Json(nullptr)},
                          {"check", output.check ? checkJson(*output.check) : Json(nullptr)}};
        out << object.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    } else {
        if (output.card) {
            out << cardText(options, *output.card);
        }
        if (output.check) {
            out << checkText(run, *output.check);
        }
    }
    // A check with a figure out of tolerance still prints in full and only changes the status;
    // without a check the run counts as converted.
    return output.check && !profile::allWithin(*output.check) ? BatchResult::SomeFailed
                                                              : BatchResult::AllConverted;
}

} // namespace batch
