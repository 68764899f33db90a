#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// A file already chosen (dropped on a window, say): "shows" no dialog and answers with it.
class ChosenFile : public FileDialog {
public:
    explicit ChosenFile(std::string path) : path_(std::move(path)) {}
    void setFilter(std::string_view /*filter*/) override {}
    bool execute() override { return true; }
    std::string fileName() const override { return path_; }

private:
    std::string path_;
};

} // namespace profile
