#include "zwFolderHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

void (*zwFolderHandle::beforeOpen)(const char *path) = nullptr;

zwFolderHandle::~zwFolderHandle()
{
    close();
}

void zwFolderHandle::close()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
}

bool zwFolderHandle::open(const char *path)
{
    close();
    if (beforeOpen)
        beforeOpen(path);
    if (!path || path[0] != '/') {
        errno = EINVAL;
        return false;
    }
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const char *at = path;
    while (fd >= 0) {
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
            errno = EINVAL;
            return false;
        }
        const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int saved = errno;
        // A link to a folder answers ENOTDIR; say what it is.
        struct stat status {};
        if (next < 0 && saved == ENOTDIR && ::fstatat(fd, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(status.st_mode))
            saved = ELOOP;
        ::close(fd);
        errno = saved;
        fd = next;
    }
    m_Fd = fd;
    return fd >= 0;
}

bool zwFolderHandle::stat(const char *name, struct stat &status) const
{
    return ::fstatat(m_Fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

int zwFolderHandle::createNew(const char *name, mode_t mode) const
{
    return ::openat(m_Fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int zwFolderHandle::openFile(const char *name, int flags, mode_t mode) const
{
    return ::openat(m_Fd, name, flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool zwFolderHandle::rename(const char *from, const char *to) const
{
    return ::renameat(m_Fd, from, m_Fd, to) == 0;
}

bool zwFolderHandle::remove(const char *name) const
{
    return ::unlinkat(m_Fd, name, 0) == 0;
}
