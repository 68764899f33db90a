#pragma once

#include "LiftPlotData.h"
#include "analysis/FactTable.h"
#include "analysis/Follower.h"
#include "analysis/FollowerConversion.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileComparison.h"
#include "analysis/ProfileFacts.h"
#include "analysis/ProfileReport.h"
#include "analysis/ValveLoads.h"

#include "ui_LiftFacts.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The table the source box was opened from, as the panel reports it: its file's name, and each
// row's angle, or its even lines, while the box holds its rows (none once edits broke the link).
struct FactsTable {
    QString name;
    profile::RowAngles angles;
    std::optional<profile::EvenLines> even{}; // a table taken again on even steps, while linked
};

// The panel's fields as the facts read them: the options, the conventions around the lifts, and
// the follower to check on a cam of its base circle (none without a base circle).
struct FactsSettings {
    profile::FactsOptions options;
    profile::Conventions conventions;
    std::optional<profile::Follower> follower{};
    std::optional<profile::ValveTrain> loads{}; // on angles, with a lift unit
    // With the loads and a stiffness: the train as a spring and a mass.
    std::optional<profile::DynamicTrain> dynamics{};
    // With a lift unit: the valve spring's coils, for its surge.
    std::optional<profile::SpringCoil> surge{};
    // With the follower: the follower the profile is converted to, drawn over the lift.
    std::optional<profile::ConversionTarget> convert{};
    // The fields that are wrong, each with what the panel says of it: left out of the settings
    // (the step to none, the follower, the loads or the conversion to none).
    struct Problem {
        QWidget* field;
        QString why;
    };
    std::vector<Problem> problems{};
};

// The settings, with the wrong fields that could be left out; or, where the lift itself cannot be
// read (a wrong rocker ratio, lash or seat tolerance), what the panel says of that field.
using FactsChoice = profile::Expected<FactsSettings, QString>;

// The source's report as the panel shows it, or why there is none, in the panel's words.
using FactsShown = profile::Expected<profile::ProfileReport, QString>;

// The lift unit's word as the panel's tables say it: the declared unit, or the file's own "units".
QString liftUnitWord(const profile::Conventions& conventions);

// The unit of `dimension` in the panel's words: the lift unit `lift`, the positions' unit
// `positions`, a derivative by the angle as "in/crank deg²" and an area as "in·crank deg".
QString unitOf(profile::Dimension dimension, const QString& lift, const QString& positions);

// The facts as the panel's table shows them: a header and rows of cells.
class FactsTableModel : public QAbstractTableModel {
public:
    explicit FactsTableModel(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Shows `cells` under `header`, each row as many cells as the header.
    void show(QStringList header, std::vector<QStringList> cells);
    // The table as tab-separated lines, the header first, each ending with "\n".
    QString text() const;
    const QStringList& header() const { return header_; }
    const std::vector<QStringList>& cells() const { return cells_; }

private:
    QStringList header_;
    std::vector<QStringList> cells_;
};

// The facts panel beside the lift plot: fields for degrees per line, the start angle, the
// checking heights, the smoothing window, the lift unit, the rocker ratio and lash, the degrees
// the angles measure and those the facts report in, the base circle and the roller's radius; the
// facts of the source box as a table (the follower's checks after them), and
// "Copy", which puts the table on the clipboard as tab-separated text. The fields keep their
// values while the window lives.
class LiftFactsPanel : public QWidget {
    Q_OBJECT
public:
    // One row of the table: its cells, of which the unit, reference and difference show only
    // where the table has their columns.
    struct Row {
        QString fact;
        QString value;
        QString unit{};
        QString at{};
        QString reference{};
        QString difference{};
    };

    explicit LiftFactsPanel(QWidget* parent = nullptr);

    // The fields as settings, with the same rules as the command's options, or what is wrong.
    FactsChoice settings() const;
    // Shows the source box's report, or why there is none; with a comparison, against the
    // reference named `referenceName`. The conventions name the units, in a "Unit" column and the
    // "At" column's title once any is declared. With a table's angles the positions are its rows'
    // own, and the panel says so; a table whose link broke is said too. The fields `choice`
    // finds wrong are marked and said (the fields' settings(), read once by the caller).
    void showFacts(const FactsShown& report, const profile::Conventions& conventions,
                   const QString& referenceName = QString(),
                   const std::optional<FactsTable>& table = std::nullopt,
                   const FactsChoice& choice = FactsSettings{});
    // Says what became of the comparison: the reference refused and why, or nothing.
    void setComparisonProblem(const QString& problem);

    // The table as tab-separated lines, a header first, each ending with "\n": what Copy copies.
    QString tableText() const;
    // Puts tableText() on the clipboard: Copy.
    void copyTable() const;
    // Whether "Save Converted..." may be clicked: there is a conversion to save.
    void setConvertedToSave(bool available);

signals:
    // A field changed: the plot and the facts are to be recomputed.
    void optionsEdited();
    // "Save Converted..." was clicked.
    void saveConvertedWanted();

private:
    // Each group of fields read, every wrong one passed to `wrong` with why and left out.
    using Wrong = std::function<void(QWidget*, QString)>;
    profile::FactsOptions factsOptions(std::optional<profile::LiftUnit> unit,
                                       const Wrong& wrong) const;
    std::optional<profile::Follower> follower(std::optional<profile::LiftUnit> unit,
                                              const Wrong& wrong) const;
    std::optional<profile::ValveTrain> valveTrain(std::optional<profile::LiftUnit> unit,
                                                  bool followed, const Wrong& wrong) const;
    // The train's stiffness and damping (with `loaded`, its loads read), and the spring's coils
    // (lengths in `unit`), put into `chosen`.
    void dynamicsOf(FactsSettings& chosen, const Wrong& wrong) const;
    std::optional<profile::ConversionTarget> conversion(const std::string& target, bool followed,
                                                        std::optional<profile::LiftUnit> unit,
                                                        const Wrong& wrong) const;
    // The valve-train field a problem is of.
    QWidget* trainFieldOf(profile::LoadProblem problem) const;
    // Marks the fields that `choice` finds wrong, each with its reason as its tool tip, and says
    // every reason under the fields; clears the marks of the others.
    void markFields(const FactsChoice& choice);
    void showRows(const std::vector<Row>& rows, bool units, const QString& positions,
                  bool compared);
    void showNoFacts(const QString& reason);

    // The controls, from the form, each with an object name: "stepField", "startField",
    // "heightsField", "smoothingField", "unitChoice", "rockerField", "lashField",
    // "seatField", "degreesChoice", "reportChoice", "baseCircleField", "rollerField",
    // "convertChoice", "convertRadiusField", "saveConvertedButton"; "factsMessage" (why there are
    // no facts), "comparisonSummary" (the line that sums up the comparison, or says why there is
    // none), "factsWarnings" (above the table: undercut, a steep pressure angle, the valve leaving
    // the cam, a resolution that drowns the accelerations), the table "factsTable",
    // "resolutionWarning" (the line under it that says where smoothing windows crowd),
    // "tableAngles" (which angles the positions are) and "copyButton".
    Ui::LiftFactsForm ui_;
    FactsTableModel* model_;
    QLineEdit* step_;
    QLineEdit* start_;
    QLineEdit* heights_;
    QLineEdit* smoothing_;
    QComboBox* unit_;
    QLineEdit* rocker_;
    QLineEdit* lash_;
    QLineEdit* seat_;
    QComboBox* degrees_;
    QComboBox* report_;
    QLineEdit* baseCircle_;
    QLineEdit* roller_;
    QComboBox* convert_;
    QLineEdit* convertRadius_;
    QPushButton* saveConverted_;
    // The valve train's fields: "massField", "preloadField", "springRateField", "rpmField",
    // "contactWidthField", "modulusField", "poissonField"; its dynamics' "stiffnessField",
    // "dampingField"; the spring's "wireField", "coilField", "coilsField".
    std::vector<QLineEdit*> trainFields_;
    QLabel* message_;
    QLabel* comparison_;
    QString comparisonProblem_;
    QLabel* warnings_;
    QLabel* resolution_;
    QLabel* angles_;
    QPushButton* copy_;
};
