// zepReplacingFile: writes a new version of a file under a name of its own
// beside it and renames it over the file once complete, so the file is
// always the old version or the new one, never a part of either.
//
// Unlike QSaveFile it does not sync each file to disk: callers that write
// many files sync the volume once when they are done (zepUtility::
// syncVolume), which costs one flush instead of one per file.
//
// open(), write through file(), commit(). Destroyed without a commit (or
// after a failed one) it removes the temporary file and leaves the old one.
// One thread at a time.
//
// The temporary name is "<file>.<8 lowercase hex digits>". A process killed
// while writing leaves it behind; such a name beside an existing <file> is
// taken for ours (isLeftover) and removed by removeLeftovers, which every
// device connection runs over its drives (restores and installs connect
// first), except while this process still writes it; backups leave such
// names out. QSaveFile's "<file>.<6 letters>"
// counts as ours for the files this program saved on units that way
// (RestorePoint.txt, MapLoad.xml, *.abx), and for any target whose own
// write sweeps first (sweepFirst, removeLeftoversOf, openSaveFile).
//
// Given the drive it writes on, open() refuses a folder whose real location
// is off that drive, and reaches it without following links
// (zwFolderHandle), so a link planted after the caller's check is refused
// too; the temporary file is made, renamed and removed in that folder.
#pragma once

#include "zwFolderHandle.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

class zepReplacingFile
{
public:
    // With a drive, the target must stay on it (see above).
    explicit zepReplacingFile(const QString &target, const QString &drive = QString());
    ~zepReplacingFile();
    zepReplacingFile(const zepReplacingFile &) = delete;
    zepReplacingFile &operator=(const zepReplacingFile &) = delete;

    // Creates the temporary file, with the target's permissions when the
    // target exists. False when the target is a folder or cannot be
    // written, or no file can be made beside it.
    bool open(QIODevice::OpenMode extra = QIODevice::NotOpen);
    // Makes open() first remove what killed writes of this target left (it
    // lists the folder: for single known targets; writers of many files rely
    // on the connection's sweep).
    void sweepFirst() { m_SweepFirst = true; }
    QFile &file() { return m_File; }
    // Closes the temporary file (synced to disk first when `sync`) and
    // renames it over the target; a link there is replaced, not followed.
    bool commit(bool sync = false);
    // Removes the temporary file; the target stays as it is.
    void cancel();
    QString errorString() const { return m_Error; }

    // Whether `file` is a plain file (no link) with a temporary name of
    // this class beside an existing file it would have replaced.
    static bool isLeftover(const QFileInfo &file);
    // Removes every leftover in `folder` and the folders below it (links
    // are not followed); returns the paths removed.
    static QStringList removeLeftovers(const QString &folder);
    // Whether `file` is a plain file (no link) named after `target` with
    // this class's or QSaveFile's temporary suffix, in the target's folder.
    static bool isLeftoverOf(const QFileInfo &file, const QString &target);
    // Removes the leftovers of `target` before a write that is no
    // zepReplacingFile (a QSaveFile); returns the paths removed.
    static QStringList removeLeftoversOf(const QString &target);
    // Opens a QSaveFile after removing its target's leftovers.
    static bool openSaveFile(QSaveFile &file, QIODevice::OpenMode mode);

private:
    QString m_Target;
    QString m_Drive;
    zwFolderHandle m_Folder;
    QString m_Temporary;
    QString m_Writing; // m_Temporary's real path while it is written
    QFile m_File;
    QString m_Error;
    bool m_SweepFirst = false;
};
