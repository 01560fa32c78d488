// Identification of a unit through the facade and its rows in device.db.
#include "ZWDeviceStore.h"

#include "CheckDeviceInfoXml.h"
#include "WriteLog.h"
#include "ZWDBProxy.h"
#include "zepLib2.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace {
// Identifies a unit through the facade and stores what it reports in the four tables, each keyed
// by the serial in column sn. The DEVINFO that identify fills is what writeRows later takes.
// writeRows does not connect by itself, so identify or reconnect must have succeeded on the same
// lib first. It reads the document before it touches a table, and whether that read succeeded
// decides which tables and columns are written. No state is kept between calls.
const QString kDeviceConnection = QStringLiteral("device");

// Count, then insert the row when there is none or update it in place.
// A failed count (negative) leaves the table alone.
void upsert(ZWDBProxy &db, const QString &table, const QStringList &columns, const QList<QVariant> &values,
            const QStringList &keyColumns, const QList<QVariant> &keyValues)
{
    // A count of 0 inserts and 1 or more updates. On a negative count neither branch runs, since
    // it is not known whether a row exists.
    const int n = db.CountRecord(table, keyColumns, keyValues);
    if (n == 0)
        db.InsertRecord(table, columns, values);
    else if (n > 0)
        db.UpdateRecord(table, columns, values, keyColumns, keyValues);
}

// Drops the serial's rows of table (when there are any) before new ones go in.
void clearRows(ZWDBProxy &db, const QString &table, const QStringList &keyColumns, const QList<QVariant> &keyValues)
{
    // Zero and a negative count both skip the delete.
    if (db.CountRecord(table, keyColumns, keyValues) > 0)
        db.DeleteRecord(table, keyColumns, keyValues);
}
} // namespace

bool ZWDeviceStore::identify(zepLib2 *lib, const QString &unit, ZWUserProfile::DEVINFO *dev)
{
    // The null test has to stand first, and the connection has to be up before the getters below
    // are asked.
    if (!lib || !lib->pndConnect(unit))
        return false;
    // Filled as a local and copied at the end, so *dev is replaced as a whole: a member not set
    // here takes its DEVINFO default, not the caller's earlier value.
    ZWUserProfile::DEVINFO d;
    d.sDrv = unit;
    d.sSwVersion = lib->getSoftwareVersion();
    d.sMapVersion = lib->getMapVersion();
    d.sPhantomVersion = lib->getPhantomVersion();
    d.sSn = lib->getSerialNumber();
    d.sModel = lib->getPndModel();
    // The name starts out equal to the model.
    d.sName = d.sModel;
    d.nPid = lib->getProductID();
    d.bConnected = true;
    *dev = d;
    return true;
}

bool ZWDeviceStore::reconnect(const ZWUserProfile::DEVINFO &dev, zepLib2 *lib)
{
    return lib && lib->pndConnect(dev.sDrv);
}

bool ZWDeviceStore::readDeviceInfo(DEVICEXMLINFO *info, zepLib2 *lib)
{
    if (!lib)
        return false;
    QString document;
    if (!lib->getDeviceXml(document))
        return false;
    // Only the log line goes through Latin-1; the parser below gets the full QString.
    WriteLog(1, "[ZWCtrlMgr][GetDevData] Device Xml%s", document.toLatin1().constData());
    // The result is copied out only after Open accepts the document, which keeps *info as it was
    // on failure.
    CheckDeviceInfoXml reader;
    if (!reader.Open(document))
        return false;
    *info = reader.DeviceInfo;
    return true;
}

void ZWDeviceStore::writeRows(const ZWUserProfile::DEVINFO &dev, zepLib2 *lib)
{
    // Made anew in each call, so it belongs to the thread that is calling.
    ZWDBProxy db(kDeviceConnection);
    const QStringList key{QStringLiteral("sn")};
    const QList<QVariant> keyValue{dev.sSn};

    DEVICEXMLINFO info;
    // Read before the first delete, so a failed read cannot leave the tables emptied.
    const bool haveDocument = readDeviceInfo(&info, lib);

    // Without a document the stored figures are the best there is: keep
    // them rather than blanking the device's page.
    if (haveDocument) {
        // Columns and values are paired by position; a new column needs its value at the same
        // place in the second list.
        upsert(db, QStringLiteral("Mileage"),
               {QStringLiteral("sn"), QStringLiteral("driven"), QStringLiteral("avgspeed"),
                QStringLiteral("topspeed"), QStringLiteral("longtripdistance"), QStringLiteral("longtriptime"),
                QStringLiteral("avgtripdistance"), QStringLiteral("avgtriptime")},
               {dev.sSn, info.totaldistancedriven, info.avgspeed, info.topspeed, info.longesttripdistance,
                info.longesttriptime, info.avgtripdistance, info.avgtriptime},
               key, keyValue);

        // The number of maps varies, so rows are replaced, not updated: with three maps stored and
        // two now reported, an update in place would leave the third behind. An empty list leaves
        // the serial with no rows.
        clearRows(db, QStringLiteral("LoadedMaps"), key, keyValue);
        for (const LoadedMapInfo &map : info.LoadedMaps)
            db.InsertRecord(QStringLiteral("LoadedMaps"),
                            {QStringLiteral("sn"), QStringLiteral("map"), QStringLiteral("version")},
                            {dev.sSn, map.name, map.version});

        clearRows(db, QStringLiteral("Memory"), key, keyValue);
        db.InsertRecord(QStringLiteral("Memory"),
                        {QStringLiteral("sn"), QStringLiteral("map"), QStringLiteral("poi"), QStringLiteral("free"),
                         QStringLiteral("sdmap"), QStringLiteral("sdpoi"), QStringLiteral("sdfree"),
                         QStringLiteral("totalspace"), QStringLiteral("sdtotalspace")},
                        {dev.sSn, info.mapsize, info.poisize, info.freespace, info.sdmapsize, info.sdpoisize,
                         info.sdfreespace, info.totalspace, info.sdtotalspace});
    }

    // Both lists grow in step below: four entries without a document, five with one, and one more
    // for the model of a new device.
    QStringList columns{QStringLiteral("sn"), QStringLiteral("version"), QStringLiteral("mapversion"),
                        QStringLiteral("pid")};
    QList<QVariant> values{dev.sSn, dev.sSwVersion, joinMapVersion(dev.sMapVersion, dev.sPhantomVersion),
                           QVariant(int(dev.nPid))};
    // Left out of the column list when there is no document, so an update does not touch the
    // stored total.
    if (haveDocument) {
        columns << QStringLiteral("totalpoi");
        values << info.totaladdresses;
    }
    // Counted here instead of through upsert because the two cases differ in columns: the model
    // goes in only with a new row. A negative count writes nothing.
    const int n = db.CountRecord(QStringLiteral("PNDs"), key, keyValue);
    if (n == 0) {
        WriteLog(1, "[ZWCtrlMgr][UpdateDB]new devcie: %s", dev.sModel.toLatin1().constData());
        columns << QStringLiteral("model");
        values << dev.sModel;
        db.InsertRecord(QStringLiteral("PNDs"), columns, values);
    } else if (n > 0) {
        db.UpdateRecord(QStringLiteral("PNDs"), columns, values, key, keyValue);
    }
}

QString ZWDeviceStore::joinMapVersion(const QString &map, const QString &phantom)
{
    // The separator is written even when phantom is empty, giving "A|". The way back needs a map
    // version without '|' in it.
    return map + QLatin1Char('|') + phantom;
}

void ZWDeviceStore::splitMapVersion(const QString &stored, QString *map, QString *phantom)
{
    // "1|2|3" gives 1 and 2; a text without '|' is all map version and leaves phantom empty.
    const QStringList parts = stored.split(QLatin1Char('|'));
    *map = parts.value(0);
    *phantom = parts.size() > 1 ? parts.at(1) : QString();
}
