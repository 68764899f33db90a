#pragma once

#include "ProfileError.h"
#include "platform/Platform.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The few file steps each platform gives (PlatformLinux.cpp, PlatformWindows.cpp), and what is
// built from them once for both (NativeFile.cpp): owned files, whole reads and writes, and new
// files beside a target.
namespace profile::native {

#ifdef _WIN32
using Handle = void*; // a HANDLE
#else
using Handle = int; // a descriptor
#endif

// Per platform.
Handle noHandle();
// Closes `handle`; false when the system reports that data could not be written.
bool closeHandle(Handle handle);
// Reads up to `size` bytes: the count read, 0 at the end of the file, -1 on an error.
std::ptrdiff_t readSome(Handle handle, char* buffer, std::size_t size);
// Writes up to `size` bytes: the count written, 0 or less when the system takes no more.
std::ptrdiff_t writeSome(Handle handle, const char* buffer, std::size_t size);
// Flushes what was written to disk; false when that fails.
bool flushToDisk(Handle handle);
// The file's size now, 0 when it cannot be told.
std::size_t currentSize(Handle handle);
// Creates a file at `path` for writing, only where there is none; noHandle() when that fails,
// with `taken` telling whether something was there already.
Handle createNew(const std::string& path, bool& taken);
// Creates a file without a name in `folder` ("" for the current one) for writing, where the
// system and the file system have such files (on Linux, O_TMPFILE); noHandle() elsewhere. It
// vanishes with its last handle unless it was given a name.
Handle createUnnamed(const std::string& folder);
// Gives the unnamed file open as `handle` the name `path`, only where there is none; false when
// that fails, with `taken` telling whether something was there already.
bool nameUnnamed(Handle handle, const std::string& path, bool& taken);
// Opens a file written earlier, to flush it to disk; noHandle() when that fails.
Handle openForFlushing(const std::string& path);
// Opens a regular file for reading, without waiting, so that no other program may write it while
// it is open (on Linux: shared locks, refused while another program holds a write lock; on
// Windows: the share mode); noHandle() when any of that fails.
Handle openForReading(const std::string& path);
void removeFile(const std::string& path);
// Whether the call that failed last on this thread was refused because the process (or the
// system) may open no more files; asked right after the failure.
bool outOfHandles();
unsigned long processId();
// Whether a process with the id `id` runs on this machine now (one that cannot be asked counts as
// running).
bool processRuns(unsigned long id);

// The fault of a write that failed with the C library's error number `error` (EPIPE: a closed
// pipe), the same words on every platform.
OutputFault outputFaultOf(int error);

// "Cannot open file PATH", or where the process may open no more files, "Too many open files to
// open PATH": what a failed open of `path` for reading tells, asked right after it.
ProfileError cannotOpen(const std::string& path);
// The same for a file to create: "Cannot create file PATH", or "Too many open files to create
// PATH".
ProfileError cannotCreate(const std::string& path);

// Owns a handle; closing it also drops the locks taken through it.
class File {
public:
    File() = default;
    explicit File(Handle handle) : handle_(handle) {}
    ~File() { close(); }
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    Handle get() const { return handle_; }
    bool valid() const { return handle_ != noHandle(); }
    // Closes now; false when the system reports that data could not be written.
    bool close();

private:
    Handle handle_ = noHandle();
};

// Reads until the end of the file, a NUL, or more than `maxBytes` into `text`, whose memory is
// reused; false on a read error.
bool readUpTo(Handle handle, std::size_t maxBytes, std::string& text);

// Writes all of `text`, resuming after partial writes; false when the system stops taking it.
bool writeAll(Handle handle, std::string_view text);

// The folder part of `path` with its final separator, or "" for a name in the current folder.
std::string folderOf(const std::string& path);

// How the names of new files and old contents beside a target end: ".NAME.PID-N" and this.
inline constexpr std::string_view kTemporarySuffix = ".tmp";
inline constexpr std::string_view kBackupSuffix = ".old"; // on Windows

// What became of one name tried.
enum class NameTry { Taken, InUse, Failed };

// Tries free names beside `target`, ".NAME.PID-N" + `suffix` with N counting up across the
// process, each with `take`, until one is taken, a try fails for another reason than the name
// being in use, or a hundred names were in use. The name taken, or "" when none was.
std::string takeNameBeside(const std::string& target, std::string_view suffix,
                           const std::function<NameTry(const std::string& name)>& take);

// A new file for a target: without a name in the target's folder where the system has such
// files, so that a process killed before it is placed leaves nothing behind; else named beside
// the target (".NAME.PID-N.tmp"). Removed again unless released.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target);
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;

    // Whether the file could be made (asked right after construction).
    bool valid() const { return file_.valid(); }
    Handle handle() const { return file_.get(); }
    // Its name; "" while it has none.
    const std::string& path() const { return path_; }
    bool named() const { return !path_.empty(); }
    // Writes the content and flushes it to disk when `flush` says so; a named file is closed then,
    // an unnamed one stays open until it is named. False when any of it fails.
    bool write(const ContentWriter& content, bool flush);
    // Flushes what was written to disk, through the open file or by its name; false when that
    // fails.
    bool flushWritten();
    // Gives the unnamed file the name `path`, only where there is none; false when it cannot.
    bool nameAs(const std::string& path);
    // Gives the unnamed file a free name beside `target`; false when it cannot.
    bool nameBeside(const std::string& target);
    // Forgets the file once it has taken another name.
    void release();

private:
    std::string path_;
    File file_;
};

} // namespace profile::native
