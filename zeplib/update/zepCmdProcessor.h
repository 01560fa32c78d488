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
// after it was split, so a folder name never adds fields or lines.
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
    // text and code (1216, 1218, 1219, 1220, ...) on failure; on an exception
    // false with both left as given.
    bool downloadFile(QString url, QString localPath, QString &errorText, int &errorCode);
    // Runs the install wizard over a package's main archive on the device
    // copy; false after the wizard's own message or 1056.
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
    // Value tests: log texts and outcome.
    bool valueTest(const QString &valueText, const QString &range, bool indent, bool negate);
    void startSkip(const QString &marker);

    bool cmdIfExist(const QStringList &f);
    bool cmdIfNExist(const QStringList &f);
    bool cmdIfProductId(const QStringList &f);
    bool cmdIfNProductId(const QStringList &f);
    bool cmdIfOs(const QStringList &f);
    bool cmdIfOsVersion(const QStringList &f);
    bool cmdIfMapVersion(const QStringList &f);
    bool cmdIfMapVendorId(const QStringList &f);
    bool cmdIfAppVersion(const QStringList &f);
    bool cmdIfNAppVersion(const QStringList &f);
    bool cmdIfMapNameVersion(const QStringList &f);
    bool cmdIfNRestorePoint(const QStringList &f);
    bool cmdBlockEnd(const QStringList &f);
    bool cmdAbortThread(const QStringList &f);
    bool cmdNoAction(const QStringList &f);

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
};
