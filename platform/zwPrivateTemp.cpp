#include "zwPrivateTemp.h"

#include "zwFolderHandle.h"
#include "zwOwner.h"
#include "zwPrivateFolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An absolute folder an environment variable names, without a trailing
// slash; empty when unset, empty or relative (the XDG rules ignore those).
std::string folderFrom(const char *variable)
{
    const char *value = std::getenv(variable);
    if (!value || value[0] != '/')
        return std::string();
    std::string folder(value);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string homeFolder()
{
    const std::string home = folderFrom("HOME");
    if (!home.empty())
        return home;
    const passwd *user = ::getpwuid(::geteuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? std::string(user->pw_dir) : std::string();
}

// Makes the missing folders of the absolute `folder` (0700: the user's
// cache and the like).
void makeFolders(const std::string &folder)
{
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (slash == std::string::npos)
            return;
    }
}

// Holds the private folder `name` in `into`, made when missing.
bool holdNamed(zwFolderHandle &into, const std::string &name)
{
    const size_t slash = name.rfind('/');
    const std::string parent = slash == 0 ? std::string("/") : name.substr(0, slash);
    const std::string leaf = name.substr(slash + 1);
    makeFolders(parent);
    // The folders above it are the user's choice (TMPDIR and the like):
    // their links are followed once, here; the folder itself never.
    char real[PATH_MAX];
    zwFolderHandle above;
    return ::realpath(parent.c_str(), real) && above.open(real)
           && zwPrivateFolderBelow(into, above, leaf.c_str(), true);
}

struct Held
{
    std::mutex lock;
    zwFolderHandle folder;
    std::string name; // what `folder` was held as
};

Held &held()
{
    // Never destroyed: paths through it may be in use until the very end.
    static Held *process = new Held;
    return *process;
}

// Whether the folder held is still there and the user's alone; a mode
// the user opened meanwhile is tightened again.
bool stillPrivate(const zwFolderHandle &folder)
{
    struct stat status {};
    if (!folder.status(status) || status.st_nlink == 0 || !zwIsOwnUser(zwOwnerOf(status)))
        return false;
    return (status.st_mode & 07777) == 0700 || folder.setFolderMode(0700);
}
} // namespace

std::string zwPrivateTempName()
{
    const std::string temp = folderFrom("TMPDIR");
    if (!temp.empty())
        return temp + "/Stashwell";
    const std::string runtime = folderFrom("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime + "/Stashwell";
    std::string cache = folderFrom("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string home = homeFolder();
        if (home.empty())
            return std::string();
        cache = home + "/.cache";
    }
    return cache + "/Stashwell/tmp";
}

std::string zwPrivateTempPath()
{
    const std::string name = zwPrivateTempName();
    if (name.empty()) {
        errno = ENOENT;
        return std::string();
    }
    Held &process = held();
    const std::lock_guard<std::mutex> guard(process.lock);
    if (process.folder.isOpen() && process.name == name && stillPrivate(process.folder))
        return process.folder.path();
    zwFolderHandle fresh;
    if (!holdNamed(fresh, name) || !process.folder.takeOver(fresh))
        return std::string();
    process.name = name;
    return process.folder.path();
}

bool zwHoldPrivateTemp(zwFolderHandle &held)
{
    const std::string path = zwPrivateTempPath();
    if (path.empty()) {
        held.close();
        return false;
    }
    return held.open(path.c_str());
}
