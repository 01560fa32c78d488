/*
 * Binds and connects Unix stream sockets by a path that leads through the held folder's
 * descriptor; the connecting side accepts only a socket and a peer of the effective user.
 * Listening and connecting both start from one helper that builds the address and the socket, and
 * a failure after that closes the descriptor with errno kept. The folder must stay open during a
 * call, since the path depends on its descriptor.
 */
#include "zwLocalSocket.h"

#include "zwFolderHandle.h"
#include "zwOwner.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A new local stream socket, and in `address` the address of `name` in
// `folder`; -1 with errno (ENAMETOOLONG when even the descriptor's path
// does not fit).
int newSocket(const zwFolderHandle &folder, const char *name, sockaddr_un &address, std::string &path)
{
    path = folder.entryPath(name);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // `>=` keeps a byte for the closing zero: with Linux's 108-byte sun_path, a path of 107 bytes
    // fits and one of 108 does not.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

int failed(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
}
} // namespace

int zwListenLocal(const zwFolderHandle &folder, const char *name, int backlog)
{
    sockaddr_un address {};
    std::string path;
    const int fd = newSocket(folder, name, address, path);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return failed(fd);
    // The folder is the user's alone already; the socket says so too.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, backlog) != 0) {
        // bind has made the name already, so it is removed here; left behind, it would fail the
        // next bind with EADDRINUSE.
        const int saved = errno;
        ::unlink(path.c_str());
        errno = saved;
        return failed(fd);
    }
    return fd;
}

int zwConnectLocal(const zwFolderHandle &folder, const char *name, int timeoutMs)
{
    struct stat status {};
    if (!folder.stat(name, status))
        return -1;
    if (!S_ISSOCK(status.st_mode)) {
        errno = ENOTSOCK;
        return -1;
    }
    if (!zwIsOwnUser(zwOwnerOf(status))) {
        errno = EPERM;
        return -1;
    }
    sockaddr_un address {};
    std::string path;
    const int fd = newSocket(folder, name, address, path);
    if (fd < 0)
        return -1;
    // A local connect waits only while the listener's queue is full.
    timeval limit {};
    // tv_usec must stay below a million, hence the split: 1500 ms becomes 1 s and 500000 us.
    limit.tv_sec = timeoutMs / 1000;
    limit.tv_usec = (timeoutMs % 1000) * 1000;
    (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return failed(fd);
    // The file's owner does not tell who answers, and the name may have been bound anew since the
    // look at it above.
    if (!zwPeerIsOwnUser(fd)) {
        errno = EPERM;
        return failed(fd);
    }
    // A zero timeval lifts the limit, so the caller's later sends block as on a fresh socket.
    limit = timeval {};
    (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return fd;
}

bool zwPeerIsOwnUser(int fd)
{
    return zwIsOwnUser(zwPeerUser(fd));
}

bool zwRemoveLocal(const zwFolderHandle &folder, const char *name)
{
    struct stat status {};
    return folder.stat(name, status) && S_ISSOCK(status.st_mode) && folder.remove(name);
}
