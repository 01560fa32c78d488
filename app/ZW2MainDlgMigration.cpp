// The previous generation's account (version 1.x): its settings become a
// profile of this program (folder, automatic-login flag, remembered
// password) before the control manager reads the profiles, and are then
// removed, so it happens once.
#include "ZW2MainDlg.h"

#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWLocalNames.h"
#include "zwPreviousSettings.h"
#include "zwProtectData.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace {
const char *const kPreferences = "Zephrane_ZW\\Preferences";

// The account of user (a usable profile name) as a profile of this program.
void keepAccount(const QString &user, const QString &password, const QString &remember)
{
    const QString profiles = ZWConfigureMgr::profilesDirPath();
    const QString folder = profiles + QLatin1Char('/') + user;
    QDir().mkpath(profiles);
    // A profile this program already has keeps its own flag.
    if (!QFileInfo::exists(folder)) {
        QDir(profiles).mkdir(user);
        ZWConfigureMgr::getInstance()->setProfileValue(user, QStringLiteral("AutoLogIn"), remember);
    }

    const QSqlError error = initAccountSNDB(folder + QLatin1Char('/'), user);
    if (error.isValid()) {
        WriteLog(1, "[ZW2MainDlg][converZW1Xaccount]  QSqlError::ErrorType  databaseText = %s",
                 error.databaseText().toUtf8().constData());
        WriteLog(1, "[ZW2MainDlg][converZW1Xaccount]  QSqlError::ErrorType  driverText = %s",
                 error.driverText().toUtf8().constData());
    }

    // Kept as the sign-in keeps a remembered password; without the key it is
    // not kept at all.
    const QString stored = protectData(password);
    if (stored.isNull())
        WriteLog(1, "[ZW2MainDlg][converZW1Xaccount] password not kept: no protection key");
    ZWDBProxy account(user);
    account.m_strTable = QStringLiteral("users");
    account.Update(QStringLiteral("password"), stored.isNull() ? QString(QLatin1String("")) : stored,
                   QStringLiteral("id"), 1);
}
} // namespace

void ZW2MainDlg::converZW1Xaccount()
{
    WriteLog(1, "[ZW2MainDlg][converZW1Xaccount]");
    zwPreviousSettings previous;
    const QString key = QLatin1String(kPreferences);
    if (!previous.contains(key, QStringLiteral("AskMeBackup"))) {
        WriteLog(1, "[ZW2MainDlg][converZW1Xaccount] ZW1.x registry is not exist");
        return;
    }

    const QString user = previous.value(key, QStringLiteral("UserId"));
    const QString password = previous.value(key, QStringLiteral("Password"));
    const QString remember = previous.value(key, QStringLiteral("RememberAccount"));
    WriteLog(1, "[ZW2MainDlg][converZW1Xaccount]  UserId = %s", user.toUtf8().constData());
    WriteLog(1, "[ZW2MainDlg][converZW1Xaccount]  RememberAccount = %s", remember.toUtf8().constData());

    if (user.isEmpty()) {
        WriteLog(1, "[ZW2MainDlg][converZW1Xaccount] ZW1.x not user id be save on registry");
    } else if (!ZWLocalNames::isUsableUserName(user)) {
        // It would leave the profiles folder or take a connection of the
        // program's own; it can never become a profile, so the settings go.
        WriteLog(1, "[ZW2MainDlg][converZW1Xaccount] user id cannot name a profile, not kept");
    } else {
        keepAccount(user, password, remember);
    }

    if (!previous.clear())
        WriteLog(1, "[ZW2MainDlg][converZW1Xaccount] cannot remove %s", previous.path().toUtf8().constData());
}
