/*
 * Turns a cam's outline points into a scaled drawing in a column at the right of a plot.
 * outlineView does the work that doesn't depend on the widget's size: it takes over the points and
 * scans them once for the extent, the undercut flag and the nose's index. paintOutline then fits
 * that extent into a square and maps lift units to painter units about the square's centre. The
 * curve, base circle and nose share this one centre and scale, which keeps them in register.
 */
#include "OutlinePainter.h"

#include <QFontMetricsF>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

const QColor kOutlineColour(32, 64, 140);
const QColor kUndercutColour(220, 30, 30);
const QColor kBaseCircleColour(140, 140, 140);
constexpr double kOutlineShare = 0.3; // of the plot's width, at most its height
constexpr double kOutlinePadding = 12;

// The outline's runs of points without a gap, each drawn in one colour: undercut or not. A point
// closer than half a pixel to the last one drawn is left out (a run's last point never), so that
// a long profile draws as quickly as a short one.
void drawOutlinePoints(QPainter& painter, const OutlineView& outline, const QPointF& centre,
                       double scale) {
    QPolygonF run;
    bool undercut = false;
    QPointF skipped; // the last point left out, if the run has one after its last drawn
    bool pending = false;
    // Ends the current run. The skipped point goes in first so that the line reaches the run's
    // true end, and a run of a single point draws nothing.
    const auto flush = [&] {
        if (pending) {
            run << skipped;
            pending = false;
        }
        if (run.size() > 1) {
            painter.setPen(QPen(undercut ? kUndercutColour : kOutlineColour, undercut ? 3 : 1.5));
            painter.drawPolyline(run);
        }
        run.clear();
    };
    std::optional<std::size_t> lastLine;
    for (const profile::OutlinePoint& point : outline.points) {
        const bool finite = std::isfinite(point.x) && std::isfinite(point.y);
        if (!finite || (lastLine && point.line != *lastLine + 1)) {
            flush();
        }
        lastLine = point.line;
        if (!finite) {
            continue;
        }
        const QPointF at(centre.x() + point.x * scale, centre.y() - point.y * scale);
        if (!run.isEmpty() && point.undercut != undercut) {
            flush();
            run << (pending ? skipped : at); // the runs meet
        }
        undercut = point.undercut;
        // The squared distance is compared with 0.5 * 0.5 = 0.25. It is measured from the last
        // drawn point, so small steps add up: of points 0.2 apart, the third after a drawn one
        // (0.6 away) is drawn. An empty run gets a step of (1, 1), whose square 2 always passes,
        // so its first point is kept.
        const QPointF step = run.isEmpty() ? QPointF(1, 1) : at - run.back();
        if (QPointF::dotProduct(step, step) < 0.25) {
            skipped = at;
            pending = true;
            continue;
        }
        run << at;
        pending = false;
    }
    flush();
}

} // namespace

void paintOutline(QPainter& painter, const QRectF& area, const OutlineView& outline,
                  double topMargin) {
    const QFontMetricsF metrics(painter.font());
    const QRectF inside = area.adjusted(kOutlinePadding, topMargin, -kOutlinePadding, 0);
    painter.setPen(Qt::black);
    const QString follower =
        outline.follower.roller ? QStringLiteral("roller") : QStringLiteral("flat-faced");
    painter.drawText(QPointF(inside.left(), area.top() + topMargin - 6),
                     QStringLiteral("Cam outline, to scale (%1)").arg(follower));
    if (outline.points.empty()) {
        painter.drawText(inside.adjusted(0, metrics.height(), 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, outline.problem);
        return;
    }
    const double side = std::min(inside.width(), inside.height());
    const QRectF square(inside.left(), inside.top() + metrics.height(), side, side);
    const QPointF centre = square.center();
    // The farthest point lands 4 units inside the square's edge: a side of 200 and an extent of 25
    // give (100 - 4) / 25 = 3.84. A zero extent would divide by zero, so the scale is then 1.
    const double scale = outline.extent > 0 ? (side / 2 - 4) / outline.extent : 1;
    painter.setPen(QPen(kBaseCircleColour, 1, Qt::DashLine));
    const double base = outline.follower.baseCircle * scale;
    if (std::isfinite(base)) {
        painter.drawEllipse(centre, base, base);
    }
    painter.drawLine(centre - QPointF(4, 0), centre + QPointF(4, 0));
    painter.drawLine(centre - QPointF(0, 4), centre + QPointF(0, 4));
    drawOutlinePoints(painter, outline, centre, scale);
    if (outline.nose) {
        const profile::OutlinePoint& point = outline.points[*outline.nose];
        // The y is subtracted because the painter's y grows downwards; this must match the mapping
        // in drawOutlinePoints, or the mark leaves the curve.
        const QPointF nose(centre.x() + point.x * scale, centre.y() - point.y * scale);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawEllipse(nose, 4, 4);
        painter.drawText(nose + QPointF(6, -6), QStringLiteral("nose"));
    }
    painter.setPen(Qt::black);
    double y = square.bottom() + metrics.height();
    painter.drawText(QPointF(inside.left(), y), QStringLiteral("Base circle dashed"));
    if (outline.undercut) {
        y += metrics.height();
        painter.setPen(kUndercutColour);
        painter.drawText(QPointF(inside.left(), y), QStringLiteral("Undercut in red"));
    }
}

OutlineView outlineView(std::vector<profile::OutlinePoint> points,
                        const profile::Follower& follower, std::size_t noseLine) {
    // The values follow OutlineView's declaration order, so reordering its members means changing
    // this line too.
    OutlineView view{std::move(points), follower, std::nullopt, 0, false, QString()};
    double squared = 0;
    double beyond = 0; // of points whose squares overflow
    for (std::size_t i = 0; i < view.points.size(); ++i) {
        const profile::OutlinePoint& point = view.points[i];
        const bool finite = std::isfinite(point.x) && std::isfinite(point.y);
        // Comparing squares leaves a single root for the end. A coordinate of 1e200 overflows when
        // squared, so such a finite point goes through std::hypot instead; NaN and infinite points
        // count in neither maximum.
        const double distance = point.x * point.x + point.y * point.y;
        if (std::isfinite(distance)) {
            squared = std::max(squared, distance);
        } else if (finite) {
            beyond = std::max(beyond, std::hypot(point.x, point.y));
        }
        view.undercut = view.undercut || point.undercut;
        // Matches the point's line number, not its index, since the two can differ. The nose stays
        // empty if no finite point has that line.
        if (point.line == noseLine && finite) {
            view.nose = i;
        }
    }
    view.extent = std::max({follower.baseCircle, std::sqrt(squared), beyond});
    return view;
}

QRectF outlineRect(const QRectF& area) {
    // An area of 1000 by 600 gives a column 300 wide; at 1000 by 200 the height limits it to 200.
    const double width = std::min(area.width() * kOutlineShare, area.height());
    return {area.right() - width, area.top(), width, area.height()};
}
