#include "analysis/Derivatives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace profile {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Derivatives of `n` indices, none defined yet, to be defined over the ranges given.
Derivatives undefinedDerivatives(std::size_t n, std::size_t begin, std::size_t end,
                                 std::size_t jerkBegin, std::size_t jerkEnd) {
    return {std::vector<double>(n, kNoValue),
            std::vector<double>(n, kNoValue),
            std::vector<double>(n, kNoValue),
            begin,
            end,
            jerkBegin,
            jerkEnd};
}

// The stencils, per degree with step d, exactly as the definitions write them.
double velocityAt(std::span<const double> v, std::size_t i, double d) {
    return (v[i + 1] - v[i - 1]) / (2 * d);
}

double accelerationAt(std::span<const double> v, std::size_t i, double d) {
    return (v[i + 1] - 2 * v[i] + v[i - 1]) / (d * d);
}

double jerkAt(std::span<const double> v, std::size_t i, double d) {
    return (v[i + 2] - 2 * v[i + 1] + 2 * v[i - 1] - v[i - 2]) / (2 * d * d * d);
}

// By central differences, each where its stencil fits.
Derivatives differences(std::span<const double> v, double d) {
    const std::size_t n = v.size();
    Derivatives found = undefinedDerivatives(n, 1, n >= 2 ? n - 1 : 0, 2, n >= 3 ? n - 2 : 0);
    for (std::size_t i = found.begin; i < found.end; ++i) {
        found.velocity[i] = velocityAt(v, i, d);
        found.acceleration[i] = accelerationAt(v, i, d);
    }
    for (std::size_t i = found.jerkBegin; i < found.jerkEnd; ++i) {
        found.jerk[i] = jerkAt(v, i, d);
    }
    return found;
}

// The weights of a cubic least-squares fit over the 2m + 1 offsets -m..m that give its first,
// second and third derivative at offset 0, for each offset j = 1..m: the first and third
// derivatives weigh v[i+j] - v[i-j], the second v[i+j] + v[i-j] - 2 v[i]. With S_k the sum of j^k
// over -m..m, the odd part of the fit solves [S2 S4; S4 S6] and the even part [S0 S2; S2 S4].
struct SmoothingWeights {
    std::vector<double> first, second, third; // index j - 1
};

SmoothingWeights smoothingWeights(int m) {
    // S0, S2, S4, S6, summed exactly in integers (S6 stays below 2^62 for m up to 500).
    std::int64_t sums[4] = {1, 0, 0, 0};
    for (std::int64_t j = 1; j <= m; ++j) {
        sums[0] += 2;
        sums[1] += 2 * j * j;
        sums[2] += 2 * j * j * j * j;
        sums[3] += 2 * j * j * j * j * j * j;
    }
    double s[4];
    for (int k = 0; k < 4; ++k) {
        s[k] = static_cast<double>(sums[k]);
    }
    const double odd = s[1] * s[3] - s[2] * s[2];
    const double even = s[0] * s[2] - s[1] * s[1];
    SmoothingWeights weights;
    for (int j = 1; j <= m; ++j) {
        const double t = j;
        weights.first.push_back((s[3] * t - s[2] * t * t * t) / odd);
        weights.second.push_back(2 * (s[0] * t * t - s[1]) / even);
        weights.third.push_back(6 * (s[1] * t * t * t - s[2] * t) / odd);
    }
    return weights;
}

// From the cubic fitted to each window of `window` lines, at its centre.
Derivatives smoothed(std::span<const double> v, double d, int window) {
    const std::size_t n = v.size();
    const auto m = static_cast<std::size_t>(window / 2);
    const std::size_t begin = n >= static_cast<std::size_t>(window) ? m : 0;
    const std::size_t end = n >= static_cast<std::size_t>(window) ? n - m : 0;
    Derivatives found = undefinedDerivatives(n, begin, end, begin, end);
    const SmoothingWeights weights = smoothingWeights(window / 2);
    const double d2 = d * d;
    const double d3 = d2 * d;
    // Several centres at once, each summed over j in the same order as alone, so that the block
    // changes no bit but keeps the processor's adders busy.
    constexpr std::size_t kBlock = 8;
    std::size_t i = begin;
    const auto fitAt = [&]<std::size_t kCount>(std::size_t centre) {
        double first[kBlock] = {};
        double second[kBlock] = {};
        double third[kBlock] = {};
        for (std::size_t j = 1; j <= m; ++j) {
            const double w1 = weights.first[j - 1];
            const double w2 = weights.second[j - 1];
            const double w3 = weights.third[j - 1];
            for (std::size_t k = 0; k < kCount; ++k) {
                const double after = v[centre + k + j];
                const double before = v[centre + k - j];
                first[k] += w1 * (after - before);
                third[k] += w3 * (after - before);
                second[k] += w2 * (after + before - 2 * v[centre + k]);
            }
        }
        for (std::size_t k = 0; k < kCount; ++k) {
            found.velocity[centre + k] = first[k] / d;
            found.acceleration[centre + k] = second[k] / d2;
            found.jerk[centre + k] = third[k] / d3;
        }
    };
    for (; i + kBlock <= end; i += kBlock) {
        fitAt.template operator()<kBlock>(i);
    }
    for (; i < end; ++i) {
        fitAt.template operator()<1>(i);
    }
    return found;
}

// Three-point differences on uneven steps, exactly as the definitions write them: hl and hr are
// the steps before and after index i.
Derivatives differencesOnAngles(std::span<const double> v, RowAngles t) {
    const std::size_t n = v.size();
    Derivatives found = undefinedDerivatives(n, 1, n >= 2 ? n - 1 : 0, 2, n >= 3 ? n - 2 : 0);
    for (std::size_t i = found.begin; i < found.end; ++i) {
        const double hl = t[i] - t[i - 1];
        const double hr = t[i + 1] - t[i];
        const double across = hl * hr * (hl + hr);
        found.velocity[i] =
            (hl * hl * v[i + 1] + (hr * hr - hl * hl) * v[i] - hr * hr * v[i - 1]) / across;
        found.acceleration[i] = 2 * (hl * v[i + 1] - (hl + hr) * v[i] + hr * v[i - 1]) / across;
    }
    for (std::size_t i = found.jerkBegin; i < found.jerkEnd; ++i) {
        found.jerk[i] =
            (found.acceleration[i + 1] - found.acceleration[i - 1]) / (t[i + 1] - t[i - 1]);
    }
    return found;
}

// The cubic fitted by least squares to a window of rows against their angles, solved by
// Householder reflections of the window's Vandermonde matrix (offsets scaled to [-1, 1], so that
// its columns stay of one size): its first three derivatives at the window's centre.
class CubicFitter {
public:
    struct Slopes {
        double first, second, third;
    };

    Slopes fit(std::span<const double> v, RowAngles t, std::size_t centre, std::size_t m) {
        const std::size_t w = 2 * m + 1;
        columns_.resize(kColumns * w);
        const double scale = std::max(t[centre + m] - t[centre], t[centre] - t[centre - m]);
        for (std::size_t k = 0; k < w; ++k) {
            const double x = (t[centre - m + k] - t[centre]) / scale;
            column(0)[k] = 1;
            column(1)[k] = x;
            column(2)[k] = x * x;
            column(3)[k] = x * x * x;
            column(4)[k] = v[centre - m + k];
        }
        double diagonal[kTerms];
        for (std::size_t j = 0; j < kTerms; ++j) {
            diagonal[j] = reflect(j, w);
        }
        // R c = Q^T v, R's diagonal in `diagonal` and above it in the columns' first rows.
        double c[kTerms];
        for (std::size_t j = kTerms; j-- > 0;) {
            double sum = column(4)[j];
            for (std::size_t k = j + 1; k < kTerms; ++k) {
                sum -= column(k)[j] * c[k];
            }
            c[j] = sum / diagonal[j];
        }
        return {c[1] / scale, 2 * c[2] / (scale * scale), 6 * c[3] / (scale * scale * scale)};
    }

private:
    static constexpr std::size_t kTerms = 4;
    static constexpr std::size_t kColumns = kTerms + 1; // and the values

    double* column(std::size_t k) { return columns_.data() + k * (columns_.size() / kColumns); }

    // Zeroes column j below its row j by one reflection, applied to the columns after it; the
    // new diagonal entry.
    double reflect(std::size_t j, std::size_t w) {
        double* u = column(j);
        double norm = 0;
        for (std::size_t k = j; k < w; ++k) {
            norm += u[k] * u[k];
        }
        norm = std::sqrt(norm);
        const double alpha = u[j] > 0 ? -norm : norm;
        u[j] -= alpha;
        double length = 0;
        for (std::size_t k = j; k < w; ++k) {
            length += u[k] * u[k];
        }
        for (std::size_t other = j + 1; other < kColumns; ++other) {
            double* a = column(other);
            double dot = 0;
            for (std::size_t k = j; k < w; ++k) {
                dot += u[k] * a[k];
            }
            const double f = 2 * dot / length;
            for (std::size_t k = j; k < w; ++k) {
                a[k] -= f * u[k];
            }
        }
        return alpha;
    }

    std::vector<double> columns_;
};

// From the cubic fitted to each window of `window` rows against their angles, at its centre.
Derivatives smoothedOnAngles(std::span<const double> v, RowAngles t, int window) {
    const std::size_t n = v.size();
    const auto m = static_cast<std::size_t>(window / 2);
    const bool fits = n >= static_cast<std::size_t>(window);
    Derivatives found =
        undefinedDerivatives(n, fits ? m : 0, fits ? n - m : 0, fits ? m : 0, fits ? n - m : 0);
    CubicFitter fitter;
    for (std::size_t i = found.begin; i < found.end; ++i) {
        const CubicFitter::Slopes slopes = fitter.fit(v, t, i, m);
        found.velocity[i] = slopes.first;
        found.acceleration[i] = slopes.second;
        found.jerk[i] = slopes.third;
    }
    return found;
}

} // namespace

Positions tablePositions(RowAngles angles, double offset) {
    const std::optional<StepRange> steps = stepRange(angles);
    if (steps && steps->smallest == steps->largest) {
        return {angles.front() + offset, steps->smallest, {}, 0};
    }
    return {0, 1, angles, offset};
}

Derivatives derivativesOf(std::span<const double> values, const Positions& positions,
                          std::optional<int> smoothing) {
    if (positions.even()) {
        return smoothing ? smoothed(values, positions.step, *smoothing)
                         : differences(values, positions.step);
    }
    return smoothing ? smoothedOnAngles(values, positions.angles, *smoothing)
                     : differencesOnAngles(values, positions.angles);
}

} // namespace profile
