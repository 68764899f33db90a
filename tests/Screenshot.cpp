// Renders the main window after opening a sample lift profile and saves it as a PNG; with a
// second name, also the main window with the lift plot beside it, compared with a master profile,
// the cam's outline on a base circle beside the panes;
// with a third, the velocity and
// acceleration pane of a measured-looking profile without and with smoothing:
//     lift_screenshot WINDOW.png [WINDOW_AND_PLOT.png [SMOOTHING.png]]

#include "Application.h"
#include "Lift1.h"
#include "PlotControls.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtMath>
#include <cstdio>
#include <optional>

namespace {

// Forty points of a cam lift curve of `lift` at its peak, four decimals each, `delay` lines late.
QString sampleProfile(double lift = 9.6, int delay = 0) {
    QString text;
    QTextStream out(&text);
    constexpr int kPoints = 40;
    for (int i = 0; i < kPoints; ++i) {
        const double angle = 2 * M_PI * (i - delay) / kPoints;
        out << QString::number(lift / 2 * (1 - qCos(angle)), 'f', 4) << "\r\n";
    }
    return text;
}

// Writes `text` to `name` in `dir`; its path, or none.
std::optional<QString> written(const QTemporaryDir& dir, const QString& name, const QString& text) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        return std::nullopt;
    }
    return file.fileName();
}

// A lobe of 720 lines, at half a degree each, with four decimals as measuring rigs write them.
QString measuredProfile() {
    QString text;
    QTextStream out(&text);
    constexpr int kPoints = 720;
    for (int i = 0; i < kPoints; ++i) {
        out << QString::number(5 * (1 - qCos(2 * M_PI * i / kPoints)), 'f', 4) << "\r\n";
    }
    return text;
}

// The velocity and acceleration pane of the plot, without smoothing above and with a window of
// 21 lines below.
QImage smoothingComparison(LiftPlotWindow& plot, const PlotControls& ui) {
    const QSize paneSize(760, 300);
    QImage image(paneSize.width(), 2 * paneSize.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    for (const int row : {0, 1}) {
        ui.smoothing->setText(row == 0 ? QString() : QStringLiteral("21"));
        plot.refresh();
        const QRect area(QPoint(0, row * paneSize.height()), paneSize);
        paintLiftPlot(painter, area, {ui.canvas->panes().back()}, PlotView{});
    }
    painter.end();
    return image;
}

// A lobe max(0, 0.300 (1 - |k| / lines)) a line per 0.2 cam degree over a turn, to ten decimals.
QString triangleLobe(int lines) {
    QString text;
    for (int k = -900; k < 900; ++k) {
        const double lift = std::max(0.0, 0.3 * (1 - std::abs(k) / static_cast<double>(lines)));
        text += QString::number(lift, 'f', 10) + u'\n';
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: lift_screenshot WINDOW.png [WINDOW_AND_PLOT.png "
                             "[SMOOTHING.png [CAMSHAFT.png]]]\n");
        return 2;
    }
    int qtArgc = 1;
    Application application(qtArgc, argv);
    Application::setTitle(Application::programTitle());
    QTemporaryDir dir;
    const std::optional<QString> sample =
        written(dir, QStringLiteral("intake.txt"), sampleProfile());
    if (!sample) {
        return 1;
    }

    TForm1 form;
    form.show();
    form.open1.answerNextWith(*sample);
    form.Button1->click();
    QCoreApplication::processEvents();
    const QPixmap window = form.grab();
    if (!window.save(QString::fromLocal8Bit(argv[1]))) {
        return 1;
    }
    if (argc == 2) {
        return 0;
    }
    form.showLiftPlot();
    form.liftPlot()->resize(1280, 800); // as on a desktop's screen, larger than the offscreen one
    const PlotControls ui = plotControls(*form.liftPlot());
    if (!ui.complete()) {
        return 1;
    }
    ui.step->setText(QStringLiteral("9")); // 40 lines make a turn
    ui.baseCircle->setText(QStringLiteral("12"));
    // Compared with its master, a little higher and a line later.
    const std::optional<QString> master =
        written(dir, QStringLiteral("master.txt"), sampleProfile(9.75, 1));
    if (!master) {
        return 1;
    }
    form.liftPlot()->compareWith(master->toStdString());
    QCoreApplication::processEvents();
    const QPixmap plot = form.liftPlot()->grab();
    QPixmap both(window.width() + plot.width(), std::max(window.height(), plot.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, window);
    painter.drawPixmap(window.width(), 0, plot);
    painter.end();
    if (!both.save(QString::fromLocal8Bit(argv[2]))) {
        return 1;
    }
    if (argc == 3) {
        return 0;
    }
    const std::optional<QString> measured =
        written(dir, QStringLiteral("measured.txt"), measuredProfile());
    if (!measured) {
        return 1;
    }
    form.liftPlot()->clearComparison();
    ui.baseCircle->clear();
    form.open1.answerNextWith(*measured);
    form.Button1->click();
    ui.step->setText(QStringLiteral("0.5"));
    if (!smoothingComparison(*form.liftPlot(), ui).save(QString::fromLocal8Bit(argv[3]))) {
        return 1;
    }
    if (argc == 4) {
        return 0;
    }
    // Two lobes of 0.300 in on ICL 106 and LSA 110, at 0.2 cam degrees a line.
    const std::optional<QString> intake = written(dir, QStringLiteral("in.txt"), triangleLobe(336));
    const std::optional<QString> exhaust =
        written(dir, QStringLiteral("ex.txt"), triangleLobe(345));
    if (!intake || !exhaust) {
        return 1;
    }
    form.showCamshaft();
    CamshaftWindow& camshaft = *form.camshaft();
    camshaft.resize(1280, 860);
    camshaft.setLobeFile(profile::CardValve::Intake, intake->toStdString());
    camshaft.setLobeFile(profile::CardValve::Exhaust, exhaust->toStdString());
    if (auto* unit = camshaft.findChild<QComboBox*>(QStringLiteral("unitChoice"))) {
        unit->setCurrentText(QStringLiteral("in"));
    }
    for (const auto& [name, text] :
         {std::pair{"stepField", "0.2"}, std::pair{"heightsField", "0.050in"},
          std::pair{"iclField", "106"}, std::pair{"lsaField", "110"},
          std::pair{"intakeLashField", "0.010in"}}) {
        if (auto* field = camshaft.findChild<QLineEdit*>(QString::fromLatin1(name))) {
            field->setText(QString::fromLatin1(text));
        }
    }
    if (auto* card = camshaft.findChild<QPlainTextEdit*>(QStringLiteral("typedCard"))) {
        card->setPlainText(QStringLiteral("# as printed\nheight 0.050in\nintake 6 38\n"
                                          "exhaust 49 1\nduration 224 232\nicl 106\nlsa 110\n"));
    }
    camshaft.refresh();
    QCoreApplication::processEvents();
    return camshaft.grab().save(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
}
