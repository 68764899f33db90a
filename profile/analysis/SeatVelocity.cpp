/*
 * Finds how fast the valve leaves and meets its seat, and writes the result as table rows.
 * seatVelocity takes the two seat crossings, interpolates the prepared derivatives between the
 * rows around each one, and converts to m/s when both an engine speed and a lift unit are known. A
 * missing crossing, velocity or speed stays none throughout, and addSeatVelocityRows still adds
 * its row, without a value.
 */
#include "analysis/SeatVelocity.h"

#include "analysis/LiftArea.h"
#include "analysis/PreparedProfile.h"
#include "analysis/ValveLoads.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

namespace profile {

namespace {

// The velocity at a crossing, between its rows; none where either has none.
std::optional<SeatCrossingVelocity> velocityAt(const std::optional<Crossing>& crossing,
                                               const std::vector<double>& velocity) {
    if (!crossing) {
        return std::nullopt;
    }
    // The crossing lies between row and row + 1, so both must be valid indices into velocity.
    const double before = velocity[crossing->row];
    const double after = velocity[crossing->row + 1];
    // Derivatives are NaN near the ends, where the stencil or window does not fit; the crossing
    // itself is still known and is kept.
    if (std::isnan(before) || std::isnan(after)) {
        return SeatCrossingVelocity{*crossing, std::nullopt};
    }
    // With 0.010 before, 0.014 after and a fraction of 0.25, this gives 0.010 + 0.25 * 0.004 =
    // 0.011.
    return SeatCrossingVelocity{*crossing, before + crossing->fraction * (after - before)};
}

} // namespace

SeatVelocity seatVelocity(const PreparedProfile& profile, std::optional<double> rpm) {
    const SeatCrossings seat = seatCrossings(profile.seat, profile.peak);
    const std::vector<double>& velocity = profile.derivatives().velocity;
    SeatVelocity found{velocityAt(seat.opens, velocity), velocityAt(seat.closes, velocity),
                       std::nullopt, std::nullopt};
    const Conventions& conventions = profile.conventions;
    if (rpm && conventions.unit) {
        // Per reported degree, to per cam radian, times the cam's radians per second, in metres.
        const double camRadiansPerSecond = std::numbers::pi * *rpm / 60;
        // The cam turns at half the engine speed, hence pi and not 2 * pi above: 6000 rpm is about
        // 314.16 rad/s. For lifts in mm over cam degrees, 0.01 per degree becomes 0.01 * 57.296 *
        // 314.16 * 0.001, about 0.18 m/s. The sign is kept, so a falling lift gives a negative
        // speed.
        const double scale = degreeFactor(DegreeKind::Cam, conventions.report) * kDegreesPerRadian *
                             camRadiansPerSecond * metresPer(*conventions.unit);
        const auto inMps = [&](const std::optional<SeatCrossingVelocity>& side) {
            return side && side->velocity ? std::optional(*side->velocity * scale) : std::nullopt;
        };
        found.openingMps = inMps(found.opening);
        found.closingMps = inMps(found.closing);
    }
    return found;
}

void addSeatVelocityRows(FactTable& table, const SeatVelocity& velocity,
                         const Positions& positions) {
    table.members.push_back({"seat_velocity"});
    table.differenceMembers.push_back({"seat_velocity"});
    std::vector<std::size_t> line;
    const auto add = [&](const char* key, const char* words, const char* label,
                         Dimension dimension) -> FactRow& {
        FactRow& row = addRow(table, "seat_velocity." + std::string(key));
        row.words = words;
        row.label = label;
        row.json = "/seat_velocity/" + std::string(key);
        addDifference(row, "difference of seat velocity");
        row.dimension = dimension;
        // The new row is the last one, and its index still holds after later rows are added;
        // addLine needs all four.
        line.push_back(table.rows.size() - 1);
        return row;
    };
    for (const auto& [key, label, side] :
         {std::tuple{"opening", "Seat velocity opening", &velocity.opening},
          std::tuple{"closing", "Seat velocity closing", &velocity.closing}}) {
        FactRow& row = add(key, key, label, liftPerAngle(1));
        row.located = true;
        // Value and position are set together, so a crossing without a velocity shows no position
        // either.
        if (*side && (*side)->velocity) {
            row.value = (*side)->velocity;
            row.at = positionOf((*side)->crossing, positions);
        }
    }
    add("opening_mps", "opening speed", "Seat speed opening", fixedUnit("m/s")).value =
        velocity.openingMps;
    add("closing_mps", "closing speed", "Seat speed closing", fixedUnit("m/s")).value =
        velocity.closingMps;
    addLine(table, "seat velocity", line);
}

} // namespace profile
