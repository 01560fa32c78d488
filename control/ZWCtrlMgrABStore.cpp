// ZWCtrlMgr: the user's local address book. Master rows carry SN "1"; every
// registered device holds a copy of each with its own serial, sync flag and
// time stamp. Each statement runs through a short-lived ZWDBProxy in a
// transaction of its own, so a failure part-way leaves what went before.
#include "ZWCtrlMgr.h"

#include "WriteLog.h"
#include "ZWDBProxy.h"
#include "zepAddressRecord.h"

#include <QMutexLocker>
#include <QPixmap>
#include <QSqlError>
#include <QThread>

#include <algorithm>
#include <functional>

namespace {

const QString kMasterSn = QStringLiteral("1");
// What the last Sync saw on each device for each POI.
const QString kSyncSeen = QStringLiteral("syncseen");

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

using Write = ZWDBProxy::Write;

// One deletion record for device sn from the master row the select stands
// on; deletemust's columns in table order.
Write deletionRecord(ZWDBProxy &master, const QString &sn)
{
    const auto v = [&master](const char *column) { return master.value(QString::fromLatin1(column)); };
    Write w;
    w.kind = Write::Insert;
    w.table = QStringLiteral("deletemust");
    w.columns = QStringList{"id",   "poitype",     "name", "sync", "address1", "address2", "city",     "state", "zipCode",
                            "phone", "poicategory", "type", "lon",  "lat",      "timestamp", "pnd", "deleted", "uid"};
    w.values = {v("id"),    v("poitype"),     v("name"), v("sync"), v("address1"), v("address2"),
                v("city"),  v("state"),       v("zipCode"), v("phone"), v("poicategory"), v("type"),
                v("lon"),   v("lat"),         v("timestamp"), sn,   0,              v("uid")};
    return w;
}

// A select that failed to run or to step through its rows.
bool selectFailed(const ZWDBProxy &proxy)
{
    return !proxy.m_query.isActive() || proxy.m_query.lastError().isValid();
}

// The record of what device sn holds for POI id, in place of the one before.
void addSeen(QList<Write> &writes, const QString &sn, const QVariant &id, const ZWCtrlMgr::SyncSeen &seen)
{
    Write drop;
    drop.kind = Write::Delete;
    drop.table = kSyncSeen;
    drop.keys = QStringList{"pnd", "id"};
    drop.keyValues = {sn, id};
    writes << drop;
    Write add;
    add.kind = Write::Insert;
    add.table = kSyncSeen;
    add.columns = QStringList{"pnd", "id", "uid", "print", "texts"};
    add.values = {sn, id, seen.uid, seen.print, seen.texts};
    writes << add;
}

Write update(const QString &table, const QStringList &columns, const QList<QVariant> &values, const QStringList &keys,
             const QList<QVariant> &keyValues)
{
    Write w;
    w.kind = Write::Update;
    w.table = table;
    w.columns = columns;
    w.values = values;
    w.keys = keys;
    w.keyValues = keyValues;
    return w;
}

// The other ticked copies of POI id (and its master row) to be
// synchronised: a change that came from one unit goes to the others.
Write passOn(const QVariant &id)
{
    return update(QStringLiteral("addressbooks"), {QStringLiteral("sync")}, {1},
                  {QStringLiteral("id"), QStringLiteral("sync")}, {id, 2});
}

// Before POI id takes another identity: its master row as it stands, when
// it has an identity, recorded for every unit of serials, so that the next
// Sync removes the old entry. False when the master row cannot be read.
bool replacedWrites(const QVariant &id, const QStringList &serials, const QString &connection, QList<Write> *writes)
{
    ZWDBProxy master(connection);
    master.Select2filter(QStringLiteral("addressbooks"), QStringLiteral("id"), id, QStringLiteral("SN"), kMasterSn);
    if (selectFailed(master))
        return false;
    if (!master.m_query.next())
        return !selectFailed(master);
    const QString uid = master.value(QStringLiteral("uid")).toString();
    if (uid.isEmpty())
        return true;
    for (const QString &sn : serials) {
        WriteLog(1, "[ZWCtrlMgr][addReplacedPOI]id %d leaves identity %s on %s", id.toInt(), uid.toUtf8().constData(),
                 sn.toUtf8().constData());
        *writes << deletionRecord(master, sn);
    }
    return true;
}

// A deletion record for every unit of serials from each master row whose
// column holds value, each logged with logFormat; false when the rows
// cannot be read (a failed select is no "no rows": the deletion would never
// reach the units).
bool masterDeletions(const QString &column, const QVariant &value, const QStringList &serials,
                     const QString &connection, const char *logFormat, QList<Write> *writes)
{
    ZWDBProxy master(connection);
    master.Select2filter(QStringLiteral("addressbooks"), column, value, QStringLiteral("SN"), kMasterSn);
    if (selectFailed(master))
        return false;
    while (master.m_query.next()) {
        WriteLog(1, logFormat, utf8(master.value(QStringLiteral("name")).toString()).constData());
        for (const QString &sn : serials)
            *writes << deletionRecord(master, sn);
    }
    return !selectFailed(master);
}

// The writes that record POI id's deletion for the units of serials: its
// rows marked, its master row recorded for each serial. False when the
// master row cannot be read.
bool poiDeletionWrites(const QVariant &id, const QStringList &serials, const QString &connection,
                       QList<Write> *writes)
{
    WriteLog(1, "[ZWCtrlMgr][adddeletePOI]indexPoi: %d", id.toInt());
    // The mark and every device's record together, or nothing: a deletion
    // recorded for some units only would be replayed on those alone.
    *writes << update(QStringLiteral("addressbooks"), {QStringLiteral("needDelete")}, {1}, {QStringLiteral("id")}, {id});
    if (serials.isEmpty()) {
        WriteLog(1, "[ZWCtrlMgr][adddeletePOI]****current no devcie history in ZW2.0**** ");
        return true;
    }
    return masterDeletions(QStringLiteral("id"), id, serials, connection,
                           "[ZepDLLInterface][adddeletePOI]delete Address Name %s", writes);
}

// The writes that record the deletion of category's POIs for the units of
// serials. False when its rows cannot be read.
bool categoryDeletionWrites(const QVariant &category, const QStringList &serials, const QString &connection,
                            QList<Write> *writes)
{
    WriteLog(1, "[ZWCtrlMgr][deletePOICategory]indexCategory: %d", category.toInt());
    if (serials.isEmpty()) {
        WriteLog(1, "[ZWCtrlMgr][deletePOICategory]****current no devcie history in ZW2.0**** ");
        return true;
    }
    return masterDeletions(QStringLiteral("poicategory"), category, serials, connection,
                           "[ZWCtrlMgr][deletePOICategory]Address Name-- %s", writes);
}

Write keyedWrite(Write::Kind kind, const char *table, const char *column, const QVariant &value)
{
    Write w;
    w.kind = kind;
    w.table = QLatin1String(table);
    w.keys = QStringList{QLatin1String(column)};
    w.keyValues = {value};
    return w;
}

// Pending records of POI id that carry newUid go (a name given back).
Write droppedReplaced(const QVariant &id, const QString &newUid)
{
    Write w;
    w.kind = Write::Delete;
    w.table = QStringLiteral("deletemust");
    w.keys = QStringList{"id", "uid", "deleted"};
    w.keyValues = {id, newUid, 0};
    return w;
}

} // namespace

// The layer is a static library: its resources are registered by hand.
static void initControlResources()
{
    Q_INIT_RESOURCE(control);
}

QStringList ZWCtrlMgr::registeredSerials() const
{
    const auto collect = [this] {
        QStringList serials;
        if (pActProfile) {
            for (const ZWUserProfile::DEVINFO &dev : pActProfile->vDevices)
                serials << dev.sSn;
        }
        return serials;
    };
    // Only the GUI thread changes the profiles; others read under the lock.
    if (onGuiThread())
        return collect();
    QMutexLocker lock(&m_lock);
    return collect();
}

QString ZWCtrlMgr::activeSerial() const
{
    if (onGuiThread())
        return pActProfile ? pActProfile->sActSn : QString();
    QMutexLocker lock(&m_lock);
    return pActProfile ? pActProfile->sActSn : QString();
}

QString ZWCtrlMgr::GetCurSN()
{
    const QString sn = activeSerial();
    return sn.isEmpty() ? kMasterSn : sn;
}

int ZWCtrlMgr::getMaxid(const QString &connection, int flag)
{
    ZWDBProxy proxy(connection);
    int max = 0;
    if (proxy.getMaxIDFormSQL(flag) && proxy.m_query.next())
        max = proxy.m_query.value(0).toInt();
    return max + 1;
}

bool ZWCtrlMgr::createNewABIncludeSN(int id, const QString &connection, int sync)
{
    WriteLog(1, "[ZWCtrlMgr][createNewABIncludeSN] create the POI id = %d and sync= %d and userProfile= %s", id, sync,
             utf8(connection).constData());
    {
        // An id of a deleted POI can come again: what a Sync saw of the old
        // POI is not the new one's, but stays known by the entry's identity
        // (a pending deletion of it asks).
        ZWDBProxy seen(connection);
        seen.UpdateRecord(kSyncSeen, {QStringLiteral("id")}, {QVariant()}, {QStringLiteral("id")}, {id});
    }
    const QStringList serials = registeredSerials();
    if (serials.isEmpty()) {
        WriteLog(1, "[ZWCtrlMgr][createNewABIncludeSN]****current no devcie history in ZW2.0**** ");
        return false;
    }
    for (const QString &sn : serials) {
        // A failed copy is logged by the proxy; the other devices still get
        // theirs.
        ZWDBProxy proxy(connection);
        proxy.AddNewPOIFillSN(sn, id, sync);
    }
    return true;
}

bool ZWCtrlMgr::createAllABIncludeSN(const QString &sn, const QString &profile)
{
    const QString connection =
        profile.isEmpty() ? QStringLiteral("default_AB") : profile + QStringLiteral("_AB");
    WriteLog(1, "[ZWCtrlMgr][createAllABIncludeSN]connectionName = %s", utf8(connection).constData());
    // An existing database answers "already exists"; either way it is open.
    ZWDBProxy::initAddresDBEX(connection);

    ZWDBProxy proxy(connection);
    if (proxy.CountRecord(QStringLiteral("addressbooks"), {QStringLiteral("SN")}, {sn}) > 0) {
        WriteLog(1, "[ZWCtrlMgr][createAllABIncludeSN]the devcie %s have exist in DB", utf8(sn).constData());
        return false;
    }
    WriteLog(1, "[ZWCtrlMgr][createAllABIncludeSN] create all addressbook include SN-- sn = %s",
             utf8(sn).constData());
    return proxy.AddPOIsOfPND(sn);
}

bool ZWCtrlMgr::insertPOItoDBformPND(zepAddressRecord *record, int sync, const QString &connection, int *newId)
{
    if (newId)
        *newId = 0;
    if (!record)
        return false;
    try {
        WriteLog(1, "[insertPOItoDBformPND]insert the %s to DB form PND", utf8(record->name).constData());
        const QStringList serials = registeredSerials();
        if (serials.isEmpty())
            WriteLog(1, "[ZWCtrlMgr][createNewABIncludeSN]****current no devcie history in ZW2.0**** ");
        // The template row and every device's copy in one transaction.
        ZWDBProxy proxy(connection);
        const int id = proxy.AddPOIWithCopies(
            {0, record->iconId, record->name, sync, record->address1, record->address2, record->city, record->state,
             transferCountryformState(record->state), record->zip, record->phone, 0, record->addressType,
             record->longitude, record->latitude, QVariant::fromValue<quint64>(record->timestamp), 0, 0, kMasterSn,
             record->uid},
            serials, sync);
        if (id == 0) {
            WriteLog(1, "[insertPOItoDBformPND]Insert addressbook faile****");
            return false;
        }
        WriteLog(1, "[ZWCtrlMgr][createNewABIncludeSN] create the POI id = %d and sync= %d and userProfile= %s", id,
                 sync, utf8(connection).constData());
        if (newId)
            *newId = id;
        return true;
    } catch (...) {
        WriteLog(1, "[insertPOItoDBformPND]catch****");
        return false;
    }
}

bool ZWCtrlMgr::UpdateSyncCloumnFormDB(int mode, int value, const QString &connection)
{
    struct Mode
    {
        const char *line;
        int sync;
        const char *key;
    };
    static const Mode modes[] = {
        {"[ZWCtrlMgr][UpdateSyncCloumnFormDB]set sync to 1 by category", 1, "poicategory"},
        {"[ZWCtrlMgr][UpdateSyncCloumnFormDB]set sync to 1 by id", 1, "id"},
        {"[ZWCtrlMgr][UpdateSyncCloumnFormDB]set sync to 0 by category", 0, "poicategory"},
        {"[ZWCtrlMgr][UpdateSyncCloumnFormDB]set sync to 0 by id", 0, "id"},
    };
    if (mode < 1 || mode > 4)
        return true;
    const Mode &m = modes[mode - 1];
    const QString sn = GetCurSN();
    WriteLog(1, "%s", m.line);
    ZWDBProxy proxy(connection);
    proxy.m_strTable = QStringLiteral("addressbooks");
    proxy.UpdateSN(QStringLiteral("sync"), m.sync, QString::fromLatin1(m.key), value, QStringLiteral("SN"), sn);
    return true;
}

bool ZWCtrlMgr::changePOI(const QVariant &id, const QStringList &columns, const QList<QVariant> &values,
                          bool newIdentity, const QString &newUid, const QString &stamp, const QString &connection)
{
    WriteLog(1, "[ZWCtrlMgr][changePOI]id %d: %s", id.toInt(), utf8(columns.join(QLatin1Char(','))).constData());
    QList<Write> writes;
    // The unit knows the POI by its identity (name and place): the entry of
    // the old one is removed at the next Sync, or it would come back as a
    // second POI.
    if (newIdentity && !replacedWrites(id, registeredSerials(), connection, &writes))
        return false;
    writes << update(QStringLiteral("addressbooks"),
                     QStringList(columns) << QStringLiteral("timestamp") << QStringLiteral("sync"),
                     QList<QVariant>(values) << (stamp.isNull() ? QStringLiteral("") : stamp)
                                             << ZWSyncPlan::columnOf(ZWSyncPlan::Tick::Changed),
                     {QStringLiteral("id")}, {id});
    if (!newUid.isEmpty())
        writes << droppedReplaced(id, newUid);
    ZWDBProxy proxy(connection);
    return proxy.WriteAll(writes);
}

int ZWCtrlMgr::addPOI(const QList<QVariant> &row, const QString &connection)
{
    constexpr int kSync = 3;
    ZWDBProxy proxy(connection);
    const int id = proxy.AddPOIWithCopies(row, registeredSerials(), row.value(kSync));
    if (id == 0)
        return 0;
    WriteLog(1, "[ZWCtrlMgr][addPOI]id %d", id);
    // What a Sync saw of a deleted POI whose id this one took is not this
    // one's; it stays known by the entry's identity.
    ZWDBProxy seen(connection);
    seen.UpdateRecord(kSyncSeen, {QStringLiteral("id")}, {QVariant()}, {QStringLiteral("id")}, {id});
    return id;
}

bool ZWCtrlMgr::UpdateTimestampCloumnFormDBviaID(const QVariant &id, const QVariant &timestamp,
                                                 const QString &connection)
{
    WriteLog(1, "[ZWCtrlMgr][UpdateTimestampCloumnFormDBviaID]id = %d and timestamp = %s", id.toInt(),
             utf8(timestamp.toString()).constData());
    ZWDBProxy proxy(connection);
    proxy.m_strTable = QStringLiteral("addressbooks");
    if (!proxy.Update(QStringLiteral("timestamp"), timestamp, QStringLiteral("id"), id))
        return false;
    WriteLog(1, "[ZWCtrlMgr][UpdateTimestampCloumnFormDBviaID]--the poi--update stimestampe sueecssfully for DB");
    return true;
}

bool ZWCtrlMgr::haveValidateItme(const QString &connection)
{
    ZWDBProxy proxy(connection);
    const int count = proxy.CountRecord(QStringLiteral("addressbooks"),
                                        {QStringLiteral("needValidate"), QStringLiteral("SN")}, {1, kMasterSn});
    WriteLog(1, "[haveValidateItme] need validate = %d", count);
    return count >= 1;
}

bool ZWCtrlMgr::CheckEmptyInDB(const QString &connection)
{
    WriteLog(1, "[CheckEmptyInDB]entry");
    ZWDBProxy proxy(connection);
    QVariant max;
    if (proxy.getMaxIDFormSQL(1) && proxy.m_query.next())
        max = proxy.m_query.value(0);
    if (max.isNull() || max.toString().isEmpty() || max.toInt() == 0) {
        WriteLog(1, "[CheckEmptyInDB] the DB is empty");
        return true;
    }
    return false;
}

QVariant ZWCtrlMgr::transferPOIidformPOItype(const QVariant &typeId, const QString &connection)
{
    WriteLog(1, "[transferPOIidformPOItype] poitype = %d userProfile = %s ", typeId.toInt(),
             utf8(connection).constData());
    ZWDBProxy proxy(connection);
    proxy.Select(QStringLiteral("poitypes"), QStringLiteral("id"), typeId);
    if (proxy.m_query.next())
        return proxy.value(QStringLiteral("poiID"));
    return QVariant(0);
}

QVariant ZWCtrlMgr::transferToIDformPOIid(const QVariant &poiId, const QVariant &type, const QString &connection)
{
    if (poiId.toInt() == 0 && type.toInt() == 0)
        return QVariant(1);
    if (poiId.toInt() == 0 && type.toInt() == 1)
        return QVariant(2);
    ZWDBProxy proxy(connection);
    proxy.Select(QStringLiteral("poitypes"), QStringLiteral("poiID"), poiId);
    if (proxy.m_query.next())
        return proxy.value(QStringLiteral("id"));
    WriteLog(1, "[transferToIDformPOIid]  can not find poiID = %d on db set to 31", poiId.toInt());
    return QVariant(31);
}

QList<QPixmap> *ZWCtrlMgr::GetPOIiconPath(const QString &connection)
{
    static const bool registered = (initControlResources(), true);
    Q_UNUSED(registered);
    WriteLog(1, "[GetPOIiconPath]");
    auto *icons = new QList<QPixmap>;
    ZWDBProxy proxy(connection);
    proxy.SelectAll(QStringLiteral("poitypes"));
    while (proxy.m_query.next())
        icons->append(QPixmap(QStringLiteral(":/Resources/ipoi/ipoi_unknow.png")));
    WriteLog(1, "[GetPOIiconPath]ends");
    return icons;
}

bool ZWCtrlMgr::adddeletePOI(const QVariant &id, const QString &connection)
{
    QList<Write> writes;
    if (!poiDeletionWrites(id, registeredSerials(), connection, &writes))
        return false;
    ZWDBProxy proxy(connection);
    if (!proxy.WriteAll(writes))
        return false;
    WriteLog(1, "[ZWCtrlMgr][adddeletePOI][needDeleteset to 1]");
    if (writes.size() > 1)
        WriteLog(1, "[ZWCtrlMgr][adddeletePOI][insert successful]");
    return true;
}

bool ZWCtrlMgr::addReplacedPOI(const QVariant &id, const QString &connection)
{
    QList<Write> writes;
    ZWDBProxy proxy(connection);
    return replacedWrites(id, registeredSerials(), connection, &writes) && proxy.WriteAll(writes);
}

bool ZWCtrlMgr::dropReplacedPOI(const QVariant &id, const QString &newUid, const QString &connection)
{
    if (newUid.isEmpty())
        return true;
    ZWDBProxy proxy(connection);
    return proxy.WriteAll({droppedReplaced(id, newUid)});
}

bool ZWCtrlMgr::readSyncSeen(const QString &sn, QHash<int, SyncSeen> *byId, QHash<QString, QString> *printByUid,
                             const QString &connection)
{
    byId->clear();
    printByUid->clear();
    ZWDBProxy proxy(connection);
    proxy.SelectEach(kSyncSeen, QStringLiteral("pnd"), sn);
    if (!proxy.m_query.isActive())
        return false;
    QHash<QString, QString> detached;
    while (proxy.m_query.next()) {
        const QVariant id = proxy.value(QStringLiteral("id"));
        const SyncSeen seen{proxy.value(QStringLiteral("uid")).toString(),
                            proxy.value(QStringLiteral("print")).toString(),
                            proxy.value(QStringLiteral("texts")).toString()};
        if (id.isNull()) {
            detached.insert(seen.uid, seen.print);
        } else {
            byId->insert(id.toInt(), seen);
            printByUid->insert(seen.uid, seen.print);
        }
    }
    // A POI of today wins over one deleted before.
    for (auto it = detached.cbegin(); it != detached.cend(); ++it) {
        if (!printByUid->contains(it.key()))
            printByUid->insert(it.key(), it.value());
    }
    return !proxy.m_query.lastError().isValid();
}

bool ZWCtrlMgr::noteSyncSeen(const QString &sn, const QVariant &id, const SyncSeen &seen, const QString &connection)
{
    QList<Write> writes;
    addSeen(writes, sn, id, seen);
    ZWDBProxy proxy(connection);
    return proxy.WriteAll(writes);
}

bool ZWCtrlMgr::passChangeOn(const QVariant &id, const QString &sn, const QString &connection)
{
    WriteLog(1, "[ZWCtrlMgr][passChangeOn]id %d changed on %s", id.toInt(), utf8(sn).constData());
    ZWDBProxy proxy(connection);
    // The row of sn is among them; the run marks it synchronised after.
    return proxy.WriteAll({passOn(id)});
}

bool ZWCtrlMgr::pullIntoPOI(const QVariant &id, const QString &sn, const zepAddressRecord &values, bool withName,
                            const SyncSeen &seen, const QString &connection, bool markSynced)
{
    WriteLog(1, "[ZWCtrlMgr][pullIntoPOI]id %d from %s", id.toInt(), utf8(sn).constData());
    QStringList columns{"address1", "address2", "city", "state", "zipCode", "phone", "timestamp",
                        "type",     "lat",      "lon",  "needValidate"};
    QList<QVariant> set{values.address1, values.address2, values.city, values.state, values.zip, values.phone,
                        qint64(values.timestamp), values.addressType, values.latitude, values.longitude, 0};
    // A unit that gives no POI type (0) leaves the computer's.
    if (values.iconId != 0) {
        columns << QStringLiteral("poitype");
        set << values.iconId;
    }
    QList<Write> writes;
    if (withName) {
        // The other units still hold the identity the POI had: they follow
        // as after a rename on the page; a pending removal of the entry's
        // own identity is void now.
        if (!replacedWrites(id, registeredSerials(), connection, &writes))
            return false;
        columns << QStringLiteral("name") << QStringLiteral("uid");
        set << values.name << values.uid;
        writes << droppedReplaced(id, values.uid);
    }
    // Every row of the POI, its tick left as it is.
    writes << update(QStringLiteral("addressbooks"), columns, set, {QStringLiteral("id")}, {id});
    writes << passOn(id);
    addSeen(writes, sn, id, seen);
    if (markSynced)
        writes << update(QStringLiteral("addressbooks"), {QStringLiteral("sync")},
                         {ZWSyncPlan::columnOf(ZWSyncPlan::Tick::InStep)}, {QStringLiteral("id"), QStringLiteral("SN")},
                         {id, sn});
    ZWDBProxy proxy(connection);
    return proxy.WriteAll(writes);
}

bool ZWCtrlMgr::SyncStore::apply(const QString &serial, const QList<ZWSyncPush::Mark> &marks)
{
    QList<Write> writes;
    for (const ZWSyncPush::Mark &m : marks) {
        QStringList columns;
        QList<QVariant> values;
        if (m.takeStamp) {
            columns << QStringLiteral("timestamp");
            values << qint64(m.stamp);
        }
        if (m.tick) {
            columns << QStringLiteral("sync");
            values << ZWSyncPlan::columnOf(*m.tick);
        }
        if (m.id != 0 && !columns.isEmpty())
            writes << update(QStringLiteral("addressbooks"), columns, values,
                             {QStringLiteral("id"), QStringLiteral("SN")}, {m.id, serial});
        if (m.id != 0 && m.seen)
            addSeen(writes, serial, m.id, *m.seen);
        if (!m.deletionDone.isEmpty())
            writes << update(QStringLiteral("deletemust"), {QStringLiteral("deleted")}, {1},
                             {QStringLiteral("uid"), QStringLiteral("pnd")}, {m.deletionDone, serial});
        if (!m.deletionsVoid.isEmpty()) {
            Write purge;
            purge.kind = Write::Delete;
            purge.table = QStringLiteral("deletemust");
            purge.keys = QStringList{QStringLiteral("uid")};
            purge.keyValues = {m.deletionsVoid};
            writes << purge;
        }
    }
    ZWDBProxy proxy(m_connection);
    if (!proxy.WriteAll(writes))
        return false;
    WriteLog(1, "[ZWCtrlMgr][SyncStore]%d marks of %s written", int(marks.size()), utf8(serial).constData());
    return true;
}

bool ZWCtrlMgr::deletePOICategory(const QVariant &category, const QString &connection)
{
    QList<Write> writes;
    if (!categoryDeletionWrites(category, registeredSerials(), connection, &writes))
        return false;
    // Every record of the category together, or none.
    ZWDBProxy proxy(connection);
    if (!proxy.WriteAll(writes))
        return false;
    if (!writes.isEmpty())
        WriteLog(1, "[ZWCtrlMgr][deletePOICategory][insert successful]");
    return true;
}

bool ZWCtrlMgr::deleteEntries(const QList<QVariant> &pois, const QList<QVariant> &categories,
                              const QString &connection)
{
    return deleteEntries(pois, categories, registeredSerials(), connection);
}

bool ZWCtrlMgr::deleteEntries(const QList<QVariant> &pois, const QList<QVariant> &categories,
                              const QStringList &serials, const QString &connection)
{
    WriteLog(1, "[ZWCtrlMgr][deleteEntries]%d POIs, %d categories", int(pois.size()), int(categories.size()));
    QList<Write> writes;
    // The records for the units first: what they name is read before the
    // rows go.
    for (const QVariant &category : categories) {
        if (!categoryDeletionWrites(category, serials, connection, &writes))
            return false;
    }
    for (const QVariant &id : pois) {
        if (!poiDeletionWrites(id, serials, connection, &writes))
            return false;
        writes << keyedWrite(Write::Delete, "addressbooks", "id", id);
    }
    for (const QVariant &category : categories) {
        writes << keyedWrite(Write::Delete, "poicategories", "id", category)
               << keyedWrite(Write::Delete, "addressbooks", "poicategory", category);
    }
    // The ids stay contiguous: each category above a deleted one comes down
    // by one per deleted id below it, the highest deleted id first so that
    // no id is lowered onto another one still to be deleted.
    QList<int> descending;
    for (const QVariant &category : categories)
        descending << category.toInt();
    std::sort(descending.begin(), descending.end(), std::greater<int>());
    for (const int category : std::as_const(descending)) {
        writes << keyedWrite(Write::Lower, "poicategories", "id", category)
               << keyedWrite(Write::Lower, "addressbooks", "poicategory", category);
    }
    ZWDBProxy proxy(connection);
    if (!proxy.WriteAll(writes))
        return false;
    WriteLog(1, "[ZWCtrlMgr][deleteEntries]%d writes committed", int(writes.size()));
    return true;
}

bool ZWCtrlMgr::deleteAllPOIBaseSN(const QString &sn, const QString &profile)
{
    WriteLog(1, "[ZWCtrlMgr][deleteAllPOIBaseSN] profile: %s and SN: %s", utf8(profile).constData(),
             utf8(sn).constData());
    const QString connection = profile + QStringLiteral("_AB");
    ZWDBProxy proxy(connection);
    proxy.DeleteRecord(QStringLiteral("addressbooks"), {QStringLiteral("SN")}, {sn});
    proxy.DeleteRecord(QStringLiteral("deletemust"), {QStringLiteral("pnd")}, {sn});
    proxy.DeleteRecord(kSyncSeen, {QStringLiteral("pnd")}, {sn});
    return true;
}
