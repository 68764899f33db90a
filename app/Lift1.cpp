/*
 * Runs the main window: its three text boxes hold the source profile and the opening and closing
 * halves, and its commands fill or save them or open the other windows. Buttons, shortcuts, menu
 * entries and dropped files all end in the same few methods, run under a guard that shows
 * exceptions in the error box. After a load the plot window is told of the new profile, and table_
 * and designComment_ record where the source text came from. The other windows are created at
 * first use and kept, so a handler must create its window or rely on its action being disabled
 * until then.
 */
#include "Lift1.h"

#include "Application.h"
#include "BusyCursor.h"
#include "ErrorBox.h"
#include "FileDrops.h"
#include "QtText.h"
#include "WindowPlace.h"
#include "commands/ProfileSplit.h"
#include "commands/SaveHalves.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QShowEvent>
#include <QTimer>

TForm1* Form1 = nullptr;

namespace {

// The window's designed outer frame: position and size including the window system's border.
constexpr QPoint kFramePosition(364, 205);
constexpr QSize kFrameSize(449, 538);
// The captions' designed sizes.
constexpr QSize kCaption1Size(23, 13);
constexpr QSize kCaption2Size(20, 13);

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), TForm1Controls(this), open1(QtFileDialog::Purpose::Open, this),
      save1(QtFileDialog::Purpose::Save, this),
      openTable1(QtFileDialog::Purpose::Open, this, QStringLiteral("Open Table")), columns1(this),
      sourceList_(*memo1), openingList_(*memo2), closingList_(*memo3),
      commands_(makeCommands(this)) {
    // A first placing, before the border is known; fitOuterFrame repeats it once the window is on
    // screen.
    move(kFramePosition);
    fitCaptions();
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    connectCommands();
    // The way to the rest of the program from the form as it is: its buttons name the keys.
    Button1->setToolTip(QStringLiteral(
        "Open a lift file and split it (Ctrl+O). The lift plot, "
        "its facts and comparisons: Ctrl+L; a table: Ctrl+T; the "
        "camshaft: Ctrl+K; a lobe from its events: Ctrl+D; all of them in a box's right-click "
        "menu. The guide: F1."));
    Button2->setToolTip(QStringLiteral("Save the halves as NAME.OPN and NAME.CLS (Ctrl+S). The "
                                       "lift plot: Ctrl+L; the guide: F1."));
    // A file dropped on the window opens as Open File opens it, a table as Open Table... does.
    const auto opened = [this](const std::string& path) { openDropped(path); };
    acceptFileDrops(*this, opened);
    for (QPlainTextEdit* box : {memo1, memo2, memo3}) {
        // Drags over a scrolling text box arrive at its viewport, so the filter goes there and not
        // on the box.
        acceptFileDrops(*box->viewport(), opened);
        // Key events, unlike drags, go to the box itself.
        passShortcuts(*box, commands_);
        // With this policy the box sends the signal connected below instead of opening its
        // standard menu.
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                [this, box](const QPoint& position) {
                    runGuarded([this, box, position] { showBoxMenu(*box, position); });
                });
    }
}

void TForm1::connectCommands() {
    const Commands& c = commands_;
    // Every command goes through this helper, so none can let an exception out into Qt.
    const auto run = [this](QAction* action, std::function<void()> command) {
        connectGuarded(action, &QAction::triggered, this, std::move(command));
    };
    run(c.openFile, [this] { Button1Click(Button1); });
    run(c.saveFiles, [this] { Button2Click(Button2); });
    run(c.openTable, [this] { openTable(); });
    run(c.showLiftPlot, [this] { showLiftPlot(); });
    run(c.camshaft, [this] { showCamshaft(); });
    // The plot window's commands open it first.
    run(c.compare, [this] {
        showLiftPlot();
        liftPlot_->askAndCompare();
    });
    // Uses the plot window without creating it. This holds because the action starts disabled, and
    // a disabled action is not triggered; the same goes for the two saving commands below that do
    // not call showLiftPlot.
    run(c.clearComparison, [this] { liftPlot_->clearComparison(); }); // enabled with a plot
    run(c.savePlot, [this] {
        showLiftPlot();
        liftPlot_->askAndSavePlot();
    });
    run(c.saveConverted, [this] { liftPlot_->askAndSaveConverted(); });
    run(c.saveOutline, [this] { liftPlot_->askAndSaveOutline(); }); // enabled with an outline
    // The camshaft window prints its card; any other, the plot window's page.
    const auto printing = [this](bool pdf) {
        // Asked when the command runs, not when it is connected, so one key prints whichever
        // window is in front.
        if (camshaft_ && QApplication::activeWindow() == camshaft_.get()) {
            pdf ? camshaft_->askAndSavePdf() : camshaft_->askAndPrint();
            return;
        }
        showLiftPlot();
        pdf ? liftPlot_->askAndSavePdf() : liftPlot_->askAndPrint();
    };
    // The helper is copied into the connection, since the local one is gone when this method
    // returns.
    run(c.print, [printing] { printing(false); });
    run(c.savePdf, [printing] { printing(true); });
    run(c.copyFacts, [this] {
        showLiftPlot();
        liftPlot_->copyFacts();
    });
    run(c.designLobe, [this] { designLobe(); });
    run(c.measuredCamshaft, [this] { showMeasuredCamshaft(); });
    run(c.guide, [this] { showGuide(); });
    run(c.about, [] { showAbout(QApplication::activeWindow()); });
    const std::vector<QAction*> actions = c.all();
    // A shortcut works in the windows that hold its action, so the other windows add the same
    // actions to themselves.
    addActions(QList<QAction*>(actions.begin(), actions.end()));
}

void TForm1::Button1Click(QObject* /*Sender*/) {
    openFrom(open1);
}

void TForm1::openDropped(const std::string& path) {
    // Takes the place of a file dialog whose choice is already made, so a drop follows the same
    // path as the menu command.
    profile::ChosenFile dropped(path);
    if (profile::isLiftTableFile(path, Application::instance().decimalSeparator())) {
        openTableFrom(dropped);
    } else {
        openFrom(dropped);
    }
}

void TForm1::openFrom(profile::FileDialog& chooser) {
    BusyAfterChoice dialog(chooser);
    try {
        profile::openAndSplit({sourceList_, openingList_, closingList_}, dialog,
                              Application::instance().decimalSeparator());
    } catch (...) {
        newProfile(); // a refused file is in the source box too
        // Goes on to the guard around the command, which shows the message; the plot window has
        // been told by then.
        throw;
    }
    linkTable(std::nullopt);
    designComment_.clear();
    newProfile();
}

void TForm1::newProfile() {
    // A plot window that does not exist yet needs no notice: it reads the boxes when it is
    // created.
    if (liftPlot_) {
        liftPlot_->newProfile();
    }
}

void TForm1::openTable() {
    openTableFrom(openTable1);
}

void TForm1::openTableFrom(profile::FileDialog& chooser) {
    BusyAfterChoice dialog(chooser);
    const std::optional<profile::OpenedTable> opened =
        profile::openTableAndSplit({sourceList_, openingList_, closingList_}, dialog, columns1,
                                   Application::instance().decimalSeparator());
    if (!opened) {
        return; // cancelled: everything as it was
    }
    newProfile();
    designComment_ = opened->firstLine;
    const QString name = QFileInfo(qtText(chooser.fileName())).fileName();
    // The source text is read back only after the boxes have been filled. It is the mark by which
    // designLobe later tells whether the box still holds these rows.
    linkTable(
        PlotTable{name, memo1->toPlainText(), opened->angles, opened->rowLines, opened->even});
    if (opened->unevenSteps) {
        // Said once, as the table comes in; the halves are as the rows give them.
        QMessageBox::information(
            this, QStringLiteral("Open Table"),
            QStringLiteral("%1: %2. An even step in Read Table takes the table again on even "
                           "steps.")
                .arg(name, qtText(profile::unevenStepsWarning(*opened->unevenSteps))));
    }
}

void TForm1::linkTable(std::optional<PlotTable> table) {
    // Kept here even without a plot window, because showLiftPlot hands it to one created later.
    table_ = std::move(table);
    if (liftPlot_) {
        liftPlot_->setTable(table_);
    }
}

void TForm1::Button2Click(QObject* /*Sender*/) {
    BusyAfterChoice dialog(save1);
    profile::saveHalves(dialog, openingList_, closingList_);
}

void TForm1::showLiftPlot() {
    // Created once and then reused, so the window keeps its state, and the place the user gave it,
    // between calls.
    if (!liftPlot_) {
        liftPlot_ = std::make_unique<LiftPlotWindow>(
            *memo1, *memo2, *memo3, [] { return Application::instance().decimalSeparator(); });
        // A window of its own, which closes with the main window.
        liftPlot_->setParent(this, Qt::Window);
        liftPlot_->setCommands(commands_);
        liftPlot_->setTable(table_);
        placeBeside(*liftPlot_, *this, liftPlot_->size());
        // The plot window only asks for the camshaft; this window owns it and decides whether to
        // create or refresh it.
        connect(liftPlot_.get(), &LiftPlotWindow::camshaftWanted, this,
                [this] { runGuarded([this] { showCamshaft(); }); });
    } else {
        liftPlot_->refresh(); // a new window has just read the boxes
    }
    liftPlot_->show();
    liftPlot_->raise();
    liftPlot_->activateWindow();
}

void TForm1::showCamshaft() {
    if (!camshaft_) {
        // The source box's table, while the box holds its rows.
        camshaft_ = std::make_unique<CamshaftWindow>(
            *memo1, [this] { return table_; },
            [] { return Application::instance().decimalSeparator(); });
        camshaft_->setParent(this, Qt::Window);
        const std::vector<QAction*> actions = commands_.all();
        camshaft_->addActions(QList<QAction*>(actions.begin(), actions.end()));
        placeBeside(*camshaft_, *this, camshaft_->size());
    } else {
        camshaft_->refresh();
    }
    camshaft_->show();
    camshaft_->raise();
    camshaft_->activateWindow();
}

void TForm1::designLobe() {
    if (!design_) {
        design_ = std::make_unique<DesignLobeDialog>(this);
        const std::vector<QAction*> actions = commands_.all();
        design_->addActions(QList<QAction*>(actions.begin(), actions.end()));
        // Connected only where the dialog is created; connecting at each opening would load the
        // design several times for one OK.
        connect(design_.get(), &QDialog::accepted, this,
                [this] { runGuarded([this] { useDesign(); }); });
    }
    // The source box still holds the design's rows as they came.
    const bool linked = table_ && memo1->toPlainText() == table_->sourceText;
    // Both conditions are needed: the comment must read as a design, and the source text must be
    // unchanged since it was loaded. Otherwise the dialog keeps the fields it had.
    if (const auto texts = profile::designTextsFrom(designComment_); texts && linked) {
        design_->setFields(*texts);
    }
    placeBeside(*design_, *this, design_->size());
    // Does not wait for an answer; OK arrives later through the accepted signal and runs
    // useDesign.
    design_->show();
    design_->raise();
    design_->activateWindow();
}

void TForm1::useDesign() {
    std::vector<double> angles;
    std::vector<double> lifts;
    // Splits the rows into two lists that stay parallel: entry i of both belongs to row i.
    for (const profile::DesignRow& row : design_->rows()) {
        angles.push_back(row.at);
        lifts.push_back(row.lift);
    }
    const profile::OpenedTable opened =
        profile::loadRows({sourceList_, openingList_, closingList_}, angles, lifts,
                          Application::instance().decimalSeparator());
    newProfile();
    // Written in the form of a table's first comment line, so designTextsFrom can read it back and
    // the next Design Lobe refills the fields.
    designComment_ = "# " + design_->commentLine();
    // Must follow loadRows, because it records the text that the load has just put into the source
    // box.
    linkTable(PlotTable{QStringLiteral("Designed lobe"), memo1->toPlainText(), opened.angles,
                        opened.rowLines, std::nullopt});
}

void TForm1::showMeasuredCamshaft() {
    if (!measured_) {
        measured_ = std::make_unique<MeasuredCamshaftWindow>(
            [] { return Application::instance().decimalSeparator(); });
        measured_->setParent(this, Qt::Window);
        const std::vector<QAction*> actions = commands_.all();
        measured_->addActions(QList<QAction*>(actions.begin(), actions.end()));
        placeBeside(*measured_, *this, measured_->size());
    }
    // There is nothing to refresh for a window already created: it is given only the decimal
    // separator, not the boxes.
    measured_->show();
    measured_->raise();
    measured_->activateWindow();
}

void TForm1::showGuide() {
    if (!guide_) {
        guide_ = std::make_unique<GuideWindow>(this);
        placeBeside(*guide_, *this, guide_->size());
    }
    guide_->show();
    guide_->raise();
    guide_->activateWindow();
}

void TForm1::showBoxMenu(QPlainTextEdit& box, const QPoint& position) {
    // The caller owns a standard menu made this way. exec waits for the choice, so the menu lives
    // long enough.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu(position));
    menu->addSeparator();
    // Entries of the menu's own that run the commands and show their keys, which stay the
    // window's.
    for (const auto& [text, command] : {std::pair{"Show Lift Plot", commands_.showLiftPlot},
                                        std::pair{"Open Table...", commands_.openTable},
                                        std::pair{"Show Camshaft", commands_.camshaft},
                                        std::pair{"Design Lobe...", commands_.designLobe}}) {
        QAction* entry = menu->addAction(QString::fromUtf8(text));
        entry->setShortcut(command->shortcut());
        // Limits the key to the menu entry. With the usual window-wide context the same key would
        // belong to two actions, and Qt would treat it as ambiguous and run neither.
        entry->setShortcutContext(Qt::WidgetShortcut);
        // Passes through the command's own trigger, so its connection and enabled state apply to
        // this entry too.
        connect(entry, &QAction::triggered, command, &QAction::trigger);
    }
    menu->exec(box.mapToGlobal(position));
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once the frame has been fitted, hiding and showing the window again leaves the user's size
    // and position alone.
    if (!frameFitted_) {
        // The window system reports its border only once the window is mapped.
        QTimer::singleShot(0, this, &TForm1::fitOuterFrame);
    }
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes the size the texts need, so the captions are measured again.
        fitCaptions();
    }
}

void TForm1::fitCaptions() {
    // The designed sizes are the captions' sizes in the designed font; in another font each
    // caption grows from where it stands until its text fits.
    for (const auto& [caption, designed] :
         {std::pair{Label1, kCaption1Size}, std::pair{Label2, kCaption2Size}}) {
        // Takes the larger of each dimension: a designed 23 by 13 and a needed 30 by 12 give 30 by
        // 13. It starts from the designed size each time, so a return to a smaller font shrinks
        // the caption again.
        caption->resize(designed.expandedTo(caption->sizeHint()));
    }
}

void TForm1::fitOuterFrame() {
    // The frame's size less the inner size is the border on both sides together. A border of 16 by
    // 39 leaves 449 - 16 = 433 by 538 - 39 = 499 for the inside.
    const QSize border = frameGeometry().size() - size();
    frameFitted_ = true;
    // isEmpty holds when either dimension is zero or less; the window then keeps its size and
    // place, and no second attempt follows.
    if (!border.isEmpty()) {
        resize(kFrameSize - border);
        move(kFramePosition);
    }
}
