// Owner-only rights for the local data folders, databases and settings.
#include "ZWPrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Owner and User bits both name the owning account on Unix, so the mode is 0700; the Exe bits are
// needed to enter the folder at all.
constexpr QFileDevice::Permissions kFolderRights =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kFileRights =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Links are left alone: chmod would change what they point at.
void tightenFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        return;
    QFile::setPermissions(folder, kFolderRights);
    // Plain QDir::Files would pass over dot files, hence Hidden and System. Subfolders are not
    // entered.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (!file.isSymLink())
            QFile::setPermissions(file.filePath(), kFileRights);
    }
}
} // namespace

bool ZWPrivateFiles::makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // mkpath also succeeds for a folder that already exists, so an old one is tightened here too.
    // Parents made on the way keep their default rights.
    if (!QFileInfo(folder).isSymLink())
        QFile::setPermissions(folder, kFolderRights);
    return true;
}

void ZWPrivateFiles::restrictFile(const QString &file)
{
    const QFileInfo info(file);
    if (info.isFile() && !info.isSymLink())
        QFile::setPermissions(file, kFileRights);
}

void ZWPrivateFiles::tightenLocalData(const QString &programDir)
{
    tightenFolder(programDir + QStringLiteral("/data"));
    const QString profiles = programDir + QStringLiteral("/profiles");
    tightenFolder(profiles);
    // Files lying directly in profiles were covered by the call above; this adds one level, hidden
    // profile folders included. When profiles is missing the list is empty and nothing happens.
    const QStringList names = QDir(profiles).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names)
        tightenFolder(profiles + QLatin1Char('/') + name);
}
