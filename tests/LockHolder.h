/*
 * Lets a test see how code behaves while another process holds a file locked. The constructor
 * forks a child that locks the file and reports over one pipe; a second pipe keeps the child
 * waiting until the destructor closes its write end and reaps it. Once the constructor returns,
 * the lock is held or a test failure has been recorded.
 */
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// The kinds of exclusive lock another program may hold on a file.
enum class LockKind { Flock, Fcntl, Ofd };

inline const char* lockKindName(LockKind kind) {
    switch (kind) {
    case LockKind::Flock:
        return "flock";
    case LockKind::Fcntl:
        return "fcntl";
    case LockKind::Ofd:
        return "OFD";
    }
    return "?";
}

// Runs a child process that holds an exclusive lock of `kind` on `path` for as long as this
// object lives.
class LockHolder {
public:
    LockHolder(const std::string& path, LockKind kind) {
        int ready[2];
        int release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        // F_SETLK locks belong to a process and do not conflict within it, so a thread of the test
        // could not stand in for the other program.
        child_ = ::fork();
        if (child_ == 0) {
            ::close(release[1]);
            // Stays open until the child exits, since closing it would drop the lock.
            const int fd = ::open(path.c_str(), O_RDWR);
            const char status = (fd >= 0 && lock(fd, kind)) ? 'y' : 'n';
            (void)!::write(ready[1], &status, 1);
            // Nothing is ever written to this pipe: the read returns at end of file, when the
            // parent closes its end. This works only because the child has closed its own copy of
            // the write end.
            char ignored;
            (void)!::read(release[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char status = 'n';
        EXPECT_EQ(::read(ready[0], &status, 1), 1);
        EXPECT_EQ(status, 'y');
        ::close(ready[0]);
        release_ = release[1];
    }
    ~LockHolder() {
        ::close(release_);
        ::waitpid(child_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    static bool lock(int fd, LockKind kind) {
        if (kind == LockKind::Flock) {
            return ::flock(fd, LOCK_EX) == 0;
        }
        // The zeroed start and length, counted from SEEK_SET, cover the whole file however long it
        // grows. F_OFD_SETLK also requires l_pid to be 0.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return ::fcntl(fd, kind == LockKind::Ofd ? F_OFD_SETLK : F_SETLK, &lock) == 0;
    }

    pid_t child_ = -1;
    int release_ = -1;
};

inline constexpr LockKind kAllLockKinds[] = {LockKind::Flock, LockKind::Fcntl, LockKind::Ofd};
