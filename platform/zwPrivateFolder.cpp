#include "zwPrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool zwPrivateFolder(const char *path, bool create)
{
    // Made 0700 from the start, so no other user can get in between.
    if (create && ::mkdir(path, 0700) != 0 && errno != EEXIST)
        return false;
    // lstat: a link (even to a folder of ours) or a folder another user
    // made first is never used.
    struct stat status {};
    if (::lstat(path, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    return (status.st_mode & 07777) == 0700 || ::chmod(path, 0700) == 0;
}
