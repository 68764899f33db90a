#pragma once

#include <QString>
#include <functional>

// The text an error box shows for `message`: a full stop is appended when the message is not
// empty and its last character's code is above that of the full stop.
QString errorBoxText(const QString& message);

// Shows `message` in the error box: stop icon, one OK button, the application title as caption,
// modal to the whole application.
void showErrorBox(const QString& message);

// Runs `command`; an exception it throws is shown in the error box (a non-standard one with an
// empty message) and goes no further, so none crosses Qt code.
void runGuarded(const std::function<void()>& command);
