// The program folder from $ZW_PROGRAM_DIR or /proc/self/exe.
#include "zwProgramDir.h"

#include <cstdlib>
#include <limits.h>
#include <unistd.h>

namespace {
std::string withoutTrailingSlash(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}
} // namespace

std::string zwProgramDir()
{
    const char *env = std::getenv("ZW_PROGRAM_DIR");
    if (env && *env)
        return withoutTrailingSlash(env);
    return zwExecutableDir();
}

std::string zwExecutableDir()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
