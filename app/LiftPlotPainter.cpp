#include "LiftPlotPainter.h"

#include "PlotAxis.h"
#include "QtText.h"
#include "analysis/ProfileComparison.h"
#include "lift/LiftText.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double kLeftMargin = 64;
constexpr double kRightMargin = 64;
constexpr double kTopMargin = 26;
constexpr double kBottomMargin = 40;
constexpr double kPanePadding = 8;
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

const QColor kSourceColour(150, 150, 150);
const QColor kOpeningColour(32, 96, 192);
const QColor kClosingColour(208, 96, 32);
const QColor kDifferenceColour(40, 150, 60);
const QColor kVelocityColour(120, 60, 170);
const QColor kAccelerationColour(0, 140, 150);
const QColor kReferenceColour(200, 40, 120);
const QColor kDeviationColour(90, 90, 20);
const QColor kGridColour(225, 225, 225);
const QColor kShadeColour(250, 235, 180);

// The finite values seen; NaN and values beyond the range of double are not drawn.
struct Range {
    double low = kNoValue;
    double high = kNoValue;

    void take(double value) {
        if (std::isfinite(value)) {
            low = std::isnan(low) ? value : std::min(low, value);
            high = std::isnan(high) ? value : std::max(high, value);
        }
    }
};

// Maps data coordinates into the pane's plotting rectangle: x by line index, y by value.
struct Mapping {
    QRectF plot;
    double xLow, xHigh;
    AxisRange values;

    double x(double value) const {
        return plot.left() + (value - xLow) / (xHigh - xLow) * plot.width();
    }
    double y(double value) const {
        return plot.bottom() - axisFraction(value, values) * plot.height();
    }
};

// Where point i of a series lies along the horizontal axis.
double pointX(const PlotSeries& series, std::size_t i) {
    return series.x.empty() ? static_cast<double>(i) : series.x[i];
}

// The points [begin, end) of a series that lie from xLow to xHigh, and `spare` more on each side
// (to draw the lines leaving the view).
struct PointRange {
    std::size_t begin, end;
};
PointRange pointsWithin(const PlotSeries& series, double xLow, double xHigh, std::size_t spare) {
    std::size_t begin = 0;
    std::size_t end = 0;
    if (series.x.empty()) {
        begin = static_cast<std::size_t>(std::max(0.0, std::floor(xLow)));
        end = static_cast<std::size_t>(std::max(0.0, std::ceil(xHigh))) + 1;
    } else {
        begin = static_cast<std::size_t>(std::lower_bound(series.x.begin(), series.x.end(), xLow) -
                                         series.x.begin());
        end = static_cast<std::size_t>(std::upper_bound(series.x.begin(), series.x.end(), xHigh) -
                                       series.x.begin());
    }
    begin = begin > spare ? begin - spare : 0;
    return {begin, std::min(series.y.size(), end + spare)};
}

// The horizontal extent of a pane's series: indices from 0, or their own positions.
struct Extent {
    double first, last;
};
Extent paneExtent(const PlotPane& pane) {
    if (pane.extent) {
        return {pane.extent->from, pane.extent->to};
    }
    std::optional<Extent> positioned;
    std::size_t longest = 0;
    for (const PlotSeries& series : pane.series) {
        longest = std::max(longest, series.y.size());
        if (!series.x.empty()) {
            positioned = positioned ? Extent{std::min(positioned->first, series.x.front()),
                                             std::max(positioned->last, series.x.back())}
                                    : Extent{series.x.front(), series.x.back()};
        }
    }
    if (!positioned) {
        return {0, std::max<double>(1, static_cast<double>(longest) - 1)};
    }
    return positioned->last > positioned->first ? *positioned
                                                : Extent{positioned->first, positioned->first + 1};
}

AxisRange valueRange(const PlotPane& pane, bool rightAxis, double xLow, double xHigh) {
    Range range;
    for (const PlotSeries& series : pane.series) {
        if (series.rightAxis != rightAxis) {
            continue;
        }
        const PointRange points = pointsWithin(series, xLow, xHigh, 0);
        for (std::size_t i = points.begin; i < points.end; ++i) {
            range.take(series.y[i]);
        }
    }
    return paddedRange(range.low, range.high);
}

// One run of points without gaps: a line through them, or, with more points than pixel columns,
// the band between each column's lowest and highest value, so that no spike is lost (filling a
// band is also far quicker than stroking a zigzag).
struct SeriesShape {
    QPolygonF points;
    bool band = false;
};

// The band over the columns in ranges[first, last), `halfWidth` wider up and down.
QPolygonF band(const std::vector<ColumnRange>& ranges, int first, int last, const Mapping& map,
               double halfWidth) {
    const double columnWidth = map.plot.width() / static_cast<double>(ranges.size());
    QPolygonF points;
    for (int column = first; column < last; ++column) {
        const double x = map.plot.left() + (column + 0.5) * columnWidth;
        points << QPointF(x, map.y(ranges[static_cast<std::size_t>(column)].high) - halfWidth);
    }
    for (int column = last - 1; column >= first; --column) {
        const double x = map.plot.left() + (column + 0.5) * columnWidth;
        points << QPointF(x, map.y(ranges[static_cast<std::size_t>(column)].low) + halfWidth);
    }
    return points;
}

std::vector<SeriesShape> seriesShapes(const PlotSeries& series, const Mapping& map,
                                      double pixelColumns) {
    std::vector<SeriesShape> shapes;
    const PointRange points = pointsWithin(series, map.xLow, map.xHigh, 1);
    const bool crowded = series.x.empty()
                             ? map.xHigh - map.xLow > pixelColumns
                             : static_cast<double>(points.end - points.begin) > pixelColumns;
    if (crowded) {
        const auto columns = static_cast<int>(pixelColumns);
        const std::vector<ColumnRange> ranges =
            series.x.empty() ? columnRanges(series.y, map.xLow, map.xHigh + 1, columns)
                             : columnRangesAt(series.y, series.x, map.xLow, map.xHigh, columns);
        int first = 0;
        for (int column = 0; column <= columns; ++column) {
            if (column == columns || std::isnan(ranges[static_cast<std::size_t>(column)].low)) {
                if (column > first) {
                    shapes.push_back({band(ranges, first, column, map, series.width / 2), true});
                }
                first = column + 1;
            }
        }
        return shapes;
    }
    shapes.emplace_back();
    for (std::size_t i = points.begin; i < points.end; ++i) {
        if (std::isfinite(series.y[i])) {
            shapes.back().points << QPointF(map.x(pointX(series, i)), map.y(series.y[i]));
        } else if (!shapes.back().points.isEmpty()) {
            shapes.emplace_back();
        }
    }
    return shapes;
}

// The colour of the first series on the pane's right-hand scale.
QColor rightAxisColour(const PlotPane& pane) {
    for (const PlotSeries& series : pane.series) {
        if (series.rightAxis) {
            return series.colour;
        }
    }
    return Qt::black;
}

// The horizontal axis's ticks as (pixel x, label), those that fall on the plot.
std::vector<std::pair<double, QString>> horizontalTicks(const Mapping& map, const PlotPane& pane) {
    const AxisRange labels{labelledPosition(map.xLow, pane.xStart, pane.xStep),
                           labelledPosition(map.xHigh, pane.xStart, pane.xStep)};
    const AxisTicks ticks =
        labels.low < labels.high ? axisTicks(labels) : AxisTicks{{labels.low}, 0};
    std::vector<std::pair<double, QString>> shown;
    for (const double tick : ticks.values) {
        const double x = map.x((tick - pane.xStart) / pane.xStep);
        if (x >= map.plot.left() - 0.5 && x <= map.plot.right() + 0.5) {
            shown.emplace_back(x, QString::fromStdString(tickLabel(tick, ticks.step)));
        }
    }
    return shown;
}

// The ticks of a vertical axis as (value, label).
std::vector<std::pair<double, QString>> verticalTicks(const AxisRange& values) {
    const AxisTicks ticks = axisTicks(values);
    std::vector<std::pair<double, QString>> shown;
    for (const double tick : ticks.values) {
        shown.emplace_back(tick, QString::fromStdString(tickLabel(tick, ticks.step)));
    }
    return shown;
}

// Where text of `width` starts that would start at `wanted`, moved so that it stays within `from`
// to `to` (at `from` when it cannot).
double keptWithin(double wanted, double width, double from, double to) {
    return std::max(from, std::min(wanted, to - width));
}

// Draws the axes, their ticks and names and the pane's title, all within the pane (the plot and
// its margins): text that would leave it moves in, and a title too long for its place is cut
// short with an ellipsis.
void drawAxes(QPainter& painter, const Mapping& map, const std::optional<Mapping>& right,
              const PlotPane& pane) {
    const QFontMetricsF metrics(painter.font());
    const double paneLeft = map.plot.left() - kLeftMargin;
    const double paneRight = map.plot.right() + kRightMargin;
    const auto textAt = [&](double wanted, double y, const QString& text) {
        const double width = metrics.horizontalAdvance(text);
        painter.drawText(QPointF(keptWithin(wanted, width, paneLeft, paneRight), y), text);
    };
    for (const auto& [x, label] : horizontalTicks(map, pane)) {
        painter.setPen(kGridColour);
        painter.drawLine(QPointF(x, map.plot.top()), QPointF(x, map.plot.bottom()));
        painter.setPen(Qt::black);
        textAt(x - metrics.horizontalAdvance(label) / 2, map.plot.bottom() + metrics.height(),
               label);
    }
    for (const auto& [y, label] : verticalTicks(map.values)) {
        painter.setPen(kGridColour);
        painter.drawLine(QPointF(map.plot.left(), map.y(y)), QPointF(map.plot.right(), map.y(y)));
        painter.setPen(Qt::black);
        textAt(map.plot.left() - metrics.horizontalAdvance(label) - 4,
               map.y(y) + metrics.ascent() / 2, label);
    }
    double titleEnd = paneRight;
    if (right) {
        painter.setPen(rightAxisColour(pane));
        for (const auto& [y, label] : verticalTicks(right->values)) {
            textAt(map.plot.right() + 4, right->y(y) + metrics.ascent() / 2, label);
        }
        // Ends at the pane's right edge, so that a long name stays whole.
        const double labelWidth = metrics.horizontalAdvance(pane.rightLabel);
        const double labelStart = keptWithin(map.plot.right() + 4, labelWidth, paneLeft, paneRight);
        painter.drawText(QPointF(labelStart, map.plot.top() - 6), pane.rightLabel);
        titleEnd = labelStart - metrics.horizontalAdvance(u' ') * 2;
    }
    painter.setPen(Qt::black);
    painter.drawRect(map.plot);
    painter.drawText(
        QPointF(map.plot.left(), map.plot.top() - 6),
        metrics.elidedText(pane.title, Qt::ElideRight, std::max(0.0, titleEnd - map.plot.left())));
    textAt(map.plot.center().x() - metrics.horizontalAdvance(pane.xLabel) / 2,
           map.plot.bottom() + 2 * metrics.height() + 2, pane.xLabel);
}

void drawLegend(QPainter& painter, const QRectF& plot, const PlotPane& pane) {
    const QFontMetricsF metrics(painter.font());
    double y = plot.top() + metrics.height();
    for (const PlotSeries& series : pane.series) {
        const double textWidth = metrics.horizontalAdvance(series.name);
        const double x = plot.right() - textWidth - 34;
        painter.setPen(QPen(series.colour, 2, series.style));
        painter.drawLine(QPointF(x, y - metrics.ascent() / 3),
                         QPointF(x + 24, y - metrics.ascent() / 3));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x + 28, y), series.name);
        y += metrics.height();
    }
}

void paintPane(QPainter& painter, const QRectF& plot, const PlotPane& pane, const PlotView& view,
               double pixelRatio) {
    const Extent extent = paneExtent(pane);
    const double xLow = extent.first + view.from * (extent.last - extent.first);
    const double xHigh = extent.first + view.to * (extent.last - extent.first);
    const Mapping map{plot, xLow, xHigh, valueRange(pane, false, xLow, xHigh)};
    std::optional<Mapping> right;
    if (!pane.rightLabel.isEmpty()) {
        right = Mapping{map.plot, xLow, xHigh, valueRange(pane, true, xLow, xHigh)};
    }
    drawAxes(painter, map, right, pane);
    painter.save();
    painter.setClipRect(map.plot);
    if (pane.shaded) {
        const double from = map.x(pane.shaded->from);
        painter.fillRect(
            QRectF(from, map.plot.top(), map.x(pane.shaded->to) - from, map.plot.height()),
            kShadeColour);
    }
    const QFontMetricsF metrics(painter.font());
    for (const PlotMark& mark : pane.marks) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        const double x = map.x(mark.x);
        painter.drawLine(QPointF(x, map.plot.top()), QPointF(x, map.plot.bottom()));
        painter.drawText(QPointF(x + 3, map.plot.top() + metrics.ascent() + 2), mark.name);
    }
    if (pane.markedX) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawLine(QPointF(map.x(*pane.markedX), map.plot.top()),
                         QPointF(map.x(*pane.markedX), map.plot.bottom()));
    }
    for (const PlotSeries& series : pane.series) {
        const double columns = map.plot.width() * pixelRatio;
        for (const SeriesShape& shape :
             seriesShapes(series, series.rightAxis ? *right : map, columns)) {
            if (shape.band) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(series.colour);
                painter.drawPolygon(shape.points);
            } else {
                painter.setPen(QPen(series.colour, series.width, series.style));
                painter.setBrush(Qt::NoBrush);
                painter.drawPolyline(shape.points);
            }
        }
    }
    painter.restore();
    drawLegend(painter, map.plot, pane);
}

// The values of `half` placed at x = peak + direction * j, the rest NaN.
std::vector<double> placedHalf(const std::vector<double>& half, std::size_t peak, int direction) {
    const std::size_t size = direction > 0 ? peak + half.size() : peak + 1;
    std::vector<double> placed(size, kNoValue);
    for (std::size_t j = 0; j < half.size() && (direction > 0 || j <= peak); ++j) {
        placed[direction > 0 ? peak + j : peak - j] = half[j];
    }
    return placed;
}

std::vector<double> difference(const std::vector<double>& closing,
                               const std::vector<double>& opening) {
    std::vector<double> result(std::min(closing.size(), opening.size()));
    for (std::size_t j = 0; j < result.size(); ++j) {
        result[j] = closing[j] - opening[j];
    }
    return result;
}

// The reference's values placed on the source's lines: its line j at j - shift; lines before the
// source's first are left out.
std::vector<double> placedReference(const PlotReference& reference) {
    const auto end = static_cast<std::ptrdiff_t>(reference.values.size()) - reference.shift;
    std::vector<double> placed(static_cast<std::size_t>(std::max<std::ptrdiff_t>(end, 0)),
                               kNoValue);
    for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(0, -reference.shift); k < end; ++k) {
        placed[static_cast<std::size_t>(k)] =
            reference.values[static_cast<std::size_t>(k + reference.shift)];
    }
    return placed;
}

// What the titles call the lifts and the angles under declared conventions.
struct AxisWords {
    QString lift;    // "Lift", "Valve lift (mm)"
    QString unit;    // " (mm)", or empty
    QString degrees; // "degrees", "crank degrees"
    QString degree;  // "degree", "crank degree"
    QString length;  // the lift's unit, "mm", or "lift" where none is declared
};
AxisWords axisWords(const profile::Conventions& conventions) {
    AxisWords words;
    words.unit = conventions.unit
                     ? QStringLiteral(" (%1)").arg(qtText(profile::unitWord(*conventions.unit)))
                     : QString();
    words.lift = (conventions.rocker != 1 || conventions.lash != 0 ? QStringLiteral("Valve lift")
                                                                   : QStringLiteral("Lift")) +
                 words.unit;
    const QString kind = profile::conventionsText(conventions).empty()
                             ? QString()
                             : qtText(profile::degreeWord(conventions.report)) + u' ';
    words.degrees = kind + QStringLiteral("degrees");
    words.degree = kind + QStringLiteral("degree");
    words.length =
        conventions.unit ? qtText(profile::unitWord(*conventions.unit)) : QStringLiteral("lift");
    return words;
}

// `words` with its first letter in capitals.
QString capitalised(QString words) {
    if (!words.isEmpty()) {
        words[0] = words[0].toUpper();
    }
    return words;
}

// The degrees as a unit: "deg", "cam deg".
QString shortDegrees(const AxisWords& words) {
    QString degrees = words.degree;
    return degrees.replace(QStringLiteral("degree"), QStringLiteral("deg"));
}

// `values` at `positions`, both cut to the shorter.
PlotSeries positioned(PlotSeries series, profile::RowAngles positions) {
    const std::size_t count = std::min(series.y.size(), positions.size());
    series.y.resize(count);
    series.x.assign(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(count));
    return series;
}

// The first `count` of `values` (all of them when fewer).
std::vector<double> firstValues(const std::vector<double>& values, std::size_t count) {
    return {values.begin(),
            values.begin() + static_cast<std::ptrdiff_t>(std::min(count, values.size()))};
}

// Each row's distance from the peak's angle: before it (opening) or after it (closing), from 0.
std::vector<double> distancesFromPeak(profile::RowAngles angles, std::size_t peak, int direction) {
    std::vector<double> distances;
    if (direction < 0) {
        for (std::size_t j = 0; j <= peak; ++j) {
            distances.push_back(angles[peak] - angles[peak - j]);
        }
    } else {
        for (std::size_t c = peak; c < angles.size(); ++c) {
            distances.push_back(angles[c] - angles[peak]);
        }
    }
    return distances;
}

// The closing half less the opening half interpolated at the same distance from the peak, each
// half's values at the first of its rows' distances (the opening half ends a row before the
// table's first).
std::vector<double> flankDifferenceOnAngles(const LiftPlotData& data,
                                            const std::vector<double>& opened,
                                            const std::vector<double>& closed) {
    const std::size_t opening = std::min(data.opening.size(), opened.size());
    const std::size_t closing = std::min(data.closing.size(), closed.size());
    return profile::deviationsOnAngles(
               firstValues(data.closing, closing), profile::RowAngles(closed).first(closing),
               firstValues(data.opening, opening), profile::RowAngles(opened).first(opening), 0, 0)
        .values;
}

// What differs between the panes of a profile by line (or even degrees) and a table's on its
// rows' own angles: the axes' words, the peak's, where the points lie, and the series that each
// computes its own way.
struct PaneLayout {
    QString byWhat;        // after the lift's name: " by line, ", " by angle, "
    QString peakText;      // "peak at line 3: ...", "peak at 12 deg: ..."
    QString positionLabel; // the profile's axis
    QString flanksLabel;   // the flanks' axis
    QString perStep;       // the motion pane's unit of position: "cam deg", "deg", "line"
    QString smoothed;      // after its title: ", smoothed over 21 lines", or empty
    std::size_t peak = 0;  // the line the halves are placed from
    std::optional<double> marked;
    double start = 0;
    double step = 1;
    // Places a series by the profile's lines, the opening flank's and the closing flank's.
    std::function<PlotSeries(PlotSeries)> onLines;
    std::function<PlotSeries(PlotSeries)> onOpening;
    std::function<PlotSeries(PlotSeries)> onClosing;
    std::vector<double> flankDifference;   // CLS - OPN, by the closing flank's points
    profile::DerivativeSeries derivatives; // by the profile's lines
    // With a reference: it placed on the profile's axis, and the deviation by the lines.
    std::optional<PlotSeries> reference;
    std::vector<double> deviation;
};

// The panes of `data` as `layout` places them: the profile with both halves over it (and the
// reference), the deviation from the reference, the flanks compared and the motion.
std::vector<PlotPane> panesOf(const LiftPlotData& data, PaneLayout layout, const AxisWords& words) {
    const auto pane = [&](QString title, QString xLabel, QString rightLabel,
                          std::vector<PlotSeries> series, bool marked) {
        return PlotPane{std::move(title),
                        std::move(xLabel),
                        std::move(rightLabel),
                        std::move(series),
                        marked ? layout.marked : std::nullopt,
                        marked ? layout.start : 0,
                        layout.step};
    };
    PlotPane profilePane =
        pane(words.lift + layout.byWhat + layout.peakText, layout.positionLabel, {},
             {layout.onLines({QStringLiteral("Source"), kSourceColour, data.source, false, 4}),
              // Halves apart from the source are no flanks of it: drawn only compared below.
              layout.onLines({QStringLiteral("OPN"), kOpeningColour,
                              data.halvesApart() ? std::vector<double>{}
                                                 : placedHalf(data.opening, layout.peak, -1)}),
              layout.onLines({QStringLiteral("CLS"), kClosingColour,
                              data.halvesApart() ? std::vector<double>{}
                                                 : placedHalf(data.closing, layout.peak, 1)})},
             true);
    PlotPane flanksPane =
        pane(QStringLiteral("Flanks compared") + words.unit, layout.flanksLabel,
             QStringLiteral("CLS - OPN") + words.unit,
             {layout.onOpening({QStringLiteral("OPN"), kOpeningColour, data.opening}),
              layout.onClosing({QStringLiteral("CLS"), kClosingColour, data.closing}),
              layout.onClosing({QStringLiteral("CLS - OPN"), kDifferenceColour,
                                std::move(layout.flankDifference), true})},
             false);
    // Each derivative in its unit: "Velocity (mm/deg) and acceleration (mm/deg²)".
    const QString per = words.length + u'/' + layout.perStep;
    const QString squared = per + QStringLiteral("\u00b2"); // not in arg(): ² reads as a digit
    PlotPane motionPane =
        pane(QStringLiteral("Velocity (") + per + QStringLiteral(") and acceleration (") + squared +
                 u')' + layout.smoothed,
             layout.positionLabel, QStringLiteral("Acceleration (") + squared + u')',
             {layout.onLines({QStringLiteral("Velocity"), kVelocityColour,
                              std::move(layout.derivatives.velocity)}),
              layout.onLines({QStringLiteral("Acceleration"), kAccelerationColour,
                              std::move(layout.derivatives.acceleration), true})},
             true);
    if (!layout.reference) {
        return {std::move(profilePane), std::move(flanksPane), std::move(motionPane)};
    }
    profilePane.series.push_back(*std::move(layout.reference));
    PlotPane deviationPane =
        pane(QStringLiteral("Source \u2212 reference") + words.unit, layout.positionLabel, {},
             {layout.onLines({QStringLiteral("Source \u2212 reference"), kDeviationColour,
                              std::move(layout.deviation)})},
             true);
    return {std::move(profilePane), std::move(deviationPane), std::move(flanksPane),
            std::move(motionPane)};
}

// The reference drawn dashed over the profile.
PlotSeries referenceSeries(std::vector<double> values) {
    return {
        QStringLiteral("Reference"), kReferenceColour, std::move(values), false, 1.5, Qt::DashLine};
}

// ", smoothed over N lines" (or rows), or nothing.
QString smoothedText(const profile::FactsOptions& options, const QString& what) {
    return options.smoothing
               ? QStringLiteral(", smoothed over %1 %2").arg(*options.smoothing).arg(what)
               : QString();
}

} // namespace

std::vector<PlotPane> liftPlotPanes(const LiftPlotData& data,
                                    const profile::FactsOptions& positions,
                                    const profile::DerivativeSeries& derivatives,
                                    const std::optional<PlotReference>& reference,
                                    const profile::Conventions& conventions) {
    const AxisWords words = axisWords(conventions);
    const bool angles = positions.step.has_value();
    const auto asIs = [](PlotSeries series) { return series; };
    PaneLayout layout{
        angles ? QStringLiteral(" by angle, ") : QStringLiteral(" by line, "),
        data.peakValue ? QStringLiteral("peak at line %1: %2")
                             .arg(data.peak + 1)
                             .arg(QString::fromStdString(profile::printLift(*data.peakValue)))
                       : QStringLiteral("no peak"),
        angles ? QStringLiteral("Angle (%1)").arg(words.degrees) : QStringLiteral("Line"),
        angles ? capitalised(words.degrees) + QStringLiteral(" from the peak")
               : QStringLiteral("Points from the peak"),
        angles ? shortDegrees(words) : QStringLiteral("line"),
        smoothedText(positions, QStringLiteral("lines")),
        data.peak,
        static_cast<double>(data.peak),
        profile::firstPosition(positions),
        positions.step.value_or(1.0),
        asIs,
        asIs,
        asIs,
        difference(data.closing, data.opening),
        derivatives,
        std::nullopt,
        {}};
    if (reference) {
        layout.reference = referenceSeries(placedReference(*reference));
        layout.deviation =
            profile::deviations(data.source, reference->values, reference->shift).values;
    }
    return panesOf(data, std::move(layout), words);
}

std::vector<PlotPane> tablePlotPanes(const LiftPlotData& data, profile::RowAngles angles,
                                     const profile::FactsOptions& options,
                                     const profile::DerivativeSeries& derivatives,
                                     const std::optional<TableReference>& reference,
                                     const profile::Conventions& conventions) {
    const AxisWords words = axisWords(conventions);
    const std::size_t peak = angles.empty() ? 0 : std::min(data.peak, angles.size() - 1);
    const std::optional<double> peakAngle =
        angles.empty() ? std::nullopt : std::optional(angles[peak]);
    const std::vector<double> opened =
        angles.empty() ? std::vector<double>{} : distancesFromPeak(angles, peak, -1);
    const std::vector<double> closed =
        angles.empty() ? std::vector<double>{} : distancesFromPeak(angles, peak, 1);
    PaneLayout layout{QStringLiteral(" by angle, "),
                      data.peakValue && peakAngle
                          ? QStringLiteral("peak at %1 deg: %2")
                                .arg(QString::fromStdString(profile::formatFact(*peakAngle)),
                                     QString::fromStdString(profile::printLift(*data.peakValue)))
                          : QStringLiteral("no peak"),
                      QStringLiteral("Angle (%1, the table's)").arg(words.degrees),
                      capitalised(words.degrees) + QStringLiteral(" from the peak"),
                      shortDegrees(words),
                      smoothedText(options, QStringLiteral("rows")),
                      peak,
                      peakAngle,
                      0,
                      1,
                      [&](PlotSeries series) { return positioned(std::move(series), angles); },
                      [&](PlotSeries series) { return positioned(std::move(series), opened); },
                      [&](PlotSeries series) { return positioned(std::move(series), closed); },
                      flankDifferenceOnAngles(data, opened, closed),
                      derivatives,
                      std::nullopt,
                      {}};
    if (reference && !angles.empty()) {
        // The reference's lines at the options' step and start, moved so that the peaks meet.
        const std::vector<double> referenceAngles =
            profile::evenAngles(reference->values.size(), options);
        const bool peaks = reference->alignment == profile::Alignment::Peaks;
        const double sourceAnchor = peaks ? angles[peak] : 0.0;
        const double referenceAnchor = peaks ? referenceAngles[reference->peak] : 0.0;
        std::vector<double> referenceX;
        for (const double angle : referenceAngles) {
            referenceX.push_back(sourceAnchor + (angle - referenceAnchor));
        }
        layout.reference = positioned(referenceSeries(std::vector<double>(reference->values.begin(),
                                                                          reference->values.end())),
                                      referenceX);
        layout.deviation =
            profile::deviationsOnAngles(data.source, angles, reference->values, referenceAngles,
                                        sourceAnchor, referenceAnchor)
                .values;
    }
    return panesOf(data, std::move(layout), words);
}

QRectF liftPlotPaneRect(const QRectF& area, std::size_t index, std::size_t count) {
    const double paneHeight = area.height() / static_cast<double>(std::max<std::size_t>(count, 1));
    const QRectF pane(area.left(), area.top() + paneHeight * static_cast<double>(index),
                      area.width(), paneHeight - kPanePadding);
    return pane.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

void paintLiftPlot(QPainter& painter, const QRectF& area, const std::vector<PlotPane>& panes,
                   const PlotView& view, const OutlineView* outline) {
    painter.fillRect(area, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QRectF panesArea = area;
    if (outline != nullptr) {
        const QRectF column = outlineRect(area);
        panesArea.setRight(column.left());
        paintOutline(painter, column, *outline, kTopMargin);
    }
    for (std::size_t i = 0; i < panes.size(); ++i) {
        paintPane(painter, liftPlotPaneRect(panesArea, i, panes.size()), panes[i], view,
                  pixelRatio);
    }
}
