// zepUtility: the device library's stateless helpers.
//
// Edition (SKU), program folder, application name and version, XML laid out
// for the trace, folder walks (delete, size, file lists) and key = value
// parsing; two statics normalise device paths and strip non-ASCII text.
// No operation reports an error: a missing file or folder gives an empty or
// zero result. Folder walks are breadth-first and iterative and never list
// or follow symbolic links, hidden entries included.
//
// Make one instance where it is needed (usually a local object); traces of
// the folder walks leave through its `log` signals.
#pragma once

#include "zepBase.h"

#include <QFileInfoList>
#include <QMap>
#include <QSaveFile>
#include <QStringList>

#include <functional>

class zwFolderHandle;

class zepUtility : public zepBase
{
    Q_OBJECT
public:
    zepUtility();

    // Value "SKU" of <program folder>/version.conf; "NA" when absent or empty.
    static QString getSKU();
    // The program folder: $ZW_PROGRAM_DIR when set, else the folder of the
    // executable (the current folder when no application object exists).
    static QString getAppDir();
    static QString getAppName();
    static QString getAppVersion();

    // One element per line, three spaces per level up to kMaxIndentLevels
    // levels (deeper lines keep that indentation), CR LF line ends; linear
    // in time and memory. Stops at the first XML error with what it produced
    // so far, and at a document type declaration (its entities are never
    // expanded). Only for the trace: callers lay a document out only when
    // zepBase::traceListened().
    QString prettyPrintXml(QString xml);
    // Real documents nest a few levels; deeper lines, which only a hostile
    // document has, keep the indentation of this level, so the trace of a
    // deep one stays a small multiple of its size.
    static constexpr int kMaxIndentLevels = 8;
    // Removes every file of the tree, then its folders deepest first. Links
    // are never followed, so nothing outside the folder is touched.
    void rmdir(QString path);
    qint64 getDirSize(QString path);
    QFileInfoList listFiles(QString path);
    // Files whose name matches one of the wildcard patterns (case ignored);
    // an empty pattern list matches every file.
    QFileInfoList listFilesFiltered(QString path, QStringList patterns);
    // Walks the files below the folder held as listFilesFiltered() chooses
    // and orders them, calling `each` with the folder held that holds a
    // file, the file's name and its path relative to `folder` ("sub/x.dat").
    // Names are the bytes the folder holds (zepFileName), so a name that is
    // no UTF-8 is walked too. Links and hidden entries are left out. False
    // when `each` answers false (the walk stops there) or a folder cannot
    // be read (errno set, its relative path in `unreadable`).
    using FileVisit = std::function<bool(const zwFolderHandle &in, const QString &name, const QString &relative)>;
    static bool walkFileNames(const zwFolderHandle &folder, const QStringList &patterns, const FileVisit &each,
                              QString *unreadable = nullptr);
    // Keys lower-cased and trimmed, values trimmed; the last line wins.
    QMap<QString, QString> parseKeyValues(QString text);
    // Sixty one-second busy waits with a trace line each. Nothing calls it.
    void testLogLoop();

    // Backslashes to "/", then QDir::cleanPath.
    static QString normalizePath(QString path);
    // Keeps only the characters below 128.
    static QString stripNonAscii(QString text);
    // This user's private temporary folder: $TMPDIR/Stashwell, else
    // $XDG_RUNTIME_DIR/Stashwell, else $XDG_CACHE_HOME/Stashwell/tmp
    // (~/.cache when unset), or the user's own folder beside a name another
    // user took ("<name>-XXXXXX", zwPrivateTemp). The same folder on every
    // run, so partial downloads can resume. privateTempFolderPath() only
    // names it: the folder held now, else the name the rule gives.
    static QString privateTempFolderPath();
    // That folder, held by the process (zwPrivateTemp: made 0700 when
    // missing, checked once on the folder held), as the path through its
    // descriptor ("/proc/self/fd/<n>"): everything written, read or started
    // there goes by this path or below it, never by the folder's name,
    // which another user may swap meanwhile. Empty when it is a link, no
    // folder, another user's or cannot be made.
    static QString privateTempFolder();
    // The same folder held in `held` of the caller's own. False (`held`
    // closed) as privateTempFolder().
    static bool holdPrivateTempFolder(zwFolderHandle &held);
    // A path for the user's eyes: one through a held folder
    // (privateTempFolder) as the folder's real place now; any other as it is.
    static QString shownPath(const QString &path);
    // <private temporary folder>/Download: where the update script of this
    // program's own update downloads Zw_Setup.zip, where its setup program
    // is unpacked, and where old installer files are removed before a new
    // download. Empty without a private temporary folder; not created here.
    static QString selfUpdateFolder();
    // Writes everything cached for the volume holding `path` to the device
    // (syncfs). False with the reason in `error` (and the system's error
    // number in `errorNumber`) when the volume reports a failed write; an
    // empty path is nothing to sync.
    static bool syncVolume(const QString &path, QString *error = nullptr, int *errorNumber = nullptr);
    // Flushes `file` and commits it; on any write error the temporary file
    // is dropped and the old file stays. Needed because QSaveFile::commit()
    // can report success when its last buffered block fails to reach the
    // disk (full volume, size limit), leaving the target cut short. The
    // system's reason for a failure goes to `reason` when given.
    static bool commitSaveFile(QSaveFile &file, QString *reason = nullptr);
    // The system's reason for the last failed operation on `file`: its own
    // error text, or the errno text where it kept none ("Unknown error").
    static QString failureReason(const QFileDevice &file);

private:
    enum class WalkMode { List, Size, Remove };
    // Breadth-first walk; returns false when a folder vanished mid-walk.
    bool walk(const QString &path, const QStringList *patterns, WalkMode mode,
              QFileInfoList *files, qint64 *size, QStringList *folders);
};
