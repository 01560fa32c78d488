#include "zwPrivateTemp.h"

#include "zwFolderHandle.h"
#include "zwOwner.h"
#include "zwPrivateFolder.h"
#include "zwProgramDir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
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

// Holds the private folder `name` in `into`: that name when it is free or
// a private folder of the user's already; otherwise (another user's
// folder, a link, a file: a name anyone can take first in a shared TMPDIR)
// one of the user's own beside it whose name another user cannot know
// ("<name>-XXXXXX"), an earlier one again or a new one. `used` is then the
// name held.
bool holdNamed(zwFolderHandle &into, const std::string &name, std::string &used)
{
    const size_t slash = name.rfind('/');
    const std::string parent = slash == 0 ? std::string("/") : name.substr(0, slash);
    const std::string leaf = name.substr(slash + 1);
    makeFolders(parent);
    // The folders above it are the user's choice (TMPDIR and the like):
    // their links are followed once, here; the folder itself never.
    char real[PATH_MAX];
    zwFolderHandle above;
    if (!::realpath(parent.c_str(), real) || !above.open(real))
        return false;
    used = name;
    if (zwPrivateFolderBelow(into, above, leaf.c_str(), true))
        return true;
    const std::string prefix = leaf + "-";
    std::vector<std::string> names;
    if (above.list(names)) {
        std::sort(names.begin(), names.end());
        for (const std::string &entry : names) {
            if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
                continue;
            struct stat status {};
            // Only what is the user's already: nothing another user made is
            // changed or entered.
            if (above.stat(entry.c_str(), status) && S_ISDIR(status.st_mode) && zwIsOwnUser(zwOwnerOf(status))
                && zwPrivateFolderBelow(into, above, entry.c_str(), false)) {
                used = parent + "/" + entry;
                return true;
            }
        }
    }
    // Made 0700 under a name no one could take before.
    std::string pattern = std::string(real) + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(&pattern[0]))
        return false;
    const std::string made = pattern.substr(pattern.rfind('/') + 1);
    if (!zwPrivateFolderBelow(into, above, made.c_str(), false))
        return false;
    used = parent + "/" + made;
    return true;
}

struct Held
{
    std::mutex lock;
    zwFolderHandle folder;
    std::string name; // the name asked for when `folder` was held
    std::string used; // the folder's own name (`name` or one beside it)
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

// The name the platform's rule gives the folder.
std::string wantedName()
{
    const std::string temp = zwFolderFromEnvironment("TMPDIR");
    if (!temp.empty())
        return temp + "/Stashwell";
    const std::string runtime = zwFolderFromEnvironment("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime + "/Stashwell";
    const std::string cache = zwCacheHome();
    return cache.empty() ? std::string() : cache + "/Stashwell/tmp";
}

} // namespace

std::string zwPrivateTempName()
{
    const std::string wanted = wantedName();
    Held &process = held();
    const std::lock_guard<std::mutex> guard(process.lock);
    return process.folder.isOpen() && process.name == wanted ? process.used : wanted;
}

std::string zwPrivateTempPath()
{
    const std::string name = wantedName();
    if (name.empty()) {
        errno = ENOENT;
        return std::string();
    }
    Held &process = held();
    const std::lock_guard<std::mutex> guard(process.lock);
    if (process.folder.isOpen() && process.name == name && stillPrivate(process.folder))
        return process.folder.path();
    zwFolderHandle fresh;
    std::string used;
    if (!holdNamed(fresh, name, used) || !process.folder.takeOver(fresh))
        return std::string();
    process.name = name;
    process.used = used;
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
