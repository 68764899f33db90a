/*
 * Builds whole-file reads and writes, and new files made beside a target, from the single handle
 * steps that each platform supplies. Reading goes from readTextFile through an owned handle into
 * readUpTo, which may hand back more than the limit so that the caller can reject it. A new file
 * starts unnamed or under a free name, is filled through writeAll, and is deleted by its
 * destructor unless release is called first. A process-wide counter is the only state shared
 * between threads.
 */
#include "platform/NativeFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

namespace profile::native {

namespace {

constexpr std::size_t kReadAhead = std::size_t{1} << 16;
// Keeps one request at 1 GiB, so its count fits a signed 32-bit integer; the loops make up the
// rest.
constexpr std::size_t kLargestStep = std::size_t{1} << 30;
constexpr int kNameTries = 100;

} // namespace

OutputFault outputFaultOf(int error) {
    switch (error) {
    case EPIPE:
        return {true, "its reader has closed the pipe"};
    case ENOSPC:
        return {false, "no space left on the device"};
#ifdef EDQUOT
    // Guarded because not all C libraries define this error number.
    case EDQUOT:
        return {false, "the disk quota is used up"};
#endif
    case EFBIG:
        return {false, "the file has grown too large"};
    case EBADF:
        return {false, "standard output is closed"};
    case EIO:
        return {false, "an input or output error"};
    default:
        return {false, "system error " + std::to_string(error)};
    }
}

ProfileError cannotOpen(const std::string& path) {
    return outOfHandles() ? ProfileError::outOfHandles("Too many open files to open " + path)
                          : ProfileError("Cannot open file " + path);
}

ProfileError cannotCreate(const std::string& path) {
    return outOfHandles() ? ProfileError::outOfHandles("Too many open files to create " + path)
                          : ProfileError("Cannot create file " + path);
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, noHandle())) {}

File& File::operator=(File&& other) noexcept {
    close();
    handle_ = std::exchange(other.handle_, noHandle());
    return *this;
}

// The handle is given up before the system call, so a failed close is not repeated by the
// destructor; closing an empty File succeeds.
bool File::close() {
    const Handle handle = std::exchange(handle_, noHandle());
    return handle == noHandle() || closeHandle(handle);
}

bool readUpTo(Handle handle, std::size_t maxBytes, std::string& text) {
    // Room for the whole file as it is now and a little more, doubled when it grows meanwhile.
    text.resize(std::min(currentSize(handle), maxBytes) + kReadAhead);
    std::size_t used = 0;
    // Equality continues: with a limit of 10, a 10-byte file needs another read to see its end,
    // while a 12-byte one leaves with 12 and fails the caller's size check.
    while (used <= maxBytes) {
        // A full buffer would make the next request 0 bytes long, which would look like the end of
        // the file.
        if (used == text.size()) {
            text.resize(text.size() * 2);
        }
        const std::ptrdiff_t got =
            readSome(handle, text.data() + used, std::min(text.size() - used, kLargestStep));
        if (got < 0) {
            return false;
        }
        const std::size_t nul = std::string_view(text).find('\0', used);
        // The search also covers buffer space behind the bytes just read, so only a NUL among
        // those counts. With used 0, got 10 and a NUL at 4, the text ends at 4.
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
        // Zero counts as failure too, or the loop would never end.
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

std::string takeNameBeside(const std::string& target, std::string_view suffix,
                           const std::function<NameTry(const std::string& name)>& take) {
    const std::string folder = folderOf(target);
    // For target "a/b.txt", process 42 and counter 7, the name becomes "a/.b.txt.42-7.tmp".
    // Staying in the target's folder lets the file take its place by a rename.
    const std::string stem = folder + "." + target.substr(folder.size()) + ".";
    static std::atomic<unsigned> counter = 0; // threads of one process save at once
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        std::string name = stem + std::to_string(processId()) + "-" + std::to_string(++counter);
        name += suffix;
        switch (take(name)) {
        case NameTry::Taken:
            return name;
        case NameTry::InUse:
            continue;
        case NameTry::Failed:
            return {};
        }
    }
    return {};
}

TemporaryFile::TemporaryFile(const std::string& target) : file_(createUnnamed(folderOf(target))) {
    if (file_.valid()) {
        return;
    }
    // If no name can be taken, both path_ and file_ stay empty and valid() tells the caller.
    path_ = takeNameBeside(target, kTemporarySuffix, [this](const std::string& name) {
        bool taken = false;
        file_ = File(createNew(name, taken));
        return file_.valid() ? NameTry::Taken : taken ? NameTry::InUse : NameTry::Failed;
    });
}

TemporaryFile::~TemporaryFile() {
    // Closed first, since some systems refuse to remove an open file; an unnamed one vanishes
    // here.
    file_.close();
    if (!path_.empty()) {
        removeFile(path_);
    }
}

// The source's path is emptied explicitly, so its destructor does not remove the file now owned
// here.
TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, std::string())), file_(std::move(other.file_)) {}

bool TemporaryFile::write(const ContentWriter& content, bool flush) {
    const Handle handle = file_.get();
    // The order matters: flushing needs the open handle, and closing an unnamed file would lose
    // it. A failed close counts as a failed write.
    return content([handle](std::string_view piece) { return writeAll(handle, piece); }) &&
           (!flush || flushToDisk(handle)) && (!named() || file_.close());
}

bool TemporaryFile::flushWritten() {
    if (file_.valid()) {
        return flushToDisk(file_.get());
    }
    // A named file was closed by write, so it is reopened by its name.
    const File written(openForFlushing(path_));
    return written.valid() && flushToDisk(written.get());
}

bool TemporaryFile::nameAs(const std::string& path) {
    bool taken = false;
    if (named() || !nameUnnamed(file_.get(), path, taken)) {
        return false;
    }
    // From here the destructor removes the file under this name, until release.
    path_ = path;
    return true;
}

bool TemporaryFile::nameBeside(const std::string& target) {
    if (named()) {
        return false;
    }
    path_ = takeNameBeside(target, kTemporarySuffix, [this](const std::string& name) {
        bool taken = false;
        return nameUnnamed(file_.get(), name, taken) ? NameTry::Taken
               : taken                               ? NameTry::InUse
                                                     : NameTry::Failed;
    });
    return named();
}

void TemporaryFile::release() {
    file_.close();
    path_.clear();
}

} // namespace profile::native

namespace profile {

// Whole reads on every platform, over its one opening step.
Failure readTextFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    const native::File file(native::openForReading(path));
    if (!file.valid()) {
        return native::cannotOpen(path);
    }
    if (!native::readUpTo(file.get(), maxBytes, text)) {
        // The open succeeded, so a shortage of handles is not the cause here.
        return ProfileError("Cannot open file " + path);
    }
    if (text.size() > maxBytes) {
        return ProfileError("Text exceeds memo capacity");
    }
    return std::nullopt;
}

} // namespace profile
