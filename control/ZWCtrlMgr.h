// ZWCtrlMgr: the process-wide control manager. One QObject on the GUI thread
// that owns the user profiles with their registered devices and the list of
// connected devices, keeps the device database in step with the units,
// watches arrival and removal, and offers the settings, language and
// autostart operations to the user interface.
//
// Threads: the profiles, their devices and active serials, pActProfile and
// vConnectedDevs change only on the GUI thread, under the manager's lock.
// Code on another thread reads them only as a copy taken under that lock
// (GetDevList, CopyProfiles). The device monitor re-reads the units on a
// thread of its own and hands its results back through queued signals.
//
// The sources are split by concern: ZWCtrlMgr.cpp (start-up, look-ups),
// ZWCtrlMgrDevices.cpp (device rows, arrival and removal) and
// ZWCtrlMgrSettings.cpp (settings, language, autostart).
#pragma once

#include "USBNotification.h"
#include "ZWUserProfile.h"
#include "zwDeviceWatcher.h"

#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

class DevMonitorThread;
class QTranslator;
class USBMonitor;
class UpdateMonitorThread;
class zepLib2;
struct DEVICEXMLINFO;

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

class ZWCtrlMgr : public QObject
{
    Q_OBJECT

public:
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
    // start-up has finished. Never null.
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
    // Copies of the profiles, taken under the lock: for worker threads.
    QVector<ZWUserProfile> CopyProfiles() const;

    // Who is active. GUI thread.
    // Makes user's profile the active one and stores "activeLogin"; a user
    // without a folder first gets one, with "FirstUsed", a profile record
    // and its account database. A name ZWLocalNames refuses, or a folder
    // without a profile record, changes nothing.
    void SetActUser(const QString &user);
    // Makes sn user's active device and connects the manager's facade to it
    // when it is attached; nothing when no profile has that name.
    void SetActDev(const QString &user, const QString &sn, bool check);
    // Registers dev (a connected unit, sName the name chosen) to user. The
    // offline profile "default" needs no web call: its serial row is stored
    // and the device appended and made active. False for a user without a
    // profile, and for signed-in users until the web registration is here.
    bool RegDev(const QString &user, ZWUserProfile::DEVINFO &dev);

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

    // The application-wide translator: main installs it once, the language
    // switch loads into it.
    static QTranslator *appTranslator();

    // The paths fixed at construction.
    QString appDir() const { return m_appDir; }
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

public slots:
    void slotsNotifyDev(USBNotification::USBNOTIFYINFO usbInfo);
    void slotsDevChange(int nStyle, QString sSn);

private:
    void construct();
    // Start-up: one profile per usable folder, drives from the connected list.
    void loadProfiles(const QVector<QPair<QString, QString>> &connected);
    ZWUserProfile *loadProfile(const QString &user, const QVector<QPair<QString, QString>> &connected);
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
    Options m_options;
    QString m_appDir;
    QString m_profilesConf;
    QString m_appSettings;
};
