#pragma once

#include "FileDialog.h"
#include "TextList.h"

namespace profile {

// Save: asks for one name, then writes the opening list's whole text to name + ".OPN" and the
// closing list's to name + ".CLS" (see writeTextFile). Cancelling writes nothing. Throws
// ProfileError; when the ".OPN" file fails the ".CLS" file is not attempted.
void saveHalves(FileDialog& dialog, const TextList& opening, const TextList& closing);

} // namespace profile
