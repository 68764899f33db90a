#pragma once

#include "platform/NativeFile.h"
#include "platform/Platform.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

// How replaceTextFiles replaces a set of files all or nothing, and how a batch makes many such
// sets durable at once: one algorithm (FileReplacement.cpp) over the steps each platform gives
// (PlatformLinux.cpp, PlatformWindows.cpp).
namespace profile {

// The steps of a replacement at which a test may act: a group's flush (its new files all written),
// and each file's swapIn and swapBack.
enum class ReplacementStep { Flush, SwapIn, SwapBack };

// Runs with the step and each file's path right before that file's swapIn or swapBack (with no
// path before a group's flush), so that a test can change the file system at that moment and so
// make the real step fail, or stop the process there; empty in the programs.
using BeforeStep = std::function<void(ReplacementStep step, const std::string& path)>;

// Writes each file's content byte for byte, all or nothing: every content goes to a new temporary
// file beside its target and is flushed to disk before any target is replaced; the existing
// targets are held against other programs from their check until they are replaced; the targets
// are then replaced in order, and when one cannot be, those before it are put back, so that on
// any failure every target is as it was and no temporary file is left; should putting one back
// fail, the message says so and where its old contents are kept. On Linux each target is
// exchanged with its new file in one step (a plain rename, which cannot be put back, where the
// file system cannot exchange), and the folders are flushed at the end; a symbolic link stays
// and its target is replaced, and an existing file keeps its permission bits. On Windows a
// symbolic link is itself replaced by the new file. Fails with "Cannot create file <path>" for
// the first file that is not a regular file, cannot be written, or is held by another program,
// and "Stream write error" when a write comes out short (for example a full disk).
Failure replaceTextFiles(std::span<const NewFile> files, const BeforeStep& beforeStep = {});

// Removes from `folder` ("" for the current one) what runs of this program left there when they
// were stopped: new files and (on Windows) old contents beside their targets, named
// ".NAME.PID-N.tmp" and ".NAME.PID-N.old", whose process no longer runs on this machine; an old
// content only while its target is whole (it exists, and for a half, the other half too). Never a
// file of another name, never one of a running process. Every run that writes into a folder does
// this there first.
void clearLeftovers(const std::string& folder);

// When a new file is flushed to disk.
enum class Flush {
    EachFile, // as soon as it is written
    Together, // by GroupCommit, with every other file of its group (see there)
};

// One target being replaced. Prepared, it holds the existing target against other programs and
// has a new file (beside it, or without a name in its folder); destroyed, it removes whatever of
// its own is left over (the new file when it never took the target's place, the old content once
// it was swapped out).
class TargetReplacement {
public:
    virtual ~TargetReplacement() = default;

    // Writes the content into the new file, flushed to disk with Flush::EachFile (on Windows
    // always), and closes it unless it has no name yet; false when a write or the flush fails.
    virtual bool write(const ContentWriter& content, Flush flush) = 0;
    // Flushes the written new file to disk on its own; false when that fails.
    virtual bool flushWritten() = 0;
    // Gives the new file the name it takes the target's place from, where it has none yet (an
    // unnamed file that replaces an existing target); false when it cannot.
    virtual bool takeName() = 0;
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

// Per platform: checks the target of `path` and holds it, and creates the new file beside it; null
// when the target may not be replaced.
std::unique_ptr<TargetReplacement> prepareTarget(const std::string& path);

// Per platform: flushes a folder's entries to disk, where the platform can.
void flushFolder(const std::string& folder);

// A file system that can be flushed as a whole, through a handle on one of its folders.
struct FileSystemHandle {
    std::string identity; // tells file systems apart
    native::File handle;
};

// Per platform: a handle on the file system `folder` lies on, or none where it cannot be flushed
// as a whole (on Windows only an administrator may; there every new file is flushed as written).
// Once open, a flush through it reports every write error on that file system since.
std::optional<FileSystemHandle> openFileSystem(const std::string& folder);

// Per platform: flushes every file of the file system to disk; false when that fails.
bool flushFileSystem(const FileSystemHandle& fileSystem);

class GroupCommit;

// New files written beside their targets and not yet in place: the first half of
// replaceTextFiles. Destroyed before putInPlace, it leaves every target as it was.
class PendingFiles {
public:
    // Prepares every target and writes every new file, flushed as `flush` says; with
    // Flush::Together the files are registered with `group`, which must outlive them. Fails as
    // replaceTextFiles does, and then nothing of them is left.
    static Result<PendingFiles> write(std::span<const NewFile> files, Flush flush,
                                      GroupCommit* group = nullptr);

    // The bytes written.
    std::size_t bytes() const { return bytes_; }
    // Puts every new file in its target's place, in order, all or nothing (see replaceTextFiles),
    // and once all are, removes the old contents at once.
    Failure putInPlace(const BeforeStep& beforeStep);
    // The folders of the targets.
    const std::set<std::string>& folders() const { return folders_; }

private:
    PendingFiles() = default;
    friend class GroupCommit;
    struct Entry {
        std::string path;
        std::unique_ptr<TargetReplacement> target;
        const FileSystemHandle* fileSystem = nullptr; // flushed for it, when it has one
    };
    std::vector<Entry> entries_;
    std::set<std::string> folders_;
    std::size_t bytes_ = 0;
};

// Group commit: many sets of files made durable with one flush per file system. Sets written
// with Flush::Together are committed in groups: each file system they were written to is flushed
// once (each file of the group on its own where the file system has no handle, or one of its
// flushes ever failed), then each set is put in place as replaceTextFiles does, then each folder
// of the sets put in place is flushed once. Registering is safe from any thread; commit is called
// from one at a time.
class GroupCommit {
public:
    explicit GroupCommit(BeforeStep beforeStep = {}) : beforeStep_(std::move(beforeStep)) {}

    // The handle that flushes what is written in `folder`, opened the first time its file system
    // is seen (before anything is written there); none where the platform has none.
    const FileSystemHandle* fileSystemOf(const std::string& folder);

    // Commits `group`: for each set, what stopped it ("Stream write error" when its files could
    // not be flushed, putInPlace's failure, or a fault of the program while it was put in place),
    // or none once it is durably in place.
    std::vector<std::optional<ItemFailure>> commit(std::span<PendingFiles* const> group);

private:
    // Each of `pending`'s files flushed to disk, through one of `systems` (flushed already) or on
    // its own; "Stream write error" when one could not be.
    Failure flushed(PendingFiles& pending, const std::set<const FileSystemHandle*>& systems) const;
    // `pending` flushed and put in place, or what stopped it.
    std::optional<ItemFailure> committed(PendingFiles& pending,
                                         const std::set<const FileSystemHandle*>& systems) const;

    BeforeStep beforeStep_;
    std::mutex mutex_;
    std::map<std::string, std::optional<std::string>> folderSystems_; // folder -> identity
    std::map<std::string, FileSystemHandle> systems_;                 // by identity
    std::set<const FileSystemHandle*> failed_; // flushed once with an error: files on their own
};

} // namespace profile
