#include "LiftFacts.h"

#include "ObjectNames.h"
#include "ProfileError.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

const QStringList kColumns{QStringLiteral("Fact"), QStringLiteral("Value"), QStringLiteral("At")};
const QStringList kComparedColumns =
    kColumns + QStringList{QStringLiteral("Reference"), QStringLiteral("Difference")};

QString number(double value) {
    return QString::fromStdString(profile::formatFact(value));
}

// What the panel says of a wrong field.
QString fieldProblem(profile::FactsField field) {
    switch (field) {
    case profile::FactsField::Step:
        return QStringLiteral("Degrees per line: a number greater than 0 (with a full stop), or "
                              "empty to count lines.");
    case profile::FactsField::Start:
        return QStringLiteral("Start angle: a number (with a full stop).");
    case profile::FactsField::Smoothing:
        return QStringLiteral("Smoothing (lines): an odd number from %1, or empty for none.")
            .arg(QString::fromStdString(profile::smoothingLimits()));
    case profile::FactsField::Heights:
    case profile::FactsField::None:
        break;
    }
    return QStringLiteral("Checking heights: numbers greater than 0, separated by commas.");
}

QString alignmentText(profile::Alignment alignment) {
    return alignment == profile::Alignment::Peaks ? QStringLiteral("peaks aligned")
                                                  : QStringLiteral("lines aligned");
}

QString comparisonSummary(const QString& name, const profile::Comparison& comparison) {
    const QString shift = comparison.angleShift
                              ? number(*comparison.angleShift) + QStringLiteral(" deg")
                              : QString::number(comparison.shift);
    return QStringLiteral("Compared with %1: %2, shift %3, overlap %4 lines; largest deviation %5 "
                          "at %6, RMS %7.")
        .arg(name, alignmentText(comparison.alignment), shift)
        .arg(comparison.overlap)
        .arg(number(comparison.largest.value), number(comparison.largest.at),
             number(comparison.rms));
}

// Which angles the positions are: a table's, with its steps, or the fields' once its link broke.
QString anglesText(const std::optional<FactsTable>& table) {
    if (!table) {
        return {};
    }
    if (table->angles.empty()) {
        return QStringLiteral("The source box no longer holds the rows of %1 as opened: positions "
                              "come from the fields.")
            .arg(table->name);
    }
    const std::optional<profile::StepRange> steps = profile::stepRange(table->angles);
    QString text = QStringLiteral("Angles from the table %1").arg(table->name);
    if (steps && steps->smallest == steps->largest) {
        text += QStringLiteral(", step %1 deg").arg(number(steps->smallest));
    } else if (steps) {
        text += QStringLiteral(", steps %1 to %2 deg")
                    .arg(number(steps->smallest), number(steps->largest));
    }
    return text + QStringLiteral("; degrees per line and start place a one-column reference.");
}

} // namespace

LiftFactsPanel::LiftFactsPanel(QWidget* parent)
    : QWidget(parent), step_(new QLineEdit(this)), start_(new QLineEdit(QStringLiteral("0"), this)),
      heights_(new QLineEdit(
          QString::fromStdString(profile::heightsText(profile::FactsOptions{}.heights)), this)),
      smoothing_(new QLineEdit(this)), message_(new QLabel(this)), comparison_(new QLabel(this)),
      table_(new QTableWidget(0, static_cast<int>(kColumns.size()), this)),
      resolution_(new QLabel(this)), angles_(new QLabel(this)),
      copy_(new QPushButton(QStringLiteral("Copy"), this)) {
    setObjectNames({{step_, "stepField"},
                    {start_, "startField"},
                    {heights_, "heightsField"},
                    {smoothing_, "smoothingField"},
                    {message_, "factsMessage"},
                    {comparison_, "comparisonSummary"},
                    {table_, "factsTable"},
                    {resolution_, "resolutionWarning"},
                    {angles_, "tableAngles"},
                    {copy_, "copyButton"}});
    step_->setPlaceholderText(QStringLiteral("empty: by line"));
    smoothing_->setPlaceholderText(QStringLiteral("empty: none"));
    auto* fields = new QFormLayout;
    for (const auto& [label, field] :
         {std::pair{QStringLiteral("Degrees per line"), step_},
          std::pair{QStringLiteral("Start angle"), start_},
          std::pair{QStringLiteral("Checking heights"), heights_},
          std::pair{QStringLiteral("Smoothing (lines)"), smoothing_}}) {
        field->setAccessibleName(label); // what screen readers announce
        fields->addRow(label + u':', field);
    }
    message_->setWordWrap(true);
    angles_->setWordWrap(true);
    comparison_->setWordWrap(true);
    resolution_->setWordWrap(true);
    table_->setHorizontalHeaderLabels(kColumns);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    layout->addWidget(angles_);
    layout->addWidget(message_);
    layout->addWidget(comparison_);
    layout->addWidget(table_, 1);
    layout->addWidget(resolution_);
    layout->addWidget(copy_, 0, Qt::AlignRight);

    for (QLineEdit* field : {step_, start_, heights_, smoothing_}) {
        connect(field, &QLineEdit::textChanged, this, &LiftFactsPanel::optionsEdited);
    }
    connect(copy_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(tableText()); });
}

profile::Expected<profile::FactsOptions, profile::FactsField> LiftFactsPanel::options() const {
    const std::string step = step_->text().trimmed().toStdString();
    const std::string start = start_->text().toStdString();
    const std::string heights = heights_->text().toStdString();
    const std::string smoothing = smoothing_->text().trimmed().toStdString();
    const auto unlessEmpty = [](const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
    };
    return profile::parseFactsOptions(
        {unlessEmpty(step), start, heights, unlessEmpty(smoothing), std::nullopt});
}

void LiftFactsPanel::setComparisonProblem(const QString& problem) {
    comparisonProblem_ = problem;
    comparison_->setText(problem);
}

void LiftFactsPanel::showFacts(
    const LiftPlotData& plotted,
    const profile::Expected<profile::FactsOptions, profile::FactsField>& options,
    const std::optional<FactsReference>& reference, const std::optional<FactsTable>& table) {
    comparison_->setText(comparisonProblem_);
    angles_->setText(anglesText(table));
    if (!options) {
        showNoFacts(fieldProblem(options.error()));
        return;
    }
    const std::size_t unread = plotted.unreadSource;
    if (unread > 0) {
        showNoFacts(unread == 1
                        ? QStringLiteral("No facts: 1 line of the source could not be read.")
                        : QStringLiteral("No facts: %1 lines of the source could not be read.")
                              .arg(unread));
        return;
    }
    if (!plotted.sourcePeak) {
        showNoFacts(QString::fromStdString(profile::withFullStop(profile::kNoPeakMessage)));
        return;
    }
    message_->clear();
    const profile::RowAngles angles = table ? table->angles : profile::RowAngles();
    const profile::ProfileFacts facts =
        angles.empty() ? profile::profileFacts(plotted.source, *plotted.sourcePeak, *options)
                       : profile::tableFacts(plotted.source, angles, *plotted.sourcePeak, *options);
    std::optional<profile::Comparison> comparison;
    if (reference) {
        comparison =
            profile::compareProfiles(plotted.source, facts, reference->values, reference->peak,
                                     *options, reference->alignment, angles, {});
        if (comparison->overlap == 0) {
            comparison_->setText(
                QStringLiteral("No comparison with %1: no angle in common.").arg(reference->name));
            comparison.reset();
        } else {
            comparison_->setText(comparisonSummary(reference->name, *comparison));
        }
    }
    showRows(profile::tableCells(profile::factTable(facts, comparison ? &*comparison : nullptr)),
             comparison.has_value());
    const profile::Resolution resolution =
        profile::resolutionOf(plotted.source, *options, plotted.sourcePlaces, angles);
    resolution_->setText(
        resolution.warning
            ? QStringLiteral("Resolution: lift in steps of %1 can fake accelerations of %2, over a "
                             "tenth of the largest. A smoothing window helps.")
                  .arg(number(resolution.lift), number(resolution.accelerationNoise))
            : QString());
}

void LiftFactsPanel::showNoFacts(const QString& reason) {
    message_->setText(reason);
    resolution_->clear();
    showRows({}, false);
}

void LiftFactsPanel::showRows(const std::vector<profile::FactCells>& rows, bool compared) {
    const QStringList& columns = compared ? kComparedColumns : kColumns;
    table_->setColumnCount(static_cast<int>(columns.size()));
    table_->setHorizontalHeaderLabels(columns);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const profile::FactCells& fact = rows[static_cast<std::size_t>(row)];
        int column = 0;
        for (const std::string* text :
             {&fact.fact, &fact.value, &fact.at, &fact.reference, &fact.difference}) {
            if (column < table_->columnCount()) {
                table_->setItem(row, column++, new QTableWidgetItem(QString::fromStdString(*text)));
            }
        }
    }
    for (int column = 1; column < table_->columnCount(); ++column) {
        table_->resizeColumnToContents(column);
    }
    copy_->setEnabled(!rows.empty());
}

QString LiftFactsPanel::tableText() const {
    QStringList header;
    for (int column = 0; column < table_->columnCount(); ++column) {
        header << table_->horizontalHeaderItem(column)->text();
    }
    QString text = header.join(u'\t') + u'\n';
    for (int row = 0; row < table_->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table_->columnCount(); ++column) {
            cells << table_->item(row, column)->text();
        }
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}
