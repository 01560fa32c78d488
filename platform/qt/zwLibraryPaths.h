// Qt's plug-in folders (QCoreApplication::libraryPaths) kept to those no
// other user can have put a plug-in in: Qt loads the libraries it finds in
// the plug-in type folders below each one (platforms/, imageformats/, ...)
// into the program, so a folder passes only when it, its type folders and
// every file in them pass the trust rule (zwTrust); a refused one is
// reported.
//
// Qt adds the executable's folder to the list while it makes the
// application object, and loads the platform plug-in then, whatever the
// list held before: that folder is judged before the object is made. GUI
// thread (or before the application object exists).
#pragma once

#include <QString>

namespace zwLibraryPaths {

// Whether `folder` passes as a plug-in folder. A missing one does not (and
// is not reported).
bool trusted(const QString &folder);

// Drops every folder that does not pass from Qt's library paths. Called
// before the application object exists and again right after it.
void restrict();

// Whether the executable's folder passes: the program must not make its
// application object when it does not.
bool executableFolderTrusted();

} // namespace zwLibraryPaths
