#include "FileReplacement.h"

#include "ProfileError.h"

#include <set>
#include <vector>

namespace profile {

namespace {

using StepHook = std::function<void(ReplacementStep, const std::string&)>;

StepHook& beforeStepHook() {
    static StepHook hook;
    return hook;
}

void beforeStep(ReplacementStep step, const std::string& path) {
    if (beforeStepHook()) {
        beforeStepHook()(step, path);
    }
}

// What the message adds for a target that could not be put back after a later one failed.
std::string notPutBack(const std::string& path, const TargetReplacement& target) {
    const std::optional<std::string> oldContent = target.misplacedOldContent();
    return "; " + path + " could not be put back" +
           (oldContent ? ": its old contents are in " + *oldContent : std::string());
}

} // namespace

void setBeforeStepHook(StepHook hook) {
    beforeStepHook() = std::move(hook);
}

void replaceTextFiles(std::span<const NewFile> files) {
    // Every new file written and flushed before any target changes.
    std::vector<std::unique_ptr<TargetReplacement>> targets;
    for (const NewFile& file : files) {
        targets.push_back(prepareTarget(file.path));
        if (!targets.back()->write(file.content)) {
            throw ProfileError("Stream write error");
        }
    }
    // Swapped in order; a refusal swaps the earlier ones back, so that every target is as it was,
    // and where one cannot be, the message says so and where its old contents are.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        beforeStep(ReplacementStep::SwapIn, files[i].path);
        if (!targets[i]->swapIn()) {
            std::string message = "Cannot create file " + files[i].path;
            if (targets[i]->misplacedOldContent()) {
                message += notPutBack(files[i].path, *targets[i]);
            }
            for (std::size_t done = i; done-- > 0;) {
                beforeStep(ReplacementStep::SwapBack, files[done].path);
                if (!targets[done]->swapBack()) {
                    message += notPutBack(files[done].path, *targets[done]);
                }
            }
            throw ProfileError(message);
        }
    }
    std::set<std::string> folders;
    for (const std::unique_ptr<TargetReplacement>& target : targets) {
        folders.insert(target->folder());
    }
    for (const std::string& folder : folders) {
        flushFolder(folder);
    }
}

} // namespace profile
