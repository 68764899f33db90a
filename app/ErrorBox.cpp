#include "ErrorBox.h"

#include "Application.h"
#include "ProfileError.h"

#include <QMessageBox>
#include <exception>

QString errorBoxText(const QString& message) {
    return QString::fromStdString(profile::withFullStop(message.toStdString()));
}

QString elidedInTheMiddle(const QString& text, qsizetype maxLength) {
    if (text.size() <= maxLength) {
        return text;
    }
    const qsizetype kept = maxLength - 1;
    return text.first(kept - kept / 2) + QChar(u'\u2026') + text.last(kept / 2);
}

QString breakableLongWords(const QString& text, qsizetype maxWordLength) {
    QString result;
    qsizetype wordLength = 0;
    for (const QChar c : text) {
        wordLength = c.isSpace() ? 0 : wordLength + 1;
        if (wordLength > maxWordLength) {
            result += kZeroWidthSpace;
            wordLength = 1;
        }
        result += c;
    }
    return result;
}

void showErrorBox(const QString& message) {
    constexpr qsizetype kReadableLength = 300;
    constexpr qsizetype kWrappableWordLength = 40;
    QMessageBox box(QMessageBox::Critical, Application::title(),
                    breakableLongWords(elidedInTheMiddle(errorBoxText(message), kReadableLength),
                                       kWrappableWordLength),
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
