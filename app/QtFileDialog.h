#pragma once

#include "commands/FileDialog.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

// Turns a "Description|pattern|Description|pattern" filter into Qt name filters, patterns
// separated by ";" becoming blank-separated: "Cam Text Files|*.txt" -> "Cam Text Files (*.txt)".
QStringList qtNameFilters(std::string_view filter);

// A file dialog run modally over a window: the system's (the common item dialogs on Windows, the
// desktop's through Qt's platform theme or portal on Linux), Qt's own where there is none or the
// application sets Qt::AA_DontUseNativeDialogs (as the tests do, to drive it). No default
// suffix, no must-exist check, and no overwrite question unless its purpose asks first; it
// remembers the last chosen name and shows it the next time.
class QtFileDialog : public profile::FileDialog {
public:
    // Open, Save, or Save asking before a file is replaced.
    enum class Purpose { Open, Save, SaveAsking };

    // `caption` titles the dialog; empty, the system's own title shows.
    QtFileDialog(Purpose purpose, QWidget* owner, QString caption = QString())
        : purpose_(purpose), owner_(owner), caption_(std::move(caption)) {}

    void setFilter(std::string_view filter) override { nameFilters_ = qtNameFilters(filter); }
    bool execute() override;
    // The chosen path as the core takes it: UTF-8, with the platform's own separators.
    std::string fileName() const override;

    // Which of the filters was chosen last, counted from 0.
    int chosenFilter() const { return chosenFilter_; }

    // Makes the next execute() choose `path` under filter `filter` at once without showing the
    // dialog, for driving the window from a program.
    void answerNextWith(const QString& path, int filter = 0) {
        presetAnswer_ = path;
        presetFilter_ = filter;
    }

private:
    bool chose(const QString& path, int filter);

    Purpose purpose_;
    QWidget* owner_;
    QString caption_;
    QStringList nameFilters_;
    QString fileName_;
    int chosenFilter_ = 0;
    QString presetAnswer_;
    int presetFilter_ = 0;
};
