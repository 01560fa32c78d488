// Whether a file or folder of the program folder, of the user's config and
// data folders or of Qt's plug-in folders may be read, loaded, run or
// written: only when no other user can have put it there or changed it.
// Every reader of such files asks here. Plain C++, no Qt; any thread.
//
// The rule, on every entry from the root the file lies in (the program
// folder, $XDG_CONFIG_HOME, $XDG_DATA_HOME, or the root the caller names)
// down to the entry itself:
// - the user's own or root's;
// - no write for the group or others (a sticky bit does not help: others
//   could still add a name that is missing, webaddr.ini say);
// - a folder on the way, and at the end what the caller asked for, a plain
//   file or a folder: never a symbolic link, a FIFO, a device or a socket.
// Entries are looked at through O_PATH descriptors, never opened, so a FIFO
// is never waited on. The folders above the root are the user's choice
// (where the program or $HOME lies) and are not judged.
//
// What passed cannot be changed afterwards by another user (no one else
// may write anything on its way), so a caller may then open it by its name.
// Owners are read through zwOwnerOf, whose seam lets a test play another
// user's file.
#pragma once

#include <string>
#include <sys/types.h>

enum class zwTrustKind
{
    File,
    Folder,
};

enum class zwTrustFault
{
    None,
    Missing,      // nothing at the name (the folders above it passed)
    Link,         // a symbolic link
    NotRegular,   // a FIFO, a device or a socket
    NotFolder,    // a file where a folder is needed
    Folder,       // a folder where a file is needed
    OtherOwner,   // neither the user's nor root's
    OpenToOthers, // the group or others may write it
    Unreadable,   // cannot be looked at; `error` says why
};

struct zwTrustRefusal
{
    zwTrustFault fault = zwTrustFault::None;
    std::string asked; // what the caller asked for
    std::string path;  // the entry at fault: `asked` or a folder on its way
    uid_t owner = 0;   // of `path`, when it could be looked at
    unsigned mode = 0; // its permission bits
    int error = 0;     // for Unreadable
};

// The fault of the entry `status` (lstat or fstat) describes, as the end of
// a walk asking for `kind`.
zwTrustFault zwTrustOf(const struct stat &status, zwTrustKind kind);

// True when `path` (absolute) and every folder from its root down to it
// pass the rule; false with `why` filled otherwise (fault Missing when
// nothing is there: the folders above it passed). The root is the longest
// of the program folder, zwConfigHome and zwDataHome (zwProgramDir.h) that
// holds `path`, else the folder `path` lies in.
bool zwTrusted(const std::string &path, zwTrustKind kind, zwTrustRefusal &why);
// The same from the root `root` (which `path` must be or lie below).
bool zwTrustedBelow(const std::string &root, const std::string &path, zwTrustKind kind, zwTrustRefusal &why);
// zwTrustedBelow for the folder `folder`, then every entry below it down to
// `depth` levels (1: its own entries); false at the first refused one.
bool zwTrustedTree(const std::string &root, const std::string &folder, int depth, zwTrustRefusal &why);

// The user's name of `owner`, else its number.
std::string zwOwnerName(uid_t owner);
// The line that tells a refusal: "Not using <asked>: <what is wrong> (owner
// <name>, mode <octal>)", the entry at fault named "it" when it is the one
// asked for ("... others may write it ...").
std::string zwTrustText(const zwTrustRefusal &why);
// Tells a refusal once per process (the same text again says nothing): on
// standard error, and to zwTrustLog when one is set.
void zwReportUntrusted(const zwTrustRefusal &why);
// Where reported refusals go besides standard error (the program log).
extern void (*zwTrustLog)(const char *line);

// zwTrusted for one use: Usable, Missing, or Refused (reported).
enum class zwUse
{
    Usable,
    Missing,
    Refused,
};
zwUse zwUsable(const std::string &path, zwTrustKind kind = zwTrustKind::File);
// zwTrustedTree for one use, the same way.
zwUse zwUsableTree(const std::string &root, const std::string &folder, int depth);
