#pragma once

#include "ProfileError.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// The ordered lines held by one multi-line text box, in the text encoding (Platform.h): the bytes
// of the file they were loaded from, and the bytes written when they are saved.
class TextList {
public:
    virtual ~TextList() = default;

    // Removes every line.
    virtual void clear() = 0;
    // Replaces the lines with those of a text file (see loadLines); on failure throws
    // ProfileError and keeps the lines it had.
    virtual void loadFromFile(const std::string& path) = 0;
    // The number of lines.
    virtual std::size_t count() const = 0;
    // Line `index`, 0 <= index < count(), without its line break; valid until the list changes.
    virtual std::string_view line(std::size_t index) const = 0;
    // Appends each line of `block`, every one of which ends with CR LF, after the last line.
    virtual void appendLines(std::string block) = 0;
    // The whole text, as the window's Save Files writes a box: the lines joined by CR LF, and a
    // final CR LF when lines were appended (each appended line ends with one); empty when there
    // are no lines.
    virtual std::string text() const = 0;
};

// How much text a list takes from a file; beyond any limit, loading fails with "Text exceeds memo
// capacity".
struct TextCapacity {
    std::size_t bytes;      // up to the first NUL
    std::size_t lines;      // as cut by cutLines
    std::size_t lineLength; // bytes of the longest line
};

// What a list without a window takes: 1 GiB of text, any number and length of lines.
inline constexpr TextCapacity kMemoryListCapacity{kLargestTextFile, SIZE_MAX, SIZE_MAX};

// Reads a text file (readTextFile) into `text` and cuts it into lines (cutLines), views into
// `text` that a move of `text` may invalidate. Fails with the file's own errors, and "Text
// exceeds memo capacity" beyond `capacity`.
Result<std::vector<std::string_view>> loadLines(const std::string& path,
                                                const TextCapacity& capacity, std::string& text);

// A text list kept in memory, for use without a window.
class MemoryTextList : public TextList {
public:
    explicit MemoryTextList(TextCapacity capacity = kMemoryListCapacity) : capacity_(capacity) {}
    // Starts with the lines cut from `text`.
    explicit MemoryTextList(std::string_view text);

    void clear() override;
    void loadFromFile(const std::string& path) override;
    std::size_t count() const override;
    std::string_view line(std::size_t index) const override;
    void appendLines(std::string block) override;
    std::string text() const override;

private:
    const std::vector<std::string_view>& lines() const;

    TextCapacity capacity_ = kMemoryListCapacity;
    // The texts the lines are cut from, as given; a deque never moves them, so views stay valid.
    std::deque<std::string> texts_;
    // True while texts_ is only appended blocks, whose concatenation is then the whole text.
    bool onlyBlocks_ = true;
    // The lines of texts_, cut when first asked for: saving appended halves never needs them.
    mutable std::vector<std::string_view> lines_;
    mutable std::size_t cutTexts_ = 0;
};

} // namespace profile
