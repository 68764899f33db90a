#pragma once

#include <QtGlobal>

// Sends test results to the standard output even when no console window is attached, as under a
// service or wine, where Qt on Windows would hand them to the debugger instead.
inline void sendTestOutputToStandardOutput() {
#ifdef Q_OS_WIN
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
#endif
}
