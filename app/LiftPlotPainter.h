#pragma once

#include "LiftPlotData.h"
#include "OutlinePainter.h"
#include "analysis/Follower.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileComparison.h"
#include "analysis/ProfileFacts.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// One drawn line: y by x = 0, 1, 2, ..., or at its own positions; NaN leaves a gap.
struct PlotSeries {
    QString name;
    QColor colour;
    std::vector<double> y;
    bool rightAxis = false; // on the pane's own right-hand scale
    double width = 1.5;     // of the pen
    Qt::PenStyle style = Qt::SolidLine;
    std::vector<double> x{}; // the x of each y, increasing (a table's angles); empty: its index
};

// A named x on a pane, drawn as a dotted line with its name at the top ("TDC").
struct PlotMark {
    double x;
    QString name;
};

// A stretch of x shaded behind a pane's lines.
struct PlotSpan {
    double from;
    double to;
};

// One pane: a title, its horizontal axis's name and its lines; a marked x (the peak) if any,
// named marks and a shaded span. The horizontal axis is labelled xStart + x * xStep (angles, or
// lines with 0 and 1; a table's angles are their own x, with 0 and 1) and spans the series, or
// `extent` where given.
struct PlotPane {
    QString title;
    QString xLabel;
    QString rightLabel;
    std::vector<PlotSeries> series;
    std::optional<double> markedX;
    double xStart = 0;
    double xStep = 1;
    std::vector<PlotMark> marks{};
    std::optional<PlotSpan> shaded{};
    std::optional<PlotSpan> extent{};
};

// A reference profile to draw against the source: its values and the shift that pairs source
// line k with its line k + shift.
struct PlotReference {
    std::span<const double> values;
    std::ptrdiff_t shift;
};

// The three panes the lift plot shows for `data`: the profile with both halves over it, the
// flanks compared by their distance from the peak with their difference, and the source's
// velocity and acceleration. With a step in `positions`, the axes count degrees. With a
// reference, it is drawn dashed in the first pane, its line j at source line j - shift, and a
// pane "Source − reference" after it shows the deviation where the two overlap. The titles name
// what `conventions` declare: "Valve lift" for a rocker ratio or lash, the lift unit, and cam or
// crank degrees once any is declared (the values and positions come converted). The velocity and
// acceleration drawn are `derivatives`, the prepared profile's.
std::vector<PlotPane> liftPlotPanes(const LiftPlotData& data,
                                    const profile::FactsOptions& positions,
                                    const profile::DerivativeSeries& derivatives,
                                    const std::optional<PlotReference>& reference = std::nullopt,
                                    const profile::Conventions& conventions = {});

// The same panes for a source that is a table's lift column, each row at its own angle in
// `angles`: the halves at the rows they came from, the flanks by their rows' distance from the
// peak (the difference where the opening flank, interpolated, reaches), and a one-column
// reference at the options' step and start, peaks aligned by angle or lines by angle.
struct TableReference {
    std::span<const double> values;
    std::size_t peak;
    profile::Alignment alignment;
};
std::vector<PlotPane> tablePlotPanes(const LiftPlotData& data, profile::RowAngles angles,
                                     const profile::FactsOptions& options,
                                     const profile::DerivativeSeries& derivatives,
                                     const std::optional<TableReference>& reference = std::nullopt,
                                     const profile::Conventions& conventions = {});

// The part of the horizontal axis shown, as fractions of the whole from 0 to 1.
struct PlotView {
    double from = 0;
    double to = 1;
};

// Where pane `index` of `count` stacked in `area` draws its lines.
QRectF liftPlotPaneRect(const QRectF& area, std::size_t index, std::size_t count);

// Draws the panes stacked in `area`: axes with round-number ticks, grid lines, a legend, and for
// more points than pixel columns each column's lowest and highest value. With an outline, the
// panes leave the right part of `area` to it: the cam drawn to scale about its centre, the base
// circle dashed, the nose marked and undercut stretches in a warning colour, or the reason there
// is no outline. The one drawing for the screen, images and SVG files.
void paintLiftPlot(QPainter& painter, const QRectF& area, const std::vector<PlotPane>& panes,
                   const PlotView& view, const OutlineView* outline = nullptr);
