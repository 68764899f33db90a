#include "SaveHalves.h"

#include "LiftText.h"
#include "TextFile.h"

namespace profile {

void saveHalves(FileDialog& dialog, const TextList& opening, const TextList& closing) {
    dialog.setFilter(kLiftFileFilter);
    if (!dialog.execute()) {
        return;
    }
    const std::string name = dialog.fileName();
    writeTextFile(name + ".OPN", opening.text());
    writeTextFile(name + ".CLS", closing.text());
}

} // namespace profile
