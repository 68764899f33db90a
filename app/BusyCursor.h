#pragma once

#include "commands/FileDialog.h"

#include <QGuiApplication>

// A file dialog for a command: the busy cursor shows from the moment a file is chosen until the
// command ends with this object, for the work the command does with the choice. Cancelling
// leaves the cursor as it was.
class BusyAfterChoice : public profile::FileDialog {
public:
    explicit BusyAfterChoice(profile::FileDialog& dialog) : dialog_(dialog) {}
    ~BusyAfterChoice() override {
        if (busy_) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    BusyAfterChoice(const BusyAfterChoice&) = delete;
    BusyAfterChoice& operator=(const BusyAfterChoice&) = delete;

    void setFilter(std::string_view filter) override { dialog_.setFilter(filter); }
    bool execute() override {
        const bool chosen = dialog_.execute();
        if (chosen && !busy_) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            busy_ = true;
        }
        return chosen;
    }
    std::string fileName() const override { return dialog_.fileName(); }

private:
    profile::FileDialog& dialog_;
    bool busy_ = false;
};
