// The lift plot on the offscreen platform: one redraw of the three panes for a 300,000-point
// profile with both halves, of the four with a comparison, and of the three with the cam's
// outline beside them, and of four with the valve train's loads, into an image the size of the
// window's canvas (the mark is 30 ms), and
// the conversion of the three boxes' text, the facts and the panes that precede a redraw after an
// edit, without smoothing and with a window of 101 lines. The camshaft window on two 36,000-line
// lobes: one redraw of its pane, and the card and pane it recomputes after an edit.

#include "Camshaft.h"
#include "LiftPlot.h"
#include "PlotControls.h"
#include "Prepared.h"
#include "QtBenchmarkMain.h"
#include "SmoothProfile.h"

#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPoints = 300'000;

LiftPlotData profileData() {
    LiftPlotData data;
    for (int i = 0; i < kPoints; ++i) {
        data.source.push_back(5.25 * (1 - std::cos(2 * std::numbers::pi * i / kPoints)));
    }
    data.peak = kPoints / 2;
    data.peakValue = data.source[data.peak];
    data.opening.assign(data.source.rend() - static_cast<std::ptrdiff_t>(data.peak) - 1,
                        data.source.rend() - 1);
    data.closing.assign(data.source.begin() + static_cast<std::ptrdiff_t>(data.peak),
                        data.source.end());
    return data;
}

// Range 0: 1 to draw a comparison with a reference 0.9 times as high and 1,000 points later, 2 to
// draw the cam's outline on a 20 mm base circle, 3 to draw the loads' pane after the three at
// 6,000 rpm.
void redraw(benchmark::State& state) {
    const LiftPlotData data = profileData();
    std::vector<double> reference(1000, 0.0);
    for (const double value : data.source) {
        reference.push_back(0.9 * value);
    }
    const std::optional<PlotReference> compared =
        state.range(0) == 1 ? std::optional(PlotReference{reference, 1000}) : std::nullopt;
    const profile::FactsOptions options{360.0 / kPoints, 0, {}, std::nullopt};
    const profile::DerivativeSeries series =
        std::move(*profile::prepareProfile({data.source, {}, {}, data.peak, 10}, options, {},
                                           profile::Preparation::Facts))
            .takenSeries();
    std::vector<PlotPane> panes = liftPlotPanes(data, options, series, compared);
    if (state.range(0) == 3) {
        profile::ReportOptions loads;
        loads.facts = options;
        loads.conventions.unit = profile::LiftUnit::Millimetre;
        loads.loads = profile::ValveTrain{0.1, 300, 30e3, 6000.0, std::nullopt};
        const auto report = profile::profileReport({data.source, {}, {}, data.peak, 10}, loads);
        panes.push_back(*loadsPane(*report, panes.front().xLabel));
    }
    std::optional<OutlineView> outline;
    if (state.range(0) == 2) {
        const profile::Follower follower{20, std::nullopt};
        outline = outlineView(
            profile::camOutline(preparedTurning(data.source, data.peak, options), follower),
            follower, data.peak);
    }
    QImage image(740, 560, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        paintLiftPlot(painter, image.rect(), panes, PlotView{}, outline ? &*outline : nullptr);
    }
}

// Range 0: the smoothing window in the facts panel, 0 for none.
void readBoxes(benchmark::State& state) {
    QPlainTextEdit source;
    QPlainTextEdit opening;
    QPlainTextEdit closing;
    source.setPlainText(QString::fromStdString(smoothProfile(kPoints)).remove(u'\r'));
    LiftPlotWindow plot(source, opening, closing, [] { return std::string("."); });
    if (state.range(0) > 0) {
        plotControls(plot).smoothing->setText(QString::number(state.range(0)));
    }
    for (auto _ : state) {
        plot.refresh();
    }
}

// A lobe of 36,000 lines at 0.01 cam degrees, as the window's profile (both lobes), ground on
// ICL 106 and LSA 110.
struct CamshaftBench {
    QPlainTextEdit source;
    CamshaftWindow window{source, [] { return std::optional<PlotTable>(); },
                          [] { return std::string("."); }};

    CamshaftBench() {
        QString text;
        for (int i = 0; i < 36'000; ++i) {
            text +=
                QString::number(5.25 * (1 - std::cos(2 * std::numbers::pi * i / 36'000)), 'f', 10) +
                u'\n';
        }
        source.setPlainText(text);
        for (const auto& [name, value] :
             {std::pair{"stepField", "0.01"}, std::pair{"iclField", "106"},
              std::pair{"lsaField", "110"}}) {
            window.findChild<QLineEdit*>(QString::fromLatin1(name))
                ->setText(QString::fromLatin1(value));
        }
        window.refresh();
    }
};

void camshaftRedraw(benchmark::State& state) {
    CamshaftBench bench;
    const auto* canvas = bench.window.findChild<LiftPlotCanvas*>(QStringLiteral("canvas"));
    QImage image(740, 560, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        paintLiftPlot(painter, image.rect(), canvas->panes(), PlotView{}, nullptr);
    }
}

void camshaftRefresh(benchmark::State& state) {
    CamshaftBench bench;
    for (auto _ : state) {
        bench.window.refresh();
    }
}

} // namespace

BENCHMARK(camshaftRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(camshaftRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(redraw)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(readBoxes)->Arg(0)->Arg(101)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv);
}
