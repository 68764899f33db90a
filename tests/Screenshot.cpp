// Renders the main window after opening a sample lift profile and saves it as a PNG; with a
// second name, also the main window with the lift plot beside it; with a third, the velocity and
// acceleration pane of a measured-looking profile without and with smoothing:
//     lift_screenshot WINDOW.png [WINDOW_AND_PLOT.png [SMOOTHING.png]]

#include "Application.h"
#include "Lift1.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtMath>
#include <cstdio>

namespace {

// Forty points of a cam lift curve, four decimals each.
QString sampleProfile() {
    QString text;
    QTextStream out(&text);
    constexpr int kPoints = 40;
    for (int i = 0; i < kPoints; ++i) {
        const double angle = 2 * M_PI * i / kPoints;
        out << QString::number(4.8 * (1 - qCos(angle)), 'f', 4) << "\r\n";
    }
    return text;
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
QImage smoothingComparison(LiftPlotWindow& plot) {
    const QSize paneSize(760, 300);
    QImage image(paneSize.width(), 2 * paneSize.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    for (const int row : {0, 1}) {
        plot.facts().smoothingField().setText(row == 0 ? QString() : QStringLiteral("21"));
        plot.refresh();
        const QRect area(QPoint(0, row * paneSize.height()), paneSize);
        paintLiftPlot(painter, area, {plot.canvas().panes().at(2)}, PlotView{});
    }
    painter.end();
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr,
                     "usage: lift_screenshot WINDOW.png [WINDOW_AND_PLOT.png [SMOOTHING.png]]\n");
        return 2;
    }
    int qtArgc = 1;
    Application application(qtArgc, argv);
    Application::setTitle(Application::programTitle());
    QTemporaryDir dir;
    QFile sample(dir.filePath(QStringLiteral("intake.txt")));
    if (!sample.open(QIODevice::WriteOnly) || sample.write(sampleProfile().toUtf8()) < 0) {
        return 1;
    }
    sample.close();

    TForm1 form;
    form.show();
    form.open1.answerNextWith(sample.fileName());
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
    form.liftPlot()->facts().stepField().setText(QStringLiteral("9")); // 40 lines make a turn
    form.liftPlot()->refresh();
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
    QFile measured(dir.filePath(QStringLiteral("measured.txt")));
    if (!measured.open(QIODevice::WriteOnly) || measured.write(measuredProfile().toUtf8()) < 0) {
        return 1;
    }
    measured.close();
    form.open1.answerNextWith(measured.fileName());
    form.Button1->click();
    form.liftPlot()->facts().stepField().setText(QStringLiteral("0.5"));
    return smoothingComparison(*form.liftPlot()).save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
