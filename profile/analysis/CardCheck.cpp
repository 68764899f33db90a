/*
 * Reads a cam card typed as lines of text, and compares its printed figures with those worked out
 * from its own four events and, where lobes are given, with the lobes' events. The parser yields a
 * TypedCard only when both the intake and the exhaust line are present, and the later steps build
 * on those. The same card gives the centrelines for phasing lobes, and the check recomputes the
 * lobes' events at the card's height before comparing. Each comparison becomes one figure, and the
 * verdict is taken over those figures.
 */
#include "analysis/CardCheck.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace profile {

namespace {

// The words of one line, split at spaces and tabs.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) {
            return words;
        }
        // The last word has no blank after it, so the end is clamped to the line's size; the next
        // search from there finds nothing and ends the loop.
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

// An item's shape: its word, how many numbers it takes, and what they are.
struct ItemShape {
    std::string_view word;
    std::size_t numbers;
    std::string_view takes;
};

constexpr ItemShape kItems[] = {
    {"height", 1, "one length greater than 0 (a unit suffix only with a declared unit)"},
    {"intake", 2, "two numbers, IVO before TDC and IVC after BDC"},
    {"exhaust", 2, "two numbers, EVO before BDC and EVC after TDC"},
    {"duration", 2, "two numbers, the intake's and the exhaust's"},
    {"icl", 1, "one number"},
    {"ecl", 1, "one number"},
    {"lsa", 1, "one number"},
    {"overlap", 1, "one number"},
};

const ItemShape* itemShape(std::string_view word) {
    for (const ItemShape& shape : kItems) {
        if (shape.word == word) {
            return &shape;
        }
    }
    return nullptr;
}

// Where a read item goes in the card.
struct CardSlots {
    // The flags record that the line was read, since events of 0 and 0 are valid and could not be
    // told from an absent line.
    TypedCard card;
    bool intake = false;
    bool exhaust = false;
};

void place(CardSlots& slots, std::string_view word, const std::vector<double>& numbers) {
    TypedCard& card = slots.card;
    if (word == "height") {
        card.height = numbers[0];
    } else if (word == "intake") {
        card.intake = {numbers[0], numbers[1]};
        slots.intake = true;
    } else if (word == "exhaust") {
        card.exhaust = {numbers[0], numbers[1]};
        slots.exhaust = true;
    } else if (word == "duration") {
        // A ValveTiming is borrowed as a plain pair here: `opens` holds the intake's duration and
        // `closes` the exhaust's.
        card.duration = ValveTiming{numbers[0], numbers[1]};
    } else if (word == "icl") {
        card.icl = numbers[0];
    } else if (word == "ecl") {
        card.ecl = numbers[0];
    } else if (word == "lsa") {
        card.lsa = numbers[0];
    } else {
        // Takes whatever word is left, which is overlap alone while the branches above cover the
        // rest of kItems; a new item needs a branch of its own or it would overwrite the overlap.
        card.overlap = numbers[0];
    }
}

// The card's own figures from its events.
struct CardArithmetic {
    double intakeDuration;
    double exhaustDuration;
    double icl;
    double ecl;
    double overlap;
};

// The 180 is the half turn between the dead centres. Intake 10 and 40 with exhaust 45 and 5 give
// durations of 230 and 230, an ICL of (40 + 180 - 10) / 2 = 105, an ECL of (45 + 180 - 5) / 2 =
// 110 and an overlap of 15.
CardArithmetic arithmeticOf(const TypedCard& card) {
    return {card.intake.opens + 180 + card.intake.closes,
            card.exhaust.opens + 180 + card.exhaust.closes,
            (card.intake.closes + 180 - card.intake.opens) / 2,
            (card.exhaust.opens + 180 - card.exhaust.closes) / 2,
            card.intake.opens + card.exhaust.closes};
}

} // namespace

Expected<TypedCard, CardTextFailure> parseTypedCard(std::string_view text,
                                                    std::optional<LiftUnit> unit) {
    using Parsed = Expected<TypedCard, CardTextFailure>;
    // A card saved by an editor that marks its text as UTF-8.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    CardSlots slots;
    std::vector<std::string_view> seen;
    std::size_t number = 0;
    // A last line without a newline ends at the text's size, which puts `at` one past it and stops
    // the loop.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        // Everything from a '#' on is dropped; blank and comment lines are skipped but still
        // counted, so a reported line number matches the text.
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty()) {
            continue;
        }
        const ItemShape* shape = itemShape(words[0]);
        if (shape == nullptr) {
            return Parsed::failure(
                {number, "'" + std::string(words[0]) +
                             "' is not an item: height, intake, exhaust, duration, icl, ecl, lsa "
                             "or overlap"});
        }
        const std::string word(shape->word);
        if (std::find(seen.begin(), seen.end(), shape->word) != seen.end()) {
            return Parsed::failure({number, "a second " + word + " line"});
        }
        std::vector<double> numbers;
        for (std::size_t k = 1; k < words.size(); ++k) {
            const std::optional<double> value = word == "height" ? parseLength(words[k], unit, true)
                                                                 : parseFactNumber(words[k], false);
            if (!value) {
                // Clearing the list makes its size 0, which no item accepts, so an unreadable
                // number and a wrong count end in the same message.
                numbers.clear();
                break;
            }
            numbers.push_back(*value);
        }
        if (numbers.size() != shape->numbers || words.size() != shape->numbers + 1) {
            return Parsed::failure({number, word + " takes " + std::string(shape->takes) +
                                                ", written with a full stop"});
        }
        place(slots, shape->word, numbers);
        seen.push_back(shape->word);
    }
    if (!slots.intake || !slots.exhaust) {
        return Parsed::failure(
            {0, std::string("the card has no ") + (slots.intake ? "exhaust" : "intake") + " line"});
    }
    return slots.card;
}

// Exactly one of LSA and ECL is set, as Centrelines requires. A printed ECL wins over a printed
// LSA, and with neither the ECL comes from the exhaust events; a printed ICL likewise replaces the
// one from the intake events.
Centrelines cardCentrelines(const TypedCard& card) {
    const CardArithmetic own = arithmeticOf(card);
    const double icl = card.icl.value_or(own.icl);
    if (card.ecl) {
        return {icl, std::nullopt, card.ecl};
    }
    if (card.lsa) {
        return {icl, card.lsa, std::nullopt};
    }
    return {icl, std::nullopt, own.ecl};
}

CardCheck checkCard(const TypedCard& card, double height, double tolerance,
                    const CardEvents* lobes) {
    CardCheck check{height, tolerance, {}};
    const auto figure = [&](std::string name, std::string words, double printed,
                            std::optional<double> ours, bool fromLobes = false) {
        CheckedFigure checked{
            std::move(name), std::move(words), fromLobes, printed, ours, std::nullopt, false};
        // The difference is ours minus printed, and the tolerance itself still passes: 107.5
        // against a printed 108 is -0.5, within 0.5. A figure that could not be found has no
        // difference and stays not within.
        if (ours) {
            checked.difference = *ours - printed;
            checked.within = std::fabs(*checked.difference) <= tolerance;
        }
        check.figures.push_back(std::move(checked));
    };
    const CardArithmetic own = arithmeticOf(card);
    if (card.duration) {
        figure("intake_duration", "Intake duration", card.duration->opens, own.intakeDuration);
        figure("exhaust_duration", "Exhaust duration", card.duration->closes, own.exhaustDuration);
    }
    const std::tuple<const char*, const char*, std::optional<double>> printed[] = {
        {"icl", "Intake centreline (ICL)", card.icl},
        {"ecl", "Exhaust centreline (ECL)", card.ecl},
        {"lsa", "Lobe separation (LSA)", card.lsa}};
    // In the same order as `printed`, since the loop pairs them by index. The lobe separation is
    // the mean of the centrelines found from the events, not of the printed ones: 105 and 110 give
    // 107.5.
    const double ours[] = {own.icl, own.ecl, (own.icl + own.ecl) / 2};
    for (std::size_t k = 0; k < std::size(printed); ++k) {
        const auto& [name, words, value] = printed[k];
        if (value) {
            figure(name, words, *value, ours[k]);
        }
    }
    if (card.overlap) {
        figure("overlap", "Overlap", *card.overlap, own.overlap);
    }
    if (lobes != nullptr) {
        figure("ivo", "Intake opens (IVO BTDC)", card.intake.opens, lobes->ivo, true);
        figure("ivc", "Intake closes (IVC ABDC)", card.intake.closes, lobes->ivc, true);
        figure("evo", "Exhaust opens (EVO BBDC)", card.exhaust.opens, lobes->evo, true);
        figure("evc", "Exhaust closes (EVC ATDC)", card.exhaust.closes, lobes->evc, true);
    }
    return check;
}

CardCheck checkTypedCard(const TypedCard& typed, double tolerance, const CardOptions& options,
                         const CardLobes* lobes, const CamCard* made) {
    // Without a made card the checking heights must not be empty, even when a centre height is
    // set, because value_or evaluates its argument first.
    const double centre =
        made ? made->centreHeight : options.centreHeight.value_or(options.facts.heights.front());
    const double height = typed.height.value_or(centre);
    if (lobes == nullptr || made == nullptr) {
        return checkCard(typed, height, tolerance, nullptr);
    }
    CardOptions atHeight = options;
    atHeight.facts.heights = {height};
    // Keeps the lobes phased as in the made card. Left unset, the centre height would fall back to
    // the first checking height, now the typed card's own, and the centrelines could shift.
    atHeight.centreHeight = made->centreHeight;
    const auto events = camCard(lobes->intake, lobes->exhaust, atHeight);
    // The events list the seat first and then the single height, so the last entry is the one
    // wanted. If the lobes cannot be carded at this height, only the card's own arithmetic is
    // checked.
    return checkCard(typed, height, tolerance, events ? &events->events.back() : nullptr);
}

// True for a check without figures, as for a card with only its intake and exhaust lines and no
// lobes; a single event the lobes lack makes it false.
bool allWithin(const CardCheck& check) {
    for (const CheckedFigure& figure : check.figures) {
        if (!figure.within) {
            return false;
        }
    }
    return true;
}

} // namespace profile
