#include "zwFileWrite.h"

#include <cerrno>
#include <unistd.h>

bool zwWriteWhole(int fd, const void *bytes, std::size_t size)
{
    const char *data = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno of its own.
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}
