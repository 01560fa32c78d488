// The main window's start-up events and sign-in: the greeting on a first
// start, the automatic sign-in of the last user, LogIn, the window side of
// the login dialog (ShowLoginDlg) and the account slots of the Accounts and
// tray menus.
#include "ZW2MainDlg.h"

#include "WriteLog.h"
#include "ZWAddressBookWidget.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogRunner.h"
#include "ZWListWidget.h"
#include "ZWLoginForm.h"
#include "ZWMessageBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

#include <memory>

namespace {
// A profile with this name stands for nobody being signed in, so the code below tests for it as
// well as for an empty name.
const char *const kDefaultUser = "default";
// Matched against the whole error text that LogIn hands back. Any other text leads to the "Server
// is busy" message.
const char *const kLoginRefused = "1001::Login Failed";
constexpr int kNetworkTimeoutMs = 1000;
} // namespace

// Gives an empty name while no profile is active, so LogIn and ShowLoginDlg can compare the name
// before and after without a null test of their own.
QString ZW2MainDlg::activeUserName() const
{
    return m_ctrl->pActProfile ? m_ctrl->pActProfile->sUser : QString();
}

// Looks the menu up by object name on each call and does nothing when the bar has no such child.
void ZW2MainDlg::setUserMenuTitle(const QString &title)
{
    if (QMenu *menu = m_userMenuBar->findChild<QMenu *>(QStringLiteral("userMenu")))
        menu->setTitle(title);
}

void ZW2MainDlg::onFirstRun()
{
    if (!QFile::exists(m_ctrl->profilesConfPath())) {
        showBox(this,
                tr("<p align=left><font size=4><br><br><br>Thank you for using Zephrane Stashwell.<br><br>You may "
                   "begin using stashwell to organize your addresses. In order to update maps and software, you must "
                   "connect and register your Zephrane GPS device."),
                ZWMessageBox::WELCOME_TYPE);
    }
    // Posted rather than called, so the sign-in starts from the event loop after this method has
    // returned, and after the greeting if there was one. The queue takes ownership of the event,
    // which is why it is allocated with new.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(AUTO_LOGIN_EVENT)));
}

// Signs the last user in without asking if the profile allows it. Each path that does not end in a
// sign-in opens the login form, with the last name passed along unless that is empty or "default".
void ZW2MainDlg::onAutoLogin()
{
    m_devList->setStyleSheet(QStringLiteral("QListWidget {background-color:transparent;}"));

    const QString last = m_ctrl->GetActiveLogin();
    if (last.isEmpty() || last == QLatin1String(kDefaultUser)) {
        ShowLoginDlg(QString(), ZWLoginForm::GeneralLogin);
        return;
    }
    const ZWUserProfile *profile = m_ctrl->GetUserProfile(last);
    if (!profile || !profile->bAutoLogIn) {
        ShowLoginDlg(last, ZWLoginForm::GeneralLogin);
        return;
    }
    const QString password = profile->sPassword;
    // Tested before LogIn so that a missing connection gets its own message instead of being
    // reported as a busy server.
    if (!m_ctrl->isConnectedToNetwork(kNetworkTimeoutMs)) {
        showBox(this,
                tr("<p align=center><font size=4><br><br>Unable to log in. Please check your Internet connection and "
                   "try again."),
                ZWMessageBox::INFO_TYPE);
        ShowLoginDlg(last, ZWLoginForm::GeneralLogin);
        return;
    }

    QString error;
    if (LogIn(last, password, error, true)) {
        // LogIn does not start the validation itself, unlike ShowLoginDlg, so it is started here.
        startAutoValidation();
        return;
    }
    const QString text =
        error == QLatin1String(kLoginRefused)
            ? tr("<p align=center><font size=4>No combination of this e-mail address and password exists.<br><br>"
                 "Please check your user name and password and try again.")
            : tr("<p align=center><font size=4>Server is busy. Please try again.");
    showBox(nullptr, text, ZWMessageBox::INFO_TYPE);
    ShowLoginDlg(last, ZWLoginForm::GeneralLogin);
}

// Returns true whenever UserLogin succeeds, even if the same user was active already; the window
// is refreshed only when the active name has changed. On failure the reason is left in error for
// the caller to show.
bool ZW2MainDlg::LogIn(const QString &user, const QString &password, QString &error, bool remember)
{
    WriteLog(1, "[ZW2MainDl][LogIn]");
    // Has to be read before UserLogin, or there would be no earlier name to compare with.
    const QString before = activeUserName();
    if (!m_ctrl->UserLogin(user, password, error, remember, true)) {
        emit LoginChange(false);
        return false;
    }
    const QString now = activeUserName();
    if (now == before)
        return true;

    emit LoginChange(true);
    setUserMenuTitle(now);
    updateAccountsMenu();
    // The device list is refilled for the new user before SetCurDev selects an entry by index.
    RegUnregDevs(now);
    AddDev2List();
    SetCurDev(m_ctrl->GetConnectedDevIndex(now));
    emit trayShow(TRAY_LOGIN_SUCCESS);
    return true;
}

// Takes the outcome from the active profile and not from a result of the dialog: the name is read
// before and after the run, and a difference means that somebody signed in, switched or signed
// out.
void ZW2MainDlg::ShowLoginDlg(const QString &user, int mode)
{
    WriteLog(1, "[ZW2MainDl][ShowLoginDlg]");
    const QString before = activeUserName();
    {
        // The inner block destroys the form before the window is updated below.
        auto dialog = std::make_unique<ZWLoginForm>(this, user, mode);
        ZWDialogRunner::run(*dialog);
    }
    if (!m_ctrl->pActProfile)
        return; // Escape before anybody was ever active: nothing to show

    const QString now = activeUserName();
    const bool nobody = now == QLatin1String(kDefaultUser);
    // With "ann" before and after, only the tray signal is sent; with "default" both times,
    // nothing happens. Menus, title and device list stay as they are.
    if (now == before) {
        if (!nobody)
            emit trayShow(TRAY_LOGIN_SUCCESS);
        return;
    }

    // Going from "ann" to "default" sends LoginChange(false), empties the title and reports
    // TRAY_NOBODY_SIGNED_IN, for which ontrayShow has no balloon. Going from "default" to "ann"
    // sends true and sets the title to "ann".
    emit LoginChange(!nobody);
    setUserMenuTitle(nobody ? QString() : now);
    emit trayShow(nobody ? TRAY_NOBODY_SIGNED_IN : TRAY_LOGIN_SUCCESS);
    updateAccountsMenu();
    RegUnregDevs(now);
    AddDev2List();
    SetCurDev(m_ctrl->GetConnectedDevIndex(now));
    startAutoValidation();
}

void ZW2MainDlg::startAutoValidation()
{
    // A hidden window, for instance one that lives in the tray, starts no validation even when the
    // setting is on.
    if (!isVisible() || !m_ctrl->IsAutoValidate())
        return;
    auto *page = qobject_cast<ZWAddressBookWidget *>(currentAddressBookPage());
    if (!page)
        return;
    WriteLog(1, "[ZW2MainDlg][startAutoValidation]");
    page->onValidate();
}

// Finds the user by comparing pointers: the submenu that holds the action has the user name as its
// title. A null or unknown action gives an empty name.
QString ZW2MainDlg::accountOfAction(const QObject *action) const
{
    if (!action)
        return QString();
    for (QAction *entry : m_accountsMenu->actions()) {
        QMenu *submenu = entry->menu();
        // Entries such as "Add a New User Account" have no submenu and belong to no user.
        if (!submenu)
            continue;
        for (QAction *candidate : submenu->actions()) {
            if (candidate == action)
                return submenu->title();
        }
    }
    return QString();
}

void ZW2MainDlg::slotsSysMenuLogIn()
{
    // sender() is only set while a signal is being delivered to this slot; a direct call would
    // pass an empty name.
    ShowLoginDlg(accountOfAction(sender()), ZWLoginForm::KnownUser);
}

void ZW2MainDlg::slotsSysMenuLogOut()
{
    // Read before the dialog runs, because a change of user there rebuilds the menu that the name
    // is looked up in.
    const QString user = accountOfAction(sender());
    // Nobody is signed out yet: Cancel in the dialog does that, another
    // sign-in switches users.
    m_settings->setProfileValue(user, QStringLiteral("LogIn"), QStringLiteral("false"));
    ShowLoginDlg(QString(), ZWLoginForm::GeneralLogin);
}

void ZW2MainDlg::slotsSysMenuAddNewUser()
{
    ShowLoginDlg(QString(), ZWLoginForm::AddNewUser);
}

void ZW2MainDlg::slotsLogOutFromTray()
{
    WriteLog(1, "[ZW2MainDlg][slotsLogOutFromTray]");
    const QString user = activeUserName();
    if (!user.isEmpty() && user != QLatin1String(kDefaultUser))
        ShowLoginDlg(user, ZWLoginForm::GeneralLogin);
    else
        ShowLoginDlg(QString(), ZWLoginForm::GeneralLogin);
}
