// A folder only its owner can enter (the private temporary folder, the
// folder of the profiles, the runtime folder of the hand-over socket).
// Plain C++, no Qt.
#pragma once

class zwFolderHandle;

// When create, makes path a folder of mode 0700 (its parent must exist; one
// that is there already is fine). Then true only when path itself, not
// through a link, is a folder the effective user owns, with its mode set to
// 0700 when it was another; false for a link or another user's folder.
bool zwPrivateFolder(const char *path, bool create);

// The same for `name` below the folder `base`, held in `held` and checked on
// the folder held, so what is written there later is in the folder that
// was checked whatever is swapped in at its name meanwhile. False (and
// `held` closed, errno set: ELOOP for a link, ENOTDIR, EPERM for another
// user's folder) otherwise.
bool zwPrivateFolderBelow(zwFolderHandle &held, const zwFolderHandle &base, const char *name, bool create);

// Holds the absolute `path` (no link on the way) in `held` when it is a
// folder of the effective user's that no one else may enter (no group or
// other rights); nothing is changed. False as zwPrivateFolderBelow.
bool zwHoldPrivateFolder(zwFolderHandle &held, const char *path);
