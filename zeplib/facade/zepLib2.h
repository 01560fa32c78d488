// zepLib2: the library facade, the one object through which the control
// manager, the synchronisation and the dialogs reach an attached device, the
// device address book, the web services and the update pipeline.
//
// A caller makes an instance for a task, names it, calls its operations and
// deletes it. Each instance owns a device object and two update-script
// threads (download-only and install runs) and turns every event of its
// library objects into its own Qt signals: trace blocks (`logUpdate`, and
// the library trace file), library messages (`LibraryMessages`, then the
// thread's own `DownloadLibraryMessages` or `InstallLibraryMessages`) and
// progress (the codes 704..707, 720..723, 736..739 and the four progress
// signals).
//
// Every operation traces its entry and result through the facade's tracer,
// catches every failure of the library below it and answers false, an empty
// text or 0; nothing is thrown to the caller.
//
// The library trace file is <program folder>/zepPND.log, the user's alone
// (0600; never a link or another user's file), written (append,
// Windows-1252, one open per entry) only while <program folder>/msg.ini
// exists; the switch is tested at every entry, so creating or removing
// msg.ini takes effect at once. Signals are emitted either way.
//
// Threads: an instance lives in the thread that made it and is used only
// there; what its command threads report arrives queued on that thread.
// Deleting an instance never blocks on a running script: the running thread
// is asked to stop, keeps running until it has, and then deletes itself; it
// is unwired first, so nothing it reports reaches the deleted facade.
#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include "zepAddressRecord.h"

class zepAddressBook;
class zepBase;
class zepCmdProcessor;
class zepPnd;
class zepWebInterface;

class zepLib2 : public QObject
{
    Q_OBJECT
public:
    // The version the banners show.
    static constexpr const char *kVersion = "0.66";

    // Builds the members, wires their twelve connections and writes the
    // start banner to the trace file.
    explicit zepLib2(QObject *parent = nullptr, const QString &name = QString());
    // Writes the end banner, unwires and lets go of the members (a running
    // command thread is released, never freed under its run).
    ~zepLib2() override;

    // Flattened reply of the last web call: lower-case element name to
    // text. Written by the web-service operations, read by callers.
    QHash<QString, QString> m_ReplyValues;
    // Text of the reply document of the last web call (null until one).
    QString m_ReplyDocument;

    // ---------------------------------------------------------------- object
    // The code the last web operation left (0 on a new instance); traced as
    // "0x%1".
    int getLastErrorCode();
    // Asks each running command thread to abort and waits (bounded) for it.
    // Nothing calls it.
    void closeEvent();
    // Traces an error entry and changes nothing: the facade runs without a
    // proxy. The password is never traced.
    void setInternetProxy(QString host, int port, QString user, QString password);

    // Trace operations of all facade operations, forwarded to the tracer
    // ("zepLib2"). reportError writes the error entry "ERROR:(0) - text"
    // and raises no library message and no exception.
    void traceEnter(QString name, QString args = QString());
    void traceReturn(QString value = QString());
    void writeLog(QString text);
    void reportError(QString text);
    // Appends "text\r\n" to the trace file while msg.ini exists; best
    // effort, silent on failure.
    void writeLogFile(QString text);
    // The library id: the tracer's instance id (0..999).
    int libraryId() const;

    // ------------------------------------------------------------- device
    // Unit drive roots of the attached supported devices, in the USB device
    // library's order (clears the device object first).
    QStringList findUnit();
    // Connects the device object to the unit on `drive` ("drive" or
    // "drive|usb instance"); result traced as 1 or 0. What a killed write
    // left on the unit goes: temporary files, and the journal of a commit
    // of its database, rolled back (settleUnitBook).
    bool pndConnect(QString drive);
    // Empties the device object; `drive` is only traced.
    void pndDisconnect(QString drive);
    // The device-info document ("PndContent"); false when the unit does not
    // answer.
    bool getDeviceXml(QString &xml);
    // The contents document; on success it is traced before the result.
    bool getContentsXml(QString &xml);
    // Backup of the connected unit into the zip archive `path` (false with
    // library message 1056 when no unit answers).
    bool saveBackup(QString path);
    // Restores such an archive onto the connected unit; the (empty) result
    // is traced before the work.
    bool restoreBackup(QString path);
    // Getters of the connected device object; empty, 0 or false on failure.
    // getMapVersion and getPhantomVersion raise 1168 when there is none.
    QString getSoftwareVersion();
    QString getPndVolume();
    // The memory card's folder as the device object found it; empty for a
    // unit without one.
    QString getSDVolume();
    QString getMapVersion();
    QString getPhantomVersion();
    QString getSerialNumber();
    QString getPndModel();
    int getProductID();
    bool isConnected();
    QString getAdsData();

    // ------------------------------------------------------------- updates
    // Opens the download key and starts the download thread on it in
    // download-only mode. False for an empty key, a key whose envelope does
    // not open, a key whose script yields no download link ("No links found
    // to download") and while the download thread still runs (nothing is
    // changed then). Without a connected device the device values come from
    // the key (serialnumber; mapversion, version, unitversion: the last
    // present wins). A "ZW-Update" key first removes the installer files of
    // this program (Zw_Install.dmg, Zw_Setup.exe) from
    // zepUtility::selfUpdateFolder().
    bool DownloadUpdates(QString key);
    // Opens the download key and starts the install thread on it. A
    // "ZW-Update" key installs with the fixed device values and needs no
    // device; any other connects the device object to the first listed unit
    // that connects. False for an empty key, a key that does not open, no
    // unit that connects, and while the install thread still runs.
    bool InstallUpdates(QString key);
    // Ask a running download or install run to stop and wait for it at most
    // 3000 ms.
    void abortDownload();
    void abortInstall();
    // Extracts every entry of the zip archive `zipPath` under `destination`;
    // result traced as 1 or 0.
    bool unZipFile(QString zipPath, QString destination);
    // open: the text of the envelope `text`, up to its first zero byte;
    // otherwise the envelope around `text`. Empty on failure ("unknown" for
    // a digest that does not match). No entry or result trace.
    QString encrypt(QString text, bool open);

    // -------------------------------------------------------- address book
    // Address-book time stamp: FILETIME of now (UTC) less eight hours; needs
    // no device; 0 on failure.
    quint64 getAddressBookTimestamp();
    // Whether the connected unit keeps an .abx address book (kind 2).
    bool addressBookAvailable();
    // Kind of the connected unit's address book: 1 device database
    // (uds/UDS-Test32.edb), 2 .abx file (AddressBook/AddrBook.abx when that
    // folder exists, else usr/AddrBook.abx; the file need not exist), 0 none
    // ("No Database Name Found!"). `path` gets the file, resolved without
    // regard to letter case; empty for kind 0.
    int determineAddressBookName(QString &path);
    // Appends one new record per entry of the unit's address book; the
    // caller owns them. A missing .abx file is created empty first.
    bool readAddressBook(QList<zepAddressRecord *> &records);
    // Add, change or remove one entry (the caller's record) in the unit's
    // address book.
    bool insertAddressBook(zepAddressRecord *record);
    bool updateAddressBook(zepAddressRecord *record);
    bool deleteAddressBook(zepAddressRecord *record);
    // A batch of address-book changes (the pushes of a Sync): the reads and
    // changes until commit share one book object, so the unit's database is
    // opened once, with one walk to find what updates and deletes match
    // (zepAddressBook::beginBatch). Without queued, every change is written
    // before it returns. With it, changes wait and are written at once by a
    // flush (or the commit, or a read): on the unit's database in one
    // transaction of its store, on an .abx book in one rewrite. The caller
    // counts a change as on the unit only after the flush that carries it
    // succeeded, which it does only once they are there for good. Commit
    // ends the batch: false (reported) when anything it held could not be
    // written. A begin within a batch does nothing.
    void beginAddressBookBatch(bool queued = false);
    // Writes what the batch holds; then queues from now on or not. False
    // (reported) when the changes could not be written or did not stay on
    // the unit: none of them counts. True outside a batch.
    bool flushAddressBookBatch(bool queued);
    bool commitAddressBookBatch();
    // The zepFailure code of the cause of the last address-book read,
    // change, flush or commit of this instance when it failed on this
    // computer (the work copy of an .abx book in the private temporary
    // folder: kComputerFull, kComputerFailed); 0 when it went through or
    // failed on the unit. Read by the thread that made the call, or after it.
    quint32 addressBookComputerFailure() const { return m_BookComputerFailure; }

    // ===================================================== web services
    // Web-service operations and reachability probes: declared here, built
    // in zepLib2Web.cpp. They set m_LastErrorCode, m_ReplyValues and
    // m_ReplyDocument; every other operation leaves them alone.
    // >>> web-service operations and probes: declarations go here <<<
    //
    // Each operation makes one request at most, on the caller's thread, and
    // leaves the flattened reply in m_ReplyValues, the reply document in
    // m_ReplyDocument and the outcome in getLastErrorCode(): 0 a reply with
    // fields was read (the result still depends on it), 0x1004 a required
    // input was empty after trimming (nothing sent, m_ReplyDocument kept),
    // 0x1002 a reply without fields, 0x1003 an exception, otherwise the web
    // client's code (0x1000 time-out, 0x1001 HTTP status, 0x1003 transfer).
    // No password, user token or device token is traced.

    // Sign-in. True when the reply's "status" is "1", or when this reply
    // brought a non-empty "usertoken"; a token the caller passed in never
    // counts. `userToken` and `message` keep the caller's values where the
    // reply has no such key; "errmsg" wins over "message".
    bool wsLoginAuthorize(const QString &userName, const QString &password, QString &userToken, QString &message);
    // The three checks empty both outs first; true with the reply's
    // "downloadkey" (program: "download") in `downloadKey`. False with code
    // 0 means the service offers nothing. `downloadName` stays empty.
    bool wsCheckSoftwareUpdates(const QString &serialNumber, const QString &model, const QString &version,
                                QString &downloadName, QString &downloadKey);
    bool wsCheckZWUpdates(const QString &version, QString &downloadName, QString &downloadKey);
    // True once "downloadkey" is not empty; a "download" of the reply then
    // takes its place, even an empty one. The form without `firstFix` sends
    // an empty one.
    bool wsCheckContentPurchase(const QString &userToken, const QString &serialNumber, const QString &firstFix,
                                const QString &mapVersion, QString &downloadName, QString &downloadKey);
    bool wsCheckContentPurchase(const QString &userToken, const QString &serialNumber, const QString &mapVersion,
                                QString &downloadName, QString &downloadKey);
    bool wsSendAdsData(const QString &serialNumber, const QString &firstFix, const QString &adData);
    // True for any reply with fields, whatever its "status" (the caller
    // reads that from m_ReplyDocument); "pndtoken" and "message" go to the
    // outs when present.
    bool wsRegisterUnit(const QString &userToken, const QString &serialNumber, const QString &firstFix,
                        const QString &softwareVersion, QString &pndToken, QString &message);
    bool wsRegisterUnit(const QString &userToken, const QString &serialNumber, const QString &softwareVersion,
                        QString &pndToken, QString &message);
    // The content queries are true for any reply with fields; their out
    // text is never written (the reply is in m_ReplyDocument).
    bool wsGetWebContent(const QString &userToken, const QString &pndToken, const QString &firstFix, QString &text);
    bool wsGetWebContent(const QString &userToken, const QString &pndToken, QString &text);
    bool wsInstalledMaps(const QString &userToken, const QString &serialNumber, const QString &version,
                         const QString &firstFix);
    // `firstFix` is not sent.
    bool wsContentAvailable(const QString &userToken, const QString &contentType, const QString &serialNumber,
                            const QString &version, const QString &firstFix, QString &text);
    bool wsContentAvailable(const QString &userToken, const QString &contentType, const QString &serialNumber,
                            const QString &version);
    bool wsGetPOI(const QString &userToken, const QString &serialNumber, const QString &firstFix);
    // Sends nothing: false with 0x1002 once the user token is there.
    bool wsPostPOI(const QString &userToken, const QString &first, const QString &second, const QString &poiData);
    // Geocoding, without the web-service lock and without input test; the
    // result is traced as 1 or 0 and the out text is never written.
    bool wsGetAddressGeoCode(const QString &address, QString &text);
    bool wsGetReverseGeoCode(double latitude, double longitude, QString &text);
    // Cuts short this facade's own running web call, from any thread (it
    // fails with the client's 0x1003 and frees the lock itself), and tests
    // the process-wide web-service lock without holding it. A call of any
    // other facade is never touched. Returns true at once; no call of its
    // own, no change.
    bool releaseWebServiceLock();

    // Reachability within `timeout` ms per test. Network: a TCP connection
    // to the first public host, else to the second (settings
    // "WebService/NetworkProbeHost" and "NetworkProbeHost2" of data/zw2.conf,
    // "host[:port]"). Services: a GET of the geocoder's or the web service's
    // address (scheme, host and port as configured) answered with a 2xx.
    bool isConnectedToNetwork(int timeout);
    bool isConnectedToGeoLocationService(int timeout);
    bool isConnectedToWebService(int timeout);

    // Test seam: when set, every web operation and probe calls it with its
    // name just before its request; what it throws takes the operation's
    // failure path. Set it only while no operation runs.
    static void setWebFaultHook(std::function<void(const QString &operation)> hook);

    // ===================================================== end of web services

    // The command threads as they stand (tests; null never).
    zepCmdProcessor *downloadThread() const { return m_DownloadThread; }
    zepCmdProcessor *installThread() const { return m_InstallThread; }

signals:
    void logUpdate(QString strLog);
    void LibraryMessages(QString CodeDescription, quint32 LibCode);
    void TimeRemaining(int reg, int seconds, int percent);
    void DownloadTimeRemaining(int reg, int seconds, int percent);
    void UnzipTimeRemaining(int reg, int seconds, int percent);
    void InstallTimeRemaining(int reg, int seconds, int percent);
    void DownloadLibraryMessages(QString CodeDescription, quint32 LibCode);
    void InstallLibraryMessages(QString CodeDescription, quint32 LibCode);

public slots:
    // A library error record (code, text, second text, count, texts; a short
    // record reads as 0 and empty): LibraryMessages, then the trace line
    // "Library message (<decimal code>) - text".
    void onError(QByteArray error);
    // Every ">" becomes ">" and four blanks; then logUpdate and the trace
    // file.
    void onLog(QString strLog);
    // LibraryMessages, then "Library message (<hex code>) - desc".
    void onSysMsg(quint32 cmd, QString desc);
    // Progress of the objects of a run: traced, turned into the library
    // messages of the stage for "zepAmazon", "zepUnzip", "zepInstallWizard"
    // and "zepCopy" (exact names) and the row's progress signal; any other
    // class name gives only TimeRemaining.
    void OnTimeRemain(QString classname, int reg, int seconds, int percent);
    // As onError / onSysMsg, then the thread's own signal. A run that was
    // aborted tells nobody any more (its messages are only traced): a run
    // can outlast the abort's wait, and what it still says would reach the
    // next run's listeners as their own.
    void onDownloadError(QByteArray error);
    void onDownloadSysMsg(quint32 cmd, QString desc);
    void onInstallError(QByteArray error);
    void onInstallSysMsg(quint32 cmd, QString desc);

private:
    enum class Run { Download, Install };
    // The text of the exception being handled: a thrown QString as it is,
    // anything else "unknown". Call only inside a catch block.
    static QString exceptionText();
    // Connects or disconnects the four links of one command thread.
    void wireThread(Run run);
    void unwireThread(Run run);
    // Whether the signal being handled comes from a command thread whose
    // run was aborted; if so its message is traced as not passed on.
    bool fromAbortedRun(const QString &message);
    // A fresh command thread in place of an idle one; a running one stays
    // (one that already sent its end message is given up to 3000 ms to
    // return first).
    void renewThread(Run run);
    void abortRun(Run run);
    // The opened key's values; false (thread not started) when the
    // envelope does not open.
    bool openKeyValues(const QString &key, QHash<QString, QString> &values);
    // After a connection: a commit of the unit's database that a kill or a
    // pull cut short (its journal left beside it) is rolled back now, so
    // that what reads or copies the unit's files meets the book whole.
    void settleUnitBook();
    // The common part of insert, update and delete: connected test, kind,
    // the address book's call, traces.
    enum class BookChange { Insert, Update, Delete };
    bool changeAddressBook(BookChange change, zepAddressRecord *record);
    void quietUnlessTraced(zepBase &book);
    // The book of the open batch; null outside one.
    zepAddressBook *m_BatchBook = nullptr;
    std::atomic<quint32> m_BookComputerFailure{0};
    // The kind and files of the unit's book for a read or change: found
    // once for a batch (it holds the unit's book for its length), anew for
    // every call outside one (determineAddressBookName always looks anew).
    int bookFiles(QString &path, QString *layout);
    // The unit's drive into book; a batch's book keeps the one it has once
    // its files are found.
    void setBookDrive(zepAddressBook &book);
    struct BatchFiles
    {
        int kind = 0;
        QString path;
        QString layout;
    } m_BatchFiles;

    // >>> web-service private helpers go here <<<
    // Required inputs of a SOAP operation, in the order tested, each with
    // its refusal text.
    using RequiredInputs = QList<QPair<QString, const char *>>;
    // The shared steps of the SOAP operations: client, entry trace, input
    // test, request, reply test, then `read` for the result.
    bool runSoapOperation(const QString &name, const QString &traceArgs, const RequiredInputs &required,
                          const std::function<bool(zepWebInterface &)> &send, const std::function<bool()> &read);
    bool runGeocoding(const QString &name, const QString &traceArgs,
                      const std::function<bool(zepWebInterface &)> &send);
    // A client of this call: a child of the facade, its trace joined.
    zepWebInterface *makeWebClient();
    // The client of the call that runs now (null: none), for
    // releaseWebServiceLock on any thread.
    void setRunningClient(zepWebInterface *client);
    // Whether anyone reads the trace: the trace switch is on or something
    // listens to logUpdate. Library objects build no trace otherwise.
    bool traceWanted() const;
    // The reply's `key` into `downloadKey` when present; true (and the
    // "found" trace line) when the key is then not empty.
    bool readDownloadKey(const QString &key, QString &downloadKey);
    bool probeService(const QString &name, int timeout, bool geocoder);
    static void runWebFaultHook(const QString &operation);

    zepPnd *m_Pnd = nullptr;
    zepCmdProcessor *m_DownloadThread = nullptr;
    zepCmdProcessor *m_InstallThread = nullptr;
    zepBase *m_Tracer = nullptr;
    QMutex m_ClientLock;
    zepWebInterface *m_RunningClient = nullptr;
    // Given to every web and HTTP object; never changed (no proxy).
    QString m_ProxyHost;
    int m_ProxyPort = 0;
    QString m_ProxyUser;
    QString m_ProxyPassword;
    int m_LastErrorCode = 0;
    // Whether the current thread's run sent its end message (767).
    bool m_DownloadEnded = false;
    bool m_InstallEnded = false;

    QList<QMetaObject::Connection> m_OwnLinks;
    QList<QMetaObject::Connection> m_DownloadLinks;
    QList<QMetaObject::Connection> m_InstallLinks;
};
