#pragma once

#include "commands/FileDialog.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// Turns a "Description|pattern|Description|pattern" filter into Qt name filters, patterns
// separated by ";" becoming blank-separated: "Cam Text Files|*.txt" -> "Cam Text Files (*.txt)".
QStringList qtNameFilters(std::string_view filter);

// A file dialog run modally over a window: the system's (the common item dialogs on Windows, the
// desktop's through Qt's platform theme or portal on Linux), Qt's own where there is none or the
// application sets Qt::AA_DontUseNativeDialogs (as the tests do, to drive it). No default
// suffix, no overwrite question, no must-exist check; it remembers the last chosen name and shows
// it the next time.
class QtFileDialog : public profile::FileDialog {
public:
    enum class Purpose { Open, Save };

    QtFileDialog(Purpose purpose, QWidget* owner) : purpose_(purpose), owner_(owner) {}

    void setFilter(std::string_view filter) override { nameFilters_ = qtNameFilters(filter); }
    bool execute() override;
    // The chosen path as the core takes it: UTF-8, with the platform's own separators.
    std::string fileName() const override;

    // Makes the next execute() choose `path` at once without showing the dialog, for driving the
    // window from a program.
    void answerNextWith(const QString& path) { presetAnswer_ = path; }

private:
    bool chose(const QString& path);

    Purpose purpose_;
    QWidget* owner_;
    QStringList nameFilters_;
    QString fileName_;
    QString presetAnswer_;
};
