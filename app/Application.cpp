#include "Application.h"

#include "LiftText.h"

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
    const std::string symbol = QLocale::system().decimalPoint().toStdString();
    decimalSeparator_ = symbol.empty() ? "." : std::string(profile::firstCharacter(symbol));
}
