#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string_view>

// The text an error box shows for `message`: a full stop is appended when the message is not
// empty and its last character's code is above that of the full stop.
QString errorBoxText(const QString& message);

// A message of the core as text: paths in it are UTF-8, while the text of a line is shown as the
// boxes show the file, in the local 8-bit encoding. A message that is not valid UTF-8 is taken
// as local 8-bit; where that encoding is UTF-8 (Linux) both readings agree.
QString messageText(std::string_view message);

// `text` as short enough to read in a box: beyond `maxLength` characters its middle gives way to
// an ellipsis, keeping the start and the end.
QString elidedInTheMiddle(const QString& text, qsizetype maxLength);

// Where a line may break in displayed text that has no blank of its own.
inline constexpr QChar kZeroWidthSpace(u'\u200b');

// `text` with a zero-width space after every `maxWordLength` characters of a word longer than
// that, so that a long path or number wraps instead of widening its box beyond the screen.
QString breakableLongWords(const QString& text, qsizetype maxWordLength);

// Shows `message` in the error box: stop icon, one OK button, the application title as caption,
// modal to the whole application. A long message shows elided and wrapped, so the box always fits
// on the screen.
void showErrorBox(const QString& message);

// Runs `command`; an exception it throws is shown in the error box (a non-standard one with an
// empty message) and goes no further, so none crosses Qt code.
void runGuarded(const std::function<void()>& command);

// Connects `signal` of `sender` to `command`, run guarded, in the thread of `context`.
template <typename Sender, typename Signal>
void connectGuarded(const Sender* sender, Signal signal, const QObject* context,
                    std::function<void()> command) {
    QObject::connect(sender, signal, context,
                     [command = std::move(command)] { runGuarded(command); });
}
