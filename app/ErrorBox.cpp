#include "ErrorBox.h"

#include "Application.h"

#include <QMessageBox>
#include <exception>

QString errorBoxText(const QString& message) {
    constexpr char16_t kFullStop = u'.';
    if (!message.isEmpty() && message.back().unicode() > kFullStop) {
        return message + QChar(kFullStop);
    }
    return message;
}

void showErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, Application::title(), errorBoxText(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void runGuarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showErrorBox(QString());
    }
}
