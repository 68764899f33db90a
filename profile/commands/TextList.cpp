/*
 * Keeps a text box's lines in memory as views into the texts they came from. Loading reads and
 * cuts a file at once and replaces everything, while appending just queues a block. lines() cuts
 * the queued blocks when count(), line() or text() needs them, so the texts, the views and the
 * count of cut texts must change together.
 */
#include "commands/TextList.h"

#include "ProfileError.h"
#include "lift/LiftText.h"
#include "platform/Platform.h"

#include <algorithm>
#include <numeric>

namespace profile {

namespace {

// A text exactly at a limit still fits; the limit on bytes is left to readTextFile.
bool exceeds(const std::vector<std::string_view>& lines, const TextCapacity& capacity) {
    return lines.size() > capacity.lines || std::ranges::any_of(lines, [&](std::string_view line) {
               return line.size() > capacity.lineLength;
           });
}

} // namespace

Result<std::vector<std::string_view>> loadLines(const std::string& path,
                                                const TextCapacity& capacity, std::string& text) {
    if (Failure failure = readTextFile(path, capacity.bytes, text)) {
        return Unexpected{std::move(*failure)};
    }
    std::vector<std::string_view> lines = cutLines(text);
    if (exceeds(lines, capacity)) {
        return Unexpected{ProfileError("Text exceeds memo capacity")};
    }
    return lines;
}

MemoryTextList::MemoryTextList(std::string_view text) : texts_(1, std::string(text)) {
    // The given text need not end with CR LF as an appended block does, so text() has to rebuild
    // it from its lines.
    onlyBlocks_ = false;
}

void MemoryTextList::clear() {
    texts_.clear();
    onlyBlocks_ = true;
    lines_.clear();
    cutTexts_ = 0;
}

void MemoryTextList::loadFromFile(const std::string& path) {
    // Moving the deque keeps its strings where they are, and so the views valid.
    std::deque<std::string> texts(1);
    Result<std::vector<std::string_view>> lines = loadLines(path, capacity_, texts.front());
    if (!lines) {
        throw lines.error();
    }
    texts_ = std::move(texts);
    onlyBlocks_ = false;
    lines_ = *std::move(lines);
    // loadLines has already cut this text; at 0, lines() would cut it again and double its lines.
    cutTexts_ = 1;
}

std::size_t MemoryTextList::count() const {
    return lines().size();
}

std::string_view MemoryTextList::line(std::size_t index) const {
    return lines().at(index);
}

void MemoryTextList::appendLines(std::string block) {
    texts_.push_back(std::move(block));
}

std::string MemoryTextList::text() const {
    std::string whole;
    if (onlyBlocks_) {
        for (const std::string& block : texts_) {
            whole += block;
        }
        return whole;
    }
    whole.reserve(std::accumulate(
        lines().begin(), lines().end(), std::size_t{0},
        [](std::size_t sum, std::string_view each) { return sum + each.size() + 2; }));
    for (const std::string_view each : lines()) {
        whole += each;
        whole += "\r\n";
    }
    // Loaded text alone ends without a break; appended blocks (all after the first text) with one.
    if (texts_.size() == 1 && !whole.empty()) {
        // Takes off the last CR LF, so that lines a and b give a, CR LF, b.
        whole.resize(whole.size() - 2);
    }
    return whole;
}

const std::vector<std::string_view>& MemoryTextList::lines() const {
    // Picks up where the last call stopped: after a load and one append, cutTexts_ is 1 of 2, so
    // only the block is cut.
    for (; cutTexts_ < texts_.size(); ++cutTexts_) {
        const std::vector<std::string_view> cut = cutLines(texts_[cutTexts_]);
        lines_.insert(lines_.end(), cut.begin(), cut.end());
    }
    return lines_;
}

} // namespace profile
