/*
 * Reads lift units, lengths, degree kinds and the other conventions from text, applies them to a
 * profile's lifts and angles, and words them for a header. parseConventions settles the lift unit
 * first, since lash and seat tolerance are lengths expressed in it; underConventions then takes
 * the finished conventions and makes the valve lifts and scaled positions. Unit conversions work
 * on the decimal digits rather than on a double, so a written length is rounded once wherever the
 * target unit allows it. No state is kept between calls: the units sit in one constant table, and
 * bad input comes back as an empty optional, a named field or a message.
 */
#include "analysis/LiftUnits.h"

#include "analysis/ProfileFacts.h"
#include "lift/LiftText.h"
#include "number/Number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace profile {

namespace {

// What the program knows of a unit: its word and its size in millimetres, as a fraction whose
// denominator is a power of ten.
struct UnitFacts {
    LiftUnit unit;
    std::string_view word;
    std::uint32_t millimetres;
    int tenths; // the denominator's power of ten
};

constexpr std::array<UnitFacts, 3> kUnits{{{LiftUnit::Millimetre, "mm", 1, 0},
                                           {LiftUnit::Inch, "in", 254, 1},
                                           {LiftUnit::Metre, "m", 1000, 0}}};

const UnitFacts& factsOf(LiftUnit unit) {
    for (const UnitFacts& facts : kUnits) {
        if (facts.unit == unit) {
            return facts;
        }
    }
    // kUnits lists each value of LiftUnit, so this line only gives a result for a value outside
    // the enumeration.
    return kUnits.front();
}

// The decimal digits of `digits` times `factor`, most significant first.
std::string timesDigits(std::string_view digits, std::uint32_t factor) {
    // A 32-bit factor has at most ten digits, so ten extra places hold the longest product. Places
    // not needed stay as leading zeros: "0050" times 254 gives 12700 behind nine zeros.
    std::string product(digits.size() + 10, '0');
    std::uint64_t carry = 0;
    std::size_t at = product.size();
    for (std::size_t i = digits.size(); i-- > 0;) {
        carry += static_cast<std::uint64_t>(digits[i] - '0') * factor;
        product[--at] = static_cast<char>('0' + carry % 10);
        carry /= 10;
    }
    while (carry > 0) {
        product[--at] = static_cast<char>('0' + carry % 10);
        carry /= 10;
    }
    return product;
}

// The value of the decimal `number` (scanned, valid) times millimetres / 10^tenths, rounded once
// as lift lines are; none beyond the range of double.
std::optional<double> scaledValue(std::string_view number, std::uint32_t millimetres, int tenths) {
    const LiftScan scan = scanLift(number, ".");
    // The decimal point is dropped here and restored through the exponent. For 0.050 in inches the
    // digits 0050 times 254 make 12700, and the exponent 0 - 3 - 1 = -4 turns that into 1.27.
    const std::string digits = timesDigits(
        std::string(scan.integerDigits) + std::string(scan.fractionDigits), millimetres);
    const RoundedDouble rounded = roundThroughExtended(
        {scan.negative,
         digits,
         {},
         exponentValue(scan) - static_cast<std::int64_t>(scan.fractionDigits.size()) - tenths});
    if (rounded.rounding != Rounding::Stored) {
        return std::nullopt;
    }
    return rounded.value;
}

// `number` written in `from`, in `to`: exactly, rounded once, where the target's size is a power
// of ten of millimetres (1000 for a metre); else as many of its denominator's tenths exactly,
// then divided by its numerator (254 tenths of a millimetre in an inch).
std::optional<double> converted(std::string_view number, LiftUnit from, LiftUnit to) {
    const UnitFacts& source = factsOf(from);
    const UnitFacts& target = factsOf(to);
    // Stripping the zeros shows whether the target's size is a power of ten: 1000 leaves 1 with
    // `tenths` at 3, so dividing by it only shifts the exponent, while 254 stays whole. The loop
    // ends because no size in kUnits is 0.
    std::uint32_t rest = target.millimetres;
    int tenths = 0;
    while (rest % 10 == 0) {
        rest /= 10;
        ++tenths;
    }
    std::uint32_t multiple = source.millimetres;
    for (int k = 0; k < target.tenths; ++k) {
        multiple *= 10;
    }
    if (rest == 1) {
        return scaledValue(number, multiple, source.tenths + tenths);
    }
    // Into inches, 25.4 mm is first scaled by 10 to 254 and then divided by 254, giving 1. The
    // division rounds a second time, which the branch above avoids.
    const std::optional<double> parts = scaledValue(number, multiple, source.tenths);
    return parts ? std::optional(*parts / target.millimetres) : std::nullopt;
}

} // namespace

std::optional<LiftUnit> parseLiftUnit(std::string_view word) {
    for (const UnitFacts& facts : kUnits) {
        if (word == facts.word) {
            return facts.unit;
        }
    }
    return std::nullopt;
}

std::string_view unitWord(LiftUnit unit) {
    return factsOf(unit).word;
}

std::optional<double> parseLength(std::string_view text, std::optional<LiftUnit> unit,
                                  bool positive) {
    // Only lowercase letters at the very end count as the suffix, so the e of 1e3 stays in the
    // number because a digit follows it.
    std::size_t letters = text.size();
    while (letters > 0 && text[letters - 1] >= 'a' && text[letters - 1] <= 'z') {
        --letters;
    }
    const std::string_view number = text.substr(0, letters);
    const std::string_view suffix = text.substr(letters);
    std::optional<double> value;
    if (suffix.empty()) {
        value = parseFactNumber(number, false);
    } else {
        const std::optional<LiftUnit> written = parseLiftUnit(suffix);
        // The number is checked on its own before converted() sees it, because scaledValue expects
        // a valid decimal. A blank between number and suffix is refused too.
        if (!written || !unit || number.empty() || number.back() == ' ' ||
            !parseFactNumber(number, false)) {
            return std::nullopt;
        }
        value =
            *written == *unit ? parseFactNumber(number, false) : converted(number, *written, *unit);
    }
    // The sign bit is tested rather than < 0, so -0 is refused along with the negative lengths.
    if (!value || std::signbit(*value) || (positive && *value == 0)) {
        return std::nullopt;
    }
    return value;
}

std::optional<DegreeKind> parseDegreeKind(std::string_view word) {
    for (const DegreeKind kind : {DegreeKind::Cam, DegreeKind::Crank}) {
        if (word == degreeWord(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view degreeWord(DegreeKind kind) {
    return kind == DegreeKind::Crank ? "crank" : "cam";
}

Expected<Conventions, ConventionField> parseConventions(const ConventionTexts& texts) {
    using Parsed = Expected<Conventions, ConventionField>;
    // The checks run in the order unit, rocker, lash, seat, degrees, report and stop at the first
    // bad text, so of several mistakes only the earliest is named.
    Conventions conventions;
    if (texts.unit) {
        conventions.unit = parseLiftUnit(*texts.unit);
        if (!conventions.unit) {
            return Parsed::failure(ConventionField::Unit);
        }
    }
    if (texts.rocker) {
        const std::optional<double> rocker = parseFactNumber(*texts.rocker, true);
        if (!rocker) {
            return Parsed::failure(ConventionField::Rocker);
        }
        conventions.rocker = *rocker;
    }
    if (texts.lash) {
        const std::optional<double> lash = parseLength(*texts.lash, conventions.unit, false);
        if (!lash) {
            return Parsed::failure(ConventionField::Lash);
        }
        conventions.lash = *lash;
    }
    if (texts.seat) {
        conventions.seat = parseLength(*texts.seat, conventions.unit, false);
        if (!conventions.seat) {
            return Parsed::failure(ConventionField::Seat);
        }
    }
    // Each tuple points at the member its text fills, and a missing text leaves that member at its
    // default.
    for (const auto& [text, kind, field] :
         {std::tuple{texts.degrees, &conventions.input, ConventionField::Degrees},
          std::tuple{texts.report, &conventions.report, ConventionField::Report}}) {
        if (text) {
            const std::optional<DegreeKind> parsed = parseDegreeKind(*text);
            if (!parsed) {
                return Parsed::failure(field);
            }
            *kind = *parsed;
        }
    }
    // This has to follow the loop, since it copies the input kind parsed there: "crank" degrees
    // without a report give crank for both, and so a factor of 1.
    if (!texts.report) {
        conventions.report = conventions.input;
    }
    return conventions;
}

std::vector<double> valveLifts(std::span<const double> lifts, const Conventions& conventions) {
    std::vector<double> valve(lifts.begin(), lifts.end());
    // This shortcut does not clamp, so a negative lobe lift survives it. With R 1.6 and L 0.01, a
    // lift of 0.25 becomes 0.39, and one of 0.005 falls to -0.002 and is clamped to 0.
    if (conventions.rocker == 1 && conventions.lash == 0) {
        return valve;
    }
    for (double& lift : valve) {
        const double raw = conventions.rocker * lift - conventions.lash;
        // NaN > 0 is false, so without the isnan test a NaN lift would turn into a plausible 0.
        lift = raw > 0 || std::isnan(raw) ? raw : 0.0;
    }
    return valve;
}

double degreeFactor(DegreeKind from, DegreeKind into) {
    if (from == into) {
        return 1;
    }
    return into == DegreeKind::Crank ? 2 : 0.5;
}

double degreeFactor(const Conventions& conventions) {
    return degreeFactor(conventions.input, conventions.report);
}

Failure anglesStillIncrease(RowAngles angles, std::span<const std::uint32_t> lines, DegreeKind from,
                            DegreeKind into) {
    const double factor = degreeFactor(from, into);
    if (factor == 1) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < angles.size() && k < lines.size(); ++k) {
        // The negated comparison also catches two angles that both became infinite, and NaN, as
        // neither compares greater.
        if (!(angles[k] * factor > angles[k - 1] * factor)) {
            return ProfileError(
                "line " + std::to_string(lines[k]) + ": the angle " + roundTripText(angles[k]) +
                " is not greater than the angle " + roundTripText(angles[k - 1]) + " on line " +
                std::to_string(lines[k - 1]) + " once " + std::string(degreeWord(from)) +
                " degrees are turned into " + std::string(degreeWord(into)) + " degrees");
        }
    }
    return std::nullopt;
}

ConventionalProfile underConventions(std::span<const double> lifts, RowAngles angles,
                                     const FactsOptions& options, const Conventions& conventions) {
    const double factor = degreeFactor(conventions);
    ConventionalProfile profile{
        valveLifts(lifts, conventions), options, {angles.begin(), angles.end()}};
    if (factor != 1) {
        // Step, start and table angles take the same factor so that they go on describing the same
        // rows. The scaling works on the profile's own copies, and the caller's options and angles
        // keep their values.
        if (profile.options.step) {
            *profile.options.step *= factor;
        }
        profile.options.start *= factor;
        for (double& angle : profile.angles) {
            angle *= factor;
        }
    }
    return profile;
}

double seatTolerance(const Conventions& conventions, double largest) {
    // fmax turns a negative or NaN `largest` into 0, which keeps the default tolerance from being
    // negative or NaN. A largest lift of 10 gives 1e-8.
    return conventions.seat.value_or(kSeatFraction * std::fmax(0.0, largest));
}

std::string seatText(const Conventions& conventions) {
    if (!conventions.seat) {
        return {};
    }
    return "seat within " + formatFact(*conventions.seat) +
           (conventions.unit ? " " + std::string(unitWord(*conventions.unit)) : std::string());
}

std::string conventionsText(const Conventions& conventions) {
    const std::string unit =
        conventions.unit ? " " + std::string(unitWord(*conventions.unit)) : std::string();
    std::string text = conventions.unit ? "lift in" + unit + ", " : std::string();
    if (conventions.rocker != 1 || conventions.lash != 0) {
        text += "valve lift = " + formatFact(conventions.rocker) + " x lobe lift";
        if (conventions.lash != 0) {
            text += " - " + formatFact(conventions.lash) + unit;
        }
        text += ", ";
    }
    // The text is empty here only without a unit, with R 1 and L 0. Otherwise it ends in ", " and
    // the degrees must follow to complete it.
    if (text.empty() && conventions.input == DegreeKind::Cam &&
        conventions.report == DegreeKind::Cam) {
        return text;
    }
    text += std::string(degreeWord(conventions.report)) + " degrees";
    if (conventions.input != conventions.report) {
        text += " (from " + std::string(degreeWord(conventions.input)) + ")";
    }
    return text;
}

} // namespace profile
