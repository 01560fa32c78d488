// zepDeviceFiles: removes, moves, folder creation and folder walks on a
// device drive (or any folder the program confines its work to).
//
// Each call reaches its folder from the drive's root one name at a time
// without following a link (zwFolderHandle), so a folder swapped for a link
// after the caller's check (zepDevicePath::resolveOnDrive) makes the call
// fail with ELOOP instead of acting outside the drive. A link met as the
// last name is acted on as the link itself, never through it.
//
// Paths are absolute and must lie inside `drive` as written (the drive's
// own links, such as a mount path under a linked folder, are resolved
// once); a path outside fails with EXDEV. Failures leave errno set.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class zwFolderHandle;

class zepDeviceFiles
{
public:
    // Removes a file or a link; a read-only file is made writable first
    // (FAT's read-only attribute refuses the removal otherwise).
    static bool remove(const QString &drive, const QString &path);
    // Adds the owner's read and write rights to a file (no link).
    static bool makeOwnerWritable(const QString &drive, const QString &path);
    // Removes an empty folder.
    static bool removeFolder(const QString &drive, const QString &path);
    // Moves `from` to `to` (on `toDrive`, the same volume); an existing
    // `to` is never replaced (EEXIST).
    static bool move(const QString &fromDrive, const QString &from, const QString &toDrive, const QString &to);
    // Makes the folder `folder` and the missing ones above it on the drive.
    static bool makePath(const QString &drive, const QString &folder);
    // The plain files (no links) in `folder` and the folders below it, the
    // entries of each folder in name order ignoring case, each folder's
    // files before its folders'. Empty when `folder` cannot be reached.
    static QStringList listFiles(const QString &drive, const QString &folder);
    // The plain files of `folder` whose name matches the wildcard `pattern`
    // ignoring case, and its folders whatever their names (as QDir::AllDirs
    // lists them), in name order ignoring case; no links.
    static QStringList listMatching(const QString &drive, const QString &folder, const QString &pattern);
    // Removes every file in and below `folder`, then each folder from the
    // deepest up, `folder` last; `log` is told each path before it goes.
    // Links are removed as links. False when `folder` cannot be reached.
    static bool removeTree(const QString &drive, const QString &folder,
                           const std::function<void(const QString &path, bool isFolder)> &log = {});

    // Opens the folder `folder` (inside `drive`) without following links,
    // making missing ones with `create`.
    static bool openFolder(zwFolderHandle &held, const QString &drive, const QString &folder, bool create);
};
