/*
 * Runs the main window, and the windows it opens, inside one process and compares what they show
 * and write with exact expected text. Qt Test calls init() before each test and cleanup() after
 * it, so a test starts with a fresh main window and an empty temporary folder. A test writes its
 * input into that folder, prepares the answer to the dialog it is about to raise, triggers the
 * command by key, click, drop or action, and then reads boxes, tables, panes or saved files. The
 * order matters: a modal dialog holds up the call that opened it, so its answer has to be waiting
 * beforehand. Child widgets are found by object name, which makes those names part of what the
 * tests depend on.
 */
#include "Application.h"
#include "DesignLobe.h"
#include "Lift1.h"
#include "ModalScript.h"
#include "QtTestOutput.h"
#include "WindowPlace.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>

// Drives the windows as a designer meets them: their menus and keys, on the offscreen platform.
class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test treats these two names specially: they wrap every test rather than count as tests
    // themselves.
    void init();
    void cleanup();

    // As a private slot, each of these is run by Qt Test in the order declared. A helper placed in
    // this section would be run as a test too, if it took no arguments, so the helpers stand under
    // plain private.
    void thePlotsMenuBarShowsEveryCommandWithItsKey();
    void theKeysRunTheCommandsInTheMainWindowWithoutEditingItsBoxes();
    void theKeysRunTheMainWindowsButtonsFromThePlotWindow();
    void helpOpensTheGuideAndSaysTheVersion();
    void cancellingOpenTableChangesNothing();
    void aNewProfileShowsWhole();
    void everyWindowFitsASmallScreen();
    void aDroppedFileOpensAsItsKindOpens();
    void warningsStandAboveTheFacts();
    void everyWrongFieldIsMarkedAndTheRestStays();
    void halvesOfARefusedSourceStandApart();
    void aRefusedLobeOrReferenceNamesItsLine();
    void aWindowOpensBesideTheMainOneWithinTheScreen();
    void aLobeDesignedFromItsEventsFillsTheSourceBox();
    void aMeasuredCamshaftShowsItsSheet();
    void theTrainAsASpringShowsItsContactForceAndFloatSpeed();
    void saveOutlineWritesADrawingOrItsCsv();

private:
    // Writes `text` to `name` in the test's folder; its path, empty when it cannot.
    QString written(const QString& name, const QByteArray& text);
    // Opens `text` as the file `name` with Open File and shows the lift plot; the plot window,
    // or null when the file did not open.
    LiftPlotWindow* openedInPlot(const QString& name, const QByteArray& text);

    // Declared before the window, so it is destroyed after it should the object go while both are
    // still set.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TForm1> form_;
};

// A failed QVERIFY in here makes Qt Test skip the test body, so tests may take form_ as shown and
// exposed.
void DesktopTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void DesktopTest::cleanup() {
    // The window closes first, while the folder its files came from still exists.
    form_.reset();
    dir_.reset();
}

// Goes through the real Open File button, so the profile is split and stored as it is for a user.
// Callers check the result for null before looking up fields in the window.
LiftPlotWindow* DesktopTest::openedInPlot(const QString& name, const QByteArray& text) {
    ModalScript script(form_.get());
    // The choice is queued before the click, because click() does not return until the dialog it
    // opens has closed.
    script.chooseFile(written(name, text));
    form_->Button1->click();
    // An unfinished script means the expected dialogs did not all come and go, which is taken as
    // the file not having opened.
    if (!script.finished()) {
        return nullptr;
    }
    form_->showLiftPlot();
    return form_->liftPlot();
}

// Opening with WriteOnly truncates, so writing the same name twice in one test replaces the first
// text.
QString DesktopTest::written(const QString& name, const QByteArray& text) {
    QFile file(dir_->filePath(name));
    // The open is tested first, so write() runs on an open file, and a short write counts as a
    // failure. The QFile's destructor flushes and closes it on return, so the whole text is on
    // disk before a window reads it.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? file.fileName()
                                                                              : QString();
}

// Flattens the menu bar into one string per menu, so a single comparison covers wording, order,
// mnemonics and keys. Adding, renaming or moving a command means changing the expected list here.
void DesktopTest::thePlotsMenuBarShowsEveryCommandWithItsKey() {
    form_->showLiftPlot();
    auto* bar = form_->liftPlot()->findChild<QMenuBar*>(QStringLiteral("menuBar"));
    QVERIFY(bar != nullptr);
    QStringList shown;
    for (QAction* menu : bar->actions()) {
        QStringList entries;
        // Each action on the bar stands for a menu, and menu() gives the popup whose entries are
        // listed.
        for (QAction* entry : menu->menu()->actions()) {
            if (!entry->isSeparator()) {
                // text() keeps the ampersand of a mnemonic and toString() gives the portable form
                // of the key, such as "Save Plot... (Ctrl+Shift+S)". An entry without a key gets
                // no brackets.
                entries << entry->text() +
                               (entry->shortcut().isEmpty()
                                    ? QString()
                                    : QStringLiteral(" (%1)").arg(entry->shortcut().toString()));
            }
        }
        shown << menu->text() + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    QCOMPARE(shown,
             (QStringList{
                 QStringLiteral("&File: Open File (Ctrl+O), Open Table... (Ctrl+T), Save "
                                "Files (Ctrl+S), Save Plot... (Ctrl+Shift+S), Save "
                                "Converted..., Save Outline..., Print... (Ctrl+P), Save PDF..."),
                 QStringLiteral("&Edit: Copy"),
                 QStringLiteral("&View: Show Lift Plot (Ctrl+L), Camshaft... (Ctrl+K)"),
                 QStringLiteral(
                     "&Tools: Compare... (Ctrl+R), Clear comparison, Design Lobe... (Ctrl+D), "
                     "Measured Camshaft..."),
                 QStringLiteral("&Help: Guide (F1), About"),
             }));
    // What applies only with a comparison or a conversion waits for one.
    QVERIFY(!form_->commands().clearComparison->isEnabled());
    QVERIFY(!form_->commands().saveConverted->isEnabled());
    QVERIFY(!form_->commands().saveOutline->isEnabled());
}

void DesktopTest::theKeysRunTheCommandsInTheMainWindowWithoutEditingItsBoxes() {
    // Window shortcuts are matched against the active window, so it is set explicitly before the
    // keys are sent.
    QApplication::setActiveWindow(form_.get());
    form_->memo1->setPlainText(QStringLiteral("1\n2\n3\n"));
    form_->memo1->setFocus();
    QTextCursor start = form_->memo1->textCursor();
    // With the cursor at 0, a box that handled Ctrl+K itself would turn "1\n2\n3\n" into
    // "\n2\n3\n", and the comparison after the key would show it.
    start.setPosition(0);
    form_->memo1->setTextCursor(start);
    // Ctrl+K deletes to the line's end in a text box; here it opens the camshaft.
    QTest::keyClick(form_->memo1, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(form_->camshaft() != nullptr && form_->camshaft()->isVisible());
    QCOMPARE(form_->memo1->toPlainText(), QStringLiteral("1\n2\n3\n"));

    // Ctrl+O is Open File: its dialog, then the halves.
    const QString file = written(QStringLiteral("cam.txt"), "1\n3\n2\n");
    // The camshaft window has just been opened, so the main window is made active again before the
    // next key.
    QApplication::setActiveWindow(form_.get());
    form_->memo1->setFocus();
    {
        ModalScript script(form_.get());
        script.chooseFile(file);
        QTest::keyClick(form_->memo1, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(script.finished());
    }
    // The closing half runs from the peak to the last line: of 1, 3, 2 the peak is 3, leaving 3
    // and 2, each with ten decimals.
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("3.0000000000\n2.0000000000\n"));

    // The box's context menu shows each command's key.
    QStringList entries;
    // The timer is started before the menu is asked for. The menu keeps control in its own event
    // loop, so this callback is the one chance to read it, and closing it there lets the request
    // return. Capturing entries by reference works because that happens before this function goes
    // on.
    QTimer::singleShot(50, [&entries] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                if (!action->shortcut().isEmpty()) {
                    entries << action->text() + QStringLiteral(" ") + action->shortcut().toString();
                }
            }
            menu->close();
        }
    });
    // The entries are checked straight after this line without waiting, so it relies on the menu
    // being opened and closed within the call.
    emit form_->memo2->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(entries.contains(QStringLiteral("Show Lift Plot Ctrl+L")));
    QVERIFY(entries.contains(QStringLiteral("Open Table... Ctrl+T")));
    QVERIFY(entries.contains(QStringLiteral("Show Camshaft Ctrl+K")));
}

void DesktopTest::theKeysRunTheMainWindowsButtonsFromThePlotWindow() {
    form_->showLiftPlot();
    LiftPlotWindow* plot = form_->liftPlot();
    // The plot window must be the active one here, otherwise the key could be matched by the main
    // window and the test would prove nothing about the plot's own shortcuts.
    QApplication::setActiveWindow(plot);
    const QString file = written(QStringLiteral("lobe.txt"), "0\n5\n9\n4\n");
    {
        ModalScript script(form_.get());
        script.chooseFile(file);
        QTest::keyClick(plot, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(script.finished());
    }
    // The opening half is listed from the nose backwards: 0, 5, 9, 4 peaks at 9, so it reads 9, 5.
    // The leading 0 is not part of it.
    QCOMPARE(form_->memo2->toPlainText(), QStringLiteral("9.0000000000\n5.0000000000\n"));
    // Ctrl+S is Save Files: NAME.OPN and NAME.CLS as the boxes stand.
    QApplication::setActiveWindow(plot);
    {
        ModalScript script(form_.get());
        // The name is given without an extension; the two files take theirs from the half they
        // hold.
        script.chooseFile(dir_->filePath(QStringLiteral("saved")));
        QTest::keyClick(plot, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(script.finished());
    }
    QFile closing(dir_->filePath(QStringLiteral("saved.CLS")));
    QVERIFY(closing.open(QIODevice::ReadOnly));
    // The peak 9 belongs to both halves, so it heads the closing file as well. Lines in the saved
    // file end in CR LF, unlike those in the boxes.
    QCOMPARE(closing.readAll(), QByteArray("9.0000000000\r\n4.0000000000\r\n"));
}

void DesktopTest::helpOpensTheGuideAndSaysTheVersion() {
    QApplication::setActiveWindow(form_.get());
    form_->memo1->setFocus();
    QTest::keyClick(form_->memo1, Qt::Key_F1);
    QVERIFY(form_->guide() != nullptr && form_->guide()->isVisible());
    // On failure the first 200 characters of the guide are printed, enough to tell an empty page
    // from a wrong one.
    QVERIFY2(form_->guide()->toPlainText().contains(QStringLiteral("Open File")),
             qPrintable(form_->guide()->toPlainText().left(200)));
    ModalScript script(form_.get());
    // The same script step that closes an error box closes the About box, and errorText then holds
    // that box's text.
    script.closeErrorBox();
    form_->commands().about->trigger();
    QVERIFY(script.finished());
    // LIFT_VERSION has to be defined as a string literal, since QStringLiteral accepts nothing
    // else.
    QVERIFY2(script.errorText.contains(QStringLiteral(LIFT_VERSION)), qPrintable(script.errorText));
    QVERIFY(script.errorText.contains(QStringLiteral("No licence")));
}

void DesktopTest::cancellingOpenTableChangesNothing() {
    const QString file = written(QStringLiteral("cam.txt"), "1\n3\n2\n");
    {
        // A profile is loaded first, so that there is a source and a split result which a
        // cancelled dialog could wrongly clear.
        ModalScript script(form_.get());
        script.chooseFile(file);
        form_->Button1->click();
        QVERIFY(script.finished());
    }
    // Taken from the box rather than written out, so the comparison is about change and not about
    // how the file's line ends are shown.
    const QString source = form_->memo1->toPlainText();
    QApplication::setActiveWindow(form_.get());
    form_->memo1->setFocus();
    ModalScript script(form_.get());
    script.cancelFileDialog();
    QTest::keyClick(form_->memo1, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(script.finished());
    QCOMPARE(form_->memo1->toPlainText(), source);
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("3.0000000000\n2.0000000000\n"));
}

void DesktopTest::aNewProfileShowsWhole() {
    form_->showLiftPlot();
    auto* canvas = form_->liftPlot()->findChild<LiftPlotCanvas*>(QStringLiteral("canvas"));
    QVERIFY(canvas != nullptr);
    // The pointer is put a quarter of the way in from the top left, so the zoom is made away from
    // the centre.
    const QPointF middle(canvas->width() / 4.0, canvas->height() / 4.0);
    // An angle delta of 240 is two notches of an ordinary wheel, at 120 a notch.
    QWheelEvent wheel(middle, canvas->mapToGlobal(middle), {}, {0, 240}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    // The view's ends are fractions of the whole profile, 0 to 1, so a width under 0.9 proves the
    // zoom took effect. Without this check the reset tested below could pass on a view that had
    // not moved.
    QVERIFY(canvas->view().to - canvas->view().from < 0.9); // zoomed in
    const QString file = written(QStringLiteral("cam.txt"), "1\n3\n2\n");
    ModalScript script(form_.get());
    script.chooseFile(file);
    form_->Button1->click();
    QVERIFY(script.finished());
    // Opening a profile while the plot window is up brings the view back to the full range, so no
    // part of the new curve starts out of sight.
    QCOMPARE(canvas->view().from, 0.0);
    QCOMPARE(canvas->view().to, 1.0);
}

void DesktopTest::everyWindowFitsASmallScreen() {
    // Each window is opened first, because the loop below uses the pointers without a null check.
    form_->showLiftPlot();
    form_->showCamshaft();
    form_->showGuide();
    form_->designLobe();
    form_->showMeasuredCamshaft();
    // 1920 x 1080 at a scale of 1.75 leaves 1097 x 617 device-independent pixels, less a task bar
    // and each window's title: the tightest of the screens designers use (1366 x 768 at 1 is
    // roomier).
    const QSize room(1097 - 16, 617 - 48 - 32);
    for (QWidget* window : std::initializer_list<QWidget*>{
             form_.get(), form_->liftPlot(), form_->camshaft(), form_->guide(), form_->design(),
             form_->measuredCamshaft()}) {
        // A layout's minimum and an explicitly set minimum can differ, so the larger of the two in
        // each direction is taken as the real limit. It has to fit 1081 x 537.
        const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
        QVERIFY2(smallest.width() <= room.width() && smallest.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 cannot be smaller than %2 x %3")
                                .arg(window->windowTitle())
                                .arg(smallest.width())
                                .arg(smallest.height())));
    }
}

// Checks besidePlace() on plain rectangles, without any real screen. The preference runs right,
// then left, then the whole area. Widths leave 2 for the border and heights leave 30, and 600 x
// 400 is the least size given.
void DesktopTest::aWindowOpensBesideTheMainOneWithinTheScreen() {
    const QSize border(2, 30);
    const QSize smallest(600, 400);
    struct Case {
        const char* what;
        QRect area;
        QRect main;
        QSize wanted;
        QRect place;
    };
    // Worked from the numbers: the main window ends at 364 + 451 = 815, so a 1920 wide area leaves
    // 1920 - 815 - 2 = 1103. With the main window at 900, a 700 wide window goes left at 900 - 700
    // - 2 = 198. In the 1097 wide area the right leaves 280 and the left 362, both under 600, so
    // the window takes 1095 from x = 0.
    const Case cases[] = {
        {"room on the right",
         {0, 0, 2560, 1400},
         {364, 205, 451, 568},
         {1280, 800},
         {815, 205, 1280, 800}},
        {"narrowed to the room on the right",
         {0, 0, 1920, 1040},
         {364, 205, 451, 568},
         {1280, 800},
         {815, 205, 1103, 800}},
        {"too tall: cut and moved up",
         {0, 0, 1366, 728},
         {10, 205, 451, 568},
         {800, 800},
         {461, 0, 800, 698}},
        {"room on the left only",
         {0, 0, 1366, 728},
         {900, 100, 451, 568},
         {700, 500},
         {198, 100, 700, 500}},
        {"no room on either side: at the right",
         {0, 0, 1097, 577},
         {364, 0, 451, 568},
         {1280, 800},
         {0, 0, 1095, 547}},
        {"never below its smallest",
         {0, 0, 500, 300},
         {0, 0, 100, 100},
         {1280, 800},
         {0, 0, 600, 400}},
    };
    for (const Case& c : cases) {
        const QRect place = besidePlace(c.area, c.main, border, c.wanted, smallest);
        // The case's name and the place obtained go into the failure message, since the line
        // number is the same for all cases.
        QVERIFY2(place == c.place, qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                                  .arg(QString::fromLatin1(c.what))
                                                  .arg(place.x())
                                                  .arg(place.y())
                                                  .arg(place.width())
                                                  .arg(place.height())));
    }
}

namespace {

// Drags the local file `path` onto `target` and drops it there; whether the target took it.
bool dropFile(QWidget* target, const QString& path) {
    // The events hold a pointer to this object. It may live on the stack because sendEvent()
    // delivers before it returns.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused drag ends without a drop, as in a real drag, so a widget that would take the drop
    // but refuses the drag counts as not taking the file.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

void DesktopTest::aDroppedFileOpensAsItsKindOpens() {
    // A lift file on the source box: split as Open File splits it.
    QVERIFY(dropFile(form_->memo1->viewport(), written(QStringLiteral("cam.txt"), "1\n3\n2\n")));
    // The last line end of a lift file does not reach the box, whereas lifts taken from a table
    // end with one, as the comparison for the table shows.
    QCOMPARE(form_->memo1->toPlainText(), QStringLiteral("1\n3\n2"));
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("3.0000000000\n2.0000000000\n"));

    // A table on the window: its columns asked as Open Table... asks them, its lifts split.
    const QString table = written(QStringLiteral("lobe.csv"), "deg,lift\r\n0,0\r\n1,4\r\n2,1\r\n");
    {
        ModalScript script(form_.get());
        // Dropping the table raises the column dialog inside the drop event, so the answer is
        // prepared before dropFile() is called.
        script.readTable();
        QVERIFY(dropFile(form_.get(), table));
        QVERIFY(script.finished());
    }
    QCOMPARE(form_->memo1->toPlainText(), QStringLiteral("0\n4\n1\n"));
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("4.0000000000\n1.0000000000\n"));

    // A lift file on the plot window: asked, then its reference.
    form_->showLiftPlot();
    {
        // This script is built on the plot window, where the file is dropped and the question is
        // asked. The question's text is read back through errorText.
        ModalScript script(form_->liftPlot());
        script.closeErrorBox();
        QVERIFY(dropFile(form_->liftPlot(), written(QStringLiteral("ref.txt"), "0\n3\n1\n")));
        QVERIFY(script.finished());
        QVERIFY2(script.errorText.contains(QStringLiteral("ref.txt")),
                 qPrintable(script.errorText));
    }
    QVERIFY(form_->commands().clearComparison->isEnabled()); // compared

    // Text dragged within a box stays the box's own.
    QMimeData text;
    text.setText(QStringLiteral("5"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Goes to the viewport with text and no file address, to show that handling files has not
    // taken over the box's ordinary drags.
    QApplication::sendEvent(form_->memo1->viewport(), &enter);
    QVERIFY(enter.isAccepted());
}

void DesktopTest::warningsStandAboveTheFacts() {
    // A cos² lobe of 10 mm over ±60 degrees: on a base circle of 1 it is undercut, and at
    // 20,000 rpm the valve leaves it on both flanks.
    QByteArray lobe;
    for (int angle = -90; angle <= 90; ++angle) {
        // Outside 60 degrees the lift is set to 0, because cos² would rise again there. At 0
        // degrees it is the full 10 mm.
        const double lift =
            std::abs(angle) < 60 ? 10 * std::pow(std::cos(std::numbers::pi * angle / 120), 2) : 0;
        lobe += QByteArray::number(lift, 'f', 6) + "\n";
    }
    LiftPlotWindow* plot = openedInPlot(QStringLiteral("lobe.txt"), lobe);
    QVERIFY(plot != nullptr);
    // A name that matches no child gives null, and the call made on it then crashes, so renaming a
    // field in the window means renaming it here.
    const auto field = [plot](const char* name) {
        return plot->findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    const auto warnings = [plot] {
        return plot->findChild<QLabel*>(QStringLiteral("factsWarnings"))->text();
    };
    field("stepField")->setText(QStringLiteral("1"));
    plot->findChild<QComboBox*>(QStringLiteral("unitChoice"))->setCurrentText(QStringLiteral("mm"));
    plot->refresh();
    // With the base circle and the valve train left empty there is nothing to judge, so no warning
    // may appear yet.
    QCOMPARE(warnings(), QString());
    // Every figure says its unit: the heights, the table's column, the plot's titles and axes.
    const QString facts = plot->findChild<LiftFactsPanel*>(QStringLiteral("facts"))->tableText();
    // The crossing is interpolated between lines. At 33 degrees from the first line the lift is
    // 0.061558 and at 34 it is 0.109262, so 0.1 is reached at 33 + 0.038442 / 0.047704 = 33.8058.
    QVERIFY2(facts.contains(QStringLiteral("\nHeight 0.1 mm: opens\t33.8058\tcam deg\t\n")),
             qPrintable(facts));
    const std::vector<PlotPane>& panes =
        plot->findChild<LiftPlotCanvas*>(QStringLiteral("canvas"))->panes();
    QCOMPARE(panes.at(1).rightLabel, QStringLiteral("CLS - OPN (mm)"));
    QCOMPARE(panes.at(2).title,
             QStringLiteral("Velocity (mm/cam deg) and acceleration (mm/cam deg\u00b2)"));
    QCOMPARE(panes.at(2).rightLabel, QStringLiteral("Acceleration (mm/cam deg\u00b2)"));
    // For a flat face the radius of curvature adds the lift and its second derivative to the base
    // radius. At the nose these are 10 and -45 mm, so a base circle of 1 cannot keep the sum above
    // 0.
    field("baseCircleField")->setText(QStringLiteral("1"));
    field("massField")->setText(QStringLiteral("0.1"));
    field("preloadField")->setText(QStringLiteral("300"));
    field("springRateField")->setText(QStringLiteral("30"));
    // The spring gives 300 + 30 * 10 = 600 N at full lift. Even with the cam at half this speed,
    // the nose needs about 0.1 kg * 49,300 m/s² = 4,930 N, so contact must be lost.
    field("rpmField")->setText(QStringLiteral("20000"));
    plot->refresh();
    const QStringList shown = warnings().split(u'\n');
    // Splitting an empty text still gives one string, so the exact count is checked before the
    // entries are read by index.
    QCOMPARE(shown.size(), 3);
    QVERIFY2(
        shown[0].startsWith(QStringLiteral("The valve leaves the cam on the opening flank at ")),
        qPrintable(shown[0]));
    QVERIFY2(
        shown[1].startsWith(QStringLiteral("The valve leaves the cam on the closing flank at ")),
        qPrintable(shown[1]));
    QCOMPARE(shown[2], QStringLiteral("Undercut: the radius of curvature falls to 0 or less."));
}

// Puts two independent mistakes in at once, to show that both are reported together and that
// neither blanks the results which do not depend on it.
void DesktopTest::everyWrongFieldIsMarkedAndTheRestStays() {
    LiftPlotWindow* plot = openedInPlot(QStringLiteral("cam.txt"), "0\n1\n3\n4\n3\n1\n0\n");
    QVERIFY(plot != nullptr);
    const auto field = [plot](const char* name) {
        return plot->findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    field("stepField")->setText(QStringLiteral("10"));
    // An even window has no middle line, so 20 is refused although it lies between 5 and 1001.
    field("smoothingField")->setText(QStringLiteral("20"));
    field("baseCircleField")->setText(QStringLiteral("15"));
    field("massField")->setText(QStringLiteral("0.1")); // a mass without a preload
    plot->refresh();
    const QString message = plot->findChild<QLabel*>(QStringLiteral("factsMessage"))->text();
    QCOMPARE(message.split(u'\n'),
             (QStringList{QStringLiteral("Smoothing (lines): an odd number from 5 to 1001, or "
                                         "empty for none."),
                          QStringLiteral("Valve train: give mass, preload and spring rate "
                                         "together.")}));
    for (const char* name : {"smoothingField", "massField"}) {
        QVERIFY2(field(name)->property("wrong").toBool(), name);
    }
    // The mark falls on the mass that was typed and not on the empty preload, though the message
    // asks for both.
    for (const char* name : {"stepField", "baseCircleField", "preloadField"}) {
        QVERIFY2(!field(name)->property("wrong").toBool(), name);
    }
    // The facts and the follower stay; the loads wait for the rest of the train.
    const QString facts = plot->findChild<LiftFactsPanel*>(QStringLiteral("facts"))->tableText();
    QVERIFY2(facts.contains(QStringLiteral("Peak lift (line 4)\t4.0000000000\tlift\t30\n")),
             qPrintable(facts));
    QVERIFY(facts.contains(QStringLiteral("Opening radius min")));
    QVERIFY(!facts.contains(QStringLiteral("Moving mass")));
}

void DesktopTest::halvesOfARefusedSourceStandApart() {
    // The order matters: the first file leaves a good split behind, 3 and 2, and the second is
    // refused at its third line, so source and halves no longer belong together.
    for (const QByteArray& file : {QByteArray("0\n1\n3\n2\n"), QByteArray("0\n4\nx\n1\n")}) {
        ModalScript script(form_.get());
        script.chooseFile(written(QStringLiteral("cam.txt"), file));
        // The refused file raises a second box after the file dialog, so its closing is queued
        // after the file's choice.
        if (file.contains('x')) {
            script.closeErrorBox();
        }
        form_->Button1->click();
        QVERIFY(script.finished());
    }
    // As the main window must: the refused file in the source box, the last halves kept.
    QCOMPARE(form_->memo1->toPlainText(), QStringLiteral("0\n4\nx\n1"));
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("3.0000000000\n2.0000000000\n"));
    form_->showLiftPlot();
    LiftPlotWindow* plot = form_->liftPlot();
    const QString note = QStringLiteral(
        "The halves are those of the last profile that split; this source was refused: 'x' is "
        "not a valid floating point value at line 3.");
    QCOMPARE(plot->findChild<QLabel*>(QStringLiteral("factsMessage"))->text(), note);
    QCOMPARE(plot->findChild<QLabel*>(QStringLiteral("status"))->text(), note);
    const std::vector<PlotPane>& panes =
        plot->findChild<LiftPlotCanvas*>(QStringLiteral("canvas"))->panes();
    QVERIFY(panes.size() >= 2);
    QCOMPARE(panes[0].series.size(), 3u);
    // The source's own series may still be drawn, but flanks taken from the older halves would not
    // lie on it, so both must be empty.
    QVERIFY(panes[0].series[1].y.empty() && panes[0].series[2].y.empty()); // no flanks of it
    QCOMPARE(panes[1].series[1].y, (std::vector<double>{3, 2}));           // the halves, compared
}

void DesktopTest::aRefusedLobeOrReferenceNamesItsLine() {
    // A decimal comma makes the third line invalid. Both windows take the path as a std::string,
    // and their messages show the file's name without its folder.
    const std::string bad = written(QStringLiteral("bad.txt"), "0\n1\n1,5\n").toStdString();
    form_->showCamshaft();
    form_->camshaft()
        ->findChild<QLineEdit*>(QStringLiteral("iclField"))
        ->setText(QStringLiteral("106"));
    form_->camshaft()
        ->findChild<QLineEdit*>(QStringLiteral("lsaField"))
        ->setText(QStringLiteral("110"));
    form_->camshaft()->setLobeFile(profile::CardValve::Intake, bad);
    form_->camshaft()->refresh();
    const QString card =
        form_->camshaft()->findChild<QLabel*>(QStringLiteral("cardMessage"))->text();
    QVERIFY2(card.contains(QStringLiteral("bad.txt: line 3: '1,5' is not a valid floating point "
                                          "value.")),
             qPrintable(card));
    form_->showLiftPlot();
    // The summary is read without a refresh(), so compareWith() has to update the label itself.
    form_->liftPlot()->compareWith(bad);
    QCOMPARE(form_->liftPlot()->findChild<QLabel*>(QStringLiteral("comparisonSummary"))->text(),
             QStringLiteral("No comparison with bad.txt: line 3: '1,5' is not a valid floating "
                            "point value."));
}

void DesktopTest::aLobeDesignedFromItsEventsFillsTheSourceBox() {
    QApplication::setActiveWindow(form_.get());
    form_->memo1->setFocus();
    QTest::keyClick(form_->memo1, Qt::Key_D, Qt::ControlModifier);
    DesignLobeDialog* design = form_->design();
    QVERIFY(design != nullptr && design->isVisible());
    const auto field = [design](const char* name) {
        return design->findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    design->findChild<QComboBox*>(QStringLiteral("unit"))->setCurrentText(QStringLiteral("in"));
    field("lift")->setText(QStringLiteral("0.300"));
    field("duration")->setText(QStringLiteral("224"));
    field("at")->setText(QStringLiteral("0.050"));
    field("heights")->setText(QStringLiteral("0.050"));
    field("maxAcceleration")->setText(QStringLiteral("0.0002"));
    // Recomputes from all the fields in one direct call, so the checks below do not depend on when
    // typing would have triggered it.
    design->refresh();
    // A broken limit is not a problem in this sense: the lobe exists and is merely marked, unlike
    // the wrong height tried further down.
    QCOMPARE(design->problem(), QString());
    // The acceleration limit of 0.0002 is broken (2.68551e-4): its rows are red.
    auto* figures = design->findChild<QTableWidget*>(QStringLiteral("figuresTable"));
    QStringList broken;
    for (int row = 0; row < figures->rowCount(); ++row) {
        if (figures->item(row, 0)->background().color() == QColor(0xf8, 0xd0, 0xd0)) {
            broken << figures->item(row, 0)->text() + " " + figures->item(row, 1)->text();
        }
    }
    // The value can be followed by hand. 224 crank degrees are 112 at the cam, 56 a side, and the
    // 3-4-5 curve passes 0.050 of 0.300 there when its flank is about 80.3 degrees long. Its peak
    // acceleration is then 5.7735 * 0.3 / 80.3², about 0.0002686.
    QCOMPARE(broken, (QStringList{QStringLiteral("Opening flank's acceleration: limit 0.0002"),
                                  QStringLiteral("Opening flank's acceleration: value 0.000268551"),
                                  QStringLiteral("Opening flank's acceleration: within no"),
                                  QStringLiteral("Closing flank's acceleration: limit 0.0002"),
                                  QStringLiteral("Closing flank's acceleration: value 0.000268551"),
                                  QStringLiteral("Closing flank's acceleration: within no")}));
    // A wrong field says so and offers no lobe.
    field("at")->setText(QStringLiteral("0.4"));
    design->refresh();
    QCOMPARE(design->problem(),
             QStringLiteral("the duration's height 0.4 is at or above the lift 0.3"));
    QVERIFY(!design->findChild<QPushButton*>(QStringLiteral("saveButton"))->isEnabled());
    // A valid height is put back and recomputed, since saving and accepting below need a lobe.
    field("at")->setText(QStringLiteral("0.050"));
    design->refresh();

    // Save Design... writes the table the command prints.
    const QString saved = dir_->filePath(QStringLiteral("lobe"));
    // Supplies the answer in advance, so askAndSave() gets a name without anyone choosing one. The
    // extension .csv is added to it.
    design->saveDialog().answerNextWith(saved);
    QVERIFY(design->askAndSave());
    QFile file(saved + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The command line repeats the fields as typed, 0.300 and not 0.3, so the file records how to
    // make the table again.
    QCOMPARE(lines[0], QByteArray("# lift-split --design --lift 0.300 --step 1 --unit in "
                                  "--law 3-4-5 --duration 224 --at 0.050 --max-acceleration 0.0002 "
                                  "--heights 0.050"));
    QCOMPARE(lines[1], QByteArray("angle,lift"));
    // The flank ends between 80 and 81 degrees, so the table goes out to the whole degree at which
    // the lift is 0.
    QCOMPARE(lines[2], QByteArray("-81,0"));
    QCOMPARE(lines.size(), 2 + 163 + 1); // -81 to 81, and the last line's end

    // OK puts the lifts into the source box and splits them at the nose.
    design->accept();
    const QStringList source = form_->memo1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(source.size(), 163 + 1);
    QCOMPARE(source[0], QStringLiteral("0"));
    // The first row is -81 degrees, so index 81 is the nose at 0 degrees.
    QCOMPARE(source[81], QStringLiteral("0.3"));
    // The opening half runs back from the nose, so its last line is the small lift at -80 degrees.
    // The 0 at -81 is left out.
    QVERIFY(form_->memo2->toPlainText().endsWith(QStringLiteral("\n0.0000001706\n")));
    QVERIFY(form_->memo2->toPlainText().startsWith(QStringLiteral("0.3000000000\n")));

    // Opened again on the design, the dialog takes its fields from it.
    field("lift")->setText(QStringLiteral("0.5"));
    // The lookups still use the pointer taken before accept(), so this relies on the dialog being
    // kept and shown again rather than deleted. The 0.5 typed after accepting must give way to the
    // accepted design.
    form_->designLobe();
    QCOMPARE(field("lift")->text(), QStringLiteral("0.300"));
    QCOMPARE(field("maxAcceleration")->text(), QStringLiteral("0.0002"));
}

// Builds a full turn of eight lobes, one row per half degree, with one known error, then checks
// that the sheet, the spreads and the plot all single out that lobe.
void DesktopTest::aMeasuredCamshaftShowsItsSheet() {
    // Four linear-flank lobes a valve, 1-3-4-2, cylinder 4's intake 0.5 cam degrees late.
    QByteArray text = "deg,1I,1E,3I,3E,4I,4E,2I,2E\n";
    // In the order of the header's columns. The intakes follow the firing order 90 cam degrees
    // apart, 53, 143, 233 and 323, with 0.5 added for cylinder 4. The exhausts stand at 303, 33,
    // 123 and 213.
    const double centres[] = {53, 303, 143, 33, 233.5, 123, 323, 213};
    for (int k = 0; k < 720; ++k) {
        const double phi = 0.5 * k;
        text += QByteArray::number(phi);
        for (int lobe = 0; lobe < 8; ++lobe) {
            // The remainder brings the difference into -180 to 180, so a lobe near the start also
            // covers the end of the turn: for the centre at 33, the row at 359 is 34 degrees away
            // and not 326.
            const double distance = std::fabs(std::remainder(phi - centres[lobe], 360.0));
            const double lift =
                lobe % 2 == 0 ? 0.3 * (1 - distance / 67.2) : 0.31 * (1 - distance / 68.4);
            // Below zero the straight flank is cut to the base circle. Seventeen significant
            // digits carry a double through text unchanged, so rounding adds no error to the
            // centres.
            text += "," + QByteArray::number(std::max(0.0, lift), 'g', 17);
        }
        text += "\n";
    }
    const QString file = written(QStringLiteral("cam.csv"), text);
    form_->commands().measuredCamshaft->trigger();
    MeasuredCamshaftWindow* window = form_->measuredCamshaft();
    QVERIFY(window != nullptr && window->isVisible());
    // The file is named before the button is clicked, because the click asks this dialog for it.
    window->openDialog().answerNextWith(file);
    window->findChild<QLineEdit*>(QStringLiteral("heights"))->setText(QStringLiteral("0.05"));
    window->findChild<QPushButton*>(QStringLiteral("openButton"))->click();
    QCOMPARE(window->problem(), QString());
    auto* sheet = window->findChild<QTableWidget*>(QStringLiteral("sheetTable"));
    QCOMPARE(sheet->rowCount(), 8);
    QCOMPARE(sheet->item(4, 0)->text(), QStringLiteral("4I"));
    // Row 4 is the fifth lobe column of the file, and the figure is its lateness: 233.5 against a
    // place of 233.
    QCOMPARE(sheet->item(4, 3)->text(), QStringLiteral("0.5"));
    // The separation is 233.5 - 123 = 110.5, half a degree more than the 110 of the other
    // cylinders.
    QVERIFY(window->findChild<QPlainTextEdit*>(QStringLiteral("spreadsText"))
                ->toPlainText()
                .contains(QStringLiteral("cylinder 4: LSA 110.5, ICL 107")));
    QVERIFY(window->sheetText().startsWith(QStringLiteral("camshaft: cam.csv, firing 1-3-4-2")));
    // The lobe furthest off drawn bold, each nominal centre marked.
    const std::vector<PlotPane> panes =
        window->findChild<LiftPlotCanvas*>(QStringLiteral("canvas"))->panes();
    QCOMPARE(panes.size(), std::size_t{1});
    QCOMPARE(panes[0].marks.size(), std::size_t{8});
    for (const PlotSeries& series : panes[0].series) {
        // The exhausts all lie at their places: none stands out.
        QCOMPARE(series.width > 2, series.name == QStringLiteral("4I"));
    }
    // A firing order that names a cylinder twice is said in the sheet's place.
    auto* firing = window->findChild<QLineEdit*>(QStringLiteral("firing"));
    firing->setText(QStringLiteral("1-3-3-2"));
    window->refresh();
    QVERIFY(window->problem().startsWith(QStringLiteral("The firing order takes")));
    // The earlier eight rows must go, so that figures of the old firing order do not stand beside
    // the message.
    QCOMPARE(sheet->rowCount(), 0);
}

void DesktopTest::theTrainAsASpringShowsItsContactForceAndFloatSpeed() {
    // A 3-4-5 lobe of 7.62 mm over +-80 cam degrees, a row a degree.
    QByteArray lobe;
    for (int angle = -90; angle <= 90; ++angle) {
        // u is 1 at the nose and 0 from 80 degrees outwards, where the polynomial also gives 0. At
        // u = 1 it gives 10 - 15 + 6 = 1, hence the full 7.62.
        const double u = std::max(0.0, 1 - std::abs(angle) / 80.0);
        lobe +=
            QByteArray::number(
                7.62 * (10 * std::pow(u, 3) - 15 * std::pow(u, 4) + 6 * std::pow(u, 5)), 'f', 6) +
            "\n";
    }
    LiftPlotWindow* plot = openedInPlot(QStringLiteral("lobe.txt"), lobe);
    QVERIFY(plot != nullptr);
    const auto field = [plot](const char* name) {
        return plot->findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    field("stepField")->setText(QStringLiteral("1"));
    // The first line is -90 degrees, so with a step of 1 the nose lies at angle 0.
    field("startField")->setText(QStringLiteral("-90"));
    plot->findChild<QComboBox*>(QStringLiteral("unitChoice"))->setCurrentText(QStringLiteral("mm"));
    field("massField")->setText(QStringLiteral("0.1"));
    field("preloadField")->setText(QStringLiteral("300"));
    field("springRateField")->setText(QStringLiteral("30"));
    field("rpmField")->setText(QStringLiteral("6000"));
    field("stiffnessField")->setText(QStringLiteral("2000"));
    // Damping is entered as 0 and not left empty, which gives the spring model a complete set of
    // figures.
    field("dampingField")->setText(QStringLiteral("0"));
    plot->refresh();
    const QString facts = plot->findChild<LiftFactsPanel*>(QStringLiteral("facts"))->tableText();
    QVERIFY2(facts.contains(QStringLiteral("\nFloat speed\t")), qPrintable(facts));
    // The valve spring acts beside the train's stiffness: 2000 + 30 = 2030 N/mm on 0.1 kg gives
    // sqrt(2.03e7) = 4505.6 rad/s, and divided by 2 pi that is 717.08 Hz.
    QVERIFY2(facts.contains(QStringLiteral("\nNatural frequency\t717.081\t")), qPrintable(facts));
    const std::vector<PlotPane>& panes =
        plot->findChild<LiftPlotCanvas*>(QStringLiteral("canvas"))->panes();
    QVERIFY(panes.size() >= 5);
    // The two spring panes are found from the end, second to last and last, so panes added before
    // them do not disturb the test. The size is checked first to keep the index in range.
    const PlotPane& spring = panes[panes.size() - 2];
    QVERIFY2(spring.title.contains(QStringLiteral(", floats from ")), qPrintable(spring.title));
    QStringList names;
    for (const PlotSeries& series : spring.series) {
        names << series.name;
    }
    QVERIFY2(names.contains(QStringLiteral("Contact force, as a spring")) &&
                 names.contains(QStringLiteral("Contact lost")) &&
                 names.contains(QStringLiteral("Dynamic lift")),
             qPrintable(names.join(u',')));
    QVERIFY(panes.back().title.startsWith(QStringLiteral("Dynamics by speed")));
    QCOMPARE(panes.back().marks.size(), std::size_t{1});
    // A stiffness without the rest of the train is marked, the rest stays.
    field("massField")->clear();
    plot->refresh();
    QVERIFY(field("stiffnessField")->property("wrong").toBool());
}

void DesktopTest::saveOutlineWritesADrawingOrItsCsv() {
    // A flat face on an eccentric disc, a line a degree round the turn.
    QByteArray disc;
    for (int angle = 0; angle < 360; ++angle) {
        disc +=
            QByteArray::number(5 + 5 * std::cos(angle * std::numbers::pi / 180), 'f', 10) + "\n";
    }
    LiftPlotWindow* plot = openedInPlot(QStringLiteral("disc.txt"), disc);
    QVERIFY(plot != nullptr);
    plot->findChild<QLineEdit*>(QStringLiteral("stepField"))->setText(QStringLiteral("1"));
    plot->findChild<QLineEdit*>(QStringLiteral("baseCircleField"))->setText(QStringLiteral("15"));
    plot->findChild<QComboBox*>(QStringLiteral("unitChoice"))->setCurrentText(QStringLiteral("mm"));
    plot->refresh();
    QVERIFY(form_->commands().saveOutline->isEnabled());
    // Saves through the command and returns the file's bytes. A name without a dot takes its
    // extension from the filter, 1 for .csv and otherwise .dxf. A file that is not there gives
    // empty bytes, which fail the checks on its start.
    const auto saved = [&](const QString& name, int filter) {
        plot->saveOutlineDialog().answerNextWith(dir_->filePath(name), filter);
        form_->commands().saveOutline->trigger();
        QFile file(
            dir_->filePath(name.contains(u'.') ? name : name + (filter == 1 ? ".csv" : ".dxf")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray dxf = saved(QStringLiteral("disc"), 0);
    QVERIFY2(dxf.startsWith("999\r\ncam outline"), dxf.left(80).constData());
    QVERIFY(dxf.contains("\r\nLWPOLYLINE\r\n"));
    // The drawing states its unit, and 4 is the DXF code for millimetres, matching the unit chosen
    // above.
    QVERIFY(dxf.contains("\r\n$INSUNITS\r\n70\r\n4\r\n"));
    QVERIFY(dxf.contains("\r\n90\r\n360\r\n")); // every line's point
    QVERIFY(saved(QStringLiteral("disc"), 1).startsWith("x,y\n"));
    // The filter asks for a drawing here, but the extension typed in the name decides.
    QVERIFY(saved(QStringLiteral("outline.csv"), 0).startsWith("x,y\n"));

    // The plot and its facts on paper: the panes, then the facts table (on further pages where
    // it does not fit), its text searchable.
    const QString pdf = dir_->filePath(QStringLiteral("disc.pdf"));
    plot->savePdfDialog().answerNextWith(pdf, 1);
    form_->commands().savePdf->trigger();
    QFile written(pdf);
    // The signature is checked on every platform, before the tools that may be absent are looked
    // for.
    QVERIFY(written.open(QIODevice::ReadOnly) && written.read(5) == "%PDF-");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        // Leaves the test as passed on the signature alone, so a run without these tools says
        // nothing about the PDF's structure or text.
        return; // Debian's PDF tools, which the test command installs, are not here (Windows)
    }
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    // The wait has a limit, so a tool that hangs or does not start fails the test instead of
    // stopping the run.
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.exitCode(), 0);
    QProcess text;
    // The final dash sends the text to standard output, and -layout keeps a table row's cells
    // together on one line.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(shown.contains(QStringLiteral("Lift plot")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Peak lift (line 1)")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Height 0.1 mm: opens")), qPrintable(shown));
}

int main(int argc, char** argv) {
    // Comes before anything else, so that it is in force when the tests start to print.
    sendTestOutputToStandardOutput();
    // Qt's own file dialogs, which the tests drive, wherever the system has its own.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Widgets need an application object, so it is made before the test object and outlives it.
    Application application(argc, argv);
    Application::setTitle(Application::programTitle());
    DesktopTest test;
    // The result is the number of failed tests, so the process exits with 0 when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopTest.moc"
