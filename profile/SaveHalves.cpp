/*
 * Asks for one name, then takes the whole text of both lists before handing the two files to a
 * single replaceTextFiles call; a cancelled dialog returns before the lists are read.
 */
#include "SaveHalves.h"

#include "LiftText.h"
#include "Platform.h"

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
    const std::array<NewFile, 2> files{
        {{name + ".OPN", wholeText(openingText)}, {name + ".CLS", wholeText(closingText)}}};
    replaceTextFiles(files);
}

} // namespace profile
