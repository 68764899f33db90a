#pragma once

#include "LiftPlotData.h"
#include "ProfileFacts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <optional>
#include <vector>

// One row of the facts table: what, its value, and where (empty where it has no position).
struct FactRow {
    QString fact;
    QString value;
    QString at;
};

// The facts of a profile as table rows: the peak, five rows per checking height, four per flank
// and the flank difference; "none" where a fact does not exist.
std::vector<FactRow> factRows(const profile::ProfileFacts& facts);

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
    // none (a wrong field among them).
    void showFacts(const LiftPlotData& plotted,
                   const profile::Expected<profile::FactsOptions, profile::FactsField>& options);

    // The table as tab-separated lines, a header first, each ending with "\n".
    QString tableText() const;
    QString message() const { return message_->text(); }

    QLineEdit& stepField() { return *step_; }
    QLineEdit& startField() { return *start_; }
    QLineEdit& heightsField() { return *heights_; }
    QLineEdit& smoothingField() { return *smoothing_; }
    // The line under the table that warns when the values' resolution drowns the accelerations;
    // empty otherwise.
    QString resolutionWarning() const { return resolution_->text(); }
    QPushButton& copyButton() { return *copy_; }

signals:
    // A field changed: the plot and the facts are to be recomputed.
    void optionsEdited();

private:
    void showRows(const std::vector<FactRow>& rows);
    void showNoFacts(const QString& reason);

    QLineEdit* step_;
    QLineEdit* start_;
    QLineEdit* heights_;
    QLineEdit* smoothing_;
    QLabel* message_;
    QTableWidget* table_;
    QLabel* resolution_;
    QPushButton* copy_;
};
