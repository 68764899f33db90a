#include "Application.h"

#include <QEvent>
#include <QLocale>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationVersion(QStringLiteral(LIFT_VERSION));
    readDecimalSeparator();
}

QString Application::title() {
    return applicationName();
}

void Application::setTitle(const QString& title) {
    setApplicationName(title);
}

bool Application::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        readDecimalSeparator();
    }
    return QApplication::event(event);
}

void Application::readDecimalSeparator() {
    const QString symbol = QLocale::system().decimalPoint();
    if (symbol.isEmpty()) {
        decimalSeparator_ = std::string(1, '.');
        return;
    }
    const qsizetype firstLength = symbol.front().isHighSurrogate() && symbol.size() > 1 ? 2 : 1;
    decimalSeparator_ = symbol.first(firstLength).toStdString();
}
