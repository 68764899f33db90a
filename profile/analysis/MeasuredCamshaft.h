#pragma once

#include "Expected.h"
#include "ProfileError.h"
#include "analysis/FactRow.h"
#include "analysis/LiftUnits.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A whole camshaft measured: every lobe of one table over a turn against its nominal place in the
// firing order, the spread from lobe to lobe and each base circle's runout. Angles in cam degrees
// of the table, durations and centrelines in crank degrees.
namespace profile {

// A lobe's place: its cylinder (from 1) and valve.
struct LobeName {
    int cylinder = 1;
    bool intake = true;

    bool operator==(const LobeName&) const = default;
};

// A lobe's name as headers write it: the cylinder's number and I or E ("1I", "2e"), either way
// round, a separator between allowed ("1-I", "I_1", "1 E"), the valve also as in/int/intake and
// ex/exh/exhaust ("in1", "ex1"); none for another word.
std::optional<LobeName> parseLobeName(std::string_view text);

// "1I", "1E".
std::string lobeNameText(const LobeName& name);

// A firing order written "1-3-4-2" (commas too): every cylinder from 1 once; none otherwise.
std::optional<std::vector<int>> parseFiringOrder(std::string_view text);

// One measured lobe: its name as written, its place, and its lobe lift at each row.
struct MeasuredLobe {
    std::string name;
    LobeName place;
    std::vector<double> lifts;
};

// A camshaft's table: the rows' angles (strictly increasing, within a turn) and every lobe.
struct CamshaftTable {
    std::vector<double> angles;
    std::vector<MeasuredLobe> lobes;
};

// Reads a table whose first column is the angle and whose other columns are lobes, named by its
// header (the first data row, whenever its first cell is not a number) or by `names` for a table
// without one; the table's dialects as readLiftTable reads them, the angles falling back at most
// once, within a turn. Why not: a column that names no lobe, a lobe named twice, names beside a
// header or a count of names that is not the lobe columns', a table that does not cover a turn
// (its closing gap wider than one and a half of its widest step), a cell that is no number.
Result<CamshaftTable> readCamshaftTable(std::string_view text, std::string_view decimalSeparator,
                                        const std::optional<std::vector<std::string>>& names);

// How the lobes are judged: the firing order, the nominal ICL (crank degrees after TDC) and LSA
// (cam degrees between each cylinder's intake and exhaust centres), the table angle of cylinder
// 1's overlap TDC (none: cylinder 1's intake as placed), whether the table was measured the other
// way; the checking heights, the centre height (none: the first), each valve's rocker ratio and
// lash with the unit and seat tolerance, and the widening of a base arc.
struct CamshaftOptions {
    std::vector<int> firing;
    double icl = 0;
    double lsa = 0;
    std::optional<double> tdc;
    bool reverse = false;
    std::vector<double> heights{0.1, 1.0};
    std::optional<double> centreHeight;
    Conventions conventions; // the unit and the seat
    double intakeRocker = 1, intakeLash = 0;
    double exhaustRocker = 1, exhaustLash = 0;
    double baseMargin = 20;
};

// Where a lobe crosses a height (none: the seat) and its duration, crank degrees; none where it
// does not fall below it on a side.
struct LobeEvent {
    std::optional<double> height;
    std::optional<double> opens; // table angles, 0 to 360
    std::optional<double> closes;
    std::optional<double> duration;
};

// One lobe on the sheet.
struct LobeSheet {
    std::string name;
    LobeName place;
    double centre = 0;             // at the centre height, table angle
    double nominal = 0;            // its place in the firing order
    double error = 0;              // centre - nominal in (-180, 180], cam degrees
    double lift = 0;               // the largest valve lift
    std::optional<double> runout;  // over its base arc; none where it has none
    std::vector<LobeEvent> events; // the seat, then each height
};

// The spread over one valve's lobes: of the phase error, its mean and the lobe furthest from it,
// of each duration (the seat's first; none where a lobe has none), of the lift and of the runout.
struct ValveSpread {
    double errorSpread = 0;
    double errorMean = 0;
    std::string worst;
    double worstError = 0;
    std::vector<std::optional<double>> durationSpread;
    double liftSpread = 0;
    std::optional<double> runoutSpread;
};

// One cylinder: its lobe separation (intake centre - exhaust centre, cam degrees) and the ICL it
// would have with cylinder 1 degreed to the nominal one; none without the lobes for them.
struct CylinderSheet {
    int cylinder = 1;
    std::optional<double> lsa;
    std::optional<double> icl;
};

struct CamshaftSheet {
    std::string file;
    std::string firing; // "1-3-4-2"
    double icl = 0;
    double lsa = 0;
    double tdc = 0;
    std::vector<double> heights;
    std::vector<LobeSheet> lobes;      // in firing order, the intake before the exhaust
    std::optional<ValveSpread> intake; // none without intake lobes
    std::optional<ValveSpread> exhaust;
    std::vector<CylinderSheet> cylinders; // in firing order
};

// The sheet of `table` under `options`, the lobes' crossings those of each valve lift max(0, R s -
// L) (the seat's of R s - L within the seat tolerance), linear between rows round the turn; or why
// not: a cylinder of the firing order with no lobe, a lobe of a cylinder it does not name, no
// intake lobe of cylinder 1 to place the TDC by, a lobe that never falls below the centre height
// (named).
struct SheetFailure {
    std::string why;
    bool usage = false; // the options and the table's names disagree, rather than a lobe
};
Expected<CamshaftSheet, SheetFailure>
camshaftSheet(const CamshaftTable& table, const CamshaftOptions& options, std::string file);

// The sheet's headings and a row per lobe, as the text and the window show it: the lobe, centre,
// nominal, error (cam and crank), lift, runout and each duration (the seat's first).
struct SheetRows {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};
SheetRows sheetRows(const CamshaftSheet& sheet);

// The sheet as rows of a fact table (JSON member "camshaft"), with text lines for each lobe's
// events, each valve's spread and each cylinder.
FactTable camshaftTable(const CamshaftSheet& sheet);

// The sheet as the command prints it: a heading line, the lobes' rows in aligned columns, then
// the table's lines.
std::string camshaftText(const CamshaftSheet& sheet, bool inches);

} // namespace profile
