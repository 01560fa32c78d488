// The main window's update triggers: the manual checks (with the update list
// and the quiet one), the balloons that report a check's flags, the update
// jobs of one device, and what a selection does for a connected device that
// carries no map. The checks themselves are the control manager's and run
// inside the update dialogs. GUI thread.
#include "ZW2MainDlg.h"

#include "WriteLog.h"
#include "ZWCheckDlg.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogRunner.h"
#include "ZWLoginForm.h"
#include "ZWMessageBox.h"
#include "ZWUpdatingDlg.h"

#include <QCoreApplication>

#include <memory>

namespace {
// The profile name that signedIn() treats like an empty one, so a session under it counts as not
// signed in.
const char *const kDefaultUser = "default";
constexpr int kNetworkTimeoutMs = 1000;
// The result of either server check that doUpdateWhilePNDnotFoundMap answers with the "Server is
// busy" box.
constexpr int kFailedCheck = 128;
// The flags that make a map balloon when nothing else is set.
constexpr int kContentFlags =
    ZWCtrlMgr::CONTENT_UPDATE | ZWCtrlMgr::PURCHASED_CONTENT | ZWCtrlMgr::PHANTOM_ALERT_CONTENT;

// Gives the %s arguments of WriteLog their bytes. The returned array is a temporary that lives
// until the end of the full expression, so constData() may be used inside the call but must not be
// kept in a pointer past it.
QByteArray latin1(const QString &text)
{
    return text.toLatin1();
}

// The active user's registered record of sn; false when there is none.
bool registeredRecord(const ZWUserProfile *profile, const QString &sn, ZWUserProfile::DEVINFO *record)
{
    // A missing profile counts as no record, so callers can pass the result of GetUserProfile
    // straight in.
    if (!profile)
        return false;
    // The first record with an equal serial is copied out. When none matches, *record keeps what
    // it held, so callers must look at the result before using it.
    for (const ZWUserProfile::DEVINFO &dev : profile->vDevices) {
        if (dev.sSn == sn) {
            *record = dev;
            return true;
        }
    }
    return false;
}
} // namespace

bool ZW2MainDlg::signedIn() const
{
    const QString user = activeUserName();
    return !user.isEmpty() && user != QLatin1String(kDefaultUser);
}

// Hands the dialog the active user's name and whole device list, so one run covers all registered
// devices, and returns when the dialog has ended. The active profile is dereferenced here, so both
// callers test signedIn() first.
void ZW2MainDlg::runCheckDialog(bool showUi)
{
    const ZWUserProfile *profile = m_ctrl->pActProfile;
    auto dialog = std::make_unique<ZWCheckDlg>(profile->sUser, profile->vDevices, this, showUi);
    ZWDialogRunner::run(*dialog);
}

void ZW2MainDlg::slotsManualCheckUpdate()
{
    // bManualCheck is shared by the loud and the quiet check. The dialog runs its own event loop,
    // in which either trigger can arrive again; the flag turns that second call away instead of
    // opening a dialog over the first.
    if (m_ctrl->bManualCheck) {
        WriteLog(1, "[ZW2MainDlg][slotsManualCheckUpdate]updating...");
        return;
    }
    // The check does not go on after the login dialog; the user has to trigger it again.
    if (!signedIn()) {
        ShowLoginDlg(QString(), ZWLoginForm::GeneralLogin);
        return;
    }
    if (!m_ctrl->isConnectedToNetwork(kNetworkTimeoutMs)) {
        showBox(this,
                tr("<p align=center><font size=4><br><br>Unable to Check for updates. Please check your Internet "
                   "connection and try again."),
                ZWMessageBox::NOTICE_TYPE);
        return;
    }
    // Set only after the early returns above, because none of them would clear it; from here the
    // code runs straight down to the reset.
    m_ctrl->bManualCheck = true;
    runCheckDialog(true);
    m_ctrl->SetUpdateTime();
    m_ctrl->bManualCheck = false;
}

// The device argument is ignored: the check runs over all devices of the active user, whichever
// one it was asked for.
void ZW2MainDlg::slotsManualCheckCurUpdate(ZWUserProfile::DEVINFO)
{
    slotsManualCheckUpdate();
}

// Differs from slotsManualCheckUpdate in what it leaves out: a missing login is only logged, the
// network is not probed beforehand, and SetUpdateTime is not called afterwards.
void ZW2MainDlg::slotsManualCheckUpdateNoErrMsg()
{
    if (m_ctrl->bManualCheck) {
        WriteLog(1, "[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]updating...");
        return;
    }
    if (!signedIn()) {
        WriteLog(1, "[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]no login");
        return;
    }
    m_ctrl->bManualCheck = true;
    WriteLog(1, "[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]no updatelist/error UI");
    runCheckDialog(false);
    m_ctrl->bManualCheck = false;
    WriteLog(1, "[ZW2MainDlg][slotsManualCheckUpdateNoErrMsg]no updatelist/error UI end");
}

// The refresh button's device is not used either; the purchases are refreshed by a full quiet
// check.
void ZW2MainDlg::slotsManualRefreshPurchase(ZWUserProfile::DEVINFO)
{
    WriteLog(1, "[ZW2MainDlg][slotsManualRefreshPurchase]press refresh button on addons");
    slotsManualCheckUpdateNoErrMsg();
}

void ZW2MainDlg::BroadcastUpdate(int nStyle, QString)
{
    WriteLog(1, "[ZW2MainDlg][BroadcastUpdate] Have Update show on bubbule ");
    WriteLog(1, "[ZW2MainDlg][BroadcastUpdate] avaliable style = %d", nStyle);
    // Balloons only while the window is closed to the tray; a minimised
    // window still counts as shown.
    if (isVisible())
        return;
    if (nStyle & ZWCtrlMgr::PHANTOM_ALERT_CONTENT)
        WriteLog(1, "[ZW2MainDlg][BroadcastUpdate] PHANTOM_ALERT_CONTENT AVAILABLE");

    // The cases are tried in order of weight. No flags gives the up-to-date balloon; a ZW_UPDATE
    // or SW_UPDATE bit gives the software balloon even when content flags are set too, so
    // SW_UPDATE with CONTENT_UPDATE never shows the map balloon. The map balloon needs content
    // flags and nothing else, and a value with some other bit shows no balloon at all.
    if (nStyle == 0) {
        ontrayShow(TRAY_DEV_UP_TO_DATE);
        WriteLog(1, "[ZW2MainDlg][BroadcastUpdate] no Update");
    } else if (nStyle & (ZWCtrlMgr::ZW_UPDATE | ZWCtrlMgr::SW_UPDATE)) {
        ontrayShow(TRAY_SW_UPDATE);
        WriteLog(1, "[ZW2MainDlg][BroadcastUpdate] show tray Have Update");
    } else if ((nStyle & ~kContentFlags) == 0) {
        ontrayShow(TRAY_MAP_UPDATE);
        WriteLog(1, "[ZW2MainDlg][BroadcastUpdate] Map Update");
        WriteLog(1, "[ZWCheckDlg][BroadcastUpdate]avaliable content just include purchase map or content map or "
                    "PHANTOM ALERT ");
    }
}

// Wraps the job in a list of one, since the dialog takes a list, and blocks until the dialog has
// ended. Callers can rely on the job being over when this returns.
void ZW2MainDlg::runUpdateJob(const UPDATEINFO &job)
{
    auto dialog = std::make_unique<ZWUpdatingDlg>(QVector<UPDATEINFO>{job}, this);
    ZWDialogRunner::run(*dialog);
}

// Builds the job from the record's own software key and new version, so dev has to be a record in
// which these are filled. With the name "Car" and version "2.1" the untranslated description reads
// "Software (Car) Ver 2.1".
void ZW2MainDlg::slotsSWUpdate(ZWUserProfile::DEVINFO dev)
{
    WriteLog(1, "[ZW2MainDlg][slotsSWUpdate]");
    UPDATEINFO update;
    update.nStatus = 1;
    update.type = ZWCtrlMgr::SW_UPDATE;
    update.sDLKey = dev.sSwKey;
    update.sSn = dev.sSn;
    // One pass over the pattern: a name holding "%3" stays as it is.
    update.sDesc = QStringLiteral("%1 (%2) %3 %4")
                       .arg(QCoreApplication::translate("QObject", "Software"), dev.sName,
                            QCoreApplication::translate("QObject", "Ver"), dev.sSwNewVersion);
    WriteLog(1, "[ZW2MainDlg][slotsSWUpdate]update.sDesc = %s", latin1(update.sDesc).constData());
    WriteLog(1, "[ZW2MainDlg][slotsSWUpdate]update.sSn = %s", latin1(update.sSn).constData());
    WriteLog(1, "[ZW2MainDlg][slotsSWUpdate]update.sDLKey = %s", logMasked(update.sDLKey));
    WriteLog(1, "[ZW2MainDlg][slotsSWUpdate]update.type =%d", update.type);
    runUpdateJob(update);
}

void ZW2MainDlg::slotsMapUpdate(ZWUserProfile::DEVINFO dev)
{
    // Maps that are not free end here without a message; a caller that wants to tell the user does
    // so itself, as doUpdateWhilePNDnotFoundMap does.
    if (!dev.bMapFree)
        return;
    UPDATEINFO update;
    update.nStatus = 1;
    update.type = ZWCtrlMgr::CONTENT_UPDATE;
    update.sDLKey = dev.sMapKey;
    update.sDesc = dev.sMapDes;
    update.sSn = dev.sSn;
    runUpdateJob(update);
}

// Finds the connected unit by serial, goes on only when it has no map, then asks for a software
// update first and for a map second. At most one of the two jobs runs in a pass.
void ZW2MainDlg::doUpdateWhilePNDnotFoundMap(QString sSn)
{
    WriteLog(1, "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]sn=%s", latin1(sSn).constData());
    if (!m_ctrl->pLib) {
        WriteLog(1, "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]no library instance");
        return;
    }
    const QVector<ZWUserProfile::DEVINFO> connected = m_ctrl->GetDevList();
    WriteLog(1, "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]size=%d", int(connected.size()));
    if (sSn.isEmpty())
        return;
    ZWUserProfile::DEVINFO unit;
    bool found = false;
    for (const ZWUserProfile::DEVINFO &dev : connected) {
        if (dev.sSn == sSn) {
            unit = dev;
            found = true;
            break;
        }
    }
    if (!found)
        return;
    WriteLog(1, "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]SN %s map version is %s", latin1(unit.sSn).constData(),
             latin1(unit.sMapVersion).constData());
    // A map version that is not empty means the unit already carries a map, so there is nothing to
    // install.
    if (!unit.sMapVersion.isEmpty())
        return;

    showBox(this,
            QStringLiteral("<p align=center><font size=4>%1<br><br>")
                .arg(tr("Installing maps. Please wait for installation to finish before unplugging your device.")),
            ZWMessageBox::AUTOCLOSEUI_TYPE);
    // Signing in does not resume the installation; this call ends with the login dialog.
    if (!signedIn()) {
        ShowLoginDlg(QString(), ZWLoginForm::GeneralLogin);
        return;
    }

    // The periodic checks stay out of the way of these checks and of the
    // installation; the thread runs again once this path has ended.
    m_ctrl->exitUpdateThread();
    const QString user = activeUserName();
    const QString busy = tr("<p align=center><font size=4>Server is busy. Please try again.");
    QString out;
    ZWUserProfile::DEVINFO record;
    // Software goes first: the map is asked for only when this check returns 0, so a unit that
    // needs new software gets no map in the same pass.
    const int software = m_ctrl->CheckDevSoftwareUpdate(user, unit, out);
    if (software == ZWCtrlMgr::SW_UPDATE) {
        showBox(this,
                QCoreApplication::translate(
                    "QObject", "<p align=center><font size=4>In order to update maps for your device, an update is "
                               "required. Please make sure the battery of your device is charged before proceeding "
                               "and do not disconnect during the update.<br><br>"),
                ZWMessageBox::AUTOCLOSEUI_TYPE);
        // The job is built from the user's registered record, looked up after the check, and not
        // from the connected unit. A serial that is not registered to the user starts no job.
        if (registeredRecord(m_ctrl->GetUserProfile(user), sSn, &record))
            slotsSWUpdate(record);
    } else if (software == kFailedCheck) {
        showBox(this, busy, ZWMessageBox::INFO_TYPE);
    } else if (software == 0) {
        const int content = m_ctrl->CheckContentPurhase(user, unit, out);
        if (content == ZWCtrlMgr::CONTENT_UPDATE) {
            if (registeredRecord(m_ctrl->GetUserProfile(user), sSn, &record)) {
                if (!record.bMapFree) {
                    WriteLog(1,
                             "[ZW2MainDlg][doUpdateWhilePNDnotFoundMap]There are no free maps available for download.");
                    showBox(this,
                            QStringLiteral("<p align=center><font size=4>%1<br><br>")
                                .arg(tr("There are no free maps available for download.")),
                            ZWMessageBox::INFO_TYPE);
                }
                // Called for maps that are not free as well; slotsMapUpdate then returns at once,
                // so the box above is all that happens.
                slotsMapUpdate(record);
            }
        } else if (content == kFailedCheck) {
            showBox(this, busy, ZWMessageBox::INFO_TYPE);
        }
    }
    // Each branch since exitUpdateThread() ends here. A return added in between would leave the
    // periodic checks stopped.
    m_ctrl->restratUpdateThread();
}
