// The trust rule for the program's own files; the contract is in zwTrust.h.
#include "zwTrust.h"

#include "zwOwner.h"
#include "zwProgramDir.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// While this is null, refusals go to standard error alone.
void (*zwTrustLog)(const char *line) = nullptr;

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor twice, the second time perhaps one opened since under
    // that number.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    void reset(int value)
    {
        // The old descriptor is closed only here, so walk can open the next entry through it first
        // and then hand the new one over.
        if (fd >= 0)
            ::close(fd);
        fd = value;
    }
};

// Fills everything in `why` except `asked`, which walk has set, and returns false so that callers
// can refuse in one statement. Without a status, owner and mode are 0, which says nothing about
// root: read them only for faults found on an entry that could be looked at.
bool refuse(zwTrustRefusal &why, zwTrustFault fault, const std::string &path, const struct stat *status, int error = 0)
{
    why.fault = fault;
    why.path = path;
    why.owner = status ? zwOwnerOf(*status) : 0;
    why.mode = status ? unsigned(status->st_mode & 07777) : 0;
    why.error = error;
    return false;
}

// Judges the entry `fd` stands for (named `path`).
bool judge(int fd, const std::string &path, zwTrustKind kind, zwTrustRefusal &why)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return refuse(why, zwTrustFault::Unreadable, path, nullptr, errno);
    // The kind is judged on the descriptor's own status, so the answer belongs to the entry held
    // and not to whatever bears its name by now.
    const zwTrustFault fault = zwTrustOf(status, kind);
    return fault == zwTrustFault::None || refuse(why, fault, path, &status);
}

bool holds(const std::string &root, const std::string &path)
{
    // A bare prefix is not enough: "/opt/zw" holds "/opt/zw/data" but not "/opt/zwother", because
    // the character after the prefix must be a slash. The root "/" ends in that slash itself,
    // hence its own case. An empty root holds nothing.
    return !root.empty() && path.compare(0, root.size(), root) == 0
           && (path.size() == root.size() || path[root.size()] == '/' || root == "/");
}

// The names of `relative` in order; false for "..", which could lead out.
bool components(const std::string &relative, std::vector<std::string> &names)
{
    size_t start = 0;
    // Using <= lets an empty `relative` run one harmless round. "/data//msg.ini" splits into "",
    // "data", "" and "msg.ini", and the empty names are skipped below.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string name = relative.substr(start, end - start);
        // Refused even where it would stay below the root, as "data/../msg.ini" would.
        if (name == "..")
            return false;
        if (!name.empty() && name != ".")
            names.push_back(name);
        start = end + 1;
    }
    return true;
}

std::string joined(const std::string &folder, const std::string &name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Walks from `root` to `path`; on success `held` is an O_PATH descriptor
// of what `path` names.
bool walk(const std::string &root, const std::string &path, zwTrustKind kind, zwTrustRefusal &why, Descriptor &held)
{
    // Cleared first, so a caller may reuse one refusal for several questions without seeing an
    // earlier answer.
    why = zwTrustRefusal();
    why.asked = path;
    std::vector<std::string> names;
    if (!holds(root, path) || !components(path.substr(root.size()), names))
        return refuse(why, zwTrustFault::Unreadable, path, nullptr, EINVAL);
    // The root's own path is the user's choice: its links are followed once.
    char real[PATH_MAX];
    if (!::realpath(root.c_str(), real)) {
        const int error = errno;
        return refuse(why, error == ENOENT ? zwTrustFault::Missing : zwTrustFault::Unreadable, root, nullptr,
                      error);
    }
    // From here on each entry is opened relative to the descriptor of the folder just judged, so
    // renaming a folder already passed cannot lead the walk elsewhere.
    held.reset(::open(real, O_PATH | O_CLOEXEC));
    if (held.fd < 0)
        return refuse(why, zwTrustFault::Unreadable, root, nullptr, errno);
    // With no names left the root is itself the entry asked for and must be of the caller's kind;
    // otherwise it is a folder on the way.
    if (!judge(held.fd, root, names.empty() ? kind : zwTrustKind::Folder, why))
        return false;
    std::string at = root;
    for (size_t i = 0; i < names.size(); ++i) {
        at = joined(at, names[i]);
        // O_PATH together with O_NOFOLLOW opens a symbolic link itself instead of failing, so
        // judge can report it as a Link.
        const int next = ::openat(held.fd, names[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int error = errno;
            return refuse(why, error == ENOENT ? zwTrustFault::Missing : zwTrustFault::Unreadable, at, nullptr,
                          error);
        }
        held.reset(next);
        if (!judge(held.fd, at, i + 1 == names.size() ? kind : zwTrustKind::Folder, why))
            return false;
    }
    return true;
}

// Every entry below the folder `fd` (named `path`), down to `depth` levels.
bool judgeBelow(int fd, const std::string &path, int depth, zwTrustRefusal &why)
{
    // At depth 1 the folder's own entries are judged, subfolders among them, but not what those
    // subfolders contain.
    if (depth <= 0)
        return true;
    // An O_PATH descriptor cannot be listed, so the same folder is opened again for reading,
    // through the descriptor and not by name.
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return refuse(why, zwTrustFault::Unreadable, path, nullptr, errno);
    DIR *folder = ::fdopendir(listed);
    if (!folder) {
        // fdopendir takes over the descriptor only on success, when closedir closes it; on failure
        // it is closed here, after errno is saved.
        const int error = errno;
        ::close(listed);
        return refuse(why, zwTrustFault::Unreadable, path, nullptr, error);
    }
    bool trusted = true;
    while (trusted) {
        // readdir returns null both at the end and on an error; only errno, cleared beforehand,
        // tells the two apart.
        errno = 0;
        const dirent *entry = ::readdir(folder);
        if (!entry) {
            if (errno != 0)
                trusted = refuse(why, zwTrustFault::Unreadable, path, nullptr, errno);
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::string at = joined(path, entry->d_name);
        Descriptor child(::openat(fd, entry->d_name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (child.fd < 0 || ::fstat(child.fd, &status) != 0) {
            // Gone meanwhile: nothing to use there.
            if (errno != ENOENT)
                trusted = refuse(why, zwTrustFault::Unreadable, at, nullptr, errno);
            continue;
        }
        // The kind is taken from the entry, so a folder and a file are equally welcome here;
        // links, special files, foreign owners and open modes are what remains to be refused.
        const zwTrustKind kind = S_ISDIR(status.st_mode) ? zwTrustKind::Folder : zwTrustKind::File;
        const zwTrustFault fault = zwTrustOf(status, kind);
        if (fault != zwTrustFault::None)
            trusted = refuse(why, fault, at, &status);
        else if (kind == zwTrustKind::Folder)
            trusted = judgeBelow(child.fd, at, depth - 1, why);
    }
    ::closedir(folder);
    return trusted;
}

} // namespace

std::string zwOwnerName(uid_t owner)
{
    passwd entry {};
    passwd *found = nullptr;
    char buffer[1024];
    // An entry too large for the buffer makes the call fail, and the number is returned, as for a
    // user without a name.
    if (::getpwuid_r(owner, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(owner);
}

zwTrustFault zwTrustOf(const struct stat &status, zwTrustKind kind)
{
    // The order decides which fault is told when several apply: the type comes before the owner,
    // and the owner before the mode. A link is tested first, as it would otherwise count as
    // NotRegular.
    if (S_ISLNK(status.st_mode))
        return zwTrustFault::Link;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return zwTrustFault::NotRegular;
    if (kind == zwTrustKind::Folder && !S_ISDIR(status.st_mode))
        return zwTrustFault::NotFolder;
    if (kind == zwTrustKind::File && S_ISDIR(status.st_mode))
        return zwTrustFault::Folder;
    const uid_t owner = zwOwnerOf(status);
    if (!zwIsOwnUser(owner) && owner != 0)
        return zwTrustFault::OtherOwner;
    // Mode 0644 passes, while 0664 and 0666 are refused.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return zwTrustFault::OpenToOthers;
    return zwTrustFault::None;
}

bool zwTrustedBelow(const std::string &root, const std::string &path, zwTrustKind kind, zwTrustRefusal &why)
{
    Descriptor held(-1);
    return walk(root, path, kind, why, held);
}

bool zwTrusted(const std::string &path, zwTrustKind kind, zwTrustRefusal &why)
{
    std::string root;
    for (const std::string &candidate : {zwProgramDir(), zwConfigHome(), zwDataHome()}) {
        // The longest match wins whatever the order of the candidates: with a program folder of
        // "/home/u" and a config folder of "/home/u/.config", a file in the latter is walked from
        // there. Candidates that came back empty match nothing.
        if (holds(candidate, path) && candidate.size() > root.size())
            root = candidate;
    }
    if (root.empty()) {
        const size_t slash = path.rfind('/');
        // "/x/y.ini" is walked from "/x". A relative path gets "/" as its root, which does not
        // hold it, so walk refuses it with EINVAL.
        root = slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    return zwTrustedBelow(root, path, kind, why);
}

bool zwTrustedTree(const std::string &root, const std::string &folder, int depth, zwTrustRefusal &why)
{
    Descriptor held(-1);
    // The tree is listed from the descriptor walk left behind, so it is the very folder that was
    // judged.
    return walk(root, folder, zwTrustKind::Folder, why, held) && judgeBelow(held.fd, folder, depth, why);
}

std::string zwTrustText(const zwTrustRefusal &why)
{
    // Each text serves as a printf format with the subject as its one argument, so a new one needs
    // exactly one %s.
    const char *what = "";
    switch (why.fault) {
    case zwTrustFault::None:
        what = "%s passes the rule";
        break;
    case zwTrustFault::Missing:
        what = "%s is missing";
        break;
    case zwTrustFault::Link:
        what = "%s is a symbolic link";
        break;
    case zwTrustFault::NotRegular:
        what = "%s is a FIFO, a device or a socket";
        break;
    case zwTrustFault::NotFolder:
        what = "%s is no folder";
        break;
    case zwTrustFault::Folder:
        what = "%s is a folder";
        break;
    case zwTrustFault::OtherOwner:
        what = "%s belongs to another user";
        break;
    case zwTrustFault::OpenToOthers:
        what = "others may write %s";
        break;
    case zwTrustFault::Unreadable:
        what = "%s cannot be looked at";
        break;
    }
    char line[PATH_MAX * 3];
    int used = std::snprintf(line, sizeof line, "Not using %s: ", why.asked.c_str());
    // The entry asked for is "it"; a folder on its way is named.
    const char *subject = why.path == why.asked ? "it" : why.path.c_str();
    // snprintf returns the length it wanted to write, so a value of the buffer size or more means
    // the line was cut, and nothing further is added.
    if (used > 0 && size_t(used) < sizeof line)
        used += std::snprintf(line + used, sizeof line - size_t(used), what, subject);
    if (used > 0 && size_t(used) < sizeof line) {
        // Unreadable carries an errno instead of an owner and a mode; Missing and None have
        // neither to show.
        if (why.fault == zwTrustFault::Unreadable)
            std::snprintf(line + used, sizeof line - size_t(used), " (%s)", std::strerror(why.error));
        else if (why.fault != zwTrustFault::Missing && why.fault != zwTrustFault::None)
            std::snprintf(line + used, sizeof line - size_t(used), " (owner %s, mode %04o)",
                          zwOwnerName(why.owner).c_str(), why.mode);
    }
    return line;
}

void zwReportUntrusted(const zwTrustRefusal &why)
{
    static std::mutex lock;
    // Never destroyed, so a refusal reported while the process is ending still finds it.
    static std::set<std::string> *told = new std::set<std::string>;
    const std::string line = zwTrustText(why);
    {
        const std::lock_guard<std::mutex> guard(lock);
        // The whole line is the key, so the same path with another fault, owner or mode is told
        // again. The lock is released before any output, so the log function runs without it.
        if (!told->insert(line).second)
            return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    if (zwTrustLog)
        zwTrustLog(line.c_str());
}

namespace {
// The use a judgement allows; a refusal is reported.
zwUse useOf(bool trusted, const zwTrustRefusal &why)
{
    if (trusted)
        return zwUse::Usable;
    // A missing file is not reported; the caller learns of it from the result alone.
    if (why.fault == zwTrustFault::Missing)
        return zwUse::Missing;
    zwReportUntrusted(why);
    return zwUse::Refused;
}
} // namespace

zwUse zwUsable(const std::string &path, zwTrustKind kind)
{
    zwTrustRefusal why;
    const bool trusted = zwTrusted(path, kind, why);
    return useOf(trusted, why);
}

zwUse zwUsableTree(const std::string &root, const std::string &folder, int depth)
{
    zwTrustRefusal why;
    const bool trusted = zwTrustedTree(root, folder, depth, why);
    return useOf(trusted, why);
}
