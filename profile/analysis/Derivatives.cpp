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

// The first three derivatives at t[centre] of the cubic fitted by least squares to rows
// centre - m .. centre + m against their angles. The fit's normal equations are summed over the
// offsets scaled to [-1, 1] (so that the sums of their powers stay of one size) and the values less
// the centre's, and solved by Cholesky's factorisation: per row, one pass over the window.
struct Slopes {
    double first, second, third;
};

Slopes cubicSlopes(std::span<const double> v, RowAngles t, std::size_t centre, std::size_t m) {
    constexpr std::size_t kTerms = 4;
    const double scale = std::max(t[centre + m] - t[centre], t[centre] - t[centre - m]);
    const double perScale = 1 / scale;
    double powers[2 * kTerms - 1] = {static_cast<double>(2 * m + 1)}; // sums of x^k
    double moments[kTerms] = {};                                      // sums of (v - v_c) x^k
    for (std::size_t k = centre - m; k <= centre + m; ++k) {
        const double x = (t[k] - t[centre]) * perScale;
        const double x2 = x * x;
        const double x3 = x2 * x;
        const double dv = v[k] - v[centre];
        powers[1] += x;
        powers[2] += x2;
        powers[3] += x3;
        powers[4] += x2 * x2;
        powers[5] += x2 * x3;
        powers[6] += x3 * x3;
        moments[0] += dv;
        moments[1] += dv * x;
        moments[2] += dv * x2;
        moments[3] += dv * x3;
    }
    // G = L L^T with G[a][b] = powers[a + b]; then L z = moments and L^T c = z.
    double lower[kTerms][kTerms] = {};
    for (std::size_t j = 0; j < kTerms; ++j) {
        for (std::size_t i = j; i < kTerms; ++i) {
            double sum = powers[i + j];
            for (std::size_t k = 0; k < j; ++k) {
                sum -= lower[i][k] * lower[j][k];
            }
            lower[i][j] = i == j ? std::sqrt(sum) : sum / lower[j][j];
        }
    }
    double c[kTerms];
    for (std::size_t i = 0; i < kTerms; ++i) {
        double sum = moments[i];
        for (std::size_t k = 0; k < i; ++k) {
            sum -= lower[i][k] * c[k];
        }
        c[i] = sum / lower[i][i];
    }
    for (std::size_t i = kTerms; i-- > 0;) {
        double sum = c[i];
        for (std::size_t k = i + 1; k < kTerms; ++k) {
            sum -= lower[k][i] * c[k];
        }
        c[i] = sum / lower[i][i];
    }
    return {c[1] / scale, 2 * c[2] / (scale * scale), 6 * c[3] / (scale * scale * scale)};
}

// From the cubic fitted to each window of `window` rows against their angles, at its centre.
Derivatives smoothedOnAngles(std::span<const double> v, RowAngles t, int window) {
    const std::size_t n = v.size();
    const auto m = static_cast<std::size_t>(window / 2);
    const bool fits = n >= static_cast<std::size_t>(window);
    Derivatives found =
        undefinedDerivatives(n, fits ? m : 0, fits ? n - m : 0, fits ? m : 0, fits ? n - m : 0);
    for (std::size_t i = found.begin; i < found.end; ++i) {
        const Slopes slopes = cubicSlopes(v, t, i, m);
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

Positions positionsOf(const FactsOptions& options, RowAngles angles) {
    if (!angles.empty()) {
        return tablePositions(angles, 0);
    }
    return options.step ? Positions{options.start, *options.step, {}, 0} : Positions{};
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
