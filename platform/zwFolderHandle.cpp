/*
 * Holds a folder by an open descriptor and works on its entries relative to it, so renaming or
 * replacing a folder along the path later does not redirect the work. open() and openBelow() reach
 * the folder one name at a time through walk(), which follows no link. createNew(), rename(),
 * remove() and their like first ask changeAllowed(), which runs the process-wide test hooks.
 * Failures are told by the return value and errno, which is why cleanup code saves errno and puts
 * it back. A path made from a held descriptor can be given to open(), which then starts from that
 * descriptor.
 */
#include "zwFolderHandle.h"

#include "zwFileWrite.h"
#include "zwOwner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Receives the full path from open(), but only the relative one from openBelow().
void (*zwFolderHandle::beforeOpen)(const char *path) = nullptr;
void (*zwFolderHandle::beforeChange)(const char *name) = nullptr;
int (*zwFolderHandle::refuseChange)(int folder, const char *name) = nullptr;

namespace {
// Runs the test hooks before a change of `name` in the folder `fd`; false
// with errno set when the refusal hook refuses it.
bool changeAllowed(int fd, const char *name)
{
    if (zwFolderHandle::beforeChange)
        zwFolderHandle::beforeChange(name);
    // The hook's answer is itself an errno value: returning ENOSPC makes the change fail as on a
    // full disk, and 0 lets it go ahead.
    const int refused = zwFolderHandle::refuseChange ? zwFolderHandle::refuseChange(fd, name) : 0;
    if (refused != 0)
        errno = refused;
    return refused == 0;
}

// Opens one folder entry of `fd` without following a link; a link to a
// folder answers ENOTDIR, told as ELOOP so the caller knows what it was.
int openEntry(int fd, const std::string &part)
{
    const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int saved = errno;
    struct stat status {};
    if (next < 0 && saved == ENOTDIR && ::fstatat(fd, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISLNK(status.st_mode))
        saved = ELOOP;
    // fstatat() may have overwritten errno, so the value from openat() is put back.
    errno = saved;
    return next;
}

constexpr char kSelfFd[] = "/proc/self/fd/";

// The descriptor a held path starts from, and the rest of the path after
// its number; -1 for any other path.
int heldStart(const char *path, const char **rest)
{
    // sizeof counts the closing zero, which must not take part in the comparison.
    const size_t prefix = sizeof kSelfFd - 1;
    if (!path || std::strncmp(path, kSelfFd, prefix) != 0)
        return -1;
    const char *at = path + prefix;
    long fd = 0;
    const char *digit = at;
    // The bound keeps the number below ten million, so it cannot overflow; a digit left over fails
    // the next check.
    while (*digit >= '0' && *digit <= '9' && fd < 1000000)
        fd = fd * 10 + (*digit++ - '0');
    // "/proc/self/fd/7/data" gives 7 with the rest "/data"; "/proc/self/fd/7x" and a path without
    // a number give -1.
    if (digit == at || (*digit && *digit != '/'))
        return -1;
    *rest = digit;
    return int(fd);
}

// Walks the names of `at` from the open folder `fd` (which it closes);
// returns the last folder's descriptor or -1 with errno set.
int walk(int fd, const char *at, bool create)
{
    // A negative start falls straight through, so callers can pass the result of a failed open or
    // fcntl with its errno intact.
    while (fd >= 0) {
        // Repeated and trailing slashes are skipped: "/a//b/" walks a, then b.
        while (*at == '/')
            ++at;
        if (!*at)
            break;
        const char *end = std::strchr(at, '/');
        const std::string part(at, end ? size_t(end - at) : std::strlen(at));
        at += part.size();
        // Only names: a ".." could lead back out of the checked folder.
        if (part == "." || part == "..") {
            ::close(fd);
            // Set after the close, which may change errno itself.
            errno = EINVAL;
            return -1;
        }
        struct stat there {};
        const bool missing = create && ::fstatat(fd, part.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0;
        // EEXIST is accepted because another process may have made the entry since the lookup;
        // openEntry() then decides whether it is a folder. The hooks run just for names found
        // missing.
        if (missing
            && (!changeAllowed(fd, part.c_str()) || (::mkdirat(fd, part.c_str(), 0777) != 0 && errno != EEXIST))) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return -1;
        }
        // The next folder is opened before its parent is closed, as the name is looked up through
        // the parent.
        const int next = openEntry(fd, part);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fd = next;
    }
    return fd;
}
} // namespace

zwFolderHandle::~zwFolderHandle()
{
    close();
}

void zwFolderHandle::close()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    // Marks the handle empty, so a further close(), such as the destructor's, does nothing.
    m_Fd = -1;
}

bool zwFolderHandle::open(const char *path)
{
    // The old folder is let go first, so a failed open leaves the handle empty. A path made from
    // this handle's own descriptor therefore cannot be reopened here.
    close();
    if (beforeOpen)
        beforeOpen(path);
    if (!path || path[0] != '/') {
        errno = EINVAL;
        return false;
    }
    // Through a folder held: from its descriptor, so no name is looked up
    // again on the way to it.
    const char *rest = nullptr;
    const int held = heldStart(path, &rest);
    if (held >= 0) {
        struct stat status {};
        // The number comes from text and may name a closed descriptor or a plain file, so it is
        // checked before use.
        if (::fstat(held, &status) != 0 || !S_ISDIR(status.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        // Walks from a duplicate because walk() closes the descriptor it starts from; the original
        // holder keeps its own.
        m_Fd = walk(::fcntl(held, F_DUPFD_CLOEXEC, 0), rest, false);
        return m_Fd >= 0;
    }
    m_Fd = walk(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC), path, false);
    return m_Fd >= 0;
}

bool zwFolderHandle::isHeldPath(const char *path)
{
    const char *rest = nullptr;
    // Tests the form of the path alone; whether the descriptor is open is checked in open().
    return heldStart(path, &rest) >= 0;
}

bool zwFolderHandle::openBelow(const zwFolderHandle &base, const char *relative, bool create)
{
    // `base` must be another handle: after this close, the same one would be empty and end in
    // EINVAL.
    close();
    if (beforeOpen)
        beforeOpen(relative);
    if (!relative || relative[0] == '/' || base.m_Fd < 0) {
        errno = EINVAL;
        return false;
    }
    const int start = ::fcntl(base.m_Fd, F_DUPFD_CLOEXEC, 0);
    if (start < 0)
        return false;
    m_Fd = walk(start, relative, create);
    return m_Fd >= 0;
}

bool zwFolderHandle::stat(const char *name, struct stat &status) const
{
    // A link is reported as itself, not as what it points to.
    return ::fstatat(m_Fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool zwFolderHandle::stat(const char *name, zwEntryStatus &status) const
{
    struct stat full {};
    const bool found = stat(name, full);
    status.m_Mode = found ? full.st_mode : 0;
    return found;
}

zwFolderHandle::Entry zwFolderHandle::entry(const char *name) const
{
    zwEntryStatus status;
    // Any failed lookup counts as Missing, including one denied by permissions; errno still tells
    // them apart.
    if (!stat(name, status))
        return Entry::Missing;
    if (status.isFile())
        return Entry::File;
    if (status.isFolder())
        return Entry::Folder;
    return status.isLink() ? Entry::Link : Entry::Other;
}

bool zwFolderHandle::status(struct stat &status) const
{
    return ::fstat(m_Fd, &status) == 0;
}

bool zwFolderHandle::setFolderMode(mode_t mode) const
{
    return ::fchmod(m_Fd, mode) == 0;
}

bool zwFolderHandle::lockFolder(bool wait) const
{
    return lockFile(m_Fd, wait);
}

bool zwFolderHandle::takeOver(zwFolderHandle &from)
{
    if (from.m_Fd < 0) {
        errno = EBADF;
        return false;
    }
    // An empty handle simply takes the number over, leaving `from` empty.
    if (m_Fd < 0 || m_Fd == from.m_Fd) {
        close();
        m_Fd = from.m_Fd;
        from.m_Fd = -1;
        return true;
    }
    // Puts the new folder on the old number in one step, so paths already built from it stay
    // usable and now lead to the new folder. With 5 taking over 8, 5 refers to 8's folder and 8 is
    // closed. A flock lock held through `from` comes along, since both numbers share one open
    // description. On failure both handles stay as they were.
    if (::dup3(from.m_Fd, m_Fd, O_CLOEXEC) < 0)
        return false;
    from.close();
    return true;
}

std::string zwFolderHandle::path() const
{
    return m_Fd < 0 ? std::string() : descriptorPath(m_Fd);
}

std::string zwFolderHandle::entryPath(const char *name) const
{
    // Good only inside this process and while the handle stays open, as it names the descriptor by
    // number.
    return descriptorPath(m_Fd) + "/" + name;
}

std::string zwFolderHandle::descriptorPath(int fd)
{
    return kSelfFd + std::to_string(fd);
}

int zwFolderHandle::createNew(const char *name, mode_t mode) const
{
    if (!changeAllowed(m_Fd, name))
        return -1;
    // O_EXCL makes an existing entry fail with EEXIST, even a dangling link.
    return ::openat(m_Fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int zwFolderHandle::createLocked(const char *name, mode_t mode, bool *lockedFirst) const
{
    if (!changeAllowed(m_Fd, name))
        return -1;
    if (lockedFirst)
        *lockedFirst = false;
    // The file starts without a name, so it can be locked before another process can find it by
    // name.
    const int unnamed = ::openat(m_Fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (unnamed >= 0) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", unnamed);
        // AT_SYMLINK_FOLLOW is needed because the /proc entry is a link to the open file. linkat()
        // never replaces an existing name; it fails with EEXIST.
        if (lockFile(unnamed, true) && ::linkat(AT_FDCWD, self, m_Fd, name, AT_SYMLINK_FOLLOW) == 0) {
            if (lockedFirst)
                *lockedFirst = true;
            return unnamed;
        }
        const int saved = errno;
        ::close(unnamed);
        errno = saved;
        // A name taken is the caller's to retry; anything else may be the
        // volume or /proc, so the plain way is tried.
        if (saved == EEXIST)
            return -1;
    }
    // Here the file is visible before it is locked, so another process may lock it first;
    // *lockedFirst stays false to tell the caller.
    const int fd = ::openat(m_Fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 && !lockFile(fd, true)) {
        const int saved = errno;
        ::unlinkat(m_Fd, name, 0);
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

bool zwFolderHandle::writable(const char *name) const
{
    // Asks with the real user id, and the answer can change before a later open.
    return ::faccessat(m_Fd, name, W_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

int zwFolderHandle::openFile(const char *name, int flags, mode_t mode) const
{
    // The change hooks are not run here, even when the flags include O_CREAT.
    return ::openat(m_Fd, name, flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

int zwFolderHandle::openForReading(const char *name) const
{
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The check of the open descriptor then refuses
    // both with EINVAL.
    const int fd = openFile(name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat status {};
    if (fd < 0 || (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)))
        return fd;
    ::close(fd);
    errno = EINVAL;
    return -1;
}

int zwFolderHandle::openOwnForReading(const char *name) const
{
    const int fd = openForReading(name);
    struct stat status {};
    // The owner is read from the open file, not by name, so the file checked is the file read.
    if (fd < 0 || (::fstat(fd, &status) == 0 && zwIsOwnUser(zwOwnerOf(status))))
        return fd;
    ::close(fd);
    errno = EPERM;
    return -1;
}

bool zwFolderHandle::rename(const char *from, const char *to) const
{
    if (!changeAllowed(m_Fd, to))
        return false;
    // Replaces a file already at `to`; moveTo() is the one that refuses a taken name.
    return ::renameat(m_Fd, from, m_Fd, to) == 0;
}

bool zwFolderHandle::moveTo(const char *from, const zwFolderHandle &into, const char *to) const
{
    if (!changeAllowed(into.m_Fd, to))
        return false;
    // The kernel checks for the name and moves in one step, failing with EEXIST when it is taken.
    if (::renameat2(m_Fd, from, into.m_Fd, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A volume without the flag: the check and the move are then two steps,
    // both in the folders held.
    struct stat status {};
    if (into.stat(to, status)) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(m_Fd, from, into.m_Fd, to) == 0;
}

bool zwFolderHandle::remove(const char *name) const
{
    if (!changeAllowed(m_Fd, name))
        return false;
    return ::unlinkat(m_Fd, name, 0) == 0;
}

bool zwFolderHandle::removeFile(const char *name) const
{
    const Entry kind = entry(name);
    if (kind == Entry::Folder) {
        errno = EISDIR;
        return false;
    }
    if (remove(name))
        return true;
    // Just a plain file refused for its permissions gets a second try, after its owner's write bit
    // is set.
    if (kind != Entry::File || (errno != EPERM && errno != EACCES))
        return false;
    return makeOwnerWritable(name) && remove(name);
}

bool zwFolderHandle::makeOwnerWritable(const char *name) const
{
    const int fd = openForReading(name);
    if (fd < 0)
        return false;
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    // Adds to the mode rather than replacing it: 0444 becomes 0644. The mask drops the file type
    // bits. The result tells that the mode was read, not that it was changed.
    if (known)
        setMode(fd, (status.st_mode & 07777) | S_IRUSR | S_IWUSR);
    closeFile(fd);
    return known;
}

bool zwFolderHandle::makeOwnProgram(const char *name) const
{
    const int fd = openOwnForReading(name);
    if (fd < 0)
        return false;
    // Replaces the whole mode with 0700, so group and others lose their access.
    const bool set = ::fchmod(fd, S_IRWXU) == 0;
    const int saved = errno;
    closeFile(fd);
    errno = saved;
    return set;
}

bool zwFolderHandle::makeFolder(const char *name, mode_t mode) const
{
    if (!changeAllowed(m_Fd, name))
        return false;
    if (::mkdirat(m_Fd, name, mode) == 0)
        return true;
    const int saved = errno;
    struct stat status {};
    // A folder already there counts as success and keeps its mode; a file or a link at the name
    // still fails with EEXIST.
    if (saved == EEXIST && stat(name, status) && S_ISDIR(status.st_mode))
        return true;
    errno = saved;
    return false;
}

bool zwFolderHandle::removeFolder(const char *name) const
{
    if (!changeAllowed(m_Fd, name))
        return false;
    struct stat status {};
    if (stat(name, status) && !S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    // Removes an empty folder only; one with entries fails and stays.
    return ::unlinkat(m_Fd, name, AT_REMOVEDIR) == 0;
}

bool zwFolderHandle::list(std::vector<std::string> &names) const
{
    names.clear();
    // Opened anew rather than duplicated: a duplicate would share its reading position with m_Fd.
    // closedir() also closes this descriptor and leaves m_Fd open.
    const int fd = ::openat(m_Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        // readdir() returns null both at the end and on an error, so errno must be 0 before each
        // call to tell them apart.
        errno = 0;
    }
    const int saved = errno;
    ::closedir(dir);
    errno = saved;
    // After a failed read, `names` keeps the entries read so far.
    return saved == 0;
}

bool zwFolderHandle::holds(const char *name, int fd) const
{
    struct stat named {};
    struct stat open {};
    // Device and inode together identify a file, so this turns false once the name has been
    // removed or given to another file since `fd` was opened.
    return stat(name, named) && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool zwFolderHandle::lockFile(int fd, bool wait)
{
    int result = 0;
    // Without `wait`, a lock held elsewhere fails at once with EWOULDBLOCK; only an interrupting
    // signal repeats the call.
    do
        result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool zwFolderHandle::syncFile(int fd)
{
    return ::fsync(fd) == 0;
}

bool zwFolderHandle::writeFile(int fd, const char *data, long long size)
{
    // A size of 0 or less succeeds without writing, which also keeps a negative one from turning
    // into a huge unsigned count.
    return size <= 0 || zwWriteWhole(fd, data, std::size_t(size));
}

bool zwFolderHandle::sync() const
{
    // Flushes the folder itself, so that names created, renamed or removed in it last through a
    // crash; syncFile() covers a file's contents.
    return m_Fd >= 0 && ::fsync(m_Fd) == 0;
}

long zwFolderHandle::nameMax() const
{
    return m_Fd >= 0 ? ::fpathconf(m_Fd, _PC_NAME_MAX) : -1;
}

long zwFolderHandle::nameMaxAt(const char *path)
{
    std::string at = path ? path : "";
    // Climbs to the nearest existing entry: for "/data/new/file" with only "/data" present, it
    // tries "/data/new", then "/data". An existing entry that is not a folder gives -1.
    for (;;) {
        struct stat status {};
        if (!at.empty() && ::stat(at.c_str(), &status) == 0)
            return S_ISDIR(status.st_mode) ? ::pathconf(at.c_str(), _PC_NAME_MAX) : -1;
        const std::size_t slash = at.find_last_of('/');
        if (slash == std::string::npos || at.size() <= 1)
            return -1;
        // Keeps the slash when it is the first character, so "/a" shortens to "/" and not to an
        // empty string.
        at.resize(slash == 0 ? 1 : slash);
    }
}

// Best effort: the result is dropped, so callers cannot learn of a failure.
void zwFolderHandle::setMode(int fd, mode_t mode)
{
    (void)::fchmod(fd, mode);
}

void zwFolderHandle::closeFile(int fd)
{
    // Accepts -1, so the result of a failed open can be passed on unchecked.
    if (fd >= 0)
        ::close(fd);
}
