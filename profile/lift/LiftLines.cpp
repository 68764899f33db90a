#include "lift/LiftLines.h"

#include "number/Number.h"

#include <algorithm>
#include <cstdint>

namespace profile {

namespace {

constexpr std::size_t kLongestLine = kFixed10MaxLength + 2;
constexpr std::size_t kPrintChunk = std::size_t{1} << 17;

// Prints one value and its CR LF at `at`, which has room for kLongestLine; returns the end.
char* printLine(double value, char* at) {
    char* end = printFixed10(value, at);
    *end++ = '\r';
    *end++ = '\n';
    return end;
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

Result<std::size_t> splitPoint(std::span<const double> values) {
    const std::optional<std::size_t> peak = findPeak(values);
    if (!peak) {
        return Result<std::size_t>::failure(ProfileError(std::string(kNoPeakMessage)));
    }
    return *peak;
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

} // namespace profile
