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
// Opens a regular file for reading, without waiting, so that no other program may write it while
// it is open (on Linux: shared locks, refused while another program holds a write lock; on
// Windows: the share mode); noHandle() when any of that fails.
Handle openForReading(const std::string& path);
void removeFile(const std::string& path);
unsigned long processId();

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

// What became of one name tried.
enum class NameTry { Taken, InUse, Failed };

// Tries free names beside `target`, ".NAME.PID-N" + `suffix` with N counting up across the
// process, each with `take`, until one is taken, a try fails for another reason than the name
// being in use, or a hundred names were in use. The name taken, or "" when none was.
std::string takeNameBeside(const std::string& target, std::string_view suffix,
                           const std::function<NameTry(const std::string& name)>& take);

// A new file beside a target (".NAME.PID-N.tmp"), removed again unless released.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target);
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;

    bool valid() const { return file_.valid(); }
    Handle handle() const { return file_.get(); }
    const std::string& path() const { return path_; }
    // Writes the content, flushes it to disk when `flush` says so and closes the file; false when
    // any of it fails.
    bool writeAndClose(const ContentWriter& content, bool flush);
    // Forgets the file once it has taken another name.
    void release() { path_.clear(); }

private:
    std::string path_;
    File file_;
};

} // namespace profile::native
