#pragma once

#include "ProfileError.h"
#include "lift/LiftText.h"
#include "number/NearestRounding.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Lines into lift values and values into the lines of a half: what the window's road, the command,
// the join, the comparison and the plot share. Pure: no files, no state.
namespace profile {

// The one conversion loop: reads each line `nextLine` gives, in order (none after the last), under
// `separator`, and passes the line and its reading to `take`, all while the processor rounds to
// nearest; stops early when `take` returns false.
template <typename NextLine, typename Take>
void readLiftLines(NextLine nextLine, std::string_view separator, Take take) {
    const NearestRounding nearest;
    for (std::optional<std::string_view> line; (line = nextLine());) {
        if (!take(*line, readLiftRoundingToNearest(*line, separator))) {
            return;
        }
    }
}

// Converts the lines `nextLine` gives, passing each value to `store` in order; at the first line
// without a value, the ProfileError that tells why, at that line (after storing the values before
// it).
template <typename NextLine, typename Store>
Failure convertLines(NextLine nextLine, std::string_view separator, Store store) {
    Failure failure;
    std::size_t read = 0;
    readLiftLines(nextLine, separator, [&](std::string_view line, const LiftReading& reading) {
        if (!reading) {
            failure = liftError(line, reading.error()).atLine(read + 1, std::string(line));
            return false;
        }
        ++read;
        store(*reading);
        return true;
    });
    return failure;
}

// What a profile without a split point is told.
inline constexpr std::string_view kNoPeakMessage = "No lift value of 0 or more in the file";

// The split point: the last index holding the greatest value that is 0 or more; none when every
// value is negative or there are none.
std::optional<std::size_t> findPeak(std::span<const double> values);

// findPeak's index, or kNoPeakMessage.
Result<std::size_t> splitPoint(std::span<const double> values);

// The halves of a profile split at its peak: the opening one from the peak back to index 1, the
// closing one from the peak to the last value.
enum class Half { Opening, Closing };

// The one printer of both roads: prints `half` of `values` split at `peak`, each value as
// printLift does followed by CR LF, and passes the text to `write` a chunk at a time through
// `buffer`, whose memory is reused. False as soon as `write` is.
bool printHalf(std::span<const double> values, std::size_t peak, Half half, std::string& buffer,
               const std::function<bool(std::string_view)>& write);

// The same half as one block of text, as a text list takes it.
std::string printedHalf(std::span<const double> values, std::size_t peak, Half half);

} // namespace profile
