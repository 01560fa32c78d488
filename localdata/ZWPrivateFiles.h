// ZWPrivateFiles: the local data is the user's alone.
//
// The profile folders and the program's data folder hold device tokens and
// address books, so they are 0700 and the databases and settings in them
// 0600: made so when they are created, and tightened at start for those an
// earlier version left readable to everyone. A volume that refuses chmod
// keeps its own rights; nothing here fails a caller for that.
#pragma once

#include <QString>

namespace ZWPrivateFiles {

// Creates `folder` (with its parents) and makes it 0700; false when it
// cannot be made.
bool makeFolder(const QString &folder);
// Makes the existing file `file` 0600; a missing file is left missing.
void restrictFile(const QString &file);
// At start: `programDir`/data, `programDir`/profiles and every profile
// folder in it 0700, every file directly in them 0600.
void tightenLocalData(const QString &programDir);

} // namespace ZWPrivateFiles
