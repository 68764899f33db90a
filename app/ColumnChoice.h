#pragma once

#include "commands/ProfileSplit.h"

#include <QWidget>
#include <optional>

// Asks in a small modal dialog, "Table Columns", which of a table's columns hold the angles and
// the lifts: two lists of its columns by number and header name, the first and second chosen to
// begin with.
class QtColumnChooser : public profile::ColumnChooser {
public:
    explicit QtColumnChooser(QWidget* owner) : owner_(owner) {}

    std::optional<profile::TableColumns> choose(const profile::TableShape& shape) override;

    // Makes the next choose() answer `columns` at once without showing the dialog, for driving
    // the window from a program.
    void answerNextWith(profile::TableColumns columns) { presetAnswer_ = columns; }

private:
    QWidget* owner_;
    std::optional<profile::TableColumns> presetAnswer_;
};
