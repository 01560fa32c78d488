// The control manager's account and device operations: the remembered
// password, the wait cursor, the active user, sign-in, the active device,
// registration and removal of a device.
//
// GUI thread only. Profile records change under the manager's lock, so the
// update thread's copies never see half a change. The web calls wait in a
// local event loop, so records are looked up again by name after a call
// rather than kept from before it.
#include "ZWCtrlMgr.h"

#include "UpdateMonitorThread.h"
#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWLocalNames.h"
#include "ZWPrivateFiles.h"
#include "zepLib2.h"
#include "zwProtectData.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QTimer>

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// The device type a registration reply names between "<PNDtype>" and
// "</PNDtype>"; found is false when the reply has no such pair of parts
// (then the device database is left alone).
QString deviceType(const QString &document, bool *found)
{
    *found = false;
    if (!document.contains(QLatin1String("PNDtype")))
        return QString();
    const QStringList parts = document.split(QStringLiteral("<PNDtype>"), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return QString();
    *found = true;
    return parts.at(1).split(QStringLiteral("</PNDtype>"), Qt::KeepEmptyParts).value(0);
}

// Writes sn's serial row of the account database on connection: a serial
// registered before keeps its one row and takes the new name and token.
void storeSerialRow(const QString &connection, const ZWUserProfile::DEVINFO &dev, const QString &pndToken)
{
    ZWDBProxy account(connection);
    const QString table = QStringLiteral("serial");
    if (account.CountRecord(table, {QStringLiteral("sn")}, {dev.sSn}) > 0)
        account.UpdateRecord(table, {QStringLiteral("name"), QStringLiteral("pndtoken")}, {dev.sName, pndToken},
                             {QStringLiteral("sn")}, {dev.sSn});
    else
        account.InsertRecord(table, {QStringLiteral("sn"), QStringLiteral("name"), QStringLiteral("pndtoken")},
                             {dev.sSn, dev.sName, pndToken});
}

} // namespace

QString ZWCtrlMgr::rememberedPassword(ZWUserProfile *profile, const QString &stored)
{
    if (const std::optional<QString> opened = unprotectData(stored))
        return *opened;
    const QString &user = profile->sUser;
    WriteLog(1, "[ZWCtrlMgr][rememberedPassword]the remembered password of %s cannot be unsealed (changed, or "
                "protect.key lost): cleared, automatic sign-in off",
             utf8(user).constData());
    profile->bAutoLogIn = false;
    ZWConfigureMgr::getInstance()->setProfileValue(user, QStringLiteral("AutoLogIn"), QStringLiteral("false"));
    ZWDBProxy account(user);
    account.m_strTable = QStringLiteral("users");
    account.Update(QStringLiteral("password"), QString(QLatin1String("")), QStringLiteral("id"), 1);
    return QString();
}

void ZWCtrlMgr::SetWaitCursor(bool on)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    Q_ASSERT(onGuiThread());
    if (on) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++m_waitCursors;
        return;
    }
    // The cursor stays a moment longer, without holding up the GUI thread;
    // by then EndWaitCursors may have taken it down already, and then the
    // cursors up now are of later work, whose offs are still to come.
    QTimer::singleShot(1000, this, [this, ended = m_waitCursorsEnded] {
        if (m_waitCursors == 0 || ended != m_waitCursorsEnded)
            return;
        --m_waitCursors;
        QGuiApplication::restoreOverrideCursor();
    });
}

void ZWCtrlMgr::EndWaitCursors()
{
    Q_ASSERT(onGuiThread());
    ++m_waitCursorsEnded;
    for (; m_waitCursors > 0; --m_waitCursors)
        QGuiApplication::restoreOverrideCursor();
}

void ZWCtrlMgr::SetActUser(const QString &user)
{
    Q_ASSERT(onGuiThread());
    if (!ZWLocalNames::isUsableUserName(user)) {
        WriteLog(1, "[ZWCtrlMgr][SetActUser]refused user name %s", utf8(user).constData());
        return;
    }
    ZWConfigureMgr *settings = ZWConfigureMgr::getInstance();
    if (ZWUserProfile *profile = GetUserProfile(user)) {
        {
            QMutexLocker lock(&m_lock);
            pActProfile = profile;
        }
        settings->setValue(QStringLiteral("activeLogin"), user, 2);
        return;
    }

    const QString folder = m_appDir + QStringLiteral("/profiles/") + user;
    if (QFileInfo::exists(folder)) {
        // A folder without a record (one start-up could not load): nothing
        // is made active.
        WriteLog(1, "[ZWCtrlMgr][SetActUser]folder without profile: %s", utf8(user).constData());
        return;
    }
    // The profile's tokens and settings are the user's alone.
    if (!ZWPrivateFiles::makeFolder(m_appDir + QStringLiteral("/profiles")) || !ZWPrivateFiles::makeFolder(folder)) {
        WriteLog(1, "[ZWCtrlMgr][SetActUser]cannot create the folder of %s", utf8(user).constData());
        return;
    }
    settings->setProfileValue(user, QStringLiteral("FirstUsed"), QStringLiteral("true"));
    settings->setValue(QStringLiteral("activeLogin"), user, 2);

    auto *profile = new ZWUserProfile;
    profile->sUser = user;
    profile->bFirstUsed = true;
    {
        QMutexLocker lock(&m_lock);
        vProfiles.append(profile);
        pActProfile = profile;
    }
    initAccountSNDB(folder + QLatin1Char('/'), user); // an error leaves a profile without devices
}

bool ZWCtrlMgr::UserLogin(const QString &user, const QString &password, QString &message, bool remember,
                          bool activate)
{
    Q_ASSERT(onGuiThread());
    SetWaitCursor(true);
    bool result = false;
    do {
        if (!pLib)
            break;
        QString token;
        // The facade takes any token as a sign-in; only status "1" is one.
        if (!pLib->wsLoginAuthorize(user, password, token, message)
            || pLib->m_ReplyValues.value(QStringLiteral("status")) != QLatin1String("1")) {
            WriteLog(1, "[ZWCtrlMgr][UserLogin]refused: %s", utf8(user).constData());
            break;
        }

        if (activate) {
            SetActUser(user);
            if (!pActProfile || pActProfile->sUser != user) {
                WriteLog(1, "[ZWCtrlMgr][UserLogin]no profile to activate: %s", utf8(user).constData());
                break;
            }
        }
        {
            QMutexLocker lock(&m_lock);
            for (ZWUserProfile *profile : std::as_const(vProfiles))
                profile->bLogIn = false;
            if (activate) {
                pActProfile->bLogIn = true;
                pActProfile->sToken = token;
            } else if (ZWUserProfile *profile = GetUserProfile(user)) {
                profile->sToken = token;
            }
        }

        if (ZWLocalNames::isUsableUserName(user)) {
            QString stored;
            bool autoLogIn = false;
            if (remember) {
                stored = protectData(password);
                // Without the key the password is not kept at all.
                autoLogIn = !stored.isNull();
                if (!autoLogIn)
                    WriteLog(1, "[ZWCtrlMgr][UserLogin]password not kept: no protection key");
            }
            if (ZWUserProfile *profile = GetUserProfile(user)) {
                QMutexLocker lock(&m_lock);
                profile->bAutoLogIn = autoLogIn;
                profile->sPassword = password;
            }
            ZWConfigureMgr::getInstance()->setProfileValue(user, QStringLiteral("AutoLogIn"),
                                                           autoLogIn ? QStringLiteral("true")
                                                                     : QStringLiteral("false"));
            ZWDBProxy account(user);
            account.m_strTable = QStringLiteral("users");
            account.Update(QStringLiteral("password"), stored.isNull() ? QString(QLatin1String("")) : stored,
                           QStringLiteral("id"), 1);
        }

        if (activate) {
            QMutexLocker lock(&m_lock);
            const QVector<ZWUserProfile::DEVINFO> &devices = pActProfile->vDevices;
            if (!devices.isEmpty()) {
                QString sn = devices.first().sSn;
                for (const ZWUserProfile::DEVINFO &dev : devices) {
                    if (dev.bConnected) {
                        sn = dev.sSn;
                        break;
                    }
                }
                pActProfile->sActSn = sn;
            }
        }
        result = true;
    } while (false);
    SetWaitCursor(false);
    return result;
}

void ZWCtrlMgr::SetActDev(const QString &user, const QString &sn, bool check)
{
    Q_ASSERT(onGuiThread());
    WriteLog(1, "[ZWCtrlMgr][SetActDev]User=%s, SN=%s", user.toLatin1().constData(), sn.toLatin1().constData());
    for (ZWUserProfile *profile : std::as_const(vProfiles)) {
        if (profile->sUser != user)
            continue;
        {
            QMutexLocker lock(&m_lock);
            profile->sActSn = sn;
        }
        if (pLib) {
            for (const ZWUserProfile::DEVINFO &dev : GetDevList()) {
                if (dev.sSn == sn) {
                    pLib->pndConnect(dev.sDrv); // a unit that does not answer keeps the old connection
                    break;
                }
            }
        }
        break;
    }
    if (!check) {
        WriteLog(1, "[ZWCtrlMgr][SetActDev]uncessary to do check for update");
        return;
    }
    exitUpdateThread();
    startUpdateThread(true);
}

void ZWCtrlMgr::RemoveDev(const QString &user, const ZWUserProfile::DEVINFO &dev)
{
    Q_ASSERT(onGuiThread());
    exitUpdateThread();
    if (ZWLocalNames::isUsableUserName(user)) {
        ZWDBProxy account(user);
        account.DeleteRecord(QStringLiteral("serial"), {QStringLiteral("sn")}, {dev.sSn});
    }
    {
        ZWDBProxy devices(QStringLiteral("device"));
        devices.DeleteRecord(QStringLiteral("Unlocks"), {QStringLiteral("sn"), QStringLiteral("account")},
                             {dev.sSn, user});
    }
    if (ZWUserProfile *profile = GetUserProfile(user)) {
        QMutexLocker lock(&m_lock);
        for (int i = 0; i < profile->vDevices.size(); ++i) {
            if (profile->vDevices.at(i).sSn == dev.sSn) {
                profile->vDevices.remove(i);
                break;
            }
        }
    }
    emit SyncStatusUpdate();
}

void ZWCtrlMgr::SignOutAll()
{
    Q_ASSERT(onGuiThread());
    QMutexLocker lock(&m_lock);
    for (ZWUserProfile *profile : std::as_const(vProfiles))
        profile->bLogIn = false;
}

bool ZWCtrlMgr::isDeviceName(const QString &name)
{
    return !name.trimmed().isEmpty();
}

void ZWCtrlMgr::SetDevName(const QString &user, const QString &sn, const QString &name)
{
    Q_ASSERT(onGuiThread());
    ZWUserProfile *profile = GetUserProfile(user);
    if (!profile || !isDeviceName(name))
        return;
    QMutexLocker lock(&m_lock);
    for (ZWUserProfile::DEVINFO &dev : profile->vDevices) {
        if (dev.sSn == sn) {
            dev.sName = name;
            return;
        }
    }
}

void ZWCtrlMgr::upsertDevice(ZWUserProfile *profile, const ZWUserProfile::DEVINFO &dev)
{
    QMutexLocker lock(&m_lock);
    profile->sActSn = dev.sSn;
    for (ZWUserProfile::DEVINFO &entry : profile->vDevices) {
        if (entry.sSn == dev.sSn) {
            entry = dev;
            return;
        }
    }
    profile->vDevices.append(dev);
}

bool ZWCtrlMgr::RegDev(const QString &user, const ZWUserProfile::DEVINFO &dev)
{
    Q_ASSERT(onGuiThread());
    SetWaitCursor(true);
    ZWUserProfile *profile = GetUserProfile(user);
    if (!profile) {
        SetWaitCursor(false);
        return false;
    }

    if (user == QLatin1String("default")) {
        // The offline profile: nothing goes to the service.
        storeSerialRow(user, dev, QString(QLatin1String("")));
        ZWUserProfile::DEVINFO entry = dev;
        entry.bConnected = true;
        entry.sPndToken.clear();
        upsertDevice(profile, entry);
        createAllABIncludeSN(dev.sSn, user);
        SetWaitCursor(false);
        return true;
    }

    WriteLog(1, "[ZWCtrlMgr][RegDev]%s, %s, %s", utf8(user).constData(), dev.sSn.toLatin1().constData(),
             dev.sSwVersion.toLatin1().constData());
    QString pndToken;
    QString message;
    QString document;
    bool ok = false;
    if (pLib) {
        // The facade takes any reply as a registration; the status decides.
        ok = pLib->wsRegisterUnit(profile->sToken, dev.sSn, dev.sSwVersion, pndToken, message)
             && !pndToken.isEmpty();
        const QString status = pLib->m_ReplyValues.value(QStringLiteral("status"));
        ok = ok && (status == QLatin1String("SUCCESS") || status == QLatin1String("REGISTERED"));
        document = pLib->m_ReplyDocument;
    }
    if (!ok) {
        // The token itself never goes to the log.
        WriteLog(1, "[ZWCtrlMgr][RegDev] pndtoken:%s", logMasked(pndToken));
        SetWaitCursor(false);
        return false;
    }

    storeSerialRow(user, dev, pndToken);
    ZWUserProfile::DEVINFO entry = dev;
    entry.bConnected = false;
    for (const ZWUserProfile::DEVINFO &connected : GetDevList()) {
        if (connected.sSn == dev.sSn) {
            entry.bConnected = true;
            break;
        }
    }
    entry.sPndToken = pndToken;
    // The web call ran GUI events while it waited: look the profile up again.
    if (ZWUserProfile *again = GetUserProfile(user))
        upsertDevice(again, entry);
    createAllABIncludeSN(dev.sSn, user);

    bool named = false;
    const QString type = deviceType(document, &named);
    if (named) {
        WriteLog(1, "[ZWCtrlMgr][RegDev]PNDtype = %s", utf8(type).constData());
        const QString module = type.isEmpty() ? dev.sModel : dev.sModel + QLatin1Char('-') + type;
        ZWDBProxy devices(QStringLiteral("device"));
        if (devices.CountRecord(QStringLiteral("PNDs"), {QStringLiteral("sn")}, {dev.sSn}) > 0) {
            WriteLog(1, "[ZWCtrlMgr][RegDev]sModuleName = %s", utf8(module).constData());
            devices.UpdateRecord(QStringLiteral("PNDs"), {QStringLiteral("model")}, {module},
                                 {QStringLiteral("sn")}, {dev.sSn});
        }
    }
    SetWaitCursor(false);
    return true;
}
