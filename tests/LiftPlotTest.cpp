/*
 * Runs the lift plot, the camshaft window and the table dialog through a real main window, and
 * compares what they show with figures worked out by hand. A typical case writes a small profile
 * to a temporary file, opens it through the main form, fills in the panel's fields, calls
 * refresh() and then reads the facts text, the canvas's panes or a saved file. Every case starts
 * with a new directory and form, built by init() and torn down by cleanup(), so fields and boxes
 * carry nothing over. Modal dialogs have to be scripted before the click that raises them, because
 * the click does not return until they are answered. Where a test edits a box without calling
 * refresh(), it polls for the change instead.
 */
#include "LiftPlot.h"
#include "Application.h"
#include "ErrorBox.h"
#include "HostileProfiles.h"
#include "Lift1.h"
#include "ModalScript.h"
#include "PlotControls.h"
#include "QtTestOutput.h"
#include "Watchdog.h"
#include "commands/ProfileSplit.h"

#include <QClipboard>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#ifdef LIFT_PLOT_SVG
#include <QSvgRenderer>
#endif
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Far beyond what opening or drawing a small profile takes.
constexpr std::chrono::seconds kCaseLimit(60);

// Lines of "1" with a spike of 50 at `spike` and the peak of 60 at `peak`.
QString spikyProfile(int lines, int spike, int peak) {
    // Three characters is the longest line ("50\n" or "60\n"), so the reservation covers the whole
    // text and a profile of 300,000 lines is built without growing the string.
    QString text;
    text.reserve(lines * 3);
    for (int i = 0; i < lines; ++i) {
        // The spike is tested first, so if both positions were the same the line would read 50 and
        // the profile would have no peak of 60. A position outside 0 to lines - 1 simply does not
        // appear.
        text += i == spike ? QStringLiteral("50\n") : i == peak ? QStringLiteral("60\n") : "1\n";
    }
    return text;
}

// QString::number keeps six significant digits, so rounding noise in the last bits of a double
// does not show in the joined text. A NaN prints as "nan", which lets a test compare a gap in a
// series as text, where comparing the numbers would fail because NaN is unequal to itself.
QString numbers(const std::vector<double>& values) {
    QStringList shown;
    for (const double value : values) {
        shown << QString::number(value);
    }
    return shown.join(u' ');
}

// What the plot draws of a comparison, in words: the number of panes, the lift pane's last series
// and the pane after it.
QString drawnComparison(const LiftPlotWindow& plot) {
    // Anything missing comes back as words rather than ending the test, so a failed comparison
    // prints what was drawn. Without a comparison the result is usually not just the count, since
    // the plain plot has two filled panes too: callers tell the cases apart by the pane count, 4
    // against 3.
    const LiftPlotCanvas* canvas = plotControls(plot).canvas;
    if (canvas == nullptr) {
        return QStringLiteral("no canvas");
    }
    const std::vector<PlotPane>& panes = canvas->panes();
    const QString count = QStringLiteral("%1 panes").arg(panes.size());
    // Guards the back() and front() calls below, which are undefined on an empty vector.
    if (panes.size() < 2 || panes[0].series.empty() || panes[1].series.empty()) {
        return count;
    }
    // The reference is expected last in the lift pane, so it is read with back(); a series added
    // after it would be reported here in its place.
    const PlotSeries& drawn = panes[0].series.back();
    // The five texts go to one arg() call, which fills the places in a single pass, so a per cent
    // sign inside a title cannot be taken for a placeholder. A typical result is "4 panes;
    // Reference dashed: 0 1 2 1 0; Source − reference: 0 0 1 0 0".
    return count + QStringLiteral("; %1%2: %3; %4: %5")
                       .arg(drawn.name,
                            drawn.style == Qt::DashLine ? QStringLiteral(" dashed") : QString(),
                            numbers(drawn.y), panes[1].title, numbers(panes[1].series.front().y));
}

// A file that cannot be opened gives "<missing>" and an empty one gives no bytes, so the two stay
// apart in a failed comparison.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Grey means three equal channels; the bound of 220 keeps white (255) and pale greys from counting
// as part of a curve.
bool isGrey(QRgb pixel) {
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) < 220;
}

} // namespace

// Drives the lift plot window beside the real main window, on the offscreen platform.
class LiftPlotTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every other private slot here, and runs
    // those slots in the order they are declared. A new test therefore has to be a private slot,
    // and a helper has to stay out of this section or it would be run as a test.
    void init();
    void cleanup();

    void opensFromCtrlLAndFromEachBoxMenu();
    void plotsTheCoreSplitAndFollowsEdits();
    void countsLinesThatDoNotConvertWithoutAnErrorBox();
    void keepsAOnePointSpikeOfALargeProfileVisible();
    void savesThePlotAsPngAndSvg();
    void savesThePlotThroughItsDialogAllOrNothing();
    void choosesTheFileFormatFromTheFileNameAlone();
    void showsTheFactsOfTheSourceAndCopiesThem();
    void factsFollowEditsAndSayWhyThereAreNone();
    void drawsEveryHostileProfileUnderEveryFieldValue();
    void theSmoothingFieldDrivesThePaneAndTheWarning();
    void comparesWithAReferenceAndClearsIt();
    void aReferenceTheSplitRefusesIsSaidInThePanel();
    void aTableIsPlottedOnItsAnglesUntilEditsBreakTheLink();
    void theConventionsFieldsReadACamCardsValveLift();
    void theFollowerFieldsGiveChecksAndTheOutline();
    void theSeatVelocityIsInThePanel();
    void theCamshaftWindowCardsTwoLobesAndChecksAPastedCard();
    void theValveTrainFieldsGiveTheLoadsAndTheirPane();
    void aTableOpenedOnEvenStepsSplitsIntoEvenHalves();
    void theConvertedLiftIsDrawnDashedAndSaved();

private:
    // The returned window is reached through the form, so the reference must not be used after
    // cleanup() has reset form_.
    LiftPlotWindow& openPlot();
    // Writes `bytes` to a lift file and opens it with "Open File"; false when that did not split
    // it.
    bool openFile(const QByteArray& bytes);
    // Writes `bytes` to a lift file and compares the plot with it through "Compare..." and its
    // dialog; false when the file could not be written or the dialog not answered.
    bool compareWith(LiftPlotWindow& plot, const QByteArray& bytes);

    // Members are destroyed in reverse order, so with dir_ declared first the form goes before the
    // directory its files came from, the same order that cleanup() uses.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TForm1> form_;
};

// A failed check in init() makes Qt Test skip the case it was preparing, so the tests may take
// form_ and dir_ as set. Waiting for the window to be exposed means that keys and clicks reach a
// form that is already on the screen.
void LiftPlotTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

// The form is released before the directory, so no window is left that could still refer to a file
// when the directory is deleted.
void LiftPlotTest::cleanup() {
    form_.reset();
    dir_.reset();
}

// Showing comes first because liftPlot() is null until the plot has been shown once; the
// dereference relies on that. Calling it again gives the same window with its fields as they were
// left.
LiftPlotWindow& LiftPlotTest::openPlot() {
    form_->showLiftPlot();
    return *form_->liftPlot();
}

// The file is opened without text mode, so the bytes arrive exactly as given and a test decides
// for itself between "\r\n" and "\n". Calling it again replaces cam.txt, and with it the source of
// a plot that is already open.
bool LiftPlotTest::openFile(const QByteArray& bytes) {
    QFile file(dir_->filePath(QStringLiteral("cam.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return false;
    }
    // Closing flushes the bytes to disk; without it the program could read a file that is still
    // partly in this object's buffer.
    file.close();
    // The script is in place before the click, since the file dialog runs inside click() and has
    // to be answered from there.
    ModalScript script(form_.get());
    script.chooseFile(file.fileName());
    form_->Button1->click();
    // memo3 takes the closing half, which starts with the peak itself, so after a successful split
    // it cannot be empty. A script with steps left over also counts as a failure, because then an
    // expected dialog did not come.
    return script.finished() && !form_->memo3->toPlainText().isEmpty();
}

// True means only that the dialog was answered. A reference that the split refuses also returns
// true, and the panel then gives the reason, so callers check the comparison text themselves.
bool LiftPlotTest::compareWith(LiftPlotWindow& plot, const QByteArray& bytes) {
    // The name differs from the cam.txt of openFile(), so the source file is not overwritten, and
    // "ref.txt" is the name the tests expect in the panel's messages.
    QFile file(dir_->filePath(QStringLiteral("ref.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return false;
    }
    file.close();
    QPushButton* compare = plotControls(plot).compare;
    if (compare == nullptr) {
        return false;
    }
    // The script belongs to the plot window here, not to the main form, as it is the plot that
    // raises this dialog.
    ModalScript script(&plot);
    script.chooseFile(file.fileName());
    QTest::mouseClick(compare, Qt::LeftButton);
    return script.finished();
}

void LiftPlotTest::opensFromCtrlLAndFromEachBoxMenu() {
    // Before the first request there is no plot window at all, which shows that the shortcut below
    // is what creates it.
    QCOMPARE(form_->liftPlot(), nullptr);
    // The shortcut needs an active window and a focused box; the test sets both itself, so it does
    // not depend on which window the platform happened to activate.
    QApplication::setActiveWindow(form_.get());
    form_->memo1->setFocus();
    QTest::keyClick(form_->memo1, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(form_->liftPlot() && form_->liftPlot()->isVisible());
    QCOMPARE(form_->liftPlot()->windowTitle(), QStringLiteral("Lift plot"));
    LiftPlotWindow* first = form_->liftPlot();
    // Closing must only hide the window: the pointer kept in `first` is compared again below,
    // after the menus have shown the plot.
    first->close();

    for (QPlainTextEdit* box : {form_->memo1, form_->memo2, form_->memo3}) {
        QStringList entries;
        // The menu runs its own event loop inside the emit below, so the code that reads it has to
        // be queued beforehand. The timer fires in that loop after 50 ms and fills `entries`,
        // which outlives it because the emit returns only once the menu has closed.
        QTimer::singleShot(50, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return; // no entries: checked below, where a failure can end the test
            }
            QAction* show = nullptr;
            for (QAction* action : menu->actions()) {
                entries << action->text();
                // The assignment keeps a match found earlier, and triggering waits until after the
                // loop so that `entries` holds the complete menu first.
                show = action->text() == QStringLiteral("Show Lift Plot") ? action : show;
            }
            if (show) {
                show->trigger();
            }
            // Triggering an action from code does not close its popup. Without this call the
            // menu's loop would go on and the emit below would not return.
            menu->close();
        });
        emit box->customContextMenuRequested(QPoint(5, 5));
        QVERIFY2(!entries.isEmpty(), "no context menu showed");
        // Only the tail is compared, as the entries before it are the text box's standard ones.
        QCOMPARE(entries.mid(entries.size() - 4),
                 (QStringList{QStringLiteral("Show Lift Plot"), QStringLiteral("Open Table..."),
                              QStringLiteral("Show Camshaft"), QStringLiteral("Design Lobe...")}));
        // filter() looks for a substring, so the standard entry is found even if its text also
        // carries a mnemonic or a shortcut.
        QVERIFY(entries.filter(QStringLiteral("Copy")).size() == 1); // the standard entries stay
        QVERIFY(form_->liftPlot()->isVisible());
        QCOMPARE(form_->liftPlot(), first); // one plot window at a time
        form_->liftPlot()->close();
    }
}

void LiftPlotTest::plotsTheCoreSplitAndFollowsEdits() {
    QVERIFY(openFile("0\r\n1.5\r\n3\r\n3\r\n2\r\n0.5\r\n7e-1\r\n"));

    // As the panes draw them: the source by line with its peak marked, the halves by distance.
    const PlotControls ui = plotControls(openPlot());
    QVERIFY(ui.complete());
    // Fetches the panes anew at each use, because an edit replaces what the canvas draws and
    // values copied earlier would not follow.
    const auto panes = [&] { return ui.canvas->panes(); };
    QCOMPARE(panes()[0].series[0].y, (std::vector<double>{0, 1.5, 3, 3, 2, 0.5, 0.7}));
    QCOMPARE(panes()[0].markedX, std::optional(3.0));
    QVERIFY(panes()[0].title.endsWith(QStringLiteral("peak at line 4: 3.0000000000")));
    QCOMPARE(panes()[1].series[0].y, (std::vector<double>{3, 3, 1.5}));
    QCOMPARE(panes()[1].series[1].y, (std::vector<double>{3, 2, 0.5, 0.7}));

    // The box's text ends with a line break, so the end of the document is an empty block. Going
    // back one block with the anchor kept selects the last value and its line break, and removing
    // that leaves 3, 2, 0.5.
    QTextCursor cursor = form_->memo3->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Nothing calls refresh() here: the plot has to notice the edit by itself, and since that
    // needs the event loop to run, the check is repeated until it holds or times out.
    QTRY_COMPARE(panes()[1].series[1].y, (std::vector<double>{3, 2, 0.5}));
}

void LiftPlotTest::countsLinesThatDoNotConvertWithoutAnErrorBox() {
    // Of the four lines, "abc" and the empty one do not convert, which makes the two that the
    // status reports. The text goes straight into the opening half's box, so no split is involved.
    form_->memo2->setPlainText(QStringLiteral("1\nabc\n\n2.5"));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    QCOMPARE(ui.status->text(), QStringLiteral("2 lines could not be plotted"));
    // Lines that fail stay in the series as NaN, so later values keep their place: 2.5 is still at
    // index 3 and not moved up to index 1.
    const std::vector<double>& opening = ui.canvas->panes()[1].series[0].y;
    QVERIFY(std::isnan(opening[1]));
    QCOMPARE(opening[3], 2.5);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Plotting only reads the box; the lines that failed must still be there as typed.
    QCOMPARE(form_->memo2->toPlainText(), QStringLiteral("1\nabc\n\n2.5"));
}

void LiftPlotTest::keepsAOnePointSpikeOfALargeProfileVisible() {
    // Across at most 800 pixels, 300,000 lines put at least 375 lines on a pixel column. A curve
    // drawn from every n-th line would very probably miss the single line of 50.
    constexpr int kLines = 300'000;
    constexpr int kSpike = 100'000;
    form_->memo1->setPlainText(spikyProfile(kLines, kSpike, 250'000));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    const QRect area(0, 0, 800, 600);
    QImage image(area.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // Painting goes to an image instead of the widget, which fixes the size at 800 x 600 and lets
    // the pixels be read back.
    paintLiftPlot(painter, area, ui.canvas->panes(), ui.canvas->view());
    // The painter has to be finished before pixels are read, as drawing may not be complete until
    // then.
    painter.end();

    // Between the top of the plot and its middle, around the spike's column: the source's grey.
    const QRectF pane = liftPlotPaneRect(area, 0, 3);
    const int spikeX = static_cast<int>(pane.left() + pane.width() * kSpike / (kLines - 1));
    int greyPixels = 0;
    // With a peak of 60 the spike of 50 rises far above the middle of the pane, while the lines of
    // 1 stay at the bottom. The peak itself is at five sixths of the width, outside the nine
    // columns searched, so it cannot make up for a lost spike.
    for (int y = static_cast<int>(pane.top()) + 4; y < static_cast<int>(pane.center().y()); ++y) {
        for (int x = spikeX - 4; x <= spikeX + 4; ++x) {
            greyPixels += isGrey(image.pixel(x, y)) ? 1 : 0;
        }
    }
    QVERIFY2(greyPixels > 10, qPrintable(QString::number(greyPixels)));
}

void LiftPlotTest::savesThePlotAsPngAndSvg() {
    form_->memo3->setPlainText(QStringLiteral("3\n2\n1"));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    const QString png = dir_->filePath(QStringLiteral("plot.png"));
    // savePlot() is called with the path and the format directly, so this case covers the writers
    // alone, without the dialog or the choice by file name.
    QVERIFY(plot.savePlot({png, PlotFormat::Png}));
    // QImage decodes the file on loading and is null if that fails, which makes this a check of
    // the contents and not just of the file's existence.
    QVERIFY(!QImage(png).isNull());
#ifdef LIFT_PLOT_SVG
    const QString svg = dir_->filePath(QStringLiteral("plot.svg"));
    QVERIFY(plot.savePlot({svg, PlotFormat::Svg}));
    QVERIFY(QSvgRenderer(svg).isValid());
#endif
    // The subdirectory "missing" is not created, so the file cannot be opened there and savePlot()
    // has to report that by returning false.
    QVERIFY(!plot.savePlot({dir_->filePath(QStringLiteral("missing/plot.png")), PlotFormat::Png}));
}

void LiftPlotTest::savesThePlotThroughItsDialogAllOrNothing() {
    form_->memo3->setPlainText(QStringLiteral("3\n2\n1"));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    // A name without an extension gets the first filter's.
    ModalScript script(&plot);
    script.chooseFile(dir_->filePath(QStringLiteral("plot")));
    // The click runs the dialog to its end, so the picture has been written by the time the script
    // is checked.
    QTest::mouseClick(ui.savePlot, Qt::LeftButton);
    QVERIFY(script.finished());
    // value(0) gives an empty string when no filter was recorded, so a dialog that did not appear
    // fails the comparison instead of reading past the end of the list.
    QCOMPARE(script.nameFilters.value(0), QStringLiteral("PNG image (*.png)"));
    const QString png = dir_->filePath(QStringLiteral("plot.png"));
    QVERIFY(!QImage(png).isNull());

    // Refused at its last step, taking the old picture's place: the old picture stays, and
    // nothing else is left beside it.
    QFile old(png);
    // Replaces the picture with eleven known bytes, the length of "old picture", so that a later
    // look at the file shows whether it was touched.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old picture") == 11);
    old.close();
    // Stands in for a failure at the worst moment. The save calls it before its steps, and at
    // SwapIn, when the new picture is complete under a temporary name starting with ".plot.png.",
    // it deletes that file, so that there is nothing left to move into place.
    const auto newFileVanishes = [&](profile::ReplacementStep step, const std::string&) {
        if (step != profile::ReplacementStep::SwapIn) {
            return;
        }
        // QDir::Hidden is needed because on Unix a name with a leading dot is hidden and would
        // otherwise be left out of the list.
        for (const QString& name : QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith(QStringLiteral(".plot.png."))) {
                QFile::remove(dir_->filePath(name));
            }
        }
    };
    QVERIFY(!plot.savePlot({png, PlotFormat::Png}, newFileVanishes));
    QCOMPARE(fileBytes(png), QByteArray("old picture"));
    // Hidden files are listed here too, so a temporary file left behind would show up as a second
    // name.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("plot.png")});
}

void LiftPlotTest::choosesTheFileFormatFromTheFileNameAlone() {
    // Asks once what ".svg" leads to in this build and reuses the answer in the table, so the same
    // rows hold with and without SVG support.
    const PlotFormat svgWhereBuilt = plotFile(QStringLiteral("a.svg"), PlotFormat::Png).format;
#ifdef LIFT_PLOT_SVG
    QCOMPARE(svgWhereBuilt, PlotFormat::Svg);
#else
    QCOMPARE(svgWhereBuilt, PlotFormat::Png);
#endif
    // Without SVG support, a name that has no extension gets ".png" even if the SVG filter was
    // chosen, so that the name matches what is written.
    const QString svgExtension =
        svgWhereBuilt == PlotFormat::Svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    // The rows vary where a dot stands. Only the last part of the path counts, so ".local" and
    // "a.b" are not extensions, with either kind of slash. Case does not matter, and a known
    // extension wins over the filter. An unknown one such as ".v2" keeps the name and takes the
    // filter's format, and the leading dot of ".plot" starts no extension.
    const struct {
        const char* chosen;
        PlotFormat filter;
        QString path;
        PlotFormat format;
    } cases[] = {
        {"/home/a/.local/share/plot", PlotFormat::Svg, "/home/a/.local/share/plot" + svgExtension,
         svgWhereBuilt},
        {"C:\\Users\\a.b\\plot", PlotFormat::Png, "C:\\Users\\a.b\\plot.png", PlotFormat::Png},
        {"C:/Users/a.b/plot", PlotFormat::Svg, "C:/Users/a.b/plot" + svgExtension, svgWhereBuilt},
        {"plots/plot.PNG", PlotFormat::Svg, "plots/plot.PNG", PlotFormat::Png},
        {"plots/plot.Svg", PlotFormat::Png, "plots/plot.Svg", svgWhereBuilt},
        {"plots/plot.v2", PlotFormat::Svg, "plots/plot.v2", svgWhereBuilt},
        {"plots/.plot", PlotFormat::Png, "plots/.plot.png", PlotFormat::Png},
    };
    for (const auto& c : cases) {
        const PlotFile file = plotFile(QString::fromUtf8(c.chosen), c.filter);
        QCOMPARE(file.path, c.path);
        QCOMPARE(file.format, c.format);
    }
}

void LiftPlotTest::showsTheFactsOfTheSourceAndCopiesThem() {
    // A straight-sided lobe, rising and falling by 1 per line, keeps the expected figures simple
    // enough to work out by hand.
    QVERIFY(openFile("0\r\n1\r\n2\r\n3\r\n4\r\n3\r\n2\r\n1\r\n0\r\n"));

    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    QCOMPARE(ui.step->accessibleName(), QStringLiteral("Degrees per line"));
    QCOMPARE(ui.start->accessibleName(), QStringLiteral("Start angle"));
    QCOMPARE(ui.heights->accessibleName(), QStringLiteral("Checking heights"));
    // The fields are set first and applied together by refresh(), which also spares the test from
    // waiting for the plot's own delayed update.
    ui.step->setText(QStringLiteral("0.5"));
    ui.start->setText(QStringLiteral("10"));
    ui.heights->setText(QStringLiteral("0.5,5"));
    plot.refresh();
    // Each figure with its unit: "lift" for the file's own lift unit, "deg" for the positions.
    const QString none = QStringLiteral("\tnone\tdeg\t\n");
    const QString noSpeed = QStringLiteral("\tnone\tm/s\t\n");
    const QString perDegree = QStringLiteral("\tnone\tlift/deg\t\n");
    const QString expected =
        QStringLiteral("Fact\tValue\tUnit\tAt (deg)\n"
                       "Peak lift (line 5)\t4.0000000000\tlift\t12\n"
                       "Height 0.5: opens\t10.25\tdeg\t\n"
                       "Height 0.5: closes\t13.75\tdeg\t\n"
                       "Height 0.5: duration\t3.5\tdeg\t\n"
                       "Height 0.5: centre\t12\tdeg\t\n"
                       "Height 0.5: centre offset\t0\tdeg\t\n") +
        QStringLiteral("Height 5: opens") + none + QStringLiteral("Height 5: closes") + none +
        QStringLiteral("Height 5: duration") + none + QStringLiteral("Height 5: centre") + none +
        QStringLiteral("Height 5: centre offset") + none +
        QStringLiteral("Opening velocity max\t2\tlift/deg\t10.5\n"
                       "Opening acceleration max\t0\tlift/deg\u00b2\t10.5\n"
                       "Opening acceleration min\t-8\tlift/deg\u00b2\t12\n"
                       "Opening jerk\t-8\tlift/deg\u00b3\t11.5\n"
                       "Closing velocity min\t-2\tlift/deg\t12.5\n"
                       "Closing acceleration max\t0\tlift/deg\u00b2\t12.5\n"
                       "Closing acceleration min\t-8\tlift/deg\u00b2\t12\n"
                       "Closing jerk\t8\tlift/deg\u00b3\t12.5\n"
                       "Flank difference\t0\tlift\t0\n"
                       "Lift area opening\t4\tlift\u00b7deg\t\n"
                       "Lift area closing\t4\tlift\u00b7deg\t\n"
                       "Lift area\t8\tlift\u00b7deg\t\n"
                       "Mean lift\t2\tlift\t\n"
                       "Fullness\t0.5\t\t\n") +
        QStringLiteral("Seat velocity opening") + perDegree +
        QStringLiteral("Seat velocity closing") + perDegree + QStringLiteral("Seat speed opening") +
        noSpeed + QStringLiteral("Seat speed closing") + noSpeed;
    QCOMPARE(ui.facts->tableText(), expected);
    // Emptying the clipboard first ensures that the text found afterwards comes from this click.
    QApplication::clipboard()->clear();
    QTest::mouseClick(ui.copy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // With a step the axes count degrees: from the start angle, and from the peak.
    const std::vector<PlotPane>& panes = ui.canvas->panes();
    QCOMPARE(panes.size(), 3u);
    QCOMPARE(panes[0].xLabel, QStringLiteral("Angle (degrees)"));
    QCOMPARE(panes[0].xStart, 10.0);
    QCOMPARE(panes[1].xLabel, QStringLiteral("Degrees from the peak"));
    QCOMPARE(panes[1].xStep, 0.5);
    // The central difference at the second line is (2 - 0) / (2 x 0.5) = 2.
    QCOMPARE(panes[2].series[0].y[1], 2.0); // velocity per degree
    // The marker stays a line index; the pane turns it into an angle with its start and step, here
    // 10 + 4 x 0.5 = 12.
    QCOMPARE(panes[2].markedX, std::optional(4.0));

    // The fields keep their values while the program runs.
    plot.close();
    QCOMPARE(plotControls(openPlot()).step->text(), QStringLiteral("0.5"));
}

void LiftPlotTest::factsFollowEditsAndSayWhyThereAreNone() {
    form_->memo1->setPlainText(QStringLiteral("0\n2\n1"));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    QVERIFY(ui.facts->tableText().contains(
        QStringLiteral("Peak lift (line 2)\t2.0000000000\tlift\t2\n")));

    form_->memo1->setPlainText(QStringLiteral("0\n2\n5\n1"));
    QTRY_VERIFY(ui.facts->tableText().contains(
        QStringLiteral("Peak lift (line 3)\t5.0000000000\tlift\t3\n")));

    // Each row is a source that gives no facts, with the sentence that must explain it. An empty
    // source and one with only negative lifts share a message, as neither has a lift to take as
    // the peak.
    const struct {
        QString source;
        QString step;
        QString message;
    } cases[] = {
        {QStringLiteral("0\n2\nx"), QString(),
         QStringLiteral("No facts: 1 line of the source could not be read.")},
        {QStringLiteral("-1\n-2"), QString(),
         QStringLiteral("No lift value of 0 or more in the file.")},
        {QString(), QString(), QStringLiteral("No lift value of 0 or more in the file.")},
    };
    for (const auto& c : cases) {
        form_->memo1->setPlainText(c.source);
        ui.step->setText(c.step);
        plot.refresh();
        QCOMPARE(ui.message->text(), c.message);
        // With no facts the table keeps only a short heading of three columns, without the unit
        // column, so figures from the source before cannot stay on view.
        QCOMPARE(ui.facts->tableText(), QStringLiteral("Fact\tValue\tAt\n"));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
    // A wrong step is said and marked; the facts stay, on line numbers.
    form_->memo1->setPlainText(QStringLiteral("0\n2\n1"));
    // A decimal comma is refused rather than read as 0 or 5. The facts do not depend on the step
    // to exist, so unlike the cases above they stay and fall back to line numbers.
    ui.step->setText(QStringLiteral("0,5"));
    plot.refresh();
    QCOMPARE(
        ui.message->text(),
        QStringLiteral("Degrees per line: a number greater than 0 (with a full stop), or empty "
                       "to count lines. The facts are on line numbers meanwhile."));
    // The field carries the mark as a dynamic property and repeats the message as its tool tip, so
    // the user can see which field is meant.
    QVERIFY(ui.step->property("wrong").toBool());
    QCOMPARE(ui.step->toolTip(), ui.message->text());
    QVERIFY2(ui.facts->tableText().contains(
                 QStringLiteral("Peak lift (line 2)\t2.0000000000\tlift\t2\n")),
             qPrintable(ui.facts->tableText()));
    // An empty step is a valid choice, so clearing the field has to remove both the mark and the
    // message.
    ui.step->clear();
    plot.refresh();
    QVERIFY(!ui.step->property("wrong").toBool());
    QCOMPARE(ui.message->text(), QString());
}

// A cam card's conventions in the panel: a lobe in inches and cam degrees read as net valve lift
// through a 1.6 rocker less 0.0105 in of lash, reported in crank degrees; the boxes stay as they
// were.
void LiftPlotTest::theConventionsFieldsReadACamCardsValveLift() {
    QVERIFY(openFile("0\r\n0.1\r\n0.2\r\n0.31\r\n0.2\r\n0.1\r\n0\r\n"));
    // Kept to show at the end of the panes' checks that rocker and lash change only what the plot
    // computes, not the text of the opening half.
    const QString opening = form_->memo2->toPlainText();
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    QCOMPARE(ui.rocker->accessibleName(), QStringLiteral("Rocker ratio"));
    QCOMPARE(ui.report->accessibleName(), QStringLiteral("Report in"));
    ui.step->setText(QStringLiteral("2"));
    ui.heights->setText(QStringLiteral("0.050in"));
    // The unit has to be chosen for "0.050in" to be accepted, since a suffix is refused while the
    // lift has no unit. The order of these lines does not matter, because refresh() reads the
    // fields together.
    ui.unit->setCurrentText(QStringLiteral("in"));
    ui.rocker->setText(QStringLiteral("1.6"));
    ui.lash->setText(QStringLiteral("0.0105"));
    ui.report->setCurrentText(QStringLiteral("Crank degrees"));
    plot.refresh();
    QCOMPARE(ui.message->text(), QString());
    // The valve lifts 0, 0.1495, 0.3095, 0.4855: 0.05 is crossed a third of the first step in,
    // each cam degree two crank degrees.
    const QString text = ui.facts->tableText();
    // The peak is 1.6 x 0.31 - 0.0105 = 0.4855, on the fourth line at 3 x 2 x 2 = 12 crank
    // degrees. Height 0.05 is reached at 0.05 / 0.1495 x 4 = 1.33779 and, by symmetry, left at 24
    // - 1.33779 = 22.6622.
    QVERIFY2(text.startsWith(QStringLiteral("Fact\tValue\tUnit\tAt (crank deg)\n"
                                            "Peak lift (line 4)\t0.4855000000\tin\t12\n"
                                            "Height 0.05 in: opens\t1.33779\tcrank deg\t\n"
                                            "Height 0.05 in: closes\t22.6622\tcrank deg\t\n"
                                            "Height 0.05 in: duration\t21.3244\tcrank deg\t\n")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\tin/crank deg\t")));
    QVERIFY(text.contains(QStringLiteral("\tin/crank deg\u00b2\t")));
    QVERIFY(text.contains(QStringLiteral("\tin/crank deg\u00b3\t")));
    // The flank difference is a lift difference, no derivative.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\nFlank difference\t[^\t]*\tin\t"))),
             qPrintable(text));
    // The area from where the valve leaves its seat, 0.0105 / 0.16 of the first step in, to the
    // peak, a lift times crank degrees; the mean lift over the 24 - 2 x 0.065625 x 4 crank degrees
    // off the seat, a lift.
    QVERIFY2(text.contains(QStringLiteral("\nLift area opening\t2.78738\tin\u00b7crank deg\t")),
             qPrintable(text));
    // Both flanks together have an area of 2 x 2.78738 = 5.57476, and 5.57476 / 23.475 crank
    // degrees off the seat gives 0.237476.
    QVERIFY2(text.contains(QStringLiteral("\nMean lift\t0.237476\tin\t")), qPrintable(text));
    QApplication::clipboard()->clear();
    QTest::mouseClick(ui.copy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), text);
    // Seated within 0.2: the valve lift 0.1495 of the second line rests on the seat, and the
    // opening area is the trapezoids from it, 0.5 x 0.3095 x 4 + 0.5 x (0.3095 + 0.4855) x 4.
    ui.seat->setText(QStringLiteral("0.2"));
    plot.refresh();
    QVERIFY2(ui.facts->tableText().contains(
                 QStringLiteral("\nLift area opening\t2.209\tin\u00b7crank deg\t")),
             qPrintable(ui.facts->tableText()));
    // Back to the default seat, so that the panes and the table of wrong values below start
    // without this setting.
    ui.seat->clear();

    const std::vector<PlotPane>& panes = ui.canvas->panes();
    QCOMPARE(panes.size(), 3u);
    QCOMPARE(panes[0].title,
             QStringLiteral("Valve lift (in) by angle, peak at line 4: 0.4855000000"));
    QCOMPARE(panes[0].xLabel, QStringLiteral("Angle (crank degrees)"));
    // Two cam degrees per line are four crank degrees, so the panes are scaled by the same factor
    // as the facts.
    QCOMPARE(panes[0].xStep, 4.0);
    QCOMPARE(panes[1].xLabel, QStringLiteral("Crank degrees from the peak"));
    QCOMPARE(panes[2].title, QStringLiteral("Velocity (in/crank deg) and acceleration (in/crank "
                                            "deg\u00b2)"));
    QCOMPARE(panes[0].series[2].y[4], 1.6 * 0.2 - 0.0105); // the closing half as valve lift
    QCOMPARE(form_->memo2->toPlainText(), opening);

    // Without angles the positions stay lines.
    ui.step->clear();
    ui.unit->setCurrentText(QStringLiteral("mm"));
    ui.heights->setText(QStringLiteral("0.1"));
    plot.refresh();
    QVERIFY2(ui.facts->tableText().startsWith(QStringLiteral("Fact\tValue\tUnit\tAt (line)\n")),
             qPrintable(ui.facts->tableText()));
    QVERIFY(ui.facts->tableText().contains(QStringLiteral("\tmm/line\t")));

    // In each row one field is wrong and the others are valid, so the message can come from that
    // field alone. `seat` has a default because only the last row needs it; the other rows set it
    // empty, which is allowed.
    const struct {
        const char* unit;
        const char* rocker;
        const char* lash;
        const char* heights;
        QString message;
        const char* seat = "";
    } wrong[] = {
        {"mm", "0", "0", "0.1",
         QStringLiteral("Rocker ratio: a number greater than 0 (with a full stop).")},
        {"The file's own", "1", "0.1mm", "0.1",
         QStringLiteral("Lash: a number of 0 or more (with a full stop), a unit suffix only with a "
                        "lift unit.")},
        {"The file's own", "1", "0", "0.1",
         QStringLiteral("Seat within: a number of 0 or more (with a full stop), a unit suffix "
                        "only with a lift unit; or empty for the default."),
         "0.001in"},
    };
    // The loop writes all five fields every time, so a wrong value from one row does not remain
    // for the next.
    for (const auto& c : wrong) {
        ui.unit->setCurrentText(QString::fromLatin1(c.unit));
        ui.rocker->setText(QString::fromLatin1(c.rocker));
        ui.lash->setText(QString::fromLatin1(c.lash));
        ui.heights->setText(QString::fromLatin1(c.heights));
        ui.seat->setText(QString::fromLatin1(c.seat));
        plot.refresh();
        QCOMPARE(ui.message->text(), c.message);
        // These fields change the lift itself, so unlike a wrong step or wrong heights they leave
        // no facts to show.
        QCOMPARE(ui.facts->tableText(), QStringLiteral("Fact\tValue\tAt\n"));
    }
    // Wrong heights are said and the default ones stand meanwhile.
    ui.unit->setCurrentText(QStringLiteral("The file's own"));
    ui.seat->clear();
    ui.heights->setText(QStringLiteral("0.05in"));
    plot.refresh();
    QCOMPARE(ui.message->text(),
             QStringLiteral("Checking heights: numbers greater than 0, separated by commas, a unit "
                            "suffix only with a lift unit."));
    QVERIFY(ui.facts->tableText().contains(QStringLiteral("Height 0.1: opens")));
    QVERIFY(ui.facts->tableText().contains(QStringLiteral("Height 1: opens")));
}

// A harmonic rise of 8 over 90 degrees and its mirror fall every 0.1 degree on a base circle of
// 15: rho = 19 + 12 cos(2t) is 7 at the nose, s' = 8 sin(2t) spans a face of 16 (the central
// differences give 7.99998).
void LiftPlotTest::theFollowerFieldsGiveChecksAndTheOutline() {
    QByteArray lobe;
    for (int i = 0; i <= 1800; ++i) {
        lobe +=
            QByteArray::number(4 * (1 - std::cos(std::numbers::pi * i / 900)), 'f', 10) + "\r\n";
    }
    QVERIFY(openFile(lobe));
    LiftPlotWindow& plot = openPlot();
    plot.resize(1280, 800); // as large as on a desktop's screen, larger than the test's
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    QCOMPARE(ui.baseCircle->accessibleName(), QStringLiteral("Base circle"));
    // The outline view exists before any field is filled in and carries the reason for being
    // empty.
    QCOMPARE(ui.canvas->outline()->problem,
             QStringLiteral("No outline: give a base circle (and a roller's radius for a roller) "
                            "in the facts panel."));
    // Remembered so that the comparison further down can show that its extra columns do not take
    // width from the panes.
    const int panesWidth = ui.canvas->width();
    ui.step->setText(QStringLiteral("0.1"));
    ui.baseCircle->setText(QStringLiteral("15"));
    plot.refresh();
    // The two contact offsets of 7.99998 on either side of the axis add up to just under 16, which
    // six digits print as 16. The smallest radius, 7, is at the nose at 90 degrees; it is above 0,
    // hence no undercut.
    QVERIFY2(ui.facts->tableText().endsWith(
                 QStringLiteral("Follower\tflat-faced, base circle 15\tlift\t\n"
                                "Opening radius min\t7\tlift\t90\n"
                                "Opening contact offset\t7.99998\tlift\t45\n"
                                "Closing radius min\t7\tlift\t90\n"
                                "Closing contact offset\t-7.99998\tlift\t135\n"
                                "Face width\t16\tlift\t\n"
                                "Undercut\tno\t\t\n")),
             qPrintable(ui.facts->tableText()));
    const OutlineView& outline = *ui.canvas->outline();
    // The outline needs a velocity, which the first and last of the 1801 lines do not have, so
    // 1799 points remain. The nose on line index 900 becomes point 899 for the same reason, and
    // its distance from the centre is 15 + 8 = 23.
    QCOMPARE(outline.points.size(), 1799u);
    QCOMPARE(outline.nose, std::optional<std::size_t>(899));
    QCOMPARE(outline.follower.baseCircle, 15.0);
    QVERIFY(!outline.undercut);
    QVERIFY(qAbs(outline.points[899].x - 23) < 1e-3); // the nose, on the follower's axis
    QVERIFY(outline.problem.isEmpty());
    // Save Plot saves the outline with the panes: right of them, its dark blue, which no pane
    // draws (nor blends into).
    const QString png = dir_->filePath(QStringLiteral("cam.png"));
    QVERIFY(plot.savePlot({png, PlotFormat::Png}));
    const QImage saved(png);
    // outlineRect() is applied to the saved picture's own rectangle, so the search begins where
    // the outline's column begins in the file, whatever size the picture was saved at.
    const QRectF column = outlineRect(QRectF(saved.rect()));
    int blue = 0;
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = static_cast<int>(column.left()); x < saved.width(); ++x) {
            const QColor colour = saved.pixelColor(x, y);
            // A margin of 12 in each channel allows for small differences in colour, while mixed
            // edge pixels far from the pure blue stay uncounted.
            blue += qAbs(colour.red() - 32) < 12 && qAbs(colour.green() - 64) < 12 &&
                            qAbs(colour.blue() - 140) < 12
                        ? 1
                        : 0;
        }
    }
    QVERIFY2(blue > 100, qPrintable(QString::number(blue)));

    ui.roller->setText(QStringLiteral("5"));
    // For a roller the angle's tangent is velocity over base circle + roller + lift. At 40.2
    // degrees that is about 7.888 / (15 + 5 + 3.333) = 0.338, which gives 18.68 degrees, under the
    // limit of 30.
    plot.refresh();
    QVERIFY(ui.facts->tableText().contains(
        QStringLiteral("Opening pressure angle\t18.6784\tdeg\t40.2\n")));
    QVERIFY(ui.facts->tableText().endsWith(
        QStringLiteral("Undercut\tno\t\t\nPressure angle over 30 deg\tno\t\t\n")));
    QCOMPARE(ui.canvas->outline()->follower.roller, std::optional(5.0));

    // Why there is no outline, in its place.
    ui.step->clear();
    // Without a step there is no velocity per angle, so the follower's checks leave the facts
    // table as well, although the base circle is still filled in.
    plot.refresh();
    QCOMPARE(ui.canvas->outline()->problem,
             QStringLiteral("No outline: the lines need angles: give degrees per line, or open a "
                            "table."));
    QVERIFY(!ui.facts->tableText().contains(QStringLiteral("Follower")));
    ui.step->setText(QStringLiteral("0.1"));
    // The suffix is wrong only because the lift has no unit yet. Choosing mm below makes the same
    // text valid, which shows that the field is read again together with the unit.
    ui.baseCircle->setText(QStringLiteral("15mm"));
    plot.refresh();
    QCOMPARE(
        ui.message->text(),
        QStringLiteral("Base circle: a length greater than 0 (with a full stop), a unit suffix "
                       "only with a lift unit; or empty for none."));
    QCOMPARE(ui.canvas->outline()->problem,
             QStringLiteral("No outline: a field of the facts panel is wrong."));
    ui.unit->setCurrentText(QStringLiteral("mm"));
    plot.refresh();
    QCOMPARE(ui.message->text(), QString());
    QCOMPARE(ui.canvas->outline()->points.size(), 1799u);

    // A comparison's columns leave the panes their width.
    QVERIFY(compareWith(plot, lobe));
    QCOMPARE(ui.canvas->width(), panesWidth);
    // Every title and label stays inside the area drawn on, the right-hand axes' too.
    QImage image(900, 600, QImage::Format_RGB32);
    // The image is 100 pixels wider than the area handed to the painter, and white to begin with.
    // Any pixel from column 800 on that is no longer white was therefore drawn outside the area.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintLiftPlot(painter, QRectF(0, 0, 800, 600), ui.canvas->panes(), ui.canvas->view());
    painter.end();
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 800; x < image.width(); ++x) {
            outside += image.pixel(x, y) == qRgb(255, 255, 255) ? 0 : 1;
        }
    }
    QCOMPARE(outside, 0);

    // A profile too short for the smoothing window leaves no line to check: unknown, not no.
    QVERIFY(openFile("0\r\n1\r\n2\r\n1\r\n0\r\n"));
    // A window of 7 does not fit into 5 lines, so no line has a derivative. The checks must then
    // say "unknown", because "no" would claim that the profile had been examined.
    ui.smoothing->setText(QStringLiteral("7"));
    plot.refresh();
    const QString unknown = ui.facts->tableText();
    QVERIFY2(unknown.contains(QStringLiteral("\nUndercut\tunknown")),
             qPrintable(unknown.right(300)));
    QVERIFY(unknown.contains(QStringLiteral("\nPressure angle over 30 deg\tunknown")));
    QCOMPARE(ui.canvas->outline()->problem,
             QStringLiteral("No outline: too few lines for a velocity (or for the smoothing "
                            "window)."));
}

// The valve leaves its seat on line 1 and meets it on line 5, 0.5 mm per cam degree each way
// (the central differences of the lines beside), which at 6,000 rpm is 0.5 x 180 x 100 mm/s.
void LiftPlotTest::theSeatVelocityIsInThePanel() {
    // Builds the report and fills the panel directly, without the main window, so the figures come
    // from this list of lifts and not from a file or from fields.
    const std::vector<double> values{0, 0, 1, 3, 1, 0, 0};
    profile::ReportOptions options;
    // One degree per line starting at 0 makes the line index the angle, so the seat is met at 1
    // and 5 in the text below.
    options.facts = {1.0, 0, {0.5}, {}};
    options.conventions.unit = profile::LiftUnit::Millimetre;
    options.loads = profile::ValveTrain{0.1, 300, 30e3, 6000.0, std::nullopt};
    profile::Result<profile::ProfileReport> report =
        profile::profileReport({values, {}, {}, 3, 0}, options);
    // The result must be checked before it is dereferenced below, as a refused report has no value
    // to show.
    QVERIFY(report);
    LiftFactsPanel panel;
    panel.showFacts(*report, options.conventions);
    const QString text = panel.tableText();
    QVERIFY2(text.contains(QStringLiteral("\nSeat velocity opening\t0.5\tmm/cam deg\t1\n"
                                          "Seat velocity closing\t-0.5\tmm/cam deg\t5\n"
                                          "Seat speed opening\t9\tm/s\t\n"
                                          "Seat speed closing\t-9\tm/s\t\n")),
             qPrintable(text));
}

namespace {

// A lobe max(0, 0.300 (1 - |k| / lines)) a line per 0.2 cam degree from k = -(lines + 100) to
// lines + 100, to ten decimals: 336 lines reach the seat 67.2 degrees from the peak, 345 at 69.
QByteArray triangleLobe(int lines) {
    // The text has 2 x (lines + 100) + 1 lines with the nose at index lines + 100, which is 445
    // for the exhaust's 345. The hundred lines at either end are clamped to 0, so the seat lies
    // inside the profile and not at its edge.
    QByteArray text;
    for (int k = -lines - 100; k <= lines + 100; ++k) {
        const double lift = std::max(0.0, 0.3 * (1 - std::abs(k) / static_cast<double>(lines)));
        text += QByteArray::number(lift, 'f', 10) + "\r\n";
    }
    return text;
}

// Whether the PDF tools are there: Debian's qpdf and poppler-utils, which the test command
// installs; where they are not (Windows), a PDF is checked by its start alone.
bool havePdfTools() {
    // One missing program is enough to say no, because the checks that depend on this use the
    // three of them together.
    for (const char* tool : {"qpdf", "pdftotext", "pdfinfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

// Whether the file at `path` starts as a PDF does.
bool isPdf(const QString& path) {
    // Five bytes are enough for the signature. A file that is missing, or shorter than that, gives
    // false.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// Runs `tool` with `arguments`: its exit status (-1 where it did not run) and its output.
std::pair<int, QString> runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    // The wait fails both when the program could not be started and when it takes longer than 30
    // seconds; either way the caller gets -1 and the reason. Standard error is not returned.
    if (!process.waitForFinished(30000)) {
        return {-1, process.errorString()};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// The text of the table `name` in `window`.
QString tableText(const QWidget& window, const char* name) {
    const auto* view = window.findChild<QTableView*>(QString::fromLatin1(name));
    // A missing view or a model of another type gives a text that names the table, so the failed
    // comparison shows what was looked for instead of crashing.
    const auto* model = view ? dynamic_cast<const FactsTableModel*>(view->model()) : nullptr;
    return model ? model->text() : QStringLiteral("no table %1").arg(QString::fromLatin1(name));
}

} // namespace

// The window's profile as the intake and a file as the exhaust, ground on ICL 106 and LSA 110:
// the card's figures and events, the overlap shaded between the seat's IVO and EVC, Copy as the
// command prints the card, a pasted card's differences, and a phasing field that is wrong.
void LiftPlotTest::theCamshaftWindowCardsTwoLobesAndChecksAPastedCard() {
    // The main window's profile becomes the intake without further steps; only the exhaust needs a
    // file of its own.
    QVERIFY(openFile(triangleLobe(336)));
    QFile exhaust(dir_->filePath(QStringLiteral("ex.txt")));
    QVERIFY(exhaust.open(QIODevice::WriteOnly));
    exhaust.write(triangleLobe(345));
    exhaust.close();
    LiftPlotWindow& plot = openPlot();
    auto* open = plot.findChild<QPushButton*>(QStringLiteral("camshaftButton"));
    QVERIFY(open != nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    CamshaftWindow* camshaft = form_->camshaft();
    QVERIFY(camshaft != nullptr);
    const auto field = [&](const char* name) {
        return camshaft->findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    // The names are checked before use, so a renamed field fails with its name here and not as a
    // null pointer further down.
    for (const char* name : {"stepField", "heightsField", "seatField", "iclField", "lsaField",
                             "eclField", "exhaustFile"}) {
        QVERIFY2(field(name) != nullptr, name);
    }
    ModalScript script(camshaft);
    script.chooseFile(exhaust.fileName());
    QTest::mouseClick(camshaft->findChild<QPushButton*>(QStringLiteral("exhaustChoose")),
                      Qt::LeftButton);
    QVERIFY(script.finished());
    QCOMPARE(field("exhaustFile")->text(), QStringLiteral("ex.txt"));
    camshaft->findChild<QComboBox*>(QStringLiteral("unitChoice"))->setCurrentText("in");
    field("stepField")->setText(QStringLiteral("0.2"));
    field("heightsField")->setText(QStringLiteral("0.050in"));
    field("iclField")->setText(QStringLiteral("106"));
    field("lsaField")->setText(QStringLiteral("110"));
    // ICL 106 and LSA 110 fix the exhaust's centreline: 2 x 110 - 106 = 114 before top dead
    // centre.
    camshaft->refresh();
    const auto* message = camshaft->findChild<QLabel*>(QStringLiteral("cardMessage"));
    QCOMPARE(message->text(), QString());
    // The card as cam makers print one: a column per valve, a figure of the pair across both.
    const QString card = tableText(*camshaft, "cardTable");
    QVERIFY2(card.startsWith(QStringLiteral("Figure\tIntake\tExhaust\tUnit\n")), qPrintable(card));
    // The intake is off its seat for 67.2 cam degrees on each side, 134.4 at the crank: it opens
    // at 106 - 134.4 = -28.4 and closes at 240.4, 60.4 after bottom dead centre. At 0.05 five
    // sixths of each flank remain, 112 degrees, which gives 6 and 38. The exhaust's 115 about 114
    // gives 49 and 1. Overlap is the intake's opening plus the exhaust's closing: 28.4 + 24 and 6
    // + 1.
    QVERIFY2(card.contains(QStringLiteral("\nOpens at the seat (BTDC, BBDC)\t28.4\t72.0\tdeg\n"
                                          "Closes at the seat (ABDC, ATDC)\t60.4\t24.0\tdeg\n"
                                          "Duration at the seat\t268.8\t276.0\tdeg\n"
                                          "Overlap at the seat\t52.4\t\tdeg\n"
                                          "Opens at 0.05 in (BTDC, BBDC)\t6.0\t49.0\tdeg\n"
                                          "Closes at 0.05 in (ABDC, ATDC)\t38.0\t1.0\tdeg\n"
                                          "Duration at 0.05 in\t224.0\t230.0\tdeg\n"
                                          "Overlap at 0.05 in\t7.0\t\tdeg\n"
                                          "Centreline (ICL ATDC, ECL BTDC)\t106.0\t114.0\tdeg\n")),
             qPrintable(card));
    // A triangle's area is half its height times its width: 0.5 x 0.3 x 268.8 = 40.32 and 0.5 x
    // 0.3 x 276 = 41.40.
    QVERIFY2(card.contains(QStringLiteral("\nLift area\t40.32\t41.40\tin\u00b7crank deg\n")),
             qPrintable(card));
    const auto* cardView = camshaft->findChild<QTableView*>(QStringLiteral("cardTable"));
    // An overlap belongs to both valves, so its cell reaches across the intake's and the exhaust's
    // columns.
    QCOMPARE(cardView->columnSpan(7, 1), 2); // the seat's overlap
    QApplication::clipboard()->clear();
    QTest::mouseClick(camshaft->findChild<QPushButton*>(QStringLiteral("copyButton")),
                      Qt::LeftButton);
    // The copied text is laid out like the command's output, not like the tab-separated table. The
    // advance of 4 is the difference between LSA 110 and ICL 106.
    QVERIFY2(QApplication::clipboard()->text().startsWith(QStringLiteral(
                 "camshaft: intake the window's profile, exhaust ex.txt, crank degrees (from cam), "
                 "lift in in\n"
                 "  centred at 0.05, ICL 106, ECL 114, LSA 110, advance 4\n"
                 "  height  IVO BTDC  IVC ABDC  EVO BBDC  EVC ATDC  intake  exhaust  overlap\n")),
             qPrintable(QApplication::clipboard()->text()));
    const auto* canvas = camshaft->findChild<LiftPlotCanvas*>(QStringLiteral("canvas"));
    QCOMPARE(canvas->panes().size(), std::size_t{1});
    const PlotPane& pane = canvas->panes().front();
    QVERIFY(pane.shaded.has_value());
    // The pane counts crank degrees from top dead centre, with those before it negative. The
    // shaded range is thus the seat's overlap, from 28.4 before to 24 after.
    QVERIFY(std::abs(pane.shaded->from + 28.4) < 1e-8 && std::abs(pane.shaded->to - 24) < 1e-8);
    QCOMPARE(pane.series.size(), std::size_t{2});
    QVERIFY(std::abs(pane.series[1].x[445] + 114) < 1e-8); // the exhaust's nose before TDC

    // The card on paper: a PDF that qpdf passes, whose text (pdftotext) holds the card's figures,
    // on the paper the filter chose; and through the print dialog to a printer's file.
    for (const auto& [filter, size] :
         {std::pair{0, QStringLiteral("Page size:       595 x 842 pts (A4)")},
          std::pair{1, QStringLiteral("Page size:       612 x 792 pts (letter)")}}) {
        // The filter's number is part of the name, so the second pass cannot succeed on the file
        // left by the first.
        const QString pdf = dir_->filePath(QStringLiteral("card%1.pdf").arg(filter));
        // The answer is given before the click, because the dialog runs inside it. The filter
        // index also chooses the paper: 0 for A4 and 1 for letter.
        camshaft->savePdfDialog().answerNextWith(pdf, filter);
        QTest::mouseClick(camshaft->findChild<QPushButton*>(QStringLiteral("savePdfButton")),
                          Qt::LeftButton);
        QVERIFY(isPdf(pdf));
        if (!havePdfTools()) {
            continue;
        }
        // qpdf returns 0 only when it finds neither errors nor warnings, so this covers the file's
        // whole structure and not just its first bytes.
        QCOMPARE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).first, 0);
        // "-layout" keeps a row's name and figures on one line of text, and the final "-" sends
        // the text to standard output, where runTool() reads it.
        const QString text = runTool(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                 .second;
        QVERIFY2(text.contains(QStringLiteral("Cam card")), qPrintable(text));
        for (const char* figures :
             {"Opens at 0.05 in (BTDC, BBDC)", "Duration at 0.05 in", "Overlap at 0.05 in"}) {
            QVERIFY2(text.contains(QString::fromLatin1(figures)), figures);
        }
        const QStringList lines = text.split(u'\n');
        // Finds the first line that begins with the given name and squeezes its runs of spaces
        // into one, so the comparison does not depend on how far apart the columns are. With no
        // match it returns an empty string, which fails the comparison.
        const auto line = [&](const QString& start) {
            for (const QString& each : lines) {
                if (each.trimmed().startsWith(start)) {
                    return each.simplified();
                }
            }
            return QString();
        };
        QCOMPARE(line(QStringLiteral("Opens at 0.05 in")),
                 QStringLiteral("Opens at 0.05 in (BTDC, BBDC) 6.0 49.0 deg"));
        QCOMPARE(line(QStringLiteral("Closes at 0.05 in")),
                 QStringLiteral("Closes at 0.05 in (ABDC, ATDC) 38.0 1.0 deg"));
        QCOMPARE(line(QStringLiteral("Duration at 0.05 in")),
                 QStringLiteral("Duration at 0.05 in 224.0 230.0 deg"));
        QCOMPARE(line(QStringLiteral("Overlap at 0.05 in")),
                 QStringLiteral("Overlap at 0.05 in 7.0 deg"));
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf}).second;
        QVERIFY2(info.contains(size), qPrintable(info));
    }
#ifndef Q_OS_WIN // Windows' print dialog is the system's own, which no test answers
    const QString printed = dir_->filePath(QStringLiteral("printed.pdf"));
    // Sends the printer's output to a PDF file, so that accepting the dialog needs no real printer
    // and leaves something to examine.
    camshaft->printer().setOutputFormat(QPrinter::PdfFormat);
    camshaft->printer().setOutputFileName(printed);
    // Queued before the click for the same reason as the other dialogs: it runs once the print
    // dialog has its own event loop. Only a visible dialog is accepted, since hidden ones may be
    // among the top-level widgets.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible()) {
                dialog->accept();
            }
        }
    });
    QTest::mouseClick(camshaft->findChild<QPushButton*>(QStringLiteral("printButton")),
                      Qt::LeftButton);
    QVERIFY(isPdf(printed));
    if (havePdfTools()) {
        QCOMPARE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), printed}).first, 0);
        QVERIFY(runTool(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")})
                    .second.contains(QStringLiteral("Duration at 0.05 in")));
    }
#endif

    // A card whose exhaust opens 2 degrees late against the lobes, and so says 232 for 230.
    camshaft->findChild<QPlainTextEdit*>(QStringLiteral("typedCard"))
        ->setPlainText(QStringLiteral("height 0.050in\nintake 6 38\nexhaust 51 1\n"
                                      "duration 224 230\n"));
    // The typed card is internally wrong and also differs from the lobes: 51 + 180 + 1 = 232
    // against its own 230, and 51 against the 49 computed. The intake's 6 + 180 + 38 = 224 agrees,
    // so exactly two figures are off.
    camshaft->refresh();
    QCOMPARE(camshaft->findChild<QLabel*>(QStringLiteral("checkMessage"))->text(),
             QStringLiteral("Checked at height 0.05: 2 figures off by more than 0.5 deg."));
    const QString check = tableText(*camshaft, "checkTable");
    // The columns are the card's figure, the expected one, where that comes from, and expected
    // less card: 232 - 230 = 2 here and 49 - 51 = -2 for the opening below.
    QVERIFY2(check.contains(
                 QStringLiteral("\nExhaust duration\t230\t232\tthe card's arithmetic\t2\tOFF\n")),
             qPrintable(check));
    QVERIFY2(
        check.contains(QStringLiteral("\nExhaust opens (EVO BBDC)\t51\t49\tthe lobes\t-2\tOFF\n")),
        qPrintable(check));

    // Within a tolerance of 2 degrees, both figures pass.
    field("toleranceField")->setText(QStringLiteral("2"));
    // Both differences are exactly 2, so this also shows that a difference equal to the tolerance
    // still passes.
    camshaft->refresh();
    QCOMPARE(camshaft->findChild<QLabel*>(QStringLiteral("checkMessage"))->text(),
             QStringLiteral("Checked at height 0.05: every figure within 2 deg."));
    field("toleranceField")->setText(QStringLiteral("-1"));
    camshaft->refresh();
    // A wrong tolerance is reported in the window's main message, not beside the typed card.
    QCOMPARE(message->text(), QStringLiteral("Tolerance: a number of degrees, 0 or more (with a "
                                             "full stop), or empty for 0.5."));
    field("toleranceField")->setText(QStringLiteral("0.5"));

    const QString picture = dir_->filePath(QStringLiteral("card.png"));
    QVERIFY(camshaft->savePlot({picture, PlotFormat::Png}));
    QVERIFY(QFileInfo(picture).size() > 0);

    field("seatField")->setText(QStringLiteral("-0.001"));
    camshaft->refresh();
    QCOMPARE(message->text(), QStringLiteral("Seat within: a length of 0 or more (with a full "
                                             "stop), or empty for a 1e-9th of each lobe's "
                                             "largest lift."));
    // Cleared so that the next message comes from the missing centreline alone.
    field("seatField")->clear();
    // ICL alone places the intake but not the exhaust. With neither LSA nor ECL there is no card,
    // and the table loses even its headings, which leaves a bare line break as its text.
    field("lsaField")->clear();
    camshaft->refresh();
    QCOMPARE(message->text(), QStringLiteral("The centrelines need ICL with LSA or ECL."));
    QCOMPARE(tableText(*camshaft, "cardTable"), QStringLiteral("\n"));
}

// The harmonic lobe 10 mm high over +-60 cam degrees, s = 5 (1 + cos 3t), with 0.1 kg, 300 N and
// 30 N/mm: the loads' rows in the panel (separation at (60 / pi) sqrt(600 / 0.0045) = 6,973.8
// rpm), and at 8,000 rpm a "Spring and inertia" pane whose inertia passes the spring at the nose.
void LiftPlotTest::theValveTrainFieldsGiveTheLoadsAndTheirPane() {
    QByteArray lobe;
    // 1201 lines from -60 to 60 degrees put the nose at index 600, where the later checks read the
    // series.
    for (int k = -600; k <= 600; ++k) {
        lobe +=
            QByteArray::number(5 * (1 + std::cos(3 * k * 0.1 * std::numbers::pi / 180)), 'f', 10) +
            "\r\n";
    }
    QVERIFY(openFile(lobe));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    const auto field = [&](const char* name) {
        return plot.findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    for (const char* name : {"massField", "preloadField", "springRateField", "rpmField",
                             "contactWidthField", "modulusField", "poissonField"}) {
        QVERIFY2(field(name) != nullptr, name);
    }
    // At this point the step and the spring's values are given but not the lift's unit. Forces
    // need a real length, so the panel asks for one instead of computing loads.
    ui.step->setText(QStringLiteral("0.1"));
    ui.start->setText(QStringLiteral("-60"));
    field("massField")->setText(QStringLiteral("0.1"));
    field("preloadField")->setText(QStringLiteral("300"));
    field("springRateField")->setText(QStringLiteral("30"));
    plot.refresh();
    QCOMPARE(ui.message->text(), QStringLiteral("Valve train: the loads need a lift unit."));
    ui.unit->setCurrentText(QStringLiteral("mm"));
    plot.refresh();
    QString text = ui.facts->tableText();
    // Lift counts for both figures in millimetres: the spring at the nose is 300 + 30 x 10 = 600
    // N, and the 0.0045 is 0.1 kg times 0.045 m, the second derivative 9 x 5 mm per radian
    // squared.
    QVERIFY2(text.contains(QStringLiteral("\nSeparation speed\t6973.8")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\nSpring rate\t30\tN/mm\t")), qPrintable(text));
    // The separation speed follows from spring and mass alone, so it is shown already; the curves
    // need a speed to be drawn for.
    QCOMPARE(ui.canvas->panes().size(), std::size_t{3}); // no speed, no pane

    field("rpmField")->setText(QStringLiteral("8000"));
    plot.refresh();
    text = ui.facts->tableText();
    // 8,000 rpm is above the separation speed of about 6,974, so the table must name the flank on
    // which the spring first fails to hold the valve.
    QVERIFY2(text.contains(QStringLiteral("\nValve leaves the cam\topening flank\t")),
             qPrintable(text));
    QCOMPARE(ui.canvas->panes().size(), std::size_t{4});
    const PlotPane& pane = ui.canvas->panes().back();
    QVERIFY2(pane.title.startsWith(QStringLiteral("Spring and inertia (N) at 8000 rpm; the valve "
                                                  "leaves the cam from 6973.")),
             qPrintable(pane.title));
    QCOMPARE(pane.series.size(), std::size_t{3});
    // At the nose (line 600): 600 N of spring, 0.1 x 0.045 x (8000 pi / 60)^2 of inertia.
    QVERIFY(std::abs(pane.series[0].y[600] - 600) < 1e-6);
    // The cam turns at half the crank's speed, so its rate is 8000 x pi / 60 = 418.9 radians a
    // second and the inertia about 790 N, well over the spring's 600.
    const double inertia = 0.1 * 0.045 * std::pow(8000 * std::numbers::pi / 60, 2);
    // The plotted inertia comes from differences between lines rounded to ten decimals, so it is
    // allowed to differ from the exact value by one part in ten thousand.
    QVERIFY(std::abs(pane.series[1].y[600] - inertia) < inertia * 1e-4);
    QVERIFY(!std::isnan(pane.series[2].y[600]));
    QVERIFY(std::isnan(pane.series[2].y[100])); // low on the flank the spring holds it
}

int main(int argc, char** argv) {
    sendTestOutputToStandardOutput();
    // Qt's own file dialogs, which the tests drive, wherever the system has its own.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Widgets need an application object, so it is built before the test and, being declared
    // first, outlives it.
    Application application(argc, argv);
    Application::setTitle(Application::programTitle());
    LiftPlotTest test;
    // The result is 0 when every test passed, so the process's exit status tells a test runner the
    // outcome.
    return QTest::qExec(&test, argc, argv);
}

#include "LiftPlotTest.moc"

void LiftPlotTest::drawsEveryHostileProfileUnderEveryFieldValue() {
    // One plot window serves the whole run, so it also goes from one extreme profile straight to
    // the next, with the previous one's comparison still in place.
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    QImage image(QSize(900, 700), QImage::Format_RGB32);
    for (const HostileProfile& profile : hostileProfiles()) {
        QByteArray bytes;
        for (const std::string& line : profile.lines) {
            bytes += QByteArray::fromStdString(line) + "\r\n";
        }
        {
            // The watchdog covers this block, which is opening and comparing. Its name contains
            // the profile's, so a case that hangs can be told from the others.
            const Watchdog watchdog(std::string("opening ") + profile.name, kCaseLimit);
            QVERIFY2(openFile(bytes), profile.name);
            // Compared with itself backwards, lines aligned.
            QByteArray backwards;
            for (auto line = profile.lines.rbegin(); line != profile.lines.rend(); ++line) {
                backwards += QByteArray::fromStdString(*line) + "\r\n";
            }
            // Index 1 aligns by lines, so the reversed copy is laid over the source from the first
            // line and not moved to bring the peaks together.
            ui.alignment->setCurrentIndex(1);
            QVERIFY(compareWith(plot, backwards));
            QVERIFY2(ui.comparison->text().startsWith(QStringLiteral("Compared with")),
                     qPrintable(ui.comparison->text()));
        }
        // Declared inside the profile's loop and flipped before use, so each profile begins with
        // the extreme settings and the same options always meet the same half of the settings.
        bool extremeConventions = false;
        for (const HostileOptions& options : hostileOptions()) {
            const std::string name =
                std::string(profile.name) + ", step '" + options.step + "', start " + options.start;
            // A second watchdog for each set of options limits the calculation and the drawing
            // together, since both must stay fast whatever the values are.
            const Watchdog watchdog(name, kCaseLimit);
            ui.step->setText(QString::fromLatin1(options.step));
            ui.start->setText(QString::fromLatin1(options.start));
            // Every other case under the largest rocker ratio and the smallest lash, crank
            // degrees reported from cam degrees.
            extremeConventions = !extremeConventions;
            ui.unit->setCurrentText(extremeConventions ? QStringLiteral("m")
                                                       : QStringLiteral("mm"));
            // This is the largest finite double, and the lash below is the smallest one above 0.
            // Both are valid numbers, so products may overflow or vanish but the fields themselves
            // are not wrong.
            ui.rocker->setText(extremeConventions ? QStringLiteral("1.7976931348623157e308")
                                                  : QStringLiteral("1"));
            ui.lash->setText(extremeConventions ? QStringLiteral("4.9406564584124654e-324")
                                                : QStringLiteral("0"));
            ui.report->setCurrentIndex(extremeConventions ? 2 : 0);
            // A roller the size of the range of double on a base circle one ulp wide, or a
            // flat-faced follower on a plain one.
            ui.baseCircle->setText(extremeConventions ? QStringLiteral("4.9406564584124654e-324")
                                                      : QStringLiteral("15"));
            ui.roller->setText(extremeConventions ? QStringLiteral("1.7976931348623157e308")
                                                  : QString());
            ui.heights->setText(QStringLiteral("4.9406564584124654e-324,0.3,1e308"));
            plot.refresh();
            // No message is allowed, as each value is within its field's rules; with a message the
            // case would have drawn an error state instead of the extreme numbers.
            QVERIFY2(ui.message->text().isEmpty(), qPrintable(ui.message->text()));
            // Results that cannot be represented must be put into words, so the text "nan" may not
            // reach the table.
            QVERIFY2(!ui.facts->tableText().contains(QStringLiteral("nan")), name.c_str());
            QPainter painter(&image);
            paintLiftPlot(painter, image.rect(), ui.canvas->panes(), ui.canvas->view(),
                          ui.canvas->outline());
            painter.end();
            // Paints the real widget at once, within the watchdog's time, in addition to the
            // fixed-size image.
            ui.canvas->repaint();
        }
    }
}

void LiftPlotTest::theSmoothingFieldDrivesThePaneAndTheWarning() {
    // A lobe of 720 lines printed with four decimals: at 0.5 degrees per line their rounding can
    // fake accelerations of 0.0008 per degree squared, against 0.0015 at most.
    QByteArray lobe;
    // 720 lines at 0.5 degrees are one full turn, rising to 10 in the middle and falling again.
    for (int i = 0; i < 720; ++i) {
        lobe +=
            QByteArray::number(5 * (1 - std::cos(2 * std::numbers::pi * i / 720)), 'f', 4) + "\r\n";
    }
    QVERIFY(openFile(lobe));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    QCOMPARE(ui.smoothing->accessibleName(), QStringLiteral("Smoothing (lines)"));
    ui.step->setText(QStringLiteral("0.5"));
    plot.refresh();
    // Each rounded lift can be wrong by 0.00005, and a second difference weights three of them 1,
    // 2 and 1: 4 x 0.00005 / 0.25 = 0.0008. The true maximum is 5 x (pi / 180)² = 0.0015, so the
    // possible error is over half of it.
    QCOMPARE(ui.warnings->text(),
             QStringLiteral("Resolution: lift in steps of 0.0001 can fake accelerations of 0.0008, "
                            "over a tenth of the largest. A smoothing window helps."));
    // Looks the pane up again on every call because refresh() changes it, and at() throws if there
    // are fewer than three panes.
    const auto motion = [&ui]() -> const PlotPane& { return ui.canvas->panes().at(2); };
    QCOMPARE(motion().title,
             QStringLiteral("Velocity (lift/deg) and acceleration (lift/deg\u00b2)"));
    // Without smoothing, one neighbour on each side is enough, so the second line already has an
    // acceleration.
    QVERIFY(!std::isnan(motion().series.at(1).y.at(1)));

    ui.smoothing->setText(QStringLiteral("21"));
    plot.refresh();
    QCOMPARE(
        motion().title,
        QStringLiteral("Velocity (lift/deg) and acceleration (lift/deg\u00b2), smoothed over 21 "
                       "lines"));
    const std::vector<double>& acceleration = motion().series.at(1).y;
    // A window of 21 needs 10 lines on either side, so values run from index 10 to 709, the latter
    // being 719 - 10. The lines outside are NaN rather than fitted to a shorter window.
    QVERIFY(std::isnan(acceleration.at(9)) && !std::isnan(acceleration.at(10)));
    QVERIFY(std::isnan(acceleration.at(710)) && !std::isnan(acceleration.at(709)));
    QVERIFY(!ui.facts->tableText().isEmpty());

    // An even window has no middle line. 8 is refused with a message in the panel and no error
    // box.
    ui.smoothing->setText(QStringLiteral("8"));
    plot.refresh();
    QCOMPARE(ui.message->text(),
             QStringLiteral("Smoothing (lines): an odd number from 5 to 1001, or empty for none."));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    ui.smoothing->clear();
}

void LiftPlotTest::comparesWithAReferenceAndClearsIt() {
    QVERIFY(openFile("0\r\n1\r\n3\r\n1\r\n0\r\n"));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    ui.heights->setText(QStringLiteral("0.5"));
    // With nothing to clear the button is disabled; the end of the test comes back to this state.
    QVERIFY(!ui.clearComparison->isEnabled());
    // The reference peaks one line later.
    QVERIFY(compareWith(plot, "0\n0\n1\n2\n1\n0\n"));
    // The source peaks at index 2 and the reference at 3, hence the shift of 1. Over the five
    // lines they share, the differences are 0, 0, 1, 0, 0, so the RMS is the square root of 1 / 5
    // = 0.447214.
    QCOMPARE(ui.comparison->text(),
             QStringLiteral("Compared with ref.txt: peaks aligned, shift 1, overlap 5 lines; "
                            "largest deviation 1 at 3, RMS 0.447214."));
    const QString expected =
        QStringLiteral("Fact\tValue\tUnit\tAt (line)\tReference\tDifference\n"
                       "Peak lift (line 3)\t3.0000000000\tlift\t3\t2.0000000000\t1\n"
                       "Height 0.5: opens\t1.5\tline\t\t1.5\t0\n"
                       "Height 0.5: closes\t4.5\tline\t\t4.5\t0\n"
                       "Height 0.5: duration\t3\tline\t\t3\t0\n"
                       "Height 0.5: centre\t3\tline\t\t3\t0\n"
                       "Height 0.5: centre offset\t0\tline\t\t0\t0\n"
                       "Opening velocity max\t1.5\tlift/line\t2\t1\t0.5\n"
                       "Opening acceleration max\t1\tlift/line\u00b2\t2\t1\t0\n"
                       "Opening acceleration min\t-4\tlift/line\u00b2\t3\t-2\t-2\n"
                       "Opening jerk\t0\tlift/line\u00b3\t3\t-1.5\t1.5\n"
                       "Closing velocity min\t-1.5\tlift/line\t4\t-1\t-0.5\n"
                       "Closing acceleration max\t1\tlift/line\u00b2\t4\t0\t1\n"
                       "Closing acceleration min\t-4\tlift/line\u00b2\t3\t-2\t-2\n"
                       "Closing jerk\t0\tlift/line\u00b3\t3\t0\t0\n"
                       "Flank difference\t0\tlift\t0\t0\t\n"
                       "Lift area opening\t2.5\tlift\u00b7line\t\t2\t0.5\n"
                       "Lift area closing\t2.5\tlift\u00b7line\t\t2\t0.5\n"
                       "Lift area\t5\tlift\u00b7line\t\t4\t1\n"
                       "Mean lift\t1.25\tlift\t\t1\t0.25\n"
                       "Fullness\t0.416667\t\t\t0.5\t-0.0833333\n"
                       "Seat velocity opening\tnone\tlift/line\t\t0.5\tnone\n"
                       "Seat velocity closing\tnone\tlift/line\t\tnone\tnone\n"
                       "Seat speed opening\tnone\tm/s\t\tnone\tnone\n"
                       "Seat speed closing\tnone\tm/s\t\tnone\tnone\n");
    QCOMPARE(ui.facts->tableText(), expected);
    QApplication::clipboard()->clear();
    QTest::mouseClick(ui.copy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // The reference dashed over the lift, on the source's lines, and the deviation's own pane.
    QCOMPARE(drawnComparison(plot), QStringLiteral("4 panes; Reference dashed: 0 1 2 1 0; "
                                                   "Source \u2212 reference: 0 0 1 0 0"));
    ui.alignment->setCurrentIndex(1); // lines
    QCOMPARE(drawnComparison(plot), QStringLiteral("4 panes; Reference dashed: 0 0 1 2 1 0; "
                                                   "Source \u2212 reference: 0 1 2 -1 -1"));
    // Aligning by lines leaves the reference where it is, so it is drawn with all six values, and
    // the differences stop at the source's fifth line: 1 - 0, 3 - 1, 1 - 2, 0 - 1 after the first.
    QVERIFY(ui.comparison->text().contains(QStringLiteral("lines aligned, shift 0")));

    // The source follows the boxes; the reference stays as read.
    form_->memo1->setPlainText(QStringLiteral("0\n1\n4\n1\n0"));
    plot.refresh();
    QCOMPARE(drawnComparison(plot), QStringLiteral("4 panes; Reference dashed: 0 0 1 2 1 0; "
                                                   "Source \u2212 reference: 0 1 3 -1 -1"));

    QTest::mouseClick(ui.clearComparison, Qt::LeftButton);
    // Removing the reference takes the deviation's pane and the two extra columns with it, and
    // disables the button again.
    QCOMPARE(ui.canvas->panes().size(), 3u);
    QVERIFY(ui.facts->tableText().startsWith(QStringLiteral("Fact\tValue\tUnit\tAt (line)\n")));
    QCOMPARE(ui.comparison->text(), QString());
    QVERIFY(!ui.clearComparison->isEnabled());
}

void LiftPlotTest::aReferenceTheSplitRefusesIsSaidInThePanel() {
    QVERIFY(openFile("0\r\n1\r\n3\r\n1\r\n0\r\n"));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    // Two ways of being refused: a line that is no number, and a file without a lift to take as
    // its peak. The reason given is the split's own sentence.
    const struct {
        QByteArray bytes;
        QString reason;
    } refused[] = {
        {"1\nx\n", QStringLiteral("line 2: 'x' is not a valid floating point value.")},
        {"-1\n-2\n", QStringLiteral("No lift value of 0 or more in the file.")},
    };
    for (const auto& r : refused) {
        // This succeeds although the reference is refused, since it reports only on writing the
        // file and answering the dialog.
        QVERIFY(compareWith(plot, r.bytes));
        QCOMPARE(ui.comparison->text(),
                 QStringLiteral("No comparison with ref.txt: %1").arg(r.reason));
        QCOMPARE(QApplication::activeModalWidget(), nullptr); // no error box
        // A refused reference leaves the ordinary three panes and columns, so the source can still
        // be read.
        QCOMPARE(ui.canvas->panes().size(), 3u);
        QVERIFY(ui.facts->tableText().startsWith(QStringLiteral("Fact\tValue\tUnit\tAt (line)\n")));
    }
    // The button also works after a refusal, where all it has to remove is the message.
    QTest::mouseClick(ui.clearComparison, Qt::LeftButton);
    QCOMPARE(ui.comparison->text(), QString());
}

void LiftPlotTest::aTableIsPlottedOnItsAnglesUntilEditsBreakTheLink() {
    // Rising by one degree to 4 at 4, falling twice as steeply on steps of 1.5 degrees.
    QFile file(dir_->filePath(QStringLiteral("lobe.tsv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0 0\n1 1\n2 2\n3 3\n4 4\n5.5 1\n7 -2\n8.5 -5\n");
    file.close();
    ModalScript script(form_.get());
    // The steps are queued in the order in which the program raises them: the file dialog, the
    // table's dialog, then a box about the uneven steps of this table.
    script.chooseFile(file.fileName()).readTable().closeErrorBox();
    runGuarded([this] { form_->openTable(); });
    QVERIFY(script.finished());
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    const std::vector<double> angles{0, 1, 2, 3, 4, 5.5, 7, 8.5};
    const std::vector<PlotPane>& panes = ui.canvas->panes();
    QCOMPARE(panes.size(), 3u);
    // The panes take their x values from the table itself, so the rows at 5.5, 7 and 8.5 are drawn
    // where they were measured and not at even distances.
    QCOMPARE(panes[0].series[0].x, angles);
    QCOMPARE(panes[0].markedX, std::optional(4.0));
    // The flanks by distance: the closing rows at 0, 1.5, 3 and 4.5 degrees, less the opening
    // flank interpolated there (none beyond its 4 degrees).
    const PlotSeries& difference = panes[1].series[2];
    QCOMPARE(difference.x, (std::vector<double>{0, 1.5, 3, 4.5}));
    // At 1.5 degrees from the peak the closing row is 1 and the opening flank, between 3 and 2, is
    // 2.5: -1.5. At 3 degrees it is -2 - 1 = -3. The comparison goes through text because the last
    // value is NaN.
    QCOMPARE(numbers(difference.y), QStringLiteral("0 -1.5 -3 nan"));
    QCOMPARE(panes[2].series[0].x, angles);
    const auto* tableAngles = child<QLabel>(plot, "tableAngles");
    QVERIFY(tableAngles != nullptr);
    QVERIFY(tableAngles->text().startsWith(
        QStringLiteral("Angles from the table lobe.tsv, steps 1 to 1.5 deg")));
    QVERIFY(ui.facts->tableText().contains(QStringLiteral("Flank difference\t-3\tlift\t3\n")));

    // One more line means the box no longer matches the table's rows, so its angles can no longer
    // be assigned. The plot then says so and goes back to counting lines, shown by the empty x.
    form_->memo1->appendPlainText(QStringLiteral("0"));
    plot.refresh();
    QVERIFY(tableAngles->text().startsWith(
        QStringLiteral("The source box no longer holds the rows of lobe.tsv")));
    QVERIFY(ui.canvas->panes()[0].series[0].x.empty());

    // Angles that increase as read but meet once crank degrees are halved into cam degrees: the
    // panel and the outline say where, rather than showing overflows.
    file.setFileName(dir_->filePath(QStringLiteral("tiny.tsv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# crank degrees\n0 0\n4.9406564584124654e-324 1\n1 0\n");
    file.close();
    script.chooseFile(file.fileName()).readTable().closeErrorBox();
    runGuarded([this] { form_->openTable(); });
    QVERIFY(script.finished());
    ui.degrees->setCurrentText(QStringLiteral("Crank degrees"));
    // The outline works on cam degrees even when the report is in crank degrees, so giving a base
    // circle is what forces the halving here.
    ui.baseCircle->setText(QStringLiteral("5"));
    plot.refresh();
    const QString met = QStringLiteral("tiny.tsv: line 3: the angle 5e-324 is not greater than the "
                                       "angle 0 on line 2 once crank degrees are turned into cam "
                                       "degrees.");
    QCOMPARE(ui.message->text(), QStringLiteral("No facts: ") + met);
    QCOMPARE(ui.canvas->outline()->problem, QStringLiteral("No outline: ") + met);
    ui.baseCircle->clear();
    plot.refresh();
    QCOMPARE(ui.message->text(), QString()); // reported in crank degrees, as read
    // Reporting in cam degrees needs the halved angles for the facts themselves, so the message
    // returns without a base circle.
    ui.report->setCurrentText(QStringLiteral("Cam degrees"));
    plot.refresh();
    QCOMPARE(ui.message->text(), QStringLiteral("No facts: ") + met);

    // A smoothing window whose rows crowd beside a long step: no derivative there, and why.
    ui.degrees->setCurrentText(QStringLiteral("Cam degrees"));
    file.setFileName(dir_->filePath(QStringLiteral("crowd.tsv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // After a step of about 16 degrees the last four rows lie within 0.0000015 of a degree. With a
    // window of 5 only the middle one of the five rows has a complete window, and a fit over such
    // spacing has no usable precision.
    file.write("1036.08 0.6549\n1052.346459335668 0.7142\n1052.346459486065 0.8074\n"
               "1052.3464598779774 0.7449\n1052.3464607731446 0.3261\n");
    file.close();
    script.chooseFile(file.fileName()).readTable().closeErrorBox();
    runGuarded([this] { form_->openTable(); });
    QVERIFY(script.finished());
    ui.smoothing->setText(QStringLiteral("5"));
    plot.refresh();
    QCOMPARE(ui.resolution->text(),
             QStringLiteral("Smoothing: the window's angles crowd too close to fit on 1 row, at "
                            "1052.35: the derivatives of its flank are none."));
    // The row must report "none", the same word as for other missing figures, and no overflow may
    // show through.
    QVERIFY(ui.facts->tableText().contains(QStringLiteral("Opening velocity max\tnone\t")));
    QVERIFY(!ui.facts->tableText().contains(QStringLiteral("overflow")));
}

void LiftPlotTest::aTableOpenedOnEvenStepsSplitsIntoEvenHalves() {
    // A rig's half degrees near the nose and 2 degrees on the flanks, taken at every degree.
    QFile file(dir_->filePath(QStringLiteral("rig.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0 0\n2 1\n4 2\n4.5 3.5\n5 4\n5.5 3.75\n7 3\n9 0\n");
    file.close();
    ModalScript script(form_.get());
    // The arguments ask for the rows to be taken again at every 1 degree, and no error box is
    // queued, so one appearing would leave this script unable to finish properly.
    script.chooseFile(file.fileName()).readTable(QStringLiteral("1"), 1);
    runGuarded([this] { form_->openTable(); });
    QVERIFY(script.finished()); // no word of uneven steps: the lines are even
    // Values between rows are interpolated on straight lines: at 1 degree 0.5, and at 6 degrees
    // 3.75 - 0.5 / 1.5 x 0.75 = 3.5. The rows at 4.5 and 5.5 are not on whole degrees and drop
    // out, which leaves ten lines from 0 to 9.
    QCOMPARE(form_->memo1->toPlainText(), QStringLiteral("0\n0.5\n1\n1.5\n2\n4\n3.5\n3\n1.5\n0\n"));
    // The halves have ten decimals and run away from the peak. As elsewhere, the opening one ends
    // before the first line, whose 0 is therefore missing here.
    QCOMPARE(form_->memo2->toPlainText(),
             QStringLiteral("4.0000000000\n2.0000000000\n1.5000000000\n1.0000000000\n"
                            "0.5000000000\n"));
    QCOMPARE(form_->memo3->toPlainText(),
             QStringLiteral("4.0000000000\n3.5000000000\n3.0000000000\n1.5000000000\n"
                            "0.0000000000\n"));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    const auto* tableAngles = child<QLabel>(plot, "tableAngles");
    QVERIFY(tableAngles != nullptr);
    QVERIFY2(tableAngles->text().startsWith(
                 QStringLiteral("Angles from the table rig.txt taken again every 1 deg from 0;")),
             qPrintable(tableAngles->text()));
    QVERIFY(ui.canvas->panes()[0].series[0].x.empty()); // on even lines
    QVERIFY2(ui.facts->tableText().contains(
                 QStringLiteral("Peak lift (line 6)\t4.0000000000\tlift\t5\n")),
             qPrintable(ui.facts->tableText()));

    // A step that is no number greater than 0 keeps OK from being pressed; Cancel then opens
    // nothing and leaves the source and the halves as they were.
    const QString before = form_->memo1->toPlainText();
    // The script first tries the step "0" and then leaves the dialog with Cancel. It is the same
    // script object as before, given new steps.
    script.chooseFile(file.fileName()).readTable(QStringLiteral("0")).cancelDialog();
    runGuarded([this] { form_->openTable(); });
    QVERIFY(script.finished());
    QCOMPARE(form_->memo1->toPlainText(), before);
    QCOMPARE(form_->memo3->toPlainText(),
             QStringLiteral("4.0000000000\n3.5000000000\n3.0000000000\n1.5000000000\n"
                            "0.0000000000\n"));
}

void LiftPlotTest::theConvertedLiftIsDrawnDashedAndSaved() {
    // The eccentric disc (radius 20 about a point 5 off its centre) measured by a flat face on
    // its base circle of 15, over a turn at 0.1 degrees from -180.
    QByteArray disc;
    // The 3600 lines go from -180 to 179.9, one turn without repeating its first position.
    for (int i = 0; i < 3600; ++i) {
        const double t = (i - 1800) * 0.1 * std::numbers::pi / 180;
        disc += QByteArray::number(5 * (1 + std::cos(t)), 'f', 12) + "\r\n";
    }
    QVERIFY(openFile(disc));
    LiftPlotWindow& plot = openPlot();
    const PlotControls ui = plotControls(plot);
    QVERIFY(ui.complete());
    auto* convert = child<QComboBox>(plot, "convertChoice");
    auto* radius = child<QLineEdit>(plot, "convertRadiusField");
    auto* save = child<QPushButton>(plot, "saveConvertedButton");
    QVERIFY(convert && radius && save);
    // Saving is possible only while there is a converted lift, so the button starts disabled and
    // follows the fields from here on.
    QVERIFY(!save->isEnabled());
    ui.step->setText(QStringLiteral("0.1"));
    ui.start->setText(QStringLiteral("-180"));
    convert->setCurrentText(QStringLiteral("A roller"));
    radius->setText(QStringLiteral("10"));
    // The conversion rebuilds the cam's shape from the lift, which needs the base circle; with the
    // roller's radius alone the panel has to ask for it.
    plot.refresh();
    QCOMPARE(ui.message->text(),
             QStringLiteral("Convert to: the base circle the profile was measured on."));
    ui.baseCircle->setText(QStringLiteral("15"));
    plot.refresh();
    QCOMPARE(ui.message->text(), QString());
    const PlotSeries& converted = ui.canvas->panes()[0].series.back();
    QCOMPARE(converted.name, QStringLiteral("Converted"));
    QCOMPARE(converted.style, Qt::DashLine);
    QCOMPARE(converted.y.size(), 3600u);
    QCOMPARE(converted.x[2400], 2400.0); // 60 degrees on the pane's axis of lines
    // The roller's centre keeps 20 + 10 = 30 from the disc's. At 60 degrees that is 5 cos 60 +
    // sqrt(900 - (5 sin 60)²) = 32.185855 from the cam's centre, less 15 + 10 on the base circle:
    // 7.185855.
    QVERIFY(std::fabs(converted.y[2400] - 7.185855) < 1e-6);
    QVERIFY(save->isEnabled());

    ModalScript script(&plot);
    // The name is given without an extension, so the file found below as roller.csv also shows
    // that the filter's extension was added.
    script.chooseFile(dir_->filePath(QStringLiteral("roller")));
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(script.finished());
    QCOMPARE(script.nameFilters.value(0), QStringLiteral("CSV Files (*.csv)"));
    const QByteArray csv = fileBytes(dir_->filePath(QStringLiteral("roller.csv")));
    QVERIFY2(csv.startsWith("angle,lift\n-180,"), csv.left(40).constData());
    // One heading and 3600 rows, each ended by a line break.
    QCOMPARE(csv.count('\n'), 3601);

    // The wheel's centre; a radius a wheel cannot have is said.
    convert->setCurrentText(QStringLiteral("The grinding wheel"));
    radius->setText(QStringLiteral("0"));
    plot.refresh();
    QVERIFY(ui.message->text().startsWith(QStringLiteral("Its radius: a length")));
    // A wrong radius has to disable saving again, or the file would hold the conversion for the
    // earlier radius.
    QVERIFY(!save->isEnabled());
    radius->setText(QStringLiteral("150"));
    plot.refresh();
    script.chooseFile(dir_->filePath(QStringLiteral("wheel.csv")));
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(script.finished());
    const QByteArray wheel = fileBytes(dir_->filePath(QStringLiteral("wheel.csv")));
    // For the wheel the second column is the distance of its centre from the cam's and not a lift,
    // so the heading differs from the roller's.
    QVERIFY2(wheel.startsWith("angle,centre\n"), wheel.left(40).constData());
    // The line break in front ties the search to the start of a row, so "-90," does not match.
    const qsizetype at = wheel.indexOf("\n90,");
    QVERIFY(at > 0);
    // Four characters, the line break and "90,", come before the number, which runs to the next
    // line break; the search for that starts at at + 1 to pass over the one just found.
    const double centre = wheel.mid(at + 4, wheel.indexOf('\n', at + 1) - at - 4).toDouble();
    // At 90 degrees the offset of 5 is square to the axis, so the centre is at sqrt((20 + 150)² -
    // 5²) = sqrt(28875) = 169.926455.
    QVERIFY(std::fabs(centre - 169.926455) < 1e-6);
}
