/*
 * Turns the text of three lists into numbers for drawing and thins long series to one low and high
 * value per column. liftPlotData reads the lists, keeping one entry per line so that an index
 * still tells the line, and settles the peak. underConventions takes that result and swaps in
 * converted lifts. The two column functions differ only in how they place an index on the axis,
 * and share rangesByColumn for the rest.
 */
#include "LiftPlotData.h"

#include "ProfileError.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marks an unread line as well as a column without values. NaN never equals itself, so test with
// std::isnan or std::isfinite, not ==.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Every line's value, NaN where it has none (counted in `unplotted`).
std::vector<double> listValues(const profile::TextList& list, std::string_view separator,
                               std::size_t& unplotted,
                               std::optional<std::string>* firstRefused = nullptr) {
    std::vector<double> values;
    values.reserve(list.count());
    std::size_t next = 0;
    const auto nextLine = [&] {
        return next < list.count() ? std::optional(list.line(next++)) : std::nullopt;
    };
    profile::readLiftLines(
        nextLine, separator, [&](std::string_view line, const profile::LiftReading& reading) {
            values.push_back(reading ? *reading : kNoValue);
            // Adds to the caller's count without resetting it, so one counter can run through
            // several lists.
            unplotted += reading ? 0 : 1;
            if (!reading && firstRefused != nullptr && !*firstRefused) {
                *firstRefused = std::string(profile::liftError(line, reading.error()).what()) +
                                " at line " + std::to_string(values.size());
            }
            return true;
        });
    return values;
}

} // namespace

LiftPlotData liftPlotData(const profile::TextList& source, const profile::TextList& opening,
                          const profile::TextList& closing, std::string_view decimalSeparator) {
    LiftPlotData data;
    data.source = listValues(source, decimalSeparator, data.unreadSource, &data.sourceRefused);
    for (std::size_t i = 0; i < source.count(); ++i) {
        data.sourcePlaces =
            std::max(data.sourcePlaces, profile::decimalPlaces(source.line(i), decimalSeparator));
    }
    // The total starts from the source's unread lines and the halves add theirs: 2 in the source
    // and 1 in the opening make 3, while unreadSource stays 2.
    data.unplotted = data.unreadSource;
    data.opening = listValues(opening, decimalSeparator, data.unplotted);
    data.closing = listValues(closing, decimalSeparator, data.unplotted);
    data.sourcePeak = profile::findPeak(data.source);
    // A refused line's own reason takes precedence over the missing peak, and an empty source
    // gives no reason.
    if (!data.sourcePeak && !data.sourceRefused && source.count() > 0) {
        data.sourceRefused = std::string(profile::kNoPeakMessage);
    }
    if (data.sourcePeak) {
        data.peak = *data.sourcePeak;
        data.peakValue = data.source[data.peak];
    } else {
        // Without a source peak, the closing half is taken to start right after the opening: 50
        // opening values put the peak at index 50.
        data.peak = data.opening.size();
        if (!data.closing.empty() && !std::isnan(data.closing.front())) {
            data.peakValue = data.closing.front();
        }
    }
    return data;
}

// Needs sourceRefused to hold a reason, since it is dereferenced unchecked.
std::string halvesApartNote(const LiftPlotData& data) {
    return "The halves are those of the last profile that split; this source was refused: " +
           profile::withFullStop(*data.sourceRefused);
}

namespace {

// The lowest and highest finite value of values[begin, end) in each column `columnOf` gives for
// an index (none outside 0 to columns - 1).
template <typename ColumnOf>
std::vector<ColumnRange> rangesByColumn(const std::vector<double>& values, std::size_t begin,
                                        std::size_t end, int columns, ColumnOf columnOf) {
    std::vector<ColumnRange> ranges(static_cast<std::size_t>(std::max(columns, 0)),
                                    {kNoValue, kNoValue});
    for (std::size_t i = begin; i < end; ++i) {
        if (!std::isfinite(values[i])) {
            continue;
        }
        const std::ptrdiff_t column = columnOf(i);
        if (column < 0 || column >= columns) {
            continue;
        }
        ColumnRange& range = ranges[static_cast<std::size_t>(column)];
        // The first value must replace the NaN outright, because std::min(NaN, x) returns NaN.
        range.low = std::isnan(range.low) ? values[i] : std::min(range.low, values[i]);
        range.high = std::isnan(range.high) ? values[i] : std::max(range.high, values[i]);
    }
    return ranges;
}

} // namespace

ConventionalPlot underConventions(LiftPlotData data, profile::ConventionalProfile source,
                                  const profile::Conventions& conventions) {
    data.source = std::move(source.lifts);
    data.opening = profile::valveLifts(data.opening, conventions);
    data.closing = profile::valveLifts(data.closing, conventions);
    if (data.peakValue) {
        // The single peak value goes through the same conversion as a span of one, so it stays in
        // step with the halves.
        data.peakValue = profile::valveLifts({&*data.peakValue, 1}, conventions).front();
    }
    return {std::move(data), source.options, std::move(source.angles)};
}

std::vector<ColumnRange> columnRanges(const std::vector<double>& values, double first, double last,
                                      int columns) {
    const double perColumn = (last - first) / columns;
    const auto begin = static_cast<std::size_t>(std::clamp(std::floor(first), 0.0, 1e18));
    const auto end =
        std::min(values.size(), static_cast<std::size_t>(std::clamp(std::ceil(last), 0.0, 1e18)));
    // From 0 to 100 in 50 columns, each spans 2, so index 7 lands in column 3.
    return rangesByColumn(values, begin, end, columns, [&](std::size_t i) {
        return static_cast<std::ptrdiff_t>((static_cast<double>(i) - first) / perColumn);
    });
}

// Positions must ascend, as both ends are found by binary search.
std::vector<ColumnRange> columnRangesAt(const std::vector<double>& values,
                                        const std::vector<double>& positions, double first,
                                        double last, int columns) {
    const double perColumn = (last - first) / columns;
    const auto from = std::lower_bound(positions.begin(), positions.end(), first);
    const auto to = std::upper_bound(from, positions.end(), last);
    const auto begin = static_cast<std::size_t>(from - positions.begin());
    const auto end = std::min(values.size(), static_cast<std::size_t>(to - positions.begin()));
    return rangesByColumn(values, begin, end, columns, [&](std::size_t i) {
        // A position equal to `last` is included and would fall one past the end: with 0 to 90 in
        // 30 columns, 90 gives 30 and is held to 29.
        return std::min(static_cast<std::ptrdiff_t>((positions[i] - first) / perColumn),
                        static_cast<std::ptrdiff_t>(columns) - 1);
    });
}
