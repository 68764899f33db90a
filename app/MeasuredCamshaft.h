#pragma once

#include "LiftPlot.h"
#include "QtFileDialog.h"
#include "analysis/MeasuredCamshaft.h"
#include "ui_MeasuredCamshaft.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

// The "Measured Camshaft" window: one table of every lobe of a camshaft, opened through the
// system's dialog, judged by the fields (firing order, ICL, LSA, TDC, heights, conventions): the
// lobes drawn on one cam axis with their nominal centres marked and the lobe furthest off its
// place drawn bold, the measuring sheet as a table with the spreads under it; Copy puts the sheet
// on the clipboard as the command prints it. It follows the fields shortly after typing stops,
// never changes a file but a saved plot, and keeps nothing between runs.
class MeasuredCamshaftWindow : public QWidget {
    Q_OBJECT
public:
    // Where to read the decimal separator from.
    explicit MeasuredCamshaftWindow(std::function<std::string()> decimalSeparator,
                                    QWidget* parent = nullptr);

    // Reads the table at `path` (UTF-8) now; a table that cannot be read is said in the sheet's
    // place.
    void openTable(const std::string& path);
    // Open...: asks for the table.
    void askAndOpen();
    // Redraws and recomputes from the fields now.
    void refresh();
    // What Copy copies: the sheet as the command prints it; empty without one.
    QString sheetText() const { return sheetText_; }
    // Why there is no sheet; empty when there is one.
    QString problem() const;
    // The file dialogs, for driving the window from a program.
    QtFileDialog& openDialog() { return openDialog_; }
    QtFileDialog& saveDialog() { return saveDialog_; }
    // Save Plot...: asks for a name and writes the plot.
    void askAndSavePlot();

private:
    // The fields' options, or what is wrong with them.
    std::optional<profile::CamshaftOptions> options(QString& problem) const;
    void showSheet(const profile::CamshaftSheet& sheet, bool inches);
    void showNoSheet(const QString& why);

    Ui::MeasuredCamshaft ui_;
    std::function<std::string()> decimalSeparator_;
    LiftPlotCanvas* canvas_;
    QtFileDialog openDialog_;
    QtFileDialog saveDialog_;
    QTimer refreshSoon_;
    std::optional<std::string> path_;
    std::string text_; // the table's, as read
    QString readProblem_;
    QString sheetText_;
};
