/*
 * Opens files by path and hands out a descriptor only after fstat on it shows a regular file of
 * the effective user, with one name and writable by its owner. The check runs on the open
 * descriptor, so it describes the file in hand even if the name is replaced meanwhile. Locking
 * builds on that open and compares path and descriptor again once the lock is held. Rewriting and
 * reading work from the start of a descriptor the caller keeps and closes. A refused open or lock
 * gives a fault with errno to match.
 */
#include "zwOwnFile.h"

#include "zwOwner.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kLockAttempts = 8;

// The errno a fault found by looking (not by a failed call) reports.
int errorOf(zwOwnFileFault fault)
{
    switch (fault) {
    case zwOwnFileFault::Link:
        return ELOOP;
    case zwOwnFileFault::Folder:
        return EISDIR;
    case zwOwnFileFault::NotRegular:
        return ENXIO;
    case zwOwnFileFault::OtherOwner:
        return EPERM;
    case zwOwnFileFault::HardLinked:
        return EMLINK;
    case zwOwnFileFault::NotWritable:
        return EACCES;
    case zwOwnFileFault::None:
        break;
    }
    return 0;
}

// Whether `path` still names the file open as `fd`.
bool namesFile(const char *path, int fd)
{
    // lstat gives a link its own inode, so a link put at the path does not match even when it
    // leads to this very file.
    struct stat named {};
    struct stat open {};
    return ::lstat(path, &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev
           && named.st_ino == open.st_ino;
}

void closeKeepingErrno(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}
} // namespace

zwOwnFileFault zwOwnFileCheck(const struct stat &status)
{
    if (S_ISLNK(status.st_mode))
        return zwOwnFileFault::Link;
    if (S_ISDIR(status.st_mode))
        return zwOwnFileFault::Folder;
    if (!S_ISREG(status.st_mode))
        return zwOwnFileFault::NotRegular;
    if (!zwIsOwnUser(zwOwnerOf(status)))
        return zwOwnFileFault::OtherOwner;
    // Comes after the folder case, as a folder commonly has more than one link.
    if (status.st_nlink > 1)
        return zwOwnFileFault::HardLinked;
    // Root opens a read-only file for writing all the same.
    if (!(status.st_mode & S_IWUSR))
        return zwOwnFileFault::NotWritable;
    return zwOwnFileFault::None;
}

int zwOpenOwnFile(const char *path, bool append, zwOwnFileFault &fault, bool *wasShared)
{
    if (wasShared)
        *wasShared = false;
    const int access = append ? O_WRONLY | O_APPEND : O_RDWR;
    const int fd = ::open(path, access | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat status {};
    if (fd < 0) {
        const int saved = errno;
        // What is there tells more than the call's error (EACCES for
        // another user's file, ENXIO for a socket).
        fault = ::lstat(path, &status) == 0 ? zwOwnFileCheck(status) : zwOwnFileFault::NotWritable;
        // The entry can look fine and still have refused the open (a read-only volume, say); the
        // call's own errno is then the one reported.
        if (fault == zwOwnFileFault::None)
            fault = zwOwnFileFault::NotWritable;
        errno = fault == zwOwnFileFault::NotWritable ? saved : errorOf(fault);
        return -1;
    }
    const bool looked = ::fstat(fd, &status) == 0;
    fault = looked ? zwOwnFileCheck(status) : zwOwnFileFault::NotWritable;
    if (fault != zwOwnFileFault::None) {
        const int saved = looked ? errorOf(fault) : errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    // 0644 is narrowed and told as shared (0644 & 077 is 044); 0700 is narrowed too, but was open
    // to nobody else.
    if ((status.st_mode & 07777) != 0600) {
        if (wasShared)
            *wasShared = (status.st_mode & 077) != 0;
        (void)::fchmod(fd, 0600);
    }
    return fd;
}

int zwLockOwnFile(const char *path, zwLockState &state, zwOwnFileFault &fault)
{
    state = zwLockState::Refused;
    // Each round starts from a fresh open; the limit ends the loop when the name keeps being
    // replaced or the file still shows as shared.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        bool shared = false;
        const int fd = zwOpenOwnFile(path, false, fault, &shared);
        if (fd < 0)
            return -1;
        if (shared) {
            // Whoever opened it while it was readable may hold a lock on it
            // for ever: a new file takes its name.
            if (namesFile(path, fd))
                (void)::unlink(path);
            ::close(fd);
            continue;
        }
        int locked = 0;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0 && errno == EWOULDBLOCK) {
            // The descriptor returned is valid here too, so a caller must go by `state` and not by
            // the return value alone, and close it.
            state = zwLockState::Held;
            return fd;
        }
        if (locked != 0) {
            fault = zwOwnFileFault::NotWritable;
            closeKeepingErrno(fd);
            return -1;
        }
        // Another start put a new file in its place meanwhile: that one counts.
        if (namesFile(path, fd)) {
            state = zwLockState::Taken;
            return fd;
        }
        ::close(fd);
    }
    fault = zwOwnFileFault::NotWritable;
    // No call failed on this way out, so errno is set by hand.
    errno = EAGAIN;
    return -1;
}

bool zwRewriteFile(int fd, const char *data, size_t size)
{
    // Cut first, so shorter content leaves no old tail; a failure further on leaves the file empty
    // or partly written.
    if (::ftruncate(fd, 0) != 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

long zwReadStart(int fd, char *data, size_t size)
{
    // One read from offset 0 that leaves the file position alone; an empty file gives 0, and no
    // closing zero is added.
    ssize_t n = 0;
    do
        n = ::pread(fd, data, size, 0);
    while (n < 0 && errno == EINTR);
    return long(n);
}
