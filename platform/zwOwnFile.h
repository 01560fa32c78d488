// A file that must be the user's alone and the only name of what it holds:
// ZwTray's lock and its logs in the program folder, where another user may
// have planted something at their names (a shared program folder), or
// opened them while they were readable to all. Plain C++, no Qt.
//
// Nothing at such a name is trusted unless it is a plain file the user owns
// and may write, with no other name: a link is never followed, a FIFO never
// waited on, a device never opened as a terminal.
#pragma once

#include <cstddef>
#include <sys/types.h>

struct stat;

// What stands at the name, for a file that must be the user's own.
enum class zwOwnFileFault
{
    None,        // a plain file of the user's, one name, writable by its owner
    Link,        // a symbolic link
    Folder,      // a folder
    NotRegular,  // a FIFO, a device or a socket
    OtherOwner,  // another user's
    HardLinked,  // more names than one
    NotWritable, // nothing that can be opened (or made) for writing; errno says why
};

// The fault of what `status` (lstat or fstat) describes.
zwOwnFileFault zwOwnFileCheck(const struct stat &status);

// Opens `path` for reading and writing, or for appending only, making a
// missing file 0600. Returns the descriptor
// (close-on-exec) of a file zwOwnFileCheck accepts, set to 0600 when it was
// open to others, which `*wasShared` then tells (someone may hold it open
// from before). Else -1 with errno set and `fault` naming what is there.
int zwOpenOwnFile(const char *path, bool append, zwOwnFileFault &fault, bool *wasShared = nullptr);

// The outcome of zwLockOwnFile.
enum class zwLockState
{
    Taken,   // the descriptor holds the lock
    Held,    // another process holds it; the descriptor is open, unlocked
    Refused, // no descriptor; fault and errno say why
};

// Opens `path` read-write as zwOpenOwnFile does and takes an exclusive lock
// on it without waiting (flock, released by the system when the process
// ends). A file that was open to others is first put aside for a new one
// (0600), so a lock someone took on it while it was readable counts for
// nothing; a name replaced meanwhile is opened again. Returns the
// descriptor (-1 when refused).
int zwLockOwnFile(const char *path, zwLockState &state, zwOwnFileFault &fault);

// Replaces the whole content of the open file `fd` with `size` bytes.
bool zwRewriteFile(int fd, const char *data, size_t size);
// Reads at most `size` bytes from the start of the open file `fd`; the
// count read, or -1.
long zwReadStart(int fd, char *data, size_t size);
