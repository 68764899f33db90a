#include "ProfileSplit.h"

#include "LiftText.h"
#include "Platform.h"
#include "ProfileError.h"
#include "number/NearestRounding.h"
#include "number/Number.h"

#include <algorithm>
#include <array>
#include <functional>

namespace profile {

namespace {

constexpr std::size_t kInitialLiftSlots = 4000;

void convertSourceLines(const TextList& source, std::size_t lineCount,
                        std::string_view decimalSeparator) {
    if (LiftValues.size() < lineCount) {
        LiftValues.resize(lineCount);
    }
    const NearestRounding nearest;
    for (std::size_t i = 0; i < lineCount; ++i) {
        const std::string_view line = source.line(i);
        LiftValues[i] = liftValueOf(line, readLiftRoundingToNearest(line, decimalSeparator));
    }
}

constexpr std::size_t kLongestLine = kFixed10MaxLength + 2;
constexpr std::size_t kWriteChunk = std::size_t{1} << 17;

// Prints one value and its CR LF at `at`, which has room for kLongestLine; returns the end.
char* printLine(double value, char* at) {
    char* end = printFixed10(value, at);
    *end++ = '\r';
    *end++ = '\n';
    return end;
}

// The printed values[from], values[from + step], ... (`count` of them), each line ending with
// CR LF, written straight into one block sized up front for lines as long as the first one; no
// other value of the file prints longer unless it is negative, and then the block grows.
std::string printedLines(std::span<const double> values, std::size_t from, std::size_t count,
                         std::ptrdiff_t step) {
    const std::size_t usual = count == 0 ? 0 : printLift(values[from]).size() + 2;
    std::string block(count * usual + kLongestLine, '\0');
    std::size_t used = 0;
    for (std::size_t n = 0, i = from; n < count; ++n, i += static_cast<std::size_t>(step)) {
        if (block.size() - used < kLongestLine) {
            block.resize(block.size() * 2);
        }
        used = static_cast<std::size_t>(printLine(values[i], block.data() + used) - block.data());
    }
    block.resize(used);
    return block;
}

// The same lines passed to `write` a chunk at a time through `buffer`; false when `write` failed.
bool writePrintedLines(std::span<const double> values, std::size_t from, std::size_t count,
                       std::ptrdiff_t step, std::string& buffer,
                       const std::function<bool(std::string_view)>& write) {
    buffer.resize(kWriteChunk + kLongestLine);
    char* const start = buffer.data();
    char* end = start;
    for (std::size_t n = 0, i = from; n < count; ++n, i += static_cast<std::size_t>(step)) {
        end = printLine(values[i], end);
        if (static_cast<std::size_t>(end - start) >= kWriteChunk) {
            if (!write({start, end})) {
                return false;
            }
            end = start;
        }
    }
    return end == start || write({start, end});
}

std::size_t peakOrThrow(std::span<const double> values) {
    const std::optional<std::size_t> peak = findPeak(values);
    if (!peak) {
        throw ProfileError("No lift value of 0 or more in the file");
    }
    return *peak;
}

} // namespace

std::vector<double> LiftValues(kInitialLiftSlots);

std::optional<std::size_t> findPeak(std::span<const double> values) {
    double MaxLift = 0.0;
    for (const double value : values) {
        if (value > MaxLift) {
            MaxLift = value;
        }
    }
    std::optional<std::size_t> PeakIndex;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == MaxLift) {
            PeakIndex = i;
        }
    }
    return PeakIndex;
}

std::string openingHalf(std::span<const double> values, std::size_t peak) {
    return printedLines(values, peak, peak, -1);
}

std::string closingHalf(std::span<const double> values, std::size_t peak) {
    return printedLines(values, peak, values.size() - peak, 1);
}

std::optional<std::size_t> openAndSplit(const SplitLists& lists, FileDialog& dialog,
                                        std::string_view decimalSeparator) {
    lists.source.clear();
    dialog.setFilter(kLiftFileFilter);
    if (!dialog.execute()) {
        return std::nullopt;
    }
    lists.source.loadFromFile(dialog.fileName());
    const std::size_t lineCount = lists.source.count();
    convertSourceLines(lists.source, lineCount, decimalSeparator);
    const std::span<const double> values(LiftValues.data(), lineCount);
    const std::size_t peak = peakOrThrow(values);
    lists.opening.clear();
    lists.closing.clear();
    lists.opening.appendLines(openingHalf(values, peak));
    lists.closing.appendLines(closingHalf(values, peak));
    return peak;
}

std::size_t FileSplitter::split(const std::string& path, std::string_view decimalSeparator) {
    readTextFile(path, kMemoryListCapacity.bytes, text_);
    const std::string_view text = textBeforeNul(text_);
    values_.clear();
    values_.reserve(countLineFeeds(text) + 1);
    const NearestRounding nearest;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view line = takeLine(text, pos);
        values_.push_back(liftValueOf(line, readLiftRoundingToNearest(line, decimalSeparator)));
    }
    peak_ = peakOrThrow(values_);
    return peak_;
}

void FileSplitter::save(const std::string& name) {
    const ContentWriter opening = [this](const std::function<bool(std::string_view)>& write) {
        return writePrintedLines(values_, peak_, peak_, -1, chunk_, write);
    };
    const ContentWriter closing = [this](const std::function<bool(std::string_view)>& write) {
        return writePrintedLines(values_, peak_, values_.size() - peak_, 1, chunk_, write);
    };
    const std::array<NewFile, 2> files{{{name + ".OPN", opening}, {name + ".CLS", closing}}};
    replaceTextFiles(files);
}

} // namespace profile
