#pragma once

#include "Platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// How replaceTextFiles replaces a set of files all or nothing: one algorithm (FileReplacement.cpp)
// over the steps each platform gives for one target (PlatformPosix.cpp, PlatformWindows.cpp).
namespace profile {

// One target being replaced. Prepared, it holds the existing target against other programs and
// has a new file beside it; destroyed, it removes whatever of its own is left over (the new file
// when it never took the target's place, the old content once it was swapped out).
class TargetReplacement {
public:
    virtual ~TargetReplacement() = default;

    // Writes the content into the new file and flushes it to disk; false when a write fails.
    virtual bool write(const ContentWriter& content) = 0;
    // Puts the new file in the target's place and keeps the old content aside; false when the
    // system refuses, and then nothing changed.
    virtual bool swapIn() = 0;
    // Puts the old content back in the target's place after swapIn (or removes the new file where
    // there was none); false when the system refuses, and then the target holds the new content.
    virtual bool swapBack() = 0;
    // Where the old content lies when a failed swapIn or swapBack could not put it back: kept
    // there, never removed. None while it is in the target's place (or there was none).
    virtual std::optional<std::string> misplacedOldContent() const = 0;
    // The folder the target lies in, to be flushed once every target is in place.
    virtual std::string folder() const = 0;
};

// Checks the target of `path` and holds it, and creates the new file beside it. Throws
// ProfileError "Cannot create file <path>" when the target may not be replaced.
std::unique_ptr<TargetReplacement> prepareTarget(const std::string& path);

// Flushes a folder's entries to disk, where the platform can.
void flushFolder(const std::string& folder);

// The steps of a replacement that a test may make fail.
enum class ReplacementStep { SwapIn, SwapBack };

// For tests: `hook` runs with the step and each file's path right before that file's swapIn or
// swapBack, so that a test can change the file system at that moment and so make the real step
// fail. An empty hook removes it.
void setBeforeStepHook(std::function<void(ReplacementStep step, const std::string& path)> hook);

} // namespace profile
