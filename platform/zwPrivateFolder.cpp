#include "zwPrivateFolder.h"

#include "zwFolderHandle.h"
#include "zwOwner.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The one rule: a folder of the effective user's, mode 0700 or made so by
// `tighten` (nullptr: not made so, only no rights for others).
template <typename Tighten> bool isPrivate(const struct stat &status, Tighten tighten)
{
    if (!S_ISDIR(status.st_mode) || !zwIsOwnUser(zwOwnerOf(status))) {
        errno = S_ISLNK(status.st_mode) ? ELOOP : S_ISDIR(status.st_mode) ? EPERM : ENOTDIR;
        return false;
    }
    if ((status.st_mode & 07777) == 0700 || tighten())
        return true;
    errno = EPERM;
    return false;
}

bool closed(zwFolderHandle &held)
{
    const int saved = errno;
    held.close();
    errno = saved;
    return false;
}
} // namespace

bool zwPrivateFolder(const char *path, bool create)
{
    // Made 0700 from the start, so no other user can get in between.
    if (create && ::mkdir(path, 0700) != 0 && errno != EEXIST)
        return false;
    // lstat: a link (even to a folder of ours) or a folder another user
    // made first is never used.
    struct stat status {};
    return ::lstat(path, &status) == 0 && isPrivate(status, [path] { return ::chmod(path, 0700) == 0; });
}

bool zwPrivateFolderBelow(zwFolderHandle &held, const zwFolderHandle &base, const char *name, bool create)
{
    // A link or a file at the name is told by the opening below.
    if (create && !base.makeFolder(name, 0700) && errno != EEXIST)
        return closed(held);
    struct stat status {};
    if (!held.openBelow(base, name, false) || !held.status(status)
        || !isPrivate(status, [&held] { return held.setFolderMode(0700); }))
        return closed(held);
    return true;
}

bool zwHoldPrivateFolder(zwFolderHandle &held, const char *path)
{
    struct stat status {};
    if (!held.open(path) || !held.status(status)
        || !isPrivate(status, [&status] { return (status.st_mode & 077) == 0; }))
        return closed(held);
    return true;
}
