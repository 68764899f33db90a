#include "TextList.h"

#include "LiftText.h"
#include "TextFile.h"

namespace profile {

MemoryTextList::MemoryTextList(std::string_view text) : lines_(cutLines(text)) {}

void MemoryTextList::clear() {
    lines_.clear();
}

void MemoryTextList::loadFromFile(const std::string& path) {
    lines_ = cutLines(loadTextFile(path));
}

std::size_t MemoryTextList::count() const {
    return lines_.size();
}

std::string MemoryTextList::line(std::size_t index) const {
    return lines_.at(index);
}

void MemoryTextList::appendLines(std::string_view block) {
    for (std::string& added : cutLines(block)) {
        lines_.push_back(std::move(added));
    }
}

std::string MemoryTextList::text() const {
    std::string whole;
    for (const std::string& each : lines_) {
        whole += each;
        whole += "\r\n";
    }
    return whole;
}

} // namespace profile
