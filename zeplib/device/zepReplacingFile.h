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
// The temporary name is "<file>.zwpart~<8 lowercase hex digits>"
// (isTemporaryName): a mark no user file carries, so a file with it is
// known as ours whether or not <file> exists, and one without it is never
// removed. A process killed while writing leaves it behind; the owner of the
// folders written sweeps them (removeLeftovers: the device connection, the
// next run of an install or restore through sweepFirst). The writer holds a
// lock on its temporary file until the rename, and a sweep removes only
// files no one holds, so a write under way on another thread or process is
// never taken for a leftover. Backups leave such names out.
//
// Given the drive it writes on, open() refuses a folder whose real location
// is off that drive, and reaches it without following links
// (zwFolderHandle), so a link planted after the caller's check is refused
// too; the temporary file is made, renamed and removed in that folder.
// Given the folder held by the caller, it writes there, whatever its name
// leads to by then.
#pragma once

#include "zwFolderHandle.h"

#include <QFile>
#include <QSet>
#include <QString>

class zepReplacingFile
{
public:
    // With a drive, the target must stay on it (see above).
    explicit zepReplacingFile(const QString &target, const QString &drive = QString());
    // The target's folder is `folder`, held by the caller for the writer's
    // life; `target` names the file (and the folder in messages).
    zepReplacingFile(const QString &target, const zwFolderHandle &folder);
    ~zepReplacingFile();
    zepReplacingFile(const zepReplacingFile &) = delete;
    zepReplacingFile &operator=(const zepReplacingFile &) = delete;

    // Creates the temporary file, with the target's permissions when the
    // target exists. False when the target is a folder or cannot be
    // written, or no file can be made beside it.
    bool open(QIODevice::OpenMode extra = QIODevice::NotOpen);
    // Makes open() first remove the leftovers in the target's folder. With
    // `swept`, a folder already in the set is not listed again and the
    // folder swept is added: one sweep per folder for a run of many writes.
    void sweepFirst(QSet<QString> *swept = nullptr)
    {
        m_SweepFirst = true;
        m_Swept = swept;
    }
    QFile &file() { return m_File; }
    // Closes the temporary file (synced to disk first when `sync`) and
    // renames it over the target; a link there is replaced, not followed.
    // With `sync` the folder is synced after the rename as well; false when
    // that fails (the target may already be the new file then).
    bool commit(bool sync = false);
    // Removes the temporary file; the target stays as it is.
    void cancel();
    QString errorString() const { return m_Error; }
    // The system's error number behind errorString(); 0 when none was told.
    int errorNumber() const { return m_ErrorNumber; }

    // Whether `name` (a file name, no folder) is a temporary name of this
    // class. The one rule for what counts as ours.
    static bool isTemporaryName(const QString &name);
    // Removes, in `folder` only (not below), every plain file with a
    // temporary name that no writer holds. The folder is reached from
    // `drive` without following links and must lie inside it; nothing is
    // removed otherwise. Returns the paths removed.
    static QStringList removeLeftovers(const QString &drive, const QString &folder);

private:
    // Records the error and answers false.
    bool failed(int error);

    QString m_Target;
    QString m_Drive;
    const zwFolderHandle *m_Held = nullptr;
    zwFolderHandle m_Folder;
    QString m_Temporary;
    int m_Fd = -1; // the temporary file, locked until renamed or removed
    QFile m_File;
    QString m_Error;
    int m_ErrorNumber = 0;
    bool m_SweepFirst = false;
    QSet<QString> *m_Swept = nullptr;
};
