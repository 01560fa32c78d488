// zepDevicePath: paths on device volumes.
//
// Device volumes are FAT, so their names are case-insensitive; the library
// resolves every device path through resolve(), which matches each missing
// component against the folder's entries without regard to case, so a
// device copied onto a case-sensitive file system reads as the unit does.
// isInside() keeps paths taken from device files on the device.
// resolveOnDrive() also refuses paths that a symbolic link on the device
// would lead off the drive, and hasLink() finds links on the way to a path.
#pragma once

#include <QString>

class zepDevicePath
{
public:
    // The normalised path with each component that does not exist as
    // written replaced by the first entry (in name order) that equals it
    // case-insensitively. Components after the first one that matches
    // nothing are kept as written, so a missing file resolves to a path
    // that does not exist.
    static QString resolve(const QString &path);

    // Whether `path` is `root` or lies below it, after normalisation. An
    // empty root holds nothing.
    static bool isInside(const QString &root, const QString &path);

    // resolve(path) when it lies inside `root` and its real location (links
    // of its existing part followed) does too; otherwise empty. Below a
    // root this process holds (zwFolderHandle::isHeldPath) no link may lie
    // on the way.
    static QString resolveOnDrive(const QString &root, const QString &path);

    // The real place of the existing `path` (links followed, as
    // QFileInfo::canonicalFilePath; empty when it does not exist), to be
    // opened by that name next. A path through a folder this process holds
    // (zwFolderHandle::isHeldPath) is only cleaned: turned into a name it
    // would lead wherever another user has swapped that name to by then.
    static QString realPath(const QString &path);

    // Whether any existing component of `path` below `root` is a symbolic
    // link (`root` itself is not looked at).
    static bool hasLink(const QString &root, const QString &path);
};
