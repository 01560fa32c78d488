// A folder held open by descriptor, reached without following any link, so
// files made, replaced, moved or removed in it, and folders made, walked or
// removed below it, stay in the folder that was checked even when a link is
// planted on the way afterwards. Plain C++, no Qt.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// What lstat tells of an entry, in the terms its callers above platform/
// need: its kind (a link is reported as the link) and its permission bits.
class zwEntryStatus
{
public:
    bool isFile() const { return S_ISREG(m_Mode); }
    bool isFolder() const { return S_ISDIR(m_Mode); }
    bool isLink() const { return S_ISLNK(m_Mode); }
    // The permission bits (07777 at most).
    unsigned permissions() const { return unsigned(m_Mode) & 07777u; }

private:
    friend class zwFolderHandle;
    mode_t m_Mode = 0;
};

class zwFolderHandle
{
public:
    zwFolderHandle() = default;
    ~zwFolderHandle();
    zwFolderHandle(const zwFolderHandle &) = delete;
    zwFolderHandle &operator=(const zwFolderHandle &) = delete;

    // Opens the absolute `path` one component at a time from "/", each with
    // O_NOFOLLOW|O_DIRECTORY. False when a component is a link (errno
    // ELOOP) or no folder (ENOTDIR). A path through a folder this process
    // holds (isHeldPath) is walked from that folder's descriptor instead.
    bool open(const char *path);
    // Whether `path` is "/proc/self/fd/<n>" or lies below it: a path made by
    // path() or entryPath(), which leads through the descriptor and no name.
    static bool isHeldPath(const char *path);
    // Opens the folder `relative` ("a/b", names only; "" is `base` itself)
    // below `base` the same way; with `create`, missing folders are made
    // (mode 0777 less the umask) on the way. False as open().
    bool openBelow(const zwFolderHandle &base, const char *relative, bool create);
    bool isOpen() const { return m_Fd >= 0; }
    void close();

    // lstat of an entry: a link is reported as the link.
    bool stat(const char *name, struct stat &status) const;
    bool stat(const char *name, zwEntryStatus &status) const;
    // What an entry is, a link told as the link; Missing also when it
    // cannot be looked at (errno set).
    enum class Entry { Missing, File, Folder, Link, Other };
    Entry entry(const char *name) const;
    // fstat of the folder held itself.
    bool status(struct stat &status) const;
    // Sets the mode of the folder held itself.
    bool setFolderMode(mode_t mode) const;
    // Takes an advisory lock (flock) on the folder held itself, as
    // lockFile() does on a file; it cannot be moved aside as a file can.
    bool lockFolder(bool wait) const;
    // This handle holds what `from` holds, and `from` is closed. When this
    // one was open, its descriptor number is kept (dup3 over it), so a path
    // made earlier by path() or entryPath() now leads to the new folder.
    bool takeOver(zwFolderHandle &from);
    // "/proc/self/fd/<n>": the folder held through its descriptor, for calls
    // that take nothing but a path (a program's start, a zip library's
    // open). Valid in this process (and a child before it starts its
    // program) while this folder is held; empty when none is.
    std::string path() const;
    // A path to `name` in this folder through its descriptor
    // ("/proc/self/fd/<n>/<name>"), for calls that take nothing but a path
    // (a socket's bind and connect): short whatever the folder's own path,
    // and valid while this folder is held.
    std::string entryPath(const char *name) const;
    // A new file of that name (O_EXCL: never an existing entry or link).
    int createNew(const char *name, mode_t mode) const;
    // A new file of that name as createNew, locked (lockFile) before the
    // name appears where the volume can make unnamed files (O_TMPFILE),
    // else locked right after it is made; `lockedFirst` (when given) tells
    // which.
    int createLocked(const char *name, mode_t mode, bool *lockedFirst = nullptr) const;
    // Whether this user may write the entry (a link: the link itself).
    bool writable(const char *name) const;
    // Opens an entry with O_NOFOLLOW (ELOOP for a link); flags as open(2).
    int openFile(const char *name, int flags, mode_t mode = 0666) const;
    // Opens the plain file `name` for reading, never waiting on a FIFO;
    // -1 with errno (ENOENT: none there; ELOOP: a link; EINVAL: no plain
    // file).
    int openForReading(const char *name) const;
    // The same, and only a file the effective user owns (EPERM otherwise):
    // the file opened is the file checked.
    int openOwnForReading(const char *name) const;
    // Renames within this folder; a link at `to` is replaced, not followed.
    bool rename(const char *from, const char *to) const;
    // Moves `from` here to `to` in `into`; an entry at `to` is never
    // replaced (EEXIST). A link is moved as the link.
    bool moveTo(const char *from, const zwFolderHandle &into, const char *to) const;
    // Removes an entry; a link is removed itself, never what it points at.
    bool remove(const char *name) const;
    // Removes a file or a link (EISDIR for a folder); a read-only file is
    // made writable by its owner first (FAT's read-only attribute refuses
    // the removal otherwise).
    bool removeFile(const char *name) const;
    // Adds read and write for the owner to the plain file `name` (no link
    // followed, a FIFO never waited on); false when it cannot be opened.
    bool makeOwnerWritable(const char *name) const;
    // Makes the plain file `name` of the user's own a program only its
    // owner may read, write and run (0700); no link followed, a FIFO never
    // waited on. False (errno set) when it is no such file or its mode
    // cannot be set.
    bool makeOwnProgram(const char *name) const;
    // Makes a folder (`mode` less the umask); true too when a folder (no
    // link) is there already.
    bool makeFolder(const char *name, mode_t mode = 0777) const;
    // Removes an empty folder (ENOTEMPTY otherwise; ENOTDIR for a link).
    bool removeFolder(const char *name) const;
    // The entry names of the folder, without "." and "..".
    bool list(std::vector<std::string> &names) const;
    // Makes the folder's entries (a rename into it, say) durable (fsync).
    bool sync() const;
    // The longest name, in bytes, the folder's file system takes
    // (fpathconf's NAME_MAX); -1 when it does not tell.
    long nameMax() const;
    // The same for the folder at `path`, or for the nearest folder above it
    // that exists (where it would be made).
    static long nameMaxAt(const char *path);

    // Whether `name` here is the file open as `fd` (not replaced meanwhile).
    bool holds(const char *name, int fd) const;

    // File descriptor calls the callers of openFile/createNew need.
    // Takes an advisory lock on the whole file (flock); with `wait` false it
    // fails at once (EWOULDBLOCK) while another descriptor holds one.
    static bool lockFile(int fd, bool wait);
    static bool syncFile(int fd);
    // Writes all `size` bytes (again after a short write); false with
    // errno set.
    static bool writeFile(int fd, const char *data, long long size);
    // A chmod a volume refuses (FAT) leaves its own rights; not an error.
    static void setMode(int fd, mode_t mode);
    static void closeFile(int fd);
    // "/proc/self/fd/<fd>": the open file `fd` for calls that take nothing
    // but a path; opened, it is that same file, whatever its name leads to.
    static std::string descriptorPath(int fd);

    // Test hook, run by open() and openBelow() before their walk (after the
    // caller's checks), with the path or the relative path.
    static void (*beforeOpen)(const char *path);
    // Test hook, run before each change to a folder (createNew, rename,
    // moveTo, remove, makeFolder, removeFolder) with the entry's name: a
    // test ends a process there to stop it at each commit point in turn.
    static void (*beforeChange)(const char *name);
    // Test hook, run after beforeChange with the descriptor of the folder
    // changed and the entry's name: a nonzero error number it answers fails
    // the change with that errno, as a volume that refuses it would (EROFS
    // for a read-only unit, say).
    static int (*refuseChange)(int folder, const char *name);

private:
    int m_Fd = -1;
};
