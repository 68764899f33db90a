#pragma once

#include "commands/ProfileSplit.h"

#include <QWidget>
#include <optional>

// Asks in a small modal dialog, "Read Table", how a table is read: for a table of more than two
// columns, two lists of its columns by number and header name, the first and second chosen to
// begin with; an even step in degrees (empty: the rows as they are) and its interpolation. OK
// waits for a step that is a number greater than 0.
class QtTableChooser : public profile::TableChooser {
public:
    explicit QtTableChooser(QWidget* owner) : owner_(owner) {}

    std::optional<profile::TableChoice> choose(const profile::TableShape& shape) override;

private:
    QWidget* owner_;
};
