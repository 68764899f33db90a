#include "LiftPlotPainter.h"

#include "PlotAxis.h"
#include "analysis/ProfileComparison.h"
#include "lift/LiftText.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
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

std::size_t longestSeries(const PlotPane& pane) {
    std::size_t longest = 0;
    for (const PlotSeries& series : pane.series) {
        longest = std::max(longest, series.y.size());
    }
    return longest;
}

AxisRange valueRange(const PlotPane& pane, bool rightAxis, double xLow, double xHigh) {
    Range range;
    for (const PlotSeries& series : pane.series) {
        if (series.rightAxis != rightAxis) {
            continue;
        }
        const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(xLow)));
        const auto last = std::min(series.y.size(),
                                   static_cast<std::size_t>(std::max(0.0, std::ceil(xHigh)) + 1));
        for (std::size_t i = first; i < last; ++i) {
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
    if (map.xHigh - map.xLow > pixelColumns) {
        const auto columns = static_cast<int>(pixelColumns);
        const std::vector<ColumnRange> ranges =
            columnRanges(series.y, map.xLow, map.xHigh + 1, columns);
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
    const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(map.xLow)));
    const auto last = std::min(series.y.size(), static_cast<std::size_t>(map.xHigh) + 2);
    for (std::size_t i = first; i < last; ++i) {
        if (std::isfinite(series.y[i])) {
            shapes.back().points << QPointF(map.x(static_cast<double>(i)), map.y(series.y[i]));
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

void drawAxes(QPainter& painter, const Mapping& map, const std::optional<Mapping>& right,
              const PlotPane& pane) {
    const QFontMetricsF metrics(painter.font());
    for (const auto& [x, label] : horizontalTicks(map, pane)) {
        painter.setPen(kGridColour);
        painter.drawLine(QPointF(x, map.plot.top()), QPointF(x, map.plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(
            QPointF(x - metrics.horizontalAdvance(label) / 2, map.plot.bottom() + metrics.height()),
            label);
    }
    for (const auto& [y, label] : verticalTicks(map.values)) {
        painter.setPen(kGridColour);
        painter.drawLine(QPointF(map.plot.left(), map.y(y)), QPointF(map.plot.right(), map.y(y)));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(map.plot.left() - metrics.horizontalAdvance(label) - 4,
                                 map.y(y) + metrics.ascent() / 2),
                         label);
    }
    if (right) {
        painter.setPen(rightAxisColour(pane));
        for (const auto& [y, label] : verticalTicks(right->values)) {
            painter.drawText(QPointF(map.plot.right() + 4, right->y(y) + metrics.ascent() / 2),
                             label);
        }
        // Ends at the pane's right edge, so that a long name stays whole.
        const double labelWidth = metrics.horizontalAdvance(pane.rightLabel);
        painter.drawText(
            QPointF(std::min(map.plot.right() + 4, map.plot.right() + kRightMargin - labelWidth),
                    map.plot.top() - 6),
            pane.rightLabel);
    }
    painter.setPen(Qt::black);
    painter.drawRect(map.plot);
    painter.drawText(QPointF(map.plot.left(), map.plot.top() - 6), pane.title);
    painter.drawText(QPointF(map.plot.center().x() - metrics.horizontalAdvance(pane.xLabel) / 2,
                             map.plot.bottom() + 2 * metrics.height() + 2),
                     pane.xLabel);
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
    const double lastX = std::max<double>(1, static_cast<double>(longestSeries(pane)) - 1);
    const double xLow = view.from * lastX;
    const double xHigh = view.to * lastX;
    const Mapping map{plot, xLow, xHigh, valueRange(pane, false, xLow, xHigh)};
    std::optional<Mapping> right;
    if (!pane.rightLabel.isEmpty()) {
        right = Mapping{map.plot, xLow, xHigh, valueRange(pane, true, xLow, xHigh)};
    }
    drawAxes(painter, map, right, pane);
    painter.save();
    painter.setClipRect(map.plot);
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

} // namespace

std::vector<PlotPane> liftPlotPanes(const LiftPlotData& data,
                                    const profile::FactsOptions& positions,
                                    const std::optional<PlotReference>& reference) {
    const bool angles = positions.step.has_value();
    const double step = positions.step.value_or(1.0);
    const double start = angles ? positions.start : 0.0;
    const QString peakText =
        data.peakValue ? QStringLiteral("peak at line %1: %2")
                             .arg(data.peak)
                             .arg(QString::fromStdString(profile::printLift(*data.peakValue)))
                       : QStringLiteral("no peak");
    const QString positionLabel =
        angles ? QStringLiteral("Angle (degrees)") : QStringLiteral("Line");
    const auto peak = static_cast<double>(data.peak);
    PlotPane profilePane{
        (angles ? QStringLiteral("Lift by angle, ") : QStringLiteral("Lift by line, ")) + peakText,
        positionLabel,
        {},
        {{QStringLiteral("Source"), kSourceColour, data.source, false, 4},
         {QStringLiteral("OPN"), kOpeningColour, placedHalf(data.opening, data.peak, -1)},
         {QStringLiteral("CLS"), kClosingColour, placedHalf(data.closing, data.peak, 1)}},
        peak,
        start,
        step};
    PlotPane flanksPane{QStringLiteral("Flanks compared"),
                        angles ? QStringLiteral("Degrees from the peak")
                               : QStringLiteral("Points from the peak"),
                        QStringLiteral("CLS - OPN"),
                        {{QStringLiteral("OPN"), kOpeningColour, data.opening},
                         {QStringLiteral("CLS"), kClosingColour, data.closing},
                         {QStringLiteral("CLS - OPN"), kDifferenceColour,
                          difference(data.closing, data.opening), true}},
                        std::nullopt,
                        0,
                        step};
    profile::DerivativeSeries derivatives = profile::derivativeSeries(data.source, positions);
    const QString perStep =
        (angles ? QStringLiteral(" per degree") : QStringLiteral(" per line")) +
        (positions.smoothing ? QStringLiteral(", smoothed over %1 lines").arg(*positions.smoothing)
                             : QString());
    PlotPane motionPane{
        QStringLiteral("Velocity and acceleration") + perStep,
        positionLabel,
        QStringLiteral("Acceleration"),
        {{QStringLiteral("Velocity"), kVelocityColour, std::move(derivatives.velocity)},
         {QStringLiteral("Acceleration"), kAccelerationColour, std::move(derivatives.acceleration),
          true}},
        peak,
        start,
        step};
    if (!reference) {
        return {std::move(profilePane), std::move(flanksPane), std::move(motionPane)};
    }
    profilePane.series.push_back({QStringLiteral("Reference"), kReferenceColour,
                                  placedReference(*reference), false, 1.5, Qt::DashLine});
    PlotPane deviationPane{
        QStringLiteral("Source \u2212 reference"),
        positionLabel,
        {},
        {{QStringLiteral("Source \u2212 reference"), kDeviationColour,
          profile::deviations(data.source, reference->values, reference->shift)}},
        peak,
        start,
        step};
    return {std::move(profilePane), std::move(deviationPane), std::move(flanksPane),
            std::move(motionPane)};
}

QRectF liftPlotPaneRect(const QRectF& area, std::size_t index, std::size_t count) {
    const double paneHeight = area.height() / static_cast<double>(std::max<std::size_t>(count, 1));
    const QRectF pane(area.left(), area.top() + paneHeight * static_cast<double>(index),
                      area.width(), paneHeight - kPanePadding);
    return pane.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

void paintLiftPlot(QPainter& painter, const QRectF& area, const std::vector<PlotPane>& panes,
                   const PlotView& view) {
    painter.fillRect(area, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        paintPane(painter, liftPlotPaneRect(area, i, panes.size()), panes[i], view, pixelRatio);
    }
}
