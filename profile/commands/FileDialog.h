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

} // namespace profile
