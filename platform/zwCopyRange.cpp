#include "zwCopyRange.h"

#include <cerrno>
#include <unistd.h>

long long zwCopyRange(int from, int to, long long count)
{
    ssize_t copied = 0;
    do
        copied = ::copy_file_range(from, nullptr, to, nullptr, size_t(count), 0);
    while (copied < 0 && errno == EINTR);
    return copied;
}

bool zwCopyRangeUnsupported(int error)
{
    // EXDEV: two file systems (or kinds of them) that cannot; EINVAL, ENOSYS,
    // EOPNOTSUPP: a kernel or file system without it; EBADF: a descriptor
    // the call does not take (a file opened for appending).
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}
