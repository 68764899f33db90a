#pragma once

#include "analysis/ProfileFacts.h"

#include <cmath>
#include <optional>

namespace profile {

// Keeps the value that `better` prefers over all values offered, the first of equals; a NaN
// offered (an overflow that lost its sign) is kept over anything, since nothing ranks against it.
template <typename Better> class Extreme {
public:
    explicit Extreme(Better better) : better_(better) {}

    void offer(double value, double at) {
        if (best_ && std::isnan(best_->value)) {
            return;
        }
        if (!best_ || std::isnan(value) || better_(value, best_->value)) {
            best_ = LocatedValue{value, at};
        }
    }
    const std::optional<LocatedValue>& best() const { return best_; }

private:
    Better better_;
    std::optional<LocatedValue> best_;
};

inline bool greater(double a, double b) {
    return a > b;
}
inline bool less(double a, double b) {
    return a < b;
}
inline bool largerMagnitude(double a, double b) {
    return std::fabs(a) > std::fabs(b);
}

} // namespace profile
