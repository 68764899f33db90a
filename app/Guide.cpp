/*
 * Shows the guide from the program's embedded resources in its own window, and the About box.
 */
#include "Guide.h"

#include <QFile>
#include <QMessageBox>

namespace {

// The guide as the program carries it.
QString guideText() {
    QFile file(QStringLiteral(":/guide.md"));
    // A resource that cannot be opened gives a sentence to show, so the window is never blank for
    // that reason.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QStringLiteral("The guide is missing from this build.");
}

} // namespace

GuideWindow::GuideWindow(QWidget* parent) : QTextBrowser(parent) {
    // A widget with a parent would otherwise be drawn inside it; this makes it a separate window
    // that still belongs to the parent.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Lift Split guide"));
    setObjectName(QStringLiteral("guide"));
    setOpenExternalLinks(true);
#if QT_CONFIG(textmarkdownreader)
    setMarkdown(guideText());
#else
    setPlainText(guideText()); // a Qt without Markdown: the text as written reads too
#endif
    resize(720, 640);
}

void showAbout(QWidget* parent) {
    // LIFT_VERSION must be a string literal, as QStringLiteral requires; it fills the %1.
    QMessageBox::about(
        parent, QStringLiteral("About Lift Split"),
        QStringLiteral("<p><b>Lift Split</b> %1</p>"
                       "<p>Splits cam lift profiles at their peak into opening and closing flanks, "
                       "and checks them: plots, facts, the follower, the valve train's loads, "
                       "comparisons and cam cards.</p>"
                       "<p>No licence has been granted for this software yet: the authors reserve "
                       "all rights.</p>")
            .arg(QStringLiteral(LIFT_VERSION)));
}
