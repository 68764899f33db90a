#include "platform/FileReplacement.h"

#include "ProfileError.h"

namespace profile {

namespace {

// The fewest new files a group flushes through their file systems rather than each on its own.
constexpr std::size_t kFewestFilesForSystemFlush = 8;

void runBefore(const BeforeStep& beforeStep, ReplacementStep step, const std::string& path) {
    if (beforeStep) {
        beforeStep(step, path);
    }
}

ProfileError cannotCreate(const std::string& path) {
    return ProfileError("Cannot create file " + path);
}

// What the message adds for a target that could not be put back after a later one failed.
std::string notPutBack(const std::string& path, const TargetReplacement& target) {
    const std::optional<std::string> oldContent = target.misplacedOldContent();
    return "; " + path + " could not be put back" +
           (oldContent ? ": its old contents are in " + *oldContent : std::string());
}

void flushFolders(const std::set<std::string>& folders) {
    for (const std::string& folder : folders) {
        flushFolder(folder);
    }
}

} // namespace

Result<PendingFiles> PendingFiles::write(std::span<const NewFile> files, Flush flush,
                                         GroupCommit* group) {
    // Every new file written before any target changes; those written go with `pending` on failure.
    PendingFiles pending;
    for (const NewFile& file : files) {
        std::unique_ptr<TargetReplacement> target = prepareTarget(file.path);
        if (!target) {
            return Unexpected{cannotCreate(file.path)};
        }
        Entry& entry = pending.entries_.emplace_back(Entry{file.path, std::move(target), nullptr});
        if (group != nullptr) {
            entry.fileSystem = group->fileSystemOf(entry.target->folder());
        }
        const bool written = entry.target->write(
            [&](const std::function<bool(std::string_view)>& write) {
                return file.content([&](std::string_view piece) {
                    pending.bytes_ += piece.size();
                    return write(piece);
                });
            },
            flush);
        if (!written) {
            return Unexpected{ProfileError("Stream write error")};
        }
    }
    return pending;
}

Failure PendingFiles::putInPlace(const BeforeStep& beforeStep) {
    // Swapped in order; a refusal swaps the earlier ones back, so that every target is as it was,
    // and where one cannot be, the message says so and where its old contents are.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        runBefore(beforeStep, ReplacementStep::SwapIn, entries_[i].path);
        if (!entries_[i].target->swapIn()) {
            std::string message = cannotCreate(entries_[i].path).what();
            if (entries_[i].target->misplacedOldContent()) {
                message += notPutBack(entries_[i].path, *entries_[i].target);
            }
            for (std::size_t done = i; done-- > 0;) {
                runBefore(beforeStep, ReplacementStep::SwapBack, entries_[done].path);
                if (!entries_[done].target->swapBack()) {
                    message += notPutBack(entries_[done].path, *entries_[done].target);
                }
            }
            return ProfileError(message);
        }
    }
    return std::nullopt;
}

std::set<std::string> PendingFiles::folders() const {
    std::set<std::string> folders;
    for (const Entry& entry : entries_) {
        folders.insert(entry.target->folder());
    }
    return folders;
}

Failure replaceTextFiles(std::span<const NewFile> files, const BeforeStep& beforeStep) {
    Result<PendingFiles> pending = PendingFiles::write(files, Flush::EachFile);
    if (!pending) {
        return pending.error();
    }
    if (Failure failure = pending->putInPlace(beforeStep)) {
        return failure;
    }
    flushFolders(pending->folders());
    return std::nullopt;
}

Failure GroupCommit::flushed(PendingFiles& pending,
                             const std::set<const FileSystemHandle*>& systems) const {
    for (PendingFiles::Entry& entry : pending.entries_) {
        const bool done = systems.contains(entry.fileSystem) && !failed_.contains(entry.fileSystem);
        if (!done && !entry.target->flushWritten()) {
            return ProfileError("Stream write error");
        }
    }
    return std::nullopt;
}

std::optional<ItemFailure>
GroupCommit::committed(PendingFiles& pending,
                       const std::set<const FileSystemHandle*>& systems) const {
    try {
        Failure failure = flushed(pending, systems);
        if (!failure) {
            failure = pending.putInPlace(beforeStep_);
        }
        return failure ? std::optional<ItemFailure>(std::move(*failure)) : std::nullopt;
    } catch (...) {
        return std::current_exception();
    }
}

const FileSystemHandle* GroupCommit::fileSystemOf(const std::string& folder) {
    const std::lock_guard lock(mutex_);
    auto known = folderSystems_.find(folder);
    if (known == folderSystems_.end()) {
        std::optional<FileSystemHandle> opened = openFileSystem(folder);
        std::optional<std::string> identity;
        if (opened) {
            identity = opened->identity;
            systems_.try_emplace(opened->identity, std::move(*opened));
        }
        known = folderSystems_.emplace(folder, identity).first;
    }
    return known->second ? &systems_.at(*known->second) : nullptr;
}

std::vector<std::optional<ItemFailure>> GroupCommit::commit(std::span<PendingFiles* const> group) {
    // One flush per file system, for groups large enough to gain from it: a whole file system's
    // flush also writes what other programs left unwritten. A failed one is never trusted again,
    // since it may have reported the error of a file of a later group being written meanwhile.
    std::set<const FileSystemHandle*> systems;
    std::size_t files = 0;
    for (const PendingFiles* pending : group) {
        for (const PendingFiles::Entry& entry : pending->entries_) {
            ++files;
            if (entry.fileSystem != nullptr && !failed_.contains(entry.fileSystem)) {
                systems.insert(entry.fileSystem);
            }
        }
    }
    if (files < kFewestFilesForSystemFlush) {
        systems.clear();
    }
    for (const FileSystemHandle* system : systems) {
        if (!flushFileSystem(*system)) {
            failed_.insert(system);
        }
    }

    std::vector<std::optional<ItemFailure>> results;
    std::set<std::string> folders;
    for (PendingFiles* pending : group) {
        results.push_back(committed(*pending, systems));
        if (!results.back()) {
            folders.merge(pending->folders());
        }
    }
    flushFolders(folders);
    return results;
}

} // namespace profile
