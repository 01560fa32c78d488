// The control manager's choice of the active user and device, and the
// offline registration of a device to the profile "default" (no web call).
// Signing in at the web service and registering to a web account build on
// these.
#include "ZWCtrlMgr.h"

#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWLocalNames.h"
#include "zepLib2.h"

#include <QDir>
#include <QMutexLocker>

namespace {
constexpr int kProfilesScope = 2;
const char *const kOffline = "default";
} // namespace

// An unknown name gets a profile only when its folder does not exist yet. A name that is refused,
// a folder that is already there and a failed mkpath all leave the active profile as it was.
void ZWCtrlMgr::SetActUser(const QString &user)
{
    Q_ASSERT(onGuiThread());
    if (!ZWLocalNames::isUsableUserName(user)) {
        WriteLog(1, "[ZWCtrlMgr][SetActUser]refused user name");
        return;
    }
    ZWConfigureMgr *settings = ZWConfigureMgr::getInstance();
    if (ZWUserProfile *known = GetUserProfile(user)) {
        {
            // m_lock covers only the pointer change; the settings are written after it is
            // released.
            QMutexLocker lock(&m_lock);
            pActProfile = known;
        }
        settings->setValue(QStringLiteral("activeLogin"), user, kProfilesScope);
        return;
    }
    const QString folder = m_appDir + QStringLiteral("/profiles/") + user;
    if (QDir(folder).exists())
        return; // a folder the start-up did not take as a profile stays out
    if (!QDir().mkpath(folder)) {
        WriteLog(1, "[ZWCtrlMgr][SetActUser]cannot make the profile folder");
        return;
    }
    settings->setProfileValue(user, QStringLiteral("FirstUsed"), QStringLiteral("true"));
    settings->setValue(QStringLiteral("activeLogin"), user, kProfilesScope);

    auto *profile = new ZWUserProfile;
    profile->sUser = user;
    profile->bFirstUsed = true;
    {
        // The profile is complete before it is published, and the append and the switch share one
        // lock. A reader holding m_lock therefore never finds an active profile that is absent
        // from vProfiles.
        QMutexLocker lock(&m_lock);
        vProfiles.append(profile);
        pActProfile = profile;
    }
    initAccountSNDB(folder + QLatin1Char('/'), user);
}

// The serial is stored even when no listed device carries it; in that case no connect is
// requested. For an unknown user nothing changes. The check flag decides only whether the last
// line is logged.
void ZWCtrlMgr::SetActDev(const QString &user, const QString &sn, bool check)
{
    Q_ASSERT(onGuiThread());
    WriteLog(1, "[ZWCtrlMgr][SetActDev]User=%s, SN=%s", user.toUtf8().constData(), sn.toLatin1().constData());
    ZWUserProfile *profile = GetUserProfile(user);
    if (profile) {
        {
            QMutexLocker lock(&m_lock);
            profile->sActSn = sn;
        }
        if (pLib) {
            for (const ZWUserProfile::DEVINFO &dev : GetDevList()) {
                if (dev.sSn == sn) {
                    pLib->pndConnect(dev.sDrv);
                    break;
                }
            }
        }
    }
    if (!check)
        WriteLog(1, "[ZWCtrlMgr][SetActDev]uncessary to do check for update");
}

// Only the profile "default" gets past the name test, and its profile must already exist. The
// caller's dev stays unchanged, since bConnected is set on a copy.
bool ZWCtrlMgr::RegDev(const QString &user, ZWUserProfile::DEVINFO &dev)
{
    Q_ASSERT(onGuiThread());
    ZWUserProfile *profile = GetUserProfile(user);
    if (!profile)
        return false;
    if (user != QLatin1String(kOffline)) {
        WriteLog(1, "[ZWCtrlMgr][RegDev]web registration is not available");
        return false;
    }
    {
        // The block ends the proxy's life before m_lock is taken, so the database work is not done
        // under the lock.
        ZWDBProxy account(user);
        account.InsertRecord(QStringLiteral("serial"),
                             {QStringLiteral("sn"), QStringLiteral("name"), QStringLiteral("pndtoken")},
                             {dev.sSn, dev.sName, QString()});
    }
    ZWUserProfile::DEVINFO copy = dev;
    copy.bConnected = true;
    // The device and the active serial change under one lock, so sActSn does not name the new
    // device before vDevices holds it.
    QMutexLocker lock(&m_lock);
    profile->vDevices.append(copy);
    profile->sActSn = copy.sSn;
    return true;
}
