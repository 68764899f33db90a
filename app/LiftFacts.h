#pragma once

#include "LiftPlotData.h"
#include "analysis/FactTable.h"
#include "analysis/ProfileComparison.h"
#include "analysis/ProfileFacts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// A reference to compare the source with, as the lift plot hands it to the panel.
struct FactsReference {
    QString name;
    std::span<const double> values;
    std::size_t peak;
    profile::Alignment alignment;
};

// The table the source box was opened from, as the panel reports it: its file's name, and each
// row's angle while the box holds its rows (empty once edits broke the link).
struct FactsTable {
    QString name;
    profile::RowAngles angles;
};

// The facts panel beside the lift plot: fields for degrees per line, the start angle, the
// checking heights and the smoothing window, the facts of the source box as a table, and "Copy",
// which puts the table on the clipboard as tab-separated text. The fields keep their values while
// the window lives.
class LiftFactsPanel : public QWidget {
    Q_OBJECT
public:
    explicit LiftFactsPanel(QWidget* parent = nullptr);

    // The fields as options, or the field that does not hold a valid value.
    profile::Expected<profile::FactsOptions, profile::FactsField> options() const;
    // Shows the facts of the source box as `plotted` holds it under `options`, or why there are
    // none (a wrong field among them); with a reference, compared with it. With a table's angles
    // the positions are its rows' own (the degrees per line and start then place a one-column
    // reference), and the panel says so; a table whose link broke is said too.
    void showFacts(const LiftPlotData& plotted,
                   const profile::Expected<profile::FactsOptions, profile::FactsField>& options,
                   const std::optional<FactsReference>& reference = std::nullopt,
                   const std::optional<FactsTable>& table = std::nullopt);
    // Says what became of the comparison: the reference refused and why, or nothing.
    void setComparisonProblem(const QString& problem);

    // The table as tab-separated lines, a header first, each ending with "\n": what Copy copies.
    QString tableText() const;

signals:
    // A field changed: the plot and the facts are to be recomputed.
    void optionsEdited();

private:
    void showRows(const std::vector<profile::FactCells>& rows, bool compared);
    void showNoFacts(const QString& reason);

    // The controls, each with an object name: "stepField", "startField", "heightsField",
    // "smoothingField"; "factsMessage" (why there are no facts), "comparisonSummary" (the line
    // that sums up the comparison, or says why there is none), the table "factsTable",
    // "resolutionWarning" (the line under the table that warns when the values' resolution
    // drowns the accelerations), "tableAngles" (which angles the positions are) and
    // "copyButton".
    QLineEdit* step_;
    QLineEdit* start_;
    QLineEdit* heights_;
    QLineEdit* smoothing_;
    QLabel* message_;
    QLabel* comparison_;
    QString comparisonProblem_;
    QTableWidget* table_;
    QLabel* resolution_;
    QLabel* angles_;
    QPushButton* copy_;
};
