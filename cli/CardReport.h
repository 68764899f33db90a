#pragma once

#include "BatchOptions.h"

#include <iosfwd>

namespace batch {

// Prints the cam card of the run's two lobes (`options.card`), and the check of its typed card,
// as text a designer reads or one JSON object; a message on `err` ("lift-split: FILE: WHY.") and
// nothing printed when a lobe or the card cannot be read, or a lobe cannot be phased. Some
// failed when a checked figure is off by more than the tolerance.
BatchResult printCard(const BatchOptions& options, std::ostream& out, std::ostream& err);

} // namespace batch
