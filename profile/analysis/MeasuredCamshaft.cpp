/*
 * Turns a table of lobe lifts measured round one turn of a camshaft into a sheet of lobe centres,
 * timing errors, durations and spreads, and prints that sheet. readCamshaftTable names the
 * columns, reads each lobe and checks that the angles close the turn. camshaftSheet measures each
 * lobe with measureLobe, places the overlap TDC, derives the nominal centres and errors from it,
 * and only then computes the spreads and cylinder figures, which need those errors. camshaftTable
 * and camshaftText present the finished sheet. Angles are cam degrees of the table, while
 * durations, ICL and the error's second column are crank degrees, hence the factors of 2 and the
 * halves throughout.
 */
#include "analysis/MeasuredCamshaft.h"

#include "analysis/FactTable.h"
#include "analysis/FactText.h"
#include "analysis/ProfileFacts.h"
#include "lift/LiftTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>

namespace profile {

namespace {

constexpr double kTurn = 360;
// The largest cylinder number that both lobe names and firing orders accept.
constexpr int kMostCylinders = 64;

// `angle` taken into [0, 360).
double turnAngle(double angle) {
    // fmod keeps the sign of its argument, so a negative remainder needs one more turn: -30
    // becomes 330.
    const double wrapped = std::fmod(angle, kTurn);
    return wrapped < 0 ? wrapped + kTurn : wrapped;
}

// `angle` taken into (-180, 180].
double wrappedError(double angle) {
    // The range is open at -180, so half a turn has a single answer: both 180 and -180 give 180. A
    // difference of 358 becomes -2, the short way round.
    double wrapped = std::fmod(angle, kTurn);
    if (wrapped > kTurn / 2) {
        wrapped -= kTurn;
    } else if (wrapped <= -kTurn / 2) {
        wrapped += kTurn;
    }
    return wrapped;
}

std::optional<int> wholeNumber(std::string_view digits) {
    int value = 0;
    // The comparison with the end refuses text that only starts with a number, such as "1i2", and
    // a number too large for int comes back as an error. A minus sign is read, so callers check
    // the lower bound themselves.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<LobeName> parseLobeName(std::string_view text) {
    // Separators are dropped and capitals lowered before anything is looked up, so "IN-1", "in_1"
    // and "1 In" all reach the same cylinder and valve.
    std::string word;
    for (const char c : text) {
        if (c == '-' || c == '_' || c == ' ' || c == '.') {
            continue;
        }
        word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const std::size_t firstDigit = word.find_first_of("0123456789");
    if (firstDigit == std::string::npos) {
        return std::nullopt;
    }
    // The number runs from the first digit to the last, so letters between digits end up inside it
    // and wholeNumber refuses them.
    const std::size_t lastDigit = word.find_last_of("0123456789");
    const std::string digits = word.substr(firstDigit, lastDigit - firstDigit + 1);
    // The valve's letters before the number or after it, not both.
    const std::string letters =
        firstDigit == 0 ? word.substr(lastDigit + 1) : word.substr(0, firstDigit);
    // With letters in front, the word has to end at its last digit: "in1" passes and "in1a" does
    // not.
    if (firstDigit != 0 && lastDigit + 1 != word.size()) {
        return std::nullopt;
    }
    const std::optional<int> cylinder = wholeNumber(digits);
    if (!cylinder || *cylinder < 1 || *cylinder > kMostCylinders) {
        return std::nullopt;
    }
    // The letters must equal one of these words entirely. A bare number leaves them empty, which
    // matches none, so "1" names no lobe.
    for (const auto& [words, intake] :
         {std::pair{std::array<std::string_view, 4>{"i", "in", "int", "intake"}, true},
          std::pair{std::array<std::string_view, 4>{"e", "ex", "exh", "exhaust"}, false}}) {
        if (std::find(words.begin(), words.end(), letters) != words.end()) {
            return LobeName{*cylinder, intake};
        }
    }
    return std::nullopt;
}

std::string lobeNameText(const LobeName& name) {
    return std::to_string(name.cylinder) + (name.intake ? "I" : "E");
}

std::optional<std::vector<int>> parseFiringOrder(std::string_view text) {
    std::vector<int> order;
    std::size_t start = 0;
    // The test is <= so that the piece after a trailing separator is read as well. It is empty,
    // and wholeNumber refuses it, which makes "1-3-" and an empty text invalid.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("-,", start), text.size());
        const std::optional<int> cylinder = wholeNumber(text.substr(start, end - start));
        if (!cylinder || *cylinder < 1 || *cylinder > kMostCylinders) {
            return std::nullopt;
        }
        order.push_back(*cylinder);
        start = end + 1;
    }
    // Sorted, the cylinders must read 1, 2, 3 and so on. That one comparison catches gaps and
    // repeats: 1-3-3 sorts to 1, 3, 3 and fails at its second place, where 2 is due. The order
    // returned is the one written.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] != static_cast<int>(i) + 1) {
            return std::nullopt;
        }
    }
    return order;
}

namespace {

// A line of the text: where it starts and ends (without its line end).
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The first line holding a data row: not blank once a byte order mark, blanks and a '#' comment
// are taken away; its cells' span without them.
std::optional<TextSpan> firstDataLine(std::string_view text) {
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        // The line's content stops at a '#' or at the line end, whichever comes first.
        std::size_t stop = std::min(text.find('#', at), end);
        // On a blank or comment line this search stops at `stop` or beyond, or finds nothing and
        // yields npos, so the comparison below skips the line in each case.
        std::size_t first = text.find_first_not_of(" \t", at);
        if (first < stop) {
            while (stop > first && (text[stop - 1] == ' ' || text[stop - 1] == '\t')) {
                --stop;
            }
            return TextSpan{first, stop};
        }
        at = end + 1;
    }
    return std::nullopt;
}

// The cells of a header row: separated by tabs, else commas, else semicolons, else runs of blanks.
std::vector<std::string> headerCells(std::string_view row) {
    std::vector<std::string> cells;
    // The first separator present in this order decides for the whole row, so a row with tabs may
    // hold commas or blanks inside its cells.
    const char separator = row.find('\t') != std::string_view::npos  ? '\t'
                           : row.find(',') != std::string_view::npos ? ','
                           : row.find(';') != std::string_view::npos ? ';'
                                                                     : ' ';
    std::size_t start = 0;
    while (start <= row.size()) {
        std::size_t end = std::min(row.find(separator, start), row.size());
        std::string_view cell = row.substr(start, end - start);
        const std::size_t first = cell.find_first_not_of(" \t");
        cell = first == std::string_view::npos
                   ? std::string_view()
                   : cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
        // An empty cell between tabs, commas or semicolons still holds a column's place and is
        // kept, so later names stay over their own lifts. Between blanks it only means a run of
        // several, and is dropped.
        if (!cell.empty() || separator != ' ') {
            cells.emplace_back(cell);
        }
        start = end + 1;
    }
    return cells;
}

bool isNumberCell(std::string_view cell, std::string_view decimalSeparator) {
    std::string written(cell);
    // parseFactNumber is given numbers with a full stop, so the table's own decimal separator is
    // replaced first.
    if (const std::size_t at = written.find(decimalSeparator);
        at != std::string::npos && decimalSeparator != ".") {
        written.replace(at, decimalSeparator.size(), ".");
    }
    return parseFactNumber(written, false).has_value();
}

} // namespace

Result<CamshaftTable> readCamshaftTable(std::string_view text, std::string_view decimalSeparator,
                                        const std::optional<std::vector<std::string>>& names) {
    using Read = Result<CamshaftTable>;
    // Works on a copy because the header line is blanked in it further down, while the caller's
    // text is only viewed.
    std::string body(text);
    const std::optional<TextSpan> first = firstDataLine(body);
    if (!first) {
        return Read::failure(ProfileError("the table has no rows"));
    }
    const std::vector<std::string> cells =
        headerCells(std::string_view(body).substr(first->begin, first->end - first->begin));
    std::vector<std::string> columns;
    // The first cell alone decides whether the row is a header: a number there is an angle, and
    // thus data. The names may come from the header or from the caller, but not from both.
    if (!cells.empty() && !isNumberCell(cells.front(), decimalSeparator)) {
        if (names) {
            return Read::failure(
                ProfileError("the table names its lobes in its header; names are given for a "
                             "table without one"));
        }
        // The first cell heads the angles, so the lobe names begin at the second.
        columns.assign(cells.begin() + 1, cells.end());
        // The header read, its line is left blank for the rows' reader (the lines keep their
        // numbers).
        std::fill(body.begin() + static_cast<std::ptrdiff_t>(first->begin),
                  body.begin() + static_cast<std::ptrdiff_t>(first->end), ' ');
    } else if (names) {
        columns = *names;
    } else {
        return Read::failure(ProfileError("the table has no header naming its lobes (1I, 1E, "
                                          "...); name them in order"));
    }
    const Result<TableShape> shape = tableShape(body, decimalSeparator);
    if (!shape) {
        return Read::failure(shape.error());
    }
    // Checked before the columns are read: one column of angles plus one for each name. A mismatch
    // would otherwise attach names to the wrong lifts.
    if (shape->columns != columns.size() + 1) {
        return Read::failure(ProfileError("the rows have " + std::to_string(shape->columns - 1) +
                                          " lobe columns, " + std::to_string(columns.size()) +
                                          " are named"));
    }
    CamshaftTable table;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::optional<LobeName> place = parseLobeName(columns[k]);
        if (!place) {
            return Read::failure(ProfileError("column " + std::to_string(k + 2) + " ('" +
                                              columns[k] +
                                              "') names no lobe: a cylinder's "
                                              "number and I or E, such as 1I or 2E"));
        }
        // Places are compared, not spellings, so "1I" and "in-1" count as the same lobe.
        // camshaftSheet finds lobes by place and relies on there being one of each.
        for (const MeasuredLobe& lobe : table.lobes) {
            if (lobe.place == *place) {
                return Read::failure(
                    ProfileError("the lobe " + lobeNameText(*place) + " is named twice"));
            }
        }
        // Columns count from 1 and the first holds the angles, so lobe k is read from column k +
        // 2. The angles are the same for each lobe and are taken from the first read only.
        const TableOptions options{{1, {}}, {k + 2, {}}, kTurn};
        Result<LiftTable> read = readLiftTable(body, decimalSeparator, options,
                                               k == 0 ? TableParts::Angles : TableParts::LiftsOnly);
        if (!read) {
            return Read::failure(read.error());
        }
        if (k == 0) {
            table.angles = std::move(read->angles);
        }
        table.lobes.push_back({columns[k], *place, std::move(read->lifts)});
    }
    const std::vector<double>& angles = table.angles;
    if (angles.size() < 2) {
        return Read::failure(ProfileError("the table has fewer than two rows"));
    }
    double widest = 0;
    for (std::size_t i = 1; i < angles.size(); ++i) {
        widest = std::max(widest, angles[i] - angles[i - 1]);
    }
    // The gap from the last row to the first row a turn later must resemble the others. Rows from
    // 0 to 359 by 1 close with 1, within 1.5 times the widest gap. Rows up to 360 close with 0
    // because they repeat the first row, and rows up to 180 leave 180; both are refused, as is
    // NaN.
    const double closing = angles.front() + kTurn - angles.back();
    if (!(closing > 0 && closing <= 1.5 * widest)) {
        return Read::failure(
            ProfileError("the table covers " + formatFact(angles.back() - angles.front()) +
                         " degrees, not a turn: a camshaft's table covers 360 cam degrees"));
    }
    return table;
}

namespace {

// A lobe's rows round the turn: the gap after each row and its valve lift.
struct TurnRows {
    // The angles and raw lifts are borrowed, so the vectors behind them must outlive this struct.
    // The angles must increase and span less than a turn, which keeps each gap above 0.
    std::span<const double> angles;
    std::vector<double> valve;   // max(0, R s - L)
    std::vector<double> seat;    // R s - L, 0 within the seat tolerance
    std::span<const double> raw; // the lobe lifts

    double gapAfter(std::size_t i) const {
        // The last row's gap leads to the first row a turn on: with rows from 0 to 359 it is 0 +
        // 360 - 359 = 1.
        return i + 1 < angles.size() ? angles[i + 1] - angles[i]
                                     : angles.front() + kTurn - angles.back();
    }
};

// The lobe's crossing `forward` (or back) from `peak` of the first row that `below` takes,
// interpolated linearly between it and the row before; unwrapped from the peak's angle. None where
// no row round the turn is below.
template <typename Below, typename Fraction>
std::optional<double> crossingFrom(const TurnRows& rows, std::size_t peak, bool forward,
                                   const Below& below, const Fraction& fraction) {
    const std::size_t n = rows.angles.size();
    std::size_t row = peak;
    // The angle is summed from gaps instead of read from the rows, so it runs on past 360 or below
    // 0 when the walk passes the table's end. The two crossings of a lobe that straddles the end
    // can then be subtracted directly.
    double at = rows.angles[peak];
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t next = forward ? (row + 1) % n : (row + n - 1) % n;
        // A row's gap lies after it, so walking back uses the gap of the row being entered.
        const double gap = forward ? rows.gapAfter(row) : rows.gapAfter(next);
        if (below(next)) {
            // The fraction is measured from the row still above towards the one below. With lifts
            // 1.2 at 100 and 0.8 at 101, height 1 gives 0.2 / 0.4 = 0.5 and a crossing at 100.5.
            const double t = fraction(row, next);
            return forward ? at + t * gap : at - t * gap;
        }
        at += forward ? gap : -gap;
        row = next;
    }
    return std::nullopt;
}

// The lobe's crossings of `height` (none: the seat), unwrapped from the peak.
std::optional<std::pair<double, double>> crossings(const TurnRows& rows, std::size_t peak,
                                                   std::optional<double> height) {
    std::optional<double> opens;
    std::optional<double> closes;
    if (height) {
        const double h = *height;
        // The walk has to start at or above the height, or the first interpolation would run
        // between two rows that are both below it. Written negated, the test also refuses a NaN
        // height.
        if (!(rows.valve[peak] >= h)) {
            return std::nullopt;
        }
        // Below is strict here: a row exactly at the height still counts as above, and its
        // fraction of 0 then puts the crossing on that row.
        const auto below = [&](std::size_t i) { return rows.valve[i] < h; };
        const auto fraction = [&](std::size_t above, std::size_t under) {
            return (rows.valve[above] - h) / (rows.valve[above] - rows.valve[under]);
        };
        opens = crossingFrom(rows, peak, false, below, fraction);
        closes = crossingFrom(rows, peak, true, below, fraction);
    } else {
        // For the seat a row at 0 already counts as below, and its fraction of 1 puts the crossing
        // on it. The unclamped seat lifts matter here: from 0.3 to -0.1 the crossing lies at 0.75
        // of the gap, where clamped lifts would put it at the end.
        const auto below = [&](std::size_t i) { return rows.seat[i] <= 0; };
        const auto fraction = [&](std::size_t above, std::size_t under) {
            return rows.seat[above] / (rows.seat[above] - rows.seat[under]);
        };
        opens = crossingFrom(rows, peak, false, below, fraction);
        closes = crossingFrom(rows, peak, true, below, fraction);
    }
    if (!opens || !closes) {
        return std::nullopt;
    }
    return std::pair{*opens, *closes};
}

LobeEvent eventOf(const TurnRows& rows, std::size_t peak, std::optional<double> height) {
    const auto found = crossings(rows, peak, height);
    if (!found) {
        // An event without crossings is still returned, so that all lobes have the same number of
        // events and index k means the same height for each of them.
        return {height, std::nullopt, std::nullopt, std::nullopt};
    }
    // The duration comes from the unwrapped crossings and is doubled into crank degrees. An event
    // from 350 to 470 shows 350 and 110 but lasts 2 x 120 = 240.
    return {height, turnAngle(found->first), turnAngle(found->second),
            2 * (found->second - found->first)};
}

// The largest minus the smallest lobe lift over the rows outside the event at `lowest`, widened
// by `margin` on each side; none where no row is outside.
std::optional<double> runoutOf(const TurnRows& rows, std::size_t peak, double lowest,
                               double margin) {
    const auto event = crossings(rows, peak, lowest);
    if (!event) {
        return std::nullopt;
    }
    // The widened event is held as a start and a width, so one comparison handles events that pass
    // the table's end. With crossings at 100 and 220 and a margin of 10, `from` is 90 and `width`
    // 140: a row at 95 lies 5 in and is skipped, while one at 80 wraps to 350 and counts.
    const double from = event->first - margin;
    const double width = event->second + margin - from;
    std::optional<double> smallest;
    std::optional<double> largest;
    // An event as wide as the turn leaves no base circle, so the loop does not start and the
    // result is none.
    for (std::size_t i = 0; i < rows.angles.size() && width < kTurn; ++i) {
        if (turnAngle(rows.angles[i] - from) > width) {
            // The raw lobe lifts are compared, because rocker, lash and clamping would scale or
            // hide the base circle's variation.
            smallest = std::min(smallest.value_or(rows.raw[i]), rows.raw[i]);
            largest = std::max(largest.value_or(rows.raw[i]), rows.raw[i]);
        }
    }
    if (!smallest) {
        return std::nullopt;
    }
    return *largest - *smallest;
}

using Sheeted = Expected<CamshaftSheet, SheetFailure>;

Sheeted usage(std::string why) {
    // The flag true marks a firing order or TDC that does not fit the table; a lobe that cannot be
    // centred is reported with false.
    return Sheeted::failure(SheetFailure{std::move(why), true});
}

std::string firingText(const std::vector<int>& firing) {
    std::string text;
    for (const int cylinder : firing) {
        text += (text.empty() ? "" : "-") + std::to_string(cylinder);
    }
    return text;
}

// The lobe's sheet but for its nominal place and error.
Expected<LobeSheet, std::string> measureLobe(const MeasuredLobe& lobe,
                                             std::span<const double> angles,
                                             const CamshaftOptions& options) {
    const double rocker = lobe.place.intake ? options.intakeRocker : options.exhaustRocker;
    const double lash = lobe.place.intake ? options.intakeLash : options.exhaustLash;
    // The steps below depend on each other: the valve lifts give the peak, the peak's lift gives
    // the default seat tolerance, and the tolerance gives the seat lifts. The lobe must have at
    // least one row, which readCamshaftTable ensures.
    TurnRows rows{angles, {}, {}, lobe.lifts};
    for (const double s : lobe.lifts) {
        rows.valve.push_back(std::max(0.0, rocker * s - lash));
    }
    // Of several equal largest lifts the first is taken. A flat nose does not move the crossings,
    // since its rows are all above the height and the walk passes over them.
    const std::size_t peak = static_cast<std::size_t>(
        std::max_element(rows.valve.begin(), rows.valve.end()) - rows.valve.begin());
    const double tolerance = seatTolerance(options.conventions, rows.valve[peak]);
    for (const double s : lobe.lifts) {
        const double seat = rocker * s - lash;
        rows.seat.push_back(std::fabs(seat) <= tolerance ? 0 : seat);
    }
    // options.heights must not be empty even when a centre height is given: front() is evaluated
    // either way, and the smallest height is needed for the runout.
    const double centreHeight = options.centreHeight.value_or(options.heights.front());
    const auto centred = crossings(rows, peak, centreHeight);
    if (!centred) {
        return Expected<LobeSheet, std::string>::failure(
            rows.valve[peak] < centreHeight
                ? "the valve lift never reaches the centre height " + formatFact(centreHeight) +
                      ", so the lobe cannot be centred"
                : "the valve lift does not fall below the centre height " +
                      formatFact(centreHeight) + " on both sides, so the lobe cannot be centred");
    }
    LobeSheet sheet;
    sheet.name = lobe.name;
    sheet.place = lobe.place;
    // The midpoint is taken before wrapping. Crossings at 350 and 470 give 410 and so a centre of
    // 50, where the wrapped 350 and 110 would average to 230, on the far side of the cam.
    sheet.centre = turnAngle((centred->first + centred->second) / 2);
    sheet.lift = rows.valve[peak];
    // The seat event goes first and the heights follow in their order. valveSpread, sheetRows and
    // addSpreadRows count on index 0 being the seat and index k being heights[k - 1].
    sheet.events.push_back(eventOf(rows, peak, std::nullopt));
    for (const double height : options.heights) {
        sheet.events.push_back(eventOf(rows, peak, height));
    }
    // The lowest height gives the widest of the height events, which keeps as much of the flanks
    // as possible out of the runout.
    sheet.runout =
        runoutOf(rows, peak, *std::min_element(options.heights.begin(), options.heights.end()),
                 options.baseMargin);
    return sheet;
}

// A spread's largest minus smallest of the values there are; none for none.
std::optional<double> spreadOf(const std::vector<std::optional<double>>& values) {
    std::optional<double> smallest;
    std::optional<double> largest;
    for (const std::optional<double>& value : values) {
        if (value) {
            // value_or makes the first value present both the smallest and the largest, so a
            // single value has a spread of 0.
            smallest = std::min(smallest.value_or(*value), *value);
            largest = std::max(largest.value_or(*value), *value);
        }
    }
    return smallest ? std::optional(*largest - *smallest) : std::nullopt;
}

std::optional<ValveSpread> valveSpread(const std::vector<LobeSheet>& lobes, bool intake) {
    std::vector<const LobeSheet*> valve;
    for (const LobeSheet& lobe : lobes) {
        if (lobe.place.intake == intake) {
            valve.push_back(&lobe);
        }
    }
    // Past this point there is at least one lobe, and each has an error and a lift, so those two
    // spreads hold a value and can be dereferenced. Duration and runout may be absent and stay
    // optional.
    if (valve.empty()) {
        return std::nullopt;
    }
    const auto spread = [&](auto value) {
        std::vector<std::optional<double>> values;
        for (const LobeSheet* lobe : valve) {
            values.push_back(value(*lobe));
        }
        return spreadOf(values);
    };
    ValveSpread result;
    result.errorSpread = *spread([](const LobeSheet& lobe) { return std::optional(lobe.error); });
    double sum = 0;
    for (const LobeSheet* lobe : valve) {
        sum += lobe->error;
    }
    result.errorMean = sum / static_cast<double>(valve.size());
    // The worst lobe is the one furthest from the mean, not the one with the largest error: errors
    // 1, 1.2 and -0.1 have the mean 0.7, and -0.1 is furthest at 0.8. On a tie the earlier lobe
    // stays.
    const LobeSheet* worst = valve.front();
    for (const LobeSheet* lobe : valve) {
        if (std::fabs(lobe->error - result.errorMean) >
            std::fabs(worst->error - result.errorMean)) {
            worst = lobe;
        }
    }
    result.worst = worst->name;
    result.worstError = worst->error;
    for (std::size_t k = 0; k < valve.front()->events.size(); ++k) {
        result.durationSpread.push_back(
            spread([k](const LobeSheet& lobe) { return lobe.events[k].duration; }));
    }
    result.liftSpread = *spread([](const LobeSheet& lobe) { return std::optional(lobe.lift); });
    result.runoutSpread = spread([](const LobeSheet& lobe) { return lobe.runout; });
    return result;
}

} // namespace

Expected<CamshaftSheet, SheetFailure>
camshaftSheet(const CamshaftTable& table, const CamshaftOptions& options, std::string file) {
    const std::vector<int>& firing = options.firing;
    // Each lobe's cylinder must be in the firing order, because the nominal angle below is
    // computed from its position there.
    for (const MeasuredLobe& lobe : table.lobes) {
        if (std::find(firing.begin(), firing.end(), lobe.place.cylinder) == firing.end()) {
            return usage("the lobe " + lobe.name + " is of cylinder " +
                         std::to_string(lobe.place.cylinder) + ", which the firing order " +
                         firingText(firing) + " does not name");
        }
    }
    // The rows as the follower meets them, in increasing angle.
    std::vector<double> angles = table.angles;
    std::vector<MeasuredLobe> lobes = table.lobes;
    // Reversing the rows and negating the angles keeps them increasing, as TurnRows needs: 0, 1, 2
    // becomes -2, -1, 0. The lifts are reversed with them so that each stays with its angle.
    // Copies are changed, not the table passed in.
    if (options.reverse) {
        std::reverse(angles.begin(), angles.end());
        for (double& angle : angles) {
            angle = -angle;
        }
        for (MeasuredLobe& lobe : lobes) {
            std::reverse(lobe.lifts.begin(), lobe.lifts.end());
        }
    }
    CamshaftSheet sheet;
    sheet.file = std::move(file);
    sheet.firing = firingText(firing);
    sheet.icl = options.icl;
    sheet.lsa = options.lsa;
    sheet.heights = options.heights;
    for (const int cylinder : firing) {
        bool any = false;
        // The sheet lists its lobes in firing order with the intake before the exhaust, whatever
        // the order of the table's columns.
        for (const bool intake : {true, false}) {
            for (const MeasuredLobe& lobe : lobes) {
                if (lobe.place == LobeName{cylinder, intake}) {
                    auto measured = measureLobe(lobe, angles, options);
                    if (!measured) {
                        return Sheeted::failure(
                            SheetFailure{"lobe " + lobe.name + ": " + measured.error(), false});
                    }
                    sheet.lobes.push_back(*std::move(measured));
                    any = true;
                }
            }
        }
        if (!any) {
            return usage("cylinder " + std::to_string(cylinder) + " of the firing order " +
                         sheet.firing + " has no lobe in the table");
        }
    }
    // The pointers lead into sheet.lobes, so this is used only once that vector has its final
    // size.
    const auto lobeOf = [&](int cylinder, bool intake) -> const LobeSheet* {
        for (const LobeSheet& lobe : sheet.lobes) {
            if (lobe.place == LobeName{cylinder, intake}) {
                return &lobe;
            }
        }
        return nullptr;
    };
    if (options.tdc) {
        sheet.tdc = *options.tdc;
    } else if (const LobeSheet* first = lobeOf(1, true)) {
        // ICL is in crank degrees, so half of it is the cam angle from TDC to the intake centre: a
        // centre at 154 with ICL 108 puts TDC at 100. The nominal centre of cylinder 1's intake
        // then falls on its measured one, and the other lobes' errors are relative to that lobe.
        sheet.tdc = turnAngle(first->centre - options.icl / 2);
    } else {
        return usage("cylinder 1 has no intake lobe to place the overlap TDC by: give its table "
                     "angle");
    }
    const double count = static_cast<double>(firing.size());
    for (LobeSheet& lobe : sheet.lobes) {
        const auto position = std::find(firing.begin(), firing.end(), lobe.place.cylinder);
        const double k = static_cast<double>(position - firing.begin());
        // Each place in the firing order adds an equal share of the cam turn, and the exhaust
        // centre lies LSA before the intake. With TDC 100, ICL 108, LSA 110 and firing 1-3-4-2,
        // cylinder 4 has k = 2: its intake belongs at 100 + 54 + 180 = 334 and its exhaust at 224.
        lobe.nominal = turnAngle(sheet.tdc + options.icl / 2 + k * kTurn / count -
                                 (lobe.place.intake ? 0 : options.lsa));
        // The difference is wrapped so that a centre at 1 against a nominal 359 is 2 late, not 358
        // early.
        lobe.error = wrappedError(lobe.centre - lobe.nominal);
    }
    // The spreads read the errors, so they have to wait until the loop above has filled them in.
    sheet.intake = valveSpread(sheet.lobes, true);
    sheet.exhaust = valveSpread(sheet.lobes, false);
    const LobeSheet* firstIntake = lobeOf(1, true);
    for (const int cylinder : firing) {
        CylinderSheet each{cylinder, std::nullopt, std::nullopt};
        const LobeSheet* intake = lobeOf(cylinder, true);
        const LobeSheet* exhaust = lobeOf(cylinder, false);
        if (intake && exhaust) {
            each.lsa = wrappedError(intake->centre - exhaust->centre);
        }
        if (intake && firstIntake) {
            // Cylinder 1's intake is the reference, so its own ICL is the one given. An intake
            // that lies 0.5 cam degrees later than that against its nominal adds 2 x 0.5 = 1 crank
            // degree, turning 108 into 109.
            each.icl = options.icl + 2 * (intake->error - firstIntake->error);
        }
        sheet.cylinders.push_back(each);
    }
    return sheet;
}

namespace {

std::string heightText(const std::optional<double>& height) {
    return height ? formatFact(*height) : std::string("seat");
}

} // namespace

SheetRows sheetRows(const CamshaftSheet& sheet) {
    SheetRows rows;
    // The headings and the cells below must keep the same order and number: seven fixed columns,
    // the seat, then one for each height. camshaftText indexes rows and headings together.
    rows.headings = {"lobe", "centre", "nominal", "error", "crank", "lift", "runout"};
    rows.headings.push_back("seat");
    for (const double height : sheet.heights) {
        rows.headings.push_back(formatFact(height));
    }
    for (const LobeSheet& lobe : sheet.lobes) {
        std::vector<std::string> row{lobe.name,
                                     formatFact(lobe.centre),
                                     formatFact(lobe.nominal),
                                     formatFact(lobe.error),
                                     formatFact(2 * lobe.error),
                                     shownFact(lobe.lift, true),
                                     shownFact(lobe.runout, true)};
        for (const LobeEvent& event : lobe.events) {
            row.push_back(shownFact(event.duration));
        }
        rows.rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Appends a row at "/camshaft" + `path`; returns its index.
std::size_t addSheetRow(FactTable& table, const std::string& path, std::string words,
                        Dimension dimension, std::optional<double> value) {
    FactRow& row = addRow(table, "camshaft" + path);
    row.words = std::move(words);
    row.json = "/camshaft" + path;
    row.dimension = dimension;
    row.value = value;
    row.comparable = false;
    // An index is returned rather than a reference, since adding a further row may move the rows
    // in memory.
    return table.rows.size() - 1;
}

std::size_t addSheetWord(FactTable& table, const std::string& path, std::string words,
                         std::string word) {
    const std::size_t index = addSheetRow(table, path, std::move(words), {}, std::nullopt);
    table.rows[index].kind = FactKind::Word;
    table.rows[index].word = word;
    table.rows[index].jsonWord = std::move(word);
    return index;
}

void addLobeRows(FactTable& table, const LobeSheet& lobe, std::size_t index) {
    const std::string path = "/lobes/" + std::to_string(index);
    addSheetWord(table, path + "/name", "", lobe.name);
    addSheetRow(table, path + "/cylinder", "", kIndex, lobe.place.cylinder);
    addSheetWord(table, path + "/valve", "", lobe.place.intake ? "intake" : "exhaust");
    addSheetRow(table, path + "/centre", "", kAngle, lobe.centre);
    addSheetRow(table, path + "/nominal", "", kAngle, lobe.nominal);
    addSheetRow(table, path + "/error", "", kDegrees, lobe.error);
    addSheetRow(table, path + "/error_crank", "", kDegrees, 2 * lobe.error);
    // The index is worked out before the element is looked up, so the flag is set on the row just
    // added even if the rows have moved.
    table.rows[addSheetRow(table, path + "/lift", "", kLength, lobe.lift)].lift = true;
    table.rows[addSheetRow(table, path + "/runout", "", kLength, lobe.runout)].lift = true;
    std::vector<std::size_t> items;
    for (std::size_t k = 0; k < lobe.events.size(); ++k) {
        const LobeEvent& event = lobe.events[k];
        const std::string at = path + "/events/" + std::to_string(k);
        const std::size_t height =
            event.height ? addSheetRow(table, at + "/height", "", kLength, event.height)
                         : addSheetWord(table, at + "/height", "", "seat");
        table.rows[height].heading = true;
        // Only the opening and closing rows go into the lobe's text line. The duration gets a row
        // too, but the text already shows it as a column from sheetRows.
        items.push_back(addSheetRow(table, at + "/opens", heightText(event.height) + " opens",
                                    kAngle, event.opens));
        items.push_back(addSheetRow(table, at + "/closes", "closes", kAngle, event.closes));
        addSheetRow(table, at + "/duration", "", kDegrees, event.duration);
    }
    addLine(table, lobe.name + " events", items);
}

void addSpreadRows(FactTable& table, const std::optional<ValveSpread>& spread,
                   const std::vector<double>& heights, const char* valve) {
    const std::string path = std::string("/") + valve;
    if (!spread) {
        addSheetRow(table, path, "", {}, std::nullopt); // null in JSON
        return;
    }
    std::vector<std::size_t> items{
        addSheetRow(table, path + "/error_spread", "error spread", kDegrees, spread->errorSpread),
        addSheetRow(table, path + "/error_mean", "mean error", kDegrees, spread->errorMean),
        addSheetWord(table, path + "/worst/name", "furthest", spread->worst),
        addSheetRow(table, path + "/worst/error", "its error", kDegrees, spread->worstError)};
    for (std::size_t k = 0; k < spread->durationSpread.size(); ++k) {
        const std::string at = path + "/duration_spread/" + std::to_string(k);
        // Durations follow the order of the events, so entry 0 is the seat and entry 2 belongs to
        // heights[1].
        const std::optional<double> height = k == 0 ? std::nullopt : std::optional(heights[k - 1]);
        table
            .rows[height ? addSheetRow(table, at + "/height", "", kLength, height)
                         : addSheetWord(table, at + "/height", "", "seat")]
            .heading = true;
        items.push_back(addSheetRow(table, at + "/value", "duration spread " + heightText(height),
                                    kDegrees, spread->durationSpread[k]));
    }
    const std::size_t lift =
        addSheetRow(table, path + "/lift_spread", "lift spread", kLength, spread->liftSpread);
    table.rows[lift].lift = true;
    const std::size_t runout =
        addSheetRow(table, path + "/runout_spread", "runout spread", kLength, spread->runoutSpread);
    table.rows[runout].lift = true;
    // The lift and runout indexes are added last so that they close the line, after the duration
    // spreads.
    items.push_back(lift);
    items.push_back(runout);
    addLine(table, std::string(valve) + " spread", items);
}

} // namespace

FactTable camshaftTable(const CamshaftSheet& sheet) {
    FactTable table;
    table.members.push_back({"camshaft"});
    addSheetWord(table, "/file", "", sheet.file);
    addSheetWord(table, "/firing", "", sheet.firing);
    addSheetRow(table, "/icl", "", kDegrees, sheet.icl);
    addSheetRow(table, "/lsa", "", kDegrees, sheet.lsa);
    addSheetRow(table, "/tdc", "", kAngle, sheet.tdc);
    // The index in the path is the lobe's place in the sheet, which follows the firing order, not
    // its column in the table read.
    for (std::size_t i = 0; i < sheet.lobes.size(); ++i) {
        addLobeRows(table, sheet.lobes[i], i);
    }
    addSpreadRows(table, sheet.intake, sheet.heights, "intake");
    addSpreadRows(table, sheet.exhaust, sheet.heights, "exhaust");
    for (std::size_t i = 0; i < sheet.cylinders.size(); ++i) {
        const CylinderSheet& cylinder = sheet.cylinders[i];
        const std::string path = "/cylinders/" + std::to_string(i);
        addSheetRow(table, path + "/cylinder", "", kIndex, cylinder.cylinder);
        // A braced list is evaluated from left to right, so the LSA row is added before the ICL
        // row, and both exist by the time addLine runs.
        addLine(table, "cylinder " + std::to_string(cylinder.cylinder),
                {addSheetRow(table, path + "/lsa", "LSA", kDegrees, cylinder.lsa),
                 addSheetRow(table, path + "/icl", "ICL", kDegrees, cylinder.icl)});
    }
    return table;
}

std::string camshaftText(const CamshaftSheet& sheet, bool inches) {
    std::string text = "camshaft: " + sheet.file + ", firing " + sheet.firing + ", ICL " +
                       formatFact(sheet.icl) + ", LSA " + formatFact(sheet.lsa) + ", TDC at " +
                       formatFact(sheet.tdc) + " (cam degrees of the table; durations, crank)\n";
    const SheetRows rows = sheetRows(sheet);
    // Each column is as wide as its longest cell or its heading. The padding below subtracts
    // unsigned sizes and would wrap to a huge number if a cell were longer than its width.
    std::vector<std::size_t> widths(rows.headings.size());
    for (std::size_t k = 0; k < widths.size(); ++k) {
        widths[k] = rows.headings[k].size();
        for (const std::vector<std::string>& row : rows.rows) {
            widths[k] = std::max(widths[k], row[k].size());
        }
    }
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string shown = " ";
        for (std::size_t k = 0; k < cells.size(); ++k) {
            // The lobe's name flush left, the numbers flush right.
            const std::string pad(widths[k] - cells[k].size(), ' ');
            shown += k == 0 ? " " + cells[k] + pad : "  " + pad + cells[k];
        }
        return shown + "\n";
    };
    text += line(rows.headings);
    for (const std::vector<std::string>& row : rows.rows) {
        text += line(row);
    }
    // The events, spreads and cylinders follow as lines from the fact table, so their wording is
    // kept in camshaftTable alone.
    const FactTable table = camshaftTable(sheet);
    return text + linesText(table, table.lines, inches);
}

} // namespace profile
