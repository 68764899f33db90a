#pragma once

#include "commands/FileDialog.h"
#include "commands/TextList.h"

namespace profile {

// Save: asks for one name, then writes the opening list's whole text to name + ".OPN" and the
// closing list's to name + ".CLS", both or neither (see replaceTextFiles). Cancelling writes
// nothing. A window command: throws ProfileError naming the ".OPN" file before the ".CLS" file when
// both fail.
void saveHalves(FileDialog& dialog, const TextList& opening, const TextList& closing);

} // namespace profile
