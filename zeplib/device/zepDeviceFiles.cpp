// Device file operations through folders held by descriptor.
#include "zepDeviceFiles.h"

#include "zepDevicePath.h"
#include "zwFolderHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

namespace {
// `path` relative to `drive` ("" for the drive itself), or a null string
// when it lies outside.
QString relativeTo(const QString &drive, const QString &path)
{
    // The comparison is on cleaned text only and does not look at the disk, so links are not
    // noticed here; openBelow deals with them. With drive /media/unit, the path
    // /media/unit/MAP/../APP/a.ini gives "APP/a.ini".
    const QString root = QDir::cleanPath(drive);
    const QString clean = QDir::cleanPath(path);
    if (root.isEmpty() || !root.startsWith(QLatin1Char('/')))
        return QString();
    // Empty but not null: callers tell the drive itself from a path outside by isNull().
    if (clean == root)
        return QStringLiteral("");
    // The closing slash keeps /media/unit2/x from passing as part of /media/unit. The root "/"
    // already ends in one, and a second would match nothing.
    const QString prefix = root == QLatin1String("/") ? root : root + QLatin1Char('/');
    if (!clean.startsWith(prefix))
        return QString();
    return clean.mid(prefix.size());
}

bool openRoot(zwFolderHandle &held, const QString &drive)
{
    // The drive's own path may pass links (a mount under a linked folder):
    // they are followed once, here.
    QString real = zepDevicePath::realPath(drive);
    // When the path cannot be resolved, the drive is tried as written, and open decides.
    if (real.isEmpty())
        real = QDir::cleanPath(drive);
    return held.open(QFile::encodeName(real).constData());
}

// The folder holding `path`, and the last name of `path`.
bool openParent(zwFolderHandle &held, const QString &drive, const QString &path, bool create, QByteArray &name)
{
    const QString relative = relativeTo(drive, path);
    // The drive itself is refused along with paths outside it, since its parent lies beyond the
    // drive. No remove or move can therefore take the drive's root as its target.
    if (relative.isNull() || relative.isEmpty()) {
        errno = EXDEV;
        return false;
    }
    // "APP/sub/a.ini" splits into folder "APP/sub" and name "a.ini". A file directly on the drive
    // has no slash, which leaves the folder empty and the whole text as name.
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    name = QFile::encodeName(relative.mid(slash + 1));
    const QString folder = slash < 0 ? QString() : relative.left(slash);
    zwFolderHandle root;
    return openRoot(root, drive) && held.openBelow(root, QFile::encodeName(folder).constData(), create);
}

bool byNameIgnoringCase(const QString &a, const QString &b)
{
    // Names differing only in case are ordered by their exact text, "A.dat" before "a.dat".
    // Without this they would count as equal and std::sort could return them in either order.
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

// The entries of the folder held, sorted; folders and plain files only.
void entries(const zwFolderHandle &held, QStringList *files, QStringList *folders)
{
    std::vector<std::string> names;
    if (!held.list(names))
        return;
    QStringList sorted;
    for (const std::string &name : names)
        sorted << QFile::decodeName(name.c_str());
    std::sort(sorted.begin(), sorted.end(), byNameIgnoringCase);
    for (const QString &name : std::as_const(sorted)) {
        // An entry that vanished after the listing, or cannot be examined, is skipped. Links are
        // neither folder nor file here and drop out.
        zwEntryStatus status;
        if (!held.stat(QFile::encodeName(name).constData(), status))
            continue;
        if (status.isFolder() && folders)
            folders->append(name);
        else if (status.isFile() && files)
            files->append(name);
    }
}

// Walks the tree below the folder held (`path` names it), depth first.
// `file` is told each plain file or link, `folderDone` each folder after
// its contents.
void walkTree(const zwFolderHandle &held, const QString &path, bool links,
              const std::function<void(const zwFolderHandle &, const QString &, const QString &)> &file,
              const std::function<void(const zwFolderHandle &, const QString &, const QString &)> &folderDone)
{
    // The whole folder is listed before the first callback, so callbacks may remove entries
    // without disturbing the walk.
    std::vector<std::string> raw;
    if (!held.list(raw))
        return;
    QStringList names;
    for (const std::string &name : raw)
        names << QFile::decodeName(name.c_str());
    std::sort(names.begin(), names.end(), byNameIgnoringCase);
    QStringList folders;
    for (const QString &name : std::as_const(names)) {
        zwEntryStatus status;
        if (!held.stat(QFile::encodeName(name).constData(), status))
            continue;
        // Folders are put aside until the files are done, which gives the promised order of files
        // first.
        if (status.isFolder())
            folders << name;
        else if (status.isFile() || (links && status.isLink()))
            file(held, path, name);
    }
    for (const QString &name : std::as_const(folders)) {
        // The subfolder is opened from the handle of its parent, not by its full path, so a folder
        // exchanged since the stat is not followed elsewhere. One that cannot be opened is passed
        // over and gets no folderDone call. Each level of depth keeps a handle open.
        zwFolderHandle below;
        if (!below.openBelow(held, QFile::encodeName(name).constData(), false))
            continue;
        const QString childPath = path + QLatin1Char('/') + name;
        walkTree(below, childPath, links, file, folderDone);
        // Released first, because folderDone may remove this very folder.
        below.close();
        if (folderDone)
            folderDone(held, path, name);
    }
}
} // namespace

bool zepDeviceFiles::openFolder(zwFolderHandle &held, const QString &drive, const QString &folder, bool create)
{
    // Unlike openParent, this accepts the drive itself, whose relative path is empty; only a path
    // outside is refused.
    const QString relative = relativeTo(drive, folder);
    if (relative.isNull()) {
        errno = EXDEV;
        return false;
    }
    zwFolderHandle root;
    return openRoot(root, drive) && held.openBelow(root, QFile::encodeName(relative).constData(), create);
}

bool zepDeviceFiles::remove(const QString &drive, const QString &path)
{
    zwFolderHandle held;
    QByteArray name;
    // Only the parent folder is opened; the entry is then removed by its name within it, so the
    // full path is not walked a second time.
    return openParent(held, drive, path, false, name) && held.removeFile(name.constData());
}

bool zepDeviceFiles::makeOwnerWritable(const QString &drive, const QString &path)
{
    zwFolderHandle held;
    QByteArray name;
    return openParent(held, drive, path, false, name) && held.makeOwnerWritable(name.constData());
}

bool zepDeviceFiles::removeFolder(const QString &drive, const QString &path)
{
    zwFolderHandle held;
    QByteArray name;
    return openParent(held, drive, path, false, name) && held.removeFolder(name.constData());
}

bool zepDeviceFiles::move(const QString &fromDrive, const QString &from, const QString &toDrive, const QString &to)
{
    zwFolderHandle source;
    zwFolderHandle target;
    QByteArray fromName;
    QByteArray toName;
    // Both parent folders are held before anything moves. The target's folder is not created here,
    // so a caller needing a new one calls makePath first.
    return openParent(source, fromDrive, from, false, fromName) && openParent(target, toDrive, to, false, toName)
           && source.moveTo(fromName.constData(), target, toName.constData());
}

bool zepDeviceFiles::makePath(const QString &drive, const QString &folder)
{
    zwFolderHandle held;
    return openFolder(held, drive, folder, true);
}

QStringList zepDeviceFiles::listFiles(const QString &drive, const QString &folder)
{
    QStringList files;
    zwFolderHandle held;
    if (!openFolder(held, drive, folder, false))
        return files;
    // The paths returned are built on the cleaned folder path, so they can differ in spelling from
    // the one passed in.
    walkTree(held, QDir::cleanPath(folder), false,
             [&files](const zwFolderHandle &, const QString &path, const QString &name) {
                 files << path + QLatin1Char('/') + name;
             },
             {});
    return files;
}

QStringList zepDeviceFiles::listMatching(const QString &drive, const QString &folder, const QString &pattern)
{
    QStringList matching;
    zwFolderHandle held;
    if (!openFolder(held, drive, folder, false))
        return matching;
    // The expression is anchored to the whole name: "*.dat" takes "MAP.DAT" but not "map.dat.bak".
    const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    // Passing one list for both kinds merges files and folders into a single name order.
    entries(held, &names, &names);
    std::sort(names.begin(), names.end(), byNameIgnoringCase);
    const QString base = QDir::cleanPath(folder);
    // The second pass collects the folders alone, to know which names are exempt from the pattern:
    // with "*.dat" a folder "Maps" is still listed.
    QStringList folders;
    entries(held, nullptr, &folders);
    for (const QString &name : std::as_const(names)) {
        if (folders.contains(name) || wildcard.match(name).hasMatch())
            matching << base + QLatin1Char('/') + name;
    }
    return matching;
}

bool zepDeviceFiles::removeTree(const QString &drive, const QString &folder,
                                const std::function<void(const QString &, bool)> &log)
{
    zwFolderHandle held;
    if (!openFolder(held, drive, folder, false))
        return false;
    const QString base = QDir::cleanPath(folder);
    // Links are included here, unlike in listFiles; one left behind would keep its folder from
    // being empty. The results of the single removals are not looked at: an entry that stays makes
    // the removal of the folders above it fail, up to `folder` itself.
    walkTree(held, base, true,
             [&log](const zwFolderHandle &in, const QString &path, const QString &name) {
                 if (log)
                     log(path + QLatin1Char('/') + name, false);
                 in.remove(QFile::encodeName(name).constData());
             },
             [&log](const zwFolderHandle &in, const QString &path, const QString &name) {
                 if (log)
                     log(path + QLatin1Char('/') + name, true);
                 in.removeFolder(QFile::encodeName(name).constData());
             });
    // The walk's own handle is given up before the folder it holds is removed.
    held.close();
    if (log)
        log(base, true);
    // When `folder` is the drive, removeFolder refuses it and the empty relative path gives true
    // instead: the drive's root stays. A null result is ruled out, as openFolder has already
    // accepted the path.
    return removeFolder(drive, base) || relativeTo(drive, base).isEmpty();
}
