// The plot's axes for any doubles, NaNs and infinities included: finite, ordered ranges and a
// bounded number of ordered ticks with labels that tell them apart.

#include "FuzzCheck.h"
#include "PlotAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double v[5] = {};
    std::memcpy(v, data, std::min(size, sizeof v));

    const AxisRange range = paddedRange(v[0], v[1]);
    FUZZ_CHECK(std::isfinite(range.low) && std::isfinite(range.high) && range.low < range.high);
    constexpr double kLargest = std::numeric_limits<double>::max();
    if (!std::isnan(v[0]) && !std::isnan(v[1]) && v[0] <= v[1]) { // the data stay in view
        FUZZ_CHECK(range.low <= std::max(v[0], -kLargest) &&
                   range.high >= std::min(v[1], kLargest));
    }
    const AxisTicks ticks = axisTicks(range);
    FUZZ_CHECK(!ticks.values.empty() && ticks.values.size() <= kMostTicks);
    std::set<std::string> labels;
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        const double tick = ticks.values[i];
        FUZZ_CHECK(tick >= range.low && tick <= range.high);
        FUZZ_CHECK(i == 0 || tick > ticks.values[i - 1]);
        const double place = axisFraction(tick, range);
        FUZZ_CHECK(place >= 0 && place <= 1);
        labels.insert(tickLabel(tick, ticks.step));
    }
    FUZZ_CHECK(labels.size() == ticks.values.size());

    // Ranges that did not come from paddedRange stay bounded too.
    const AxisTicks direct = axisTicks({v[0], v[1]});
    FUZZ_CHECK(direct.values.size() <= kMostTicks);
    for (const double tick : direct.values) {
        FUZZ_CHECK(tick >= v[0] && tick <= v[1]);
    }
    FUZZ_CHECK(tickLabel(v[2], v[3]).size() < 32);
    if (std::isfinite(v[2]) && std::isfinite(v[3]) && std::isfinite(v[4])) {
        FUZZ_CHECK(std::isfinite(labelledPosition(v[2], v[3], v[4])));
    }
    return 0;
}
