// zepCmdProcessor: the thread on which one update script runs.
//
// The owner gives the processor its own device copy (setPnd) and the six run
// parameters (setPndParams), may ask for the download list of a key
// (GetHttpLinks), then starts the thread in download-only or install mode
// with the enveloped key as script. On the thread the interpreter opens the
// key, expands its macros and runs the lines through one command table; every
// run ends with 767 "Install Thread Complete!" ("Install Error: %1" after an
// exception). Traces leave as LogChanged, library messages as sysmessage and
// progress as TimeRemaining, all emitted on the owner's thread.
//
// Scripts are outside input: the envelope authenticates nothing. Macro
// values (drive roots, the private temporary folder) are put into a line
// after it was split, so a folder name never adds fields or lines. Action
// commands read, write and remove only on the unit, the card and the
// private temporary folder (downloads: the temporary folder only); a path
// elsewhere fails as its command fails.
//
// Threads: the object lives on its creator's thread; run() and the commands
// run on the processor's thread. abortCmdProcess() may be called from any
// thread. The preparing and start operations refuse (traced) while the
// thread runs. The destructor stops a running thread and waits for its end;
// release() is the non-blocking form for owners that must not wait.
#pragma once

#include <QMutex>
#include <QPointer>
#include <QRecursiveMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

class zepBase;
class zepHttp;
class zepInstallWizard;
class zepPnd;

class zepCmdProcessor : public QThread
{
    Q_OBJECT
public:
    zepCmdProcessor();
    // Aborts a running download and run, then waits for the thread to end:
    // a running processor is never freed.
    ~zepCmdProcessor() override;

    // Deletes the processor now when idle; otherwise asks the run to stop
    // and lets the object delete itself when its thread has finished.
    void release();

    // Preparing operations of an idle processor (refused while running).
    // setPnd keeps a copy of `device` (null clears the copy).
    void setPnd(zepPnd *device);
    // Run parameters: 2 the unit drive root and 3 the SD-card root, used by
    // the macros when the device copy is not connected; the rest unused.
    void setPndParams(QString p1, QString p2, QString p3, QString p4, QString p5, QString p6);
    // The "%1 | %2" (address | local file) entries of the "http" lines that a
    // download-only run of `key` reaches. A text thrown on the way ends the
    // walk with the list so far; a key whose envelope digest fails throws
    // zepKeyContainer::ChecksumFailure to the caller.
    QStringList GetHttpLinks(QString key);

    // Start the thread in install or download-only mode with an enveloped
    // key. Refused (traced, no run) without a device copy or while running.
    // The abort flag is cleared here, so an abort right after a start holds.
    void startInstall(QString script);
    void startDownload(QString script);

    // Routines of the interpreter and its commands; they run on the
    // processor's thread during a run (GetHttpLinks: on the caller's).
    QString expandMacros(QString text);
    void traceEnter(QString name, QString args);
    void traceReturn(QString value);
    void reportError(QString text, bool raise, int code);
    // One resumable, verified download. False with the HTTP object's error
    // text and code (1216, 1218, 1219, 1220, ...; zepFailure::kComputerFull
    // when the file could not be written for want of room) on failure; on
    // an exception false with both left as given.
    bool downloadFile(QString url, QString localPath, QString &errorText, int &errorCode);
    // Runs the install wizard over a package's main archive on the device
    // copy; false after the wizard's own message, 1056 without the device,
    // or zepFailure::kDamaged for an archive that cannot be read.
    bool installPackage(QString archivePath);
    // Some comma item (trimmed, case kept; an empty item always) occurs in
    // the first five characters of the device's serial number.
    bool isProductInList(QString list);
    // `range` is "n" (equal) or "low-high" (both included), read as C-locale
    // numbers (no number: 0); any other form fails.
    bool isVersionInRange(double value, QString range);
    // 1: the kind the scripts call a PC.
    int osType();
    // "eject" has no effect on the device.
    void ejectDevice(QString path);

    // --- sizes, restore points and copies ------------------------------------
    // Size tests. checkMapDriveSize: 1 `size` bytes do not fit into the free
    // space of the path's volume, 0 they fit, -1 error (path missing or
    // volume not answering), -2 path not readable; a negative size counts
    // the map files (*.imi, *.mgi, *.poi) below the path as free.
    // sizeOver: 1 the files with a dot in their name below `source` (with
    // `wholeDrive`: the used space of the source's volume) do not fit into
    // the free space of `destination`'s volume, 0 they fit, -1 a path is
    // missing. A missing path also reports a missing unit (1056) or card
    // (1091).
    int checkMapDriveSize(QString path, double size);
    int sizeOver(QString source, QString destination, bool wholeDrive);
    // <unit>/SYS/RestorePoint.txt: the device copy's enveloped restore point
    // as one Windows-1252 line, written to a temporary name and renamed over
    // the old file. False with 1056 when the device copy is not connected,
    // false when it cannot be written (the old file then stays), reported
    // with the code of the cause (zepFailure), else 1248.
    bool createRestorePointFile();
    // Removes the restore point; true also when there was none, false with
    // 1056 when not connected or when the file stays.
    bool deleteRestorePointFile();
    bool restorePointExists();
    // One file copied through a temporary file renamed over `destination`,
    // missing folders made; a failed copy leaves the old destination. Paths
    // off the unit, the card and the private temporary folder are refused.
    bool copyFile(QString source, QString destination);
    // A file or folder tree copied through a Restore install action with
    // "zepCopy" progress: stage 1 at the start, stage 2 at most every 2 s
    // (OnCopyProgress), stage 3 at the end.
    void copyWithProgress(QString source, QString destination);
    // Milliseconds of a monotonic clock for the copy progress (tests set
    // their own; by default the process's steady clock). Idle only.
    void setCopyClock(std::function<qint64()> clock);
    qint64 copiedBytes() const { return m_CopiedBytes.load(); }
    qint64 totalCopySize() const { return m_TotalCopySize.load(); }

    bool downloadOnly() const { return m_DownloadOnly; }
    QStringList commands() const { return m_Commands; }
    QString script() const { return m_Script; }
    bool runFlag() const { return m_RunFlag; }
    bool abortRequested() const { return m_Abort.load(); }

signals:
    void sysmessage(quint32 cmd, QString desc);
    void LogChanged(QString entry);
    void TimeRemaining(QString classname, int reg, int seconds, int percent);
    void ErrorMsg(QByteArray error);
    // Emitted on the processor's thread when a download's HTTP object is gone.
    void downloadEnded();

public slots:
    // Sets the abort flag; a running download is aborted on its own thread
    // and the call returns after that download has ended.
    void abortCmdProcess();
    void setLog(QString entry);
    void onSysMsg(quint32 cmd, QString desc);
    void OnTimeRemain(QString classname, int reg, int seconds, int percent);
    // Library error record (code, text, second text, count, texts); missing
    // fields read as 0 or empty.
    void ErrorHandler(QByteArray error);
    // Progress of the running copy with progress: `size` bytes more were
    // written. Reports (trace and TimeRemaining stage 2) need more than
    // 2000 ms since the copy began or since the last report.
    void OnCopyProgress(qint64 size, qint64 current, qint64 totalsize);

protected:
    void run() override;
    // The interpreter: the body of run().
    void ProcessContent(QString key);

    // One command of the table. `fields` are trimmed, macros inserted; the
    // handler changes m_RunFlag and answers false to end the run.
    using Handler = bool (zepCmdProcessor::*)(const QStringList &fields);
    enum class Kind {
        Test,        // sets the run flag to its outcome
        BlockEnd,    // sets the run flag
        InstallTest, // download-only: logs the mode line and clears the flag
        InstallAction, // download-only: logs the mode line only
        Both,        // the same in both modes
        NoAction,    // accepted, does nothing
    };
    enum class Listing { Evaluate, Collect, Stop, Ignore, SleepFlag, BuffsizeFlag, WinmessageFlag };
    struct Command
    {
        const char *name;
        Kind kind;
        Handler handler; // null: not available in this build (fails, ends the run)
        Listing listing; // what the download list does with the line
    };
    static const Command *findCommand(const QString &command);

private:
    enum class Walk { Run, Listing };
    // Lines and fields of a prepared script, macros not yet inserted.
    struct Macros
    {
        QString wintemp, unitDrive, unit, sd;
    };
    QString prepareMacros(QString text, Macros &macros);
    static QString insertMacros(QString text, const Macros &macros);
    // Works through m_Commands as a run or as the download list.
    void walkLines(Walk walk, const Macros &macros, QStringList *links);
    bool dispatch(const Command *cmd, const QString &command, const QStringList &fields);
    bool notBuilt(const QString &command);
    void startThread(const QString &script, bool downloadOnly, bool traceStart);
    bool refuseWhileRunning(const QString &operation);
    QString devicePath(const QString &path);
    void startSkip(const QString &marker);

    // Each test serves its negated form too, told apart by the command name
    // (#ifexist and #ifnexist, ...); cmdIfValue serves the version and
    // vendor tests of the unit's values.
    bool cmdIfExist(const QStringList &f);
    bool cmdIfProductId(const QStringList &f);
    bool cmdIfOs(const QStringList &f);
    bool cmdIfValue(const QStringList &f);
    bool cmdIfMapNameVersion(const QStringList &f);
    bool cmdIfNRestorePoint(const QStringList &f);
    bool cmdBlockEnd(const QStringList &f);
    bool cmdAbortThread(const QStringList &f);
    bool cmdNoAction(const QStringList &f);
    // Size tests, restore points and copies (zepCmdCopy.cpp).
    bool cmdCheckMapDriveSize(const QStringList &f);
    bool cmdCopySizeOver(const QStringList &f);
    bool cmdCreateRestorePoint(const QStringList &f);
    bool cmdDeleteRestorePoint(const QStringList &f);
    bool cmdCopy(const QStringList &f);
    bool cmdCopyWProgress(const QStringList &f);
    // Action commands (zepCmdActions.cpp).
    bool cmdHttp(const QStringList &f);
    bool cmdSleep(const QStringList &f);
    bool cmdBuffsize(const QStringList &f);
    bool cmdWinmessage(const QStringList &f);
    bool cmdInstall(const QStringList &f);
    bool cmdUnzip(const QStringList &f);
    bool cmdDelete(const QStringList &f);
    bool cmdRmdir(const QStringList &f);
    bool cmdEject(const QStringList &f);
    bool cmdMapList(const QStringList &f);

    // Device check of the size tests: 1056 without the unit, 1091 without
    // the card.
    void checkDevice();
    // The unit and card roots of this run: the device copy's when it is
    // connected, else the run parameters (as the macros take them).
    QString unitRoot();
    QString cardRoot();
    // `path` resolved case-insensitively when it lies on the unit, the card
    // or the private temporary folder (links on the way not leading off
    // it); empty otherwise. With `tempOnly` only the temporary folder holds.
    // `root`, when given, receives the unit, card or temporary folder the
    // path was confined to.
    QString confined(const QString &path, bool tempOnly = false, QString *root = nullptr);
    QString outsideText(const QString &path, bool tempOnly = false);
    QString restorePointPath();
    qint64 copyClock();

    static const Command kCommands[];

    bool m_RunFlag = false;
    bool m_DownloadOnly = false;
    bool m_SkipToMarker = false;
    std::atomic<bool> m_Abort{false};
    QString m_SkipMarker;
    QString m_Script;
    QString m_Params[6];
    QStringList m_Commands;
    zepPnd *m_Pnd = nullptr;
    zepBase *m_Tracer = nullptr;
    QList<QMetaObject::Connection> m_TracerLinks;
    // The tracer is written by the run and by queued slots on the owner's
    // thread.
    QRecursiveMutex m_TraceLock;
    // Guards m_Amazon2 between the download routine and abortCmdProcess.
    QMutex m_HttpLock;
    zepHttp *m_Amazon2 = nullptr;
    QPointer<zepInstallWizard> m_Wizard;

    // Copy with progress: set on the processor's thread before the copy,
    // read and counted by OnCopyProgress on the owner's thread. Reports of
    // a copy whose generation has passed are dropped.
    std::function<qint64()> m_CopyClock;
    std::atomic<qint64> m_TotalCopySize{0};
    std::atomic<qint64> m_CopiedBytes{0};
    std::atomic<qint64> m_CopyStarted{0};
    std::atomic<qint64> m_LastCopyReport{0};
    std::atomic<quint64> m_CopyGeneration{0};
};
