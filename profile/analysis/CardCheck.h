#pragma once

#include "Expected.h"
#include "analysis/CamCard.h"
#include "analysis/LiftUnits.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A cam card as a designer types it, and its figures checked: against its own arithmetic, and
// against the events of the lobes it describes.
namespace profile {

// Two events of one valve as cards print them: IVO BTDC and IVC ABDC, or EVO BBDC and EVC ATDC.
struct ValveTiming {
    double opens = 0;
    double closes = 0;
};

// A typed card: its checking height (none: the centre height), its events, and whatever else it
// prints.
struct TypedCard {
    std::optional<double> height;
    ValveTiming intake;
    ValveTiming exhaust;
    std::optional<ValveTiming> duration; // intake, exhaust
    std::optional<double> icl;
    std::optional<double> ecl;
    std::optional<double> lsa;
    std::optional<double> overlap;
};

// Why a card cannot be read: the line (from 1; 0 for the card as a whole) and why.
struct CardTextFailure {
    std::size_t line = 0;
    std::string why;
};

// Reads a card: '#' comments, one item a line, its word then its numbers (with a full stop):
// "height 0.050in" (a length, a suffix with `unit`), "intake IVO IVC", "exhaust EVO EVC",
// "duration INTAKE EXHAUST", "icl A", "ecl A", "lsa A", "overlap A". Intake and exhaust are
// needed; no item may come twice.
Expected<TypedCard, CardTextFailure> parseTypedCard(std::string_view text,
                                                    std::optional<LiftUnit> unit);

// The centrelines a card phases its lobes on: the ICL it prints, else the one its intake events
// give ((IVC + 180 - IVO) / 2); the ECL it prints, else from the LSA it prints, else from its
// exhaust events ((EVO + 180 - EVC) / 2).
Centrelines cardCentrelines(const TypedCard& card);

// One figure checked: the card's, ours, their difference (ours - card's; none with ours) and
// whether that is within the tolerance.
struct CheckedFigure {
    std::string name;  // "intake_duration", "icl", "ivo", ...
    std::string words; // as people read it: "Intake duration", "ICL", "IVO"
    // Where "ours" comes from: the card's own arithmetic (its events, their durations and
    // centrelines) or the lobes.
    bool fromLobes = false;
    double card = 0;
    std::optional<double> ours;
    std::optional<double> difference;
    bool within = false;
};

// A card checked at its height.
struct CardCheck {
    double height = 0;
    double tolerance = 0;
    std::vector<CheckedFigure> figures;
};

// Checks what `card` prints against its own events, in this order as it prints them: the
// durations (IVO + 180 + IVC, EVO + 180 + EVC), ICL, ECL, LSA (from those two) and the overlap
// (IVO + EVC); then, with `lobes` (the lobes' events at the card's `height`), IVO, IVC, EVO and EVC
// against the lobes'.
CardCheck checkCard(const TypedCard& card, double height, double tolerance,
                    const CardEvents* lobes);

// The pair of lobes a card is made of.
struct CardLobes {
    CardLobe intake;
    CardLobe exhaust;
};

// `typed` checked within `tolerance` at its height (none: the centre height of `made`, else of
// `options`): its arithmetic, and with `lobes` (of which `made` is the card under `options`) the
// lobes' events at that height, each lobe centred as in `made`.
CardCheck checkTypedCard(const TypedCard& typed, double tolerance, const CardOptions& options,
                         const CardLobes* lobes = nullptr, const CamCard* made = nullptr);

// Whether every figure is within the tolerance.
bool allWithin(const CardCheck& check);

} // namespace profile
