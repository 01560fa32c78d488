// ZW2MainDlg: the program's one main window.
//
// A frameless, self-painted dialog: the title bar, the menu row and below
// them the column of the active user's registered devices, the name band
// of the selected device and the page stack with that device's tool box
// ("Address Book", "Additional Content", "Device Information"). It owns the
// tray icon and its balloons, follows the control manager's device
// broadcasts, and shows itself when a second start asks for it.
//
// Built once by the main function and destroyed after the event loop. The
// title bar's close hides it (the program lives on in the tray); close()
// ends the program when it was the last primary window. GUI thread only.
//
// The sources are split by concern: ZW2MainDlg.cpp (construction, frame,
// events), ZW2MainDlgDevices.cpp (column and pages), ZW2MainDlgTray.cpp
// (tray icon and balloons), ZW2MainDlgLogin.cpp (start-up events and
// sign-in), ZW2MainDlgDeviceCommands.cpp (registering, renaming and
// removing devices, the devices dialog), ZW2MainDlgMenus.cpp (menu bar,
// Accounts menu, Edit actions, Preferences, About and Help),
// ZW2MainDlgMigration.cpp (the previous generation's account),
// ZW2MainDlgUpdate.cpp (update checks, update balloons, update jobs and the
// device without a map).
#pragma once

#include "ZWDynamicTranslatort.h"
#include "ZWMainDlgInterface.h"
#include "ZWUserProfile.h"
#include "ZepDLLInterface.h"

#include <QMetaObject>
#include <QMetaType>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVector>

class QAction;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QToolBoxEx;
class ZWConfigureMgr;
class ZWCtrlMgr;
class ZWListWidget;
class ZWTitleBar;
class ZWToolButton;
class ZWTrayIcon;
class ZWTrayMenu;
class ZWUserProfile;
class zepLib2;
struct UPDATEINFO;

// Kinds of tray balloon; 2 and 3 show nothing.
enum eTrayMsgType {
    TRAY_DEV_UP_TO_DATE = 0,
    TRAY_SW_UPDATE = 1,
    TRAY_MAP_UPDATE = 4,
    TRAY_DEV_DISCONNECTED = 5,
    TRAY_DEV_CONNECTED = 6,
    TRAY_LOGIN_SUCCESS = 7,
    TRAY_NOBODY_SIGNED_IN = 8,
};
Q_DECLARE_METATYPE(eTrayMsgType)

// The window's own start-up events, posted to itself.
enum { FIRST_RUN_EVENT = 1001, AUTO_LOGIN_EVENT = 1002 };

class ZW2MainDlg : public ZWDynamicTranslatort, private ZepDLLInterface, public ZWMainDlgInterface
{
    Q_OBJECT

public:
    // The main function passes no parent and no flags. tray, when given, is
    // taken over as the window's tray icon (tests pass a recording one);
    // otherwise the window makes a ZWSystemTrayIcon. Creates the control
    // manager when it does not exist yet.
    explicit ZW2MainDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = {}, ZWTrayIcon *tray = nullptr);
    ~ZW2MainDlg() override;

    // Makes the previous generation's account (its settings file, see
    // zwPreviousSettings) a profile of this program and removes those
    // settings; with none there it only logs. The constructor runs it before
    // the control manager exists, so the manager reads the new profile.
    // Never fails: errors are logged.
    static void converZW1Xaccount();

    // A message of a later start (zwSingleInstance). The show-window
    // message shows a hidden window, or brings a visible one back to normal
    // and to the front; true when the message was handled.
    bool winEvent(int message);

    // Device column (rebuilt from the active profile) and its items.
    void AddDev2List();
    void addDevice(const ZWUserProfile::DEVINFO &dev);
    // Empties the page stack and deletes the current pages; pages that
    // hold the source of a running drag go only once the drag has ended.
    void clearWidget();

    // ---- Start-up events and sign-in (ZW2MainDlgLogin.cpp) ----
    // Signs user in (ZWCtrlMgr::UserLogin, making the user active) and,
    // when that changed the active user, refreshes the window for it: the
    // user-name menu, the Accounts menu, the registration of the user's
    // unregistered connected devices, the column and its selection, balloon
    // 7. False on a failed sign-in; error gets the manager's error text
    // ("1001::Login Failed" for an unknown combination).
    bool LogIn(const QString &user, const QString &password, QString &error, bool remember);
    // Runs the login dialog (ZWLoginForm) with user preselected in mode
    // (0 general sign-in, 1 new user, 4 known user) and refreshes the window
    // for the active user it leaves.
    void ShowLoginDlg(const QString &user, int mode);
    // Rebuilds the Accounts menu from the profiles after the active user
    // changed: one submenu per user but "default", titled with the name,
    // with "Log In", "Log Out" and (not in the edition "Brazil") "My
    // Account" enabled by whether that user is signed in; then the two add
    // entries.
    void updateAccountsMenu();

    // ---- Device commands (ZW2MainDlgDeviceCommands.cpp) ----
    // The connected devices user has not registered, in connected order.
    QVector<ZWUserProfile::DEVINFO> GetUnregDevList(const QString &user);
    // One register dialog per unregistered connected device of user, in
    // turn; false as soon as one closes with Rejected (the rest are not
    // offered), true when all were accepted or there was none.
    bool RegUnregDevs(const QString &user);

    // ZWMainDlgInterface. The Edit actions follow the flags; Paste only
    // while a Copy left text (setEditActionsEnabled) or the clipboard holds
    // text (updatePasteAction).
    void setEditActionsEnabled(bool copy, bool paste, bool cut, bool selectAll) override;
    QString webLink(const QString &key) override;
    // Rename: the name band, the serial row of the active user's account
    // database, the column item and the active profile's record take name.
    void slotsModifyDevName(ZWUserProfile::DEVINFO dev, QString name) override;
    // Removal after a Yes: each device leaves user's profile and its rows
    // leave the local address book, the column is rebuilt on the last
    // remaining device, then RemoveDevComplete.
    void slotsRemoveDev(QString user, QVector<ZWUserProfile::DEVINFO> &devs) override;
    void enableCutCopySelectAll(bool selectAll, bool cutCopy) override;
    void updatePasteAction() override;
    QString &sCopyText() override { return m_sCopyText; }
    QMap<QString, QString> &copyFields() override { return m_copyFields; }
    bool &bSelectAll() override { return m_bSelectAll; }
    void enableSelectAll(bool selectAll);

    // Read-only access for tests and the screenshot program.
    ZWTitleBar *titleBar() const { return m_titleBar; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QMenuBar *userMenuBar() const { return m_userMenuBar; }
    ZWListWidget *deviceColumn() const { return m_devList; }
    QStackedWidget *sideStack() const { return m_sideStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }
    ZWToolButton *nameBand() const { return m_nameBand; }
    ZWTrayIcon *trayIcon() const { return m_trayIcon; }
    ZWTrayMenu *trayMenu() const { return m_trayMenu; }
    QMenu *accountsMenu() const { return m_accountsMenu; }
    // Object names of the POI form's fields, whose losing the focus ends a
    // select-all.
    const QStringList &editFieldNames() const { return m_editFieldNames; }
    QToolBoxEx *toolBox() const { return m_toolBox; }
    int currentDeviceIndex() const { return m_nCurDev; }

signals:
    void RemoveDevComplete();
    void trayShow(eTrayMsgType indType);
    void LoginChange(bool islogin);

public slots:
    // The Accounts menu's entries: "Log In" and "Log Out" of a user's
    // submenu (the user is the submenu's title), "Add a New User Account",
    // "Add a New Device Profile"; and the tray menu's sign-in entry.
    void slotsSysMenuLogIn();
    void slotsSysMenuLogOut();
    void slotsSysMenuAddNewUser();
    void slotsLogOutFromTray();
    void slotsSysAddNewDev();

    // The devices dialog for the active user's registered devices.
    void slotsManageAllDev();

    // ---- Menus and edit actions (ZW2MainDlgMenus.cpp) ----
    // File > New Address: the "Add to Address Book" dialog of the current
    // device's address-book page.
    void onNewPoi();
    // Edit: forwarded to the current address-book page (nothing without
    // one); Cut then follows the clipboard with Paste.
    void cut();
    void copy();
    void paste();
    void selectAll();
    // Ends a select-all on the current address-book page's POI form; also
    // called by the tool box on a page change.
    void UnselectAllPOIcheck() override;
    // The focus rule: while a select-all is in force, the focus leaving one
    // of editFieldNames() ends it; focus leaving the program (now null)
    // changes nothing.
    void whetherEnableEditItem(QWidget *old, QWidget *now);
    void onPreferences();
    // The web account page, in the browser.
    void slotsMyAccount();
    // The About box with "Version " and version.conf's "Version" ("2.1"
    // when absent).
    void aboutStashwell();
    // The help download page of the edition and language, in the browser.
    void aboutDesStashwell();
    void SetCurDev(int nIndex);
    // A drag from a device's tree held over the picture in row: that
    // device's pages, with the source's pages kept until the drag ends.
    void dragHeldOverDevice(int row, QObject *source);
    void BroardcastDevChange(int nStyle, QString sSn);
    void trayMessageClicked();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void ontrayShow(eTrayMsgType indType);

    // ---- Update triggers (ZW2MainDlgUpdate.cpp) ----
    // The manual check with the update list, for the signed-in user's
    // devices: refused (logged) while a check started here runs; nobody
    // signed in: the login dialog; offline: a notice. Otherwise the checking
    // dialog runs and "UpdateTime" is stored.
    void slotsManualCheckUpdate();
    // The pages' "Check for Updates" (dev is not used): the manual check.
    void slotsManualCheckCurUpdate(ZWUserProfile::DEVINFO dev) override;
    // The quiet check: no update list, no messages, no network test and no
    // "UpdateTime"; only logged while a check runs or nobody is signed in.
    void slotsManualCheckUpdateNoErrMsg();
    // The content page's Refresh (dev is not used): the quiet check.
    void slotsManualRefreshPurchase(ZWUserProfile::DEVINFO dev) override;
    // A check's OR-ed flags (BroadcastTrayUpdate): while the window is
    // hidden, the up-to-date, software or map balloon.
    void BroadcastUpdate(int nStyle, QString sSn);
    // One update job for dev, run in the update progress dialog: its
    // device software; its map or content only when that is free.
    void slotsSWUpdate(ZWUserProfile::DEVINFO dev);
    void slotsMapUpdate(ZWUserProfile::DEVINFO dev);
    // After every selection: when the connected device sSn has no map
    // version, checks it for software and then a free map and runs the
    // update that applies. The periodic update thread is stopped for the
    // checks and runs again afterwards.
    void doUpdateWhilePNDnotFoundMap(QString sSn);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's builders, called once by the constructor in this order.
    void createTitleBar();
    void createActions();
    void createMenus();
    QAction *makeAction(const char *text, const char *name);
    // The address-book page of the device page the page stack shows; null
    // without one.
    QWidget *currentAddressBookPage() const;
    // Calls the slot (a signature such as "CopySelectAllPOIinfomation()")
    // of the current address-book page; false when there is no page or it
    // has no such slot.
    bool callAddressBookPage(const char *signature, bool argument = false);

    // The start-up events' handlers.
    void onFirstRun();
    void onAutoLogin();
    // The active user's name, empty when nobody is active.
    QString activeUserName() const;
    // Somebody other than "default" is the active user.
    bool signedIn() const;
    // Runs a box of type with text over parent (none: top-level) through
    // the boxes' seam; closing it never ends the tray program. Its result.
    static int showBox(QWidget *parent, const QString &text, int type);
    // Runs the checking dialog for the active user's registered devices.
    void runCheckDialog(bool showUi);
    // Runs the update progress dialog on the one job.
    void runUpdateJob(const UPDATEINFO &job);
    // After a sign-in: starts the validation of the current device's
    // address book when the window shows, "AutoValidate" is on and a page
    // is current.
    void startAutoValidation();
    // The title of the user's submenu of the Accounts menu that holds
    // action; empty when none does.
    QString accountOfAction(const QObject *action) const;
    void setUserMenuTitle(const QString &title);

    void connectColumn();
    void disconnectColumn();
    void showDeviceBalloon(const QString &text);

    ZWCtrlMgr *m_ctrl = nullptr;
    QVector<ZWUserProfile *> m_profiles; // the manager's list at construction
    ZWConfigureMgr *m_settings = nullptr;

    ZWTitleBar *m_titleBar = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QMenuBar *m_userMenuBar = nullptr;
    ZWListWidget *m_devList = nullptr;
    QStackedWidget *m_sideStack = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    ZWToolButton *m_nameBand = nullptr;
    QToolBoxEx *m_toolBox = nullptr;
    // The source of the drag whose hold switches the pages, while it does.
    QPointer<QObject> m_dragSource;
    QWidget *m_addressBookPage = nullptr;
    QWidget *m_addOnsPage = nullptr;
    QWidget *m_devicePage = nullptr;
    int m_nCurDev = -1;
    QMetaObject::Connection m_columnConnection;

    ZWTrayIcon *m_trayIcon = nullptr;
    ZWTrayMenu *m_trayMenu = nullptr;
    zepLib2 *m_lib = nullptr;

    // The menu bar's menus and the actions of createActions, in its order.
    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_accountsMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_newPoiAct = nullptr;
    QAction *m_addUserAct = nullptr;
    QAction *m_addDevAct = nullptr;
    QAction *m_exitAct = nullptr;
    QAction *m_cutAct = nullptr;
    QAction *m_copyAct = nullptr;
    QAction *m_pasteAct = nullptr;
    QAction *m_selectAllAct = nullptr;
    QAction *m_preferencesAct = nullptr;
    QAction *m_aboutAct = nullptr;
    QAction *m_helpAct = nullptr;
    QAction *m_checkUpdateAct = nullptr;
    // What the last updateAccountsMenu made: the user submenus and their
    // entries, let go at the next rebuild.
    QList<QObject *> m_accountsEntries;
    QStringList m_editFieldNames;
    QMetaObject::Connection m_focusConnection; // the focus rule's

    // Frameless resizing by the 5-pixel edge bands.
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragging = false;
    bool m_left = false;
    bool m_right = false;
    bool m_bottom = false;
    bool m_top = false;

    bool m_contextMenu = false;

    // Shared by the address-book pages (see ZWMainDlgInterface).
    QString m_sCopyText;
    QMap<QString, QString> m_copyFields;
    bool m_bSelectAll = false;
};
