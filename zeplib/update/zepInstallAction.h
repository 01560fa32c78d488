// zepInstallAction: one step of an install package, carried out on the
// attached device: Delete, Rename, Backup, Restore or the launch of a
// program the package brings along (the kind numbers below are stored in
// packages and binding).
//
// Paths in a package name the device's drives by the placeholders "\HDD"
// (unit drive) and "\SDMMC Card" (SD card); a path without one is joined
// with "/" to the root its kind uses (see Normalize). Resolved paths are
// matched case-insensitively against what exists (zepDevicePath), as on the
// device's FAT volumes. A resolved path that leaves its root (also through
// a symbolic link on the way, or being one), or a placeholder whose root is
// empty, is refused: the action touches nothing
// and fails with that text as its getLastCopyError().
//
// FileCopy writes a temporary file beside the destination and renames it
// over the destination only when every byte was written, so a failed copy
// leaves the old file in place. It does not sync each file: an install
// syncs the device's volumes once at its end (zepInstallWizard::execute).
// Files are made owner-writable before they are replaced or removed, never
// world-writable.
//
// Every file operation is kept in getLogLines() and, while "msg.ini" is in
// the program folder, appended to "<program folder>/zepInstallAction.log"
// (one Windows-1252 line per entry, CR LF). Failures are reported through
// zepBase::reportError (codes in the operations' comments); nothing throws.
//
// A package program (LAUNCH_EXE) runs only when the setting
// "AllowPackagePrograms" of data/zw2.conf in the program folder is "true";
// it is off by default, since a package is downloaded code.
//
// An action runs on its caller's thread and takes no lock.
#pragma once

#include "zepBase.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <utility>

class zepMFCArchive;
class zepSpaceCheck;

class zepInstallAction : public zepBase
{
    Q_OBJECT
public:
    enum Kind {
        NOTHING = 0,
        COPY_FILE = 1,
        Delete = 2,
        Rename = 3,
        EXECUTE_FILE = 4,
        REBOOT = 5,
        IS_SHELL_BUSY = 6,
        EXECUTE_BATCH = 7,
        Backup = 8,
        Restore = 9,
        FORMATTING = 10,
        LOCK_MAP = 11,
        LAUNCH_EXE = 12,
    };

    // Size of the chunks FileCopy reports; one copyProgress per chunk.
    static constexpr qint64 CopyChunk = 0x7000;
    // What FileCopy reads and writes at a time where it copies through a
    // buffer: whole chunks, about what cp moves (a larger block no longer
    // stays in the processor cache).
    static constexpr qint64 CopyBlock = 4 * CopyChunk;
    // What it asks the kernel to copy at a time where the kernel copies:
    // whole chunks, few calls.
    static constexpr qint64 KernelCopyBlock = 256 * CopyChunk;

    zepInstallAction();
    zepInstallAction(int kind, QString source, QString destination);
    ~zepInstallAction() override;

    // Folder of the unpacked package, unit-drive root ("\HDD") and SD-card
    // root ("\SDMMC Card"). Empty roots resolve plain paths to themselves.
    void setRoots(QString packageFolder, QString unitDrive, QString sdDrive);
    // Reads one "CAction" record: kind, source, destination.
    void ReadData(zepMFCArchive &archive);

    // Carries the action out. Delete always succeeds; Rename, Backup and
    // Restore fail when their source is missing or a copy fails (code 1248
    // for most reports); kinds without an implementation report their text
    // (code 0) and succeed, as do unknown kinds. A refused path fails.
    bool execute();
    // The install-log entries execute() would write; nothing is changed.
    bool preview();
    // Bytes execute() will copy (Backup and Restore; 0 for other kinds).
    qint64 getCopySize();
    // Tells `space` what execute() will write and remove, in its order:
    // the files Backup and Restore write (over the files they replace) and
    // those Delete removes. Nothing is changed.
    void planSpace(zepSpaceCheck &space);

    // Copies one file (inside the kernel where the file systems allow it,
    // else in CopyBlock pieces), emitting copyProgress for each
    // CopyChunk written. False with the reason in getLastCopyError()
    // (reported with code 1248): destination exists without overwrite,
    // source missing, a file that does not open, a write that fails
    // ("Action.FileCopy Write Error: ..."), a destination that cannot be
    // replaced. Works with or without roots; the paths are taken as they
    // are.
    bool FileCopy(QString source, QString destination, bool overwrite);

    // Resolves a package path: placeholders to their drive roots, else
    // joined to `prefix` with "/"; then slash-normalised, cleaned and
    // matched case-insensitively. Empty (after a Normalize error report,
    // code 0) when the path is refused.
    QString Normalize(QString prefix, QString path);

    // The drive every file a rootless Restore writes must stay on (links
    // followed); without one, and without roots, paths are taken as they are.
    void setDestinationDrive(const QString &drive) { m_DestinationDrive = drive; }

    void writeInstallLog(QString text);
    QStringList getLogLines() const { return m_LogLines; }
    QString getLastCopyError() const { return m_LastCopyError; }
    // The system's error number of the copy's failed write on its
    // destination; 0 when the copy failed otherwise.
    int getLastCopyErrno() const { return m_LastCopyErrno; }

    // Runs `program` with `argument` as its only argument for at most 30 s
    // (then ends it) and returns its standard output up to the first zero
    // byte, decoded as UTF-8; both the call and the output go to the
    // install log. The one-string form splits a command line first.
    QString shellOutput(QString program, QString argument);
    QString shellOutput(QString commandLine);

    // Whether the program folder's settings allow package programs to run.
    static bool packageProgramsAllowed();
    // Adds read and write for the owner (never for others) before a file is
    // replaced or removed; FAT volumes refuse and need none.
    static void makeOwnerWritable(const QString &path);

    int kind() const { return m_Kind; }
    QString source() const { return m_Source; }
    QString destination() const { return m_Destination; }

signals:
    void copyProgress(qint64 size, qint64 current, qint64 totalsize);

public slots:
    void onWrite(qint64 n);

private:
    bool executeDelete();
    bool executeRename();
    bool executeBackup();
    bool executeRestore();
    bool executeLaunch();
    void deleteFile(const QString &path, QString &trace);
    // The files (and, for a pattern, folders) Delete of `path` removes.
    QStringList deletedFiles(const QString &path);
    // The files Restore copies from `from` (a file, or every file below a
    // folder), each with the path it goes to under `to`.
    static QList<std::pair<QString, QString>> restoreFiles(const QString &from, const QString &to);
    // Restore's copy of one file; false stops a folder copy.
    bool restoreFile(const QString &file, const QString &target);
    // A refused path: reason kept as the copy error, action fails.
    bool refuse();
    // The source and destination of a Backup (unit to package) or a
    // Restore (package to unit), resolved in that order; false when
    // Normalize refused one.
    bool copyEnds(QString &from, QString &to);
    // The drive the destination resolved on (empty: none), that every file
    // written must stay on.
    QString writeDrive() const;
    // `path` resolved on `root` with links followed (zepDevicePath::
    // resolveOnDrive); empty after a Normalize error report when it lies,
    // or a link on its way leads, outside.
    QString onRoot(const QString &root, const QString &path);
    QString launchPath();
    // Output of the program (ended after 30 s), also written to the log.
    QString runProgram(const QString &program, const QStringList &args);
    static QString permissionText(const QString &path);
    // Records the copy's failure (with the error number of a failed write
    // in the destination's folder, zepFailure::errorAt) and answers false.
    bool copyFailed(const QString &text, int destinationError = 0, const QString &destination = QString());

    int m_Kind = NOTHING;
    QString m_Source;
    QString m_Destination;
    QString m_LastCopyError;
    int m_LastCopyErrno = 0;
    QString m_PackageFolder;
    QString m_UnitDrive;
    QString m_SDDrive;
    QStringList m_LogLines;
    QString m_RefusedText;
    // The root the last Normalize resolved against (empty: none).
    QString m_NormalizedRoot;
    QSet<QString> m_Swept; // folders this action swept of leftovers
    QString m_DestinationDrive;
};
