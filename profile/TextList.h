#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// The ordered lines held by one multi-line text box.
class TextList {
public:
    virtual ~TextList() = default;

    // Removes every line.
    virtual void clear() = 0;
    // Replaces the lines with those of a text file (see loadTextFile and cutLines); on failure
    // throws ProfileError and keeps the lines it had.
    virtual void loadFromFile(const std::string& path) = 0;
    // The number of lines.
    virtual std::size_t count() const = 0;
    // Line `index`, 0 <= index < count(), without its line break.
    virtual std::string line(std::size_t index) const = 0;
    // Appends each line of `block`, every one of which ends with CR LF, after the last line.
    virtual void appendLines(std::string_view block) = 0;
    // The whole text: lines joined by CR LF; after appends each line ends with CR LF; empty
    // when there are no lines.
    virtual std::string text() const = 0;
};

// A text list kept in memory, for use without a window.
class MemoryTextList : public TextList {
public:
    MemoryTextList() = default;
    // Starts with the lines cut from `text`.
    explicit MemoryTextList(std::string_view text);

    void clear() override;
    void loadFromFile(const std::string& path) override;
    std::size_t count() const override;
    std::string line(std::size_t index) const override;
    void appendLines(std::string_view block) override;
    std::string text() const override;

private:
    std::vector<std::string> lines_;
};

} // namespace profile
