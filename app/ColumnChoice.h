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

private:
    QWidget* owner_;
};
