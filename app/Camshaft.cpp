/*
 * Turns two lobes, the form's fields and an optional pasted card into a cam card, then offers that
 * card again as text, plot and printed page. Typing restarts a short timer and choices act at
 * once; both end in refresh(), which reads the fields anew and stops at the first wrong one with a
 * message in the card's place. Lobes from files are kept in intake_ and exhaust_ between
 * refreshes, while the main window's profile is split again each time. showCard() and showCheck()
 * fill the table models and the canvas, which printing and saving then read back. An empty
 * cardText_ is the shared sign that there is no card.
 */
#include "Camshaft.h"

#include "LiftPlotData.h"
#include "ObjectNames.h"
#include "ProfileError.h"
#include "QtText.h"
#include "WindowPlace.h"
#include "analysis/CardRun.h"
#include "commands/FileSplitter.h"
#include "lift/LiftText.h"
#include "platform/FileReplacement.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrintDialog>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kRedrawDelayMs = 300; // after typing stops
constexpr int kFieldsWidth = 460;
const QSize kInitialSize(1280, 860);
const QColor kIntakeColour(32, 96, 192);
const QColor kExhaustColour(208, 96, 32);

QString shown(const std::optional<double>& value, bool lift = false) {
    return QString::fromStdString(profile::shownFact(value, lift));
}

// The decimals a card shows a length in: 0.01 mm, 0.001 in, 0.00001 m; none: as the facts.
std::optional<int> lengthDecimals(const std::optional<profile::LiftUnit>& unit) {
    if (!unit) {
        return std::nullopt;
    }
    switch (*unit) {
    case profile::LiftUnit::Millimetre:
        return 2;
    case profile::LiftUnit::Inch:
        return 3;
    case profile::LiftUnit::Metre:
        break;
    }
    return 5;
}

// A card's figure as the window shows it, to the precision cards are printed in: degrees to 0.1,
// lengths to the unit's decimals (areas one fewer), ratios to 0.001; "none". Copy keeps the full
// figures.
QString cardFigure(const std::optional<double>& value, const profile::Dimension& dimension,
                   const std::optional<profile::LiftUnit>& unit) {
    // A missing or non-finite value is left to shown(): a fixed number of decimals means nothing
    // for it.
    if (!value || !std::isfinite(*value)) {
        return shown(value);
    }
    std::optional<int> decimals;
    switch (dimension.kind) {
    case profile::Dimension::Kind::Angle:
    case profile::Dimension::Kind::Degrees:
        decimals = 1;
        break;
    case profile::Dimension::Kind::Length:
        // An area (a length times degrees) one decimal fewer: 0.01 in·deg.
        decimals = lengthDecimals(unit);
        // The perAngle test tells an area from a plain length. Millimetres go from 2 decimals to
        // 1, inches from 3 to 2 and metres from 5 to 4; the floor of 1 keeps a decimal should a
        // unit ever have fewer. Without a unit `decimals` stays empty and the value is shown as
        // the facts are.
        if (decimals && dimension.perAngle != 0) {
            decimals = std::max(1, *decimals - 1);
        }
        break;
    case profile::Dimension::Kind::Number:
        decimals = 3;
        break;
    // These kinds leave `decimals` empty, so their values go through shown() unrounded.
    case profile::Dimension::Kind::Index:
    case profile::Dimension::Kind::Fixed:
        break;
    }
    return decimals ? QString::number(*value, 'f', *decimals) : shown(value);
}

// Blank and wrong stay apart here: a field holding nothing but spaces gives none, meaning "not
// given", and the parsers judge any other text after its outer spaces are cut.
std::optional<std::string> fieldText(const QLineEdit& field) {
    const QString text = field.text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text.toStdString());
}

// What the window says of a wrong phasing.
QString phasingProblem(profile::PhasingProblem problem) {
    switch (problem) {
    case profile::PhasingProblem::TdcWithCentrelines:
        return QStringLiteral("Give the overlap TDC or the centrelines, not both.");
    case profile::PhasingProblem::LsaWithEcl:
        return QStringLiteral("Give LSA or ECL, not both: the one follows from the other.");
    case profile::PhasingProblem::NoIcl:
    case profile::PhasingProblem::IclAlone:
        return QStringLiteral("The centrelines need ICL with LSA or ECL.");
    // A field that does not read as a number ends at the shared message below the switch, which
    // names all four fields.
    case profile::PhasingProblem::Icl:
    case profile::PhasingProblem::Lsa:
    case profile::PhasingProblem::Ecl:
    case profile::PhasingProblem::Tdc:
    case profile::PhasingProblem::None:
        break;
    }
    return QStringLiteral("ICL, LSA, ECL and the overlap TDC: numbers (with a full stop).");
}

// The facts options' fields as the card reads them, or what is wrong.
QString factsProblem(profile::FactsField field) {
    switch (field) {
    case profile::FactsField::Step:
        return QStringLiteral("Degrees per line: a number greater than 0 (with a full stop).");
    case profile::FactsField::Start:
        return QStringLiteral("Start angle: a number (with a full stop).");
    case profile::FactsField::Heights:
    case profile::FactsField::Smoothing:
    case profile::FactsField::None:
        break;
    }
    return QStringLiteral("Checking heights: numbers greater than 0, separated by commas, a unit "
                          "suffix only with a lift unit.");
}

// The pane of both valve lifts on one crank axis, TDC and BDC marked, the overlap shaded.
PlotPane crankPane(const profile::CamCard& card, const profile::CardOptions& options,
                   const profile::CardLobes& lobes, const QString& lift) {
    PlotPane pane;
    pane.title =
        QStringLiteral("Valve lift (%1) by crank angle after TDC; overlap shaded").arg(lift);
    pane.xLabel = QStringLiteral("crank deg ATDC");
    for (const auto& [valve, lobe, name, colour] :
         {std::tuple{profile::CardValve::Intake, &lobes.intake, QStringLiteral("Intake"),
                     kIntakeColour},
          std::tuple{profile::CardValve::Exhaust, &lobes.exhaust, QStringLiteral("Exhaust"),
                     kExhaustColour}}) {
        // The curve is built for this loop step alone, so its lifts and angles are moved into the
        // series rather than copied. They are separate members, and moving the one leaves the
        // other whole.
        profile::CrankCurve curve = profile::crankCurve(*lobe, options.facts, card, valve);
        PlotSeries series{name, colour, std::move(curve.lifts)};
        series.x = std::move(curve.angles);
        pane.series.push_back(std::move(series));
    }
    // 720 crank degrees are one whole four-stroke cycle, placed so that the TDC the overlap lies
    // around is at 0 in the middle.
    pane.extent = PlotSpan{-360, 360};
    pane.marks = {{-360, QStringLiteral("TDC")},
                  {-180, QStringLiteral("BDC")},
                  {0, QStringLiteral("TDC")},
                  {180, QStringLiteral("BDC")},
                  {360, QStringLiteral("TDC")}};
    // Where both valves are off their seats: from the intake's opening to the exhaust's closing.
    const profile::CardEvents& seat = card.events.front();
    // The first entry of card.events is taken as the seat's, so the list must not be empty, and an
    // overlap must come with both ivo and evc. The opening counts degrees before TDC and is
    // negated for this axis: ivo 20 and evc 15 shade from -20 to 15. Subtracting from 0.0 gives
    // plain 0 for an opening at TDC, where a minus sign would give -0. Zero or negative overlap
    // shades nothing.
    if (seat.overlap && *seat.overlap > 0) {
        pane.shaded = PlotSpan{0.0 - *seat.ivo, *seat.evc};
    }
    return pane;
}

} // namespace

// The source box is held by reference and must outlive the window. The two functions are kept and
// called at each read, so a later table or a changed decimal separator is picked up without
// telling the window. The canvas and both models are children of the window, which deletes them.
CamshaftWindow::CamshaftWindow(QPlainTextEdit& source,
                               std::function<std::optional<PlotTable>()> table,
                               std::function<std::string()> decimalSeparator)
    : source_(source), table_(std::move(table)), decimalSeparator_(std::move(decimalSeparator)),
      canvas_(new LiftPlotCanvas(this, false)), card_(new FactsTableModel(this)),
      check_(new FactsTableModel(this)), openDialog_(QtFileDialog::Purpose::Open, this),
      saveDialog_(QtFileDialog::Purpose::SaveAsking, this, QStringLiteral("Save Plot")),
      savePdfDialog_(QtFileDialog::Purpose::SaveAsking, this, QStringLiteral("Save PDF")) {
    ui_.setupUi(this);
    intakeFile_ = ui_.intakeFile;
    exhaustFile_ = ui_.exhaustFile;
    tables_ = ui_.tablesChoice;
    step_ = ui_.stepField;
    start_ = ui_.startField;
    heights_ = ui_.heightsField;
    centreHeight_ = ui_.centreHeightField;
    seat_ = ui_.seatField;
    tolerance_ = ui_.toleranceField;
    unit_ = ui_.unitChoice;
    degrees_ = ui_.degreesChoice;
    icl_ = ui_.iclField;
    lsa_ = ui_.lsaField;
    ecl_ = ui_.eclField;
    tdc_ = ui_.tdcField;
    intakeRocker_ = ui_.intakeRockerField;
    intakeLash_ = ui_.intakeLashField;
    exhaustRocker_ = ui_.exhaustRockerField;
    exhaustLash_ = ui_.exhaustLashField;
    message_ = ui_.cardMessage;
    typedCard_ = ui_.typedCard;
    checkMessage_ = ui_.checkMessage;
    canvas_->setObjectName(QStringLiteral("canvas"));
    ui_.plotSide->insertWidget(0, canvas_, 1);
    ui_.sideWidget->setFixedWidth(kFieldsWidth);
    ui_.windowLayout->insertWidget(0, scrolledDown(ui_.sideWidget, this));
    // The defaults are written before any signal is connected, so filling the form starts no
    // refresh on a half-built window. They come from default-constructed options, which keeps the
    // fields in step with the library's own values.
    heights_->setText(
        QString::fromStdString(profile::heightsText(profile::FactsOptions{}.heights)));
    tolerance_->setText(
        QString::fromStdString(profile::formatFact(profile::CardRunInput{}.tolerance)));
    // Empty item data stands for no unit, and refresh() tests for just that. The other items carry
    // the unit's word as data, which refresh() turns back with parseLiftUnit.
    unit_->addItem(QStringLiteral("The files' own"), QString());
    for (const profile::LiftUnit unit : profile::kLiftUnits) {
        const QString word = qtText(profile::unitWord(unit));
        unit_->addItem(word, word);
    }
    // The order counts: refresh() takes index 1 as crank degrees and any other index as cam
    // degrees, without looking at the item data.
    degrees_->addItem(QStringLiteral("Cam degrees"), QStringLiteral("cam"));
    degrees_->addItem(QStringLiteral("Crank degrees"), QStringLiteral("crank"));
    ui_.cardTable->setModel(card_);
    ui_.checkTable->setModel(check_);
    for (QTableView* view : {ui_.cardTable, ui_.checkTable}) {
        view->verticalHeader()->hide();
        // showCard() multiplies this row height by the number of rows to size the card's table, so
        // rows must keep the default height for all of them to show.
        view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    }
    for (QLineEdit* field :
         {step_, start_, heights_, centreHeight_, seat_, icl_, lsa_, ecl_, tdc_, intakeRocker_,
          intakeLash_, exhaustRocker_, exhaustLash_, tolerance_}) {
        // Starting a running QTimer begins its wait again, so a burst of keystrokes, each less
        // than 300 ms after the last, brings one refresh after the final one.
        connect(field, &QLineEdit::textChanged, &refreshSoon_, qOverload<>(&QTimer::start));
    }
    resize(kInitialSize);

    refreshSoon_.setSingleShot(true);
    refreshSoon_.setInterval(kRedrawDelayMs);
    connect(&refreshSoon_, &QTimer::timeout, this, &CamshaftWindow::refresh);
    connect(source_.document(), &QTextDocument::contentsChanged, &refreshSoon_,
            qOverload<>(&QTimer::start));
    connect(typedCard_->document(), &QTextDocument::contentsChanged, &refreshSoon_,
            qOverload<>(&QTimer::start));
    // A choice is complete with one click, so it refreshes without the delay. Connecting after the
    // items are added matters: the first addItem moves the current index from -1 to 0 and would
    // otherwise call refresh() here.
    for (QComboBox* choice : {unit_, degrees_}) {
        connect(choice, &QComboBox::currentIndexChanged, this, &CamshaftWindow::refresh);
    }
    // The setting changes how a file is split, so the files must be read again before the refresh,
    // which uses only the kept values. For a lobe without a file readLobe() returns at once.
    connect(tables_, &QCheckBox::toggled, this, [this] {
        readLobe(intake_);
        readLobe(exhaust_);
        refresh();
    });
    connect(ui_.intakeChoose, &QPushButton::clicked, this,
            [this] { chooseLobe(profile::CardValve::Intake); });
    connect(ui_.exhaustChoose, &QPushButton::clicked, this,
            [this] { chooseLobe(profile::CardValve::Exhaust); });
    connect(ui_.intakeWindow, &QPushButton::clicked, this,
            [this] { setLobeFile(profile::CardValve::Intake, std::nullopt); });
    connect(ui_.exhaustWindow, &QPushButton::clicked, this,
            [this] { setLobeFile(profile::CardValve::Exhaust, std::nullopt); });
    connect(ui_.printButton, &QPushButton::clicked, this, &CamshaftWindow::askAndPrint);
    connect(ui_.savePdfButton, &QPushButton::clicked, this, &CamshaftWindow::askAndSavePdf);
    connect(ui_.copyButton, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(cardText_); });
    connect(ui_.savePlotButton, &QPushButton::clicked, this, [this] {
        const QString problem = askAndSaveCanvas(saveDialog_, *canvas_, windowTitle());
        if (!problem.isEmpty()) {
            message_->setText(problem);
        }
    });
    // These come last because each ends in refresh(), which uses the models, the canvas and every
    // field set up above. They also draw the first card, or say why there is none.
    setLobeFile(profile::CardValve::Intake, std::nullopt);
    setLobeFile(profile::CardValve::Exhaust, std::nullopt);
}

void CamshaftWindow::chooseLobe(profile::CardValve valve) {
    openDialog_.setFilter(profile::kLiftFileFilter);
    // Cancelling leaves the lobe as it was, with its values and its shown name.
    if (openDialog_.execute()) {
        setLobeFile(valve, openDialog_.fileName());
    }
}

void CamshaftWindow::setLobeFile(profile::CardValve valve, std::optional<std::string> path) {
    Lobe& lobe = lobeOf(valve);
    // The whole lobe is replaced, so no values, angles, problem or even steps of the former one
    // can mix with the new. For the window's profile it stays empty: refresh() puts the result of
    // windowLobe() in its place.
    lobe = Lobe{std::move(path), {}, {}, {}, 0, {}};
    // Reading comes before the name is shown, because readLobe() is what sets lobe.name from the
    // path. The name is set even when the file does not split, so the field still tells which file
    // was chosen.
    readLobe(lobe);
    QLineEdit* shownName = valve == profile::CardValve::Intake ? intakeFile_ : exhaustFile_;
    shownName->setText(lobe.path ? lobe.name : QStringLiteral("The window's profile"));
    refresh();
}

void CamshaftWindow::readLobe(Lobe& lobe) const {
    if (!lobe.path) {
        return;
    }
    lobe.name = QFileInfo(qtText(*lobe.path)).fileName();
    // Emptied before the attempt, so a failed read leaves a problem and no values from an earlier
    // one. The peak is not reset; refresh() checks `problem` first and does not use the peak of a
    // failed lobe.
    lobe.values.clear();
    lobe.angles.clear();
    lobe.problem.clear();
    try {
        // The values and angles are copied out below because the splitter ends with this block.
        // Later refreshes work from the copies, so a change to the file on disk shows only after
        // it is chosen again or the tables choice is toggled.
        profile::FileSplitter splitter;
        const profile::TableOptions table;
        const profile::Result<std::size_t> peak = splitter.split(
            *lobe.path, decimalSeparator_(), tables_->isChecked() ? &table : nullptr);
        if (!peak) {
            lobe.problem = lobe.name + QStringLiteral(": ") +
                           QString::fromStdString(profile::lineMessage(peak.error()));
            return;
        }
        lobe.values.assign(splitter.values().begin(), splitter.values().end());
        lobe.angles.assign(splitter.angles().begin(), splitter.angles().end());
        lobe.peak = *peak;
    } catch (...) {
        // Never into Qt: a fault of the program is said in the card's place.
        lobe.problem = lobe.name + QStringLiteral(": internal error.");
    }
}

CamshaftWindow::Lobe CamshaftWindow::windowLobe() const {
    Lobe lobe{std::nullopt, QStringLiteral("The window's profile"), {}, {}, 0, {}};
    // The text is put into the local 8-bit encoding, the one the decimal separator is given in, so
    // the two can be compared byte for byte. The other two lists liftPlotData() takes are passed
    // empty, as only the source matters here.
    const profile::MemoryTextList source(source_.toPlainText().toLocal8Bit().toStdString());
    const profile::MemoryTextList none;
    const LiftPlotData read = liftPlotData(source, none, none, decimalSeparator_());
    // One unread line is enough to refuse the whole profile: a lobe with lines left out would have
    // its remaining lifts at the wrong angles.
    if (read.unreadSource > 0 || !read.sourcePeak) {
        lobe.problem = QStringLiteral("The window's profile does not split.");
        return lobe;
    }
    lobe.values = read.source;
    lobe.peak = *read.sourcePeak;
    // The table's angles hold only while the box still has exactly the text the table gave. After
    // a single edited character the lobe has no angles, and refresh() then asks for degrees per
    // line unless that field is filled.
    if (const std::optional<PlotTable> table = table_();
        table && table->sourceText == source_.toPlainText()) {
        lobe.angles = table->angles;
        lobe.even = table->even;
    }
    return lobe;
}

bool CamshaftWindow::savePlot(const PlotFile& file, const profile::BeforeStep& beforeStep) const {
    return saveCanvas(*canvas_, file, windowTitle(), beforeStep);
}

// Clears everything drawn from the last card, so no old figures stand beside the new message.
// Emptying cardText_ also makes Print and Save PDF do nothing. The typed card's table and message
// are left alone: refresh() has already set them for the current text, and they may hold a problem
// of their own.
void CamshaftWindow::showNoCard(const QString& why) {
    message_->setText(why);
    card_->show({}, {});
    ui_.cardTable->clearSpans();
    canvas_->setPanes({});
    cardText_.clear();
}

void CamshaftWindow::refresh() {
    // A direct call already takes in the latest edits, so a wait still running is dropped and does
    // not repeat the work.
    refreshSoon_.stop();
    try {
        // Kept as a local for the whole function because `intake` and `exhaust` may both refer to
        // it. With no files chosen, the two valves share this one lobe.
        const Lobe window = windowLobe();
        const Lobe& intake = intake_.path ? intake_ : window;
        const Lobe& exhaust = exhaust_.path ? exhaust_ : window;
        const std::optional<profile::LiftUnit> unit =
            unit_->currentData().toString().isEmpty()
                ? std::nullopt
                : profile::parseLiftUnit(unit_->currentData().toString().toStdString());
        const std::optional<std::string> step = fieldText(*step_);
        const std::optional<std::string> start = fieldText(*start_);
        const std::optional<std::string> heights = fieldText(*heights_);
        const auto facts = profile::parseFactsOptions({.step = viewOf(step),
                                                       .start = viewOf(start),
                                                       .heights = viewOf(heights),
                                                       .smoothing = std::nullopt,
                                                       .unit = unit});
        // The pasted card is read before the fields are judged, so its own problem is said even
        // when a field stops the card. If it does not parse, `typed` stays empty and the lobes'
        // card is still made without a check, as long as the fields give a phasing.
        std::optional<profile::TypedCard> typed;
        const QString typedText = typedCard_->toPlainText();
        checkMessage_->clear();
        check_->show({}, {});
        if (!typedText.trimmed().isEmpty()) {
            const auto parsed = profile::parseTypedCard(typedText.toStdString(), unit);
            if (parsed) {
                typed = *parsed;
            } else {
                const profile::CardTextFailure& failure = parsed.error();
                checkMessage_->setText((failure.line == 0
                                            ? QString()
                                            : QStringLiteral("Line %1: ").arg(failure.line)) +
                                       QString::fromStdString(profile::withFullStop(failure.why)));
            }
        }
        if (!facts) {
            showNoCard(factsProblem(facts.error()));
            return;
        }
        profile::CardOptions options;
        options.facts = *facts;
        options.degrees =
            degrees_->currentIndex() == 1 ? profile::DegreeKind::Crank : profile::DegreeKind::Cam;
        // The field is known to hold text here, so an empty result can only mean that it did not
        // read as a length. A blank field skips the block and leaves the option unset, which is
        // allowed. The seat below works the same way.
        if (const std::optional<std::string> centre = fieldText(*centreHeight_)) {
            options.centreHeight = profile::parseLength(*centre, unit, true);
            if (!options.centreHeight) {
                showNoCard(QStringLiteral("Centre height: a length greater than 0 (with a full "
                                          "stop), or empty for the first checking height."));
                return;
            }
        }
        if (const std::optional<std::string> seat = fieldText(*seat_)) {
            options.seat = profile::parseLength(*seat, unit, false);
            if (!options.seat) {
                showNoCard(QStringLiteral("Seat within: a length of 0 or more (with a full stop), "
                                          "or empty for a 1e-9th of each lobe's largest lift."));
                return;
            }
        }
        const std::optional<std::string> icl = fieldText(*icl_);
        const std::optional<std::string> lsa = fieldText(*lsa_);
        const std::optional<std::string> ecl = fieldText(*ecl_);
        const std::optional<std::string> tdc = fieldText(*tdc_);
        const auto phasing = profile::parsePhasing(
            {.icl = viewOf(icl), .lsa = viewOf(lsa), .ecl = viewOf(ecl), .tdc = viewOf(tdc)});
        // The result has two levels. A failure means the fields are wrong or contradict each
        // other; a success holding nothing means they are all blank, which is accepted only when a
        // typed card can supply the phasing.
        if (!phasing) {
            showNoCard(phasingProblem(phasing.error()));
            return;
        }
        if (*phasing) {
            options.phasing = **phasing;
        } else if (!typed) {
            showNoCard(QStringLiteral("Give a phasing: ICL with LSA or ECL, or the overlap TDC "
                                      "(or paste a card, whose centrelines then phase the "
                                      "lobes)."));
            return;
        }
        for (const Lobe* lobe : {&intake, &exhaust}) {
            // The problem is tested before the angles because a lobe that failed to read has no
            // angles either, and would otherwise be reported as merely lacking them.
            if (!lobe->problem.isEmpty()) {
                showNoCard(lobe->problem);
                return;
            }
            // A lobe with its own angles needs no step. One step field serves both lobes, so a
            // single lobe without angles is enough to require it.
            if (lobe->angles.empty() && !options.facts.step) {
                showNoCard(QStringLiteral("The lobes need angles: give degrees per line, or read "
                                          "tables."));
                return;
            }
        }
        // Index 0 is the intake and 1 the exhaust in all four arrays, and the lobes and the
        // heading below rely on that order.
        double rockers[2] = {1, 1};
        double lashes[2] = {0, 0};
        const QLineEdit* rockerFields[2] = {intakeRocker_, exhaustRocker_};
        const QLineEdit* lashFields[2] = {intakeLash_, exhaustLash_};
        for (int k = 0; k < 2; ++k) {
            const std::optional<std::string> rocker = fieldText(*rockerFields[k]);
            const std::optional<std::string> lash = fieldText(*lashFields[k]);
            const std::optional<std::string_view> unitWord =
                unit ? std::optional(profile::unitWord(*unit)) : std::nullopt;
            const auto read = profile::parseConventions({.unit = unitWord,
                                                         .rocker = viewOf(rocker),
                                                         .lash = viewOf(lash),
                                                         .degrees = std::nullopt,
                                                         .report = std::nullopt});
            if (!read) {
                // Only the rocker and the lash come from typed fields here, the unit word being
                // one the program wrote itself, so an error other than the rocker's is reported as
                // the lash's.
                showNoCard(read.error() == profile::ConventionField::Rocker
                               ? QStringLiteral("Rocker ratio: a number greater than 0 (with a "
                                                "full stop).")
                               : QStringLiteral("Lash: a number of 0 or more (with a full stop), "
                                                "a unit suffix only with a lift unit."));
                return;
            }
            rockers[k] = read->rocker;
            lashes[k] = read->lash;
        }
        const profile::CardLobes lobes{
            {intake.values, intake.angles, intake.peak, rockers[0], lashes[0], intake.even},
            {exhaust.values, exhaust.angles, exhaust.peak, rockers[1], lashes[1], exhaust.even}};
        const std::optional<std::string> tolerance = fieldText(*tolerance_);
        // A blank field counts as 0.5, while text that does not parse gives none. The number
        // parser is not relied on to refuse negative values, hence the separate test; 0 is allowed
        // and asks for exact agreement.
        const std::optional<double> within =
            tolerance ? profile::parseFactNumber(*tolerance, false) : std::optional(0.5);
        if (!within || *within < 0) {
            showNoCard(QStringLiteral("Tolerance: a number of degrees, 0 or more (with a full "
                                      "stop), or empty for 0.5."));
            return;
        }
        // The third value tells runCard whether the phasing came from the fields. When it did not,
        // the pasted card's centrelines phase the lobes, so the options in use are those the run
        // returns.
        const auto run = profile::runCard({&lobes, options, phasing->has_value(), typed, *within});
        if (!run) {
            const bool intakeFailed = run.error().valve == profile::CardValve::Intake;
            showNoCard((intakeFailed ? QStringLiteral("Intake ") : QStringLiteral("Exhaust ")) +
                       (intakeFailed ? intake.name : exhaust.name) + QStringLiteral(": ") +
                       QString::fromStdString(profile::withFullStop(run.error().why)));
            return;
        }
        message_->clear();
        // Rocker 1 and lash 0 are neutral here: each valve's own figures travel in `lobes` and are
        // handed to the heading separately.
        profile::Conventions conventions{unit, 1, 0};
        conventions.seat = options.seat;
        // Drawing needs run->options rather than the local `options`, which lack the phasing when
        // it was taken from the pasted card.
        showCard(*run->card, run->options, lobes, conventions);
        // Copy gives the card as the command prints it, its heading first.
        const QString heading = QString::fromStdString(
            profile::cardHeadingText({headingName(intake), headingName(exhaust), options.degrees,
                                      conventions, rockers[0], lashes[0], rockers[1], lashes[1]}));
        // Trimming first keeps the heading's final line break from adding an empty last line to
        // the printed page.
        cardHeading_ = heading.trimmed().split(u'\n');
        // showCard() has just set cardText_ to the card alone, so the heading can only be put in
        // front after that call. Calling showCard() elsewhere would leave the text without its
        // heading.
        cardText_ = heading + cardText_;
        if (run->check) {
            showCheck(*run->check);
        }
    } catch (...) {
        // Never into Qt.
        showNoCard(QStringLiteral("No card: internal error."));
    }
}

std::string CamshaftWindow::headingName(const Lobe& lobe) {
    return lobe.path ? lobe.name.toStdString() : std::string("the window's profile");
}

void CamshaftWindow::showCard(const profile::CamCard& card, const profile::CardOptions& options,
                              const profile::CardLobes& lobes,
                              const profile::Conventions& conventions) {
    const profile::CardTable table = profile::cardTable(card);
    const QString lift = liftUnitWord(conventions);
    const QString crank = QStringLiteral("crank deg");
    // A column per valve, as cam makers print a card; a figure of the pair spans both.
    const std::vector<profile::CardSheetRow> sheet =
        profile::cardSheet(card, lobes.intake, lobes.exhaust, conventions.unit);
    std::vector<QStringList> rows;
    for (const profile::CardSheetRow& row : sheet) {
        // A figure of the pair stands in the intake column with the exhaust cell empty; the span
        // set below then joins the two cells.
        rows.push_back(
            {QString::fromStdString(row.figure),
             cardFigure(row.intake, row.dimension, conventions.unit),
             row.ofThePair ? QString() : cardFigure(row.exhaust, row.dimension, conventions.unit),
             unitOf(row.dimension, lift, crank)});
    }
    card_->show({QStringLiteral("Figure"), QStringLiteral("Intake"), QStringLiteral("Exhaust"),
                 QStringLiteral("Unit")},
                std::move(rows));
    // Every column as wide as its figures, every row shown: the side scrolls up and down, never
    // sideways.
    QTableView& view = *ui_.cardTable;
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The height is the header, the frame's two edges and the rows: a 24 pixel header, a 1 pixel
    // frame and 20 rows of 20 pixels make 24 + 2 + 400 = 426.
    view.setMinimumHeight(view.horizontalHeader()->height() + 2 * view.frameWidth() +
                          view.verticalHeader()->defaultSectionSize() *
                              static_cast<int>(sheet.size()));
    // Spans belong to the view and go by row number, not by the model's contents, so those of the
    // last card are dropped before this card's pair rows are joined.
    ui_.cardTable->clearSpans();
    for (std::size_t k = 0; k < sheet.size(); ++k) {
        if (sheet[k].ofThePair) {
            // From column 1, one row high and two columns wide: the intake and exhaust cells,
            // leaving the figure and unit columns alone.
            ui_.cardTable->setSpan(static_cast<int>(k), 1, 1, 2);
        }
    }
    cardText_ = QString::fromStdString(profile::cardText(table));
    canvas_->setPanes({crankPane(card, options, lobes, lift)});
}

PrintedPage CamshaftWindow::printedCard() const {
    // The page is put together from what the window holds now, so it has the rounded figures of
    // the table rather than the full ones that Copy gives. The heading is the one of the last
    // successful refresh, which is why both callers below first make sure there is a card.
    PrintedPage page{QStringLiteral("Cam card"), cardHeading_, canvas_->panes(), {}};
    page.tables.push_back({card_->header(), card_->cells()});
    // Without a checked card the model has no rows, and the page then gets the card's table only.
    if (!check_->cells().empty()) {
        page.tables.push_back({check_->header(), check_->cells()});
    }
    return page;
}

void CamshaftWindow::askAndPrint() {
    if (!cardText_.isEmpty()) {
        askAndPrintPage(printer_, this, printedCard());
    }
}

void CamshaftWindow::askAndSavePdf() {
    if (cardText_.isEmpty()) {
        return;
    }
    // The leading :: picks the free function. Without it the name would find this member, which
    // takes no arguments.
    if (const QString problem = ::askAndSavePdf(savePdfDialog_, printedCard());
        !problem.isEmpty()) {
        message_->setText(problem);
    }
}

void CamshaftWindow::showCheck(const profile::CardCheck& check) {
    std::vector<QStringList> rows;
    std::size_t off = 0;
    for (const profile::CheckedFigure& figure : check.figures) {
        rows.push_back({QString::fromStdString(figure.words), shown(figure.card),
                        shown(figure.ours),
                        figure.fromLobes ? QStringLiteral("the lobes")
                                         : QStringLiteral("the card's arithmetic"),
                        shown(figure.difference),
                        figure.within ? QStringLiteral("within") : QStringLiteral("OFF")});
        // Counts the figures outside the tolerance as the check itself judged them; nothing is
        // compared again here, so the "OFF" cells and the message cannot disagree.
        off += figure.within ? 0 : 1;
    }
    const QString tolerance = shown(check.tolerance);
    check_->show({QStringLiteral("Figure"), QStringLiteral("Card"), QStringLiteral("Ours"),
                  QStringLiteral("Ours from"), QStringLiteral("Difference"),
                  QStringLiteral("Within ") + tolerance},
                 std::move(rows));
    // The strings are passed to one arg() call, which fills all places in a single pass, so text
    // put in for one place is not searched for the next. With 3 figures off the message says "3
    // figures off by more than" the tolerance, and with one it says "1 figure".
    checkMessage_->setText(off == 0
                               ? QStringLiteral("Checked at height %1: every figure within %2 deg.")
                                     .arg(shown(check.height), tolerance)
                               : QStringLiteral("Checked at height %1: %2 off by more than %3 deg.")
                                     .arg(shown(check.height),
                                          off == 1 ? QStringLiteral("1 figure")
                                                   : QStringLiteral("%1 figures").arg(off),
                                          tolerance));
}
