// ZWCtrlMgr: the process-wide control manager. One QObject on the GUI thread
// that owns the user profiles with their registered devices and the list of
// connected devices, keeps the device database in step with the units,
// watches arrival and removal, and offers the settings, language and
// autostart operations to the user interface.
//
// Threads: the profiles, their devices and active serials, pActProfile and
// vConnectedDevs change only on the GUI thread, under the manager's lock.
// Code on another thread reads them only as a copy taken under that lock
// (GetDevList). The device monitor re-reads the units on a
// thread of its own and hands its results back through queued signals.
//
// The sources are split by concern: ZWCtrlMgr.cpp (start-up, look-ups),
// ZWCtrlMgrDevices.cpp (device rows, arrival and removal) and
// ZWCtrlMgrSettings.cpp (settings, language, autostart).
#pragma once

#include "USBNotification.h"
#include "ZWDeviceFault.h"
#include "ZWSyncPush.h"
#include "ZWUserProfile.h"
#include "zwDeviceWatcher.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

class DevMonitorThread;
class QPixmap;
class QTranslator;
class USBMonitor;
class UpdateMonitorThread;
class zepLib2;
class zwProcessStarter;
class zwUrlOpener;
struct LogItemInfo;
struct DEVICEXMLINFO;
struct WebContentUpdateInfo;
class CheckSpecifiedContentUpdatesXML;
struct GEOCODEINFO;
struct REVERSEGEOINFO;
struct zepAddressRecord;
class ZWDBProxy;

// Kinds of a device change.
enum { DEV_IN = 1, DEV_OFF = 2 };

// The dialog-open mark: a count, so a nested dialog closing does not clear
// it while an outer one is still open. GUI thread only.
class ZWDialogOpenCount
{
public:
    void open() { ++m_count; }
    void close()
    {
        if (m_count > 0)
            --m_count;
    }
    operator bool() const { return m_count > 0; }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// The geocoder's match records under the names the address-book code uses.
using GeoConverAddressInfo = REVERSEGEOINFO;
using AddressGeoCodeInfo = GEOCODEINFO;

class ZWCtrlMgr : public QObject
{
    Q_OBJECT

public:
    // Update kinds: the flags the checks report, OR-ed, and the kinds of
    // the update jobs. A failed device check reports 128 alone.
    enum UpdateKind {
        ZW_UPDATE = 1,             // a newer version of this program
        SW_UPDATE = 2,             // device software
        CONTENT_UPDATE = 4,        // map or content
        PURCHASED_CONTENT = 16,    // purchased content waits in Unlocks
        PHANTOM_ALERT_CONTENT = 32 // the named alert content is offered
    };
    // The state of an update job whose download has finished.
    enum { UPDATE_DOWNLOADED = 3 };

    // Library message codes that name why a backup, restore, install or
    // download failed (the library's zepFailure codes), and the manager's
    // own code for a restore without a backup.
    enum FailureCode : quint32 {
        FailNotConnected = 0x420,   // the unit is not, or no longer, attached
        FailDeviceReadOnly = 0x4F0, // the unit refuses writes
        FailDeviceFull = 0x4F1,     // no room on the unit or its card
        FailComputerFull = 0x4F2,   // no room on this computer
        FailDamaged = 0x4F3,        // a file the work reads is damaged
        FailUnsafeEntry = 0x4F4,    // a backup holds an entry that cannot go onto the unit safely
        FailNoBackup = 0x10001,     // no backup of the unit on this computer
        FailBackupFolder = 0x10002, // Backups is a link, another user's or no folder
        FailBackupNotOwn = 0x10003, // the backup is a link, another user's or no plain file
    };
    // The bytes needed and free that a library failure text tells (each -1
    // when it tells none).
    struct SpaceShortage
    {
        qint64 needed = -1;
        qint64 free = -1;
        bool known() const { return needed >= 0 || free >= 0; }
    };
    static SpaceShortage spaceShortage(const QString &libraryText);
    // Whether the unit the manager's facade instance works on (the active
    // one, onto which updates install) has its memory card: its card
    // folder is there.
    bool hasMemoryCard();

    // How the manager watches and re-reads devices. The defaults are the
    // program's; tests drive the watcher by hand and shorten the waits.
    struct Options
    {
        zwDeviceWatcher::Mode watcherMode = zwDeviceWatcher::Mode::Automatic;
        int settleMs = 2000;    // wait after a notification before the re-read
        int failDelayMs = 1500; // extra wait after a unit that cannot be connected
    };

    // The manager, constructed on the first call (on the GUI thread, after
    // the settings manager exists); the pointer is published only once the
    // start-up has finished. Never null. Deleted with the application
    // object at the latest.
    static ZWCtrlMgr *getInstance();

    // Builds a manager over the program folder and runs the start-up.
    // getInstance keeps the program's one; tests build their own.
    ZWCtrlMgr();
    explicit ZWCtrlMgr(const Options &options);
    // Stops the watcher and the device monitor and waits for their threads.
    ~ZWCtrlMgr() override;

    // The meta-types that cross threads in queued signals. Called by the
    // constructor; harmless to call again.
    static void registerControlTypes();

    // Start-up reading of connected devices and profiles; run once by the
    // constructor.
    void Init();

    // Look-ups; they never fail (null, -1 or the empty text when not found).
    // GUI thread (GetUserProfile also from the update checks).
    ZWUserProfile *GetUserProfile(const QString &user);
    QString GetActDevName(const QString &user);
    // dev's name as it is named now: that of the entry with dev's serial in
    // user's profile (a rename changes it), else dev's own.
    QString GetDevName(const QString &user, const ZWUserProfile::DEVINFO &dev);
    int GetDevIndex(const QString &user, const QString &sn);
    int GetConnectedDevIndex(const QString &user);
    QString GetActDevSn(const QString &user);
    // The "subs" value of sn's serial row in the account database open under
    // connection; empty when there is no such row or column.
    QString GetSubsBySN(const QString &connection, const QString &sn);

    // A copy of the connected devices, taken under the lock: any thread.
    QVector<ZWUserProfile::DEVINFO> GetDevList() const;
    // Replaces the connected devices. GUI thread.
    void SetDevList(const QVector<ZWUserProfile::DEVINFO> &list);
    // Binds pLib to the drive of the connected device with serial sn, so the
    // later device calls reach that unit; nothing without pLib or such a
    // device. A failed connection is not told.
    void ConnectLibToDevice(const QString &sn);

    // Device rows (device.db). GUI thread.
    // Connects lib again to dev's unit; when that works, refreshes the first
    // entry with dev's serial in every profile and writes the unit's rows.
    void UpdateDB(const ZWUserProfile::DEVINFO &dev, zepLib2 *lib);
    // Fills *info from the unit's device-info document; untouched on failure.
    void GetDevData(DEVICEXMLINFO *info, zepLib2 *lib);
    // Stores the address count of sn's PNDs row (no row is created) and
    // emits UpdatePoiNumber(sn), also when nothing was stored.
    void setDevicePoiNumber(const QString &sn, int pois);
    // Sets bConnected of every profile device by whether list holds its serial.
    void UpdateAllDevState(const QVector<ZWUserProfile::DEVINFO> &list);

    // Settings (data/zw2.conf, profiles/conf.conf, version.conf); each call
    // opens its file anew. A missing key reads as its default.
    int GetBubbleType();
    QString GetActiveLogin();
    bool IsAutoValidate();
    bool IsRunStartUp();
    bool IsAutoBackup();
    bool IsUnitKilo();
    bool IsCheckUpdateOn();
    void SetUpdateTime();
    void SetAutoValidate(bool on);
    void SetAutoBackup(bool on);
    void SetUnits(int nOpt);
    void SetUpdateOption(int nOpt);
    int GetLanguageIndex();
    // The locale of the language the program shows (GetLanguageIndex):
    // what dates, calendars and sizes on the screen follow.
    QLocale languageLocale();
    int GetLanguageID();
    QString GetVersion();
    QString GetSKU();
    QString IsShowMileageReport();
    // Writes or removes the autostart entry (the quoted launcher of the
    // program folder) and stores "RunStartUp".
    void SetRunStartUp(bool on);
    // Loads the index's translation into appTranslator(), stores its code,
    // emits BroardcastLangChange(index) and BroadcastUnitChange(0).
    void ChangeLanguage(int index);
    bool renameStartMenuShortcut(const QString &code);

    // ---- Sign-in, device registration, update checks, purchased content ----
    // Built in ZWCtrlMgrAccount.cpp, ZWCtrlMgrUpdate.cpp, ZWCtrlMgrWebCheck.cpp
    // and ZWCtrlMgrPurchase.cpp; the thread is UpdateMonitorThread.
    //
    // The account operations run on the GUI thread. The web checks run on
    // the thread of their caller (the update thread or a dialog on the GUI
    // thread): they read profiles only as copies taken under the lock, and
    // what they find is written into the profile entries (and
    // selfUpdateInfo) on the GUI thread, at once when called there, else
    // queued ahead of any signal their thread emits afterwards.

    // Wait cursor around long work. on: the application's override cursor
    // becomes the wait cursor; off: it is restored 1 s later by a timer.
    // Every on is followed by one off; an off takes down only a cursor an
    // on put up. Nothing happens without a GUI application. GUI thread.
    void SetWaitCursor(bool on);
    // Takes down at once every wait cursor still up, for work whose off
    // will never come: the address-book page calls it as it goes, since
    // work cut short by the page's going (a deletion waiting on its worker)
    // ends without its off. An off of before that takes down nothing: the
    // cursors up then are of later work. GUI thread.
    void EndWaitCursors();
    // After a large task (a Sync): what its threads freed goes back to the
    // system instead of staying with the allocator.
    static void returnFreeMemory();
    // Makes user the active profile and stores "activeLogin"; a user without
    // profile folder gets the folder, "FirstUsed", the account database and
    // a profile record. A name ZWLocalNames refuses, or a folder that exists
    // without a profile record, changes nothing.
    void SetActUser(const QString &user);
    // Signs user in through pLib. True only when the service answered with
    // status "1"; message gets the service's message. remember: the
    // password is kept (protected) for automatic login; activate: user
    // becomes the active, logged-in profile, and the login fails when that
    // profile cannot be made active. A failed login changes nothing.
    bool UserLogin(const QString &user, const QString &password, QString &message, bool remember, bool activate);
    // Makes sn user's active device, connects pLib to it when connected;
    // check: restarts the update thread with a check one second later.
    void SetActDev(const QString &user, const QString &sn, bool check);
    // Registers the connected device dev (sName: the name the user gave) to
    // user: "default" without a web call, any other user at the service
    // (accepted only on status "SUCCESS" or "REGISTERED" with a device
    // token). A serial registered before has its row and entry updated.
    bool RegDev(const QString &user, const ZWUserProfile::DEVINFO &dev);
    // Stops the update thread, deletes dev's serial row and user's Unlocks
    // rows of it, drops the first entry of it; emits SyncStatusUpdate.
    void RemoveDev(const QString &user, const ZWUserProfile::DEVINFO &dev);
    // Clears bLogIn of every profile (nobody is signed in), under the lock.
    void SignOutAll();
    // Whether name can name a device: it holds something besides blanks.
    static bool isDeviceName(const QString &name);
    // Sets sName of the first entry with sn in user's profile, under the
    // lock; nothing without such a profile or entry, nor for a name that
    // is none (isDeviceName).
    void SetDevName(const QString &user, const QString &sn, const QString &name);

    // The update thread (pUpdateThread). exitUpdateThread sets its stop
    // first (a running sequence ends after its current check, a pending
    // arrival check is dropped), waits for it (an idle thread ends at once;
    // one in a web check is waited for in a local event loop, where the GUI
    // thread paints and runs its timers and user input waits) and deletes
    // it; nothing happens without one. restratUpdateThread replaces it by one that
    // checks only on its timer and after arrivals.
    void exitUpdateThread();
    void restratUpdateThread();
    // For the update-check dialog: emits the signal BroadcastTrayUpdate
    // with nStyle and the empty serial.
    void BroadcastTrayUpdate(int nStyle);
    // The manual check of one registered device, on the caller's thread:
    // the device's flags (2, 4, 16, 32 OR-ed), or 128 alone when the
    // software or purchase check failed (then no signal); otherwise emits
    // BroadcastUpdate(flags, sn).
    int CheckDevUpdate(const QString &user, const QString &sn);
    // Pass-throughs to pLib; false (or nothing) without it.
    bool DownloadUpdates(const QString &key);
    bool InstallUpdates(const QString &key);
    void abortDownload();
    void abortInstall();
    bool unZipFile(const QString &zipPath, const QString &destination);
    // End of a manual check: the check facade still held in pCheckLib (if
    // any) cuts its own call short and goes (pCheckLib is null at once; the
    // instance is deleted when control is back in the event loop). No other
    // call is touched.
    void releaseWebServiceLocks();

    // This program's own update: the folder of the private temporary folder
    // that its update script downloads Zw_Setup.zip to, where the setup
    // program is unpacked and where the facade removes old installer files
    // (zepUtility::selfUpdateFolder), as a path through the folder held, so
    // nothing swapped in at its name is unpacked or started; empty without
    // a private temporary folder.
    static QString selfUpdateFolder();
    // Whether the downloaded setup program may be started: "true" in
    // "StartDownloadedSetup" of data/zw2.conf. Off by default, because the
    // archive is checked only by the MD5 its server names.
    bool IsStartDownloadedSetup();
    // Makes `name` in `folder` (selfUpdateFolder) a program only the user
    // may run (0700): the setup program unpacked from this program's own
    // download, whose MD5 matched, whatever mode the archive gave it. False
    // (logged with the reason) when it is no plain file of the user's there.
    static bool makeSetupRunnable(const QString &folder, const QString &name);
    // Starts program detached with arguments (in `workingDir` when given)
    // through the process starter; true when it was started.
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir = QString());
    // A path for the user's eyes: one below selfUpdateFolder(), which leads
    // through the folder's descriptor, as that folder's real place now
    // (zepUtility::shownPath); any other as it is.
    static QString shownPath(const QString &path);
    // The starter of programs (not owned; null: the real one). Tests record.
    void setProcessStarter(zwProcessStarter *starter);
    // Opens address in the browser through the URL opener when it is an
    // http or https address with a host (shop pages named by web replies);
    // anything else is logged and refused. True when it was handed on.
    bool openWebLink(const QString &address);

    // Web checks, any thread; each makes one call through a facade of its
    // own ("zepLib2-CheckUpdate", held in pCheckLib while a check runs on
    // the GUI thread) and returns its flag, 0 or 128 (a failed call with a
    // non-zero error code). The out texts are left empty.
    // A newer version of this program than `version`: 1; fills
    // selfUpdateInfo and emits BroadcastUpdate(1, "").
    int CheckZWUpdate(const QString &user, const QString &version, QString &out);
    // Device software (2), map and content purchases (4), the named alert
    // content (32, never 128) for the profile entry with dev's serial.
    int CheckDevSoftwareUpdate(const QString &user, const ZWUserProfile::DEVINFO &dev, QString &out);
    int CheckContentPurhase(const QString &user, const ZWUserProfile::DEVINFO &dev, QString &out);
    int CheckSpecifiedContentUpdate(const QString &user, const ZWUserProfile::DEVINFO &dev, QString &out);
    // Purchased web content into table Unlocks: 16 when at least one is
    // stored, 128 for a failed call, else 0.
    int CheckWebContetnt(const QString &user, const ZWUserProfile::DEVINFO &dev);
    // Rows of Unlocks (connection "device", on the calling thread's own
    // connection). failed reports a failed write. UpdateUnlocks: true when
    // at least one item is in the table afterwards; the other: true when a
    // row was inserted.
    bool UpdateUnlocks(const QString &user, const ZWUserProfile::DEVINFO &dev,
                       const QList<WebContentUpdateInfo> &items, bool &failed);
    bool UpdateUnlocks_SpecifiedContent(const QString &user, const ZWUserProfile::DEVINFO &dev,
                                        const CheckSpecifiedContentUpdatesXML &reply, bool &failed);

    // Copies taken under the lock, for any thread: the profile of user, the
    // active profile (nothing when none), the own-program update record.
    std::optional<ZWUserProfile> CopyUserProfile(const QString &user) const;
    std::optional<ZWUserProfile> CopyActiveProfile() const;
    SELFUPDATEINFO GetSelfUpdateInfo() const;

    // Test seam: the update thread's waits (start, timer period, after an
    // arrival), taken by threads started afterwards.
    void setUpdateDelays(int startMs, int periodMs, int arrivalMs);
    int updateStartDelay() const { return m_updateDelays[0]; }
    int updatePeriod() const { return m_updateDelays[1]; }
    int updateArrivalDelay() const { return m_updateDelays[2]; }

public slots:
    // From the update thread (queued): stores "UpdateTime", then emits
    // BroadcastUpdate; the tray's summary goes on as BroadcastTrayUpdate
    // with the empty serial.
    void slotsCheckUpdate(int nUpdate, QString sSn);
    void slotsTaryUpdate(int nUpdate, QString sSn);

private:
    // Runs fn on the first entry with sn of user's profile, on the GUI
    // thread under the lock: now when called there, else queued.
    void applyToDevice(const QString &user, const QString &sn,
                       const std::function<void(ZWUserProfile::DEVINFO &)> &fn);
    // Stores info as selfUpdateInfo on the GUI thread (as above), then,
    // when announce, emits BroadcastUpdate(1, "") there.
    void applySelfUpdate(const SELFUPDATEINFO &info, bool announce);
    void startUpdateThread(bool checkAtStart);
    // Makes dev the profile's active device and its entry of that serial
    // (appended when there is none), under the lock.
    void upsertDevice(ZWUserProfile *profile, const ZWUserProfile::DEVINFO &dev);
    int m_updateDelays[3] = {1000, 240000, 20000};

public:

    // ------------------------------------------------------- address book
    // The device address book through pLib, geocoding and validation, the
    // user's local address book (<user>_AB.db: master rows with SN "1" and
    // one copy per registered device), deletion records and the state to
    // country table. Sources: ZWCtrlMgrAddressBook.cpp (device, web),
    // ZWCtrlMgrABStore.cpp (local rows). None of them throws; each runs on
    // its caller's thread (GUI or the synchronisation's worker) and reads
    // the active profile there under the lock when not on the GUI thread.
    // A geocoding request on pLib and the read of its reply document happen
    // under m_geoLock, so a request of another thread cannot come between.

    // Device entries, appended to list (the caller deletes them, also after
    // a failure). With needCheckCity an entry without a state gets state,
    // city and first line from the reverse geocoder; a failure there ends
    // the read with false when *serverBusy is set. Every stamp handed out is
    // on the scale of timestampViaDll whatever the book kind and time zone,
    // and no text is null. asRead, when given, gets a copy of each entry
    // before the reverse geocoding, and kind the book's kind
    // (addressBookKind).
    bool readAddressBook(QList<zepAddressRecord *> &list, bool *serverBusy, bool needCheckCity,
                         QList<zepAddressRecord> *asRead = nullptr, int *kind = nullptr);
    bool GetReverseGeoCode(double latitude, double longitude, GeoConverAddressInfo *out);
    // Write one entry; on success the time stamp the device kept (on the
    // scale of timestampViaDll) goes into the local row (id, sn) of
    // connection, and *stampStored tells whether that local write went in.
    // Without storeStamp the row's stamp is left to the caller (record's
    // timestamp then holds it), and *stampStored is true. bookKind, when
    // not 0, is the book's kind (addressBookKind) the caller knows.
    bool insertPNDAddressBook(zepAddressRecord *record, const QVariant &id, const QVariant &sn,
                              const QString &connection, bool *stampStored = nullptr, bool storeStamp = true,
                              int bookKind = 0);
    bool updatePNDAddressBook(zepAddressRecord *record, const QVariant &id, const QVariant &sn,
                              const QString &connection, bool *stampStored = nullptr, bool storeStamp = true,
                              int bookKind = 0);
    // What kept the connected unit's address book from being read or
    // written, asked right after the failing call on the same thread
    // (duringRun: after a run's first read). Looks only; see ZWDeviceFault.
    ZWDeviceFault::Kind deviceFault(bool duringRun);
    // The kind of the connected unit's address book: 1 its device database,
    // 2 an .abx file, 0 none found.
    int addressBookKind();
    // The record as a book of kind hands its texts back once written.
    zepAddressRecord storedForm(const zepAddressRecord &record, int kind) const;
    bool deletePNDAddressBook(zepAddressRecord *record);
    // The device-book reads and writes of one Sync run as one batch of the
    // library (zepLib2::beginAddressBookBatch): the guard begins it and
    // commits it as it goes; a commit that fails is logged. With queued, an
    // .abx book's changes wait for flush (see zepLib2::flushAddressBookBatch).
    class PNDAddressBookBatch
    {
    public:
        explicit PNDAddressBookBatch(ZWCtrlMgr *mgr, bool queued = false);
        ~PNDAddressBookBatch();
        // Writes the queued changes, then queues from now on or not; false
        // when they could not be written (and are dropped).
        bool flush(bool queued);
        PNDAddressBookBatch(const PNDAddressBookBatch &) = delete;
        PNDAddressBookBatch &operator=(const PNDAddressBookBatch &) = delete;

    private:
        zepLib2 *m_lib;
    };
    bool UpdateCurrentSNtimestampFormDB(const QVariant &id, const QVariant &timestamp, const QVariant &sn,
                                        const QString &connection);
    // The library's address-book time stamp in decimal; empty on failure.
    QString timestampViaDll();
    // Entry identity: md5 of "name.lat.lon" (two decimals, C locale).
    QString getMD5(const QString &name, double latitude, double longitude);
    bool isConnectedToNetwork(int timeout);
    bool isConnectedToGeoLocationService(int timeout);

    // "address1[ address2],city,state" of the proxy's current row.
    QString getAddressText(ZWDBProxy *proxy);
    // Geocodes address into *info (uid: getMD5 of name at the match). Clears
    // *internet or *service when that probe fails; raises *serverBusy when
    // the geocoder did not answer in time.
    bool GetAddressGeoCode(const QString &name, const QString &address, AddressGeoCodeInfo *info, bool *serverBusy,
                           bool *service, bool *internet);
    // Validates the proxy's current row: 0 geocoded, 1 no match, 2 server
    // busy, 3 service silent, 4 no internet.
    int VaildateItem(ZWDBProxy *proxy, AddressGeoCodeInfo *info, const QString &connection);

    // The active device's serial, "1" without one.
    QString GetCurSN();
    // MAX(id) + 1 of addressbooks (flag 1) or poicategories (flag 0).
    int getMaxid(const QString &connection, int flag);
    bool createNewABIncludeSN(int id, const QString &connection, int sync);
    // Copies every master row for a newly registered device sn of profile.
    bool createAllABIncludeSN(const QString &sn, const QString &profile);
    // A unit's entry into the local book: its master row under the next
    // free id and a copy for every registered device, in one transaction;
    // newId, when given, gets the id (0 on failure).
    bool insertPOItoDBformPND(zepAddressRecord *record, int sync, const QString &connection, int *newId = nullptr);
    bool UpdateSyncCloumnFormDB(int mode, int value, const QString &connection);
    // The page's save of POI id: the columns set on every row of the POI,
    // the new stamp and sync 1, in one transaction. With newIdentity its
    // identity as it stands is recorded first for every registered device
    // (addReplacedPOI), and pending records of newUid go (dropReplacedPOI).
    // False, and nothing changed, when the store failed
    // (ZWDBProxy::lastFailedWrite tells why).
    bool changePOI(const QVariant &id, const QStringList &columns, const QList<QVariant> &values, bool newIdentity,
                   const QString &newUid, const QString &stamp, const QString &connection);
    // The page's new POI: row holds one value per addressbooks column in
    // table order (id and SN are set here); its template row and a copy with
    // the same sync for every registered device, in one transaction. The
    // new id, or 0 when the store failed (nothing written).
    int addPOI(const QList<QVariant> &row, const QString &connection);
    bool UpdateTimestampCloumnFormDBviaID(const QVariant &id, const QVariant &timestamp, const QString &connection);
    bool haveValidateItme(const QString &connection);
    bool CheckEmptyInDB(const QString &connection);
    QVariant transferPOIidformPOItype(const QVariant &typeId, const QString &connection);
    QVariant transferToIDformPOIid(const QVariant &poiId, const QVariant &type, const QString &connection);
    // One default icon per POI type; the caller owns the list.
    QList<QPixmap> *GetPOIiconPath(const QString &connection);

    // Deletion records in deletemust, one per registered device.
    bool adddeletePOI(const QVariant &id, const QString &connection);
    bool deletePOICategory(const QVariant &category, const QString &connection);
    // Deletes the POIs of pois (ids) and the categories of categories (ids,
    // each with its POIs) in one transaction: each POI recorded for every
    // registered device as adddeletePOI and deletePOICategory record them,
    // the rows of every serial deleted, and the ids of the categories above
    // a deleted one lowered in poicategories and in the POIs' category
    // numbers, so that they stay contiguous (new id: the old one less the
    // deleted ids below it). All of it or, on a failure or a kill, nothing;
    // false when a row could not be read or the transaction did not commit
    // (ZWDBProxy::lastFailedWrite tells why). Any thread (its own clone of
    // the connection).
    bool deleteEntries(const QList<QVariant> &pois, const QList<QVariant> &categories, const QString &connection);
    // The same for the registered devices of serials, without a manager.
    static bool deleteEntries(const QList<QVariant> &pois, const QList<QVariant> &categories,
                              const QStringList &serials, const QString &connection);
    bool deleteAllPOIBaseSN(const QString &sn, const QString &profile);
    // Before a save gives POI id another identity (a new name or place):
    // its master row as it stands, when it has an identity, is recorded
    // for every registered device, so that the next Sync removes the old
    // entry from the unit. Pending records of this POI that carry newUid
    // are dropped (a name given back); newUid empty drops nothing.
    bool addReplacedPOI(const QVariant &id, const QString &connection);
    bool dropReplacedPOI(const QVariant &id, const QString &newUid, const QString &connection);

    // What the last Sync wrote or read on device sn for each POI (table
    // "syncseen"): the entry's identity, fingerprint and texts (ZWSyncPlan).
    using SyncSeen = ZWSyncPlan::Seen;
    // All records of sn by POI id, and the fingerprints by the entry's
    // identity (also of POIs deleted since whose id a new POI took);
    // false when the store failed.
    bool readSyncSeen(const QString &sn, QHash<int, SyncSeen> *byId, QHash<QString, QString> *printByUid,
                      const QString &connection);
    // Replaces the record of (sn, id); false when the store failed.
    bool noteSyncSeen(const QString &sn, const QVariant &id, const SyncSeen &seen, const QString &connection);
    // An entry of device sn pulled into every row of POI id, in one
    // transaction: its texts, types and position (the POI type only where
    // the unit gives one; with withName its name and identity too, the
    // other units then told to drop the identity the POI had), the POI's
    // other ticked copies to be synchronised (passChangeOn), the record of
    // what the unit holds (seen) and, with markSynced, the row of sn
    // synchronised. False, and nothing written, when the store failed.
    bool pullIntoPOI(const QVariant &id, const QString &sn, const zepAddressRecord &values, bool withName,
                     const SyncSeen &seen, const QString &connection, bool markSynced = true);

    // The two sides of a run's write-then-mark sequence (ZWSyncPush). The
    // unit's: the changes go through the run's batch of the facade
    // (PNDAddressBookBatch), waiting for a commit when deferred, and a
    // commit is the batch's flush. The local store's: the marks of a group
    // in one transaction on connection.
    class SyncUnit : public ZWSyncPush::Device
    {
    public:
        SyncUnit(ZWCtrlMgr *mgr, bool deferred);
        bool write(Change change, zepAddressRecord &record, int id) override;
        bool commit() override;
        // Writes what waits, then has the changes wait or go as they come.
        bool setDeferred(bool deferred);

    private:
        ZWCtrlMgr *m_mgr;
        PNDAddressBookBatch m_batch;
        bool m_deferred;
        int m_kind = 0;
    };
    class SyncStore : public ZWSyncPush::Store
    {
    public:
        SyncStore(ZWCtrlMgr *mgr, const QString &connection) : m_mgr(mgr), m_connection(connection) {}
        bool apply(const QString &serial, const QList<ZWSyncPush::Mark> &marks) override;

    private:
        ZWCtrlMgr *m_mgr;
        QString m_connection;
    };
    // A change of POI id that came from device sn goes on to every other
    // device on which the POI is ticked: their synchronised copies (and the
    // master row) become "to be synchronised"; unticked copies stay as
    // they are. False when the store failed.
    bool passChangeOn(const QVariant &id, const QString &sn, const QString &connection);

    // "Canada", "Mexico" or "United States" for a state code.
    QString transferCountryformState(const QString &state) const;

private:
    // The active profile's registered serials and active serial: read
    // directly on the GUI thread, under m_lock on any other.
    QStringList registeredSerials() const;
    QString activeSerial() const;
    // Held across a geocoding request on pLib and the read of its reply.
    QMutex m_geoLock;

public:
    // ----------------------------------------------------- end address book
    // ---- Backup, restore and mileage reports (ZWCtrlMgrBackup.cpp,
    // ZWCtrlMgrMileage.cpp). Safe on a worker thread: BackupDevice and
    // RestoreDevice use facade instances of their own; the mileage
    // operations run on the GUI thread and keep no state.

    // Backs device up into backupPath(device), creating Backups (0700) when
    // missing; a Backups that is a link, another user's or no folder
    // refuses the backup (FailBackupFolder). The archive (0600) is written
    // under a temporary name and renamed over the old one only when
    // complete; true on success. On failure `failure`, when given, gets the
    // FailureCode of the cause (0 when none is known).
    bool BackupDevice(ZWUserProfile::DEVINFO device, quint32 *failure = nullptr);
    // Unpacks the backup at path onto device; false when there is no such
    // file (FailNoBackup), it is a link, another user's or no plain file
    // (FailBackupNotOwn), the unit does not answer or the unpacking fails
    // (the cause in `failure` as for BackupDevice).
    bool RestoreDevice(ZWUserProfile::DEVINFO device, QString path, quint32 *failure = nullptr);
    // "<program folder>/Backups/<product id>.mbk".
    QString backupPath(const ZWUserProfile::DEVINFO &device) const;

    // Results of UnEncryptLoogbook.
    enum MileageResult {
        MileageWritten = 0,    // a report for every driver of the range
        MileageNoData = 1,     // no event of the log book lies in the range
        MileageNoLogBook = 2,  // the log book does not open or is no log book
        MileageNotWritten = 3, // a report could not be written
        MileageReversedRange = 4, // from lies after to: nothing was read
    };
    // The log book AddressBook/LogBook.abx on the unit mounted at sDrv, its
    // names matched without regard to case as on the unit's FAT volume; the
    // path as written when it does not exist. Empty when sDrv is empty or
    // missing, or when a link on the unit would lead the path off the drive.
    QString GetLogBookPath(const QString &sDrv) const;
    // The whole export: unscrambles the log book at sLogBookPath (a plain
    // copy LogBook.xml goes to the program folder while msg.ini exists),
    // keeps the items dated from..to and writes the reports.
    int UnEncryptLoogbook(const QString &sLogBookPath, QDate from, QDate to);
    // One "<driver>.csv" per driver in mileageReportFolder() (UTF-8 with a
    // byte-order mark, LF); false when any of them could not be written.
    bool CreateMileageReportCSSfile(QList<LogItemInfo> items, QStringList drivers);
    // Distance sums of one driver per event code and per state, as %g text
    // with six digits in the C locale.
    QString GetDriverModelMileage(QList<LogItemInfo> items, QString sDriver, QString sModel);
    QString GetDriverStateMileage(QList<LogItemInfo> items, QString sDriver, QString sState);
    // Opens the report folder through the URL opener.
    void OpenMielageReportFolder();
    // "<documents>/MileageReport", created when missing; the documents
    // folder itself when it cannot be made.
    static QString mileageReportFolder();
    // The opener of folders and web links (not owned; null: the desktop's).
    // Tests record.
    void setUrlOpener(zwUrlOpener *opener);

    // The application-wide translator: main installs it once, the language
    // switch loads into it.
    static QTranslator *appTranslator();
    // For a start that ends before the manager exists: loads the language
    // the program folder's settings name into appTranslator(), reading
    // them only. False for English, or when its file does not load.
    static bool loadStoredLanguage();

    // The paths fixed at construction.
    QString appDir() const { return m_appDir; }
    // The local databases found damaged or unreadable at start ("<path>:
    // <reason>"); the program runs on without their rows.
    QStringList damagedDatabases() const { return m_damagedDatabases; }
    // Checks them again (Init does at start) and logs each damaged one.
    void checkLocalDatabases();
    QString profilesConfPath() const { return m_profilesConf; }
    QString appSettingsPath() const { return m_appSettings; }

    USBMonitor *pUSBMonitor = nullptr;
    DevMonitorThread *pDevMonitor = nullptr;
    UpdateMonitorThread *pUpdateThread = nullptr;
    QVector<ZWUserProfile *> vProfiles;
    ZWUserProfile *pActProfile = nullptr;
    QVector<ZWUserProfile::DEVINFO> vConnectedDevs;
    SELFUPDATEINFO selfUpdateInfo;
    zepLib2 *pLib = nullptr;
    ZWDialogOpenCount bDialogOpen;
    // Set by the main window while a check it started runs, so a second
    // request meanwhile is refused. GUI thread.
    bool bManualCheck = false;
    // True while any dialog of the program exists (the dialog base counts them).
    bool GetSubWidgetStatus() const { return bDialogOpen; }
    QString sSKU;
    zepLib2 *pCheckLib = nullptr;

signals:
    void BroardcastLangChange(int nOpt);
    void BroardcastCheckUpdateChange(int nOpt);
    void BroardcastDevChange(int nStyle, QString sSn);
    void BroadcastUnitChange(int nOpt);
    void BroadcastUpdate(int nStyle, QString sSn);
    void BroadcastTrayUpdate(int nStyle, QString sSn);
    void InvokeDevMonitorRefresh();
    void InvokeDevMonitorPrcoComplete();
    void SyncStatusUpdate();
    void UpdatePoiNumber(QString sSn);
    // pLib's progress and library messages, relayed as pLib emits them on
    // the GUI thread (its script threads report to it queued).
    void DownloadTimeRemaining(int reg, int seconds, int percent);
    void UnzipTimeRemaining(int reg, int seconds, int percent);
    void InstallTimeRemaining(int reg, int seconds, int percent);
    void LibraryMessages(QString CodeDescription, quint32 LibCode);

public slots:
    void slotsNotifyDev(USBNotification::USBNOTIFYINFO usbInfo);
    void slotsDevChange(int nStyle, QString sSn);

private:
    // exitUpdateThread's work; block: wait on the thread itself (the
    // destructor, where no event may be handled any more).
    void stopUpdateThread(bool block);
    void construct();
    // Start-up: one profile per usable folder, drives from the connected list.
    void loadProfiles(const QVector<QPair<QString, QString>> &connected);
    ZWUserProfile *loadProfile(const QString &user, const QVector<QPair<QString, QString>> &connected);
    // The password to use of profile's stored value: opened when sealed, as
    // it is when stored before protection. One that no longer opens (changed,
    // or the key is gone) is never used: the stored value is cleared and
    // automatic sign-in turned off (the user signs in as the first time), the
    // log says why without the value; the result is then empty.
    QString rememberedPassword(ZWUserProfile *profile, const QString &stored);
    // The first entry with dev's serial in every profile takes dev's drive,
    // versions and model.
    void refreshProfileEntries(const ZWUserProfile::DEVINFO &dev);
    // The monitor's re-read is done: apply the new list on the GUI thread.
    void applyRefresh(const QVector<ZWUserProfile::DEVINFO> &list,
                      const QVector<ZWUserProfile::DEVINFO> &stored);
    bool onGuiThread() const;

    // The lock over the shared lists; writers hold it on the GUI thread,
    // readers on other threads take copies under it.
    mutable QMutex m_lock;
    // Tests that set the lists themselves take the lock, and drive the
    // watcher by hand (tests/support/zwctrlmgraccess.h).
    friend class ZWCtrlMgrTestAccess;
    Options m_options;
    // Wait cursors SetWaitCursor put up and has not taken down (GUI thread).
    int m_waitCursors = 0;
    // How often EndWaitCursors ran: an off timed before it takes down nothing.
    quint64 m_waitCursorsEnded = 0;
    QString m_appDir;
    QStringList m_damagedDatabases;
    QString m_profilesConf;
    QString m_appSettings;
    zwUrlOpener *m_pUrlOpener = nullptr;
    zwProcessStarter *m_pProcessStarter = nullptr;

    // The opener set by a test, else the desktop's.
    zwUrlOpener &urlOpener();
};
