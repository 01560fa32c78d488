// The second pass of a synchronisation run: device entries compared with
// the device's local rows by uid. An entry with a row is marked there; one
// without is either deleted from the device (the user deleted it on the
// computer for this device) or copied into the local address book.
#include "SyncFlow.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWSyncStatus.h"
#include "zepAddressRecord.h"

#include <QSet>
#include <QThread>

namespace {

const char *const kSecondPass = "[SyncFlow][CheckExistInPNDandSync]";

struct Entries
{
    QList<zepAddressRecord *> list;
    Entries() = default;
    Entries(const Entries &) = delete;
    Entries &operator=(const Entries &) = delete;
    ~Entries() { qDeleteAll(list); }
};

} // namespace

void SyncFlow::CheckExistInPNDandSync()
{
    WriteLog(1, "%s", kSecondPass);
    const QString serial = m_ctrlMgr->GetCurSN();

    QSet<QString> uids;
    {
        ZWDBProxy rows(m_profile);
        rows.Select(QStringLiteral("addressbooks"), QStringLiteral("SN"), serial);
        while (rows.m_query.next())
            uids.insert(rows.value(QStringLiteral("uid")).toString());
    }

    Entries entries;
    if (!m_ctrlMgr->readAddressBook(entries.list, &m_status->m_serverBusy, true)) {
        if (m_status->m_serverBusy) {
            WriteLog(1, "%sserver busy must stop", kSecondPass);
        } else {
            WriteLog(1, "%sread addressbook fail via PND", kSecondPass);
            StopSyncMsg(tr("Read addressbook failed"));
        }
        return;
    }

    const int count = int(entries.list.size());
    for (int i = 0; i < count; ++i) {
        const zepAddressRecord *entry = entries.list.at(i);
        QThread::msleep(50);
        if (stopSeen(kSecondPass))
            return;

        if (uids.contains(entry->uid)) {
            UpdateSynToTwodotInSNandUID(entry->uid, serial);
        } else {
            const QByteArray name = entry->name.toUtf8();
            WriteLog(1, "%sthe %s uid = %s just exist in PND ", kSecondPass, name.constData(),
                     entry->uid.toUtf8().constData());
            const int deleted = thePOIhaveEverDeleteformZW(entry, serial);
            if (deleted == -1) {
                WriteLog(1, "%sdelete addressbook fail via PND", kSecondPass);
                StopSyncMsg(tr("Delete addressbook failed"));
                return;
            }
            if (deleted == 0) {
                if (masterRowHolds(entry->uid)) {
                    // A device the user has not registered gets no copy of
                    // the entry, so it would come over again on every run.
                    WriteLog(1, "%sthe %s uid = %s is in the master list already, not copied again", kSecondPass,
                             name.constData(), entry->uid.toUtf8().constData());
                } else if (m_ctrlMgr->insertPOItoDBformPND(const_cast<zepAddressRecord *>(entry), 0, m_profile)) {
                    WriteLog(1, "%sthe %s insert to ZW successfully ", kSecondPass, name.constData());
                    UpdateSynToTwodotInSN(m_ctrlMgr->getMaxid(m_profile, 1) - 1, serial);
                    WriteLog(1, "%s******************** ", kSecondPass);
                    ZWDBProxy records(m_profile);
                    records.m_strTable = QStringLiteral("deletemust");
                    if (records.Delete(QStringLiteral("uid"), entry->uid))
                        WriteLog(1, "%sdelete the %s form deletemust table because the POI revocer ", kSecondPass,
                                 name.constData());
                } else {
                    WriteLog(1, "%sthe %s insert to ZW fail******** ", kSecondPass, name.constData());
                }
            }
            uids.insert(entry->uid);
            emit Processing(count, i + 1);
        }

        if (stopSeen(kSecondPass))
            return;
    }
}

int SyncFlow::thePOIhaveEverDeleteformZW(const zepAddressRecord *entry, const QString &serial)
{
    if (!entry)
        return 1;
    WriteLog(1, "[SyncFlow][thePOIhaveEverDeleteformZW]");
    try {
        {
            ZWDBProxy pending(m_profile);
            pending.Select3filter(QStringLiteral("deletemust"), QStringLiteral("uid"), entry->uid,
                                  QStringLiteral("pnd"), serial, QStringLiteral("deleted"), QStringLiteral("0"));
            if (!pending.m_query.next()) {
                WriteLog(1, "[SyncFlow][thePOIhaveEverDeleteformZW] the poi does not exist in deletemust table or "
                            "deleted");
                return 0;
            }
        }

        zepAddressRecord record;
        record.name = entry->name;
        record.address1 = entry->address1;
        record.latitude = entry->latitude;
        record.longitude = entry->longitude;
        record.phone = entry->phone;
        record.addressType = entry->addressType;
        if (!m_ctrlMgr->deletePNDAddressBook(&record))
            return -1;
        WriteLog(1, "[SyncFlow][thePOIhaveEverDeleteformZW]--****deletePNDAddressBook successfully*****");

        ZWDBProxy done(m_profile);
        done.m_strTable = QStringLiteral("deletemust");
        done.UpdateSN(QStringLiteral("deleted"), 1, QStringLiteral("uid"), entry->uid, QStringLiteral("pnd"), serial);
        return 1;
    } catch (...) {
        WriteLog(1, "[SyncFlow][thePOIhaveEverDeleteformZW] catch *********");
        return 1;
    }
}

void SyncFlow::UpdateSynToTwodotInSNandUID(const QVariant &uid, const QString &serial)
{
    try {
        ZWDBProxy proxy(m_profile);
        proxy.m_strTable = QStringLiteral("addressbooks");
        proxy.UpdateSN(QStringLiteral("sync"), 2, QStringLiteral("uid"), uid, QStringLiteral("SN"), serial);
    } catch (...) {
        WriteLog(1, "[SyncFlow][UpdateSynToTwodotInSNandUID] catch *********");
    }
}

bool SyncFlow::masterRowHolds(const QString &uid)
{
    if (uid.isEmpty())
        return false;
    ZWDBProxy master(m_profile);
    master.Select2filter(QStringLiteral("addressbooks"), QStringLiteral("uid"), uid, QStringLiteral("SN"),
                         QStringLiteral("1"));
    return master.m_query.next();
}
