#include "platform/FileReplacement.h"

#include "ProfileError.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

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

std::filesystem::path utf8Path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.filename().u8string();
    return {name.begin(), name.end()};
}

bool isDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// What a name of the form ".NAME.PID-N" + `suffix` tells: NAME and PID; none for another name.
struct LeftoverName {
    std::string target;
    unsigned long process;
};
std::optional<LeftoverName> leftoverName(std::string_view name, std::string_view suffix) {
    if (!name.starts_with('.') || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    name = name.substr(1, name.size() - 1 - suffix.size()); // NAME.PID-N
    const std::size_t dot = name.rfind('.');
    const std::size_t dash = name.rfind('-');
    if (dot == std::string_view::npos || dot == 0 || dash == std::string_view::npos || dash < dot ||
        !isDigits(name.substr(dot + 1, dash - dot - 1)) || !isDigits(name.substr(dash + 1))) {
        return std::nullopt;
    }
    // Process ids fit 32 bits on every platform; a larger number is no process's.
    constexpr std::uint64_t kLargestProcessId = 0xFFFFFFFF;
    std::uint64_t process = 0;
    const char* const digits = name.data() + dot + 1;
    const char* const digitsEnd = name.data() + dash;
    const std::from_chars_result read = std::from_chars(digits, digitsEnd, process);
    if (read.ec != std::errc() || read.ptr != digitsEnd || process > kLargestProcessId) {
        return std::nullopt;
    }
    return LeftoverName{std::string(name.substr(0, dot)), static_cast<unsigned long>(process)};
}

// Whether the target an old content was moved away from is whole again: it exists, and for a
// half of a profile, so does the other half.
bool wholeAgain(const std::filesystem::path& folder, const std::string& target) {
    std::error_code error;
    if (!std::filesystem::exists(folder / utf8Path(target), error)) {
        return false;
    }
    const std::string_view stem = std::string_view(target).substr(0, target.size() - 4);
    const std::string other = target.ends_with(".OPN")   ? std::string(stem) + ".CLS"
                              : target.ends_with(".CLS") ? std::string(stem) + ".OPN"
                                                         : target;
    return std::filesystem::exists(folder / utf8Path(other), error);
}

} // namespace

void clearLeftovers(const std::string& folder) {
    const std::filesystem::path place = utf8Path(folder.empty() ? "." : folder);
    std::error_code error;
    std::vector<std::string> stale;
    for (std::filesystem::directory_iterator entry(place, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = utf8Name(entry->path());
        if (const auto left = leftoverName(name, native::kTemporarySuffix);
            left && !native::processRuns(left->process)) {
            stale.push_back(name);
        } else if (const auto old = leftoverName(name, native::kBackupSuffix);
                   old && !native::processRuns(old->process) && wholeAgain(place, old->target)) {
            stale.push_back(name);
        }
    }
    for (const std::string& name : stale) {
        std::filesystem::remove(place / utf8Path(name), error);
    }
}

Result<PendingFiles> PendingFiles::write(std::span<const NewFile> files, Flush flush,
                                         GroupCommit* group) {
    // Every new file written before any target changes; those written go with `pending` on failure.
    PendingFiles pending;
    for (const NewFile& file : files) {
        std::unique_ptr<TargetReplacement> target = prepareTarget(file.path);
        if (!target) {
            return Unexpected{native::cannotCreate(file.path)};
        }
        Entry& entry = pending.entries_.emplace_back(Entry{file.path, std::move(target), nullptr});
        const std::string folder = entry.target->folder();
        if (group != nullptr) {
            entry.fileSystem = group->fileSystemOf(folder);
        } else if (!pending.folders_.contains(folder)) {
            clearLeftovers(folder);
        }
        pending.folders_.insert(folder);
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
        const bool named = entries_[i].target->takeName();
        runBefore(beforeStep, ReplacementStep::SwapIn, entries_[i].path);
        if (!named || !entries_[i].target->swapIn()) {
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
    entries_.clear(); // every target in place: the old contents go now
    return std::nullopt;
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
        clearLeftovers(folder);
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
    runBefore(beforeStep_, ReplacementStep::Flush, std::string());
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
            folders.insert(pending->folders().begin(), pending->folders().end());
        }
    }
    flushFolders(folders);
    return results;
}

} // namespace profile
