#include "Application.h"

#include "platform/Platform.h"

#include <QEvent>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <string_view>
#include <windows.h>

namespace {

// Windows tells every top-level window of a change to the regional settings with a
// WM_SETTINGCHANGE message naming "intl", which Qt turns into no event of its own: this filter
// posts the application a locale change for it.
class RegionalSettingsFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        const auto* msg = static_cast<const MSG*>(message);
        if (eventType == "windows_generic_MSG" && msg->message == WM_SETTINGCHANGE &&
            msg->lParam != 0 &&
            std::wstring_view(reinterpret_cast<const wchar_t*>(msg->lParam)) == L"intl") {
            QCoreApplication::postEvent(QCoreApplication::instance(),
                                        new QEvent(QEvent::LocaleChange));
        }
        return false;
    }
};

} // namespace
#endif

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationVersion(QStringLiteral(LIFT_VERSION));
    readDecimalSeparator();
#ifdef Q_OS_WIN
    static RegionalSettingsFilter regionalSettings;
    installNativeEventFilter(&regionalSettings);
#endif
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
    decimalSeparator_ = profile::userDecimalSeparator();
}
