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
// removed. Where that would be longer than the folder takes (a name of
// 240 bytes or more), only the start of <file> goes before the mark, so
// every name the folder takes can be written; a name longer than the
// folder takes is refused by open() before anything is made. Names are
// bytes (zepFileName): one that is no UTF-8 is written under its own.
//
// A process killed while writing leaves the temporary file behind; the
// owner of the folders written sweeps them (removeLeftovers: the device
// connection, the next run of an install or restore through sweepFirst).
// The writer holds a lock on its temporary file until the rename, and a
// sweep removes only files no one holds, so a write under way on another
// thread or process is never taken for a leftover. Backups leave such
// names out.
//
// Given the drive it writes on, open() refuses a folder whose real location
// is off that drive, and reaches it without following links
// (zwFolderHandle), so a link planted after the caller's check is refused
// too; the temporary file is made, renamed and removed in that folder. A
// caller that writes many files into folders it holds already
// (zepFolderChain) hands the folder over instead; given the folder held,
// it writes there, whatever its name leads to by then.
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
    // What the caller of the held-folder form knows of the target.
    enum class Target {
        Unknown,
        Absent, // removed by the caller just now: open() does not look again
    };
    // The file `name` in `folder`, which the caller reached and checked and
    // holds open until this object is gone; `folderKey` names that folder
    // for sweepFirst's set.
    zepReplacingFile(const zwFolderHandle &folder, const QString &name, const QString &folderKey,
                     Target target = Target::Unknown);
    // The target's folder is `folder`, held by the caller for the writer's
    // life; `target` names the file (and the folder in messages).
    zepReplacingFile(const QString &target, const zwFolderHandle &folder);
    ~zepReplacingFile();
    zepReplacingFile(const zepReplacingFile &) = delete;
    zepReplacingFile &operator=(const zepReplacingFile &) = delete;

    // Creates the temporary file, with the target's permissions when the
    // target exists. False when the target is a folder or cannot be
    // written, its name is longer than its folder takes (ENAMETOOLONG), or
    // no file can be made beside it.
    bool open(QIODevice::OpenMode extra = QIODevice::NotOpen);
    // Makes open() first remove the leftovers in the target's folder. With
    // `swept`, a folder already in the set is not listed again and the
    // folder swept is added: one sweep per folder for a run of many writes.
    void sweepFirst(QSet<QString> *swept = nullptr)
    {
        m_SweepFirst = true;
        m_Swept = swept;
    }
    // The temporary file as a QFile, once open() succeeded (opened on that
    // first use with the mode open() was given).
    QFile &file();
    // Writes straight to the temporary file, past file()'s buffer (use one
    // or the other); false with errorString() set when not all is written.
    bool write(const char *data, qint64 size);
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
    // A fresh temporary name for the file `name` (isTemporaryName holds),
    // for a caller that makes such a file itself; it is swept as a leftover
    // when no one holds it locked. At most `nameMax` bytes (the folder's
    // NAME_MAX; -1 for the usual 255), and never more than 255.
    static QString newTemporaryName(const QString &name, long nameMax = -1);
    // Removes, in `folder` only (not below), every plain file with a
    // temporary name that no writer holds. The folder is reached from
    // `drive` without following links and must lie inside it; nothing is
    // removed otherwise. Returns the paths removed.
    static QStringList removeLeftovers(const QString &drive, const QString &folder);

private:
    // Reaches and checks the target's folder (the held one given, or its
    // own); false with m_Error set. `keepMode` gets the rights of a target
    // that is a file, -1 for none.
    bool reachFolder(const QByteArray &entry, int &keepMode);
    const zwFolderHandle &folder() const { return m_Given ? *m_Given : m_Folder; }
    void closeFolder();
    // Records the error and answers false.
    bool failed(int error);

    QString m_Target;
    QString m_Drive;
    zwFolderHandle m_Folder;
    const zwFolderHandle *m_Given = nullptr;
    QString m_Name;
    QString m_FolderKey;
    Target m_Known = Target::Unknown;
    QString m_Temporary;
    int m_Fd = -1; // the temporary file, locked until renamed or removed
    QFile m_File;
    QIODevice::OpenMode m_Mode = QIODevice::NotOpen;
    int m_WriteError = 0; // of write()
    QString m_Error;
    int m_ErrorNumber = 0;
    bool m_SweepFirst = false;
    QSet<QString> *m_Swept = nullptr;
};
