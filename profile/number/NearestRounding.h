#pragma once

#include <cfenv>

namespace profile {

// Holds the processor's floating-point rounding at to-nearest while it lives, and then restores
// the mode it found. The conversion's floating-point steps are exact only under to-nearest, and
// the program does not own its process: a plug-in, a driver or a shell extension that a system
// dialog loads may leave another mode set. Taken once around a whole file's lines, and around
// each single conversion.
class NearestRounding {
public:
    NearestRounding() noexcept : found_(std::fegetround()) {
        if (found_ != FE_TONEAREST) {
            std::fesetround(FE_TONEAREST);
        }
    }
    ~NearestRounding() {
        if (found_ != FE_TONEAREST) {
            std::fesetround(found_);
        }
    }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

private:
    int found_;
};

} // namespace profile
