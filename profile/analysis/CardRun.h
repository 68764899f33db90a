#pragma once

#include "Expected.h"
#include "analysis/CamCard.h"
#include "analysis/CardCheck.h"

#include <optional>

// One run of the cam card, as every front makes it: the card of two lobes, the check of a typed
// card, or both.
namespace profile {

// What a run reads: the lobes (none: a typed card's arithmetic alone), how they are read and
// phased (without a phasing of their own, `phased` false, by the typed card's centrelines), the
// typed card and the tolerance its figures are checked within, in degrees.
struct CardRunInput {
    const CardLobes* lobes = nullptr;
    CardOptions options;
    bool phased = true;
    std::optional<TypedCard> typed;
    double tolerance = 0.5;
};

// What a run gives: the card of the lobes, and the check of the typed card.
struct CardRunOutput {
    std::optional<CamCard> card;
    std::optional<CardCheck> check;
    CardOptions options; // as the lobes were phased
};

// The run of `input`; why not when a lobe cannot be phased.
Expected<CardRunOutput, CardFailure> runCard(const CardRunInput& input);

} // namespace profile
