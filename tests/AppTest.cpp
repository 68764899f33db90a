/*
 * Drives the lift splitting window as a user would, through its buttons and dialogs, with files in
 * a temporary folder. Every test gets a new folder and a new TForm1 from init(), and cleanup()
 * drops both, so what tests can still pass on to one another is process or user state: the decimal
 * symbol, a signal setting, a resource limit. A ModalScript receives its answers first, then the
 * button is clicked, because the click returns after the modal dialogs are done. The tests then
 * check finished() and compare the boxes, the error text or the bytes on disk.
 */
#include "Application.h"
#include "ErrorBox.h"
#include "Lift1.h"
#include "ModalScript.h"
#include "QtTestOutput.h"
#include "commands/ProfileSplit.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#ifdef Q_OS_WIN
#include "HeldFile.h"

#include <QAbstractEventDispatcher>
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// The highest value, 3, stands at indexes 2 and 3, and the later one is the peak. The opening half
// runs from there back to index 1 (3, 3, 1.5), so the very first line, 0, is in neither half. The
// closing half runs from the peak to the end (3, 2, 0.5). Both halves therefore begin with the
// peak.
const QString kWorkedExample = QStringLiteral("0\r\n1.5\r\n3\r\n3\r\n2\r\n0.5\r\n");
// The halves as the boxes hold them: ten decimals and plain line feeds. Saved files end their
// lines with CR LF, so the tests that read files spell out those bytes instead of using these
// constants.
const QString kWorkedOpening = QStringLiteral("3.0000000000\n3.0000000000\n1.5000000000\n");
const QString kWorkedClosing = QStringLiteral("3.0000000000\n2.0000000000\n0.5000000000\n");

// Gives a file's raw bytes. A file that cannot be opened gives "<missing>" rather than an empty
// array; otherwise savingRightAfterStartWritesTwoEmptyFiles would also pass when no file was
// written.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// `path` as messages show it, with the platform's separators.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

#ifdef Q_OS_WIN
// Sets the user's decimal symbol in the regional settings and tells the application, as the
// settings dialog does.
void setRegionalDecimalSymbol(const wchar_t* symbol) {
    ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol);
    // A hand-made copy of the message Windows sends after a regional change: WM_SETTINGCHANGE with
    // "intl" as the name of the changed section.
    MSG message{};
    message.message = WM_SETTINGCHANGE;
    message.lParam = reinterpret_cast<LPARAM>(L"intl");
    qintptr result = 0;
    // Hands the message straight to the installed native event filters, under the event type Qt
    // uses for its Windows dispatcher, so the test does not depend on a real broadcast arriving in
    // time.
    QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &message,
                                                            &result);
    // Lets events that the filters may have posted take effect before the caller looks at the
    // separator.
    QCoreApplication::processEvents();
}
#endif

} // namespace

// Drives the real main window on the offscreen platform.
class AppTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test slot, also when the test failed,
    // so a failing test does not hand its window to the next one.
    void init();
    void cleanup();

    void openShowsTheFileAndBothHalves();
    void cancelEmptiesOnlyTheSourceBox();
    void anInvalidLineShowsTheErrorBoxAndKeepsTheHalves();
#ifndef Q_OS_WIN
    // A slot under a platform condition needs the same condition at its definition, since the
    // generated meta-object code calls each slot that is declared.
    void readsUnderTheSystemDecimalSeparator();
#endif
    void savesTheBoxesAsTheUserEditedThem();
    void savingRightAfterStartWritesTwoEmptyFiles();
    void cancelledSaveWritesNothing();
    void saveFailuresShowTheirMessages();
#ifdef Q_OS_WIN
    void filesOtherProgramsHoldShowTheirMessages();
    void followsTheRegionalSettings();
    void aSeparatorOutsideAsciiMeetsLinesInTheirEncoding();
#else
    void aFullDiskShowsStreamWriteError();
#endif
    void worksInFoldersWithNonAsciiNames();
    void theBoxesRefuseAFileBeyondTheirCapacity();
    void aLongMessageIsShownWithItsMiddleElided();
    void theCursorIsBusyWhileACommandWorks();
    void theFormMatchesItsDesign();
    void theCaptionsFitTheirTextInAnyFont();
    void bothTextListsKeepOneContract();
    void errorBoxAppendsAFullStopAfterHigherCharacters();
    void opensATableIntoTheBoxesAsOpenFileWould();

private:
    // Writes `text` as UTF-8 into the temporary folder and returns the full path, or an empty
    // string when the file cannot be opened.
    QString write(const QString& name, const QString& text);
    QString path(const QString& name) const {
        return dir_->filePath(name);
    }
    void clickOpenChoosing(const QString& name);
    void clickSaveChoosing(const QString& name);
    // Clicks `button`, chooses `name` and closes the error box that follows; returns its text.
    QString errorOfClick(QPushButton* button, const QString& name);

    // Declared before form_, so that even without cleanup() the window is destroyed before its
    // folder.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TForm1> form_;
};

void AppTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    form_ = std::make_unique<TForm1>();
    // The application's global pointer to the window has to name this test's form, not the one of
    // the test before.
    Form1 = form_.get();
    form_->show();
    // Focus and geometry checks need a window that is really on display, so the test waits for it
    // here.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void AppTest::cleanup() {
    // Cleared before the form is destroyed, so the global pointer does not dangle while the form's
    // destructor runs.
    Form1 = nullptr;
    form_.reset();
    dir_.reset();
}

QString AppTest::write(const QString& name, const QString& text) {
    // Opened without text mode, so the line breaks reach the disk exactly as the test spells them,
    // on Windows too. The file is closed, and with that flushed, when the function returns.
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(text.toUtf8());
    return file.fileName();
}

// A failing QVERIFY here leaves this helper and not the calling test. The test is still recorded
// as failed, but its following lines run, so they must not rely on the file having been opened.
void AppTest::clickOpenChoosing(const QString& name) {
    ModalScript script(form_.get());
    script.chooseFile(name);
    form_->Button1->click();
    QVERIFY(script.finished());
}

// Takes the name without a half's extension: the window appends .OPN and .CLS to what is chosen
// here.
void AppTest::clickSaveChoosing(const QString& name) {
    ModalScript script(form_.get());
    script.chooseFile(name);
    form_->Button2->click();
    QVERIFY(script.finished());
}

// Returns a placeholder text instead of using QVERIFY, whose plain return does not fit a function
// with a result. The caller's QCOMPARE then fails and shows that text.
QString AppTest::errorOfClick(QPushButton* button, const QString& name) {
    ModalScript script(form_.get());
    script.chooseFile(name).closeErrorBox();
    button->click();
    return script.finished() ? script.errorText : QStringLiteral("<no file dialog and error box>");
}

void AppTest::openShowsTheFileAndBothHalves() {
    // A line of 306 characters, two blanks, 300 zeros and 1.25, that must reach the source box
    // uncut and still convert to 1.2500000000 as the new end of the closing half.
    const QString longLine = QStringLiteral("  ") + QString(300, u'0') + QStringLiteral("1.25");
    const QString file = write("cam.txt", kWorkedExample + longLine + "\r\n");
    ModalScript script(form_.get());
    script.chooseFile(file);
    form_->Button1->click();
    QVERIFY(script.finished());
    QCOMPARE(script.nameFilters, QStringList{"Cam Text Files (*.txt)"});
    // The source box keeps the lines as written, blanks and zeros included. Only the carriage
    // returns and the break after the last line are gone.
    QCOMPARE(form_->memo1->toPlainText(), QString(kWorkedExample).remove(u'\r') + longLine);
    QCOMPARE(form_->memo2->toPlainText(), kWorkedOpening);
    QCOMPARE(form_->memo3->toPlainText(), kWorkedClosing + "1.2500000000\n");

    // The dialog shows the name chosen last.
    ModalScript again(form_.get());
    again.cancelFileDialog();
    form_->Button1->click();
    QVERIFY(again.finished());
    QCOMPARE(again.shownFileName, file);
}

// The halves stay after a cancelled Open File although the source box is emptied, so from then on
// memo2 and memo3 can belong to a file that memo1 no longer shows.
void AppTest::cancelEmptiesOnlyTheSourceBox() {
    clickOpenChoosing(write("cam.txt", kWorkedExample));
    ModalScript script(form_.get());
    script.cancelFileDialog();
    form_->Button1->click();
    QVERIFY(script.finished());
    QCOMPARE(form_->memo1->toPlainText(), QString());
    QCOMPARE(form_->memo2->toPlainText(), kWorkedOpening);
    QCOMPARE(form_->memo3->toPlainText(), kWorkedClosing);
}

void AppTest::anInvalidLineShowsTheErrorBoxAndKeepsTheHalves() {
    clickOpenChoosing(write("cam.txt", kWorkedExample));
    // The fourth line is empty, which is not a number, so the message quotes an empty text. The
    // first three lines are valid, yet no half of them may appear: conversion of the whole file
    // comes before the boxes are filled.
    const QString broken = write("broken.txt", "1\r\n2\r\n3\r\n\r\n4\r\n");
    ModalScript script(form_.get());
    script.chooseFile(broken).closeErrorBox();
    form_->Button1->click();
    QVERIFY(script.finished());
    QCOMPARE(script.errorText, QStringLiteral("'' is not a valid floating point value."));
    QCOMPARE(script.errorTitle, QStringLiteral("Ostrik lift conversion"));
    QCOMPARE(script.errorIcon, QMessageBox::Critical);
    QCOMPARE(script.errorButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(script.errorModalToApplication);
    // The source box does show the refused file, empty line included, so the user can look for the
    // line the message quotes.
    QCOMPARE(form_->memo1->toPlainText(), QStringLiteral("1\n2\n3\n\n4"));
    QCOMPARE(form_->memo2->toPlainText(), kWorkedOpening);
    QCOMPARE(form_->memo3->toPlainText(), kWorkedClosing);

    const QString missing = path("missing.txt");
    // When the file cannot be opened at all, there is nothing to show, and the source box ends up
    // empty instead of keeping the broken file's lines.
    QCOMPARE(errorOfClick(form_->Button1, missing), "Cannot open file " + shown(missing) + ".");
    QCOMPARE(form_->memo1->toPlainText(), QString());

    // A good file after two failures replaces the halves instead of adding to them: of 5 and 9 the
    // peak is 9, the last line, so the closing half is that one line.
    clickOpenChoosing(write("next.txt", "5\r\n9\r\n"));
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("9.0000000000\n"));
}

#ifndef Q_OS_WIN
void AppTest::readsUnderTheSystemDecimalSeparator() {
    // The locale is read from the environment when the process starts, so the test cannot switch
    // it itself and is skipped elsewhere.
    if (QLocale::system().decimalPoint() != u',') {
        QSKIP("needs a comma locale, such as LC_ALL=de_DE.UTF-8");
    }
    QCOMPARE(Application::instance().decimalSeparator(), std::string(","));
    // Blanks around a number are accepted, and the comma counts for reading only: 2,25 is written
    // back with a point.
    clickOpenChoosing(write("comma.txt", "1,5\r\n 2,25 \r\n"));
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("2.2500000000\n"));
}
#endif

void AppTest::savesTheBoxesAsTheUserEditedThem() {
    clickOpenChoosing(write("cam.txt", kWorkedExample));
    QTextCursor cursor = form_->memo3->textCursor();
    // The box ends with a line break, so the end lies in an empty last block. One block back with
    // the anchor kept selects "0.5000000000" together with its break, and removing it leaves two
    // whole lines.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText(); // the last line, 0.5000000000
    form_->memo3->setTextCursor(cursor);
    // The extensions are added to the full chosen name, so intake.txt becomes intake.txt.OPN and
    // not intake.OPN. The batch run differs here and drops the last extension.
    clickSaveChoosing(path("intake.txt"));
    QCOMPARE(fileBytes(path("intake.txt.OPN")),
             QByteArray("3.0000000000\r\n3.0000000000\r\n1.5000000000\r\n"));
    QCOMPARE(fileBytes(path("intake.txt.CLS")), QByteArray("3.0000000000\r\n2.0000000000\r\n"));
}

// Empty boxes are no error: both files are created with zero bytes.
void AppTest::savingRightAfterStartWritesTwoEmptyFiles() {
    clickSaveChoosing(path("empty"));
    QCOMPARE(fileBytes(path("empty.OPN")), QByteArray());
    QCOMPARE(fileBytes(path("empty.CLS")), QByteArray());
}

void AppTest::cancelledSaveWritesNothing() {
    ModalScript script(form_.get());
    script.cancelFileDialog();
    form_->Button2->click();
    QVERIFY(script.finished());
    QCOMPARE(script.nameFilters, QStringList{"Cam Text Files (*.txt)"});
    // The whole folder is listed and not just the two halves, so a temporary file left behind
    // would show as well.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void AppTest::saveFailuresShowTheirMessages() {
    // A folder that already has the half's name makes creating the file fail on each platform.
    // Since the first half is refused, the second must not appear alone.
    QVERIFY(QDir(dir_->path()).mkdir("cam.OPN"));
    QCOMPARE(errorOfClick(form_->Button2, path("cam")),
             "Cannot create file " + shown(path("cam.OPN")) + ".");
    QVERIFY(!QFile::exists(path("cam.CLS")));
}

#ifdef Q_OS_WIN
void AppTest::filesOtherProgramsHoldShowTheirMessages() {
    const QString cam = write("cam.txt", kWorkedExample);
    {
        // The holder shares reading and writing, so the refusal comes from the window's own way of
        // opening: it does not read a file that another program has open for writing. The inner
        // block ends the hold, and the same file then opens.
        HeldFile writer(shown(cam).toStdString(), GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE);
        QVERIFY(writer.held());
        QCOMPARE(errorOfClick(form_->Button1, cam), "Cannot open file " + shown(cam) + ".");
    }
    clickOpenChoosing(cam);
    QCOMPARE(form_->memo3->toPlainText(), kWorkedClosing);

    const QString closing = write("cam.CLS", "theirs");
    // The closing half exists and is held by a reader that does not share deletion, so it cannot
    // be replaced. The old text has to survive, and the opening half, which on its own could be
    // written, must not be left either.
    HeldFile reader(shown(closing).toStdString(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    QVERIFY(reader.held());
    QCOMPARE(errorOfClick(form_->Button2, path("cam")),
             "Cannot create file " + shown(closing) + ".");
    QCOMPARE(fileBytes(closing), QByteArray("theirs"));
    QVERIFY(!QFile::exists(path("cam.OPN")));
}

void AppTest::followsTheRegionalSettings() {
    const Application& application = Application::instance();
    setRegionalDecimalSymbol(L",");
    const std::string separator = application.decimalSeparator();
    clickOpenChoosing(write("comma.txt", "1,5\r\n 2,25 \r\n"));
    // The point is set back before the comparisons, because a failing QCOMPARE leaves the function
    // at once and would leave the user's setting at a comma for the tests that follow.
    setRegionalDecimalSymbol(L".");
    QCOMPARE(separator, std::string(","));
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("2.2500000000\n"));
    QCOMPARE(application.decimalSeparator(), std::string("."));
}

void AppTest::aSeparatorOutsideAsciiMeetsLinesInTheirEncoding() {
    // A middle dot, as the file holds it in the system's code page.
    const std::optional<std::string> dot = profile::textFromUtf8("\xc2\xb7");
    QVERIFY(dot.has_value());
    QFile file(path(QStringLiteral("dot.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString("1\r\n12" + *dot + "5\r\n"));
    file.close();
    // The system reports the symbol as a wide character while the file holds code page bytes, so
    // 12.5 is read only if both end up in the same encoding.
    setRegionalDecimalSymbol(L"\u00b7");
    const std::string separator = Application::instance().decimalSeparator();
    clickOpenChoosing(file.fileName());
    setRegionalDecimalSymbol(L".");
    QCOMPARE(separator, *dot);
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("12.5000000000\n"));
}
#else
void AppTest::aFullDiskShowsStreamWriteError() {
    // A full disk, as a file size limit.
    ModalScript shortWrite(form_.get());
    shortWrite.chooseFile(path("full")).closeErrorBox();
    form_->memo2->setPlainText("1.0000000000\n");
    // A write past the limit raises SIGXFSZ, which by default ends the process. Ignored, the write
    // fails with an error that the program can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Five bytes are fewer than the 14 of "1.0000000000" and CR LF, so the opening half is cut
    // short in the middle of a line. The hard limit is kept, which allows the soft one to be
    // raised again below.
    const rlimit full{5, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &full);
    form_->Button2->click();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Checked after the old limit is back, since a failing check returns at once and would leave
    // later tests, and their output files, under five bytes.
    QVERIFY(shortWrite.finished());
    QCOMPARE(shortWrite.errorText, QStringLiteral("Stream write error."));
    QVERIFY(!QFile::exists(path("full.OPN")));
    QVERIFY(!QFile::exists(path("full.CLS")));
}
#endif

void AppTest::worksInFoldersWithNonAsciiNames() {
    // Letters from Latin-1, the euro sign outside it and two Japanese characters: no single-byte
    // code page holds them all, so a path that passes through one on its way would lose
    // characters.
    const QString folder = QStringLiteral("Nocken \u00e4\u00df \u20ac \u65e5\u672c");
    QVERIFY(QDir(dir_->path()).mkdir(folder));
    clickOpenChoosing(write(folder + "/cam.txt", kWorkedExample));
    QCOMPARE(form_->memo2->toPlainText(), kWorkedOpening);
    clickSaveChoosing(path(folder + "/cam"));
    QCOMPARE(fileBytes(path(folder + "/cam.OPN")),
             QByteArray("3.0000000000\r\n3.0000000000\r\n1.5000000000\r\n"));

    const QString missing = path(folder + "/missing.txt");
    QCOMPARE(errorOfClick(form_->Button1, missing), "Cannot open file " + shown(missing) + ".");
}

void AppTest::theBoxesRefuseAFileBeyondTheirCapacity() {
    clickOpenChoosing(write("cam.txt", kWorkedExample));
    // Each file is just one step over a limit: a second line with one character too many, and a
    // file with one line too many. Their contents are plain numbers, so it is the capacity and not
    // the conversion that refuses them.
    const QString tooLong = write("long.txt", "1\r\n" + QString(kBoxCapacity.lineLength + 1, u'0'));
    const QString tooMany = write("many.txt", QString("0\n").repeated(kBoxCapacity.lines + 1));
    // The second round starts from the same halves only because the first refusal left them alone,
    // so the loop also checks that refusals do not add up.
    for (const QString& file : {tooLong, tooMany}) {
        QCOMPARE(errorOfClick(form_->Button1, file), QStringLiteral("Text exceeds memo capacity."));
        QCOMPARE(form_->memo1->toPlainText(), QString());
        QCOMPARE(form_->memo2->toPlainText(), kWorkedOpening);
        QCOMPARE(form_->memo3->toPlainText(), kWorkedClosing);
    }
}

void AppTest::aLongMessageIsShownWithItsMiddleElided() {
    const QString line = "1" + QString(4000, u'x');
    ModalScript script(form_.get());
    script.chooseFile(write("cam.txt", line)).closeErrorBox();
    form_->Button1->click();
    QVERIFY(script.finished());
    // The full message would have 4040 characters: 4001 of the line, two quotation marks and 37 of
    // the sentence. Cutting the middle keeps the start of the line and the reason at the end.
    QCOMPARE(script.errorText.size(), 300);
    QVERIFY(script.errorText.startsWith("'1xxx"));
    QVERIFY(script.errorText.endsWith(QStringLiteral("xxx' is not a valid floating point value.")));
    QVERIFY(script.errorText.contains(QChar(u'\u2026')));
    QVERIFY(script.errorBoxSize.width() <= form_->screen()->availableSize().width());
    QVERIFY(script.errorBoxSize.height() <= form_->screen()->availableSize().height());
}

void AppTest::theCursorIsBusyWhileACommandWorks() {
    // Empty until memo3 changes, so a signal that does not come fails the comparison instead of
    // passing as some cursor shape.
    std::optional<Qt::CursorShape> whileFilling;
    connect(form_->memo3, &QPlainTextEdit::textChanged, form_.get(), [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        whileFilling = cursor ? cursor->shape() : Qt::ArrowCursor;
    });
    clickOpenChoosing(write("cam.txt", kWorkedExample));
    QCOMPARE(whileFilling, std::optional(Qt::WaitCursor));
    // No override cursor may remain after success, failure or cancelling; one left over would keep
    // the whole application looking busy.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    QCOMPARE(errorOfClick(form_->Button1, path("missing.txt")),
             "Cannot open file " + shown(path("missing.txt")) + ".");
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    ModalScript cancelled(form_.get());
    cancelled.cancelFileDialog();
    form_->Button1->click();
    QVERIFY(cancelled.finished());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void AppTest::theCaptionsFitTheirTextInAnyFont() {
    const struct {
        QLabel* caption;
        QRect designed;
    } captions[] = {{form_->Label1, {204, 12, 23, 13}}, {form_->Label2, {348, 12, 20, 13}}};
    // 0 stands for the form's own font and must come first, since setFont() stays in force for the
    // rounds after it.
    for (const int pixels : {0, 9, 40}) {
        if (pixels > 0) {
            QFont font = form_->font();
            font.setPixelSize(pixels);
            form_->setFont(font);
        }
        for (const auto& c : captions) {
            const QRect shown = c.caption->geometry();
            const QSize text = QFontMetrics(c.caption->font()).size(0, c.caption->text());
            QCOMPARE(shown.topLeft(), c.designed.topLeft());
            // The designed size is a lower bound. A small font leaves the caption at 23 by 13, and
            // at 40 pixels it has to grow right and down, as the top left corner stays put.
            QVERIFY2(shown.width() >= std::max(text.width(), c.designed.width()) &&
                         shown.height() >= std::max(text.height(), c.designed.height()),
                     qPrintable(QStringLiteral("%1 at %2 px: %3x%4")
                                    .arg(c.caption->text())
                                    .arg(pixels)
                                    .arg(shown.width())
                                    .arg(shown.height())));
        }
    }
}

void AppTest::theFormMatchesItsDesign() {
    // The blank at the end of the title is part of the expected text.
    QCOMPARE(form_->windowTitle(), QStringLiteral("Split Lift in two Files "));
    QCOMPARE(form_->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form_->font().pointSize(), 8);
    const struct {
        QWidget* control;
        const char* name;
        QRect geometry;
    } controls[] = {
        {form_->memo1, "memo1", {8, 36, 125, 449}},
        {form_->Button1, "Button1", {16, 4, 75, 25}},
        {form_->Button2, "Button2", {160, 452, 261, 25}},
        {form_->memo2, "memo2", {160, 36, 121, 405}},
        {form_->memo3, "memo3", {296, 36, 125, 409}},
    };
    for (const auto& c : controls) {
        QCOMPARE(c.control->objectName(), QString::fromLatin1(c.name));
        QCOMPARE(c.control->geometry(), c.geometry);
    }
    QCOMPARE(form_->Label1->text(), QStringLiteral("OPN"));
    QCOMPARE(form_->Label2->text(), QStringLiteral("CLS"));
    QCOMPARE(form_->memo1->accessibleName(), QStringLiteral("Source"));
    QCOMPARE(form_->memo2->accessibleName(), QStringLiteral("OPN"));
    QCOMPARE(form_->memo3->accessibleName(), QStringLiteral("CLS"));
    QCOMPARE(form_->Button1->text(), QStringLiteral("Open File"));
    QCOMPARE(form_->Button2->text(), QStringLiteral("Save Files"));
    for (QPlainTextEdit* box : {form_->memo1, form_->memo2, form_->memo3}) {
        QVERIFY(!box->isReadOnly());
        QVERIFY(box->tabChangesFocus());
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(box->toPlainText(), QString());
    }

    // Tab goes from the source box over both buttons to the halves and back to the start; the
    // first box stands here twice to check that the order closes into a ring.
    QWidget* expectedOrder[] = {form_->memo1, form_->Button1, form_->Button2,
                                form_->memo2, form_->memo3,   form_->memo1};
    // Qt gives focus to widgets of the active window, so the form is activated first. The focus
    // change may come later, which is why the loop waits with QTRY_COMPARE before it sends the
    // next Tab.
    QApplication::setActiveWindow(form_.get());
    form_->memo1->setFocus();
    for (QWidget* expected : expectedOrder) {
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // Anchored top-left: a larger window moves and sizes nothing.
    form_->resize(form_->size() + QSize(200, 100));
    QCOMPARE(form_->memo3->geometry(), QRect(296, 36, 125, 409));
    QCOMPARE(form_->Button2->geometry(), QRect(160, 452, 261, 25));
}

// Runs the same steps on the list over a text box and on the list in memory, so that tests of the
// core with the memory list also hold for the window.
void AppTest::bothTextListsKeepOneContract() {
    // The text each list gives after the steps: what the window's Save Files writes of a box.
    enum class Step { Load, Append, Clear };
    // Loading drops a final line break and appending keeps it. After loading "1\n2", a break
    // therefore has to be put in before the block "3.0", or the text would read "23.0".
    const struct {
        const char* name;
        std::vector<std::pair<Step, QString>> steps;
        std::string text;
    } cases[] = {
        {"nothing yet", {}, ""},
        {"a loaded file, its last line without a break",
         {{Step::Load, "1\n22\n3"}},
         "1\r\n22\r\n3"},
        {"a loaded file, its last line with a break", {{Step::Load, "1\r\n2\r\n"}}, "1\r\n2"},
        {"an empty file", {{Step::Load, ""}}, ""},
        {"appended blocks",
         {{Step::Append, "1.0\r\n2.0\r\n"}, {Step::Append, "3.0\r\n"}},
         "1.0\r\n2.0\r\n3.0\r\n"},
        {"a loaded file, then a block",
         {{Step::Load, "1\n2"}, {Step::Append, "3.0\r\n"}},
         "1\r\n2\r\n3.0\r\n"},
        {"cleared", {{Step::Load, "1\n2"}, {Step::Clear, ""}}, ""},
        {"cleared, then a block",
         {{Step::Load, "1\n2"}, {Step::Clear, ""}, {Step::Append, "4.0\r\n"}},
         "4.0\r\n"},
    };
    for (const auto& c : cases) {
        // New lists for each case, so both begin empty and the steps of one case cannot show in
        // the next.
        QPlainTextEdit box;
        QtTextList boxList(box);
        profile::MemoryTextList memoryList;
        for (profile::TextList* list : {static_cast<profile::TextList*>(&boxList),
                                        static_cast<profile::TextList*>(&memoryList)}) {
            for (const auto& [step, text] : c.steps) {
                if (step == Step::Load) {
                    list->loadFromFile(write("list.txt", text).toStdString());
                } else if (step == Step::Append) {
                    list->appendLines(text.toStdString());
                } else {
                    list->clear();
                }
            }
            QVERIFY2(list->text() == c.text,
                     qPrintable(QStringLiteral("%1 (%2): \"%3\"")
                                    .arg(c.name, list == &memoryList ? "memory list" : "box list",
                                         QString::fromStdString(list->text()))));
        }
    }
}

void AppTest::errorBoxAppendsAFullStopAfterHigherCharacters() {
    // The box shows a message as profile::withFullStop words it (its cases: the core's tests).
    QCOMPARE(errorBoxText(QStringLiteral("Stream write error")),
             QStringLiteral("Stream write error."));
    // A closing apostrophe gets no full stop, while a letter outside ASCII does.
    QCOMPARE(errorBoxText(QStringLiteral("'x'")), QStringLiteral("'x'"));
    QCOMPARE(errorBoxText(QStringLiteral("\u00e9")), QStringLiteral("\u00e9."));
}

// Written by hand instead of with QTEST_MAIN, because the tests use the program's own Application
// object through Application::instance().
int main(int argc, char** argv) {
    sendTestOutputToStandardOutput();
    // Qt's own file dialogs, which the tests drive, wherever the system has its own.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    Application application(argc, argv);
    Application::setTitle(Application::programTitle());
    AppTest test;
    // The result is non-zero when a test failed and becomes the exit status.
    return QTest::qExec(&test, argc, argv);
}

#include "AppTest.moc"

// The lift column is the worked example, so the halves must equal those of Open File. The angles
// step by 120, 1, 1, 2 and 116 degrees, which is where the notice's "from 1 to 120" comes from.
// The notice does not stop the work: the boxes are filled and can be saved.
void AppTest::opensATableIntoTheBoxesAsOpenFileWould() {
    // The worked example's lifts in a table, its closed part jumped over.
    const QString twoColumns =
        write("lobe.tsv", "# rig 3\r\ndeg\tlift\r\n0\t0\r\n120\t1.5\r\n121\t3\r\n122\t3\r\n"
                          "124\t2\r\n240\t0.5\r\n");
    ModalScript script(form_.get());
    script.chooseFile(twoColumns).readTable().closeErrorBox();
    runGuarded([this] { form_->openTable(); });
    QVERIFY(script.finished());
    QCOMPARE(script.nameFilters,
             (QStringList{"Lift Tables (*.txt *.csv *.tsv *.dat)", "All Files (*.*)"}));
    // Said once, that its lines are not evenly spaced.
    QCOMPARE(script.errorTitle, QStringLiteral("Open Table"));
    QCOMPARE(script.errorText,
             QStringLiteral("lobe.tsv: steps from 1 to 120 deg: the halves' lines are not evenly "
                            "spaced. An even step in Read Table takes the table again on even "
                            "steps."));
    QCOMPARE(form_->memo1->toPlainText(), QStringLiteral("0\n1.5\n3\n3\n2\n0.5\n"));
    QCOMPARE(form_->memo2->toPlainText(), kWorkedOpening);
    QCOMPARE(form_->memo3->toPlainText(), kWorkedClosing);
    clickSaveChoosing(path("lobe"));
    QCOMPARE(fileBytes(path("lobe.OPN")),
             QByteArray("3.0000000000\r\n3.0000000000\r\n1.5000000000\r\n"));
    QCOMPARE(fileBytes(path("lobe.CLS")),
             QByteArray("3.0000000000\r\n2.0000000000\r\n0.5000000000\r\n"));

    // Of three columns, the ones chosen; the cells as written.
    const QString threeColumns =
        write("cams.csv", "deg,intake,exhaust\r\n0,0,0\r\n1,2,5e0\r\n2,1,4.50\r\n");
    ModalScript chosen(form_.get());
    // Columns are counted from 1, so this takes the angles and the exhaust lifts. The angles are
    // evenly spaced, so the script expects no message box here.
    chosen.chooseFile(threeColumns).chooseColumns(1, 3);
    runGuarded([this] { form_->openTable(); });
    QVERIFY(chosen.finished());
    QCOMPARE(form_->memo1->toPlainText(), QStringLiteral("0\n5e0\n4.50\n"));
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("5.0000000000\n4.5000000000\n"));

    // A refused table names its line and leaves the halves.
    const QString refused = write("bad.tsv", "0 1\r\n\r\n0 2\r\n");
    ModalScript failing(form_.get());
    failing.chooseFile(refused).readTable().closeErrorBox();
    runGuarded([this] { form_->openTable(); });
    QVERIFY(failing.finished());
    QCOMPARE(failing.errorText,
             QStringLiteral("line 3: the angle '0' is not greater than the angle '0' on line 1."));
    QCOMPARE(form_->memo1->toPlainText(), QString());
    QCOMPARE(form_->memo3->toPlainText(), QStringLiteral("5.0000000000\n4.5000000000\n"));
}
