#include "zwThread.h"

#include <sys/syscall.h>
#include <unistd.h>

std::uint32_t zwCurrentThreadId()
{
    // The kernel's thread id: positive, and what debuggers and logs show.
    thread_local const std::uint32_t id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    return id;
}
