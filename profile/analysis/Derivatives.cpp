#include "analysis/Derivatives.h"

#include "number/DoubleDouble.h"

#include <algorithm>
#include <array>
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
            jerkEnd,
            {}};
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
// centre - m .. centre + m against their angles, each per degree to its power.
struct Slopes {
    double first, second, third;
};

// What a fit may miss a derivative by and still be taken: a part of its size, or of the largest
// derivative's (at least 1) where it is near 0.
constexpr double kRelativeError = 1e-6;
constexpr double kNearZero = 1e-12;

// Whether `slopes`, each of which may be off by as much as `errors` says, are all within what a
// fit may miss.
bool closeEnough(const Slopes& slopes, const Slopes& errors) {
    const double values[3] = {slopes.first, slopes.second, slopes.third};
    const double bounds[3] = {errors.first, errors.second, errors.third};
    double largest = 1;
    for (const double value : values) {
        largest = std::max(largest, std::fabs(value));
    }
    for (int k = 0; k < 3; ++k) {
        if (!(bounds[k] <= std::max(kRelativeError * std::fabs(values[k]), kNearZero * largest))) {
            return false;
        }
    }
    return true;
}

// How much the rounding of a sum over `rows` terms (each a product of a few roundings) may grow,
// relative to the sum of their magnitudes: lambda sqrt(n) u, the bound that holds with
// overwhelming probability for independent roundings (Higham and Mary), with a margin of
// lambda = 8 and a few terms more than the rows.
double roundingGrowth(std::size_t rows) {
    constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2;
    return 8 * std::sqrt(static_cast<double>(rows + 8)) * kUnit;
}

// The largest row sum of a 4 x 4 matrix.
double rowSumNorm(const double (&matrix)[4][4]) {
    double norm = 0;
    for (const auto& row : matrix) {
        norm = std::max(norm, std::fabs(row[0]) + std::fabs(row[1]) + std::fabs(row[2]) +
                                  std::fabs(row[3]));
    }
    return norm;
}

// The fit by its normal equations in double: summed over the offsets scaled to [-1, 1] (so that
// the sums of their powers stay of one size) and the values less the centre's, and solved by
// Cholesky's factorisation, in one pass over the window. With the slopes, whether they are
// trusted: where a bound on the rounding of its sums and solve keeps each derivative within what
// a fit may miss, first from the sums alone, else from a second pass over the window. A window
// that leaves the range of double is taken as it comes, its overflows the facts' to show.
struct NormalFit {
    Slopes slopes;
    bool trusted;
};

constexpr std::size_t kTerms = 4;

// The window's normal equations G c = y, G[a][b] the sums of x^(a+b) and y[a] of (v - v_c) x^a,
// factorised as G = L L^T.
struct NormalEquations {
    double powers[2 * kTerms - 1];
    double moments[kTerms];
    double lower[kTerms][kTerms];

    // Solves G c = right through L.
    void solve(const double (&right)[kTerms], double (&c)[kTerms]) const {
        for (std::size_t i = 0; i < kTerms; ++i) {
            double sum = right[i];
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
    }
};

// How far each scaled coefficient of `equations` may be off: gamma |G^-1| load, where load_a
// bounds what the rounding of the window's sums (each term's few roundings) and of the solve
// moves row a of G c = y by, and |G^-1| <= |L^-T| |L^-1|.
std::array<double, kTerms> coefficientErrors(const NormalEquations& equations,
                                             const double (&loads)[kTerms], std::size_t rows) {
    const auto& lower = equations.lower;
    double inverse[kTerms][kTerms] = {}; // |L^-1|, lower triangular
    for (std::size_t column = 0; column < kTerms; ++column) {
        inverse[column][column] = 1 / lower[column][column];
        for (std::size_t i = column + 1; i < kTerms; ++i) {
            double sum = 0;
            for (std::size_t k = column; k < i; ++k) {
                sum -= lower[i][k] * inverse[k][column];
            }
            inverse[i][column] = sum / lower[i][i];
        }
    }
    double once[kTerms] = {}; // |L^-1| load
    for (std::size_t i = 0; i < kTerms; ++i) {
        for (std::size_t k = 0; k <= i; ++k) {
            once[i] += std::fabs(inverse[i][k]) * loads[k];
        }
    }
    const double gamma = roundingGrowth(rows);
    std::array<double, kTerms> errors{};
    for (std::size_t i = 0; i < kTerms; ++i) {
        for (std::size_t k = i; k < kTerms; ++k) {
            errors[i] += std::fabs(inverse[k][i]) * once[k];
        }
        errors[i] *= gamma;
    }
    return errors;
}

// The loads from the sums alone, by Cauchy and Schwarz: sum |x|^(a+b) and (|L| |L^T|)_ab are at
// most sqrt(G_aa G_bb), sum |v - v_c| |x|^a at most sqrt(G_aa sum (v - v_c)^2).
void loadsFromSums(const NormalEquations& equations, const double (&c)[kTerms], double squares,
                   double (&loads)[kTerms]) {
    double roots[kTerms];
    double weighted = 0;
    for (std::size_t b = 0; b < kTerms; ++b) {
        roots[b] = std::sqrt(equations.powers[2 * b]);
        weighted += roots[b] * std::fabs(c[b]);
    }
    const double spread = std::sqrt(squares);
    for (std::size_t a = 0; a < kTerms; ++a) {
        loads[a] = roots[a] * (spread + 2 * weighted);
    }
}

// The tighter loads of a second pass over the window, from its sums of absolute values.
void loadsFromWindow(const NormalEquations& equations, const double (&c)[kTerms],
                     std::span<const double> v, RowAngles t, std::size_t centre, std::size_t m,
                     double perScale, double (&loads)[kTerms]) {
    double absolute[2 * kTerms - 1] = {}; // sums of |x|^k
    double absoluteMoments[kTerms] = {};  // sums of |v - v_c| |x|^k
    for (std::size_t k = centre - m; k <= centre + m; ++k) {
        const double x = std::fabs((t[k] - t[centre]) * perScale);
        const double dv = std::fabs(v[k] - v[centre]);
        double power = 1;
        for (std::size_t p = 0; p < 2 * kTerms - 1; ++p) {
            absolute[p] += power;
            if (p < kTerms) {
                absoluteMoments[p] += dv * power;
            }
            power *= x;
        }
    }
    for (std::size_t a = 0; a < kTerms; ++a) {
        loads[a] = absoluteMoments[a];
        for (std::size_t b = 0; b < kTerms; ++b) {
            double factors = 0;
            for (std::size_t k = 0; k <= std::min(a, b); ++k) {
                factors += std::fabs(equations.lower[a][k] * equations.lower[b][k]);
            }
            loads[a] += (absolute[a + b] + factors) * std::fabs(c[b]);
        }
    }
}

// Two doubles worked on together, lane by lane, each lane rounded as double is: the window's
// sums take two rows at a time where the processor has such registers, and the same bits
// everywhere.
using Lanes = double __attribute__((vector_size(2 * sizeof(double))));

// Sums the window's normal equations into `equations` (powers and moments), and returns the sum of
// (v - v_c)^2: rows by pairs, the even and the odd ones of the window in two lanes added last, the
// window's last row (it has an odd number) on its own.
double sumWindow(std::span<const double> v, RowAngles t, std::size_t centre, std::size_t m,
                 double perScale, NormalEquations& equations) {
    const Lanes at{t[centre], t[centre]};
    const Lanes value{v[centre], v[centre]};
    const Lanes per{perScale, perScale};
    Lanes x1{}, x2{}, x3{}, x4{}, x5{}, x6{}, y0{}, y1{}, y2{}, y3{}, yy{};
    const std::size_t last = centre + m;
    std::size_t k = centre - m;
    for (; k < last; k += 2) {
        const Lanes x = (Lanes{t[k], t[k + 1]} - at) * per;
        const Lanes xx = x * x;
        const Lanes xxx = xx * x;
        const Lanes dv = Lanes{v[k], v[k + 1]} - value;
        x1 += x;
        x2 += xx;
        x3 += xxx;
        x4 += xx * xx;
        x5 += xx * xxx;
        x6 += xxx * xxx;
        y0 += dv;
        y1 += dv * x;
        y2 += dv * xx;
        y3 += dv * xxx;
        yy += dv * dv;
    }
    const double x = (t[k] - t[centre]) * perScale;
    const double xx = x * x;
    const double xxx = xx * x;
    const double dv = v[k] - v[centre];
    const auto total = [](const Lanes& lanes, double lastRow) {
        return (lanes[0] + lanes[1]) + lastRow;
    };
    double(&powers)[2 * kTerms - 1] = equations.powers;
    double(&moments)[kTerms] = equations.moments;
    powers[0] = static_cast<double>(2 * m + 1);
    powers[1] = total(x1, x);
    powers[2] = total(x2, xx);
    powers[3] = total(x3, xxx);
    powers[4] = total(x4, xx * xx);
    powers[5] = total(x5, xx * xxx);
    powers[6] = total(x6, xxx * xxx);
    moments[0] = total(y0, dv);
    moments[1] = total(y1, dv * x);
    moments[2] = total(y2, dv * xx);
    moments[3] = total(y3, dv * xxx);
    return total(yy, dv * dv);
}

NormalFit normalEquationsFit(std::span<const double> v, RowAngles t, std::size_t centre,
                             std::size_t m) {
    const double scale = std::max(t[centre + m] - t[centre], t[centre] - t[centre - m]);
    const double perScale = 1 / scale;
    NormalEquations equations{};
    const double squares = sumWindow(v, t, centre, m, perScale, equations);
    const double(&powers)[2 * kTerms - 1] = equations.powers;
    const double(&moments)[kTerms] = equations.moments;
    double(&lower)[kTerms][kTerms] = equations.lower;
    bool definite = true;
    for (std::size_t j = 0; j < kTerms; ++j) {
        for (std::size_t i = j; i < kTerms; ++i) {
            double sum = powers[i + j];
            for (std::size_t k = 0; k < j; ++k) {
                sum -= lower[i][k] * lower[j][k];
            }
            definite = definite && (i != j || sum > 0);
            lower[i][j] = i == j ? std::sqrt(sum) : sum / lower[j][j];
        }
    }
    double c[kTerms];
    equations.solve(moments, c);
    const Slopes slopes{c[1] / scale, 2 * c[2] / (scale * scale),
                        6 * c[3] / (scale * scale * scale)};
    bool finite = std::isfinite(scale);
    for (const double power : powers) {
        finite = finite && std::isfinite(power);
    }
    for (const double moment : moments) {
        finite = finite && std::isfinite(moment);
    }
    if (!finite) {
        return {slopes, true};
    }
    if (!definite) {
        return {slopes, false};
    }
    const std::size_t rows = 2 * m + 1;
    const auto within = [&](const double(&loads)[kTerms]) {
        const std::array<double, kTerms> errors = coefficientErrors(equations, loads, rows);
        return closeEnough(slopes, {errors[1] / scale, 2 * errors[2] / (scale * scale),
                                    6 * errors[3] / (scale * scale * scale)});
    };
    double loads[kTerms];
    loadsFromSums(equations, c, squares, loads);
    if (within(loads)) {
        return {slopes, true};
    }
    loadsFromWindow(equations, c, v, t, centre, m, perScale, loads);
    return {slopes, within(loads)};
}

// The same fit where double cannot reach it: the offsets and values less the centre's taken
// exactly as double-doubles and scaled by powers of two (offsets to [-1, 1], values to about 1),
// the window's matrix [1 x x^2 x^3] reduced by Householder reflections and solved, which squares
// no conditioning. None where even that cannot be trusted to within what a fit may miss, by the
// least-squares bound u (kappa |c| + kappa^2 |r| / |R| + |R^-1| |b|): angles that crowd too
// close beside a long step.
std::optional<Slopes> orthogonalFit(std::span<const double> v, RowAngles t, std::size_t centre,
                                    std::size_t m, std::vector<DoubleDouble>& work) {
    constexpr std::size_t kColumns = 5; // 1, x, x^2, x^3 and the values
    const std::size_t n = 2 * m + 1;
    double widest = 0;
    double highest = 0;
    for (std::size_t k = centre - m; k <= centre + m; ++k) {
        widest = std::max(widest, std::fabs(t[k] - t[centre]));
        highest = std::max(highest, std::fabs(v[k] - v[centre]));
    }
    int xExponent = 0;
    int vExponent = 0;
    std::frexp(widest, &xExponent);
    std::frexp(highest, &vExponent);
    work.assign(n * kColumns, DoubleDouble());
    const auto at = [&](std::size_t row, std::size_t column) -> DoubleDouble& {
        return work[row * kColumns + column];
    };
    for (std::size_t row = 0; row < n; ++row) {
        const std::size_t k = centre - m + row;
        const DoubleDouble offset = doubledouble::twoSum(t[k], -t[centre]);
        const DoubleDouble x{std::ldexp(offset.hi, -xExponent), std::ldexp(offset.lo, -xExponent)};
        const DoubleDouble dv = doubledouble::twoSum(v[k], -v[centre]);
        at(row, 0) = 1;
        at(row, 1) = x;
        at(row, 2) = x * x;
        at(row, 3) = at(row, 2) * x;
        at(row, 4) = {std::ldexp(dv.hi, -vExponent), std::ldexp(dv.lo, -vExponent)};
    }
    double valuesNorm = 0;
    for (std::size_t row = 0; row < n; ++row) {
        valuesNorm += at(row, 4).hi * at(row, 4).hi;
    }
    valuesNorm = std::sqrt(valuesNorm);
    for (std::size_t j = 0; j < 4; ++j) {
        DoubleDouble squares;
        for (std::size_t row = j; row < n; ++row) {
            squares += at(row, j) * at(row, j);
        }
        const DoubleDouble norm = sqrt(squares);
        if (norm.hi == 0) {
            return std::nullopt;
        }
        const DoubleDouble alpha = at(j, j).hi < 0 ? norm : -norm;
        // v = column - alpha e_j, whose squared length is 2 (norm^2 - alpha a_jj).
        const DoubleDouble pivot = at(j, j);
        at(j, j) = pivot - alpha;
        const DoubleDouble length = 2 * (squares - alpha * pivot);
        for (std::size_t column = j + 1; column < kColumns; ++column) {
            DoubleDouble dot;
            for (std::size_t row = j; row < n; ++row) {
                dot += at(row, j) * at(row, column);
            }
            const DoubleDouble factor = 2 * dot / length;
            for (std::size_t row = j; row < n; ++row) {
                at(row, column) -= factor * at(row, j);
            }
        }
        at(j, j) = alpha;
    }
    // R c = Q^T b, and R's inverse in double for the bound.
    DoubleDouble c[4];
    double upper[4][4] = {};
    double inverse[4][4] = {};
    for (std::size_t i = 4; i-- > 0;) {
        DoubleDouble sum = at(i, 4);
        for (std::size_t k = i + 1; k < 4; ++k) {
            sum -= at(i, k) * c[k];
        }
        c[i] = sum / at(i, i);
        for (std::size_t k = i; k < 4; ++k) {
            upper[i][k] = at(i, k).hi;
        }
    }
    for (std::size_t col = 0; col < 4; ++col) {
        for (std::size_t i = col + 1; i-- > 0;) {
            double sum = i == col ? 1 : 0;
            for (std::size_t k = i + 1; k <= col; ++k) {
                sum -= upper[i][k] * inverse[k][col];
            }
            inverse[i][col] = sum / upper[i][i];
        }
    }
    double residual = 0;
    for (std::size_t row = 4; row < n; ++row) {
        residual += at(row, 4).hi * at(row, 4).hi;
    }
    residual = std::sqrt(residual);
    const double size = rowSumNorm(upper);
    const double inverseSize = rowSumNorm(inverse);
    const double kappa = size * inverseSize;
    double largest = 0;
    for (const DoubleDouble& coefficient : c) {
        largest = std::max(largest, std::fabs(coefficient.hi));
    }
    constexpr double kUnit = 0x1p-104;
    const double error =
        kUnit * 8 * static_cast<double>(n + 10) *
        (kappa * largest + kappa * kappa * residual / size + inverseSize * valuesNorm);
    // The coefficients are per power of x = offset / 2^xExponent, for values / 2^vExponent.
    const auto perDegree = [&](double coefficient, int power) {
        return std::ldexp(coefficient, vExponent - power * xExponent);
    };
    const Slopes slopes{perDegree(c[1].value(), 1), perDegree(2 * c[2].value(), 2),
                        perDegree(6 * c[3].value(), 3)};
    if (!std::isfinite(error) || !closeEnough(slopes, {perDegree(error, 1), perDegree(2 * error, 2),
                                                       perDegree(6 * error, 3)})) {
        return std::nullopt;
    }
    return slopes;
}

// From the cubic fitted to each window of `window` rows against their angles, at its centre: by
// its normal equations where they are trusted, else by the orthogonal fit, else none there (the
// row's derivatives NaN and the row among the crowded ones).
Derivatives smoothedOnAngles(std::span<const double> v, RowAngles t, int window) {
    const std::size_t n = v.size();
    const auto m = static_cast<std::size_t>(window / 2);
    const bool fits = n >= static_cast<std::size_t>(window);
    Derivatives found =
        undefinedDerivatives(n, fits ? m : 0, fits ? n - m : 0, fits ? m : 0, fits ? n - m : 0);
    std::vector<DoubleDouble> work;
    for (std::size_t i = found.begin; i < found.end; ++i) {
        const NormalFit fast = normalEquationsFit(v, t, i, m);
        std::optional<Slopes> slopes =
            fast.trusted ? std::optional(fast.slopes) : orthogonalFit(v, t, i, m, work);
        if (!slopes) {
            found.crowded.push_back(i);
            continue;
        }
        found.velocity[i] = slopes->first;
        found.acceleration[i] = slopes->second;
        found.jerk[i] = slopes->third;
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
    return {firstPosition(options), options.step.value_or(1.0), {}, 0};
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
