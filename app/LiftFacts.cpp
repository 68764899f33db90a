#include "LiftFacts.h"

#include "ObjectNames.h"
#include "ProfileError.h"
#include "QtText.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <initializer_list>
#include <string>

namespace {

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
    return QStringLiteral("Checking heights: numbers greater than 0, separated by commas, a unit "
                          "suffix only with a lift unit.");
}

// What the panel says of a wrong convention; only the typed ones can be wrong.
QString conventionProblem(profile::ConventionField field) {
    return field == profile::ConventionField::Rocker
               ? QStringLiteral("Rocker ratio: a number greater than 0 (with a full stop).")
               : QStringLiteral("Lash: a number of 0 or more (with a full stop), a unit suffix "
                                "only with a lift unit.");
}

// The word a choice stands for; none for its empty one.
std::optional<std::string> chosenWord(const QComboBox& choice) {
    const QString word = choice.currentData().toString();
    return word.isEmpty() ? std::nullopt : std::optional(word.toStdString());
}

std::optional<std::string_view> viewOf(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// Adds (shown text, word) items to a choice.
void addChoices(QComboBox& choice, std::initializer_list<std::pair<QString, QString>> items) {
    for (const auto& [text, word] : items) {
        choice.addItem(text, word);
    }
}

// The unit of each row's value under declared conventions: the lift unit (or the file's own
// "units"), the positions (`positions`: "cam deg", "crank deg" or "line"), and the derivatives
// per position, squared and cubed.
QStringList rowUnits(const profile::FactTable& facts, const profile::Conventions& conventions,
                     const QString& positions) {
    const QString lift =
        conventions.unit ? qtText(profile::unitWord(*conventions.unit)) : QStringLiteral("units");
    QStringList units;
    for (const profile::FactRow& row : facts.rows) {
        if (row.lift) {
            units << lift;
        } else if (row.section == profile::FactSection::Event) {
            units << positions;
        } else if (row.key.starts_with("velocity")) {
            units << lift + u'/' + positions;
        } else if (row.key.starts_with("acceleration")) {
            units << lift + u'/' + positions + u'\u00b2';
        } else {
            units << lift + u'/' + positions + u'\u00b3';
        }
    }
    return units;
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
      smoothing_(new QLineEdit(this)), unit_(new QComboBox(this)),
      rocker_(new QLineEdit(QStringLiteral("1"), this)),
      lash_(new QLineEdit(QStringLiteral("0"), this)), degrees_(new QComboBox(this)),
      report_(new QComboBox(this)), message_(new QLabel(this)), comparison_(new QLabel(this)),
      table_(new QTableWidget(this)), resolution_(new QLabel(this)), angles_(new QLabel(this)),
      copy_(new QPushButton(QStringLiteral("Copy"), this)) {
    setObjectNames({{step_, "stepField"},
                    {start_, "startField"},
                    {heights_, "heightsField"},
                    {smoothing_, "smoothingField"},
                    {unit_, "unitChoice"},
                    {rocker_, "rockerField"},
                    {lash_, "lashField"},
                    {degrees_, "degreesChoice"},
                    {report_, "reportChoice"},
                    {message_, "factsMessage"},
                    {comparison_, "comparisonSummary"},
                    {table_, "factsTable"},
                    {resolution_, "resolutionWarning"},
                    {angles_, "tableAngles"},
                    {copy_, "copyButton"}});
    step_->setPlaceholderText(QStringLiteral("empty: by line"));
    smoothing_->setPlaceholderText(QStringLiteral("empty: none"));
    addChoices(*unit_, {{QStringLiteral("The file's own"), QString()},
                        {QStringLiteral("mm"), QStringLiteral("mm")},
                        {QStringLiteral("in"), QStringLiteral("in")},
                        {QStringLiteral("m"), QStringLiteral("m")}});
    addChoices(*degrees_, {{QStringLiteral("Cam degrees"), QStringLiteral("cam")},
                           {QStringLiteral("Crank degrees"), QStringLiteral("crank")}});
    addChoices(*report_, {{QStringLiteral("As the angles"), QString()},
                          {QStringLiteral("Cam degrees"), QStringLiteral("cam")},
                          {QStringLiteral("Crank degrees"), QStringLiteral("crank")}});
    auto* fields = new QFormLayout;
    for (const auto& [label, field] :
         {std::pair<QString, QWidget*>{QStringLiteral("Degrees per line"), step_},
          {QStringLiteral("Start angle"), start_},
          {QStringLiteral("Checking heights"), heights_},
          {QStringLiteral("Smoothing (lines)"), smoothing_},
          {QStringLiteral("Lift unit"), unit_},
          {QStringLiteral("Rocker ratio"), rocker_},
          {QStringLiteral("Lash"), lash_},
          {QStringLiteral("Angles in"), degrees_},
          {QStringLiteral("Report in"), report_}}) {
        field->setAccessibleName(label); // what screen readers announce
        fields->addRow(label + u':', field);
    }
    message_->setWordWrap(true);
    angles_->setWordWrap(true);
    comparison_->setWordWrap(true);
    resolution_->setWordWrap(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    layout->addWidget(angles_);
    layout->addWidget(message_);
    layout->addWidget(comparison_);
    layout->addWidget(table_, 1);
    layout->addWidget(resolution_);
    layout->addWidget(copy_, 0, Qt::AlignRight);
    showNoFacts(QString());

    for (QLineEdit* field : {step_, start_, heights_, smoothing_, rocker_, lash_}) {
        connect(field, &QLineEdit::textChanged, this, &LiftFactsPanel::optionsEdited);
    }
    for (QComboBox* choice : {unit_, degrees_, report_}) {
        connect(choice, &QComboBox::currentIndexChanged, this, &LiftFactsPanel::optionsEdited);
    }
    connect(copy_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(tableText()); });
}

FactsChoice LiftFactsPanel::settings() const {
    const std::string rocker = rocker_->text().trimmed().toStdString();
    const std::string lash = lash_->text().trimmed().toStdString();
    const std::optional<std::string> unit = chosenWord(*unit_);
    const std::optional<std::string> degrees = chosenWord(*degrees_);
    const std::optional<std::string> report = chosenWord(*report_);
    const auto conventions =
        profile::parseConventions({viewOf(unit), rocker, lash, viewOf(degrees), viewOf(report)});
    if (!conventions) {
        return profile::Unexpected{conventionProblem(conventions.error())};
    }
    const std::string step = step_->text().trimmed().toStdString();
    const std::string start = start_->text().toStdString();
    const std::string heights = heights_->text().toStdString();
    const std::string smoothing = smoothing_->text().trimmed().toStdString();
    const auto unlessEmpty = [](const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
    };
    const auto options = profile::parseFactsOptions(
        {unlessEmpty(step), start, heights, unlessEmpty(smoothing), conventions->unit});
    if (!options) {
        return profile::Unexpected{fieldProblem(options.error())};
    }
    return FactsSettings{*options, *conventions};
}

void LiftFactsPanel::setComparisonProblem(const QString& problem) {
    comparisonProblem_ = problem;
    comparison_->setText(problem);
}

void LiftFactsPanel::showFacts(const LiftPlotData& plotted, const FactsChoice& settings,
                               const std::optional<FactsReference>& reference,
                               const std::optional<FactsTable>& table) {
    comparison_->setText(comparisonProblem_);
    angles_->setText(anglesText(table));
    if (!settings) {
        showNoFacts(settings.error());
        return;
    }
    const profile::FactsOptions& options = settings->options;
    const profile::Conventions& conventions = settings->conventions;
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
        angles.empty() ? profile::profileFacts(plotted.source, *plotted.sourcePeak, options)
                       : profile::tableFacts(plotted.source, angles, *plotted.sourcePeak, options);
    std::optional<profile::Comparison> comparison;
    if (reference) {
        comparison =
            profile::compareProfiles(plotted.source, facts, reference->values, reference->peak,
                                     options, reference->alignment, angles, {});
        if (comparison->overlap == 0) {
            comparison_->setText(
                QStringLiteral("No comparison with %1: no angle in common.").arg(reference->name));
            comparison.reset();
        } else {
            comparison_->setText(comparisonSummary(reference->name, *comparison));
        }
    }
    const profile::FactTable rows = profile::factTable(facts, comparison ? &*comparison : nullptr);
    if (profile::conventionsText(conventions).empty()) {
        showRows(rows, {}, {});
    } else {
        const QString positions =
            angles.empty() && !options.step
                ? QStringLiteral("line")
                : qtText(profile::degreeWord(conventions.report)) + QStringLiteral(" deg");
        showRows(rows, rowUnits(rows, conventions, positions), positions);
    }
    const profile::Resolution resolution = profile::resolutionOf(
        plotted.source, options, plotted.sourcePlaces, angles, conventions.rocker);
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
    showRows({}, {}, {});
}

void LiftFactsPanel::showRows(const profile::FactTable& rows, const QStringList& units,
                              const QString& positions) {
    QStringList columns{QStringLiteral("Fact"), QStringLiteral("Value")};
    if (!units.isEmpty()) {
        columns << QStringLiteral("Unit");
    }
    columns << (positions.isEmpty() ? QStringLiteral("At")
                                    : QStringLiteral("At (%1)").arg(positions));
    if (rows.compared) {
        columns << QStringLiteral("Reference") << QStringLiteral("Difference");
    }
    table_->setColumnCount(static_cast<int>(columns.size()));
    table_->setHorizontalHeaderLabels(columns);
    const std::vector<profile::FactCells> cells = profile::tableCells(rows);
    table_->setRowCount(static_cast<int>(cells.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const profile::FactCells& fact = cells[static_cast<std::size_t>(row)];
        QStringList shown{QString::fromStdString(fact.fact), QString::fromStdString(fact.value)};
        if (!units.isEmpty()) {
            shown << units[row];
        }
        shown << QString::fromStdString(fact.at);
        if (rows.compared) {
            shown << QString::fromStdString(fact.reference)
                  << QString::fromStdString(fact.difference);
        }
        for (int column = 0; column < shown.size(); ++column) {
            table_->setItem(row, column, new QTableWidgetItem(shown[column]));
        }
    }
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < table_->columnCount(); ++column) {
        table_->resizeColumnToContents(column);
    }
    copy_->setEnabled(!cells.empty());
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
