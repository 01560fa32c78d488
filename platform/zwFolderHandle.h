// A folder held open by descriptor, reached without following any link, so
// files made, replaced or removed in it stay in the folder that was checked
// even when a link is planted on the way afterwards. Plain C++, no Qt.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

class zwFolderHandle
{
public:
    zwFolderHandle() = default;
    ~zwFolderHandle();
    zwFolderHandle(const zwFolderHandle &) = delete;
    zwFolderHandle &operator=(const zwFolderHandle &) = delete;

    // Opens the absolute `path` one component at a time from "/", each with
    // O_NOFOLLOW|O_DIRECTORY. False when a component is a link (errno
    // ELOOP) or no folder (ENOTDIR).
    bool open(const char *path);
    bool isOpen() const { return m_Fd >= 0; }
    void close();

    // lstat of an entry: a link is reported as the link.
    bool stat(const char *name, struct stat &status) const;
    // A new file of that name (O_EXCL: never an existing entry or link).
    int createNew(const char *name, mode_t mode) const;
    // Opens an entry with O_NOFOLLOW (ELOOP for a link); flags as open(2).
    int openFile(const char *name, int flags, mode_t mode = 0666) const;
    // Renames within this folder; a link at `to` is replaced, not followed.
    bool rename(const char *from, const char *to) const;
    // Removes an entry; a link is removed itself, never what it points at.
    bool remove(const char *name) const;

    // Test hook, run by open() before its walk (after the caller's checks).
    static void (*beforeOpen)(const char *path);

private:
    int m_Fd = -1;
};
