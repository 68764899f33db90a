/*
 * Turns the fields of a lobe design into rows, a plot and a table of figures, and can save the
 * rows as CSV. An edit starts a short timer, and refresh then reads the fields, plans the request,
 * designs the lobe and samples its rows. A failure at any of these stages goes to showNoLobe,
 * which empties the results and disables OK and saving. The widgets are found by names derived
 * from the option names, so the form and the field list must agree. The last good rows stay in
 * rows_ for the caller to fetch after OK.
 */
#include "DesignLobe.h"

#include "LiftFacts.h"
#include "QtText.h"
#include "analysis/FactTable.h"
#include "design/DesignRows.h"
#include "platform/FileReplacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kRefreshDelayMs = 150;
const QColor kWithin(0xd8, 0xf0, 0xd8);
const QColor kBroken(0xf8, 0xd0, 0xd0);

// The field's widget: named as its option without its dashes, "--open-law" as "openLaw".
QString widgetName(std::string_view option) {
    QString name;
    bool upper = false;
    // The first two characters are dropped unchecked, so an option must be at least that long. The
    // result has to equal the widget's object name in the form, or the lookups in setFields and
    // fields find nothing.
    for (const char c : option.substr(2)) {
        if (c == '-') {
            upper = true;
            continue;
        }
        name += upper ? QChar(c).toUpper() : QChar(c);
        upper = false;
    }
    return name;
}

} // namespace

DesignLobeDialog::DesignLobeDialog(QWidget* parent)
    : QDialog(parent), canvas_(nullptr),
      saveDialog_(QtFileDialog::Purpose::SaveAsking, this, QStringLiteral("Save Design")) {
    ui_.setupUi(this);
    // The holder widget owns the canvas, so the raw pointer needs no delete.
    canvas_ = new LiftPlotCanvas(ui_.plotHolder, false);
    ui_.plotLayout->addWidget(canvas_);
    ui_.figuresTable->verticalHeader()->hide();
    ui_.figuresTable->horizontalHeader()->setStretchLastSection(true);
    // Each further change restarts the wait, so a burst of typing is computed once, after it
    // pauses.
    refreshSoon_.setSingleShot(true);
    refreshSoon_.setInterval(kRefreshDelayMs);
    connect(&refreshSoon_, &QTimer::timeout, this, &DesignLobeDialog::refresh);
    for (QLineEdit* edit : ui_.fields->findChildren<QLineEdit*>()) {
        // textEdited is sent for the user's typing only, so the setText in setFields does not
        // start the timer.
        connect(edit, &QLineEdit::textEdited, &refreshSoon_, qOverload<>(&QTimer::start));
    }
    for (QComboBox* box : ui_.fields->findChildren<QComboBox*>()) {
        // This signal also comes from changes made by the program; setFields ends in refresh,
        // which stops the timer again.
        connect(box, &QComboBox::currentIndexChanged, &refreshSoon_, qOverload<>(&QTimer::start));
    }
    connect(ui_.fullTurn, &QCheckBox::toggled, &refreshSoon_, qOverload<>(&QTimer::start));
    connect(ui_.saveButton, &QPushButton::clicked, this, &DesignLobeDialog::askAndSave);
    connect(ui_.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A lobe to start from: S1's events, a 3-4-5 lobe of 0.3 with 224 crank degrees at 0.05.
    profile::DesignTexts start;
    start.lift = "0.3";
    start.step = "1";
    start.duration = "224";
    start.at = "0.05";
    setFields(start);
}

void DesignLobeDialog::setFields(const profile::DesignTexts& texts) {
    for (const profile::DesignField& field : profile::kDesignFields) {
        const QString name = widgetName(field.option);
        // A text that is not given becomes an empty one, so nothing of an earlier design is left
        // in the field.
        const QString text = qtText(texts.*field.text ? *(texts.*field.text) : std::string());
        if (auto* edit = ui_.fields->findChild<QLineEdit*>(name)) {
            edit->setText(text);
        } else if (auto* box = ui_.fields->findChild<QComboBox*>(name)) {
            // findText gives -1 for a text that is not in the list, and the first entry is chosen
            // then.
            const int index = box->findText(text);
            box->setCurrentIndex(std::max(index, 0));
        }
    }
    ui_.fullTurn->setChecked(texts.fullTurn);
    refresh();
}

profile::DesignTexts DesignLobeDialog::fields() const {
    profile::DesignTexts texts;
    for (const profile::DesignField& field : profile::kDesignFields) {
        const QString name = widgetName(field.option);
        QString text;
        if (const auto* edit = ui_.fields->findChild<QLineEdit*>(name)) {
            // A field holding only blanks is trimmed to nothing and so counts as not given.
            text = edit->text().trimmed();
        } else if (const auto* box = ui_.fields->findChild<QComboBox*>(name)) {
            text = box->currentText();
        }
        if (!text.isEmpty()) {
            texts.*field.text = text.toStdString();
        }
    }
    texts.fullTurn = ui_.fullTurn->isChecked();
    return texts;
}

QString DesignLobeDialog::problem() const {
    return ui_.problemLabel->text();
}

void DesignLobeDialog::refresh() {
    // Without this, a direct call during the wait would be followed by a second, needless run.
    refreshSoon_.stop();
    const auto plan = profile::designPlan(fields());
    if (!plan) {
        showNoLobe(qtText(plan.error().text()));
        return;
    }
    const auto lobe = profile::designLobe(plan->request);
    if (!lobe) {
        showNoLobe(qtText(lobe.error()));
        return;
    }
    auto rows = profile::designRows(*lobe, plan->step, plan->fullTurn);
    if (!rows) {
        showNoLobe(qtText(rows.error()));
        return;
    }
    // Replaced only once all three stages have succeeded, so rows_ never mixes two designs.
    rows_ = *std::move(rows);
    ui_.problemLabel->clear();
    ui_.problemLabel->hide();
    ui_.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
    ui_.saveButton->setEnabled(true);
    PlotPane pane;
    // The unit is optional; without one the title and the figures name none.
    const std::optional<profile::LiftUnit> unit = plan->request.conventions.unit;
    pane.title = unit ? QStringLiteral("Lobe lift (%1) by cam angle from the nose")
                            .arg(qtText(std::string(profile::unitWord(*unit))))
                      : QStringLiteral("Lobe lift by cam angle from the nose");
    pane.xLabel = QStringLiteral("cam deg");
    PlotSeries series{QStringLiteral("Lobe"), QColor(0x1f, 0x5f, 0xa8), {}};
    for (const profile::DesignRow& row : rows_) {
        series.x.push_back(row.at);
        series.y.push_back(row.lift);
    }
    pane.series.push_back(std::move(series));
    // The angles are counted from the nose, so its mark stands at 0.
    pane.marks = {{0, QStringLiteral("nose")}};
    canvas_->setPanes({std::move(pane)});
    showFigures(profile::designTable(profile::designFigures(*lobe, plan->request)), unit);
}

void DesignLobeDialog::showNoLobe(const QString& why) {
    // Emptied together with disabling the buttons: empty rows are how askAndSave and the main
    // window see that there is no lobe.
    rows_.clear();
    ui_.problemLabel->setText(why);
    ui_.problemLabel->show();
    ui_.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    ui_.saveButton->setEnabled(false);
    canvas_->setPanes({});
    ui_.figuresTable->setRowCount(0);
}

void DesignLobeDialog::showFigures(const profile::FactTable& table,
                                   const std::optional<profile::LiftUnit>& unit) {
    const QString lift = unit ? qtText(std::string(profile::unitWord(*unit))) : QString();
    const std::vector<profile::FactCells> cells = profile::tableCells(table);
    QTableWidget& view = *ui_.figuresTable;
    view.setRowCount(static_cast<int>(cells.size()));
    // The rows of each limit share its colour, taken from its "within" row.
    std::vector<const profile::FactRow*> labelled;
    for (const profile::FactRow& row : table.rows) {
        if (!row.label.empty()) {
            labelled.push_back(&row);
        }
    }
    std::optional<QColor> colour;
    // Runs from the last row to the first because the "within" row closes its limit's group. With
    // a value row at 0 and its "within" row at 1, row 1 sets the colour and row 0, also under
    // design/limits/, keeps it. The index is shared with labelled, so tableCells must give one
    // entry for each labelled row, in the same order.
    for (std::size_t i = cells.size(); i-- > 0;) {
        const profile::FactRow& row = *labelled[i];
        if (row.kind == profile::FactKind::Answer && row.id.ends_with("/within")) {
            // An answer that is absent counts as not held.
            colour = row.answer.value_or(false) ? kWithin : kBroken;
        } else if (!row.id.starts_with("design/limits/")) {
            // Stops a limit's colour from spreading to the ordinary figures above it.
            colour.reset();
        }
        const profile::FactCells& cell = cells[i];
        const QStringList shown{qtText(cell.fact), qtText(cell.value),
                                unitOf(cell.dimension, lift, QStringLiteral("cam deg")),
                                qtText(cell.at)};
        for (int column = 0; column < shown.size(); ++column) {
            auto* item = new QTableWidgetItem(shown[column]);
            if (colour) {
                item->setBackground(*colour);
            }
            // The table takes ownership of the item.
            view.setItem(static_cast<int>(i), column, item);
        }
    }
    view.resizeColumnsToContents();
}

bool DesignLobeDialog::askAndSave() {
    saveDialog_.setFilter("CSV Files|*.csv|All Files|*.*");
    // The rows are tested first, so without a lobe no dialog opens. A cancelled dialog also gives
    // false, but without a message.
    if (rows_.empty() || !saveDialog_.execute()) {
        return false;
    }
    // A name without an extension takes the filter's.
    QString path = qtText(saveDialog_.fileName());
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".csv");
    }
    const std::string csv = profile::designCsv(rows_, commentLine());
    const profile::NewFile file{QDir::toNativeSeparators(path).toUtf8().toStdString(),
                                profile::wholeText(csv)};
    // A result that tests true is the failure here. The braces pass the single file as a range of
    // one.
    if (profile::replaceTextFiles({&file, 1})) {
        ui_.problemLabel->setText(QStringLiteral("Could not write %1").arg(path));
        ui_.problemLabel->show();
        return false;
    }
    return true;
}
