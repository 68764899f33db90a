/*
 * Draws the lift profile held in three text boxes beside its facts, outline and load curves, and
 * compares, saves or prints it. Edits of the boxes or fields restart a short timer; when it ends,
 * refresh() reads everything, makes one report and sets the canvas, the facts panel and the
 * results kept for saving (converted_, outline_, drawing_) from it. The save and print commands
 * work from what the last refresh() left and read no box again. The free functions turn a report
 * into panes, or a canvas into picture bytes, and hold no state.
 */
#include "LiftPlot.h"

#include "Commands.h"
#include "ErrorBox.h"
#include "FileDrops.h"
#include "ObjectNames.h"
#include "ProfileError.h"
#include "QtText.h"
#include "WindowPlace.h"
#include "analysis/ProfileReport.h"
#include "commands/FileSplitter.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"
#include "platform/FileReplacement.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#ifdef LIFT_PLOT_SVG
#include <QSvgGenerator>
#endif
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <tuple>

namespace {

constexpr int kRedrawDelayMs = 300; // after typing stops
// One notch in multiplies the view's width by 1 / 1.25 = 0.8 and one notch out by 1.25, so a notch
// each way gives the same width again.
constexpr double kZoomStep = 1.25;
// As a fraction of the whole width. It keeps the view's width above zero, by which wheelEvent()
// divides.
constexpr double kNarrowestView = 1e-6;
const QSize kInitialSize(1280, 800);
// The panel keeps its width, so that the panes keep theirs; its table scrolls sideways for the
// columns a comparison adds.
constexpr int kFactsPanelWidth = 380;
#ifdef LIFT_PLOT_SVG
// The order of the pairs matters: askAndSaveCanvas() takes filter index 1 as SVG and any other as
// PNG.
constexpr std::string_view kPlotFileFilter = "PNG image|*.png|SVG image|*.svg";
#else
constexpr std::string_view kPlotFileFilter = "PNG image|*.png";
#endif

// The text goes through the local 8-bit encoding, so a character which that encoding lacks does
// not survive the conversion.
profile::MemoryTextList listOf(const QPlainTextEdit& box) {
    return profile::MemoryTextList(box.toPlainText().toLocal8Bit().toStdString());
}

// `view` moved by `shift` of the whole width, kept within 0 to 1.
PlotView shifted(PlotView view, double shift) {
    const double width = view.to - view.from;
    // The view's width stays and only its place is clamped: 0.7 to 0.9 shifted by 0.3 would start
    // at 1.0, is held at 0.8 and so ends at 1.0. The width must be at most 1, or clamp's upper
    // bound would fall below its lower one.
    view.from = std::clamp(view.from + shift, 0.0, 1.0 - width);
    view.to = view.from + width;
    return view;
}

#ifdef LIFT_PLOT_SVG
constexpr bool kHaveSvg = true;
#else
constexpr bool kHaveSvg = false;
#endif

QString extensionOf(PlotFormat format) {
    return format == PlotFormat::Svg ? QStringLiteral(".svg") : QStringLiteral(".png");
}

// The source's report under the panel's settings (the cam's outline with the follower's checks),
// or why there is none, as the panel says it: a wrong field, a source that does not split, a
// table's angles that no longer increase in the degrees chosen; the last also on its own
// ("tiny.tsv: line 3: ..."), which the outline's place says too.
struct SourceReport {
    FactsShown shown;
    // Set only where profileReport() itself refused; the earlier reasons leave it empty, and
    // outlineOf() then finds its own words for them.
    std::optional<QString> anglesRefused;
};

// Tests the preconditions in turn and returns the first reason that fails, so the panel says one
// thing at a time. Only when all hold is the report computed, with the parts that need angles left
// out where there are none.
SourceReport sourceReport(const LiftPlotData& read, const profile::ReadProfile& source,
                          const FactsChoice& settings, const QString& tableName,
                          const std::optional<profile::ReferenceRead>& reference,
                          profile::Alignment alignment) {
    const auto none = [](QString why) {
        return SourceReport{profile::Unexpected{std::move(why)}, std::nullopt};
    };
    if (!settings) {
        return none(settings.error());
    }
    if (read.halvesApart()) {
        return none(QString::fromStdString(halvesApartNote(read)));
    }
    // One unread line is enough to refuse the whole report, though the panes are still drawn from
    // the lines that could be read.
    const std::size_t unread = read.unreadSource;
    if (unread > 0) {
        return none(unread == 1
                        ? QStringLiteral("No facts: 1 line of the source could not be read.")
                        : QStringLiteral("No facts: %1 lines of the source could not be read.")
                              .arg(unread));
    }
    // Past this point the source has a peak. outlineOf() relies on it when it dereferences
    // sourcePeak for a report that was made.
    if (!read.sourcePeak) {
        return none(QString::fromStdString(profile::withFullStop(profile::kNoPeakMessage)));
    }
    // Angles come from a table or from degrees per line. With neither, the follower, loads,
    // conversion, dynamics and surge are withheld, and the report is still made with the remaining
    // facts, placed by line.
    const bool angled = !source.angles.empty() || settings->options.step;
    // The values are positional, so their order must follow the fields of ReportOptions; the later
    // ones are set by name below.
    profile::ReportOptions options{settings->options,
                                   settings->conventions,
                                   angled ? settings->follower : std::nullopt,
                                   alignment,
                                   true,
                                   angled ? settings->loads : std::nullopt,
                                   angled ? settings->convert : std::nullopt};
    options.dynamics = angled ? settings->dynamics : std::nullopt;
    options.surge = angled ? settings->surge : std::nullopt;
    options.dynamicCurves = true;
    options.drawing = true;
    // Only a conversion to a wheel passes its radius on to the drawing; for another kind
    // drawingWheel keeps its default.
    if (settings->convert && settings->convert->kind == profile::ConversionTarget::Kind::Wheel) {
        options.drawingWheel = settings->convert->radius;
    }
    // A null pointer stands for no comparison.
    profile::Result<profile::ProfileReport> report =
        profile::profileReport(source, options, reference ? &*reference : nullptr);
    if (!report) {
        const QString refused =
            tableName + QStringLiteral(": ") +
            QString::fromStdString(profile::withFullStop(report.error().what()));
        // The panel's text gets the "No facts: " prefix, while the second value stays bare because
        // outlineOf() puts "No outline: " before it.
        return {profile::Unexpected{QStringLiteral("No facts: ") + refused}, refused};
    }
    return {*std::move(report), std::nullopt};
}

// The lift the converted follower sees, dashed over the lift pane: each row's valve lift
// `lifts` at its line (the pane's axis counts lines) or its table angle.
PlotSeries convertedSeries(const std::vector<profile::ConvertedRow>& rows,
                           const std::vector<double>& lifts,
                           const std::vector<double>& tableAngles) {
    // `lifts` becomes the y values as it is, so it must hold one lift for each row, in the same
    // order as the x values added below.
    PlotSeries series{
        QStringLiteral("Converted"), QColor(0x6a, 0x3d, 0x9a), lifts, false, 1.5, Qt::DashLine};
    for (const profile::ConvertedRow& row : rows) {
        series.x.push_back(tableAngles.empty() ? static_cast<double>(row.line)
                                               : tableAngles[row.line]);
    }
    return series;
}

// What the panes draw of the source: its valve lifts at their positions and their derivatives,
// as the report prepared them; where no report could be made, prepared here under the fields, or
// where those refuse its angles, as read. `underFields` says which, with the conventions.
struct PlotSource {
    profile::ConventionalProfile valve;
    profile::DerivativeSeries series;
    profile::Conventions conventions;
    bool underFields = true;
};

// Tries the sources of the curves from best to plainest: the finished report, then a preparation
// under the fields, then one under default settings. The plot so survives a field that makes the
// facts impossible.
PlotSource plotSource(const FactsShown& shown, const profile::ReadProfile& read,
                      const FactsSettings& chosen) {
    // The report's own lifts and derivatives are reused, so the curves and the facts table rest on
    // the same numbers.
    if (shown) {
        return {shown->valve, shown->series, chosen.conventions, true};
    }
    // With no lifts there is nothing to prepare; the empty result keeps underFields true.
    if (read.lifts.empty()) {
        return {};
    }
    // Where the fields themselves could not be read, `chosen` already holds the defaults, and both
    // rounds try the same settings.
    for (const bool underFields : {true, false}) {
        const FactsSettings used = underFields ? chosen : FactsSettings{};
        profile::Result<profile::PreparedProfile> prepared = profile::prepareProfile(
            read, used.options, used.conventions, profile::Preparation::Facts);
        if (prepared) {
            // The lifts are moved out first, because takenSeries() is then called on the prepared
            // profile as an expiring value, after which it must not be used.
            profile::ConventionalProfile valve = std::move(prepared->valve);
            return {std::move(valve), std::move(*prepared).takenSeries(), used.conventions,
                    underFields};
        }
    }
    return {{}, {}, {}, false}; // a table's angles as read always increase
}

// The cam's outline from the source's report, or why there is none.
OutlineView outlineOf(const LiftPlotData& read, bool angled, const FactsChoice& settings,
                      const SourceReport& source) {
    const FactsShown& report = source.shown;
    const auto none = [](const QString& why) {
        return OutlineView{.problem = QStringLiteral("No outline: ") + why};
    };
    if (!settings) {
        return none(QStringLiteral("a field of the facts panel is wrong."));
    }
    if (source.anglesRefused) {
        return none(*source.anglesRefused);
    }
    // The follower may be missing because its field was left out as wrong. The list does not say
    // which field it was, so a problem in any field gives this message while there is no follower.
    if (!settings->follower && !settings->problems.empty()) {
        return none(QStringLiteral("a field of the facts panel is wrong."));
    }
    if (!settings->follower) {
        return none(QStringLiteral("give a base circle (and a roller's radius for a roller) in the "
                                   "facts panel."));
    }
    if (!report) {
        return none(QStringLiteral("the source box holds no profile that splits."));
    }
    // Tested after the report, because a profile without angles still gets a report, only one
    // without an outline.
    if (!angled) {
        return none(
            QStringLiteral("the lines need angles: give degrees per line, or open a table."));
    }
    if (report->outline.empty()) {
        return none(QString::fromUtf8(profile::kNoOutlinePoints) + u'.');
    }
    // A report is made only where sourcePeak was set, and the follower was tested above, so both
    // can be dereferenced here.
    return outlineView(report->outline, *settings->follower, *read.sourcePeak);
}

} // namespace

// Gives no pane without loads, without an engine speed or without curve points. The spring and
// inertia curves come first; the curves of the train as a spring are added only if it was also run
// at that speed.
std::optional<PlotPane> loadsPane(const profile::ProfileReport& report, const QString& xLabel) {
    if (!report.loads || !report.loads->train.rpm || report.loads->curves.at.empty()) {
        return std::nullopt;
    }
    const profile::ValveLoads& loads = *report.loads;
    const profile::LoadCurves& curves = loads.curves;
    PlotPane pane;
    pane.title =
        QStringLiteral("Spring and inertia (N) at %1 rpm; the valve leaves the cam from %2 rpm")
            .arg(QString::fromStdString(profile::formatFact(*loads.train.rpm)),
                 QString::fromStdString(profile::shownFact(
                     loads.separationRpm ? std::optional(loads.separationRpm->value)
                                         : std::nullopt)));
    // The dynamics may be known without a run at the speed given: the title then tells of the
    // float speed, but the curves of the block below are not added.
    if (report.dynamics) {
        const profile::FloatSpeed& speed = report.dynamics->floatSpeed;
        pane.title += speed.rpm ? QStringLiteral(", floats from %1 rpm as a spring")
                                      .arg(QString::fromStdString(profile::formatFact(*speed.rpm)))
                                : QStringLiteral(", keeps contact as a spring");
    }
    pane.xLabel = xLabel;
    // The tuples carry pointers to the value lists, so each list is copied once, into its series.
    // All three curves share the positions in curves.at and must be as long as it.
    for (const auto& [name, colour, values, width] :
         {std::tuple{QStringLiteral("Spring force"), QColor(40, 150, 60), &curves.spring, 1.5},
          std::tuple{QStringLiteral("Inertia force m|a|"), QColor(120, 60, 170), &curves.inertia,
                     1.5},
          std::tuple{QStringLiteral("Valve leaves the cam"), QColor(210, 30, 30), &curves.leaving,
                     4.0}}) {
        PlotSeries series{name, colour, *values};
        series.x = curves.at;
        series.width = width;
        pane.series.push_back(std::move(series));
    }
    if (report.dynamics && report.dynamics->atSpeed) {
        // The train as a spring: its contact force, the stretches where it is lost marked, and the
        // dynamic lift against the kinematic one on the right-hand scale.
        const profile::DynamicRun& run = *report.dynamics->atSpeed;
        PlotSeries force{QStringLiteral("Contact force, as a spring"), QColor(30, 110, 200),
                         run.force};
        force.x = run.at;
        PlotSeries lost{QStringLiteral("Contact lost"), QColor(210, 30, 30), {}};
        lost.x = run.at;
        lost.width = 4.0;
        for (const double value : run.force) {
            // Points in contact become NaN, so that only the lost stretches hold values: forces of
            // 12, -3 and 0 give NaN, -3 and NaN. A force of exactly 0 counts as contact. One value
            // is added for each force, which keeps y as long as x.
            lost.y.push_back(value < 0 ? value : std::numeric_limits<double>::quiet_NaN());
        }
        PlotSeries lift{QStringLiteral("Dynamic lift"), QColor(200, 120, 20), run.lift};
        lift.x = run.at;
        lift.rightAxis = true;
        lift.style = Qt::DashLine;
        PlotSeries kinematic{QStringLiteral("Valve lift"), QColor(120, 120, 120),
                             report.valve.lifts};
        kinematic.x.clear();
        // The kinematic lift has positions of its own, one for each valve lift, taken from the
        // options and angles of the profile and not from the points of the run.
        const profile::Positions positions =
            profile::positionsOf(report.valve.options, report.valve.angles);
        for (std::size_t i = 0; i < report.valve.lifts.size(); ++i) {
            kinematic.x.push_back(positions.at(i));
        }
        kinematic.rightAxis = true;
        pane.rightLabel = QStringLiteral("Lift");
        // The loop goes over pointers because a braced list of the series themselves would hold
        // copies that cannot be moved from.
        for (PlotSeries* series : {&force, &lost, &lift, &kinematic}) {
            pane.series.push_back(std::move(*series));
        }
    }
    return pane;
}

// Plots the smallest contact force against engine speed. The test for an empty scan also allows
// front() and back() to be called on it further down.
std::optional<PlotPane> speedsPane(const profile::ProfileReport& report) {
    if (!report.dynamics || report.dynamics->floatSpeed.scanRpm.empty()) {
        return std::nullopt;
    }
    const profile::FloatSpeed& speed = report.dynamics->floatSpeed;
    PlotPane pane;
    pane.title = QStringLiteral("Dynamics by speed: the smallest contact force (N); float and "
                                "bounce dip below 0");
    pane.xLabel = QStringLiteral("engine rpm");
    PlotSeries force{QStringLiteral("Smallest contact force"), QColor(30, 110, 200),
                     speed.scanForce};
    force.x = speed.scanRpm;
    // Two points are enough for the zero line: it runs from the first to the last speed scanned.
    PlotSeries zero{QStringLiteral("0 N"), QColor(210, 30, 30), {0.0, 0.0}};
    zero.x = {speed.scanRpm.front(), speed.scanRpm.back()};
    zero.style = Qt::DotLine;
    pane.series.push_back(std::move(force));
    pane.series.push_back(std::move(zero));
    // Without a float speed the curve is drawn with no mark.
    if (speed.rpm) {
        pane.marks.push_back({*speed.rpm, QStringLiteral("float")});
    }
    return pane;
}

// Settles the file's name and format together. An extension that names a format wins over the
// filter: "cam.SVG" is written as SVG even under the PNG filter. An unknown one, as in "cam.v2",
// is kept and the filter decides the format.
PlotFile plotFile(const QString& chosen, PlotFormat filterFormat) {
    // Both kinds of slash are looked for; with neither, lastIndexOf() gives -1 and the name starts
    // at 0.
    const qsizetype nameStart = std::max(chosen.lastIndexOf(u'/'), chosen.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = chosen.lastIndexOf(u'.');
    // A dot before the name belongs to a folder, as in "runs.v2/cam", and a dot that starts the
    // name is no extension either: ".cam" becomes ".cam.png" under the PNG filter. A missing dot
    // gives -1 and lands here too.
    if (dot <= nameStart) {
        const PlotFormat format = kHaveSvg ? filterFormat : PlotFormat::Png;
        return {chosen + extensionOf(format), format};
    }
    const QString extension = chosen.sliced(dot);
    PlotFormat format = filterFormat;
    for (const PlotFormat named : {PlotFormat::Png, PlotFormat::Svg}) {
        if (extension.compare(extensionOf(named), Qt::CaseInsensitive) == 0) {
            format = named;
        }
    }
    // A build without SVG support has only PNG to write, whatever the extension or filter asked
    // for.
    return {chosen, kHaveSvg ? format : PlotFormat::Png};
}

LiftPlotCanvas::LiftPlotCanvas(QWidget* parent, bool withOutline)
    : QWidget(parent), withOutline_(withOutline) {
    // Panes alone read at a narrower width than panes beside the outline's column: the camshaft's
    // plot then leaves its window room on a small screen at a large scale (1366 px at 1.75).
    setMinimumSize(withOutline ? 320 : 240, 240);
}

// The view is left as it is, so a zoom survives the redraws that typing causes; newProfile() is
// what resets it.
void LiftPlotCanvas::setPanes(std::vector<PlotPane> panes) {
    panes_ = std::move(panes);
    update();
}

void LiftPlotCanvas::setOutline(OutlineView outline) {
    outline_ = std::move(outline);
    update();
}

// The width that mouse positions are measured against: the panes end where the outline's column
// begins. It is at least 1 because the wheel and drag handlers divide by it.
double LiftPlotCanvas::panesWidth() const {
    return withOutline_ ? std::max(1.0, outlineRect(QRectF(rect())).left()) : std::max(1, width());
}

void LiftPlotCanvas::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // canvasPicture() calls the same function with the same panes, view and outline, which is how
    // a saved picture matches the screen.
    paintLiftPlot(painter, rect(), panes_, view_, outline());
}

// Zooms about the pointer: the spot under it keeps its place while the view's width changes.
void LiftPlotCanvas::wheelEvent(QWheelEvent* event) {
    const double width = view_.to - view_.from;
    const double factor = event->angleDelta().y() > 0 ? 1 / kZoomStep : kZoomStep;
    // At full width a notch out asks for 1.25 and is held at 1, which leaves the view unchanged.
    const double newWidth = std::clamp(width * factor, kNarrowestView, 1.0);
    const double anchor = view_.from + width * event->position().x() / panesWidth();
    // The distance from the anchor to the left edge shrinks or grows with the width. From 0 to 1
    // with the pointer in the middle, one notch in gives a width of 0.8 and an anchor of 0.5, so
    // the view starts at 0.5 - 0.5 * 0.8 = 0.1 and ends at 0.9.
    view_.from = anchor - (anchor - view_.from) * newWidth / width;
    view_.to = view_.from + newWidth;
    // A shift of 0 only clamps. Zooming out from 0 to 0.5 with the pointer at the right edge would
    // start at -0.125; the view becomes 0 to 0.625.
    view_ = shifted(view_, 0);
    update();
}

// Keeps the state at the press, from which mouseMoveEvent() works out each view afresh. Rounding
// does not add up, and a drag past the end comes back with the pointer.
void LiftPlotCanvas::mousePressEvent(QMouseEvent* event) {
    dragStartX_ = event->position().x();
    dragStartView_ = view_;
}

void LiftPlotCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        // Dragging left gives a positive shift, so the curves follow the pointer. With 500 pixels
        // of panes and a view from 0.2 to 0.6, 100 pixels to the left move it by 0.2 * 0.4 = 0.08,
        // to 0.28 and 0.68.
        const double moved = (dragStartX_ - event->position().x()) / panesWidth();
        view_ = shifted(dragStartView_, moved * (dragStartView_.to - dragStartView_.from));
        update();
    }
}

void LiftPlotCanvas::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
    resetView();
}

void LiftPlotCanvas::resetView() {
    view_ = PlotView{};
    update();
}

// The text boxes are kept by reference and belong to the caller, so they must outlive the window.
// The widgets made here have the window as parent, which deletes them. The signals are connected
// after the controls are filled, and one refresh() at the end draws the first state.
LiftPlotWindow::LiftPlotWindow(QPlainTextEdit& source, QPlainTextEdit& opening,
                               QPlainTextEdit& closing,
                               std::function<std::string()> decimalSeparator)
    : source_(source), opening_(opening), closing_(closing),
      decimalSeparator_(std::move(decimalSeparator)), canvas_(new LiftPlotCanvas(this)),
      facts_(new LiftFactsPanel(this)), status_(new QLabel(this)),
      save_(new QPushButton(QStringLiteral("Save Plot..."), this)),
      compare_(new QPushButton(QStringLiteral("Compare..."), this)),
      clearComparison_(new QPushButton(QStringLiteral("Clear comparison"), this)),
      alignment_(new QComboBox(this)),
      camshaft_(new QPushButton(QStringLiteral("Camshaft..."), this)),
      compareDialog_(QtFileDialog::Purpose::Open, this),
      saveDialog_(QtFileDialog::Purpose::SaveAsking, this, QStringLiteral("Save Plot")),
      saveConvertedDialog_(QtFileDialog::Purpose::SaveAsking, this,
                           QStringLiteral("Save Converted")),
      saveOutlineDialog_(QtFileDialog::Purpose::SaveAsking, this, QStringLiteral("Save Outline")),
      savePdfDialog_(QtFileDialog::Purpose::SaveAsking, this, QStringLiteral("Save PDF")) {
    setWindowTitle(QStringLiteral("Lift plot"));
    setObjectNames({{canvas_, "canvas"},
                    {facts_, "facts"},
                    {status_, "status"},
                    {save_, "savePlotButton"},
                    {compare_, "compareButton"},
                    {clearComparison_, "clearComparisonButton"},
                    {alignment_, "alignmentChoice"},
                    {camshaft_, "camshaftButton"}});
    // Closing only hides the window, so the fields, the reference and the zoom are there when it
    // is shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // alignment() reads the choice by its index, so the order of these two items must stay.
    // Filling the box changes its current index, which would already run refresh() if the signal
    // were connected by now.
    alignment_->addItems({QStringLiteral("Align peaks"), QStringLiteral("Align lines")});
    alignment_->setAccessibleName(QStringLiteral("Alignment of the reference"));
    clearComparison_->setEnabled(false);
    status_->setWordWrap(true);
    // Under the plot: what became of it, then its commands in two rows, so that the window can
    // be as narrow as a small screen at a large scale wants.
    auto* comparing = new QHBoxLayout;
    comparing->addWidget(status_, 1);
    comparing->addWidget(compare_);
    comparing->addWidget(alignment_);
    comparing->addWidget(clearComparison_);
    auto* saving = new QHBoxLayout;
    saving->addStretch(1);
    saving->addWidget(camshaft_);
    saving->addWidget(save_);
    auto* plotSide = new QVBoxLayout;
    plotSide->addWidget(canvas_, 1);
    plotSide->addLayout(comparing);
    plotSide->addLayout(saving);
    facts_->setFixedWidth(kFactsPanelWidth);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(plotSide, 1);
    layout->addWidget(scrolledDown(facts_, this));
    resize(kInitialSize);

    // Each start() of a running timer begins the wait again, so a burst of typing leads to a
    // single refresh after it stops.
    refreshSoon_.setSingleShot(true);
    refreshSoon_.setInterval(kRedrawDelayMs);
    connect(&refreshSoon_, &QTimer::timeout, this, &LiftPlotWindow::refresh);
    for (QPlainTextEdit* box : {&source_, &opening_, &closing_}) {
        connect(box->document(), &QTextDocument::contentsChanged, &refreshSoon_,
                qOverload<>(&QTimer::start));
    }
    // The panel's fields wait like the text boxes do, whereas the alignment, which is picked and
    // not typed, refreshes at once.
    connect(facts_, &LiftFactsPanel::optionsEdited, &refreshSoon_, qOverload<>(&QTimer::start));
    connect(save_, &QPushButton::clicked, this, &LiftPlotWindow::askAndSavePlot);
    connect(facts_, &LiftFactsPanel::saveConvertedWanted, this,
            [this] { runGuarded([this] { askAndSaveConverted(); }); });
    connect(camshaft_, &QPushButton::clicked, this, &LiftPlotWindow::camshaftWanted);
    connect(compare_, &QPushButton::clicked, this, &LiftPlotWindow::askAndCompare);
    connect(clearComparison_, &QPushButton::clicked, this, &LiftPlotWindow::clearComparison);
    acceptFileDrops(*this, [this](const std::string& path) { offerComparison(path); });
    connect(alignment_, &QComboBox::currentIndexChanged, this, &LiftPlotWindow::refresh);
    refresh();
}

profile::Alignment LiftPlotWindow::alignment() const {
    // Any index but 1 means peaks, including -1 for no choice.
    return alignment_->currentIndex() == 1 ? profile::Alignment::Lines : profile::Alignment::Peaks;
}

// refresh() tells from the source box's text whether the table's rows are still there, so the box
// should hold them by the time this is called.
void LiftPlotWindow::setTable(std::optional<PlotTable> table) {
    table_ = std::move(table);
    refresh();
}

// Runs the whole chain from fields to screen in a fixed order: settings, boxes, reference, report,
// outline, curves, extra panes, panel and commands. Later steps use what earlier ones made, and
// `read` is moved away midway.
void LiftPlotWindow::refresh() {
    // A refresh that was still waiting would only repeat this one, for instance after setTable()
    // follows a change of the box.
    refreshSoon_.stop();
    const FactsChoice fields = facts_->settings();
    // The table's angles, or its even lines, hold while the source box holds its rows as they
    // came.
    const bool linked = table_ && source_.toPlainText() == table_->sourceText;
    const std::optional<profile::EvenLines> even = linked ? table_->even : std::nullopt;
    // The copy takes the table's even steps, while `fields` stays as typed. With 1 degree in the
    // field and even lines at 2, the source is placed by 2 and the reference, read from `fields`,
    // by 1.
    FactsChoice settings = fields;
    if (settings && even) {
        settings->options.step = even->step;
        settings->options.start = even->start;
    }
    // With a field that stops the lift from being read, the defaults let the curves be drawn all
    // the same.
    const FactsSettings chosen = settings ? *settings : FactsSettings{};
    const profile::Conventions& conventions = chosen.conventions;
    LiftPlotData read =
        liftPlotData(listOf(source_), listOf(opening_), listOf(closing_), decimalSeparator_());
    const profile::RowAngles tableAngles =
        linked ? profile::RowAngles(table_->angles) : profile::RowAngles();
    const std::span<const std::uint32_t> tableLines =
        linked ? std::span<const std::uint32_t>(table_->rowLines)
               : std::span<const std::uint32_t>();
    std::optional<profile::ReferenceRead> referenceRead;
    if (reference_ && settings) {
        // One column, placed by the fields' degrees per line: its conversion cannot fail.
        referenceRead = *profile::readReference(
            {reference_->values, {}, {}, reference_->peak, 0},
            {fields->options, conventions, std::nullopt, alignment(), false});
    }
    // A missing peak is passed as 0; sourceReport() has then refused before the number could
    // count, as it tests read.sourcePeak itself.
    const profile::ReadProfile sourceRead{read.source, tableAngles, tableLines,
                                          read.sourcePeak.value_or(0), read.sourcePlaces};
    const SourceReport report = sourceReport(
        read, sourceRead, settings, table_ ? table_->name : QString(), referenceRead, alignment());
    const bool angled = !tableAngles.empty() || chosen.options.step;
    canvas_->setOutline(outlineOf(read, angled, settings, report));
    PlotSource source = plotSource(report.shown, sourceRead, chosen);
    ConventionalPlot plotted =
        underConventions(std::move(read), std::move(source.valve), source.conventions);
    data_ = std::move(plotted.data);
    // The reference as read under the fields, where the source is drawn under them too.
    const std::span<const double> referenceLifts =
        !reference_                           ? std::span<const double>()
        : referenceRead && source.underFields ? std::span<const double>(referenceRead->read.lifts)
                                              : std::span<const double>(reference_->values);
    // With table angles the panes are placed by angle and the alignment is passed on. Without them
    // they are placed by line, and the alignment is turned into a shift from the two peaks first.
    if (!tableAngles.empty()) {
        std::optional<TableReference> drawn;
        if (reference_) {
            drawn = TableReference{referenceLifts, reference_->peak, alignment()};
        }
        canvas_->setPanes(tablePlotPanes(data_, plotted.angles, plotted.options, source.series,
                                         drawn, source.conventions));
    } else {
        std::optional<PlotReference> drawn;
        if (reference_) {
            drawn = PlotReference{
                referenceLifts, profile::alignmentShift(data_.peak, reference_->peak, alignment())};
        }
        canvas_->setPanes(
            liftPlotPanes(data_, plotted.options, source.series, drawn, source.conventions));
    }
    // The results for saving are emptied or replaced on each pass, so a source that no longer
    // gives a report leaves nothing old to save.
    converted_.clear();
    outline_ = report.shown ? report.shown->outline : std::vector<profile::OutlinePoint>{};
    drawing_ = report.shown ? report.shown->drawing : std::nullopt;
    if (report.shown && !canvas_->panes().empty()) {
        // The panes are copied, extended and set again. The converted lift belongs to the first
        // pane, so it goes in by index 0 before the load and speed panes are put after it.
        std::vector<PlotPane> panes = canvas_->panes();
        if (!report.shown->converted.empty()) {
            converted_ = report.shown->converted;
            // Converted rows exist only if a conversion was among the settings, so the target has
            // a value here. It is kept beside the rows because the CSV is written from both.
            convertedTo_ = *chosen.convert;
            panes[0].series.push_back(
                convertedSeries(converted_, report.shown->convertedValve, plotted.angles));
        }
        if (std::optional<PlotPane> pane = loadsPane(*report.shown, panes[0].xLabel)) {
            panes.push_back(std::move(*pane));
        }
        if (std::optional<PlotPane> pane = speedsPane(*report.shown)) {
            panes.push_back(std::move(*pane));
        }
        canvas_->setPanes(std::move(panes));
    }
    facts_->setConvertedToSave(!converted_.empty());
    std::optional<FactsTable> table;
    // Passed even when the link is broken: the name with no angles and no even lines is how the
    // panel knows to say so.
    if (table_) {
        table = FactsTable{table_->name, profile::RowAngles(plotted.angles), even};
    }
    // The panel gets `fields`, not the settings with the table's steps, because the marks belong
    // to what was typed.
    facts_->showFacts(report.shown, conventions, reference_ ? reference_->name : QString(), table,
                      fields);
    // This replaces whatever a save reported before, so such a message lasts until the next
    // refresh at most.
    status_->setText(data_.halvesApart() ? QString::fromStdString(halvesApartNote(data_))
                     : data_.unplotted == 0
                         ? QString()
                         : QStringLiteral("%1 lines could not be plotted").arg(data_.unplotted));
    enableCommands();
}

void LiftPlotWindow::offerComparison(const std::string& path) {
    const QString name = QFileInfo(qtText(path)).fileName();
    if (QMessageBox::question(
            this, QStringLiteral("Compare"),
            QStringLiteral("Compare the plot with %1 as its reference?").arg(name),
            QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok) {
        compareWith(path);
    }
}

// Only the zoom is reset: a stretch chosen in the old profile need not mean anything in the new
// one. The reference and the fields stay.
void LiftPlotWindow::newProfile() {
    canvas_->resetView();
}

void LiftPlotWindow::setCommands(const Commands& commands) {
    // Only the address is kept, so the commands must live as long as the window uses them.
    commands_ = &commands;
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    fillMenuBar(*bar, commands);
    layout()->setMenuBar(bar);
    const std::vector<QAction*> actions = commands.all();
    // With the actions added to the window itself, their shortcuts also work while this window is
    // the active one.
    addActions(QList<QAction*>(actions.begin(), actions.end()));
    enableCommands();
}

void LiftPlotWindow::enableCommands() {
    // The constructor's own refresh() comes through here before setCommands() can have been
    // called.
    if (commands_ != nullptr) {
        commands_->clearComparison->setEnabled(reference_.has_value());
        commands_->saveConverted->setEnabled(!converted_.empty());
        commands_->saveOutline->setEnabled(!outline_.empty());
    }
}

void LiftPlotWindow::copyFacts() const {
    facts_->copyTable();
}

// Paints the canvas again into memory at its present size and zoom, and gives the file's bytes, or
// nothing if painting or encoding failed. No file is touched.
std::optional<QByteArray> canvasPicture(const LiftPlotCanvas& canvas,
                                        [[maybe_unused]] PlotFormat format,
                                        [[maybe_unused]] const QString& title) {
    const QRect area(QPoint(0, 0), canvas.size());
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
#ifdef LIFT_PLOT_SVG
    if (format == PlotFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(area.size());
        svg.setViewBox(area);
        svg.setTitle(title);
        QPainter painter;
        if (!painter.begin(&svg)) {
            return std::nullopt;
        }
        paintLiftPlot(painter, area, canvas.panes(), canvas.view(), canvas.outline());
        // The generator writes its document out when painting ends, so the bytes are complete only
        // after end().
        if (!painter.end()) {
            return std::nullopt;
        }
        return bytes.data();
    }
#endif
    const qreal ratio = canvas.devicePixelRatioF();
    // The image has the screen's real pixels while painting stays in the canvas's units: 800 by
    // 600 at a ratio of 1.5 gives 1200 by 900 pixels, and text and lines keep their relative size.
    QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    paintLiftPlot(painter, area, canvas.panes(), canvas.view(), canvas.outline());
    // The painter must let go of the image before it is saved.
    painter.end();
    return image.save(&bytes, "PNG") ? std::optional(bytes.data()) : std::nullopt;
}

bool saveCanvas(const LiftPlotCanvas& canvas, const PlotFile& file, const QString& title,
                const profile::BeforeStep& beforeStep) {
    // The picture is complete before the file is replaced, so a failure to paint leaves an
    // existing file as it was.
    const std::optional<QByteArray> bytes = canvasPicture(canvas, file.format, title);
    if (!bytes) {
        return false;
    }
    // `picture` may refer to the bytes by view, so `bytes` has to stay alive until the file is
    // written. The length is given because PNG data contains zero bytes.
    const profile::NewFile picture{
        QDir::toNativeSeparators(file.path).toUtf8().toStdString(),
        profile::wholeText(
            std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())))};
    // replaceTextFiles() gives something that tests true when it fails, hence the negation.
    return !profile::replaceTextFiles({&picture, 1}, beforeStep);
}

QString askAndSaveCanvas(QtFileDialog& dialog, const LiftPlotCanvas& canvas, const QString& title) {
    dialog.setFilter(kPlotFileFilter);
    if (!dialog.execute()) {
        // A cancelled dialog gives the same empty text as a success, so callers see text only when
        // there is a problem to show.
        return {};
    }
    const PlotFile file = plotFile(qtText(dialog.fileName()),
                                   dialog.chosenFilter() == 1 ? PlotFormat::Svg : PlotFormat::Png);
    return saveCanvas(canvas, file, title) ? QString()
                                           : QStringLiteral("Could not write %1").arg(file.path);
}

bool LiftPlotWindow::savePlot(const PlotFile& file, const profile::BeforeStep& beforeStep) const {
    return saveCanvas(*canvas_, file, windowTitle(), beforeStep);
}

// Makes the file the reference, or tells the panel why it cannot be one. Either way the old
// reference is gone, and the plot is refreshed to show the outcome.
void LiftPlotWindow::compareWith(const std::string& path) {
    const QString name = QFileInfo(qtText(path)).fileName();
    // Dropped before the new file is read, so a failure cannot leave the old curve beside a
    // message about the new file.
    reference_.reset();
    try {
        profile::FileSplitter splitter;
        const profile::Result<std::size_t> peak = splitter.split(path, decimalSeparator_());
        if (peak) {
            // The values are copied out because the splitter ends with this block.
            reference_ =
                Reference{name, {splitter.values().begin(), splitter.values().end()}, *peak};
            facts_->setComparisonProblem(QString());
        } else {
            facts_->setComparisonProblem(
                QStringLiteral("No comparison with %1: %2")
                    .arg(name, QString::fromStdString(profile::lineMessage(peak.error()))));
        }
    } catch (...) {
        // Never into Qt: a fault of the program is said in the panel too.
        facts_->setComparisonProblem(
            QStringLiteral("No comparison with %1: internal error.").arg(name));
    }
    // Enabled after a failure as well, since clearing also takes the panel's message away.
    clearComparison_->setEnabled(true);
    refresh();
}

void LiftPlotWindow::clearComparison() {
    reference_.reset();
    facts_->setComparisonProblem(QString());
    clearComparison_->setEnabled(false);
    refresh();
}

void LiftPlotWindow::askAndCompare() {
    compareDialog_.setFilter(profile::kLiftFileFilter);
    if (compareDialog_.execute()) {
        compareWith(compareDialog_.fileName());
    }
}

void LiftPlotWindow::askAndSaveConverted() {
    saveConvertedDialog_.setFilter(kConvertedFileFilter);
    // With nothing converted the dialog is not opened at all.
    if (converted_.empty() || !saveConvertedDialog_.execute()) {
        return;
    }
    // A name without an extension takes the filter's.
    QString path = qtText(saveConvertedDialog_.fileName());
    // Only a missing suffix is filled in: "cam" becomes "cam.csv", while "cam.txt" keeps its name
    // and still receives CSV text.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".csv");
    }
    const std::string csv = profile::convertedCsv(converted_, convertedTo_);
    const profile::NewFile file{QDir::toNativeSeparators(path).toUtf8().toStdString(),
                                profile::wholeText(csv)};
    // A success empties the status line, and with it any earlier message.
    status_->setText(profile::replaceTextFiles({&file, 1})
                         ? QStringLiteral("Could not write %1").arg(path)
                         : QString());
}

// The name's suffix decides what is written: "csv" in any case gives the outline's points, and
// every other suffix gives the DXF drawing. The filter matters only for a name without a suffix.
void LiftPlotWindow::askAndSaveOutline() {
    saveOutlineDialog_.setFilter("DXF Drawings|*.dxf|CSV Files|*.csv|All Files|*.*");
    if (outline_.empty() || !saveOutlineDialog_.execute()) {
        return;
    }
    // A name without an extension takes the filter's.
    QString path = qtText(saveOutlineDialog_.fileName());
    if (QFileInfo(path).suffix().isEmpty()) {
        // Filter 1 is CSV. The first filter and "All Files" both lead to DXF.
        path += saveOutlineDialog_.chosenFilter() == 1 ? QStringLiteral(".csv")
                                                       : QStringLiteral(".dxf");
    }
    std::string text;
    if (QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0) {
        text = profile::outlineCsv(outline_);
    } else if (drawing_ && *drawing_) {
        text = profile::drawingDxf(**drawing_, profile::DxfVersion::R2000);
    } else {
        status_->setText(QStringLiteral("No drawing: %1")
                             .arg(qtText(profile::withFullStop(
                                 drawing_ ? drawing_->error() : std::string("no outline")))));
        // Leaves before any file is touched, so an existing file of that name stays.
        return;
    }
    const profile::NewFile file{QDir::toNativeSeparators(path).toUtf8().toStdString(),
                                profile::wholeText(text)};
    status_->setText(profile::replaceTextFiles({&file, 1})
                         ? QStringLiteral("Could not write %1").arg(path)
                         : QString());
}

// Gathers the page from what the window shows now: the status line as heading, the canvas's panes
// and the facts table read back from its copied text.
PrintedPage LiftPlotWindow::printedProfile() const {
    PrintedPage page{windowTitle(), {}, canvas_->panes(), {}};
    if (!status_->text().isEmpty()) {
        page.heading << status_->text();
    }
    // The facts table as the panel's Copy gives it: the header, then a row a line.
    const QStringList lines = facts_->tableText().split(u'\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty()) {
        PrintedTable table{lines.front().split(u'\t'), {}};
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Empty cells are kept by this split, so a row without a unit or a difference still
            // lines up with the header.
            table.rows.push_back(lines[i].split(u'\t'));
        }
        page.tables.push_back(std::move(table));
    }
    return page;
}

void LiftPlotWindow::askAndPrint() {
    askAndPrintPage(printer_, this, printedProfile());
}

void LiftPlotWindow::askAndSavePdf() {
    // The leading colons pick the free function; without them the name would find this method,
    // which takes no arguments. Its result replaces the status text, even when it is empty.
    status_->setText(::askAndSavePdf(savePdfDialog_, printedProfile()));
}

void LiftPlotWindow::askAndSavePlot() {
    const QString problem = askAndSaveCanvas(saveDialog_, *canvas_, windowTitle());
    // The status line changes only on a problem, so after a save or a cancel it still tells of
    // lines that could not be plotted.
    if (!problem.isEmpty()) {
        status_->setText(problem);
    }
}
