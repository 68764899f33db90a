/*
 * Answers with a preset path; a cancel keeps the earlier name.
 */
#include "FileDialog.h"

namespace profile {

bool PresetFileDialog::execute() {
    if (!answer_) {
        return false;
    }
    fileName_ = *answer_;
    return true;
}

} // namespace profile
