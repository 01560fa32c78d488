// This user's private temporary folder, held by the process: named by the
// platform's rule, made 0700 when missing, checked once on the folder held
// (the user's own, 0700 or tightened to it, no link), and from then on
// reached through its descriptor only. What another user swaps in at its
// name afterwards (in a TMPDIR others may write) is never written, read or
// started from. Where another user took the name first (their folder, a
// link, a file), the user's own folder beside it is used instead, named
// "<name>-XXXXXX" with a part no one else can know: one made by an earlier
// run, else a new one. Plain C++, no Qt; any thread.
#pragma once

#include <string>

class zwFolderHandle;

// The folder's name: the one held now, else what the rule gives,
// $TMPDIR/Stashwell, else $XDG_RUNTIME_DIR/Stashwell, else
// $XDG_CACHE_HOME/Stashwell/tmp ($HOME/.cache when unset); relative values
// do not count. Only names it (makes and holds nothing); reads the
// environment on every call. Empty when no home folder is known either.
std::string zwPrivateTempName();

// "/proc/self/fd/<n>", the folder held (zwFolderHandle::path), for every
// call that takes a path: what lies below it is reached from the
// descriptor. The folder is held on first use and again only when its name
// changes (another TMPDIR) or the folder held is gone (a desktop empties
// its runtime folder); the number stays the same, so a path handed out
// earlier leads to the folder held now. Empty (errno set) when no folder
// can be made there.
std::string zwPrivateTempPath();

// A handle of the caller's own on that same folder (never reopened by
// name). False as zwPrivateTempPath.
bool zwHoldPrivateTemp(zwFolderHandle &held);
