#pragma once

#include "Commands.h"
#include "LiftFacts.h"
#include "LiftPlotPainter.h"
#include "PrintedPages.h"
#include "QtFileDialog.h"
#include "analysis/ProfileReport.h"
#include "commands/TextList.h"
#include "platform/FileReplacement.h"

#include <QByteArray>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The formats Save Plot writes.
enum class PlotFormat { Png, Svg };

// A plot file to write: where, and in which format.
struct PlotFile {
    QString path;
    PlotFormat format;
};

// What Save Plot writes for the name chosen in its dialog under a filter of `filterFormat`: a file
// name (the part after the last folder separator) with an extension keeps it, one without gets
// the filter's (a leading dot starts no extension). The format is the one the extension names
// (".png", ".svg", in any case), else the filter's; SVG only where the build has it.
PlotFile plotFile(const QString& chosen, PlotFormat filterFormat);

// The pane "Spring and inertia" of a report's loads at their speed: the spring force and the
// inertia force against the angle (`xLabel` names it), where the valve would leave the cam in
// red, the separation speed in the title; with the train as a spring, its contact force (where
// it is lost in red), the dynamic lift against the valve lift, and the float speed in the title;
// none without a speed.
std::optional<PlotPane> loadsPane(const profile::ProfileReport& report, const QString& xLabel);
// With the train as a spring, the smallest contact force against the engine speed over the float
// speed's scan, 0 N drawn and the float speed marked.
std::optional<PlotPane> speedsPane(const profile::ProfileReport& report);

// The table the source box was opened from: its file's name, the source box's text as the table
// left it, and each row's angle, or its even lines. The plot uses them while the box holds that
// text.
struct PlotTable {
    QString name;
    QString sourceText;
    std::vector<double> angles;
    std::vector<std::uint32_t> rowLines; // the line of the table's text each row is on
    // A table taken again on even steps: where the source box's lines lie (and no angles).
    std::optional<profile::EvenLines> even{};
};

// The filter text the converted lift's save dialog offers.
inline constexpr std::string_view kConvertedFileFilter = "CSV Files|*.csv|All Files|*.*";

// The drawing surface: the panes, zoomed with the mouse wheel along the horizontal axis, panned
// by dragging, reset by a double click; and the cam's outline beside them.
class LiftPlotCanvas : public QWidget {
    Q_OBJECT
public:
    // `withOutline`: the outline's place beside the panes, else the panes alone.
    explicit LiftPlotCanvas(QWidget* parent = nullptr, bool withOutline = true);

    void setPanes(std::vector<PlotPane> panes);
    void setOutline(OutlineView outline);
    const std::vector<PlotPane>& panes() const { return panes_; }
    // The outline, where the canvas has its place; else null.
    const OutlineView* outline() const { return withOutline_ ? &outline_ : nullptr; }
    const PlotView& view() const { return view_; }
    // Shows the whole horizontal axis again, as a double click does.
    void resetView();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The width the panes take, left of the outline.
    double panesWidth() const;

    std::vector<PlotPane> panes_;
    bool withOutline_;
    OutlineView outline_;
    PlotView view_;
    double dragStartX_ = 0;
    PlotView dragStartView_;
};

// The canvas's current view as a picture file's bytes, an SVG titled `title`; none when it cannot
// be painted.
std::optional<QByteArray> canvasPicture(const LiftPlotCanvas& canvas, PlotFormat format,
                                        const QString& title);

// Writes the canvas's current view to the file all or nothing, as the halves are saved
// (`beforeStep` is for tests); false when it cannot be written, and then an old file stays as it
// was.
bool saveCanvas(const LiftPlotCanvas& canvas, const PlotFile& file, const QString& title,
                const profile::BeforeStep& beforeStep = {});

// Save Plot: asks in `dialog` for a picture file (PNG, or SVG where the build has it) and saves
// the canvas there; what the status line says when it could not be written, else empty.
QString askAndSaveCanvas(QtFileDialog& dialog, const LiftPlotCanvas& canvas, const QString& title);

// The "Lift plot" window: the three boxes' current text drawn as lift against line (or angle), the
// two flanks compared, the source's velocity and acceleration, the cam's outline on the facts
// panel's base circle, and the facts panel beside them;
// "Compare..." adds a reference profile to the lift, a pane of the deviation and the facts.
// It follows edits shortly after typing stops, and never changes a box, shows an error box or
// touches the files.
class LiftPlotWindow : public QWidget {
    Q_OBJECT
public:
    // The three boxes to follow and where to read the decimal separator from, when drawing.
    LiftPlotWindow(QPlainTextEdit& source, QPlainTextEdit& opening, QPlainTextEdit& closing,
                   std::function<std::string()> decimalSeparator);

    // Redraws from the boxes now.
    void refresh();
    // Writes the current view to the file all or nothing, as the halves are saved (`beforeStep`
    // is for tests); false when it cannot be written, and then an old file stays as it was.
    bool savePlot(const PlotFile& file, const profile::BeforeStep& beforeStep = {}) const;
    // Compares the boxes with the lift file at `path` (UTF-8), read and split once now as Open
    // File does; a file the split refuses is no reference, and the facts panel says why. The
    // panel names it by its file name.
    void compareWith(const std::string& path);
    // Draws and reports the boxes alone again.
    void clearComparison();
    // The table the source box was opened from, or none; redraws.
    void setTable(std::optional<PlotTable> table);
    // A new profile came into the source box (Open File, Open Table...): the whole of it shows.
    void newProfile();
    // Shows the program's commands in a menu bar and runs them by their shortcuts here; keeps
    // "Clear comparison", "Save Converted..." and "Save Outline..." enabled while they apply.
    void setCommands(const Commands& commands);

    // A file dropped on the window: asks whether to compare with it, and does.
    void offerComparison(const std::string& path);
    // "Compare...": asks for a reference lift file and compares with it.
    void askAndCompare();
    // "Save Plot...": asks for a file and writes the current view there, all or nothing.
    void askAndSavePlot();
    // Asks for a file and writes the converted lift's CSV there, all or nothing.
    void askAndSaveConverted();
    // "Save Outline...": asks for a file and writes the cam's outline there, all or nothing: a
    // DXF drawing, or its CSV where the name ends in .csv (or the CSV filter is chosen for a name
    // without an extension).
    void askAndSaveOutline();
    // The plot and its facts as a printed page: the panes, then the facts table.
    PrintedPage printedProfile() const;
    // Print...: the system's print dialog on the printer, then the page.
    void askAndPrint();
    // Save PDF...: asks for a file (its filter the paper) and writes the page there, all or
    // nothing.
    void askAndSavePdf();
    QPrinter& printer() { return printer_; }
    QtFileDialog& savePdfDialog() { return savePdfDialog_; }
    // The dialog Save Outline... asks with, for driving the window from a program.
    QtFileDialog& saveOutlineDialog() { return saveOutlineDialog_; }
    // The facts panel's Copy.
    void copyFacts() const;

signals:
    // "Camshaft..." was clicked: the camshaft window is wanted.
    void camshaftWanted();

private:
    // A reference profile as read when chosen.
    struct Reference {
        QString name;
        std::vector<double> values;
        std::size_t peak;
    };

    profile::Alignment alignment() const;
    // Enables the commands that apply only with a comparison or a conversion.
    void enableCommands();

    QPlainTextEdit& source_;
    QPlainTextEdit& opening_;
    QPlainTextEdit& closing_;
    std::function<std::string()> decimalSeparator_;
    LiftPlotData data_;
    // The controls, each with an object name: "canvas", "facts" (the facts panel), "status",
    // "savePlotButton", "compareButton", "clearComparisonButton", "alignmentChoice",
    // "camshaftButton".
    LiftPlotCanvas* canvas_;
    LiftFactsPanel* facts_;
    QLabel* status_;
    QPushButton* save_;
    QPushButton* compare_;
    QPushButton* clearComparison_;
    QComboBox* alignment_;
    QPushButton* camshaft_;
    QtFileDialog compareDialog_;
    QtFileDialog saveDialog_;
    QtFileDialog saveConvertedDialog_;
    QtFileDialog saveOutlineDialog_;
    QtFileDialog savePdfDialog_;
    QPrinter printer_;
    // The cam's outline and its drawing (or why there is none), saved on asking.
    std::vector<profile::OutlinePoint> outline_;
    std::optional<profile::Expected<profile::OutlineDrawing, std::string>> drawing_;
    // The converted lift's rows and its target, saved on asking; empty without one.
    std::vector<profile::ConvertedRow> converted_;
    profile::ConversionTarget convertedTo_;
    std::optional<Reference> reference_;
    std::optional<PlotTable> table_;
    QTimer refreshSoon_;
    const Commands* commands_ = nullptr;
};
