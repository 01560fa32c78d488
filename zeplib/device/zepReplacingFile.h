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
// first); backups leave such names out.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

class zepReplacingFile
{
public:
    explicit zepReplacingFile(const QString &target);
    ~zepReplacingFile();
    zepReplacingFile(const zepReplacingFile &) = delete;
    zepReplacingFile &operator=(const zepReplacingFile &) = delete;

    // Creates the temporary file, with the target's permissions when the
    // target exists. False when the target is a folder or cannot be
    // written, or no file can be made beside it.
    bool open(QIODevice::OpenMode extra = QIODevice::NotOpen);
    QFile &file() { return m_File; }
    // Closes the temporary file and renames it over the target.
    bool commit();
    // Removes the temporary file; the target stays as it is.
    void cancel();
    QString errorString() const { return m_Error; }

    // Whether `file` is a plain file (no link) with a temporary name of
    // this class beside an existing file it would have replaced.
    static bool isLeftover(const QFileInfo &file);
    // Removes every leftover in `folder` and the folders below it (links
    // are not followed); returns the paths removed.
    static QStringList removeLeftovers(const QString &folder);

private:
    QString m_Target;
    QString m_Temporary;
    QFile m_File;
    QString m_Error;
};
