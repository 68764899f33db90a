/*
 * Puts the texts of the two half lists into a pair of files that share one chosen name.
 */
#include "commands/SaveHalves.h"

#include "lift/LiftText.h"
#include "platform/FileReplacement.h"

#include <array>

namespace profile {

void saveHalves(FileDialog& dialog, const TextList& opening, const TextList& closing) {
    dialog.setFilter(kLiftFileFilter);
    if (!dialog.execute()) {
        return;
    }
    const std::string name = dialog.fileName();
    const std::string openingText = opening.text();
    const std::string closingText = closing.text();
    // The endings are added to the whole name: lift.txt gives lift.txt.OPN and lift.txt.CLS.
    const std::array<NewFile, 2> files{
        {{name + ".OPN", wholeText(openingText)}, {name + ".CLS", wholeText(closingText)}}};
    if (Failure failure = replaceTextFiles(files)) {
        throw *failure;
    }
}

} // namespace profile
