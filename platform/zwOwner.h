// Whose a file, a folder or the other end of a local socket is, for the
// checks that trust only what belongs to the user the program runs as.
// Plain C++, no Qt.
//
// A test cannot make a file or a peer of another user without root: the
// seams let it play one, and every check sees only what they answer.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// The owner of what `status` (from stat, lstat or fstat) describes.
uid_t zwOwnerOf(const struct stat &status);
// The user at the other end of the connected local socket `fd` (its
// SO_PEERCRED); (uid_t)-1 when the system does not tell.
uid_t zwPeerUser(int fd);
// Whether `uid` is the effective user's.
bool zwIsOwnUser(uid_t uid);

// Test seams, unset in the program: given what the system reported, the
// owner (or peer) the checks take instead.
extern uid_t (*zwOwnerSeam)(const struct stat &status, uid_t owner);
extern uid_t (*zwPeerSeam)(int fd, uid_t peer);
