// Any bytes read as a lift table, taken again on even steps and converted to another follower:
// the resampling gives finite lifts on its grid (with pchip, within the rows' range) or a message,
// and the conversion finite rows in order on the profile's own lines, never a crash.
// Input: one byte of options (bits 0-1: pchip, linear, spline or no resampling; bits 2-3: to a
// flat face, a roller, the wheel or a knife edge; bit 4: measured with a roller; bit 5: crank
// degrees), one byte each for the step, the base circle and the radii, then the text.

#include "FuzzCheck.h"
#include "analysis/FollowerConversion.h"
#include "analysis/LiftUnits.h"
#include "analysis/PreparedProfile.h"
#include "lift/EvenSteps.h"
#include "lift/LiftTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace {

// The most lines a resampling is tried for here: beyond, the run would be spent on one input.
constexpr double kMostLines = 1e5;

// Steps from 2^-20 to 2^11 degrees.
double stepOf(std::uint8_t bits) {
    return std::ldexp(1.0, (bits % 32) - 20);
}

// Lengths from the extremes of double to ordinary ones; the first, for radii, is 0.
double lengthOf(std::uint8_t bits) {
    constexpr std::array<double, 8> kLengths{0, 5e-324, 1e-3, 1, 10, 15, 150, 1e300};
    return kLengths[bits % kLengths.size()];
}

void checkResampled(const profile::LiftTable& table, const profile::Resampling& resampling,
                    const profile::EvenProfile& even) {
    const double span = table.angles.back() - table.angles.front();
    FUZZ_CHECK(!even.lifts.empty() && even.start == table.angles.front());
    FUZZ_CHECK(static_cast<double>(even.lifts.size() - 1) * resampling.step <=
               span * (1 + 1e-12) + 1e-9 * resampling.step);
    const auto [low, high] = std::minmax_element(table.lifts.begin(), table.lifts.end());
    for (const double lift : even.lifts) {
        FUZZ_CHECK(std::isfinite(lift));
        if (resampling.interpolation == profile::Interpolation::Pchip) {
            FUZZ_CHECK(lift >= *low && lift <= *high);
        }
    }
}

void checkConverted(const std::vector<profile::ConvertedRow>& rows, std::size_t lines) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        FUZZ_CHECK(rows[k].line < lines && (k == 0 || rows[k].line > rows[k - 1].line));
        FUZZ_CHECK(std::isfinite(rows[k].angle) && std::isfinite(rows[k].lift) &&
                   std::isfinite(rows[k].value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const std::uint8_t bits = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
    const profile::Result<profile::LiftTable> table =
        profile::readLiftTable(text, ".", {}, profile::TableParts::Angles);
    if (!table || table->lifts.empty()) {
        return 0;
    }
    profile::FactsOptions options;
    std::vector<double> lifts = table->lifts;
    std::vector<double> angles = table->angles;
    constexpr std::array<profile::Interpolation, 3> kInterpolations{profile::Interpolation::Pchip,
                                                                    profile::Interpolation::Linear,
                                                                    profile::Interpolation::Spline};
    if ((bits & 3) != 3) {
        const profile::Resampling resampling{stepOf(data[1]), kInterpolations[bits & 3]};
        const double span = table->angles.back() - table->angles.front();
        if (!(span / resampling.step <= kMostLines)) {
            return 0;
        }
        const profile::Result<profile::EvenProfile> even =
            profile::resample(table->angles, table->lifts, resampling);
        if (!even) {
            FUZZ_CHECK(std::string_view(even.error().what()).starts_with("resampling "));
            return 0;
        }
        checkResampled(*table, resampling, *even);
        lifts = even->lifts;
        angles.clear();
        options.step = resampling.step;
        options.start = even->start;
    }
    const double baseCircle = std::max(lengthOf(data[2]), 5e-324);
    const profile::Follower source{
        baseCircle, (bits & 16) ? std::optional(std::max(lengthOf(data[3]), 1e-3)) : std::nullopt};
    using Kind = profile::ConversionTarget::Kind;
    constexpr std::array<Kind, 4> kKinds{Kind::Flat, Kind::Roller, Kind::Wheel, Kind::Roller};
    const Kind kind = kKinds[(bits >> 2) & 3];
    const double radius = ((bits >> 2) & 3) == 3 ? 0
                          : kind == Kind::Wheel  ? std::max(lengthOf(data[3] >> 3), 1.0)
                                                 : lengthOf(data[3] >> 3);
    const profile::Conventions conventions{.unit = {},
                                           .rocker = 1,
                                           .lash = 0,
                                           .input = (bits & 32) ? profile::DegreeKind::Crank
                                                                : profile::DegreeKind::Cam,
                                           .report = profile::DegreeKind::Cam};
    // The surface is found on cam degrees, which the preparation checks first.
    const std::span<const std::uint32_t> rowLines =
        angles.empty() ? std::span<const std::uint32_t>() : table->rowLines;
    const profile::Result<profile::PreparedProfile> prepared =
        profile::prepareProfile({lifts, angles, rowLines, 0, 0}, options, conventions,
                                profile::Preparation::FactsAndTurning);
    if (!prepared) {
        return 0;
    }
    const profile::ConversionTarget target{kind, radius};
    const std::vector<profile::ConvertedRow> rows =
        profile::convertFollower(*prepared, source, target);
    checkConverted(rows, lifts.size());
    const std::string csv = profile::convertedCsv(rows, target);
    FUZZ_CHECK(csv.find("nan") == std::string::npos && csv.find("inf") == std::string::npos);
    return 0;
}
