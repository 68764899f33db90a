/*
 * Turns messages, and exceptions that leave a command, into one modal error box. The bytes of a
 * caught exception are decoded first; then the text gets its full stop, loses its middle if too
 * long, and gains break points. The order matters: the inserted zero-width spaces do not count
 * towards the readable length, and the full stop at the end survives the shortening.
 */
#include "ErrorBox.h"

#include "Application.h"
#include "ProfileError.h"

#include <QMessageBox>
#include <QStringDecoder>
#include <exception>

QString errorBoxText(const QString& message) {
    return QString::fromStdString(profile::withFullStop(message.toStdString()));
}

QString messageText(std::string_view message) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(message.data(), std::ssize(message)));
    // hasError() is meaningful only after the decoding above; on an error that text is dropped and
    // the bytes are read afresh.
    return utf8.hasError() ? QString::fromLocal8Bit(message.data(), std::ssize(message)) : text;
}

QString elidedInTheMiddle(const QString& text, qsizetype maxLength) {
    if (text.size() <= maxLength) {
        return text;
    }
    // One place goes to the ellipsis, and an odd remainder favours the start: a limit of 10 keeps
    // 5 characters, the ellipsis and 4 characters.
    const qsizetype kept = maxLength - 1;
    return text.first(kept - kept / 2) + QChar(u'\u2026') + text.last(kept / 2);
}

QString breakableLongWords(const QString& text, qsizetype maxWordLength) {
    QString result;
    qsizetype wordLength = 0;
    for (const QChar c : text) {
        wordLength = c.isSpace() ? 0 : wordLength + 1;
        // The break goes in before the character that exceeds the limit, which then counts as the
        // first of the next run: "abcde" with a limit of 2 breaks after b and d.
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
        showErrorBox(messageText(error.what()));
    } catch (...) {
        showErrorBox(QString());
    }
}
