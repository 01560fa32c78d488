// The scratch folder of a storage benchmark: a new folder under $TMPDIR
// (default /tmp), and what kind of file system holds it, since a commit on
// disk waits for its syncs and one in memory does not.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/vfs.h>
#include <unistd.h>

namespace bench {

// A new folder named after the benchmark; empty when none could be made.
inline std::string scratchFolder(const char *name)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

// True when the folder lives in memory (tmpfs, ramfs).
inline bool inMemory(const std::string &folder)
{
    struct statfs fs {};
    if (statfs(folder.c_str(), &fs) != 0)
        return false;
    return fs.f_type == 0x01021994 /* tmpfs */ || fs.f_type == 0x858458f6 /* ramfs */;
}

// The line every benchmark prints first: where its files are and whether
// the figures include reaching the disk.
inline std::string mediumLine(const std::string &folder)
{
    return "files in " + folder
        + (inMemory(folder) ? " (memory file system: no figure includes reaching the disk)"
                            : " (on disk: commits include their syncs to the disk)");
}

} // namespace bench
