#pragma once

#include "LiftFacts.h"
#include "LiftPlot.h"
#include "PrintedPages.h"
#include "QtFileDialog.h"
#include "analysis/CamCard.h"
#include "analysis/CardCheck.h"
#include "ui_Camshaft.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The "Camshaft" window: an intake and an exhaust lobe, each a lift file or the main window's
// profile, phased on the crank by the fields (ICL with LSA or ECL, or the overlap TDC); both
// valve lifts drawn on one crank axis from -360 to 360 with TDC and BDC marked and the overlap
// shaded; the cam card as tables (Copy puts it on the clipboard as the command prints it); and a
// box where a typed card is pasted, checked against its own arithmetic and the lobes, its
// differences beside it. It follows edits shortly after typing stops, never changes a box or a
// file but a saved plot, and shows no error box.
class CamshaftWindow : public QWidget {
    Q_OBJECT
public:
    // The main window's source box, the table it was opened from while it holds its rows (else
    // none), and where to read the decimal separator from.
    CamshaftWindow(QPlainTextEdit& source, std::function<std::optional<PlotTable>()> table,
                   std::function<std::string()> decimalSeparator);

    // Redraws and recomputes from the fields now.
    void refresh();
    // Reads the lobe from the lift file at `path` (UTF-8), once now; none: the main window's
    // profile. A file that does not split is said in the card's place.
    void setLobeFile(profile::CardValve valve, std::optional<std::string> path);
    // Writes the plot as Save Plot does (`beforeStep` is for tests).
    bool savePlot(const PlotFile& file, const profile::BeforeStep& beforeStep = {}) const;
    // What Copy copies: the card as the command prints it; empty without a card.
    QString cardText() const { return cardText_; }
    // The card as a printed page: its heading, the crank-axis plot, the card's table and the
    // typed card's check.
    PrintedPage printedCard() const;
    // Print...: the system's print dialog on the printer, then the page; nothing without a card.
    void askAndPrint();
    // Save PDF...: asks for a file (its filter the paper) and writes the page there, all or
    // nothing.
    void askAndSavePdf();
    // The printer Print... prints on and the dialog Save PDF... asks with, for driving the window
    // from a program.
    QPrinter& printer() { return printer_; }
    QtFileDialog& savePdfDialog() { return savePdfDialog_; }

private:
    // A lobe as read when chosen, or the main window's profile.
    struct Lobe {
        std::optional<std::string> path; // none: the main window's profile
        QString name;
        std::vector<double> values;
        std::vector<double> angles;
        std::size_t peak = 0;
        QString problem; // why the file is no lobe
        // The main window's table taken again on even steps: where its lines lie.
        std::optional<profile::EvenLines> even{};
    };

    void chooseLobe(profile::CardValve valve);
    void readLobe(Lobe& lobe) const;
    // The main window's profile as a lobe now, or why it is none.
    Lobe windowLobe() const;
    // A lobe as the card's heading names it: its file's name, or the window's profile.
    static std::string headingName(const Lobe& lobe);
    void showCard(const profile::CamCard& card, const profile::CardOptions& options,
                  const profile::CardLobes& lobes, const profile::Conventions& conventions);
    // The pasted card checked against the lobes' card.
    void showCheck(const profile::CardCheck& check);
    void showNoCard(const QString& why);
    Lobe& lobeOf(profile::CardValve valve) {
        return valve == profile::CardValve::Intake ? intake_ : exhaust_;
    }

    QPlainTextEdit& source_;
    std::function<std::optional<PlotTable>()> table_;
    std::function<std::string()> decimalSeparator_;
    Lobe intake_;
    Lobe exhaust_;
    QString cardText_;
    QStringList cardHeading_; // the card's heading lines, as Copy gives them
    // The form, and its controls, each with an object name: "intakeFile", "exhaustFile" (what each
    // lobe is), "intakeChoose", "exhaustChoose", "intakeWindow", "exhaustWindow" (the main window's
    // profile), "tablesChoice" (files are tables), "stepField", "startField", "heightsField",
    // "centreHeightField", "seatField", "toleranceField", "unitChoice", "degreesChoice",
    // "iclField", "lsaField", "eclField", "tdcField", "intakeRockerField", "intakeLashField",
    // "exhaustRockerField", "exhaustLashField", "canvas", "cardMessage", "figuresTable",
    // "eventsTable", "copyButton", "savePlotButton", "typedCard", "checkTable", "checkMessage".
    Ui::CamshaftForm ui_;
    QLineEdit* intakeFile_;
    QLineEdit* exhaustFile_;
    QCheckBox* tables_;
    QLineEdit* step_;
    QLineEdit* start_;
    QLineEdit* heights_;
    QLineEdit* centreHeight_;
    QLineEdit* seat_;
    QLineEdit* tolerance_;
    QComboBox* unit_;
    QComboBox* degrees_;
    QLineEdit* icl_;
    QLineEdit* lsa_;
    QLineEdit* ecl_;
    QLineEdit* tdc_;
    QLineEdit* intakeRocker_;
    QLineEdit* intakeLash_;
    QLineEdit* exhaustRocker_;
    QLineEdit* exhaustLash_;
    LiftPlotCanvas* canvas_;
    QLabel* message_;
    FactsTableModel* card_;
    QPlainTextEdit* typedCard_;
    FactsTableModel* check_;
    QLabel* checkMessage_;
    QtFileDialog openDialog_;
    QtFileDialog saveDialog_;
    QtFileDialog savePdfDialog_;
    QPrinter printer_;
    QTimer refreshSoon_;
};
