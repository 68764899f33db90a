#pragma once

#include "analysis/Crossings.h"
#include "analysis/FactRow.h"

#include <optional>

// How fast the valve leaves its seat and meets it again: the ramp's landing speed designers hold
// against the lash.
namespace profile {

struct PreparedProfile;

// One flank's seat crossing (the lift area's and the card's, within the seat tolerance) and the
// valve's velocity there: the facts' velocity of the two rows around it (raw or smoothed), per
// reported degree, interpolated linearly; none where either row has none.
struct SeatCrossingVelocity {
    Crossing crossing;
    std::optional<double> velocity;
};

// Each flank's; none on a side where the valve does not reach its seat. With a speed, each in m/s
// (the velocity per cam radian times pi N / 60, in metres).
struct SeatVelocity {
    std::optional<SeatCrossingVelocity> opening;
    std::optional<SeatCrossingVelocity> closing;
    std::optional<double> openingMps;
    std::optional<double> closingMps;
};

// The seat velocity of a prepared profile, in m/s too at the engine speed `rpm` where there is one
// (which needs a lift unit).
SeatVelocity seatVelocity(const PreparedProfile& profile, std::optional<double> rpm);

// Appends the seat velocity to `table`: the JSON member "seat_velocity" and the text line "seat
// velocity" of "opening" and "closing" where they occur at `positions` (the crossings' rows placed
// there), "opening_mps" and "closing_mps"; compared as the facts are.
void addSeatVelocityRows(FactTable& table, const SeatVelocity& velocity,
                         const Positions& positions);

} // namespace profile
