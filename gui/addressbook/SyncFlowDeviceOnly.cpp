// The second pass of a synchronisation run: device entries compared with
// the device's local rows by uid. An entry with a row is left to it (what
// this run wrote is recorded as the device now holds it); one without is
// either deleted from the device (the user deleted it on the computer for
// this device and it did not change there since) or copied into the local
// address book.
#include "SyncFlow.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWSyncPlan.h"
#include "ZWSyncStatus.h"
#include "zepAddressRecord.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

const char *const kSecondPass = "[SyncFlow][CheckExistInPNDandSync]";

} // namespace

void SyncFlow::CheckExistInPNDandSync()
{
    WriteLog(1, "%s", kSecondPass);
    const QString serial = m_ctrlMgr->GetCurSN();

    // The rows of the serial by uid (an unticked one with its texts), and
    // the uids of the master list.
    QHash<QString, Known> known;
    QSet<QString> masters;
    {
        ZWDBProxy rows(m_profile);
        rows.SelectEach(QStringLiteral("addressbooks"), QStringLiteral("SN"), serial);
        if (storeFailed(rows.m_query, kSecondPass))
            return;
        while (rows.m_query.next()) {
            const QString uid = rows.value(QStringLiteral("uid")).toString();
            if (known.contains(uid))
                continue;
            Known k;
            k.id = rows.value(QStringLiteral("id")).toInt();
            k.tick = ZWSyncPlan::tickOf(rows.value(QStringLiteral("sync")).toInt());
            if (k.tick == ZWSyncPlan::Tick::Off)
                k.texts = rowRecord(rows);
            known.insert(uid, k);
        }
        if (storeFailed(rows.m_query, kSecondPass))
            return;
        rows.SelectEach(QStringLiteral("addressbooks"), QStringLiteral("SN"), QStringLiteral("1"));
        if (storeFailed(rows.m_query, kSecondPass))
            return;
        while (rows.m_query.next())
            masters.insert(rows.value(QStringLiteral("uid")).toString());
        if (storeFailed(rows.m_query, kSecondPass))
            return;
    }

    // The read sees every change of the first pass.
    Entries entries;
    if (!readDevice(entries, kSecondPass))
        return;

    newPauseBudget();
    const int count = int(entries.list.size());
    m_unitDeletions = 0;
    for (int i = 0; i < count; ++i) {
        const zepAddressRecord *entry = entries.list.at(i);
        const zepAddressRecord &asRead = entries.asRead.at(i);
        pause(50);
        if (stopSeen(kSecondPass))
            break;

        const auto written = m_written.constFind(entry->uid);
        const auto row = known.constFind(entry->uid);
        if (row != known.constEnd() || written != m_written.constEnd()) {
            ZWSyncPlan::EntryFacts facts;
            facts.hasRow = true;
            facts.writtenThisRun = written != m_written.constEnd();
            if (row != known.constEnd()) {
                facts.rowTick = row->tick;
                // The row's texts as the unit keeps them, against the entry.
                facts.rowAgrees =
                    row->tick != ZWSyncPlan::Tick::Off
                    || ZWSyncPlan::merge(asRead, m_ctrlMgr->storedForm(row->texts, entries.kind), asRead, false)
                               .fromComputer
                           == 0;
            }
            ZWSyncPush::Mark mark;
            switch (ZWSyncPlan::decideEntry(facts)) {
            case ZWSyncPlan::EntryAction::Record:
                mark.id = written.value();
                mark.seen = ZWSyncPlan::seenOf(asRead);
                break;
            case ZWSyncPlan::EntryAction::Mark:
                WriteLog(1, "%sthe %s is on the unit: its row is marked synchronised", kSecondPass,
                         entry->name.toUtf8().constData());
                mark.id = row->id;
                mark.tick = ZWSyncPlan::Tick::InStep;
                mark.seen = ZWSyncPlan::seenOf(asRead);
                break;
            case ZWSyncPlan::EntryAction::Resend:
                WriteLog(1, "%sthe %s is on the unit with other texts: the next Sync settles it", kSecondPass,
                         entry->name.toUtf8().constData());
                mark.id = row->id;
                mark.tick = ZWSyncPlan::Tick::Changed;
                break;
            default:
                break;
            }
            if (mark.id != 0)
                m_push->mark(mark);
        } else {
            const QByteArray name = entry->name.toUtf8();
            WriteLog(1, "%sthe %s uid = %s just exist in PND ", kSecondPass, name.constData(),
                     entry->uid.toUtf8().constData());
            // As read: its own texts name it on the device, and tell whether
            // it changed there since the last Sync.
            const int deleted = thePOIhaveEverDeleteformZW(&asRead, serial);
            if (deleted == Refused) {
                WriteLog(1, "%sdelete addressbook fail via PND", kSecondPass);
                if (deviceRefused(tr("Delete addressbook failed")))
                    break;
            }
            if (storeFailed(deleted != StoreFailed, kSecondPass))
                break;
            if (deleted == Waiting)
                WriteLog(1, "%sthe %s stays until its replacement is validated", kSecondPass, name.constData());
            if (deleted == NonePending) {
                if (!entry->uid.isEmpty() && masters.contains(entry->uid)) {
                    // A device the user has not registered gets no copy of
                    // the entry, so it would come over again on every run.
                    WriteLog(1, "%sthe %s uid = %s is in the master list already, not copied again", kSecondPass,
                             name.constData(), entry->uid.toUtf8().constData());
                } else if (int id = 0;
                           m_ctrlMgr->insertPOItoDBformPND(const_cast<zepAddressRecord *>(entry), 0, m_profile, &id)) {
                    WriteLog(1, "%sthe %s insert to ZW successfully ", kSecondPass, name.constData());
                    masters.insert(entry->uid);
                    // Its row of this device synchronised, what the unit
                    // holds recorded, and the deletion records of its
                    // identity void: the POI came back.
                    ZWSyncPush::Mark mark;
                    mark.id = id;
                    mark.tick = ZWSyncPlan::Tick::InStep;
                    mark.seen = ZWSyncPlan::seenOf(asRead);
                    mark.deletionsVoid = entry->uid;
                    m_push->mark(mark);
                    WriteLog(1, "%s******************** ", kSecondPass);
                    WriteLog(1, "%sdelete the %s form deletemust table because the POI revocer ", kSecondPass,
                             name.constData());
                } else {
                    // Nothing of the device may be dropped quietly.
                    WriteLog(1, "%sthe %s insert to ZW fail******** ", kSecondPass, name.constData());
                    storeFailed(false, kSecondPass);
                    break;
                }
            }
            known.insert(entry->uid, Known());
            emit Processing(count, i + 1);
        }
        if (!pushed(m_push->commitIfDue(), tr("Delete addressbook failed"), kSecondPass))
            return;
        if (stopSeen(kSecondPass))
            break;
    }
    // What waits is written, also at a stop; then the unit holds what the
    // read found less what this pass deleted.
    if (pushed(m_push->commit(), tr("Delete addressbook failed"), kSecondPass) && !m_readOnly)
        m_deviceEntries = count - m_unitDeletions;
}

int SyncFlow::thePOIhaveEverDeleteformZW(const zepAddressRecord *entry, const QString &serial)
{
    if (!entry)
        return Deleted;
    WriteLog(1, "[SyncFlow][thePOIhaveEverDeleteformZW]");
    try {
        {
            // A count, not the rows: this runs once for every entry new to the book.
            ZWDBProxy pending(m_profile);
            const int records = pending.CountRecord(QStringLiteral("deletemust"),
                                                    {QStringLiteral("uid"), QStringLiteral("pnd"),
                                                     QStringLiteral("deleted")},
                                                    {entry->uid, serial, QStringLiteral("0")});
            if (records < 0)
                return StoreFailed;
            if (records == 0) {
                WriteLog(1, "[SyncFlow][thePOIhaveEverDeleteformZW] the poi does not exist in deletemust table or "
                            "deleted");
                return NonePending;
            }
            // Recorded by a change of the POI's place that is not validated
            // yet: the unit keeps the old entry until the new one can go.
            ZWDBProxy record(m_profile);
            record.Select3filter(QStringLiteral("deletemust"), QStringLiteral("uid"), entry->uid, QStringLiteral("pnd"),
                                 serial, QStringLiteral("deleted"), QStringLiteral("0"));
            if (!record.m_query.next())
                return StoreFailed;
            ZWSyncPlan::EntryFacts facts;
            facts.deletionPending = true;
            const int id = record.value(QStringLiteral("id")).toInt();
            const auto seen = m_seenByUid.constFind(entry->uid);
            if (seen != m_seenByUid.constEnd())
                facts.sinceLastSync = seen.value() == ZWSyncPlan::fingerprintOf(*entry) ? ZWSyncPlan::Entry::Unchanged
                                                                                       : ZWSyncPlan::Entry::Changed;
            ZWDBProxy poi(m_profile);
            poi.Select2filter(QStringLiteral("addressbooks"), QStringLiteral("id"), id, QStringLiteral("SN"), serial);
            if (!poi.m_query.isActive())
                return StoreFailed;
            if (poi.m_query.next()) {
                facts.replacementPending = poi.value(QStringLiteral("uid")).toString().isEmpty();
            } else if (poi.m_query.lastError().isValid()) {
                return StoreFailed;
            }
            switch (ZWSyncPlan::decideEntry(facts)) {
            case ZWSyncPlan::EntryAction::Copy:
                WriteLog(1, "[SyncFlow][thePOIhaveEverDeleteformZW] the poi changed on the device since: kept");
                return NonePending;
            case ZWSyncPlan::EntryAction::Wait:
                return Waiting;
            default:
                break;
            }
        }
        // A unit that refuses writes keeps the entry; the deletion waits.
        if (m_readOnly || !m_push)
            return Waiting;

        zepAddressRecord record;
        record.name = entry->name;
        record.address1 = entry->address1;
        record.latitude = entry->latitude;
        record.longitude = entry->longitude;
        record.phone = entry->phone;
        record.addressType = entry->addressType;
        // The record is carried out once the unit holds the deletion.
        ZWSyncPush::Mark done;
        done.deletionDone = entry->uid;
        if (m_push->change(ZWSyncPush::Device::Change::Delete, record, done) != ZWSyncPush::Result::Done)
            return Refused;
        ++m_unitDeletions;
        WriteLog(1, "[SyncFlow][thePOIhaveEverDeleteformZW]--****deletePNDAddressBook successfully*****");
        // Written alone, the deletion is on the unit already: its record is
        // carried out now, not with a later group that a failure would drop.
        switch (m_push->commit()) {
        case ZWSyncPush::Result::Done:
            return Deleted;
        case ZWSyncPush::Result::DeviceFailed:
            return Refused;
        case ZWSyncPush::Result::StoreFailed:
            break;
        }
        return StoreFailed;
    } catch (...) {
        WriteLog(1, "[SyncFlow][thePOIhaveEverDeleteformZW] catch *********");
        return Deleted;
    }
}
