// The main window on the offscreen platform: from a click on "Open File" (dialog answered at once)
// to all three boxes filled, against setting the same three texts into the boxes directly; and
// the time from creating the window to its being shown.

#include "Application.h"
#include "Lift1.h"
#include "QtBenchmarkMain.h"
#include "RatioReporter.h"
#include "SmoothProfile.h"
#include "commands/ProfileSplit.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <QTest>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

// Drops the carriage returns, so that each CR LF becomes the single line feed that separates lines
// in a box.
QString boxText(const std::string& crLfText) {
    QString text = QString::fromStdString(crLfText);
    text.remove(u'\r');
    return text;
}

void clickOpen(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    // The file is written once, before the timed loop, and removed after it, so neither cost is
    // measured.
    const QString path = QString::fromStdString(smoothProfileFile(lines));
    TForm1 form;
    form.show();
    for (auto _ : state) {
        // An answer serves one execute() only, so it is set again before each click; otherwise the
        // second click would open a real dialog and wait.
        form.open1.answerNextWith(path);
        form.Button1->click();
    }
    if (form.memo1->blockCount() < lines) {
        state.SkipWithError("the split did not fill the boxes");
    }
    state.SetItemsProcessed(state.iterations() * lines);
    std::filesystem::remove(path.toStdString());
}

// The baseline: parsing, finding the peak and printing the halves all happen before the loop,
// leaving only the three setPlainText calls to be timed.
void bareSetPlainText(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string file = smoothProfile(lines);
    std::vector<double> values;
    for (const std::string_view line : profile::cutLines(file)) {
        // The result is dereferenced unchecked, so every generated line must read as a number with
        // "." as its decimal separator.
        values.push_back(*profile::readLift(line, "."));
    }
    const std::size_t peak = profile::findPeak(values).value_or(0);
    const QString source = boxText(file);
    const QString opening = boxText(profile::printedHalf(values, peak, profile::Half::Opening));
    const QString closing = boxText(profile::printedHalf(values, peak, profile::Half::Closing));
    TForm1 form;
    form.show();
    for (auto _ : state) {
        form.memo1->setPlainText(source);
        form.memo2->setPlainText(opening);
        form.memo3->setPlainText(closing);
    }
    // Counts lines rather than passes: 10 passes over 4000 lines make 40000 items.
    state.SetItemsProcessed(state.iterations() * lines);
}

// The window is local to the loop body, so its destruction is timed along with its creation and
// showing.
void startToShown(benchmark::State& state) {
    for (auto _ : state) {
        TForm1 form;
        form.show();
        // show() returns before the window is exposed; this runs the event loop until it is, or
        // gives up after a timeout.
        if (!QTest::qWaitForWindowExposed(&form)) {
            state.SkipWithError("the window was not shown");
        }
    }
}

} // namespace

BENCHMARK(clickOpen)->Arg(4000)->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(bareSetPlainText)->Arg(4000)->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(startToShown)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The two names and the sizes repeat the registrations above, so a change there has to be made
    // here too.
    RatioReporter reporter({{"time ratio to bare setPlainText (target at most 1.3)",
                             "clickOpen",
                             "bareSetPlainText",
                             {4000, 36000, 1000000}}});
    return runQtBenchmarks(argc, argv, &reporter);
}
