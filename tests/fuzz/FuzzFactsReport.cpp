// The profile's report, as the command and the panel make it, for any profile and options the
// split and the fields let through, alone and compared with its lines backwards, with the
// follower's checks, the outline and a conversion when there are a base circle and a step, and
// the loads: the JSON parses strictly and fits its schema, the text never
// prints nan or inf, and the cam's outline has a CSV row per point, never nan or inf either. The
// lines as an intake lobe and backwards as an exhaust lobe make a cam card, whose figures are
// numbers or none (finite wherever the input is of ordinary size), and whose text never prints
// nan or inf.
// Input: the step, the start, the heights and the smoothing window on the first four lines (as
// the fields take them; wrong ones fall back to the defaults), the conventions, the follower and
// the card's phasing on the fifth (the words unit, rocker ratio, lash, input and report degrees,
// base circle and roller radius, as the command takes them, then "tdc T", "lsa ICL LSA" or "ecl
// ICL ECL", the train's mass, preload, rate and speed, and a conversion "flat", "roller R" or
// "wheel R"; wrong or missing ones fall back too, the follower to none, the phasing to ICL 106 and
// LSA 110), then the lift lines.

#include "../FactsSchema.h"
#include "FactsReport.h"
#include "FuzzCheck.h"
#include "analysis/CamCard.h"
#include "analysis/Follower.h"
#include "analysis/FollowerConversion.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileReport.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kOptionLines = 5;

constexpr std::size_t kWords = 16;

// The words of a line "UNIT R L INPUT REPORT RB RR PHASING A B MASS PRELOAD RATE RPM TO RADIUS",
// empty where missing.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t from = 0; from <= line.size() && words.size() < kWords;) {
        const std::size_t space = std::min(line.find(' ', from), line.size());
        words.push_back(line.substr(from, space - from));
        from = space + 1;
    }
    words.resize(kWords);
    return words;
}

profile::Conventions conventionsOf(const std::vector<std::string_view>& words) {
    profile::Conventions conventions;
    conventions.unit = profile::parseLiftUnit(words[0]);
    conventions.rocker = profile::parseFactNumber(words[1], true).value_or(1);
    conventions.lash = profile::parseLength(words[2], conventions.unit, false).value_or(0);
    conventions.input = profile::parseDegreeKind(words[3]).value_or(profile::DegreeKind::Cam);
    conventions.report = profile::parseDegreeKind(words[4]).value_or(conventions.input);
    return conventions;
}

// The follower of the words, with a base circle; none without one.
std::optional<profile::Follower> followerOf(const std::vector<std::string_view>& words,
                                            std::optional<profile::LiftUnit> unit) {
    const std::optional<double> baseCircle = profile::parseLength(words[5], unit, true);
    if (!baseCircle) {
        return std::nullopt;
    }
    return profile::Follower{*baseCircle, profile::parseLength(words[6], unit, true)};
}

// The conversion the words ask for ("flat", "roller R", "wheel R"); none for any other.
std::optional<profile::ConversionTarget> conversionOf(const std::vector<std::string_view>& words,
                                                      std::optional<profile::LiftUnit> unit) {
    using Kind = profile::ConversionTarget::Kind;
    const std::optional<std::string_view> radius =
        words[15].empty() ? std::nullopt : std::optional(words[15]);
    for (const auto& [name, kind] :
         {std::pair{"flat", Kind::Flat}, std::pair{"roller", Kind::Roller},
          std::pair{"wheel", Kind::Wheel}}) {
        if (words[14] == name) {
            return profile::parseConversionTarget(kind, radius, unit);
        }
    }
    return std::nullopt;
}

// Whether a report holds none of the words a number beyond the range of double must not print.
bool withoutNanOrInf(const std::string& text) {
    return text.find("nan") == std::string::npos && text.find("inf") == std::string::npos;
}

// The card's phasing from the words, ICL 106 and LSA 110 where they give none.
profile::Phasing phasingOf(const std::vector<std::string_view>& words) {
    const std::optional<double> first = profile::parseFactNumber(words[8], false);
    const std::optional<double> second = profile::parseFactNumber(words[9], false);
    if (words[7] == "tdc" && first) {
        return profile::OverlapTdc{*first};
    }
    if ((words[7] == "lsa" || words[7] == "ecl") && first && second) {
        return words[7] == "lsa" ? profile::Centrelines{*first, second, std::nullopt}
                                 : profile::Centrelines{*first, std::nullopt, second};
    }
    return profile::Centrelines{106, 110, std::nullopt};
}

// Whether every value of the input is of ordinary size, so that no figure of a card may overflow.
bool ordinary(std::span<const double> lifts, const profile::FactsOptions& options,
              const profile::Phasing& phasing, const profile::Conventions& conventions) {
    const auto small = [](double value) { return std::fabs(value) <= 1e6; };
    const auto* lines = std::get_if<profile::Centrelines>(&phasing);
    const auto* tdc = std::get_if<profile::OverlapTdc>(&phasing);
    return std::all_of(lifts.begin(), lifts.end(), small) && lifts.size() < 100000 &&
           (!options.step || (*options.step >= 1e-3 && *options.step <= 1e3)) &&
           small(options.start) && conventions.rocker >= 1e-3 && conventions.rocker <= 1e3 &&
           small(conventions.lash) &&
           std::all_of(options.heights.begin(), options.heights.end(), small) &&
           (tdc ? small(tdc->tdc)
                : small(lines->icl) && small(lines->lsa.value_or(0)) &&
                      small(lines->ecl.value_or(0)));
}

// The card of `lifts` as the intake and the same lines backwards as the exhaust: every figure a
// number or none, finite where `finite`; its text without nan or inf.
void checkCard(std::span<const double> lifts, std::size_t peak,
               const profile::FactsOptions& options, const profile::Conventions& conventions,
               const profile::Phasing& phasing, bool finite) {
    const std::vector<double> backwards(lifts.rbegin(), lifts.rend());
    const std::size_t backPeak = *profile::findPeak(backwards);
    profile::CardOptions card{options, conventions.input, std::nullopt, phasing};
    const auto made = profile::camCard({lifts, {}, peak, conventions.rocker, conventions.lash},
                                       {backwards, {}, backPeak, conventions.rocker, 0}, card);
    if (!made) {
        FUZZ_CHECK(!made.error().why.empty());
        return;
    }
    FUZZ_CHECK(made->events.size() == options.heights.size() + 1);
    const profile::CardTable table = profile::cardTable(*made);
    for (const profile::FactRow& figure : table.figures.rows) {
        FUZZ_CHECK(!finite || !figure.value || std::isfinite(*figure.value));
    }
    for (const profile::CardTable::EventRow& row : table.events) {
        for (const std::optional<double>& value : row.values) {
            FUZZ_CHECK(!finite || !value || std::isfinite(*value));
        }
    }
    FUZZ_CHECK(withoutNanOrInf(profile::cardText(table)));
    for (const profile::CardSheetRow& row :
         profile::cardSheet(*made, {lifts, {}, peak, conventions.rocker, conventions.lash},
                            {backwards, {}, backPeak, conventions.rocker, 0}, conventions.unit)) {
        FUZZ_CHECK(!finite || !row.intake || std::isfinite(*row.intake));
        FUZZ_CHECK(!finite || !row.exhaust || std::isfinite(*row.exhaust));
    }
}

profile::FactsOptions optionsOf(const std::vector<std::string_view>& lines,
                                const profile::Conventions& conventions) {
    profile::FactsOptions options;
    if (lines.size() >= kOptionLines) {
        options.step = profile::parseFactNumber(lines[0], true);
        options.start = profile::parseFactNumber(lines[1], false).value_or(0);
        options.heights =
            profile::parseHeights(lines[2], conventions.unit).value_or(options.heights);
        options.smoothing = profile::parseSmoothing(lines[3]);
    }
    return options;
}

// The values of the lines that are lift values, and the most decimal places among them.
std::vector<double> valuesOf(const std::vector<std::string_view>& lines, int& places) {
    std::vector<double> values;
    for (std::size_t i = kOptionLines; i < lines.size(); ++i) {
        if (const profile::LiftReading reading = profile::readLift(lines[i], ".")) {
            values.push_back(*reading);
            places = std::max(places, profile::decimalPlaces(lines[i], "."));
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> lines =
        profile::cutLines({reinterpret_cast<const char*>(data), size});
    const std::vector<std::string_view> words =
        wordsOf(lines.size() >= kOptionLines ? lines[4] : std::string_view());
    const profile::Conventions conventions = conventionsOf(words);
    int places = 0;
    const std::vector<double> lifts = valuesOf(lines, places);
    const std::optional<std::size_t> peak = profile::findPeak(lifts);
    if (!peak) {
        return 0;
    }
    const profile::FactsOptions given = optionsOf(lines, conventions);
    // The follower and the loads need angles, as both fronts check first.
    const std::optional<profile::Follower> follower =
        given.step ? followerOf(words, conventions.unit) : std::nullopt;
    const auto word = [&](std::size_t k) {
        return words[k].empty() ? std::nullopt : std::optional(words[k]);
    };
    const auto train = profile::parseValveTrain(
        {.mass = word(10), .preload = word(11), .springRate = word(12), .rpm = word(13)},
        conventions.unit, given.step.has_value(), follower.has_value());
    const profile::ReportOptions options{
        given,
        conventions,
        follower,
        size % 2 == 0 ? profile::Alignment::Peaks : profile::Alignment::Lines,
        follower.has_value(),
        train ? *train : std::nullopt,
        follower ? conversionOf(words, conventions.unit) : std::nullopt};
    const profile::ReadProfile read{lifts, {}, {}, *peak, places};
    const profile::Result<profile::ProfileReport> report = profile::profileReport(read, options);
    FUZZ_CHECK(report);                       // one column: no angles to refuse
    FUZZ_CHECK(report->resolution.lift >= 0); // 0 where a tiny rocker ratio underflows it
    if (report->loads) {
        const profile::LoadCurves& curves = report->loads->curves;
        FUZZ_CHECK(curves.at.empty() || curves.spring.size() == lifts.size());
    }
    if (follower) {
        FUZZ_CHECK(report->outline.size() <= lifts.size());
        const std::string csv = profile::outlineCsv(report->outline);
        FUZZ_CHECK(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) ==
                   report->outline.size() + 1);
        FUZZ_CHECK(withoutNanOrInf(csv));
    }
    if (options.convert) {
        FUZZ_CHECK(report->converted.size() <= lifts.size());
        FUZZ_CHECK(withoutNanOrInf(profile::convertedCsv(report->converted, *options.convert)));
    }
    const profile::ConventionalProfile valve =
        profile::underConventions(lifts, {}, given, conventions);
    const profile::DerivativeSeries series = profile::derivativeSeries(valve.lifts, valve.options);
    FUZZ_CHECK(series.velocity.size() == lifts.size());
    const std::string file = "cam.txt";
    const batch::FactsSource source{file, {}, conventions, *report};
    const facts_schema::Json parsed =
        facts_schema::Json::parse(batch::factsJson(source), nullptr, false);
    FUZZ_CHECK(!parsed.is_discarded());
    FUZZ_CHECK(facts_schema::problem(parsed).empty());
    FUZZ_CHECK(withoutNanOrInf(batch::factsText(source)));

    // Against the same lines backwards, paired by peaks or by lines as the input's size says.
    const std::vector<double> backwards(lifts.rbegin(), lifts.rend());
    const profile::Result<profile::ReferenceRead> reference =
        profile::readReference({backwards, {}, {}, *profile::findPeak(backwards), places}, options);
    FUZZ_CHECK(reference);
    const profile::Result<profile::ProfileReport> compared =
        profile::profileReport(read, options, &*reference);
    FUZZ_CHECK(compared && compared->comparison);
    const profile::Comparison& comparison = *compared->comparison;
    FUZZ_CHECK(comparison.overlap > 0 && comparison.overlap <= lifts.size());
    const batch::FactsSource comparedSource{file, {}, conventions, *compared};
    const std::string referenceFile = "ref.txt";
    const batch::ReferenceSource against{referenceFile, {}, reference->resolution};
    const facts_schema::Json both =
        facts_schema::Json::parse(batch::factsJson(comparedSource, &against), nullptr, false);
    FUZZ_CHECK(!both.is_discarded());
    FUZZ_CHECK(facts_schema::problem(both, true).empty());
    FUZZ_CHECK(withoutNanOrInf(batch::factsText(comparedSource, &against)));

    const profile::Phasing phasing = phasingOf(words);
    checkCard(lifts, *peak, given, conventions, phasing,
              ordinary(lifts, given, phasing, conventions));
    return 0;
}
