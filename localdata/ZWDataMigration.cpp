// Conversion of version-2.0 settings, account databases and device database.
//
// A leftover data/device_tmp.db is always rebuilt from the kept 2.0 source,
// a device.db already in the current layout is never taken for a 2.0 one,
// and a data/device_22.db left by an earlier conversion is moved aside rather
// than overwritten or copied in place of the real 2.0 database.
#include "ZWDataMigration.h"

#include "WriteLog.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWLocalNames.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlRecord>

#include <functional>

namespace {
// The check for "units" decides whether the conversion runs at all, so "units" has to stay in this
// list: left out, it would survive the run and start the conversion again every time. The values
// are dropped with their keys, not carried over.
const char *const kOldKeys[] = {"units",       "activeSN",    "userToken", "zwmenu",     "LogIn",
                                "PNDtype",     "activeName",  "activeModel", "activeId", "onLogin",
                                "autoAccount", "HasUpdates",  "onCheckUpdates"};

// Connection names shared by the functions below. Both also stand in the reserved list of
// ZWLocalNames, which keeps a profile folder from taking one, so a change here needs the same
// change there.
const QString kTarget = QStringLiteral("device_tmp");
const QString kSource = QStringLiteral("device_2.0");

// Returns the bytes by value. Callers take constData() within the WriteLog call itself, where the
// temporary lives until the call ends; a pointer kept beyond that statement would dangle.
QByteArray text8(const QString &text)
{
    return text.toUtf8();
}

// True when the device database at path has the current layout (PNDs keyed
// by "sn"), so it is not 2.0 data.
bool hasCurrentLayout(const QString &path)
{
    // A connection of its own, so the check disturbs neither the source nor the target connection.
    // The inner block ends the QSqlDatabase and QSqlQuery objects before removeDatabase, since Qt
    // warns and leaves queries broken when a connection is removed while still in use.
    const QString name = QStringLiteral("device_layout_check");
    bool current = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only, so looking at the file can neither change it nor create it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            bool hasSn = false;
            bool hasSerial = false;
            if (query.exec(QStringLiteral("PRAGMA table_info(PNDs)"))) {
                while (query.next()) {
                    // Column 1 of a table_info row is the column's name.
                    const QString column = query.value(1).toString();
                    hasSn = hasSn || column.compare(QLatin1String("sn"), Qt::CaseInsensitive) == 0;
                    hasSerial = hasSerial || column.compare(QLatin1String("serial"), Qt::CaseInsensitive) == 0;
                }
            }
            // Columns sn and version give true; serial and version give false. A file that can't
            // be opened or has no PNDs table leaves both flags false, so it counts as 2.0 data and
            // the caller moves it to device_22.db.
            current = hasSn && !hasSerial;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return current;
}

// Counts up from 1 to the first unused name: with device_22-1.db present the result is
// device_22-2.db.
QString freeAsideName(const QString &dataDir)
{
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1/device_22-%2.db").arg(dataDir).arg(n);
        if (!QFile::exists(candidate))
            return candidate;
    }
}

// Calls row for every row of the source table; a missing table gives none.
void forEachRow(ZWDBProxy &source, const QString &table, const std::function<void(const QSqlRecord &)> &row)
{
    // The rows are read from this proxy's own m_query while row runs, so row must not start
    // another statement on source; the callers write through other proxies.
    source.SelectAll(table);
    while (source.m_query.next())
        row(source.m_query.record());
}

// Pairs the lists by position: the value of oldColumns[i] goes into columns[i], so both need the
// same length and order. A name the old row lacks gives an invalid QVariant, not an error.
void insertRow(ZWDBProxy &target, const QString &table, const QStringList &columns, const QSqlRecord &old,
               const QStringList &oldColumns)
{
    QList<QVariant> values;
    for (const QString &column : oldColumns)
        values.append(old.value(column));
    target.InsertRecord(table, columns, values);
}

// Called once for each old PNDs row and goes through every profile, opening and closing each
// account database in turn. Only profiles whose serial table already has this number are changed.
void handOverToProfiles(const QString &programDir, const QStringList &profiles, const QSqlRecord &old)
{
    const QString serial = old.value(QStringLiteral("serial")).toString();
    const QString subs = old.value(QStringLiteral("subs")).toString();
    for (const QString &user : profiles) {
        if (user == QLatin1String("default"))
            continue;
        const QString connection = user + QStringLiteral("_tmp_");
        initAccountSNDB(programDir + QStringLiteral("/profiles/") + user + QLatin1Char('/'), connection);
        {
            // The proxies live in this block so that they are gone before their connection is
            // removed.
            ZWDBProxy lookup(connection);
            lookup.Select(QStringLiteral("serial"), QStringLiteral("sn"), serial);
            if (lookup.m_query.next()) {
                ZWDBProxy account(connection);
                account.m_strTable = QStringLiteral("serial");
                account.Update(QStringLiteral("pndtoken"), old.value(QStringLiteral("pndtoken")),
                               QStringLiteral("sn"), serial);
                if (!subs.isEmpty()) {
                    ZWDBProxy device(kTarget);
                    device.m_strTable = QStringLiteral("PNDs");
                    // Built from the old row rather than from the target, so a second profile with
                    // the same serial writes the same text again: model "X1" with subs "7" gives
                    // "X1-7" both times, not "X1-7-7".
                    device.Update(QStringLiteral("model"),
                                  old.value(QStringLiteral("model")).toString() + QLatin1Char('-') + subs,
                                  QStringLiteral("sn"), serial);
                }
                account.Update(QStringLiteral("subs"), QString(QLatin1String("")), QStringLiteral("sn"), serial);
            }
        }
        ZWDBProxy::removeDatabase(connection);
    }
}

void copyDeviceTables(const QString &programDir, const QStringList &profiles)
{
    ZWDBProxy target(kTarget);
    ZWDBProxy source(kSource);

    forEachRow(source, QStringLiteral("PNDs"), [&](const QSqlRecord &old) {
        const QString serial = old.value(QStringLiteral("serial")).toString();
        target.InsertRecord(QStringLiteral("PNDs"),
                            {QStringLiteral("sn"), QStringLiteral("version"), QStringLiteral("mapversion"),
                             QStringLiteral("pid"), QStringLiteral("totalpoi"), QStringLiteral("model")},
                            {old.value(QStringLiteral("serial")), old.value(QStringLiteral("version")),
                             old.value(QStringLiteral("mapversion")), serial.mid(1, 3),
                             old.value(QStringLiteral("totalpoi")), old.value(QStringLiteral("model"))});
        // Has to follow the insert, because the model update inside looks for the row by its sn in
        // the target table.
        handOverToProfiles(programDir, profiles, old);
    });

    forEachRow(source, QStringLiteral("Memory"), [&](const QSqlRecord &old) {
        // Only the three sd columns change their names: sdmapsize to sdmap, sdpoisize to sdpoi,
        // sdfreespace to sdfree.
        insertRow(target, QStringLiteral("Memory"),
                  {QStringLiteral("sn"), QStringLiteral("map"), QStringLiteral("poi"), QStringLiteral("free"),
                   QStringLiteral("sdmap"), QStringLiteral("sdpoi"), QStringLiteral("sdfree")},
                  old,
                  {QStringLiteral("sn"), QStringLiteral("map"), QStringLiteral("poi"), QStringLiteral("free"),
                   QStringLiteral("sdmapsize"), QStringLiteral("sdpoisize"), QStringLiteral("sdfreespace")});
    });

    // One list serves as both old and new columns, as the names are the same in both layouts; the
    // tables below do likewise.
    const QStringList loadedMaps = {QStringLiteral("sn"), QStringLiteral("map"), QStringLiteral("version")};
    forEachRow(source, QStringLiteral("LoadedMaps"), [&](const QSqlRecord &old) {
        insertRow(target, QStringLiteral("LoadedMaps"), loadedMaps, old, loadedMaps);
    });

    const QStringList mileage = {QStringLiteral("sn"),           QStringLiteral("driven"),
                                 QStringLiteral("avgspeed"),     QStringLiteral("topspeed"),
                                 QStringLiteral("longtripdistance"), QStringLiteral("longtriptime"),
                                 QStringLiteral("avgtripdistance"),  QStringLiteral("avgtriptime")};
    forEachRow(source, QStringLiteral("Mileage"),
               [&](const QSqlRecord &old) { insertRow(target, QStringLiteral("Mileage"), mileage, old, mileage); });

    const QStringList newMap = {QStringLiteral("namesn"), QStringLiteral("name"), QStringLiteral("sync"),
                                QStringLiteral("detail"), QStringLiteral("sn")};
    forEachRow(source, QStringLiteral("NewMap"), [&](const QSqlRecord &old) {
        // Rows whose name is NULL, empty or only blanks are left out of the new database; the same
        // holds for Unlocks.
        if (!old.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            insertRow(target, QStringLiteral("NewMap"), newMap, old, newMap);
    });

    const QStringList unlocks = {QStringLiteral("id"),     QStringLiteral("name"),     QStringLiteral("version"),
                                 QStringLiteral("sync"),   QStringLiteral("category"), QStringLiteral("detail"),
                                 QStringLiteral("sn"),     QStringLiteral("account")};
    forEachRow(source, QStringLiteral("Unlocks"), [&](const QSqlRecord &old) {
        if (!old.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            insertRow(target, QStringLiteral("Unlocks"), unlocks, old, unlocks);
    });
}
} // namespace

void ZWDataMigration::converZW2_0toZW2_2Ifneed(const QString &programDir, const QString &profilesConf)
{
    QSettings settings(profilesConf, QSettings::IniFormat);
    if (!settings.contains(QStringLiteral("units")))
        return;
    WriteLog(1, "[ZWCtrlMgr][converZW2_0toZW2_2Ifneed]have ZW2.0 data need conver");

    // These removals stay pending in the settings object while the work goes on; nothing in this
    // function asks for them to be written before the sync at its end.
    for (const char *key : kOldKeys)
        settings.remove(QLatin1String(key));

    const QString dataDir = programDir + QStringLiteral("/data");
    const QString devicePath = dataDir + QStringLiteral("/device.db");
    const QString oldPath = dataDir + QStringLiteral("/device_22.db");
    const QString tmpPath = dataDir + QStringLiteral("/device_tmp.db");

    // device_tmp.db is only ever built from the 2.0 source, so one left by an
    // interrupted run is dropped and built again.
    ZWDBProxy::removeDatabase(kTarget);
    if (QFile::exists(tmpPath)) {
        WriteLog(1, "[ZWCtrlMgr][converZW2_0toZW2_2Ifneed]rebuild leftover device_tmp.db");
        QFile::remove(tmpPath);
    }
    // Has to come after the leftover file is gone and before copyDeviceTables, which writes
    // through the device_tmp connection without opening it.
    AddOnsDb_recover();

    QStringList profiles;
    const QStringList folders =
        QDir(programDir + QStringLiteral("/profiles")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &user : folders) {
        // A folder whose name would take another connection is left alone.
        if (ZWLocalNames::isUsableUserName(user))
            profiles.append(user);
        else
            WriteLog(1, "[ZWCtrlMgr][converZW2_0toZW2_2Ifneed]skip profile %s", text8(user).constData());
    }

    for (const QString &user : profiles) {
        WriteLog(1, "[ZWCtrlMgr][converZW2_0toZW2_2Ifneed]sUser = %s", user.toLatin1().constData());
        // A profile named "device" would give "device_tmp", the target's connection;
        // isUsableUserName has already refused that name.
        const QString connection = user + QStringLiteral("_tmp");
        initAccountSNDB(programDir + QStringLiteral("/profiles/") + user + QLatin1Char('/'), connection);
        {
            ZWDBProxy proxy(connection);
            // Must be done before the device tables are copied, since handOverToProfiles writes
            // pndtoken into this table.
            proxy.AddFieldInTable(QStringLiteral("serial"), QStringLiteral("pndtoken"), QStringLiteral("varchar"));
            proxy.DeleteFieldInTable(QStringLiteral("serial"), QStringLiteral("sub"));
            proxy.DeleteFieldInTable(QStringLiteral("serial"), QStringLiteral("pid"));
            proxy.DeleteFieldInTable(QStringLiteral("serial"), QStringLiteral("id"));
        }
        ZWDBProxy::removeDatabase(connection);
    }

    // Stays true when device.db is missing, as after a run that stopped between the two renames:
    // device_22.db then already holds the 2.0 data and is read again.
    bool copy = true;
    if (QFile::exists(devicePath)) {
        if (hasCurrentLayout(devicePath)) {
            // An earlier run already put the converted database in place.
            WriteLog(1, "[ZWCtrlMgr][converZW2_0toZW2_2Ifneed]device.db already converted");
            copy = false;
        } else {
            // QFile::rename does not overwrite, so an existing device_22.db has to make way before
            // device.db can take its name.
            if (QFile::exists(oldPath)) {
                const QString aside = freeAsideName(dataDir);
                WriteLog(1, "[ZWCtrlMgr][converZW2_0toZW2_2Ifneed]keep earlier device_22.db as %s",
                         text8(aside).constData());
                QFile::rename(oldPath, aside);
            }
            WriteLog(1, "[ZWCtrlMgr][converZW2_0toZW2_2Ifneed]renmae tmp.db");
            QFile::rename(devicePath, oldPath);
        }
    }

    if (copy) {
        QSqlDatabase source;
        ZWDBProxy::openDatabase(oldPath, &source, kSource);
        // Lets go of this handle so that no copy is still in use when the source connection is
        // removed below.
        source = QSqlDatabase();
        copyDeviceTables(programDir, profiles);
    }
    // Both connections are closed before the files are touched; Windows, for one, refuses to
    // rename a database file that is still open.
    ZWDBProxy::removeDatabase(kTarget);
    ZWDBProxy::removeDatabase(kSource);

    if (!copy) {
        // The database in place is kept, so the one freshly built in this run is not needed.
        QFile::remove(tmpPath);
    } else if (QFile::exists(tmpPath)) {
        WriteLog(1, "[ZWCtrlMgr][converZW2_0toZW2_2Ifneed]renmae device_tmp.db to device.db");
        if (!QFile::rename(tmpPath, devicePath))
            WriteLog(1, "[ZWCtrlMgr][converZW2_0toZW2_2Ifneed]device_tmp.db could not be renamed");
    }
    // Comes after the rename: a run stopped just before this line still finds "units" next time,
    // sees the current layout in device.db and skips the copy.
    settings.sync();
}
