#include "ProfileSplit.h"

#include "LiftText.h"
#include "Platform.h"
#include "ProfileError.h"
#include "number/NearestRounding.h"
#include "number/Number.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace profile {

namespace {

constexpr std::size_t kInitialLiftSlots = 4000;
constexpr std::size_t kLongestLine = kFixed10MaxLength + 2;
constexpr std::size_t kPrintChunk = std::size_t{1} << 17;

// The one conversion loop of the window and the command: converts the lines `nextLine` gives, in
// order (none after the last), under `separator`, passing each value to `store` in order, all
// while the processor rounds to nearest. Throws ProfileError at the first line without a value,
// after storing the values before it.
template <typename NextLine, typename Store>
void convertLines(NextLine nextLine, std::string_view separator, Store store) {
    const NearestRounding nearest;
    for (std::optional<std::string_view> line; (line = nextLine());) {
        store(liftValueOf(*line, readLiftRoundingToNearest(*line, separator)));
    }
}

// Prints one value and its CR LF at `at`, which has room for kLongestLine; returns the end.
char* printLine(double value, char* at) {
    char* end = printFixed10(value, at);
    *end++ = '\r';
    *end++ = '\n';
    return end;
}

std::size_t peakOrThrow(std::span<const double> values) {
    const std::optional<std::size_t> peak = findPeak(values);
    if (!peak) {
        throw ProfileError("No lift value of 0 or more in the file");
    }
    return *peak;
}

// The one printer of both roads: prints `half` of `values` split at `peak` into `buffer` from its
// start, each value followed by CR LF, and passes what it holds to `flush` whenever `flushAt` bytes
// or more are waiting, and at the end (only then when `flushAt` is never reached). `buffer` grows
// as it must: sized from the start for lines as long as the peak's, which no other value of the
// file exceeds unless it is negative. False as soon as `flush` is.
template <typename Flush>
bool printLines(std::span<const double> values, std::size_t peak, Half half, std::string& buffer,
                std::size_t flushAt, Flush flush) {
    // The opening half runs from the peak back to index 1, the closing one from the peak on.
    const std::size_t count = half == Half::Opening ? peak : values.size() - peak;
    const std::ptrdiff_t step = half == Half::Opening ? -1 : 1;
    const std::size_t usual = count == 0 ? 0 : printLift(values[peak]).size() + 2;
    buffer.resize(std::min(count * usual, flushAt) + kLongestLine);
    std::size_t used = 0;
    for (std::size_t n = 0, i = peak; n < count; ++n, i += static_cast<std::size_t>(step)) {
        if (buffer.size() - used < kLongestLine) {
            buffer.resize(buffer.size() * 2);
        }
        used = static_cast<std::size_t>(printLine(values[i], buffer.data() + used) - buffer.data());
        if (used >= flushAt) {
            if (!flush(std::string_view(buffer.data(), used))) {
                return false;
            }
            used = 0;
        }
    }
    return used == 0 || flush(std::string_view(buffer.data(), used));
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

bool printHalf(std::span<const double> values, std::size_t peak, Half half, std::string& buffer,
               const std::function<bool(std::string_view)>& write) {
    return printLines(values, peak, half, buffer, kPrintChunk, write);
}

std::string printedHalf(std::span<const double> values, std::size_t peak, Half half) {
    // Never flushed before the end: the buffer becomes the block.
    std::string block;
    std::size_t length = 0;
    printLines(values, peak, half, block, SIZE_MAX, [&length](std::string_view text) {
        length = text.size();
        return true;
    });
    block.resize(length);
    return block;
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
    if (LiftValues.size() < lineCount) {
        LiftValues.resize(lineCount);
    }
    std::size_t read = 0;
    std::size_t stored = 0;
    convertLines(
        [&] { return read < lineCount ? std::optional(lists.source.line(read++)) : std::nullopt; },
        decimalSeparator, [&](double value) { LiftValues[stored++] = value; });
    const std::span<const double> values(LiftValues.data(), lineCount);
    const std::size_t peak = peakOrThrow(values);
    lists.opening.clear();
    lists.closing.clear();
    lists.opening.appendLines(printedHalf(values, peak, Half::Opening));
    lists.closing.appendLines(printedHalf(values, peak, Half::Closing));
    return peak;
}

std::size_t FileSplitter::split(const std::string& path, std::string_view decimalSeparator) {
    readTextFile(path, kMemoryListCapacity.bytes, text_);
    const std::string_view text = textBeforeNul(text_);
    values_.clear();
    values_.reserve(countLineFeeds(text) + 1);
    std::size_t pos = 0;
    convertLines(
        [&] { return pos < text.size() ? std::optional(takeLine(text, pos)) : std::nullopt; },
        decimalSeparator, [this](double value) { values_.push_back(value); });
    peak_ = peakOrThrow(values_);
    return peak_;
}

int FileSplitter::decimalPlaces(std::string_view decimalSeparator) const {
    const std::string_view text = textBeforeNul(text_);
    int places = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        places = std::max(places, profile::decimalPlaces(takeLine(text, pos), decimalSeparator));
    }
    return places;
}

std::array<NewFile, 2> FileSplitter::halfFiles(const std::string& name) {
    const auto half = [this](Half which) -> ContentWriter {
        return [this, which](const std::function<bool(std::string_view)>& write) {
            return printHalf(values_, peak_, which, chunk_, write);
        };
    };
    return {{{name + ".OPN", half(Half::Opening)}, {name + ".CLS", half(Half::Closing)}}};
}

void FileSplitter::save(const std::string& name) {
    replaceTextFiles(halfFiles(name));
}

PendingFiles FileSplitter::writeHalves(const std::string& name, GroupCommit& group) {
    return PendingFiles(halfFiles(name), Flush::Together, &group);
}

} // namespace profile
