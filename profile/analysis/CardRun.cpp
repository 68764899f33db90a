/*
 * Settles the phasing first, since the lobes' card and the typed card's check share the same
 * options; a failed card ends the run unchecked.
 */
#include "analysis/CardRun.h"

#include <utility>

namespace profile {

Expected<CardRunOutput, CardFailure> runCard(const CardRunInput& input) {
    using Run = Expected<CardRunOutput, CardFailure>;
    CardRunOutput output;
    output.options = input.options;
    // Unphased with no typed card, the options keep the phasing they came with.
    if (!input.phased && input.typed) {
        output.options.phasing = cardCentrelines(*input.typed);
    }
    if (input.lobes != nullptr) {
        Expected<CamCard, CardFailure> card =
            camCard(input.lobes->intake, input.lobes->exhaust, output.options);
        if (!card) {
            return Run::failure(card.error());
        }
        output.card = *std::move(card);
    }
    if (input.typed) {
        // Null without lobes, so a typed card lacking a height takes the options'.
        output.check = checkTypedCard(*input.typed, input.tolerance, output.options, input.lobes,
                                      output.card ? &*output.card : nullptr);
    }
    return output;
}

} // namespace profile
