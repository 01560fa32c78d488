/*
 * Tells the owner of a file and the user at a socket's far end, each passed through an optional
 * hook, and compares such an id with the effective user's.
 */
#include "zwOwner.h"

#include <sys/socket.h>
#include <unistd.h>

uid_t (*zwOwnerSeam)(const struct stat &status, uid_t owner) = nullptr;
uid_t (*zwPeerSeam)(int fd, uid_t peer) = nullptr;

uid_t zwOwnerOf(const struct stat &status)
{
    return zwOwnerSeam ? zwOwnerSeam(status, status.st_uid) : status.st_uid;
}

uid_t zwPeerUser(int fd)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    const bool told = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer;
    // (uid_t)-1 is no real user's id, so an unknown peer does not pass as the own user.
    const uid_t uid = told ? peer.uid : uid_t(-1);
    return zwPeerSeam ? zwPeerSeam(fd, uid) : uid;
}

bool zwIsOwnUser(uid_t uid)
{
    return uid == ::geteuid();
}
