/*
 * Keeps a text list in memory as whole blocks in texts_ and, in lines_, views into those blocks. A
 * load or append therefore stores its block before cutting it, and a block must neither move nor
 * change while lines refer to it. loadLines reads and checks the capacity for loadFromFile.
 */
#include "TextList.h"

#include "LiftText.h"
#include "Platform.h"
#include "ProfileError.h"

#include <algorithm>

namespace profile {

namespace {

bool exceeds(const std::vector<std::string_view>& lines, const TextCapacity& capacity) {
    return lines.size() > capacity.lines || std::ranges::any_of(lines, [&](std::string_view line) {
               return line.size() > capacity.lineLength;
           });
}

} // namespace

// The views point into `text`, which the caller must keep alive; it is overwritten even when the
// capacity check throws.
std::vector<std::string_view> loadLines(const std::string& path, const TextCapacity& capacity,
                                        std::string& text) {
    text = readTextFile(path, capacity.bytes);
    std::vector<std::string_view> lines = cutLines(text);
    if (exceeds(lines, capacity)) {
        throw ProfileError("Text exceeds memo capacity");
    }
    return lines;
}

MemoryTextList::MemoryTextList(std::string_view text) {
    lines_ = cutLines(texts_.emplace_back(text));
}

void MemoryTextList::clear() {
    lines_.clear();
    texts_.clear();
}

void MemoryTextList::loadFromFile(const std::string& path) {
    // Moving the deque keeps its strings where they are, and so the views valid.
    std::deque<std::string> texts(1);
    std::vector<std::string_view> lines = loadLines(path, capacity_, texts.front());
    texts_ = std::move(texts);
    lines_ = std::move(lines);
}

std::size_t MemoryTextList::count() const {
    return lines_.size();
}

std::string_view MemoryTextList::line(std::size_t index) const {
    return lines_.at(index);
}

void MemoryTextList::appendLines(std::string_view block) {
    // Adding at the end of a deque leaves the earlier blocks where they are.
    for (const std::string_view added : cutLines(texts_.emplace_back(block))) {
        lines_.push_back(added);
    }
}

std::string MemoryTextList::text() const {
    // Counts first so that one reservation is enough: "a" and "bc" need 3 + 4 = 7 bytes.
    std::size_t size = 0;
    for (const std::string_view each : lines_) {
        size += each.size() + 2;
    }
    std::string whole;
    whole.reserve(size);
    for (const std::string_view each : lines_) {
        whole += each;
        whole += "\r\n";
    }
    return whole;
}

} // namespace profile
