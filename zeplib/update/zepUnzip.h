// zepUnzip: the library's one class for zip archives, over QuaZip and zlib.
//
// Reading: setZipFile() opens an archive and lists its entries; unzip()
// extracts all of them under a folder, unzipFile() one of them to one file,
// with progress reports (TimeRemaining reg 1 at the start, reg 2 at most once
// per interval, reg 3 at 100 % after a complete extraction). Entry names
// without the UTF-8 flag are read as IBM866, flagged ones as UTF-8; sizes are
// 64-bit, so zip64 archives read as any other.
//
// Archives are outside input (downloads, backups): unzip() writes nothing
// outside its destination. Backslashes count as separators; names with ".."
// parts, absolute names, drive prefixes ("C:") and zero characters refuse
// the whole archive before anything is written, and so do two file names
// that differ only in case where the destination does not tell them apart
// (a device drive, FAT; elsewhere a lookup tells). An existing link that
// would lead a write out of the destination stops the extraction. An
// archive whose files and folders do not fit the destination's free space
// or its free file records (zepSpaceCheck; a name repeated counted once)
// is refused before anything is written (lackedSpace() then tells). A read error, a CRC mismatch or an entry that
// holds more than it declares fails the entry, its partial file is removed
// and the extraction stops with false; so does an entry whose file or folder
// cannot be made because a folder or a file of its name is in the way.
//
// Writing: zipDirList() builds a new archive from folder selections
// (deflate, names in UTF-8 with the UTF-8 flag, a name that is no UTF-8 as
// its own bytes without it, comment "Test comment"). The
// archive is written beside its path under a temporary name and renamed over
// it only when complete, so a failure leaves what was there before.
//
// Every operation answers false on failure; the reading side leaves the
// reason in errorString(), which a success never clears. Nothing throws.
// An instance is used by one thread; the abort flag is not consulted.
#pragma once

#include "zepBase.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <quazipfileinfo.h>

#include <memory>

class QuaZip;
class zepArchiveFile;
class zepReplacingFile;
class zwFolderHandle;

class zepUnzip : public zepBase
{
    Q_OBJECT
public:
    explicit zepUnzip(QObject *parent = nullptr);
    ~zepUnzip() override;

    // Opens the archive at `path` (replacing any open one) and lists its
    // entries. False with "Could not open <path>" when it cannot be opened,
    // or with the getFileList() text when its directory is damaged; the
    // instance then holds no archive.
    bool setZipFile(QString path);
    // Lists the entries of the open archive again, in archive order.
    bool getFileList();
    // The entries of the open archive as getFileList() read them.
    const QList<QuaZipFileInfo64> &entries() const { return m_Entries; }

    // The first entry, in archive order, whose name contains `part` (case
    // ignored): copies its name, compressed and uncompressed size into
    // `info` (other fields untouched) and answers true.
    bool findPartialFileName(QString part, QuaZipFileInfo64 &info);
    // The same search, giving the entry's name only.
    bool getZipPath(QString part, QString &name);

    // With `remove` set deletes what exists at `path` as a file (false with
    // "zepUnzip.directoryExist.error:Could not remove localfile <path>" when
    // that fails); then creates the folder that will hold it.
    bool directoryExist(QString path, bool remove);

    // Extracts the entry named `entryName` (exact name, as listed) of the
    // open archive to the file `destination` (truncated when present). On
    // failure the partial file is removed.
    bool unzipFile(QString entryName, QString destination);
    // Finds the entry with findPartialFileName(`part`) and extracts it to
    // `destination`, counting progress against that entry alone.
    bool unzipFileByPart(QString part, QString destination);
    // Extracts every entry under the folder `destination`: folder entries
    // (attribute bit 0x10, or a name ending in a separator) become folders,
    // file entries get their folders first. True only when every entry was
    // extracted completely; the closing reg 3 report follows only then.
    // Before anything is made the declared sizes are checked against the
    // destination's free space (files the archive replaces counted as
    // going): when they do not fit, false with "zepUnzip.unzip error: Not
    // enough space in ..." (zepSpaceCheck::fits) and no progress report.
    bool unzip(QString destination);
    // The last unzip() failed for lack of space.
    bool lackedSpace() const { return m_LackedSpace; }
    // The drive every extracted file must stay on (zepReplacingFile).
    void setDrive(const QString &drive) { m_Drive = drive; }

    // Creates the archive `archivePath` from the files that `sets` select.
    // A set is "folder|filter|filter..." (filters such as "*.set"; none
    // selects every file): every file below the folder, at any depth, whose
    // name matches (zepUtility::listFilesFiltered). Entry names are the
    // files' absolute paths with every occurrence of `strip` removed
    // (case-sensitive): with strip "/media/u/UNIT/" the file
    // "/media/u/UNIT/APP/a.set" becomes "APP/a.set", with "/media/u/UNIT" it
    // becomes "/APP/a.set". A missing folder adds nothing. False when a file
    // cannot be opened or read or the archive cannot be written; then
    // nothing is left at `archivePath` but what was there before. Reports
    // only through the trace and the base's error report (never
    // errorString()). The fourth text, which one caller passes, is ignored.
    bool zipDirList(QString archivePath, QStringList sets, QString strip,
                    QString ignored = QString());

    QString errorString() const { return m_Error; }
    // What the last failure of an extraction or of zipDirList was: the
    // system's error number of a failed write, create or rename of the file
    // being written (0 when it was no such write), and whether the archive
    // read was damaged (a read error, a CRC mismatch, a short entry).
    int writeErrno() const { return m_WriteErrno; }
    bool damaged() const { return m_Damaged; }

    // The relative path under which an entry named `name` may be written:
    // backslashes become "/", empty and "." parts are dropped. False for an
    // empty result, for a name holding a zero character (the file would be
    // cut at it) and for names that could leave the folder: absolute names,
    // drive prefixes ("C:..."), ".." parts.
    static bool safeEntryPath(const QString &name, QString *relative);
    // An entry name as a message shows it: a zero character as "\0", a
    // byte of a name that is no UTF-8 as "\xE9" (zepFileName::shown).
    static QString shownName(QString name);
    // The "version made by" host zipDirList writes (Unix).
    static constexpr uint kMadeOnUnix = 3;
    // The current entry of `zip` (open for reading) as getCurrentFileInfo
    // reads it, its name as the backup wrote it: UTF-8 when flagged so;
    // without the flag, in an archive made on Unix (as zipDirList makes
    // them) the bytes it is (zepFileName), in any other IBM866. The zip
    // library's error: UNZ_OK when the entry was read.
    static int backupEntry(QuaZip &zip, QuaZipFileInfo64 &info);

signals:
    // Declared for listeners of the original interface; never emitted.
    void writtenBytes(quint64 writecnt);
    // Progress of unzip(): classname "zepUnzip"; reg 1 start (0 s, 0 %),
    // reg 2 progress (seconds left, percent done), reg 3 end (0 s, 100 %).
    void TimeRemaining(QString classname, int reg, int seconds, int percent);

public slots:
    // Has no effect.
    void setZipProgress(int reg, qint64 bytes);
    // unzip() with an empty destination (so it fails), then finished() and
    // complete(objectName()).
    void unzipSlot();

private:
    // The failure's text, and what it was (see writeErrno and damaged).
    void setError(const QString &text, int writeErrno = 0, bool damaged = false);
    // Extracts the archive's current entry, which declares `declared`
    // bytes, into `out`; `entryName` and the target's path `destination`
    // name them in texts.
    bool extractCurrent(const QString &entryName, zepReplacingFile &out, const QString &destination,
                        quint64 declared);
    bool extractCurrentEntry(const QString &entryName, zepReplacingFile &out, const QString &destination,
                             quint64 declared);
    // Whether the entries, extracted to their `paths` below `destination`,
    // fit the free space and the free file records of its volume (the
    // error set when not); `foldsCase` when its names ignore case.
    bool spaceFits(const QString &destination, const QStringList &paths, bool foldsCase);
    // False, the error naming both entries, when two file entries differ
    // only in case and `foldsCase`: one would overwrite the other.
    bool namesStayApart(const QString &destination, const QStringList &paths, bool foldsCase);
    // Sets the error of `folder`, for entry `entryName`, that cannot be
    // made (a file in its way, or another cause); false.
    bool folderFailed(const QString &folder, const QString &entryName);
    void report(int reg);
    // Readies the place of a file entry of unzip(), `name` in `folder`:
    // removes what is there (as directoryExist does, which fails for a
    // folder); `target` names it.
    bool prepareTarget(const zwFolderHandle &folder, const QByteArray &name, const QString &target);

    QString m_ZipPath;
    QList<QuaZipFileInfo64> m_Entries;
    std::unique_ptr<zepArchiveFile> m_Device; // what m_Zip reads
    std::unique_ptr<QuaZip> m_Zip; // none for an archive without entries
    bool m_Open = false;
    int m_WriteErrno = 0;
    bool m_Damaged = false;
    QString m_Error;
    quint64 m_Written = 0;
    quint64 m_Total = 0;
    QElapsedTimer m_ReportTimer;
    QElapsedTimer m_RateTimer;
    QSet<QString> m_Swept; // folders swept of leftovers by this extraction
    QString m_Drive;
    QByteArray m_Buffer;
    bool m_LackedSpace = false;
};
