/*
 * Moves whole texts between memory and open handles, and builds temporary files beside a target.
 * File owns one handle. TemporaryFile pairs one with a path and deletes that path when destroyed
 * while it is still set, so clearing the path gives up the deletion. writeAndClose passes the
 * caller's pieces through writeAll, then flushes and closes.
 */
#include "NativeFile.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace profile::native {

namespace {

constexpr std::size_t kReadAhead = std::size_t{1} << 16;
constexpr std::size_t kLargestStep = std::size_t{1} << 30;
constexpr int kTemporaryNameTries = 100;

} // namespace

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, noHandle())) {}

File& File::operator=(File&& other) noexcept {
    close();
    handle_ = std::exchange(other.handle_, noHandle());
    return *this;
}

bool File::close() {
    // Forgotten before closing, so a failed close is not repeated by a later call on the same
    // handle.
    const Handle handle = std::exchange(handle_, noHandle());
    return handle == noHandle() || closeHandle(handle);
}

bool readUpTo(Handle handle, std::size_t maxBytes, std::string& text) {
    // Room for the whole file as it is now and a little more, doubled when it grows meanwhile.
    text.resize(std::min(currentSize(handle), maxBytes) + kReadAhead);
    std::size_t used = 0;
    // Equality goes on, so a longer text ends with more than maxBytes, which the caller can detect
    // by its size.
    while (used <= maxBytes) {
        if (used == text.size()) {
            text.resize(text.size() * 2);
        }
        const std::ptrdiff_t got =
            readSome(handle, text.data() + used, std::min(text.size() - used, kLargestStep));
        if (got < 0) {
            return false;
        }
        const std::size_t nul = std::string_view(text).find('\0', used);
        // The buffer beyond the bytes just read may hold NULs too, so a hit counts only inside
        // them: reading "ab", NUL, "cd" at 0 gives nul 2, below 5, and the text ends at 2.
        if (nul < used + static_cast<std::size_t>(got)) {
            used = nul;
            break;
        }
        used += static_cast<std::size_t>(got);
        if (got == 0) {
            break;
        }
    }
    text.resize(used);
    return true;
}

bool writeAll(Handle handle, std::string_view text) {
    while (!text.empty()) {
        const std::ptrdiff_t written =
            writeSome(handle, text.data(), std::min(text.size(), kLargestStep));
        // Zero counts as failure, since the loop would otherwise repeat the same request forever.
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of(pathSeparators());
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

TemporaryFile::TemporaryFile(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string stem = folder + "." + target.substr(folder.size()) + ".";
    static std::atomic<unsigned> counter = 0; // threads of one process save at once
    for (int attempt = 0; attempt < kTemporaryNameTries && !file_.valid(); ++attempt) {
        path_ = stem + std::to_string(processId()) + "-" + std::to_string(++counter) + ".tmp";
        bool taken = false;
        file_ = File(createNew(path_, taken));
        // Another number helps only against a name already taken; other errors end the search.
        if (!file_.valid() && !taken) {
            break;
        }
    }
    if (!file_.valid()) {
        // The last name tried may be someone else's file, which the destructor must not remove.
        path_.clear();
    }
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty()) {
        file_.close();
        removeFile(path_);
    }
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, std::string())), file_(std::move(other.file_)) {}

bool TemporaryFile::writeAndClose(const ContentWriter& content) {
    const Handle handle = file_.get();
    return content([handle](std::string_view piece) { return writeAll(handle, piece); }) &&
           flushToDisk(handle) && file_.close();
}

} // namespace profile::native
