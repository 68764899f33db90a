#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace profile {

// A modal dialog that picks one file name.
class FileDialog {
public:
    virtual ~FileDialog() = default;

    // Sets the filter text: "Description|pattern" pairs joined by "|".
    virtual void setFilter(std::string_view filter) = 0;
    // Shows the dialog; true when the user chose a file, false when cancelled.
    virtual bool execute() = 0;
    // The full path chosen last.
    virtual std::string fileName() const = 0;
};

// A dialog answered in advance: with a path it is chosen, without one the user cancels.
class PresetFileDialog : public FileDialog {
public:
    explicit PresetFileDialog(std::optional<std::string> answer) : answer_(std::move(answer)) {}

    void setFilter(std::string_view filter) override { filter_ = filter; }
    bool execute() override;
    std::string fileName() const override { return fileName_; }

    // The filter text set last.
    const std::string& filter() const { return filter_; }

private:
    std::optional<std::string> answer_;
    std::string filter_;
    std::string fileName_;
};

} // namespace profile
