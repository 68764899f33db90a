#pragma once

#include "ProfileError.h"
#include "analysis/ProfileFacts.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The designer's conventions around a lift profile: the unit its lifts are in, the valve lift a
// rocker ratio and lash make of them, and whether its angles are cam or crank degrees.
namespace profile {

// The unit lifts are in, as the user declares it; never guessed.
enum class LiftUnit { Millimetre, Inch, Metre };

// Every unit, in the order choices offer them.
inline constexpr LiftUnit kLiftUnits[] = {LiftUnit::Millimetre, LiftUnit::Inch, LiftUnit::Metre};

// "mm", "in" or "m"; none for any other word.
std::optional<LiftUnit> parseLiftUnit(std::string_view word);

// The word parseLiftUnit reads.
std::string_view unitWord(LiftUnit unit);

// A length written with a full stop and an optional unit suffix ("0.050in", "1mm", "0.0001m"), in
// `unit`. A suffix needs a declared unit; from inches or metres into millimetres, and between
// inches and metres by way of them, the decimal value is converted exactly and rounded once as
// lift lines are (0.050in is 1.27 mm exactly); into inches it is divided by 25.4 in double. None
// when the text is not such a length, when it is negative, or 0 with `positive`.
std::optional<double> parseLength(std::string_view text, std::optional<LiftUnit> unit,
                                  bool positive);

// What angles measure: cam degrees, or crank degrees (twice as many for the same turn).
enum class DegreeKind { Cam, Crank };

// "cam" or "crank"; none for any other word.
std::optional<DegreeKind> parseDegreeKind(std::string_view word);

// The word parseDegreeKind reads.
std::string_view degreeWord(DegreeKind kind);

// How the facts read a profile: its lift unit (none: the file's own, unnamed), the rocker ratio
// R > 0 and the lash L >= 0 (in the lift unit) that make the valve lift max(0, R s - L) of a lobe
// lift s, the degrees its angles measure and the degrees the facts report in.
struct Conventions {
    std::optional<LiftUnit> unit;
    double rocker = 1;
    double lash = 0;
    DegreeKind input = DegreeKind::Cam;
    DegreeKind report = DegreeKind::Cam;
    // The valve rests on its seat where its lift R s - L lies within this of 0 (in the lift
    // unit); none: within kSeatFraction of its largest lift (seatTolerance).
    std::optional<double> seat{};
};

// The default seat tolerance, as a fraction of the largest valve lift: residues of a base circle
// written as 1e-14 rather than 0 are seated, lifts anyone meant are not.
inline constexpr double kSeatFraction = 1e-9;

// The seat tolerance under `conventions` for a valve whose largest lift is `largest`.
double seatTolerance(const Conventions& conventions, double largest);

// What the facts' header says of a seat tolerance that is not the default: "seat within 0.001
// mm"; empty for the default.
std::string seatText(const Conventions& conventions);

// The conventions as the user wrote them (words and numbers with a full stop); each missing one
// takes its default, and the reported degrees are the input's unless given.
struct ConventionTexts {
    std::optional<std::string_view> unit;
    std::optional<std::string_view> rocker;
    std::optional<std::string_view> lash; // a length, a unit suffix only with a unit
    std::optional<std::string_view> degrees;
    std::optional<std::string_view> report;
    std::optional<std::string_view> seat{}; // a length, as the lash
};

// The convention that is wrong.
enum class ConventionField { None, Unit, Rocker, Lash, Degrees, Report, Seat };

// The conventions the texts give, or the first that is wrong.
Expected<Conventions, ConventionField> parseConventions(const ConventionTexts& texts);

// The valve lift of each lobe lift, max(0, R s - L), NaN staying NaN; the lifts themselves when R
// is 1 and L 0.
std::vector<double> valveLifts(std::span<const double> lifts, const Conventions& conventions);

// Reported degrees per input degree: 2 from cam to crank, 0.5 from crank to cam, else 1.
double degreeFactor(const Conventions& conventions);

// A profile as the facts read it under conventions: its valve lifts, and its positions in the
// reported degrees (the options' step and start, or a table's angles, times degreeFactor).
struct ConventionalProfile {
    std::vector<double> lifts;
    FactsOptions options;
    std::vector<double> angles; // a table's; empty for one column
};
ConventionalProfile underConventions(std::span<const double> lifts, RowAngles angles,
                                     const FactsOptions& options, const Conventions& conventions);

// Reports per input degree for angles turned from `from` into `into` degrees: 2 from cam to crank,
// 0.5 from crank to cam, else 1.
double degreeFactor(DegreeKind from, DegreeKind into);

// Why a table's angles, strictly increasing as read (row k on line `lines[k]`), no longer are once
// turned from `from` into `into` degrees: halving meets neighbours at the smallest doubles, and
// doubling sends the largest past the range of double. "line N: the angle A is not greater than
// the angle B on line M once crank degrees are turned into cam degrees"; none while they still
// increase.
Failure anglesStillIncrease(RowAngles angles, std::span<const std::uint32_t> lines, DegreeKind from,
                            DegreeKind into);

// What the facts' header says of the conventions: "lift in in, valve lift = 1.6 x lobe lift -
// 0.0105 in, crank degrees"; the parts that are not set are left out, and the degrees are said
// with any other part or when they are crank degrees; empty for the defaults.
std::string conventionsText(const Conventions& conventions);

} // namespace profile
