#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The lift plot's axes as plain numbers: the range a pane shows, its round-number ticks and their
// labels, and where a value falls. Every function takes any finite or NaN input and returns
// finite values and a bounded number of ticks, so that no profile and no field value can stall
// the drawing.

// The values an axis shows, low < high, both finite.
struct AxisRange {
    double low;
    double high;
};

// At most this many ticks on an axis.
inline constexpr std::size_t kMostTicks = 16;

// The range for data from `low` to `high` (NaN for no data), padded by a twentieth of the span on
// each side. Data flat at the axis's resolution (a span below a 1e-12th of its size, or below
// 1e-290) opens to the value plus and minus its magnitude, at least 1; no data gives 0 to 1. Ends
// beyond the range of double are held at its largest finite value.
AxisRange paddedRange(double low, double high);

// The round-number ticks (1, 2 or 5 times a power of ten apart) from `range.low` to
// `range.high`, increasing, about six of them and never more than kMostTicks; `step` is their
// spacing. None for a range that is not finite or not increasing.
struct AxisTicks {
    std::vector<double> values;
    double step = 0;
};
AxisTicks axisTicks(const AxisRange& range);

// A tick's label with just enough significant digits to tell ticks `step` apart (6 at least, 17 at
// most), a full stop, no locale.
std::string tickLabel(double value, double step);

// Where `value` lies in `range`: 0 at the low end, 1 at the high end; computed without
// overflowing for any finite range.
double axisFraction(double value, const AxisRange& range);

// The label of horizontal position `x` (a line index) for the first line at `start` and `step`
// per line, held within the range of double.
double labelledPosition(double x, double start, double step);
