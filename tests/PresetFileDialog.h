#pragma once

#include "commands/FileDialog.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// A dialog answered in advance: with a path it is chosen, without one the user cancels.
class PresetFileDialog : public profile::FileDialog {
public:
    explicit PresetFileDialog(std::optional<std::string> answer) : answer_(std::move(answer)) {}

    void setFilter(std::string_view filter) override { filter_ = filter; }
    bool execute() override {
        if (!answer_) {
            return false;
        }
        fileName_ = *answer_;
        return true;
    }
    std::string fileName() const override { return fileName_; }

    // The filter text set last.
    const std::string& filter() const { return filter_; }

private:
    std::optional<std::string> answer_;
    std::string filter_;
    std::string fileName_;
};
