#include "FileReplacement.h"

#include "ProfileError.h"

#include <set>
#include <vector>

namespace profile {

namespace {

std::function<void(const std::string&)>& beforeSwapInHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

} // namespace

void setBeforeSwapInHook(std::function<void(const std::string& path)> hook) {
    beforeSwapInHook() = std::move(hook);
}

void replaceTextFiles(std::span<const FileText> files) {
    // Every new file written and flushed before any target changes.
    std::vector<std::unique_ptr<TargetReplacement>> targets;
    for (const FileText& file : files) {
        targets.push_back(prepareTarget(file.path));
        if (!targets.back()->write(file.content)) {
            throw ProfileError("Stream write error");
        }
    }
    // Swapped in order; a refusal swaps the earlier ones back, so that every target is as it was.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (beforeSwapInHook()) {
            beforeSwapInHook()(files[i].path);
        }
        if (!targets[i]->swapIn()) {
            for (std::size_t done = i; done-- > 0;) {
                targets[done]->swapBack();
            }
            throw ProfileError("Cannot create file " + files[i].path);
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
