/*
 * Reads the panel's fields into checked settings and shows lift facts as a table with warnings and
 * summary sentences around it. settings() turns the texts into conventions, options, follower,
 * loads, dynamics, surge and conversion, and gathers a problem for a field it has to leave out.
 * showFacts() takes a finished report together with that choice, marks the wrong fields, words the
 * sentences and hands rows to the table model, which also supplies the text for the clipboard. The
 * constructor must bind the form's widgets before anything else uses them, and it connects the
 * edit signals last. The free functions word the problems, units and sentences and keep no state.
 */
#include "LiftFacts.h"

#include "ProfileError.h"
#include "QtText.h"
#include "analysis/FactText.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QStyle>
#include <array>
#include <initializer_list>
#include <string>

namespace {

// The warnings' colour: a dark red, legible on the styles' light panels.
const QColor kWarningColour(0xb0, 0x1c, 0x1c);

// `power` (> 0) in superscript digits.
QString superscript(int power) {
    // Indexed by digit value. The superscripts 1, 2 and 3 lie apart from the others in Unicode, so
    // adding the digit to one base code would not work.
    static constexpr std::array<char16_t, 10> kDigits{u'\u2070', u'\u00b9', u'\u00b2', u'\u00b3',
                                                      u'\u2074', u'\u2075', u'\u2076', u'\u2077',
                                                      u'\u2078', u'\u2079'};
    // Built from the leading digit on, so 12 gives the superscript 1 followed by the superscript
    // 2. A minus sign has the digit value -1, which is no index into the table, so a caller
    // negates a negative power first.
    QString digits;
    for (const QChar digit : QString::number(power)) {
        digits += QChar(kDigits[static_cast<std::size_t>(digit.digitValue())]);
    }
    return digits;
}

QString number(double value) {
    return QString::fromStdString(profile::formatFact(value));
}

// What the panel says of a wrong field.
QString fieldProblem(profile::FactsField field) {
    // Heights and None leave the switch and share the text after it, matching factsOptions(),
    // which treats both as a fault of the heights field.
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

// What the panel says of a wrong follower field.
QString followerProblem(bool roller) {
    return roller ? QStringLiteral("Roller radius: a length greater than 0 (with a full stop), a "
                                   "unit suffix only with a lift unit, and a base circle; or "
                                   "empty for a flat-faced follower.")
                  : QStringLiteral("Base circle: a length greater than 0 (with a full stop), a "
                                   "unit suffix only with a lift unit; or empty for none.");
}

// What the panel says of a wrong convention; only the typed ones can be wrong.
QString conventionProblem(profile::ConventionField field) {
    // The lash text after the switch serves every field without a case of its own, so a newly
    // typed convention needs a case here or its problem will be worded as the lash.
    switch (field) {
    case profile::ConventionField::Rocker:
        return QStringLiteral("Rocker ratio: a number greater than 0 (with a full stop).");
    case profile::ConventionField::Seat:
        return QStringLiteral("Seat within: a number of 0 or more (with a full stop), a unit "
                              "suffix only with a lift unit; or empty for the default.");
    default:
        break;
    }
    return QStringLiteral("Lash: a number of 0 or more (with a full stop), a unit suffix only "
                          "with a lift unit.");
}

// What the panel says of a wrong valve-train field.
QString loadProblem(profile::LoadProblem problem) {
    // Gives only the wording; which field gets the frame is decided in trainFieldOf(). The two
    // switches need to be extended together when a problem is added.
    switch (problem) {
    // These share one sentence because the remedy is the same: a value that stands alone lacks the
    // mass, preload and spring rate it belongs to. The frame may still go to the lone field, as
    // for RpmAlone.
    case profile::LoadProblem::NotTogether:
    case profile::LoadProblem::RpmAlone:
    case profile::LoadProblem::ContactWidthAlone:
    case profile::LoadProblem::ModulusAlone:
    case profile::LoadProblem::PoissonAlone:
        return QStringLiteral("Valve train: give mass, preload and spring rate together.");
    case profile::LoadProblem::NoUnit:
        return QStringLiteral("Valve train: the loads need a lift unit.");
    case profile::LoadProblem::NoAngles:
        return QStringLiteral("Valve train: the loads need angles: give degrees per line, or "
                              "open a table.");
    case profile::LoadProblem::Mass:
        return QStringLiteral("Mass: greater than 0, in kg or with g, kg or lb.");
    case profile::LoadProblem::Preload:
        return QStringLiteral("Preload: greater than 0, in N or with N or lbf.");
    case profile::LoadProblem::SpringRate:
        return QStringLiteral("Spring rate: greater than 0, in N/mm or with N/mm or lbf/in.");
    case profile::LoadProblem::Rpm:
        return QStringLiteral("Engine speed: a number greater than 0 (with a full stop).");
    case profile::LoadProblem::Modulus:
        return QStringLiteral("Modulus: greater than 0, in GPa or with GPa or psi.");
    case profile::LoadProblem::Poisson:
        return QStringLiteral("Poisson's ratio: greater than 0 and less than 0.5.");
    case profile::LoadProblem::ContactWidthWithoutFollower:
        return QStringLiteral("Contact width: give a base circle too.");
    case profile::LoadProblem::ContactWidth:
    case profile::LoadProblem::None:
        break;
    }
    return QStringLiteral("Contact width: a length greater than 0 (with a full stop), a unit "
                          "suffix only with a lift unit.");
}

// The word a choice stands for; none for its empty one.
std::optional<std::string> chosenWord(const QComboBox& choice) {
    // Reads the item's data, not its shown text, so labels can be reworded without touching the
    // parsing. A box with no current item gives an invalid variant, hence an empty word and no
    // choice.
    const QString word = choice.currentData().toString();
    return word.isEmpty() ? std::nullopt : std::optional(word.toStdString());
}

// Adds (shown text, word) items to a choice.
void addChoices(QComboBox& choice, std::initializer_list<std::pair<QString, QString>> items) {
    // The order matters: the first item added to an empty combo box becomes its current one, so it
    // is the default the panel starts with.
    for (const auto& [text, word] : items) {
        choice.addItem(text, word);
    }
}

// The rows of the facts, each with its unit under declared conventions: the lift unit, the
// positions (`positions`: "cam deg", "crank deg" or "line"), and the derivatives per position,
// squared and cubed.
std::vector<LiftFactsPanel::Row> factRows(const profile::FactTable& facts,
                                          const profile::Conventions& conventions,
                                          const QString& positions) {
    const QString lift = liftUnitWord(conventions);
    std::vector<LiftFactsPanel::Row> rows;
    // The unit is worked out here from the cell's dimension, while the other columns are taken
    // over as text already formatted.
    for (const profile::FactCells& cell : profile::tableCells(facts)) {
        rows.push_back({QString::fromStdString(cell.fact), QString::fromStdString(cell.value),
                        unitOf(cell.dimension, lift, positions), QString::fromStdString(cell.at),
                        QString::fromStdString(cell.reference),
                        QString::fromStdString(cell.difference)});
    }
    return rows;
}

// The table's warning lines as sentences: "Undercut: the radius of curvature falls to 0 or less."
QStringList warningsOf(const profile::FactTable& table) {
    QStringList warnings;
    for (const profile::TextLine& line : table.lines) {
        if (!line.warning) {
            continue;
        }
        // The body must not be empty, since its first character is replaced just below.
        QString text = QString::fromStdString(profile::lineBody(table, line, false));
        text[0] = text[0].toUpper();
        warnings << QString::fromStdString(profile::withFullStop(text.toStdString()));
    }
    return warnings;
}

QString alignmentText(profile::Alignment alignment) {
    return alignment == profile::Alignment::Peaks ? QStringLiteral("peaks aligned")
                                                  : QStringLiteral("lines aligned");
}

// The comparison in one sentence, its figures with their units: `lift` (empty for the file's
// own) and `positions` (empty for lines).
QString comparisonSummary(const QString& name, const profile::Comparison& comparison,
                          const QString& lift, const QString& positions) {
    // The shift is in degrees when the comparison was made by angle, and a plain count of lines
    // otherwise.
    const QString shift = comparison.angleShift
                              ? number(*comparison.angleShift) + QStringLiteral(" deg")
                              : QString::number(comparison.shift);
    // Leaves out the space as well as the unit when there is none, so the sentence reads "0.002 at
    // 54" or "0.002 in at 108 cam deg".
    const auto with = [](const QString& value, const QString& unit) {
        return unit.isEmpty() ? value : value + u' ' + unit;
    };
    // Each arg() call fills the lowest-numbered places still open: first %1 to %3, then %4, then
    // %5 to %7. The calls must keep this order, or figures land in the wrong places.
    return QStringLiteral("Compared with %1: %2, shift %3, overlap %4 lines; largest deviation %5 "
                          "at %6, RMS %7.")
        .arg(name, alignmentText(comparison.alignment), shift)
        .arg(comparison.overlap)
        .arg(with(number(comparison.largest.value), lift),
             with(number(comparison.largest.at), positions), with(number(comparison.rms), lift));
}

// Which angles the positions are: a table's, with its steps, or the fields' once its link broke.
QString anglesText(const std::optional<FactsTable>& table) {
    if (!table) {
        return {};
    }
    // Tested before the empty angles, so a table that was taken again at an even step is described
    // by that step, whatever its own angle list holds.
    if (table->even) {
        return QStringLiteral("Angles from the table %1 taken again every %2 deg from %3; degrees "
                              "per line and start place a one-column reference.")
            .arg(table->name, number(table->even->step), number(table->even->start));
    }
    // A table that is present but has no angles stands for a broken link: its name is still known,
    // its angles no longer apply.
    if (table->angles.empty()) {
        return QStringLiteral("The source box no longer holds the rows of %1 as opened: positions "
                              "come from the fields.")
            .arg(table->name);
    }
    const std::optional<profile::StepRange> steps = profile::stepRange(table->angles);
    QString text = QStringLiteral("Angles from the table %1").arg(table->name);
    // An exact comparison: angles 0, 2, 4 give "step 2 deg", while 0, 1, 3 give "steps 1 to 2
    // deg". Without a step range the sentence names only the table.
    if (steps && steps->smallest == steps->largest) {
        text += QStringLiteral(", step %1 deg").arg(number(steps->smallest));
    } else if (steps) {
        text += QStringLiteral(", steps %1 to %2 deg")
                    .arg(number(steps->smallest), number(steps->largest));
    }
    return text + QStringLiteral("; degrees per line and start place a one-column reference.");
}

} // namespace

// The lift unit's word as the table says it: the declared unit, or "lift" for the file's own.
QString liftUnitWord(const profile::Conventions& conventions) {
    return conventions.unit ? qtText(profile::unitWord(*conventions.unit)) : QStringLiteral("lift");
}

// The unit of `dimension` in the panel's words: the lift unit `lift`, the positions' unit
// `positions`, a derivative by the angle as "in/crank deg²" and an area as "in·crank deg".
QString unitOf(profile::Dimension dimension, const QString& lift, const QString& positions) {
    // Only Length goes on past the switch, as it alone is combined with a power of the angle.
    // Number and Index have no unit, which leaves their cell in the unit column blank.
    switch (dimension.kind) {
    case profile::Dimension::Kind::Angle:
        return positions;
    case profile::Dimension::Kind::Degrees:
        return QStringLiteral("deg");
    case profile::Dimension::Kind::Fixed:
        return qtText(dimension.fixed);
    case profile::Dimension::Kind::Length:
        break;
    case profile::Dimension::Kind::Number:
    case profile::Dimension::Kind::Index:
        return QString();
    }
    // perAngle counts how often the lift is divided by the angle, so a negative value multiplies.
    // With "in" and "cam deg", -1 gives "in·cam deg", 0 gives "in", 1 gives "in/cam deg" and 2
    // gives "in/cam deg²". An exponent of 1 is not written.
    if (dimension.perAngle < 0) {
        return lift + u'\u00b7' + positions +
               (dimension.perAngle == -1 ? QString() : superscript(-dimension.perAngle));
    }
    if (dimension.perAngle == 0) {
        return lift;
    }
    return lift + u'/' + positions +
           (dimension.perAngle == 1 ? QString() : superscript(dimension.perAngle));
}

FactsTableModel::FactsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// A valid parent is a cell, and cells of a table have no children. Qt expects 0 for them;
// otherwise a view could take the model for a tree.
int FactsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cells_.size());
}

// Follows the header, not the rows, so the columns stay in place when there are no facts to show.
int FactsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

QVariant FactsTableModel::data(const QModelIndex& index, int role) const {
    // Fonts, colours, alignment and the other roles stay with the view's defaults.
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    // A column past the end of a short row reads as an empty string, but the row is not checked:
    // the index has to belong to the contents set by the latest show().
    return cells_[static_cast<std::size_t>(index.row())].value(index.column());
}

// Only the column headers have text; the vertical header gets empty values, so the rows are not
// numbered.
QVariant FactsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
        return {};
    }
    return header_.value(section);
}

void FactsTableModel::show(QStringList header, std::vector<QStringList> cells) {
    // Header and rows change together between the two reset calls. Without them the attached view
    // would keep its old row and column counts and could ask for cells that are gone.
    beginResetModel();
    header_ = std::move(header);
    cells_ = std::move(cells);
    endResetModel();
}

// Tabs between cells and a newline after each line, the last one included, which spreadsheets
// paste as columns. The cells go in unquoted, so they must hold no tabs or line breaks themselves.
// An empty table gives the header line alone.
QString FactsTableModel::text() const {
    QString text = header_.join(u'\t') + u'\n';
    for (const QStringList& row : cells_) {
        text += row.join(u'\t') + u'\n';
    }
    return text;
}

LiftFactsPanel::LiftFactsPanel(QWidget* parent)
    : QWidget(parent), model_(new FactsTableModel(this)) {
    // Creates the widgets the pointers below refer to, so it has to come first. The pointers do
    // not own them: the widgets belong to this panel through Qt's parent tree, as does the model.
    ui_.setupUi(this);
    step_ = ui_.stepField;
    start_ = ui_.startField;
    heights_ = ui_.heightsField;
    smoothing_ = ui_.smoothingField;
    unit_ = ui_.unitChoice;
    rocker_ = ui_.rockerField;
    lash_ = ui_.lashField;
    seat_ = ui_.seatField;
    degrees_ = ui_.degreesChoice;
    report_ = ui_.reportChoice;
    baseCircle_ = ui_.baseCircleField;
    roller_ = ui_.rollerField;
    convert_ = ui_.convertChoice;
    convertRadius_ = ui_.convertRadiusField;
    saveConverted_ = ui_.saveConvertedButton;
    message_ = ui_.factsMessage;
    comparison_ = ui_.comparisonSummary;
    resolution_ = ui_.resolutionWarning;
    warnings_ = ui_.factsWarnings;
    // Warnings stand out above the table: bold, in a dark red.
    QFont bold = warnings_->font();
    bold.setBold(true);
    warnings_->setFont(bold);
    QPalette warningColours = warnings_->palette();
    warningColours.setColor(QPalette::WindowText, kWarningColour);
    warnings_->setPalette(warningColours);
    // A wrong field is framed in the same red, its reason its tool tip.
    setStyleSheet(QStringLiteral("QLineEdit[wrong=\"true\"], QComboBox[wrong=\"true\"] "
                                 "{ border: 2px solid #b01c1c; }"));
    angles_ = ui_.tableAngles;
    copy_ = ui_.copyButton;
    // The order is relied on elsewhere: valveTrain() reads the texts by position and
    // trainFieldOf() returns fields by position, from 0 for the mass to 6 for Poisson's ratio.
    // Change all three together.
    trainFields_ = {ui_.massField,         ui_.preloadField, ui_.springRateField, ui_.rpmField,
                    ui_.contactWidthField, ui_.modulusField, ui_.poissonField};
    // The text comes from the default options, so the heights shown at the start are the ones the
    // code falls back to when the field is wrong.
    heights_->setText(
        QString::fromStdString(profile::heightsText(profile::FactsOptions{}.heights)));
    ui_.factsTable->setModel(model_);
    // Row height follows the font, with 4 pixels to spare, so larger system fonts are not cut off.
    ui_.factsTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The empty word is what chosenWord() turns into "nothing chosen", so this entry declares no
    // lift unit.
    addChoices(*unit_, {{QStringLiteral("The file's own"), QString()}});
    // Built from the list of units, with the unit's word serving both as label and as data; a unit
    // added to that list appears here by itself.
    for (const profile::LiftUnit unit : profile::kLiftUnits) {
        const QString word = qtText(profile::unitWord(unit));
        unit_->addItem(word, word);
    }
    // Neither entry has an empty word, so settings() gets a kind of degrees whichever is chosen,
    // unlike the report choice below.
    addChoices(*degrees_, {{QStringLiteral("Cam degrees"), QStringLiteral("cam")},
                           {QStringLiteral("Crank degrees"), QStringLiteral("crank")}});
    // conversion() compares these words. It recognises "flat" and "wheel" and takes any other as a
    // roller, so a new entry needs a branch there.
    addChoices(*convert_, {{QStringLiteral("Nothing"), QString()},
                           {QStringLiteral("A flat face"), QStringLiteral("flat")},
                           {QStringLiteral("A roller"), QStringLiteral("roller")},
                           {QStringLiteral("The grinding wheel"), QStringLiteral("wheel")}});
    // Stays off until setConvertedToSave() says that there is a converted profile.
    saveConverted_->setEnabled(false);
    addChoices(*report_, {{QStringLiteral("As the angles"), QString()},
                          {QStringLiteral("Cam degrees"), QStringLiteral("cam")},
                          {QStringLiteral("Crank degrees"), QStringLiteral("crank")}});
    // Gives the table its header and disables the copy button, so the panel is in a defined state
    // before the first facts arrive.
    showNoFacts(QString());

    // The connections come after the fields and choices are filled. Setting a text or adding the
    // first item to a combo box emits a change signal, which would otherwise announce an edit
    // while the panel is still being built.
    for (QLineEdit* field : {step_, start_, heights_, smoothing_, rocker_, lash_, seat_,
                             baseCircle_, roller_, convertRadius_}) {
        connect(field, &QLineEdit::textChanged, this, &LiftFactsPanel::optionsEdited);
    }
    for (QLineEdit* field : trainFields_) {
        connect(field, &QLineEdit::textChanged, this, &LiftFactsPanel::optionsEdited);
    }
    // dynamicsOf() reads these straight from the form, so they have no pointers of their own; a
    // further field of that kind must be added here for its edits to be noticed.
    for (QLineEdit* field :
         {ui_.stiffnessField, ui_.dampingField, ui_.wireField, ui_.coilField, ui_.coilsField}) {
        connect(field, &QLineEdit::textChanged, this, &LiftFactsPanel::optionsEdited);
    }
    for (QComboBox* choice : {unit_, degrees_, report_, convert_}) {
        connect(choice, &QComboBox::currentIndexChanged, this, &LiftFactsPanel::optionsEdited);
    }
    connect(copy_, &QPushButton::clicked, this, &LiftFactsPanel::copyTable);
    connect(saveConverted_, &QPushButton::clicked, this, &LiftFactsPanel::saveConvertedWanted);
}

void LiftFactsPanel::copyTable() const {
    QApplication::clipboard()->setText(tableText());
}

void LiftFactsPanel::setConvertedToSave(bool available) {
    saveConverted_->setEnabled(available);
}

// Problems come in two grades. A wrong convention ends the method with a message and no settings;
// a wrong field further down is recorded in the problems, and the rest of the settings is still
// returned. The order is fixed by what the steps need: the unit first, for reading lengths, then
// the follower, on which loads and conversion depend, then the loads, on which the dynamics
// depend.
FactsChoice LiftFactsPanel::settings() const {
    // The texts are kept in named strings because the parser is handed views of them, which must
    // stay valid for the whole call.
    const std::string rocker = rocker_->text().trimmed().toStdString();
    const std::string lash = lash_->text().trimmed().toStdString();
    const std::string seat = seat_->text().trimmed().toStdString();
    const std::optional<std::string> unit = chosenWord(*unit_);
    const std::optional<std::string> degrees = chosenWord(*degrees_);
    const std::optional<std::string> report = chosenWord(*report_);
    // An empty seat is passed as absent, so that its default applies, whereas rocker and lash are
    // passed on even when empty.
    const auto conventions = profile::parseConventions(
        {.unit = viewOf(unit),
         .rocker = rocker,
         .lash = lash,
         .degrees = viewOf(degrees),
         .report = viewOf(report),
         .seat = seat.empty() ? std::nullopt : std::optional(std::string_view(seat))});
    if (!conventions) {
        // Every fact is of the valve lift these give: none without them.
        return profile::Unexpected{conventionProblem(conventions.error())};
    }
    FactsSettings chosen{{}, *conventions};
    // A wrong field is left out, said, and marked; what does not need it stays.
    const auto wrong = [&chosen](QWidget* field, QString why) {
        // Captures the settings by reference, so the helpers must call it only while this method
        // runs, not keep it.
        chosen.problems.push_back({field, std::move(why)});
    };
    chosen.options = factsOptions(chosen.conventions.unit, wrong);
    chosen.follower = follower(chosen.conventions.unit, wrong);
    chosen.loads = valveTrain(chosen.conventions.unit, chosen.follower.has_value(), wrong);
    dynamicsOf(chosen, wrong);
    // The entry "Nothing" has an empty word, so the conversion stays unset and its radius field is
    // not checked.
    if (const std::optional<std::string> target = chosenWord(*convert_)) {
        chosen.convert =
            conversion(*target, chosen.follower.has_value(), chosen.conventions.unit, wrong);
    }
    return chosen;
}

// Parses again and again, since the parser names one wrong field at a time. With step and
// smoothing both wrong, the first two passes report and drop one each and the third returns the
// options. A single pass would hide the second problem until the first was mended.
profile::FactsOptions
LiftFactsPanel::factsOptions(std::optional<profile::LiftUnit> unit,
                             const std::function<void(QWidget*, QString)>& wrong) const {
    const std::string step = step_->text().trimmed().toStdString();
    const std::string start = start_->text().toStdString();
    const std::string heights = heights_->text().toStdString();
    const std::string smoothing = smoothing_->text().trimmed().toStdString();
    // The result is a view of the argument, so it may only be given strings that outlive the texts
    // below, not temporaries.
    const auto unlessEmpty = [](const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
    };
    profile::FactsOptionTexts texts{.step = unlessEmpty(step),
                                    .start = start,
                                    .heights = heights,
                                    .smoothing = unlessEmpty(smoothing),
                                    .unit = unit};
    // Each wrong field in turn, left to its default: the step to none (positions in lines).
    for (;;) {
        const auto options = profile::parseFactsOptions(texts);
        if (options) {
            return *options;
        }
        const profile::FactsField field = options.error();
        // Each case has to clear the text it reports. If it did not, the next pass would meet the
        // same error and the loop would not end.
        switch (field) {
        case profile::FactsField::Step:
            wrong(step_, fieldProblem(field) +
                             QStringLiteral(" The facts are on line numbers meanwhile."));
            // The start goes with the step, because a start angle means nothing on line numbers. A
            // wrong start is therefore not reported if the step was found wrong first.
            texts.step.reset();
            texts.start.reset();
            break;
        case profile::FactsField::Start:
            wrong(start_, fieldProblem(field));
            texts.start.reset();
            break;
        case profile::FactsField::Smoothing:
            wrong(smoothing_, fieldProblem(field));
            texts.smoothing.reset();
            break;
        // None is handled like Heights, so that an error without a field still clears something
        // and the loop moves on.
        case profile::FactsField::Heights:
        case profile::FactsField::None:
            wrong(heights_, fieldProblem(field));
            texts.heights.reset();
            break;
        }
    }
}

// The base circle decides whether there is a follower at all. A roller radius without one is
// marked as wrong, while both fields empty simply mean no follower and no problem.
std::optional<profile::Follower>
LiftFactsPanel::follower(std::optional<profile::LiftUnit> unit,
                         const std::function<void(QWidget*, QString)>& wrong) const {
    const std::string baseCircle = baseCircle_->text().trimmed().toStdString();
    const std::string roller = roller_->text().trimmed().toStdString();
    if (baseCircle.empty()) {
        if (!roller.empty()) {
            wrong(roller_, followerProblem(true));
        }
        return std::nullopt;
    }
    const std::optional<double> base = profile::parseLength(baseCircle, unit, true);
    // A base circle of 0 is refused here as well as a text that cannot be read.
    if (!base || *base == 0) {
        wrong(baseCircle_, followerProblem(false));
        return std::nullopt;
    }
    // No roller stands for a flat face.
    profile::Follower follower{*base, std::nullopt};
    if (!roller.empty()) {
        follower.roller = profile::parseLength(roller, unit, true);
        if (!follower.roller) {
            wrong(roller_, followerProblem(true));
            // Drops the whole follower instead of only the roller: without its roller it would
            // count as flat-faced, and the facts would describe a follower the user did not enter.
            return std::nullopt;
        }
    }
    return follower;
}

// The seven fields are checked as one group, and one problem at most is reported for them. On a
// problem the loads are left out entirely, even if the other fields are right.
std::optional<profile::ValveTrain>
LiftFactsPanel::valveTrain(std::optional<profile::LiftUnit> unit, bool followed,
                           const std::function<void(QWidget*, QString)>& wrong) const {
    // Filled completely before a view of any element is taken. Adding an element later could move
    // the strings and leave the views dangling.
    std::vector<std::string> train;
    for (const QLineEdit* field : trainFields_) {
        train.push_back(field->text().trimmed().toStdString());
    }
    const auto unlessEmpty = [](const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
    };
    // The table's angles are not known here: a train without a step is checked as on angles, and
    // the plot says when the source has none.
    const auto loads = profile::parseValveTrain({.mass = unlessEmpty(train[0]),
                                                 .preload = unlessEmpty(train[1]),
                                                 .springRate = unlessEmpty(train[2]),
                                                 .rpm = unlessEmpty(train[3]),
                                                 .contactWidth = unlessEmpty(train[4]),
                                                 .modulus = unlessEmpty(train[5]),
                                                 .poisson = unlessEmpty(train[6])},
                                                unit, true, followed);
    if (loads) {
        return *loads;
    }
    wrong(trainFieldOf(loads.error()), loadProblem(loads.error()));
    return std::nullopt;
}

// Fills two separate parts of the settings: the dynamics from stiffness and damping, and the surge
// from the spring's wire, coil and coils. It must run after the loads are set, because the
// stiffness is only accepted together with them.
void LiftFactsPanel::dynamicsOf(FactsSettings& chosen, const Wrong& wrong) const {
    const auto text = [](const QLineEdit* field) { return field->text().trimmed().toStdString(); };
    const std::string stiffness = text(ui_.stiffnessField);
    const std::string damping = text(ui_.dampingField);
    // Without a stiffness the dynamics stay unset and the damping is not checked.
    if (!stiffness.empty()) {
        const std::optional<double> rate = profile::parseSpringRate(stiffness);
        if (!rate) {
            wrong(ui_.stiffnessField, QStringLiteral("Stiffness: N/mm, or with N/mm, lbf/in, "
                                                     "greater than 0."));
        } else if (!chosen.loads) {
            wrong(ui_.stiffnessField, QStringLiteral("Stiffness: with the mass, preload and "
                                                     "spring rate."));
        } else {
            // With an empty damping field the train keeps the default damping of its type.
            profile::DynamicTrain train;
            train.stiffness = *rate;
            if (!damping.empty()) {
                const std::optional<double> ratio = profile::parseFactNumber(damping, false);
                // 0 passes and 1 does not. Written as a negated "less than", the last test also
                // refuses a NaN, for which both plain comparisons would be false.
                if (!ratio || *ratio < 0 || !(*ratio < 1)) {
                    wrong(ui_.dampingField, QStringLiteral("Damping: a ratio of 0 or more, below "
                                                           "1, written with a full stop."));
                    return;
                }
                train.damping = *ratio;
            }
            chosen.dynamics = train;
        }
    }
    const std::string wire = text(ui_.wireField);
    const std::string coil = text(ui_.coilField);
    const std::string coils = text(ui_.coilsField);
    // Three empty fields mean that no surge is wanted. As soon as one is filled, the three are
    // needed together.
    if (wire.empty() && coil.empty() && coils.empty()) {
        return;
    }
    const std::optional<profile::LiftUnit> unit = chosen.conventions.unit;
    // The lengths are converted to metres below, which cannot be done for a file whose lift unit
    // is not declared. The problem is shown at the wire, the first of the group.
    if (!unit) {
        wrong(ui_.wireField, QStringLiteral("The spring's surge: its lengths need a lift unit."));
        return;
    }
    const double metres = profile::metresPer(*unit);
    const std::optional<double> wireLength = profile::parseLength(wire, unit, true);
    const std::optional<double> coilLength = profile::parseLength(coil, unit, true);
    const std::optional<double> turns = profile::parseFactNumber(coils, true);
    // Reports only the first value that could not be read, in the order wire, coil, coils, and
    // leaves the surge unset.
    for (const auto& [value, field] : {std::pair{wireLength.has_value(), ui_.wireField},
                                       std::pair{coilLength.has_value(), ui_.coilField},
                                       std::pair{turns.has_value(), ui_.coilsField}}) {
        if (!value) {
            wrong(field, QStringLiteral("The spring's surge: its wire and coil diameters and "
                                        "active coils, each greater than 0."));
            return;
        }
    }
    // All three values are known to be present here, so they can be dereferenced. The diameters
    // become metres, while the number of coils has no unit: at 0.001 metres per unit, a wire of 4
    // is stored as 0.004.
    profile::SpringCoil spring;
    spring.wire = *wireLength * metres;
    spring.coil = *coilLength * metres;
    spring.coils = *turns;
    chosen.surge = spring;
}

std::optional<profile::ConversionTarget>
LiftFactsPanel::conversion(const std::string& target, bool followed,
                           std::optional<profile::LiftUnit> unit,
                           const std::function<void(QWidget*, QString)>& wrong) const {
    // The caller passes whether a follower was accepted, so this also applies when a base circle
    // was typed but the follower was refused. The converting choice is marked, as it is what
    // cannot be carried out.
    if (!followed) {
        wrong(convert_, QStringLiteral("Convert to: the base circle the profile was measured on."));
        return std::nullopt;
    }
    const std::string radius = convertRadius_->text().trimmed().toStdString();
    using Kind = profile::ConversionTarget::Kind;
    const Kind kind = target == "flat"    ? Kind::Flat
                      : target == "wheel" ? Kind::Wheel
                                          : Kind::Roller;
    // An empty radius is passed as absent, and the parser decides by the kind whether that will
    // do: a flat face takes none.
    std::optional<profile::ConversionTarget> convert = profile::parseConversionTarget(
        kind, radius.empty() ? std::nullopt : std::optional<std::string_view>(radius), unit);
    if (!convert) {
        wrong(convertRadius_,
              QStringLiteral("Its radius: a length (with a full stop, a unit suffix only with a "
                             "lift unit): 0 or more for a roller (0: a knife edge), greater than 0 "
                             "for the wheel; empty for a flat face."));
    }
    // Empty when the radius was refused, so the conversion is skipped and the other facts remain.
    return convert;
}

// The numbers are positions in trainFields_ as the constructor fills it. Problems of the train as
// a whole, such as a missing unit or an incomplete trio, go to the default.
QWidget* LiftFactsPanel::trainFieldOf(profile::LoadProblem problem) const {
    switch (problem) {
    case profile::LoadProblem::Preload:
        return trainFields_[1];
    case profile::LoadProblem::SpringRate:
        return trainFields_[2];
    case profile::LoadProblem::Rpm:
    case profile::LoadProblem::RpmAlone:
        return trainFields_[3];
    case profile::LoadProblem::ContactWidth:
    case profile::LoadProblem::ContactWidthAlone:
    case profile::LoadProblem::ContactWidthWithoutFollower:
        return trainFields_[4];
    case profile::LoadProblem::Modulus:
    case profile::LoadProblem::ModulusAlone:
        return trainFields_[5];
    case profile::LoadProblem::Poisson:
    case profile::LoadProblem::PoissonAlone:
        return trainFields_[6];
    default:
        break;
    }
    return trainFields_[0]; // the mass, which the train starts from
}

void LiftFactsPanel::setComparisonProblem(const QString& problem) {
    // Kept besides being shown, because showFacts() rewrites the label each time and starts from
    // this text.
    comparisonProblem_ = problem;
    comparison_->setText(problem);
}

// The angles' sentence and the field marks are brought up to date before the report is looked at,
// so they are right even when there are no facts. Only then does a failed report end the method
// with its reason.
void LiftFactsPanel::showFacts(const FactsShown& report, const profile::Conventions& conventions,
                               const QString& referenceName, const std::optional<FactsTable>& table,
                               const FactsChoice& choice) {
    // The starting text; a comparison in the report, or its failure for lack of common angles,
    // replaces it below.
    comparison_->setText(comparisonProblem_);
    angles_->setText(anglesText(table));
    markFields(choice);
    if (!report) {
        showNoFacts(report.error());
        return;
    }
    QStringList problems;
    // The conditional yields a vector of its own, a copy or an empty one, which lives until the
    // loop ends. A choice that failed outright carries no settings, hence no problems to list.
    for (const FactsSettings::Problem& problem :
         choice ? choice->problems : std::vector<FactsSettings::Problem>{}) {
        problems << problem.why;
    }
    message_->setText(problems.join(u'\n'));
    const profile::ProfileFacts& facts = report->facts;
    const std::optional<profile::Comparison>& comparison = report->comparison;
    // Every figure says its unit: the declared degrees' kind once any convention is declared.
    const bool declared = !profile::conventionsText(conventions).empty();
    // Positions are lines only if there are neither table angles nor a step. Otherwise they are
    // degrees: "crank deg" if conventions are declared and reported in crank degrees, plain "deg"
    // if none are declared.
    const QString positions =
        !facts.tableAngles && !report->options.step ? QStringLiteral("line")
        : declared ? qtText(profile::degreeWord(conventions.report)) + QStringLiteral(" deg")
                   : QStringLiteral("deg");
    // Takes precedence over a comparison, since without a common angle there are no deviations to
    // state.
    if (report->noAngleInCommon) {
        comparison_->setText(
            QStringLiteral("No comparison with %1: no angle in common.").arg(referenceName));
    } else if (comparison) {
        // The sentence leaves units out where the table would say "lift" or "line": an undeclared
        // unit and line positions are passed as empty.
        comparison_->setText(comparisonSummary(
            referenceName, *comparison, conventions.unit ? liftUnitWord(conventions) : QString(),
            positions == QStringLiteral("line") ? QString() : positions));
    }
    const profile::FactTable& factTable = report->table;
    showRows(factRows(factTable, conventions, positions), true, positions, factTable.compared);
    QStringList warnings = warningsOf(factTable);
    const profile::Resolution& resolution = report->resolution;
    // Joins the table's own warnings as a last line in the same label, so it has to be added
    // before the label is set.
    if (resolution.warning) {
        warnings << QStringLiteral("Resolution: lift in steps of %1 can fake accelerations of %2, "
                                   "over a tenth of the largest. A smoothing window helps.")
                        .arg(number(resolution.lift), number(resolution.accelerationNoise));
    }
    warnings_->setText(warnings.join(u'\n'));
    const std::string crowded = profile::crowdedText(facts);
    resolution_->setText(crowded.empty()
                             ? QString()
                             : QStringLiteral("Smoothing: ") +
                                   QString::fromStdString(profile::withFullStop(crowded)));
}

namespace {

// Frames `field` as wrong with `why` as its tool tip, or gives it back its own tool tip.
void markWrong(QWidget& field, bool wrong, const QString& why = {}) {
    // The designed tool tip is saved only on the change from right to wrong. Saving it again on a
    // field already marked would store the last reason in its place, and the original would be
    // lost.
    if (wrong && !field.property("wrong").toBool()) {
        field.setProperty("designedToolTip", field.toolTip());
    }
    field.setToolTip(wrong ? why : field.property("designedToolTip").toString());
    // The panel's style sheet selects on this property, and its frame colour repeats
    // kWarningColour as text, so a change of the red has to be made in both places.
    field.setProperty("wrong", wrong);
    // Qt does not apply property selectors anew when a dynamic property changes. Without unpolish
    // and polish the frame would not appear or vanish.
    field.style()->unpolish(&field);
    field.style()->polish(&field);
}

} // namespace

void LiftFactsPanel::markFields(const FactsChoice& choice) {
    // Clears the old marks first, so a field that has been put right loses its frame. Only fields
    // marked before are reset: the others have no saved tool tip, and resetting them would wipe
    // their own.
    for (QWidget* field : findChildren<QWidget*>()) {
        if (field->property("wrong").toBool()) {
            markWrong(*field, false);
        }
    }
    // If a field has several problems, the last reason becomes its tool tip, while the message
    // above the table lists them all.
    for (const FactsSettings::Problem& problem :
         choice ? choice->problems : std::vector<FactsSettings::Problem>{}) {
        markWrong(*problem.field, true, problem.why);
    }
}

// Leaves the comparison and angles labels alone, since showFacts() has already set them when it
// calls this.
void LiftFactsPanel::showNoFacts(const QString& reason) {
    message_->setText(reason);
    resolution_->clear();
    warnings_->clear();
    showRows({}, false, {}, false);
}

// Header and cells are built under the same two flags and must stay in the same order. With both
// set the columns are Fact, Value, Unit, At, Reference, Difference; with neither, Fact, Value, At.
void LiftFactsPanel::showRows(const std::vector<Row>& rows, bool units, const QString& positions,
                              bool compared) {
    QStringList columns{QStringLiteral("Fact"), QStringLiteral("Value")};
    if (units) {
        columns << QStringLiteral("Unit");
    }
    columns << (positions.isEmpty() ? QStringLiteral("At")
                                    : QStringLiteral("At (%1)").arg(positions));
    if (compared) {
        columns << QStringLiteral("Reference") << QStringLiteral("Difference");
    }
    std::vector<QStringList> cells;
    for (const Row& fact : rows) {
        QStringList shown{fact.fact, fact.value};
        if (units) {
            shown << fact.unit;
        }
        shown << fact.at;
        if (compared) {
            shown << fact.reference << fact.difference;
        }
        cells.push_back(std::move(shown));
    }
    // The contents go in before the columns are sized below, as the widths are measured from the
    // cells then in the model.
    model_->show(std::move(columns), std::move(cells));
    // Every column as wide as its cells: the names stay whole and the table scrolls sideways.
    ui_.factsTable->resizeColumnsToContents();
    // Without rows there would be only a header line to copy.
    copy_->setEnabled(!rows.empty());
}

QString LiftFactsPanel::tableText() const {
    return model_->text();
}
