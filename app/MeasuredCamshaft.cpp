/*
 * Turns a text table of lobe lifts and a form of entry fields into a measuring sheet, a plot and
 * text for the clipboard. Opening a table stores its path, its text and any read failure; every
 * later recompute works from that stored text, so editing a field doesn't read the file again. All
 * paths meet in refresh, which turns the fields into options, parses the text, computes the sheet,
 * and ends either in showSheet and new panes or in showNoSheet with one message. Edits reach it
 * through a single-shot timer, while opening a table calls it directly.
 */
#include "MeasuredCamshaft.h"

#include "QtText.h"
#include "analysis/FactText.h"
#include "analysis/ProfileFacts.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// Each edit restarts the wait, so a burst of typing leads to one recompute, 150 ms after the last
// key.
constexpr int kRefreshDelayMs = 150;
// The largest table read.
constexpr std::size_t kLargestTable = std::size_t{1} << 28;
// Chosen per lobe by its place, so the lobes of one valve kind share a colour and only the pen
// width sets one apart.
const QColor kIntakeColour(32, 96, 192);
const QColor kExhaustColour(208, 96, 32);

// A field holding only spaces counts as empty, so nullopt means "not given" and the caller can
// leave its default alone. " 0.2 " comes back as "0.2".
std::optional<std::string> fieldText(const QLineEdit& edit) {
    const QString text = edit.text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text.toStdString());
}

} // namespace

// The canvas starts as null because its parent, plotHolder, exists only once setupUi has run.
MeasuredCamshaftWindow::MeasuredCamshaftWindow(std::function<std::string()> decimalSeparator,
                                               QWidget* parent)
    : QWidget(parent), decimalSeparator_(std::move(decimalSeparator)), canvas_(nullptr),
      openDialog_(QtFileDialog::Purpose::Open, this, QStringLiteral("Open Camshaft Table")),
      saveDialog_(QtFileDialog::Purpose::SaveAsking, this, QStringLiteral("Save Plot")) {
    ui_.setupUi(this);
    canvas_ = new LiftPlotCanvas(ui_.plotHolder, false);
    canvas_->setObjectName(QStringLiteral("canvas"));
    ui_.plotLayout->addWidget(canvas_);
    ui_.sheetTable->verticalHeader()->hide();
    refreshSoon_.setSingleShot(true);
    refreshSoon_.setInterval(kRefreshDelayMs);
    connect(&refreshSoon_, &QTimer::timeout, this, &MeasuredCamshaftWindow::refresh);
    // textEdited fires for typing but not for setText, so the defaults set below start no timer,
    // and code that fills a field must call refresh itself. Any line edit placed under this
    // container is picked up without further wiring.
    for (QLineEdit* edit : ui_.fields->findChildren<QLineEdit*>()) {
        connect(edit, &QLineEdit::textEdited, &refreshSoon_, qOverload<>(&QTimer::start));
    }
    // The empty qOverload picks the start without arguments, which uses the interval set above.
    // The overload taking an int would accept the combo box's new index as its delay.
    connect(ui_.unit, &QComboBox::currentIndexChanged, &refreshSoon_, qOverload<>(&QTimer::start));
    connect(ui_.reverse, &QCheckBox::toggled, &refreshSoon_, qOverload<>(&QTimer::start));
    connect(ui_.openButton, &QPushButton::clicked, this, &MeasuredCamshaftWindow::askAndOpen);
    connect(ui_.copyButton, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(sheetText_); });
    connect(ui_.savePlotButton, &QPushButton::clicked, this,
            &MeasuredCamshaftWindow::askAndSavePlot);
    // The firing order, ICL and LSA are read on every refresh even when blank, unlike the optional
    // fields, so they start with usable values.
    ui_.firing->setText(QStringLiteral("1-3-4-2"));
    ui_.icl->setText(QStringLiteral("106"));
    ui_.lsa->setText(QStringLiteral("110"));
    // With no path yet this shows the prompt to open a table and disables Copy and Save Plot.
    refresh();
}

void MeasuredCamshaftWindow::askAndOpen() {
    openDialog_.setFilter("Lift Tables|*.txt;*.csv;*.tsv;*.dat|All Files|*.*");
    if (openDialog_.execute()) {
        openTable(openDialog_.fileName());
    }
}

// The path is kept even when reading fails, so refresh shows the reason instead of the opening
// prompt. The text is emptied then, so the previous table doesn't linger under the new name.
void MeasuredCamshaftWindow::openTable(const std::string& path) {
    path_ = path;
    ui_.file->setText(QFileInfo(qtText(path)).fileName());
    const profile::Result<std::string> text = profile::readTextFile(path, kLargestTable);
    text_ = text ? *text : std::string();
    readProblem_ = text ? QString() : qtText(profile::withFullStop(text.error().what()));
    refresh();
}

QString MeasuredCamshaftWindow::problem() const {
    return ui_.problemLabel->text();
}

// Stops at the first group of fields that fails, with `problem` saying why; on success `problem`
// is left untouched.
std::optional<profile::CamshaftOptions> MeasuredCamshaftWindow::options(QString& problem) const {
    profile::CamshaftOptions options;
    const auto firing = profile::parseFiringOrder(ui_.firing->text().trimmed().toStdString());
    if (!firing) {
        problem = QStringLiteral("The firing order takes every cylinder from 1 once, such as "
                                 "1-3-4-2.");
        return std::nullopt;
    }
    options.firing = *firing;
    const auto number = [&](const QLineEdit& edit, const QString& name) -> std::optional<double> {
        const std::optional<double> value =
            profile::parseFactNumber(edit.text().trimmed().toStdString(), false);
        if (!value) {
            problem = name + QStringLiteral(" takes a number, written with a full stop.");
        }
        return value;
    };
    // Both are parsed before either is checked, so when both are wrong the LSA message replaces
    // the ICL one.
    const std::optional<double> icl = number(*ui_.icl, QStringLiteral("ICL"));
    const std::optional<double> lsa = number(*ui_.lsa, QStringLiteral("LSA"));
    if (!icl || !lsa) {
        return std::nullopt;
    }
    options.icl = *icl;
    options.lsa = *lsa;
    // A blank TDC leaves the option at its default; only text that is there but doesn't parse is
    // an error.
    if (fieldText(*ui_.tdc)) {
        options.tdc = number(*ui_.tdc, QStringLiteral("TDC"));
        if (!options.tdc) {
            return std::nullopt;
        }
    }
    const std::optional<std::string> unitText =
        ui_.unit->currentText().isEmpty() ? std::nullopt
                                          : std::optional(ui_.unit->currentText().toStdString());
    const std::optional<std::string> rocker = fieldText(*ui_.rocker);
    const std::optional<std::string> lash = fieldText(*ui_.lash);
    // The views point into unitText, rocker and lash, which must therefore stay named locals until
    // parseConventions returns. Taking the parameter by value would leave each view pointing at a
    // destroyed copy.
    const auto view = [](const std::optional<std::string>& text) {
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    const auto conventions = profile::parseConventions({.unit = view(unitText),
                                                        .rocker = view(rocker),
                                                        .lash = view(lash),
                                                        .degrees = std::nullopt,
                                                        .report = std::nullopt});
    if (!conventions) {
        problem = QStringLiteral("The rocker ratio takes a number greater than 0 and the lash a "
                                 "length of 0 or more, written with a full stop.");
        return std::nullopt;
    }
    options.conventions = *conventions;
    // One rocker field and one lash field serve both intake and exhaust.
    options.intakeRocker = options.exhaustRocker = conventions->rocker;
    options.intakeLash = options.exhaustLash = conventions->lash;
    // Lengths are read after the conventions because they are parsed with the declared unit.
    if (const std::optional<std::string> heights = fieldText(*ui_.heights)) {
        const auto parsed = profile::parseHeights(*heights, conventions->unit);
        if (!parsed) {
            problem = QStringLiteral("The checking heights take lengths greater than 0, "
                                     "separated by commas.");
            return std::nullopt;
        }
        options.heights = *parsed;
    }
    if (const std::optional<std::string> centre = fieldText(*ui_.centreHeight)) {
        options.centreHeight = profile::parseLength(*centre, conventions->unit, true);
        if (!options.centreHeight) {
            problem = QStringLiteral("The centre height takes a length greater than 0.");
            return std::nullopt;
        }
    }
    if (const std::optional<std::string> margin = fieldText(*ui_.baseMargin)) {
        const std::optional<double> value = profile::parseFactNumber(*margin, false);
        if (!value || *value < 0) {
            problem = QStringLiteral("The base margin takes a number of 0 or more.");
            return std::nullopt;
        }
        options.baseMargin = *value;
    }
    options.reverse = ui_.reverse->isChecked();
    return options;
}

// Each guard ends in showNoSheet and a return, so a failure at any step also clears what an
// earlier success had shown.
void MeasuredCamshaftWindow::refresh() {
    // A direct call makes a pending delayed one redundant; stopping the timer avoids computing the
    // same sheet twice.
    refreshSoon_.stop();
    if (!path_) {
        showNoSheet(QStringLiteral("Open a table of every lobe: its angle first, then a column "
                                   "per lobe named 1I, 1E, 2I, ..."));
        return;
    }
    if (!readProblem_.isEmpty()) {
        showNoSheet(readProblem_);
        return;
    }
    QString problem;
    const std::optional<profile::CamshaftOptions> chosen = options(problem);
    if (!chosen) {
        showNoSheet(problem);
        return;
    }
    std::optional<std::vector<std::string>> names;
    // A blank field passes no names at all, which differs from an empty list. Empty parts are
    // kept, so "1I, ,2I" gives three names with the middle one empty, and later names keep their
    // positions.
    if (const std::optional<std::string> lobes = fieldText(*ui_.lobes)) {
        names.emplace();
        for (const QString& name : qtText(*lobes).split(QLatin1Char(','))) {
            names->push_back(name.trimmed().toStdString());
        }
    }
    // The separator is asked for on each refresh, so a change to it takes effect at the next
    // recompute.
    const auto table = profile::readCamshaftTable(text_, decimalSeparator_(), names);
    if (!table) {
        showNoSheet(qtText(profile::lineMessage(table.error())));
        return;
    }
    const std::string name = QFileInfo(qtText(*path_)).fileName().toStdString();
    const auto sheet = profile::camshaftSheet(*table, *chosen, name);
    if (!sheet) {
        showNoSheet(qtText(profile::withFullStop(sheet.error().why)));
        return;
    }
    sheetText_ =
        qtText(profile::camshaftText(*sheet, chosen->conventions.unit == profile::LiftUnit::Inch));
    showSheet(*sheet, chosen->conventions.unit == profile::LiftUnit::Inch);
    // The lobes on one cam axis, as the follower meets them.
    PlotPane pane;
    pane.title = QStringLiteral("Lobe lifts by table angle; nominal centres marked, the lobe "
                                "furthest off drawn bold");
    pane.xLabel = QStringLiteral("cam deg");
    // Fixed to the whole turn, so a table covering only part of it is still drawn at its true
    // place.
    pane.extent = PlotSpan{0, 360};
    // The lobe furthest from its valve's mean, where one stands out.
    const auto furthest = [](const std::optional<profile::ValveSpread>& spread) {
        // Gives an empty name when the worst error equals the mean to within 1e-9, as when all
        // lobes are off by the same amount. With a worst error of 0.9 and a mean of 0.3 the lobe
        // is named.
        return spread && std::fabs(spread->worstError - spread->errorMean) > 1e-9 ? spread->worst
                                                                                  : std::string();
    };
    const std::string worstIntake = furthest(sheet->intake);
    const std::string worstExhaust = furthest(sheet->exhaust);
    const double direction = chosen->reverse ? -1 : 1;
    for (const profile::MeasuredLobe& lobe : table->lobes) {
        PlotSeries series{
            qtText(lobe.name), lobe.place.intake ? kIntakeColour : kExhaustColour, {}};
        // An empty worst name means no lobe stands out, so the first test keeps an unnamed lobe
        // from matching it and being drawn bold.
        const bool worst =
            !lobe.name.empty() && (lobe.name == worstIntake || lobe.name == worstExhaust);
        series.width = worst ? 3.5 : 1.2;
        // Each row at its angle within the turn; a break where the turn starts again.
        std::vector<std::pair<double, double>> points;
        for (std::size_t i = 0; i < table->angles.size(); ++i) {
            // fmod keeps the sign of its first argument, so negative results are moved up one
            // turn: 370 becomes 10, and 90 in a reversed table becomes -90, then 270.
            double angle = std::fmod(direction * table->angles[i], 360.0);
            points.emplace_back(angle < 0 ? angle + 360 : angle, lobe.lifts[i]);
        }
        // Wrapping breaks the row order, 350, 360, 370 becoming 350, 0, 10, while a series needs
        // its x rising. Pairs with the same angle are ordered by lift.
        std::sort(points.begin(), points.end());
        for (const auto& [x, y] : points) {
            series.x.push_back(x);
            series.y.push_back(y);
        }
        pane.series.push_back(std::move(series));
    }
    for (const profile::LobeSheet& lobe : sheet->lobes) {
        pane.marks.push_back({lobe.nominal, qtText(lobe.name)});
    }
    canvas_->setPanes({std::move(pane)});
}

// Fills the table and the text below it, and clears the problem label's text as well as hiding it,
// because problem() reads that text back.
void MeasuredCamshaftWindow::showSheet(const profile::CamshaftSheet& sheet, bool inches) {
    ui_.problemLabel->clear();
    ui_.problemLabel->hide();
    const profile::SheetRows rows = profile::sheetRows(sheet);
    QTableWidget& view = *ui_.sheetTable;
    view.setColumnCount(static_cast<int>(rows.headings.size()));
    QStringList headings;
    for (const std::string& heading : rows.headings) {
        headings << qtText(heading);
    }
    view.setHorizontalHeaderLabels(headings);
    view.setRowCount(static_cast<int>(rows.rows.size()));
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        for (std::size_t c = 0; c < rows.rows[r].size(); ++c) {
            // The table widget takes ownership of each item and deletes the one it replaces.
            view.setItem(static_cast<int>(r), static_cast<int>(c),
                         new QTableWidgetItem(qtText(rows.rows[r][c])));
        }
    }
    view.resizeColumnsToContents();
    const profile::FactTable table = profile::camshaftTable(sheet);
    // The lines after the lobes' events: the spreads and the cylinders.
    std::vector<profile::TextLine> lines;
    for (const profile::TextLine& line : table.lines) {
        // Events are recognised only by this ending, so it must match the line names camshaftTable
        // gives.
        if (!line.name.ends_with(" events")) {
            lines.push_back(line);
        }
    }
    ui_.spreadsText->setPlainText(qtText(profile::linesText(table, lines, inches)));
    ui_.copyButton->setEnabled(true);
    ui_.savePlotButton->setEnabled(true);
}

// Removes everything derived from an earlier sheet, including the clipboard text and the plot, so
// nothing on show belongs to other input than the message does.
void MeasuredCamshaftWindow::showNoSheet(const QString& why) {
    sheetText_.clear();
    ui_.problemLabel->setText(why);
    ui_.problemLabel->show();
    ui_.sheetTable->setRowCount(0);
    ui_.spreadsText->clear();
    canvas_->setPanes({});
    ui_.copyButton->setEnabled(false);
    ui_.savePlotButton->setEnabled(false);
}

// An empty result means there is nothing to report. A message goes into the shared label while the
// sheet and plot stay, and the next successful refresh clears it.
void MeasuredCamshaftWindow::askAndSavePlot() {
    const QString problem = askAndSaveCanvas(saveDialog_, *canvas_, windowTitle());
    if (!problem.isEmpty()) {
        ui_.problemLabel->setText(problem);
        ui_.problemLabel->show();
    }
}
