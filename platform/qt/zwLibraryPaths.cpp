// Qt's library paths through the trust rule; the contract is in
// zwLibraryPaths.h.
#include "zwLibraryPaths.h"

#include "zwProgramDir.h"
#include "zwTrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {
// A plug-in folder, its type folders and the libraries in them.
constexpr int kPluginDepth = 2;
} // namespace

bool zwLibraryPaths::trusted(const QString &folder)
{
    const std::string path = QFile::encodeName(QDir::cleanPath(folder)).toStdString();
    return zwUsableTree(path, path, kPluginDepth) == zwUse::Usable;
}

void zwLibraryPaths::restrict()
{
    const QStringList paths = QCoreApplication::libraryPaths();
    QStringList kept;
    for (const QString &folder : paths) {
        if (trusted(folder))
            kept << folder;
    }
    if (kept != paths)
        QCoreApplication::setLibraryPaths(kept);
}

bool zwLibraryPaths::executableFolderTrusted()
{
    const std::string folder = zwExecutableDir();
    return !folder.empty() && trusted(QFile::decodeName(folder.c_str()));
}
