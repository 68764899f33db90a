#include "analysis/LiftUnits.h"

#include "analysis/ProfileFacts.h"
#include "lift/LiftText.h"
#include "number/Number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace profile {

namespace {

// Millimetres per unit as a fraction, numerator over a power of ten.
struct PerUnit {
    std::uint32_t millimetres;
    int tenths; // the denominator's power of ten
};

PerUnit millimetresPer(LiftUnit unit) {
    switch (unit) {
    case LiftUnit::Inch:
        return {254, 1};
    case LiftUnit::Metre:
        return {1000, 0};
    case LiftUnit::Millimetre:
        break;
    }
    return {1, 0};
}

// The decimal digits of `digits` times `factor`, most significant first.
std::string timesDigits(std::string_view digits, std::uint32_t factor) {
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

// `number` written in `from`, in `to`.
std::optional<double> converted(std::string_view number, LiftUnit from, LiftUnit to) {
    const PerUnit source = millimetresPer(from);
    switch (to) {
    case LiftUnit::Millimetre:
        return scaledValue(number, source.millimetres, source.tenths);
    case LiftUnit::Metre:
        return scaledValue(number, source.millimetres, source.tenths + 3);
    case LiftUnit::Inch:
        break;
    }
    // Ten times the millimetres exactly, then over 254.
    const std::optional<double> tenthsOfMillimetres =
        scaledValue(number, source.millimetres * 10, source.tenths);
    return tenthsOfMillimetres ? std::optional(*tenthsOfMillimetres / 254) : std::nullopt;
}

} // namespace

std::optional<LiftUnit> parseLiftUnit(std::string_view word) {
    for (const LiftUnit unit : {LiftUnit::Millimetre, LiftUnit::Inch, LiftUnit::Metre}) {
        if (word == unitWord(unit)) {
            return unit;
        }
    }
    return std::nullopt;
}

std::string_view unitWord(LiftUnit unit) {
    switch (unit) {
    case LiftUnit::Inch:
        return "in";
    case LiftUnit::Metre:
        return "m";
    case LiftUnit::Millimetre:
        break;
    }
    return "mm";
}

std::optional<double> parseLength(std::string_view text, std::optional<LiftUnit> unit,
                                  bool positive) {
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
        if (!written || !unit || number.empty() || number.back() == ' ' ||
            !parseFactNumber(number, false)) {
            return std::nullopt;
        }
        value =
            *written == *unit ? parseFactNumber(number, false) : converted(number, *written, *unit);
    }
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
    if (!texts.report) {
        conventions.report = conventions.input;
    }
    return conventions;
}

std::vector<double> valveLifts(std::span<const double> lifts, const Conventions& conventions) {
    std::vector<double> valve(lifts.begin(), lifts.end());
    if (conventions.rocker == 1 && conventions.lash == 0) {
        return valve;
    }
    for (double& lift : valve) {
        const double raw = conventions.rocker * lift - conventions.lash;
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
