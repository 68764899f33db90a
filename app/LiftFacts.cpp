#include "LiftFacts.h"

#include "ProfileError.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

const QString kNone = QStringLiteral("none");
const QStringList kColumns{QStringLiteral("Fact"), QStringLiteral("Value"), QStringLiteral("At")};
const QStringList kComparedColumns =
    kColumns + QStringList{QStringLiteral("Reference"), QStringLiteral("Difference")};

QString number(double value) {
    return QString::fromStdString(profile::formatFact(value));
}

QString number(const std::optional<double>& value) {
    return value ? number(*value) : kNone;
}

FactRow factRow(const QString& fact, const QString& value, const QString& at = QString()) {
    return {fact, value, at, QString(), QString()};
}

FactRow locatedRow(const QString& fact, const std::optional<profile::LocatedValue>& value) {
    return value ? factRow(fact, number(value->value), number(value->at)) : factRow(fact, kNone);
}

void addEventRows(std::vector<FactRow>& rows, const profile::ValveEvent& event) {
    const QString height = QStringLiteral("Height %1: ").arg(number(event.height));
    rows.push_back(factRow(height + QStringLiteral("opens"), number(event.opens)));
    rows.push_back(factRow(height + QStringLiteral("closes"), number(event.closes)));
    rows.push_back(factRow(height + QStringLiteral("duration"), number(event.duration)));
    rows.push_back(factRow(height + QStringLiteral("centre"), number(event.centre)));
    rows.push_back(factRow(height + QStringLiteral("centre offset"), number(event.centreOffset)));
}

void addFlankRows(std::vector<FactRow>& rows, const QString& flank,
                  const profile::FlankFacts& facts, const QString& velocity) {
    rows.push_back(locatedRow(flank + velocity, facts.velocity));
    rows.push_back(locatedRow(flank + QStringLiteral(" acceleration max"), facts.accelerationMax));
    rows.push_back(locatedRow(flank + QStringLiteral(" acceleration min"), facts.accelerationMin));
    rows.push_back(locatedRow(flank + QStringLiteral(" jerk"), facts.jerk));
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
        return QStringLiteral("Smoothing (lines): an odd number from 5 to 1001, or empty for "
                              "none.");
    case profile::FactsField::Heights:
    case profile::FactsField::None:
        break;
    }
    return QStringLiteral("Checking heights: numbers greater than 0, separated by commas.");
}

// The differences in the order of the rows: the peak lift, five per height, four per flank, and
// none for the flank difference.
std::vector<QString> differenceColumn(const profile::FactsDifferences& differences) {
    std::vector<QString> column{number(differences.peakLift)};
    for (const profile::ValveEvent& event : differences.events) {
        for (const std::optional<double>& value :
             {event.opens, event.closes, event.duration, event.centre, event.centreOffset}) {
            column.push_back(number(value));
        }
    }
    for (const profile::FactsDifferences::Flank& flank :
         {differences.opening, differences.closing}) {
        for (const std::optional<double>& value :
             {flank.velocity, flank.accelerationMax, flank.accelerationMin, flank.jerk}) {
            column.push_back(number(value));
        }
    }
    column.emplace_back();
    return column;
}

QString alignmentText(profile::Alignment alignment) {
    return alignment == profile::Alignment::Peaks ? QStringLiteral("peaks aligned")
                                                  : QStringLiteral("lines aligned");
}

QString comparisonSummary(const QString& name, const profile::Comparison& comparison) {
    return QStringLiteral("Compared with %1: %2, shift %3, overlap %4 lines; largest deviation %5 "
                          "at %6, RMS %7.")
        .arg(name, alignmentText(comparison.alignment))
        .arg(comparison.shift)
        .arg(comparison.overlap)
        .arg(number(comparison.largest.value), number(comparison.largest.at),
             number(comparison.rms));
}

} // namespace

std::vector<FactRow> factRows(const profile::ProfileFacts& facts,
                              const profile::Comparison* comparison) {
    std::vector<FactRow> rows{factRow(QStringLiteral("Peak lift (line %1)").arg(facts.peak),
                                      QString::fromStdString(profile::printLift(facts.peakLift)),
                                      number(facts.peakPosition))};
    for (const profile::ValveEvent& event : facts.events) {
        addEventRows(rows, event);
    }
    addFlankRows(rows, QStringLiteral("Opening"), facts.opening, QStringLiteral(" velocity max"));
    addFlankRows(rows, QStringLiteral("Closing"), facts.closing, QStringLiteral(" velocity min"));
    rows.push_back(locatedRow(QStringLiteral("Flank difference"), facts.flankDifference));
    if (comparison) {
        const std::vector<FactRow> reference = factRows(comparison->reference);
        const std::vector<QString> differences = differenceColumn(comparison->differences);
        for (std::size_t i = 0; i < rows.size() && i < reference.size(); ++i) {
            rows[i].reference = reference[i].value;
            rows[i].difference = i < differences.size() ? differences[i] : QString();
        }
    }
    return rows;
}

LiftFactsPanel::LiftFactsPanel(QWidget* parent)
    : QWidget(parent), step_(new QLineEdit(this)), start_(new QLineEdit(QStringLiteral("0"), this)),
      heights_(new QLineEdit(
          QString::fromStdString(profile::heightsText(profile::FactsOptions{}.heights)), this)),
      smoothing_(new QLineEdit(this)), message_(new QLabel(this)), comparison_(new QLabel(this)),
      table_(new QTableWidget(0, static_cast<int>(kColumns.size()), this)),
      resolution_(new QLabel(this)), copy_(new QPushButton(QStringLiteral("Copy"), this)) {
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
    return profile::parseFactsOptions({unlessEmpty(step), start, heights, unlessEmpty(smoothing)});
}

void LiftFactsPanel::setComparisonProblem(const QString& problem) {
    comparisonProblem_ = problem;
    comparison_->setText(problem);
}

void LiftFactsPanel::showFacts(
    const LiftPlotData& plotted,
    const profile::Expected<profile::FactsOptions, profile::FactsField>& options,
    const std::optional<FactsReference>& reference) {
    comparison_->setText(comparisonProblem_);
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
    const profile::ProfileFacts facts =
        profile::profileFacts(plotted.source, *plotted.sourcePeak, *options);
    if (reference) {
        const profile::Comparison comparison =
            profile::compareProfiles(plotted.source, facts, reference->values, reference->peak,
                                     *options, reference->alignment);
        comparison_->setText(comparisonSummary(reference->name, comparison));
        showRows(factRows(facts, &comparison), true);
    } else {
        showRows(factRows(facts), false);
    }
    const profile::Resolution resolution =
        profile::resolutionOf(plotted.source, *options, plotted.sourcePlaces);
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

void LiftFactsPanel::showRows(const std::vector<FactRow>& rows, bool compared) {
    const QStringList& columns = compared ? kComparedColumns : kColumns;
    table_->setColumnCount(static_cast<int>(columns.size()));
    table_->setHorizontalHeaderLabels(columns);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const FactRow& fact = rows[static_cast<std::size_t>(row)];
        int column = 0;
        for (const QString& text :
             {fact.fact, fact.value, fact.at, fact.reference, fact.difference}) {
            if (column < table_->columnCount()) {
                table_->setItem(row, column++, new QTableWidgetItem(text));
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
