#pragma once

#include "analysis/Follower.h"

#include <QPainter>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

// The cam's outline beside the lift plot's panes: what it shows and how it is drawn.

// The cam's outline as the plot draws it, to scale: its points (in the lift unit), the follower,
// which point is the nose, the largest distance from the centre and whether any point is
// undercut; or, without points, why there is none.
struct OutlineView {
    std::vector<profile::OutlinePoint> points{};
    profile::Follower follower{};
    std::optional<std::size_t> nose{}; // an index into the points
    double extent = 0;                 // of the base circle and the finite points
    bool undercut = false;
    QString problem;
};

// The view of `points` on `follower`'s base circle, the nose at the peak's line `noseLine`: what
// every redraw needs, found once.
OutlineView outlineView(std::vector<profile::OutlinePoint> points,
                        const profile::Follower& follower, std::size_t noseLine);

// The part of a plot's `area` that an outline takes: a column on the right.
QRectF outlineRect(const QRectF& area);

// Draws `outline` in `area` (outlineRect's column): its title at `topMargin` level with the
// panes' titles, the cam to scale about its centre, the base circle dashed, the nose marked and
// undercut stretches in a warning colour; or the reason there is no outline.
void paintOutline(QPainter& painter, const QRectF& area, const OutlineView& outline,
                  double topMargin);
