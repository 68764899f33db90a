#include "analysis/CamCard.h"

#include "analysis/Crossings.h"
#include "analysis/Derivatives.h"
#include "analysis/FactTable.h"
#include "analysis/FactText.h"
#include "analysis/LiftArea.h"
#include "analysis/PreparedProfile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

namespace profile {

namespace {

// Where a lobe opens and closes at one height, as positions; none on a side it does not cross.
struct LobeCrossings {
    std::optional<double> opens;
    std::optional<double> closes;
};

// A lobe read for its card: its valve lift, its seat lift (not clamped), and its positions in its
// own degrees; where its rows cover a turn, that turn, and the rows' angles when they were turned
// to hold a lobe across the file's end whole (which the positions then read: moved, never
// copied).
struct ReadLobe {
    std::vector<double> valve;
    std::vector<double> seat;
    Positions positions;
    std::size_t peak = 0;
    std::optional<double> turn;
    std::vector<double> angles;
};

// Whether rows at `positions` cover a turn of `turn` degrees, from the first to the last and one
// mean step on (as a conversion counts a turn), without reaching the first again.
bool coversATurn(const Positions& positions, std::size_t rows, double turn) {
    if (rows < 2) {
        return false;
    }
    const double span = positions.at(rows - 1) - positions.at(0);
    return span < turn && span + span / static_cast<double>(rows - 1) >= turn * (1 - 1e-9);
}

// The rows of a lobe on a full turn taken from half a turn before its peak, those before that
// placed a turn on: a lobe that crosses the file's end is then whole, as a period would read it.
void turnAcrossTheEnd(ReadLobe& lobe, double turn) {
    const std::size_t rows = lobe.valve.size();
    const double cut = lobe.positions.at(lobe.peak) - turn / 2;
    std::size_t first = 0;
    while (lobe.positions.at(first) < cut) {
        ++first;
    }
    if (first == 0) {
        return;
    }
    std::vector<double> angles(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t from = (first + i) % rows;
        angles[i] = lobe.positions.at(from) + (from < first ? turn : 0);
    }
    const auto shift = static_cast<std::ptrdiff_t>(first);
    std::rotate(lobe.valve.begin(), lobe.valve.begin() + shift, lobe.valve.end());
    std::rotate(lobe.seat.begin(), lobe.seat.begin() + shift, lobe.seat.end());
    lobe.angles = std::move(angles);
    lobe.positions = Positions{0, 1, lobe.angles, 0};
    lobe.peak -= first;
}

ReadLobe readLobe(const CardLobe& lobe, const FactsOptions& options, double turn,
                  std::optional<double> seat) {
    Conventions conventions{std::nullopt, lobe.rocker, lobe.lash};
    conventions.seat = seat;
    // Its valve and seat lifts as every profile's; its positions are its own (in its own degrees,
    // nothing is turned into others, so the preparation cannot fail).
    PreparedProfile prepared = *prepareProfile({lobe.lifts, {}, {}, lobe.peak, 0}, options,
                                               conventions, Preparation::Lifts);
    const Positions positions = lobe.even ? Positions{lobe.even->start, lobe.even->step, {}, 0}
                                          : positionsOf(options, lobe.angles);
    ReadLobe read{std::move(prepared.valve.lifts),
                  std::move(prepared.seat),
                  positions,
                  lobe.peak,
                  std::nullopt,
                  {}};
    if (coversATurn(positions, read.valve.size(), turn)) {
        read.turn = turn;
        const SeatCrossings crossings = seatCrossings(read.seat, read.peak);
        if (read.seat[read.peak] > 0 && (!crossings.opens || !crossings.closes)) {
            turnAcrossTheEnd(read, turn);
        }
    }
    return read;
}

// A turn in a card's lobe degrees: 360 cam degrees, 720 crank degrees; `factor` crank degrees
// per lobe degree.
double turnOf(double factor) {
    return 720 / factor;
}

std::optional<double> positionOf(const std::optional<Crossing>& crossing,
                                 const Positions& positions) {
    return crossing ? std::optional(profile::positionOf(*crossing, positions)) : std::nullopt;
}

// The valve's crossings at `height`, as the facts find them.
LobeCrossings crossingsAt(const ReadLobe& lobe, double height) {
    if (height > lobe.valve[lobe.peak]) {
        return {};
    }
    return {positionOf(openingCrossing(lobe.valve, lobe.peak, height), lobe.positions),
            positionOf(closingCrossing(lobe.valve, lobe.peak, height), lobe.positions)};
}

// Where the valve leaves and meets its seat.
LobeCrossings seatOf(const ReadLobe& lobe) {
    const SeatCrossings seat = seatCrossings(lobe.seat, lobe.peak);
    return {positionOf(seat.opens, lobe.positions), positionOf(seat.closes, lobe.positions)};
}

// The midpoint of the lobe's crossings at the centre height, or why there is none.
Expected<double, std::string> centreOf(const ReadLobe& lobe, double height) {
    using Centre = Expected<double, std::string>;
    if (height > lobe.valve[lobe.peak]) {
        return Centre::failure("the valve lift never reaches the centre height " +
                               formatFact(height) + ", so the lobe cannot be phased");
    }
    const LobeCrossings crossings = crossingsAt(lobe, height);
    if (!crossings.opens || !crossings.closes) {
        const char* side = !crossings.opens && !crossings.closes ? "on either side of its peak"
                           : !crossings.opens                    ? "before its peak"
                                                                 : "after its peak";
        return Centre::failure("the valve lift does not fall below the centre height " +
                               formatFact(height) + " " + side + ", so the lobe cannot be phased");
    }
    return (*crossings.opens + *crossings.closes) / 2;
}

// The crank angle of a lobe angle t: x(t) = offset + sign * factor * t, after TDC for the intake
// (sign 1) and before TDC for the exhaust (sign -1).
struct CrankAxis {
    double offset = 0;
    double factor = 2;
    double sign = 1;

    double at(double t) const { return offset + sign * factor * t; }
    std::optional<double> at(const std::optional<double>& t) const {
        return t ? std::optional(at(*t)) : std::nullopt;
    }
    // The lobe angle at crank angle 0.
    double zero() const { return -offset / (sign * factor); }
};

// The whole cycles that put the crank angle `c` into (-360, 360].
double cycleShift(double c) {
    // 500 gives floor(-140 / 720) = -1 and so -720, landing on -220; 360 stays, and -360 moves up
    // to 360.
    return 720 * std::floor((360 - c) / 720);
}

// The crank axes of both lobes, centred at `intakeCentre` and `exhaustCentre` (lobe angles).
struct CrankAxes {
    CrankAxis intake;
    CrankAxis exhaust;
};

CrankAxes phase(const Phasing& phasing, double factor, double intakeCentre, double exhaustCentre) {
    if (const auto* tdc = std::get_if<OverlapTdc>(&phasing)) {
        // Both centres are measured from the same lobe angle at TDC, then moved by whole cycles,
        // which leaves the timing as it is. With factor 2, tdc 10 and an exhaust centre at 315, 2
        // * (10 - 315) = -610 becomes 110 before TDC.
        const double intake = factor * (intakeCentre - tdc->tdc);
        const double exhaust = factor * (tdc->tdc - exhaustCentre);
        return {{-factor * tdc->tdc + cycleShift(intake), factor, 1},
                {factor * tdc->tdc + cycleShift(exhaust), factor, -1}};
    }
    const Centrelines& lines = std::get<Centrelines>(phasing);
    // LSA is the mean of ICL and ECL, so ICL 106 with LSA 110 puts the exhaust at 114.
    // parsePhasing lets centrelines through only with one of `lsa` and `ecl`, so its results do
    // not reach the 0.
    const double ecl = lines.ecl ? *lines.ecl : 2 * lines.lsa.value_or(0) - lines.icl;
    // Subtracting the scaled centre makes the intake centre come out at the ICL; the exhaust axis
    // runs backwards, so there it is added to reach the ECL.
    return {{lines.icl - factor * intakeCentre, factor, 1},
            {ecl + factor * exhaustCentre, factor, -1}};
}

// The events of both valves at one height (none: the seat).
CardEvents cardEvents(std::optional<double> height, const LobeCrossings& intake,
                      const LobeCrossings& exhaust, const CrankAxes& axes) {
    CardEvents events;
    events.height = height;
    // 0 - x rather than -x: an event exactly at a dead centre is 0, not -0.
    const auto minus = [](const std::optional<double>& value) {
        return value ? std::optional(0.0 - *value) : std::nullopt;
    };
    const auto afterBdc = [](const std::optional<double>& value) {
        return value ? std::optional(*value - 180) : std::nullopt;
    };
    // Intake crossings at -20 and 236 after TDC give ivo 20 and ivc 56; exhaust crossings at 240
    // and -15 before TDC give evo 60 and evc 15. The exhaust axis counts backwards, so the same
    // subtraction of 180 yields degrees before BDC there.
    events.ivo = minus(axes.intake.at(intake.opens));
    events.ivc = afterBdc(axes.intake.at(intake.closes));
    events.evo = afterBdc(axes.exhaust.at(exhaust.opens));
    events.evc = minus(axes.exhaust.at(exhaust.closes));
    if (intake.opens && intake.closes) {
        // Taken from the lobe angles, where offsets and cycle shifts play no part: 128 cam degrees
        // with factor 2 last 256.
        events.intakeDuration = axes.intake.factor * (*intake.closes - *intake.opens);
    }
    if (exhaust.opens && exhaust.closes) {
        events.exhaustDuration = axes.exhaust.factor * (*exhaust.closes - *exhaust.opens);
    }
    if (events.ivo && events.evc) {
        // Negative when the exhaust closes before the intake opens: ivo -5 and evc -3 give -8.
        events.overlap = *events.ivo + *events.evc;
    }
    return events;
}

// The valve lift at lobe angle t, interpolated linearly between rows and never below the seat;
// on rows that cover a turn, at t a whole number of turns on or back, between the last row and
// the first a turn on where it falls there; else none outside the rows.
std::optional<double> liftAt(const ReadLobe& lobe, double t) {
    const std::vector<double>& v = lobe.valve;
    const Positions& p = lobe.positions;
    const std::size_t last = v.size() - 1;
    if (lobe.turn) {
        t -= *lobe.turn * std::floor((t - p.at(0)) / *lobe.turn);
        if (t > p.at(last)) {
            const double fraction = (t - p.at(last)) / (p.at(0) + *lobe.turn - p.at(last));
            return std::max(0.0, v[last] + fraction * (v[0] - v[last]));
        }
    }
    if (!(t >= p.at(0) && t <= p.at(last))) {
        return std::nullopt;
    }
    std::size_t row = 0;
    if (p.even()) {
        // Kept within the rows before the cast, whatever rounding or an overflow made of it.
        const double index = (t - p.start) / p.step;
        row = index >= static_cast<double>(last) ? last
              : index > 0                        ? static_cast<std::size_t>(index)
                                                 : 0;
    } else {
        row = static_cast<std::size_t>(std::upper_bound(p.angles.begin(), p.angles.end(), t) -
                                       p.angles.begin() - 1);
    }
    const double at = p.at(row);
    if (row == last || t == at) {
        return std::max(0.0, v[row]);
    }
    const double fraction = (t - at) / (p.at(row + 1) - at);
    // The valve rests on its seat wherever the lobe's line lies below it.
    return std::max(0.0, v[row] + fraction * (v[row + 1] - v[row]));
}

std::optional<LiftArea> crankArea(const ReadLobe& lobe, double factor) {
    const std::optional<LiftArea> area = liftArea(lobe.seat, lobe.positions, lobe.peak);
    return area ? std::optional(scaledArea(*area, factor)) : std::nullopt;
}

} // namespace

// Accepts no text at all, `tdc` alone, or `icl` with one of `lsa` and `ecl`. The combination is
// judged before a number is read, so a wrong mix is reported even if its numbers are unreadable
// too. Success with an empty optional means that no phasing was given, which is not a failure.
Expected<std::optional<Phasing>, PhasingProblem> parsePhasing(const PhasingTexts& texts) {
    using Parsed = Expected<std::optional<Phasing>, PhasingProblem>;
    if (texts.tdc && (texts.icl || texts.lsa || texts.ecl)) {
        return Parsed::failure(PhasingProblem::TdcWithCentrelines);
    }
    if (texts.lsa && texts.ecl) {
        return Parsed::failure(PhasingProblem::LsaWithEcl);
    }
    if ((texts.lsa || texts.ecl) && !texts.icl) {
        return Parsed::failure(PhasingProblem::NoIcl);
    }
    if (texts.icl && !texts.lsa && !texts.ecl) {
        return Parsed::failure(PhasingProblem::IclAlone);
    }
    // The slots follow `fields`: 0 icl, 1 lsa, 2 ecl, 3 tdc. The first unreadable text in that
    // order is the one reported.
    std::optional<double> numbers[4];
    const std::pair<const std::optional<std::string_view>*, PhasingProblem> fields[] = {
        {&texts.icl, PhasingProblem::Icl},
        {&texts.lsa, PhasingProblem::Lsa},
        {&texts.ecl, PhasingProblem::Ecl},
        {&texts.tdc, PhasingProblem::Tdc}};
    for (std::size_t k = 0; k < std::size(fields); ++k) {
        if (*fields[k].first) {
            numbers[k] = parseFactNumber(**fields[k].first, false);
            if (!numbers[k]) {
                return Parsed::failure(fields[k].second);
            }
        }
    }
    if (numbers[3]) {
        return std::optional<Phasing>(OverlapTdc{*numbers[3]});
    }
    if (numbers[0]) {
        return std::optional<Phasing>(Centrelines{*numbers[0], numbers[1], numbers[2]});
    }
    return std::optional<Phasing>();
}

Expected<CamCard, CardFailure> camCard(const CardLobe& intake, const CardLobe& exhaust,
                                       const CardOptions& options) {
    using Card = Expected<CamCard, CardFailure>;
    const double factor = options.degrees == DegreeKind::Cam ? 2 : 1;
    const ReadLobe in = readLobe(intake, options.facts, turnOf(factor), options.seat);
    const ReadLobe ex = readLobe(exhaust, options.facts, turnOf(factor), options.seat);
    CamCard card;
    card.centreHeight = options.centreHeight.value_or(options.facts.heights.front());
    const Expected<double, std::string> intakeCentre = centreOf(in, card.centreHeight);
    if (!intakeCentre) {
        return Card::failure(CardFailure{CardValve::Intake, intakeCentre.error()});
    }
    const Expected<double, std::string> exhaustCentre = centreOf(ex, card.centreHeight);
    if (!exhaustCentre) {
        return Card::failure(CardFailure{CardValve::Exhaust, exhaustCentre.error()});
    }
    const CrankAxes axes = phase(options.phasing, factor, *intakeCentre, *exhaustCentre);
    card.icl = axes.intake.at(*intakeCentre);
    card.ecl = axes.exhaust.at(*exhaustCentre);
    card.lsa = (card.icl + card.ecl) / 2;
    card.advance = card.lsa - card.icl;
    card.intakePeak = axes.intake.at(in.positions.at(in.peak));
    card.exhaustPeak = axes.exhaust.at(ex.positions.at(ex.peak));
    card.intakeLiftAtTdc = liftAt(in, axes.intake.zero());
    card.exhaustLiftAtTdc = liftAt(ex, axes.exhaust.zero());
    card.events.push_back(cardEvents(std::nullopt, seatOf(in), seatOf(ex), axes));
    for (const double height : options.facts.heights) {
        card.events.push_back(
            cardEvents(height, crossingsAt(in, height), crossingsAt(ex, height), axes));
    }
    card.intakeArea = crankArea(in, factor);
    card.exhaustArea = crankArea(ex, factor);
    card.factor = factor;
    card.seat = options.seat;
    card.intakeOffset = axes.intake.offset;
    card.exhaustOffset = axes.exhaust.offset;
    return card;
}

CrankCurve crankCurve(const CardLobe& lobe, const FactsOptions& options, const CamCard& card,
                      CardValve valve) {
    const ReadLobe read = readLobe(lobe, options, turnOf(card.factor), card.seat);
    CrankCurve curve{{}, read.valve};
    curve.angles.reserve(read.valve.size());
    const bool intake = valve == CardValve::Intake;
    for (std::size_t i = 0; i < read.valve.size(); ++i) {
        const double t = read.positions.at(i);
        curve.angles.push_back(intake ? card.intakeOffset + card.factor * t
                                      : card.factor * t - card.exhaustOffset);
    }
    return curve;
}

CardTable cardTable(const CamCard& card) {
    CardTable table;
    FactTable& figures = table.figures;
    figures.members = {{"centre_height"}, {"icl"},         {"ecl"},
                       {"lsa"},           {"advance"},     {"intake_peak"},
                       {"exhaust_peak"},  {"lift_at_tdc"}, {"events", true, false},
                       {"area"}};
    std::vector<std::size_t> gathered; // the rows of the text line being gathered
    std::string lineName;
    const auto endLine = [&] {
        if (!gathered.empty()) {
            addLine(figures, lineName, gathered);
            gathered.clear();
        }
    };
    const auto add = [&](std::string path, const std::string& lineOf, std::string words,
                         std::string label, Dimension dimension, std::optional<double> value) {
        if (lineOf != lineName) {
            endLine();
            lineName = lineOf;
        }
        FactRow& row = addRow(figures, path);
        row.json = "/" + path;
        row.jsonAt.clear();
        row.words = std::move(words);
        row.label = std::move(label);
        row.dimension = dimension;
        row.value = value;
        gathered.push_back(figures.rows.size() - 1);
    };
    add("centre_height", "", "centred at", "Centre height", kLength, card.centreHeight);
    add("icl", "", "ICL", "ICL (ATDC)", kDegrees, card.icl);
    add("ecl", "", "ECL", "ECL (BTDC)", kDegrees, card.ecl);
    add("lsa", "", "LSA", "LSA", kDegrees, card.lsa);
    add("advance", "", "advance", "Advance", kDegrees, card.advance);
    add("intake_peak", "peaks", "intake", "Intake peak (ATDC)", kDegrees, card.intakePeak);
    add("exhaust_peak", "peaks", "exhaust", "Exhaust peak (BTDC)", kDegrees, card.exhaustPeak);
    add("lift_at_tdc/intake", "lift at TDC", "intake", "Intake lift at TDC", kLength,
        card.intakeLiftAtTdc);
    add("lift_at_tdc/exhaust", "lift at TDC", "exhaust", "Exhaust lift at TDC", kLength,
        card.exhaustLiftAtTdc);
    for (const auto& [name, label, area] : {std::tuple{"intake", "Intake", &card.intakeArea},
                                            std::tuple{"exhaust", "Exhaust", &card.exhaustArea}}) {
        const std::string path = "area/" + std::string(name) + "/";
        const std::string line = std::string(name) + " area";
        const std::optional<LiftArea>& a = *area;
        const auto part = [&](double LiftArea::*member) {
            return a ? std::optional(*a.*member) : std::nullopt;
        };
        const auto ratio = [&](std::optional<double> LiftArea::*member) {
            return a ? *a.*member : std::nullopt;
        };
        add(path + "opening", line, "opening", std::string(label) + " area opening",
            liftPerAngle(-1), part(&LiftArea::opening));
        add(path + "closing", line, "closing", std::string(label) + " area closing",
            liftPerAngle(-1), part(&LiftArea::closing));
        add(path + "total", line, "total", std::string(label) + " area", liftPerAngle(-1),
            part(&LiftArea::total));
        add(path + "mean_lift", line, "mean lift", std::string(label) + " mean lift", kLength,
            ratio(&LiftArea::meanLift));
        add(path + "fullness", line, "fullness", std::string(label) + " fullness", Dimension{},
            ratio(&LiftArea::fullness));
    }
    endLine();
    for (const CardEvents& events : card.events) {
        table.events.push_back({events.height,
                                {events.ivo, events.ivc, events.evo, events.evc,
                                 events.intakeDuration, events.exhaustDuration, events.overlap}});
    }
    return table;
}

std::vector<CardSheetRow> cardSheet(const CamCard& card, const CardLobe& intake,
                                    const CardLobe& exhaust, const std::optional<LiftUnit>& unit) {
    const auto lobeLift = [](const CardLobe& lobe) {
        return lobe.peak < lobe.lifts.size() ? std::optional(lobe.lifts[lobe.peak]) : std::nullopt;
    };
    const auto valveLift = [&](const CardLobe& lobe) -> std::optional<double> {
        const std::optional<double> lift = lobeLift(lobe);
        return lift
                   ? std::optional(
                         valveLifts({&*lift, 1}, Conventions{unit, lobe.rocker, lobe.lash}).front())
                   : std::nullopt;
    };
    std::vector<CardSheetRow> rows{
        {"Largest valve lift", kLength, valveLift(intake), valveLift(exhaust)},
        {"Lobe lift", kLength, lobeLift(intake), lobeLift(exhaust)},
        {"Rocker ratio", Dimension{}, intake.rocker, exhaust.rocker},
        {"Lash", kLength, intake.lash, exhaust.lash},
    };
    const std::string unitText = unit ? " " + std::string(unitWord(*unit)) : std::string();
    for (const CardEvents& events : card.events) {
        const std::string at = events.height ? " at " + formatFact(*events.height) + unitText
                                             : std::string(" at the seat");
        rows.push_back({"Opens" + at + " (BTDC, BBDC)", kDegrees, events.ivo, events.evo});
        rows.push_back({"Closes" + at + " (ABDC, ATDC)", kDegrees, events.ivc, events.evc});
        rows.push_back({"Duration" + at, kDegrees, events.intakeDuration, events.exhaustDuration});
        rows.push_back({"Overlap" + at, kDegrees, events.overlap, std::nullopt, true});
    }
    const auto area = [](const std::optional<LiftArea>& a, std::optional<double> LiftArea::*part) {
        return a ? *a.*part : std::nullopt;
    };
    rows.push_back({"Centreline (ICL ATDC, ECL BTDC)", kDegrees, card.icl, card.ecl});
    rows.push_back({"Peak (ATDC, BTDC)", kDegrees, card.intakePeak, card.exhaustPeak});
    rows.push_back({"Lobe separation (LSA)", kDegrees, card.lsa, std::nullopt, true});
    rows.push_back({"Advance", kDegrees, card.advance, std::nullopt, true});
    rows.push_back({"Lift at TDC", kLength, card.intakeLiftAtTdc, card.exhaustLiftAtTdc});
    rows.push_back({"Lift area", liftPerAngle(-1),
                    card.intakeArea ? std::optional(card.intakeArea->total) : std::nullopt,
                    card.exhaustArea ? std::optional(card.exhaustArea->total) : std::nullopt});
    rows.push_back({"Mean lift", kLength, area(card.intakeArea, &LiftArea::meanLift),
                    area(card.exhaustArea, &LiftArea::meanLift)});
    rows.push_back({"Fullness", Dimension{}, area(card.intakeArea, &LiftArea::fullness),
                    area(card.exhaustArea, &LiftArea::fullness)});
    rows.push_back({"Centre height", kLength, card.centreHeight, std::nullopt, true});
    return rows;
}

std::string cardHeightText(const std::optional<double>& height) {
    return height ? formatFact(*height) : std::string("seat");
}

namespace {

// `text` right-aligned in `width` columns.
std::string padded(const std::string& text, std::size_t width) {
    // The comparison keeps the unsigned difference from wrapping; a text wider than the column is
    // returned whole.
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The events as columns under their headings, the heights first.
std::string eventColumns(const CardTable& table) {
    // Starting from the heading's own width keeps `first - 6` from wrapping below 0.
    std::size_t first = 6; // "height"
    for (const CardTable::EventRow& row : table.events) {
        first = std::max(first, cardHeightText(row.height).size());
    }
    std::array<std::size_t, 7> widths{};
    std::string text = "  " + std::string("height") + std::string(first - 6, ' ');
    for (std::size_t k = 0; k < widths.size(); ++k) {
        widths[k] = kCardEventHeadings[k].size();
        for (const CardTable::EventRow& row : table.events) {
            widths[k] = std::max(widths[k], shownFact(row.values[k]).size());
        }
        text += "  " + padded(std::string(kCardEventHeadings[k]), widths[k]);
    }
    text += "\n";
    for (const CardTable::EventRow& row : table.events) {
        const std::string height = cardHeightText(row.height);
        text += "  " + height + std::string(first - height.size(), ' ');
        for (std::size_t k = 0; k < widths.size(); ++k) {
            text += "  " + padded(shownFact(row.values[k]), widths[k]);
        }
        text += "\n";
    }
    return text;
}

} // namespace

namespace {

// What one lobe's valve lift is, where it is not its lobe lift: "  intake: valve lift = 1.6 x lobe
// lift - 0.02 in\n".
std::string lobeConventions(const char* name, const std::optional<LiftUnit>& unit, double rocker,
                            double lash) {
    if (rocker == 1 && lash == 0) {
        return {};
    }
    const std::string text = conventionsText({unit, rocker, lash});
    // Only the valve lift: the unit and degrees stand on the card's first line.
    const std::size_t valve = text.find("valve lift");
    return "  " + std::string(name) + ": " + text.substr(valve, text.find(", ", valve) - valve) +
           "\n";
}

} // namespace

std::string cardHeadingText(const CardHeading& heading) {
    std::string text = "camshaft: intake " + heading.intake + ", exhaust " + heading.exhaust +
                       ", crank degrees" +
                       (heading.degrees == DegreeKind::Cam ? " (from cam)" : "");
    if (heading.conventions.unit) {
        text += ", lift in " + std::string(unitWord(*heading.conventions.unit));
    }
    if (const std::string seat = seatText(heading.conventions); !seat.empty()) {
        text += ", " + seat;
    }
    const std::optional<LiftUnit>& unit = heading.conventions.unit;
    return text + "\n" + lobeConventions("intake", unit, heading.intakeRocker, heading.intakeLash) +
           lobeConventions("exhaust", unit, heading.exhaustRocker, heading.exhaustLash);
}

std::string cardText(const CardTable& table) {
    const std::span<const TextLine> lines = table.figures.lines;
    return linesText(table.figures, lines.first(1), false) + eventColumns(table) +
           linesText(table.figures, lines.subspan(1), false);
}

} // namespace profile
