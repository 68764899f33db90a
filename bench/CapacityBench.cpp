// The window at its box capacity, on the offscreen platform: for the worst files it still accepts
// (short lines, empty lines, the longest lines, binary bytes), the time from a click on "Open
// File" (dialog answered at once) until the window takes events again, and the time to save the
// largest halves. Prints each time against its mark: 3 s for opening, 1 s for saving.
//     capacity_bench [--quick]

#include "Application.h"
#include "Lift1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <random>

namespace {

constexpr double kOpenMarkSeconds = 3.0;
constexpr double kSaveMarkSeconds = 1.0;

struct WorstFile {
    const char* name;
    std::string text;
};

std::string repeatedLines(std::string_view line, std::size_t count) {
    std::string text;
    text.reserve((line.size() + 1) * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += line;
        text += '\n';
    }
    return text;
}

// Bytes 1 to 255 but the line breaks, in lines of up to 64 bytes, filling the byte capacity.
std::string binaryText() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(1, 255);
    std::string text;
    while (text.size() < kBoxCapacity.bytes) {
        const char c = static_cast<char>(byte(random));
        text += (c == '\n' || c == '\r' || text.size() % 64 == 63) ? '\n' : c;
    }
    return text;
}

std::vector<WorstFile> worstFiles() {
    const std::size_t lines = kBoxCapacity.lines;
    const std::string longLine(kBoxCapacity.lineLength, '0');
    const std::string longWords = [] {
        std::string words;
        while (words.size() + 8 <= kBoxCapacity.lineLength) {
            words += "1234567 ";
        }
        return words;
    }();
    return {
        {"short lines (all values)", repeatedLines("0", lines)},
        {"ten-decimal values", repeatedLines("12.3456789012", lines)},
        {"empty lines", repeatedLines("", lines)},
        {"one longest line", longLine},
        {"longest lines of digits",
         repeatedLines(longLine, kBoxCapacity.bytes / (kBoxCapacity.lineLength + 1))},
        {"longest lines of words",
         repeatedLines(longWords, kBoxCapacity.bytes / (kBoxCapacity.lineLength + 1))},
        {"binary bytes", binaryText()},
    };
}

// Clicks "Open File" answering `path`, and returns the seconds until the window takes events
// again: when the command ends, or when its error box starts taking them (it is closed then).
double secondsToOpen(TForm1& form, const QString& path) {
    QElapsedTimer clock;
    double seconds = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            box->close();
        }
    });
    watch.start(0);
    form.open1.answerNextWith(path);
    clock.start();
    form.Button1->click();
    if (seconds < 0) {
        seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
    return seconds;
}

double secondsToSave(TForm1& form, const QString& name) {
    QElapsedTimer clock;
    form.save1.answerNextWith(name);
    clock.start();
    form.Button2->click();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void report(const char* what, double seconds, double mark) {
    std::printf("%-34s %8.3f s   (mark %.0f s: %s)\n", what, seconds, mark,
                seconds <= mark ? "within" : "OVER");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    Application application(qtArgc, argv);
    std::printf("box capacity: %zu bytes, %zu lines, %zu bytes a line\n", kBoxCapacity.bytes,
                kBoxCapacity.lines, kBoxCapacity.lineLength);
    QTemporaryDir dir;
    TForm1 form;
    form.show();
    double largestHalves = 0;
    for (const WorstFile& file : worstFiles()) {
        const QString path = dir.filePath(QStringLiteral("worst.txt"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(file.text.data(), static_cast<qint64>(file.text.size())) < 0) {
            return 1;
        }
        out.close();
        report(file.name, secondsToOpen(form, path), kOpenMarkSeconds);
        if (form.memo3->blockCount() > largestHalves) {
            largestHalves = form.memo3->blockCount();
            report("  save its halves", secondsToSave(form, dir.filePath(QStringLiteral("out"))),
                   kSaveMarkSeconds);
        }
    }
    (void)argc;
    return 0;
}
