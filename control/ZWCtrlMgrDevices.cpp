// The control manager's device side: the rows of a connected unit, the
// address count, and the hand-over of the device monitor's re-reads into the
// profiles and the connected list (GUI thread, under the lock).
#include "ZWCtrlMgr.h"

#include "CheckDeviceInfoXml.h"
#include "WriteLog.h"
#include "ZWDBProxy.h"
#include "ZWDeviceStore.h"
#include "zepLib2.h"

#include <QMutexLocker>

// Brings one connected unit up to date in two places: the in-memory profile entries first, then
// its stored rows. A failed reconnect ends it before either is touched, so old values stay. Must
// run on the GUI thread, since refreshProfileEntries asserts that.
void ZWCtrlMgr::UpdateDB(const ZWUserProfile::DEVINFO &dev, zepLib2 *lib)
{
    if (!ZWDeviceStore::reconnect(dev, lib))
        return;
    refreshProfileEntries(dev);
    ZWDeviceStore::writeRows(dev, lib);
}

void ZWCtrlMgr::GetDevData(DEVICEXMLINFO *info, zepLib2 *lib)
{
    ZWDeviceStore::readDeviceInfo(info, lib);
}

// Copies drive, versions and model into the entries with the same serial, under m_lock. The
// connected flag is not touched here; UpdateAllDevState sets it.
void ZWCtrlMgr::refreshProfileEntries(const ZWUserProfile::DEVINFO &dev)
{
    Q_ASSERT(onGuiThread());
    QMutexLocker lock(&m_lock);
    for (ZWUserProfile *profile : std::as_const(vProfiles)) {
        for (ZWUserProfile::DEVINFO &entry : profile->vDevices) {
            if (entry.sSn != dev.sSn)
                continue;
            entry.sDrv = dev.sDrv;
            entry.sSwVersion = dev.sSwVersion;
            entry.sMapVersion = dev.sMapVersion;
            entry.sModel = dev.sModel;
            entry.sPhantomVersion = dev.sPhantomVersion;
            break; // only the first entry of each profile
        }
    }
}

void ZWCtrlMgr::setDevicePoiNumber(const QString &sn, int pois)
{
    WriteLog(1, "[setDevicePoiNumber]sn = %s and pois= %d", sn.toLatin1().constData(), pois);
    {
        ZWDBProxy db(QStringLiteral("device"));
        db.m_strTable = QStringLiteral("PNDs");
        if (!sn.isEmpty())
            db.Update(QStringLiteral("totalpoi"), pois, QStringLiteral("sn"), sn);
    }
    // Emitted after the block above has closed, so the database proxy is already destroyed when
    // directly connected slots run. An empty serial skips the write but is still announced.
    emit UpdatePoiNumber(sn);
}

void ZWCtrlMgr::UpdateAllDevState(const QVector<ZWUserProfile::DEVINFO> &list)
{
    Q_ASSERT(onGuiThread());
    WriteLog(1, "[DevMonitorThread][UpdateAllDevState]");
    QMutexLocker lock(&m_lock);
    for (ZWUserProfile *profile : std::as_const(vProfiles)) {
        for (ZWUserProfile::DEVINFO &entry : profile->vDevices) {
            // Cleared first and set again only on a serial match, so an empty list marks the
            // entries of all profiles as disconnected.
            entry.bConnected = false;
            for (const ZWUserProfile::DEVINFO &c : list) {
                if (c.sSn == entry.sSn) {
                    entry.bConnected = true;
                    break;
                }
            }
        }
    }
}

// Takes no lock itself: refreshProfileEntries and UpdateAllDevState each lock m_lock for their own
// step. The flags come last, worked out from the same list that was just handed to SetDevList.
void ZWCtrlMgr::applyRefresh(const QVector<ZWUserProfile::DEVINFO> &list,
                             const QVector<ZWUserProfile::DEVINFO> &stored)
{
    for (const ZWUserProfile::DEVINFO &dev : stored)
        refreshProfileEntries(dev);
    SetDevList(list);
    UpdateAllDevState(list);
}

void ZWCtrlMgr::slotsNotifyDev(USBNotification::USBNOTIFYINFO usbInfo)
{
    Q_UNUSED(usbInfo); // arrival and removal alike: every notice is a full re-read
    emit InvokeDevMonitorRefresh();
}

void ZWCtrlMgr::slotsDevChange(int nStyle, QString sSn)
{
    emit BroardcastDevChange(nStyle, sSn);
}

void ZWCtrlMgr::ConnectLibToDevice(const QString &sn)
{
    if (!pLib)
        return;
    // Looks the serial up in the list GetDevList returns. A serial that is not in it leaves pLib's
    // connection as it was.
    const QVector<ZWUserProfile::DEVINFO> connected = GetDevList();
    for (const ZWUserProfile::DEVINFO &dev : connected) {
        if (dev.sSn == sn) {
            pLib->pndConnect(dev.sDrv);
            break;
        }
    }
}
