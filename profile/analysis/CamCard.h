#pragma once

#include "Expected.h"
#include "analysis/FactRow.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileFacts.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The camshaft as a pair: an intake and an exhaust lobe phased on the crank, and the cam card a
// designer reads of them. Card figures are crank degrees: the events before or after top and
// bottom dead centre at each checking height, the centrelines, the lobe separation and the
// overlap.
namespace profile {

// One lobe as read: its lobe lifts, a table's angles (empty: one column, placed by the card's step
// and start), the split's peak, and the rocker ratio and lash that make its valve lift.
struct CardLobe {
    std::span<const double> lifts;
    RowAngles angles;
    std::size_t peak = 0;
    double rocker = 1;
    double lash = 0;
    // Lines on even steps of their own (a resampled lobe) rather than the card's step and start.
    std::optional<EvenLines> even{};
};

// Phasing by centrelines, in crank degrees: the intake's after TDC, and either the lobe separation
// angle or the exhaust's before TDC.
struct Centrelines {
    double icl = 0;
    std::optional<double> lsa; // one of these two
    std::optional<double> ecl;
};

// Phasing by one axis: both lobes' angles on one crank (or cam) axis, on which `tdc` is the
// overlap TDC, in the lobes' degrees.
struct OverlapTdc {
    double tdc = 0;
};

using Phasing = std::variant<Centrelines, OverlapTdc>;

// A phasing as the user wrote it: each a number with a full stop, or none.
struct PhasingTexts {
    std::optional<std::string_view> icl;
    std::optional<std::string_view> lsa;
    std::optional<std::string_view> ecl;
    std::optional<std::string_view> tdc;
};

// What is wrong with a phasing (None: nothing): a TDC beside centrelines, an LSA beside an ECL, an
// LSA or ECL without an ICL, an ICL alone, or a field that is not a number.
enum class PhasingProblem {
    None,
    TdcWithCentrelines,
    LsaWithEcl,
    NoIcl,
    IclAlone,
    Icl,
    Lsa,
    Ecl,
    Tdc
};

// The phasing the texts give, none when they give none, or the first thing wrong.
Expected<std::optional<Phasing>, PhasingProblem> parsePhasing(const PhasingTexts& texts);

// How a card reads its lobes: the step and start of one-column lobes (a step is needed without
// a table) and the checking heights, what the lobes' angles measure, the height whose crossings
// centre each lobe (none: the first checking height), and the phasing.
struct CardOptions {
    FactsOptions facts;
    DegreeKind degrees = DegreeKind::Cam;
    std::optional<double> centreHeight;
    Phasing phasing = Centrelines{};
    // Each lobe's seat tolerance (Conventions::seat); none: the default of its own lift.
    std::optional<double> seat{};
};

// The events at one height, in crank degrees as cards print them (negative when the event falls on
// the other side of its dead centre); none where a lobe does not fall below the height on a side.
struct CardEvents {
    std::optional<double> height; // none: the seat, where the valve leaves and meets it
    std::optional<double> ivo;    // before TDC
    std::optional<double> ivc;    // after BDC
    std::optional<double> evo;    // before BDC
    std::optional<double> evc;    // after TDC
    std::optional<double> intakeDuration;
    std::optional<double> exhaustDuration;
    std::optional<double> overlap; // IVO + EVC; negative for a gap
};

// The card of a pair of lobes.
struct CamCard {
    double centreHeight = 0;
    double icl = 0; // after TDC
    double ecl = 0; // before TDC
    double lsa = 0;
    double advance = 0;     // LSA - ICL: positive when the intake is advanced
    double intakePeak = 0;  // the intake's peak, after TDC
    double exhaustPeak = 0; // the exhaust's peak, before TDC
    // Each valve's lift at the overlap TDC, interpolated linearly; none outside its rows.
    std::optional<double> intakeLiftAtTdc;
    std::optional<double> exhaustLiftAtTdc;
    std::vector<CardEvents> events;      // the seat, then each checking height in order
    std::optional<LiftArea> intakeArea;  // in lift times crank degrees; none for a valve that
    std::optional<LiftArea> exhaustArea; // never lifts
    // The phasing as found: lobe angle t lies intakeOffset + factor t after TDC on the intake,
    // exhaustOffset - factor t before TDC on the exhaust.
    double factor = 2;
    double intakeOffset = 0;
    double exhaustOffset = 0;
    std::optional<double> seat; // the options' seat tolerance
};

// Which lobe a card could not be made of.
enum class CardValve { Intake, Exhaust };

// Why: a lobe that does not cross its centre height on a side cannot be phased.
struct CardFailure {
    CardValve valve;
    std::string why;
};

// The card of `intake` and `exhaust` under `options`. Crossings are the facts' (valveEvent) on
// each valve lift max(0, R s - L), the seat's on R s - L (seatCrossings); the centre of a lobe is
// the midpoint of its crossings at the centre height. Computed in double as written.
Expected<CamCard, CardFailure> camCard(const CardLobe& intake, const CardLobe& exhaust,
                                       const CardOptions& options);

// A lobe's valve lift at each row's crank angle after TDC under a card's phasing (the exhaust's
// angles before TDC negated): both lobes drawn on one crank axis, angles increasing.
struct CrankCurve {
    std::vector<double> angles;
    std::vector<double> lifts;
};
CrankCurve crankCurve(const CardLobe& lobe, const FactsOptions& options, const CamCard& card,
                      CardValve valve);

// The events' columns: their JSON names and their headings.
inline constexpr std::array<std::string_view, 7> kCardEventKeys{
    "ivo", "ivc", "evo", "evc", "intake_duration", "exhaust_duration", "overlap"};
inline constexpr std::array<std::string_view, 7> kCardEventHeadings{
    "IVO BTDC", "IVC ABDC", "EVO BBDC", "EVC ATDC", "intake", "exhaust", "overlap"};

// The card as every front shows it: its figures in order, each a row of the fact table (its id
// the path of its JSON pointer in the card's object, "icl", "lift_at_tdc/intake",
// "area/intake/total"; its words on its text line, its label in the window, its dimension and
// value), their text lines (the first without a name: the events' columns stand after it) and
// JSON members (the events' among them), and a row of events per height.
struct CardTable {
    FactTable figures;
    struct EventRow {
        std::optional<double> height; // none: the seat
        std::array<std::optional<double>, 7> values;
    };
    std::vector<EventRow> events;
};

CardTable cardTable(const CamCard& card);

// How a card's height is shown: "seat", or the height as facts are shown.
std::string cardHeightText(const std::optional<double>& height);

// One row of the card as cam makers print it, a column per valve: what, its dimension, and the
// intake's and the exhaust's values; a figure of the pair (the lobe separation, the overlap)
// stands in `intake` alone.
struct CardSheetRow {
    std::string figure;
    Dimension dimension;
    std::optional<double> intake;
    std::optional<double> exhaust;
    bool ofThePair = false;
};

// The card of the lobes `intake` and `exhaust` as a sheet: each valve's largest valve lift, lobe
// lift, rocker ratio and lash; at the seat and each height its opening, closing and duration, and
// the overlap; the centrelines and peaks, the lobe separation and advance, the lifts at TDC, the
// lift areas with their mean lift and fullness, and the centre height. Heights say `unit` where one
// is declared.
std::vector<CardSheetRow> cardSheet(const CamCard& card, const CardLobe& intake,
                                    const CardLobe& exhaust, const std::optional<LiftUnit>& unit);

// What the card's first lines say: which lobes (as the front names them), the degrees its lobes
// were read in, the lift unit and the seat tolerance, and each lobe's rocker ratio and lash.
struct CardHeading {
    std::string intake;
    std::string exhaust;
    DegreeKind degrees = DegreeKind::Cam;
    Conventions conventions; // its unit and seat
    double intakeRocker = 1, intakeLash = 0;
    double exhaustRocker = 1, exhaustLash = 0;
};

// The card's heading: "camshaft: intake I, exhaust E, crank degrees (from cam), lift in mm\n",
// then a line per lobe whose valve lift is not its lobe lift ("  intake: valve lift = 1.6 x lobe
// lift - 0.02 in\n").
std::string cardHeadingText(const CardHeading& heading);

// The card as a designer reads it, each line indented by two spaces and ended by "\n": the
// centrelines, the peaks, the events in columns (a row per height, the seat first), the lifts at
// TDC and each lobe's area; "none" for a figure that does not exist.
std::string cardText(const CardTable& table);

} // namespace profile
