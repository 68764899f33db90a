// Renders the main window after opening a sample lift profile and saves it as a PNG; with a
// second name, also the main window with the lift plot beside it:
//     lift_screenshot WINDOW.png [WINDOW_AND_PLOT.png]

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: lift_screenshot WINDOW.png [WINDOW_AND_PLOT.png]\n");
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
    return both.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
