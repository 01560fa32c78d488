// The synchronisation run: its start on the GUI thread, the end of its
// dialog and worker, and the first pass over the local rows. The second
// pass over the device-only entries is in SyncFlowDeviceOnly.cpp.
#include "SyncFlow.h"

#include "AddressGeoCodeInfoXML.h"
#include "ProgressThread.h"
#include "SyncProgressbar.h"
#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWOffWindow.h"
#include "ZWSyncPlan.h"
#include "ZWSyncStatus.h"
#include "zepAddressRecord.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

const char *const kFirstPass = "[SyncFlow][FindPOIbetweenZWandPND]";

QByteArray utf8(const QVariant &value)
{
    return value.toString().toUtf8();
}

// The "timestamp" column as the unsigned FILETIME it holds. SQLite keeps
// integers signed, so a stamp above 2^63 comes back negative and is taken
// bit for bit; a text is read as a decimal number (0 when it is none).
quint64 stampOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const QString text = value.toString().trimmed();
        const quint64 unsignedValue = text.toULongLong(&ok);
        if (ok)
            return unsignedValue;
        const qint64 signedValue = text.toLongLong(&ok);
        return ok ? quint64(signedValue) : 0;
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!(d >= 0) || d >= 18446744073709551616.0)
            return 0;
        return quint64(d);
    }
    default:
        return quint64(value.toLongLong());
    }
}

// Each pass pauses at most this long in all (the start pause of the
// worker comes on top), so a large book is not slowed by its pauses.
constexpr int kPauseBudgetMs = 900;

const QChar kKeySeparator(0x1f);

QString textOf(const QVariant &value)
{
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

SyncFlow::SyncFlow(QWidget *parent, ZWSyncStatus *status, const QString &profile)
    : m_parent(parent), m_status(status), m_ctrlMgr(ZWCtrlMgr::getInstance()), m_profile(profile)
{
    WriteLog(1, "[SyncFlow][SyncFlow]");
    WriteLog(1, "[SyncFlow][SyncFlow]profile = %s", m_profile.toUtf8().constData());
}

SyncFlow::Entries::~Entries()
{
    qDeleteAll(list);
}

SyncFlow::~SyncFlow()
{
    // SyncProgress never returns with a worker alive; this is only a guard.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    delete m_progressBar;
}

bool SyncFlow::SyncProgress()
{
    Q_ASSERT(QThread::currentThread() == thread());
    WriteLog(1, "[SyncFlow][SyncProgress]entry");
    // The start's read sizes the dialog.
    int entryCount = 0;
    m_ctrlMgr->SetWaitCursor(true);
    const bool counted = countDeviceEntries(m_ctrlMgr, &entryCount);
    m_ctrlMgr->SetWaitCursor(false);
    if (!counted) {
        StopSyncMsg(tr("Read addressbook failed"));
        WriteLog(1, "[SyncFlow][SyncProgress]StopSyncMsg(Read addressbook failed;***");
        return false;
    }
    m_started = true;

    m_progressBar = new SyncProgressbar(entryCount, tr("Syncing."), m_parent);
    m_thread = new ProgressThread(this);

    connect(this, &SyncFlow::Processing, m_progressBar, &SyncProgressbar::OnProgressRemain);
    if (!connect(m_thread, &ProgressThread::ProcessingFinish, this, &SyncFlow::CloseProgressBar))
        WriteLog(1, "[SyncFlow][SyncProgress] finish progressbar connect fail******");
    auto *cancel = m_progressBar->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    if (!cancel || !connect(cancel, &QPushButton::clicked, this, &SyncFlow::OnStopSync))
        WriteLog(1, "[SyncFlow][SyncProgress]connect OnStopSync failed***");

    m_thread->start(QThread::InheritPriority);
    m_progressBar->exec();

    // The dialog ends only through CloseProgressBar. Should its loop end in
    // any other way, the run is still not over until the worker is.
    if (m_thread || m_progressBar) {
        if (m_thread)
            m_thread->wait();
        CloseProgressBar();
    }
    WriteLog(1, "[SyncFlow][SyncProgress]end");
    // A run that stopped did not bring the two sides together.
    return !m_bStop;
}

void SyncFlow::releaseRun()
{
    // What the run learnt of a large book goes, and its pages with it.
    m_pendingUids = {};
    m_seen = {};
    m_seenByUid = {};
    m_written = {};
    ZWCtrlMgr::returnFreeMemory();
}

bool SyncFlow::countDeviceEntries(ZWCtrlMgr *ctrl, int *count)
{
    bool read = false;
    int entries = 0;
    runOffWindow([ctrl, &read, &entries] {
        Entries book;
        bool busy = false;
        read = ctrl->readAddressBook(book.list, &busy, false);
        entries = int(book.list.size());
    });
    *count = entries;
    return read;
}

void SyncFlow::CloseProgressBar()
{
    if (!m_progressBar && !m_thread)
        return;
    WriteLog(1, "[SyncFlow][CloseProgressBar]");
    delete m_progressBar;
    m_progressBar = nullptr;
    if (m_thread) {
        // ProcessingFinish comes from inside run(): wait for its return.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    WriteLog(1, "[SyncFlow][CloseProgressBar] finished");
}

void SyncFlow::OnStopSync()
{
    WriteLog(1, "[SyncFlow][OnPressCancleBtn]");
    m_bStop = true;
}

bool SyncFlow::StopSyncMsg(const QString &reason)
{
    Q_UNUSED(reason);
    WriteLog(1, "[SyncFlow][StopSyncMsg]");
    // Named on the failing call's thread; the worker exists once the
    // run's first read is done.
    stopWithFault(m_ctrlMgr->deviceFault(m_thread != nullptr));
    WriteLog(1, "[SyncFlow][StopSyncMsg]complete return true;");
    return true;
}

void SyncFlow::stopWithFault(ZWDeviceFault::Kind fault)
{
    m_bStop = true;
    if (ZWDeviceFault::onComputer(fault)) {
        // This computer failed, not the unit: told as the local store's.
        WriteLog(1, "[SyncFlow]this computer's work copy of the unit's book failed: the run stops");
        m_status->m_localStoreFailed = true;
        m_status->m_localStoreFull = fault == ZWDeviceFault::ComputerFull;
        m_status->m_tempFolderFailed = true;
        return;
    }
    m_status->m_pndDisconnected = true;
    m_status->m_deviceFault = fault;
}

bool SyncFlow::deviceRefused(const QString &reason)
{
    Q_UNUSED(reason);
    const ZWDeviceFault::Kind fault = m_ctrlMgr->deviceFault(true);
    if (fault != ZWDeviceFault::ReadOnly) {
        WriteLog(1, "[SyncFlow][StopSyncMsg]");
        stopWithFault(fault);
        WriteLog(1, "[SyncFlow][StopSyncMsg]complete return true;");
        return true;
    }
    // Read, then told: what changed on the unit still comes over; the run
    // ends stopped with the unit named read-only.
    if (!m_readOnly)
        WriteLog(1, "[SyncFlow]the unit refuses writes: it is read on, nothing more is sent to it");
    m_readOnly = true;
    m_status->m_pndDisconnected = true;
    m_status->m_deviceFault = fault;
    return false;
}

bool SyncFlow::pushed(ZWSyncPush::Result result, const QString &reason, const char *tag)
{
    switch (result) {
    case ZWSyncPush::Result::Done:
        return true;
    case ZWSyncPush::Result::DeviceFailed:
        WriteLog(1, "%sthe unit did not take the changes: their rows stay to be synchronised", tag);
        return !deviceRefused(reason);
    case ZWSyncPush::Result::StoreFailed:
        break;
    }
    return !storeFailed(false, tag);
}

bool SyncFlow::stopSeen(const char *tag)
{
    if (!m_bStop)
        return false;
    WriteLog(1, "%s user press cnacle botton!! ", tag);
    return true;
}

bool SyncFlow::readDevice(Entries &entries, const char *tag)
{
    if (m_ctrlMgr->readAddressBook(entries.list, &m_status->m_serverBusy, true, &entries.asRead, &entries.kind)
        && entries.asRead.size() == entries.list.size())
        return true;
    if (m_status->m_serverBusy) {
        WriteLog(1, "%sserver busy must stop", tag);
    } else {
        WriteLog(1, "%sread addressbook fail via PND", tag);
        StopSyncMsg(tr("Read addressbook failed"));
    }
    return false;
}

bool SyncFlow::storeFailed(bool ok, const char *tag)
{
    // The store operations tell only that they failed; the write that
    // failed on this thread tells why.
    return !ok && stopForStore(ZWDBProxy::lastFailedWrite(), tag);
}

bool SyncFlow::storeFailed(const QSqlQuery &query, const char *tag)
{
    if (query.isActive() && !query.lastError().isValid())
        return false;
    if (query.lastError().isValid())
        WriteLog(1, "%s%s", tag, query.lastError().text().toUtf8().constData());
    return stopForStore(query.lastError(), tag);
}

bool SyncFlow::stopForStore(const QSqlError &cause, const char *tag)
{
    WriteLog(1, "%sthe local address book could not be read or written: the run stops", tag);
    m_status->m_localStoreFailed = true;
    m_status->m_localStoreFull = ZWDBProxy::isDiskFull(cause);
    m_bStop = true;
    return true;
}

void SyncFlow::newPauseBudget()
{
    m_pauseLeftMs = kPauseBudgetMs;
}

void SyncFlow::pause(int ms)
{
    const int taken = qMin(ms, m_pauseLeftMs);
    if (taken <= 0)
        return;
    m_pauseLeftMs -= taken;
    m_pausedMs += taken;
    QThread::msleep(taken);
}

QString SyncFlow::matchKey(const zepAddressRecord &record)
{
    return record.name + kKeySeparator + record.address1 + kKeySeparator + record.city + kKeySeparator
           + record.state;
}

zepAddressRecord SyncFlow::rowRecord(ZWDBProxy &row)
{
    zepAddressRecord r = rowTexts(row);
    r.iconId = row.value(QStringLiteral("poitype")).toInt();
    r.addressType = row.value(QStringLiteral("type")).toInt();
    r.latitude = row.value(QStringLiteral("lat")).toDouble();
    r.longitude = row.value(QStringLiteral("lon")).toDouble();
    return r;
}

zepAddressRecord SyncFlow::rowTexts(ZWDBProxy &row)
{
    zepAddressRecord r;
    r.name = textOf(row.value(QStringLiteral("name")));
    r.address1 = textOf(row.value(QStringLiteral("address1")));
    r.address2 = textOf(row.value(QStringLiteral("address2")));
    r.city = textOf(row.value(QStringLiteral("city")));
    r.state = textOf(row.value(QStringLiteral("state")));
    r.zip = textOf(row.value(QStringLiteral("zipCode")));
    r.phone = textOf(row.value(QStringLiteral("phone")));
    return r;
}

QHash<QString, int> SyncFlow::matchIndex(const Entries &entries) const
{
    // An entry as read is in the device's form already. One read without a
    // state was completed by the reverse geocoder: a row sent with that
    // empty state matches it as read, a row that took the completed texts
    // over matches them in the form the device would keep them.
    QHash<QString, int> index;
    index.reserve(entries.list.size() * 2);
    for (int i = 0; i < entries.list.size(); ++i) {
        const zepAddressRecord &read = entries.asRead.at(i);
        const zepAddressRecord &used = *entries.list.at(i);
        const QString key = matchKey(read);
        if (!index.contains(key))
            index.insert(key, i);
        if (used.address1 != read.address1 || used.city != read.city || used.state != read.state) {
            const QString completed = matchKey(m_ctrlMgr->storedForm(used, entries.kind));
            if (!index.contains(completed))
                index.insert(completed, i);
        }
    }
    return index;
}

void SyncFlow::FindPOIbetweenZWandPND()
{
    WriteLog(1, "%s", kFirstPass);
    // Both passes' reads and writes of the device's book as one batch; the
    // first pass's changes wait for the commits of the write-then-mark
    // sequence.
    ZWCtrlMgr::SyncUnit unit(m_ctrlMgr, true);
    ZWCtrlMgr::SyncStore store(m_ctrlMgr, m_profile);
    ZWSyncPush push(unit, store, m_ctrlMgr->GetCurSN());
    m_unit = &unit;
    m_push = &push;
    const bool settled = settleRows();
    // What the pass left waiting reaches the unit, also when it stopped;
    // the second pass's few deletes go one at a time.
    if (pushed(push.commit(), tr("Insert AddressBook failed"), kFirstPass) && settled) {
        if (pushed(unit.setDeferred(false) ? ZWSyncPush::Result::Done : ZWSyncPush::Result::DeviceFailed,
                   tr("Insert AddressBook failed"), kFirstPass))
            CheckExistInPNDandSync();
    }
    // A unit that refused writes was read, not brought in step.
    if (m_readOnly)
        m_bStop = true;
    m_push = nullptr;
    m_unit = nullptr;
}

bool SyncFlow::settleRows()
{
    Entries entries;
    if (!readDevice(entries, kFirstPass))
        return false;
    // The groups the unit's changes are committed in depend on its book.
    m_push->setBookKind(entries.kind);

    const QString serial = m_ctrlMgr->GetCurSN();
    m_pendingUids.clear();
    m_written.clear();
    if (storeFailed(m_ctrlMgr->readSyncSeen(serial, &m_seen, &m_seenByUid, m_profile), kFirstPass))
        return false;
    {
        ZWDBProxy pending(m_profile);
        pending.Select2filter(QStringLiteral("deletemust"), QStringLiteral("pnd"), serial, QStringLiteral("deleted"), 0);
        if (storeFailed(pending.m_query, kFirstPass))
            return false;
        while (pending.m_query.next())
            m_pendingUids.insert(pending.value(QStringLiteral("uid")).toString());
        if (storeFailed(pending.m_query, kFirstPass))
            return false;
    }
    {
        ZWDBProxy rows(m_profile);
        // The rows to settle are all found before the first write of the
        // pass, so the pass's own updates cannot move them; each is read
        // when its turn comes: holding every row of a large book would
        // double the run's memory.
        const QList<qint64> places = rows.SelectRowidsNotEqual(QStringLiteral("addressbooks"), QStringLiteral("SN"),
                                                               serial, QStringLiteral("sync"), 0);
        if (storeFailed(rows.m_query, kFirstPass))
            return false;
        const int total = int(places.size());
        WriteLog(1, "%scurrent SN:%s and need sync DB total=%d and PND total=%d", kFirstPass,
                 serial.toUtf8().constData(), total, int(entries.list.size()));

        const QHash<QString, int> index = matchIndex(entries);
        newPauseBudget();
        int n = 1;
        // A group's rows in one statement: one statement each would take
        // and drop the book's lock for every row.
        for (qsizetype first = 0; first < places.size(); first += ZWSyncPlan::kDatabaseGroup) {
            if (stopSeen(kFirstPass))
                return false;
            rows.SelectRows(QStringLiteral("addressbooks"), places.mid(first, ZWSyncPlan::kDatabaseGroup));
            while (rows.m_query.next()) {
                const RowEnd end = settleRow(rows, entries, index, serial, total, n);
                if (end == RowEnd::StopPass)
                    return false;
                if (end == RowEnd::Next)
                    continue;
                // The row counts once its change waits for the unit, or is
                // on it; a stop commits what waits.
                if (!pushed(m_push->commitIfDue(), tr("Insert AddressBook failed"), kFirstPass))
                    return false;
                emit Processing(total, n);
                ++n;
                pause(100);
                if (stopSeen(kFirstPass))
                    return false;
            }
            if (storeFailed(rows.m_query, kFirstPass))
                return false;
        }
    }
    return true;
}

SyncFlow::RowEnd SyncFlow::settleRow(ZWDBProxy &row, const Entries &entries, const QHash<QString, int> &index,
                                     const QString &serial, int total, int &n)
{
    using namespace ZWSyncPlan;
    const zepAddressRecord texts = rowTexts(row);
    const QString &name = texts.name;
    WriteLog(1, "%sname = %s address1 = %s", kFirstPass, name.toUtf8().constData(),
             texts.address1.toUtf8().constData());

    const int id = row.value(QStringLiteral("id")).toInt();
    const Tick tick = tickOf(row.value(QStringLiteral("sync")).toInt());
    const auto seen = m_seen.constFind(id);
    const bool known = seen != m_seen.constEnd();

    // The first entry whose texts equal the row's as the device would keep
    // them; nothing is consumed. Failing that, the entry the last Sync saw
    // for this POI (renamed, moved or edited on either side since).
    const auto found = index.constFind(matchKey(m_ctrlMgr->storedForm(texts, entries.kind)));
    int at = found == index.constEnd() ? -1 : found.value();
    if (at < 0 && known && !seen->uid.isEmpty())
        at = entryOfUid(entries, seen->uid);
    // In step at the last run and neither found: renamed or moved on the
    // unit (which knows no rename: its entry went and another came).
    bool guessed = false;
    if (at < 0 && tick == Tick::InStep) {
        bool renamed = false;
        at = editedOnUnit(row, texts, entries, serial, &renamed);
        if (at == -2)
            return RowEnd::StopPass;
        guessed = at >= 0;
    }

    RowFacts facts;
    facts.tick = tick;
    facts.localStamp = stampOf(row.value(QStringLiteral("timestamp")));
    zepAddressRecord base;
    facts.baseKnown = known && !guessed && entryOfTexts(seen->texts, &base);
    const zepAddressRecord *match = at < 0 ? nullptr : entries.list.at(at);
    if (!match) {
        facts.entry = Entry::Missing;
    } else {
        facts.deviceStamp = match->timestamp;
        if (guessed)
            facts.entry = Entry::Changed;
        else if (known)
            facts.entry = fingerprintOf(entries.asRead.at(at)) == seen->print ? Entry::Unchanged : Entry::Changed;
        else
            // Nothing recorded yet (a book of an earlier version): the
            // stamps tell, as they did then.
            facts.entry = facts.deviceStamp > facts.localStamp ? Entry::Changed : Entry::Unchanged;
        const bool validated = row.value(QStringLiteral("needValidate")).toInt() == 0;
        facts.sameIdentity = validated && match->name == name
                             && match->uid == m_ctrlMgr->getMD5(name, row.value(QStringLiteral("lat")).toDouble(),
                                                                row.value(QStringLiteral("lon")).toDouble());
        WriteLog(1, "%sname = %s exist both", kFirstPass, name.toUtf8().constData());
        WriteLog(1, "%sthe %s exist both on ZW and PND****", kFirstPass, name.toUtf8().constData());
    }

    RowAction action = decideRow(facts);
    // A unit that refuses writes is only read: what goes to it waits.
    if (m_readOnly && (action == RowAction::Insert || action == RowAction::Update || action == RowAction::Replace)) {
        WriteLog(1, "%sthe %s waits: the unit refuses writes", kFirstPass, name.toUtf8().constData());
        action = RowAction::Leave;
    }
    switch (action) {
    case RowAction::Leave:
        return RowEnd::Done;
    case RowAction::Merge:
        WriteLog(1, "%sthe %s changed on both sides", kFirstPass, name.toUtf8().constData());
        return mergeEntry(row, entries, at, serial, base, total, n);
    case RowAction::Insert:
        WriteLog(1, "%sthe %s just exist on ZW only*****", kFirstPass, name.toUtf8().constData());
        return sendMissing(row, entries);
    case RowAction::Update:
        WriteLog(1, "%sthe %s changed on the computer", kFirstPass, name.toUtf8().constData());
        return sendNewer(row, total, n);
    case RowAction::Replace:
        WriteLog(1, "%sthe %s replaces %s on the unit", kFirstPass, name.toUtf8().constData(),
                 match->name.toUtf8().constData());
        return sendMissing(row, entries, match, total, &n);
    case RowAction::Pull:
        WriteLog(1, "%sthe %s changed on the unit", kFirstPass, name.toUtf8().constData());
        return pullEntry(row, entries, at, serial);
    case RowAction::PullRenamed:
        WriteLog(1, "%sthe %s is %s at %s on the unit", kFirstPass, name.toUtf8().constData(),
                 match->name.toUtf8().constData(), match->address1.toUtf8().constData());
        return pullEntry(row, entries, at, serial, true);
    case RowAction::Mark:
        if (!known || seen->print != fingerprintOf(entries.asRead.at(at))) {
            if (!noteSeen(serial, id, entries.asRead.at(at)))
                return RowEnd::StopPass;
        }
        return markRow(row, serial) ? RowEnd::Done : RowEnd::StopPass;
    }
    return RowEnd::Done;
}

bool SyncFlow::noteSeen(const QString &serial, int id, const zepAddressRecord &asRead)
{
    const ZWCtrlMgr::SyncSeen seen = ZWSyncPlan::seenOf(asRead);
    if (storeFailed(m_ctrlMgr->noteSyncSeen(serial, id, seen, m_profile), kFirstPass))
        return false;
    m_seen.insert(id, seen);
    m_seenByUid.insert(seen.uid, seen.print);
    return true;
}

QString SyncFlow::placeKey(const zepAddressRecord &record, double lat, double lon)
{
    return record.address1 + kKeySeparator + record.city + kKeySeparator + record.state + kKeySeparator
           + QString::number(lat, 'f', 2) + kKeySeparator + QString::number(lon, 'f', 2);
}

int SyncFlow::entryOfUid(const Entries &entries, const QString &uid) const
{
    if (entries.byUid.isEmpty()) {
        for (int i = int(entries.list.size()) - 1; i >= 0; --i)
            entries.byUid.insert(entries.list.at(i)->uid, i);
    }
    return entries.byUid.value(uid, -1);
}

int SyncFlow::entryOfName(const Entries &entries, const QString &name) const
{
    if (entries.byName.isEmpty()) {
        for (int i = int(entries.list.size()) - 1; i >= 0; --i)
            entries.byName.insert(entries.list.at(i)->name, i);
    }
    return entries.byName.value(name, -1);
}

int SyncFlow::entryAtPlace(const Entries &entries, const QString &place) const
{
    if (entries.byPlace.isEmpty()) {
        // As read, and as completed by the reverse geocoder (see matchIndex).
        for (int i = int(entries.list.size()) - 1; i >= 0; --i) {
            const zepAddressRecord &read = entries.asRead.at(i);
            const zepAddressRecord &used = *entries.list.at(i);
            entries.byPlace.insert(placeKey(m_ctrlMgr->storedForm(used, entries.kind), used.latitude, used.longitude),
                                   i);
            entries.byPlace.insert(placeKey(read, read.latitude, read.longitude), i);
        }
    }
    return entries.byPlace.value(place, -1);
}

int SyncFlow::editedOnUnit(ZWDBProxy &row, const zepAddressRecord &texts, const Entries &entries,
                           const QString &serial, bool *renamed)
{
    *renamed = false;
    const QString uid = textOf(row.value(QStringLiteral("uid")));
    if (uid.isEmpty())
        return -1;
    // The same identity with other texts: edited on the unit.
    const int same = entryOfUid(entries, uid);
    if (same >= 0)
        return same;
    // The same place under another name, or the same name at another
    // place, that no row of the serial knows: renamed or moved on the unit.
    int at = entryAtPlace(entries, placeKey(m_ctrlMgr->storedForm(texts, entries.kind),
                                            row.value(QStringLiteral("lat")).toDouble(),
                                            row.value(QStringLiteral("lon")).toDouble()));
    if (at < 0 || entries.list.at(at)->name == texts.name)
        at = entryOfName(entries, texts.name);
    if (at < 0)
        return -1;
    ZWDBProxy known(m_profile);
    known.Select2filter(QStringLiteral("addressbooks"), QStringLiteral("uid"), entries.list.at(at)->uid,
                        QStringLiteral("SN"), serial);
    if (storeFailed(known.m_query, kFirstPass))
        return -2;
    if (known.m_query.next())
        return -1;
    if (storeFailed(known.m_query, kFirstPass))
        return -2;
    *renamed = true;
    return at;
}

bool SyncFlow::markRow(ZWDBProxy &row, const QString &serial)
{
    // A row that is synchronised already needs no statement.
    if (row.value(QStringLiteral("sync")).toInt() == 2)
        return true;
    return !storeFailed(UpdateSynToTwodotInSN(row.value(QStringLiteral("id")), serial), kFirstPass);
}

// Branch A: the row changed on the computer and goes over its entry.
SyncFlow::RowEnd SyncFlow::sendNewer(ZWDBProxy &row, int total, int &n)
{
    WriteLog(1, "%sthe sync is Checked icon ", kFirstPass);

    double lat = 0;
    double lon = 0;
    if (const std::optional<RowEnd> end = endAfter(validateRow(row, true, total, n, lat, lon)))
        return *end;

    const QVariant id = row.value(QStringLiteral("id"));
    zepAddressRecord record = recordOf(row, lat, lon);
    if (m_push->change(ZWSyncPush::Device::Change::Update, record, sentMark(row)) != ZWSyncPush::Result::Done) {
        WriteLog(1, "%supdatePNDAddressBook fail via PND", kFirstPass);
        if (!deviceRefused(tr("Update AddressBook failed")))
            return RowEnd::Done;
        WriteLog(1, "%sUpdate AddressBook stop accept", kFirstPass);
        return RowEnd::StopPass;
    }
    WriteLog(1, "%s--****updatePNDAddressBook successfully*****", kFirstPass);
    m_written.insert(m_ctrlMgr->getMD5(record.name, lat, lon), id.toInt());
    return RowEnd::Done;
}

// Branch C: the entry changed on the device; its values go into every row
// of the POI (master and every device's copy). This device's row is
// marked; the other ticked copies are to be synchronised, so the change
// reaches those devices at their next Sync. Where the device holds a text
// just as it keeps the row's own (the same text in its form), the row's
// text stays; a text the book cannot carry (the second address line of an
// .abx book) stays too.
SyncFlow::RowEnd SyncFlow::pullEntry(ZWDBProxy &row, const Entries &entries, int at, const QString &serial,
                                     bool withName)
{
    const zepAddressRecord &entry = *entries.list.at(at);
    const int kind = entries.kind;
    const QVariant id = row.value(QStringLiteral("id"));
    const zepAddressRecord mine = rowTexts(row);
    const zepAddressRecord kept = m_ctrlMgr->storedForm(mine, kind);
    zepAddressRecord pulled = entry;
    if (kept.address1 == entry.address1 && kept.address2 == entry.address2) {
        pulled.address1 = mine.address1;
        pulled.address2 = mine.address2;
    }
    if (kind == 2)
        pulled.address2 = mine.address2;
    if (kept.city == entry.city)
        pulled.city = mine.city;
    if (kept.state == entry.state)
        pulled.state = mine.state;
    if (kept.zip == entry.zip)
        pulled.zip = mine.zip;
    for (QString *text :
         {&pulled.address1, &pulled.address2, &pulled.city, &pulled.state, &pulled.zip, &pulled.phone}) {
        if (text->isNull())
            *text = QStringLiteral("");
    }
    // Every row of the POI and the record of what the unit holds, this
    // device's row synchronised, in one local transaction.
    const ZWCtrlMgr::SyncSeen seen = ZWSyncPlan::seenOf(entries.asRead.at(at));
    if (storeFailed(m_ctrlMgr->pullIntoPOI(id, serial, pulled, withName, seen, m_profile), kFirstPass))
        return RowEnd::StopPass;
    if (withName)
        m_pendingUids.remove(entry.uid);
    m_seen.insert(id.toInt(), seen);
    m_seenByUid.insert(seen.uid, seen.print);
    return RowEnd::Done;
}

// Both sides changed the POI since the last Sync: each part changed on one
// side only goes to the other, a part both changed goes from the later side.
// The row takes the entry's parts first (its tick stays while the unit
// still has to take the row's); then the unit takes the row's, as a
// change of the entry or, when its identity changes, in the entry's place.
SyncFlow::RowEnd SyncFlow::mergeEntry(ZWDBProxy &row, const Entries &entries, int at, const QString &serial,
                                      const zepAddressRecord &base, int total, int &n)
{
    using namespace ZWSyncPlan;
    const zepAddressRecord &asRead = entries.asRead.at(at);
    const zepAddressRecord &entry = *entries.list.at(at);
    const QVariant id = row.value(QStringLiteral("id"));
    const zepAddressRecord mine = rowRecord(row);
    const bool computerLater = stampOf(row.value(QStringLiteral("timestamp"))) >= entry.timestamp;
    const ZWSyncPlan::Merge parts = merge(base, m_ctrlMgr->storedForm(mine, entries.kind), asRead, computerLater);
    WriteLog(1, "%sthe %s takes parts %u of the unit, the unit parts %u of it", kFirstPass,
             mine.name.toUtf8().constData(), parts.fromDevice, parts.fromComputer);
    Merged merged;
    merged.values = mine;
    takeParts(merged.values, entry, parts.fromDevice);
    merged.values.uid = m_ctrlMgr->getMD5(merged.values.name, merged.values.latitude, merged.values.longitude);
    merged.placeFromUnit = (parts.fromDevice & PlacePart) != 0;
    const bool sends = parts.fromComputer != 0 && !m_readOnly;
    const ZWCtrlMgr::SyncSeen seen = seenOf(asRead);
    if (parts.fromDevice != 0) {
        zepAddressRecord pulled = merged.values;
        pulled.timestamp = entry.timestamp;
        const bool renamed = (parts.fromDevice & (NamePart | PlacePart)) != 0;
        // The row stays to be synchronised while the unit lacks its parts.
        if (storeFailed(
                m_ctrlMgr->pullIntoPOI(id, serial, pulled, renamed, seen, m_profile, parts.fromComputer == 0),
                kFirstPass))
            return RowEnd::StopPass;
        m_seen.insert(id.toInt(), seen);
        m_seenByUid.insert(seen.uid, seen.print);
    }
    if (sends)
        return sendMissing(row, entries, &entry, total, &n, &merged);
    if (parts.fromDevice == 0) {
        if (!noteSeen(serial, id.toInt(), asRead))
            return RowEnd::StopPass;
        if (!m_readOnly)
            return markRow(row, serial) ? RowEnd::Done : RowEnd::StopPass;
    }
    return RowEnd::Done;
}

// Branch D: the row goes to the device as a new entry (rows with sync 1
// and 2 alike, so an entry removed on the device is written again). With
// replacing, the entry the POI had on the device goes once the row is in;
// a row that keeps that entry's identity is written over it instead.
SyncFlow::RowEnd SyncFlow::sendMissing(ZWDBProxy &row, const Entries &entries, const zepAddressRecord *replacing,
                                       int total, int *n, const Merged *merged)
{
    using Change = ZWSyncPush::Device::Change;
    const QByteArray name = utf8(merged ? QVariant(merged->values.name) : row.value(QStringLiteral("name")));
    WriteLog(1, "%sthe %s can sync to PND*****", kFirstPass, name.constData());

    double lat = 0;
    double lon = 0;
    if (merged && merged->placeFromUnit) {
        // The unit's place: nothing to validate.
        lat = merged->values.latitude;
        lon = merged->values.longitude;
    } else {
        // A row that has an entry counts when it cannot be validated, as
        // an update does.
        int unused = 0;
        if (const std::optional<RowEnd> end = endAfter(validateRow(row, replacing && n, total, n ? *n : unused, lat, lon)))
            return *end;
    }

    const QVariant id = row.value(QStringLiteral("id"));
    zepAddressRecord record = recordOf(row, lat, lon, merged);
    const QString uid = m_ctrlMgr->getMD5(record.name, lat, lon);
    ZWSyncPush::Mark mark = sentMark(row);
    // The change, then (in its place) the removal of the entry it replaces.
    Change change = Change::Insert;
    const zepAddressRecord *gone = nullptr;
    if (replacing && replacing->uid == uid) {
        WriteLog(1, "%s--****the %s keeps its identity: update *****", kFirstPass, name.constData());
        change = Change::Update;
    } else if (m_pendingUids.contains(uid) && entryOfUid(entries, uid) >= 0) {
        WriteLog(1, "%s--****the %s keeps its identity: update *****", kFirstPass, name.constData());
        change = Change::Update;
        // The entry of the former place is this one now: nothing to delete.
        m_pendingUids.remove(uid);
        mark.deletionDone = uid;
    } else {
        WriteLog(1, "%s--****insert the %s *****", kFirstPass, name.constData());
        gone = replacing;
    }
    if (m_push->change(change, record, mark) != ZWSyncPush::Result::Done) {
        const QString reason = change == Change::Update ? tr("Update AddressBook failed") : tr("Insert AddressBook failed");
        return deviceRefused(reason) ? RowEnd::StopPass : RowEnd::Done;
    }
    if (change == Change::Insert)
        WriteLog(1, "%s--****insertPNDAddressBook successfully*****", kFirstPass);
    if (gone) {
        zepAddressRecord old = *gone;
        ZWSyncPush::Mark done;
        done.deletionDone = gone->uid;
        m_pendingUids.remove(gone->uid);
        if (m_push->change(Change::Delete, old, done) != ZWSyncPush::Result::Done)
            return deviceRefused(tr("Delete addressbook failed")) ? RowEnd::StopPass : RowEnd::Done;
    }
    m_written.insert(uid, id.toInt());
    return RowEnd::Done;
}

ZWSyncPush::Mark SyncFlow::sentMark(ZWDBProxy &row)
{
    ZWSyncPush::Mark mark;
    mark.id = row.value(QStringLiteral("id")).toInt();
    // A row that is synchronised already needs no tick.
    if (row.value(QStringLiteral("sync")).toInt() != ZWSyncPlan::columnOf(ZWSyncPlan::Tick::InStep))
        mark.tick = ZWSyncPlan::Tick::InStep;
    mark.takeStamp = true;
    return mark;
}

std::optional<SyncFlow::RowEnd> SyncFlow::endAfter(Validation validation)
{
    switch (validation) {
    case Validation::Stop:
        return RowEnd::StopPass;
    case Validation::Skip:
        return RowEnd::Next;
    case Validation::Valid:
        break;
    }
    return std::nullopt;
}

SyncFlow::Validation SyncFlow::validateRow(ZWDBProxy &row, bool withProgress, int total, int &n, double &lat,
                                           double &lon)
{
    lat = row.value(QStringLiteral("lat")).toDouble();
    lon = row.value(QStringLiteral("lon")).toDouble();
    if (row.value(QStringLiteral("needValidate")).toInt() == 0)
        return Validation::Valid;

    const QString name = row.value(QStringLiteral("name")).toString();
    const QByteArray name8 = name.toUtf8();
    WriteLog(1, "%sthe %s need Validate first *****", kFirstPass, name8.constData());
    AddressGeoCodeInfo found;
    const int result = m_ctrlMgr->VaildateItem(&row, &found, m_profile);
    const auto counted = [&](const char *line) {
        if (!withProgress)
            return;
        WriteLog(1, "%s%s", kFirstPass, line);
        emit Processing(total, n);
        ++n;
    };
    switch (result) {
    case 0:
        lat = found.Latitude;
        lon = found.Longitude;
        return Validation::Valid;
    case 1:
        WriteLog(1, "%sthe %s  Validate fail *****", kFirstPass, name8.constData());
        m_status->m_syncFailedNames << name;
        counted("validate fail==progress+1 ");
        return Validation::Skip;
    case 2:
        WriteLog(1, "%sserver timeout during syncing*****", kFirstPass);
        m_status->m_serverBusy = true;
        m_bStop = true;
        return Validation::Stop;
    case 3:
        WriteLog(1, "%sservice not avaliable*****", kFirstPass);
        m_status->m_geoServiceAvailable = false;
        counted("service not avaliable==progress+1 ");
        return Validation::Skip;
    case 4:
        WriteLog(1, "%sinternet not avaliable*****", kFirstPass);
        m_status->m_internetAvailable = false;
        counted("internet not avaliable==progress+1 ");
        return Validation::Skip;
    default:
        // No such code exists; a row that cannot be validated is not sent.
        return Validation::Skip;
    }
}

zepAddressRecord SyncFlow::recordOf(ZWDBProxy &row, double lat, double lon, const Merged *merged)
{
    zepAddressRecord record = merged ? merged->values : rowRecord(row);
    record.uid.clear();
    record.latitude = lat;
    record.longitude = lon;
    bool ok = false;
    const quint64 now = m_ctrlMgr->timestampViaDll().toULongLong(&ok);
    record.timestamp = ok ? now : 0;
    // The uid stays empty: the device address book derives it itself.
    return record;
}

bool SyncFlow::UpdateSynToTwodotInSN(const QVariant &id, const QString &serial)
{
    try {
        ZWSyncPush::Mark mark;
        mark.id = id.toInt();
        mark.tick = ZWSyncPlan::Tick::InStep;
        ZWCtrlMgr::SyncStore store(m_ctrlMgr, m_profile);
        if (!store.apply(serial, {mark}))
            return false;
        WriteLog(1, "[SyncFlow][UpdateSynToTwodotInSN]id = %d finish***", id.toInt());
        return true;
    } catch (...) {
        WriteLog(1, "[SyncFlow][UpdateSynToTwodotInSN] catch *********");
        return false;
    }
}
