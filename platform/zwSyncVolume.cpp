/*
 * Opens the path only to hand syncfs a descriptor, saving errno before close can change it.
 */
#include "zwSyncVolume.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int zwSyncVolume(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}
