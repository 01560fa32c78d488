// The program folder from $ZW_PROGRAM_DIR or /proc/self/exe; the XDG folders.
#include "zwProgramDir.h"

#include <cstdlib>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

namespace {
std::string withoutTrailingSlash(std::string dir)
{
    // The size test keeps a lone "/" whole: "/opt/app//" becomes "/opt/app", and "//" becomes "/".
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
    // readlink writes no terminating zero, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // With the only slash at index 0 the substring would be empty, so the root is spelled out;
    // "/opt/zw/app" gives "/opt/zw".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string zwFolderFromEnvironment(const char *variable)
{
    const char *value = std::getenv(variable);
    // An empty value fails here too, as its first character is the terminating zero.
    if (!value || value[0] != '/')
        return std::string();
    return withoutTrailingSlash(value);
}

std::string zwHomeFolder()
{
    const std::string home = zwFolderFromEnvironment("HOME");
    if (!home.empty())
        return home;
    // getpwuid answers from storage that a later call may overwrite, so the folder is copied into
    // a string at once.
    const passwd *user = ::getpwuid(::geteuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? withoutTrailingSlash(user->pw_dir) : std::string();
}

namespace {
std::string xdgFolder(const char *variable, const char *belowHome)
{
    const std::string named = zwFolderFromEnvironment(variable);
    if (!named.empty())
        return named;
    const std::string home = zwHomeFolder();
    // A home of "/" is dropped before joining, which gives "/.cache" and not "//.cache".
    return home.empty() ? std::string() : (home == "/" ? std::string() : home) + belowHome;
}
} // namespace

std::string zwConfigHome()
{
    return xdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string zwDataHome()
{
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string zwCacheHome()
{
    return xdgFolder("XDG_CACHE_HOME", "/.cache");
}
