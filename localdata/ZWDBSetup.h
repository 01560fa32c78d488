// Set-up of the local databases: data/device.db, profiles/<user>/AccountSN.db
// (and data/<user>_AB.db through ZWDBProxy::initAddresDBEX).
//
// Each operation opens its database under a connection name that stays
// registered and open, and gives a new file its tables (and default rows) in
// one transaction, so a file gets all of them or none. An existing database
// is left as it is: the error of its first create statement is returned.
// Every result is Qt's error record; no error means the tables were created.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// data/device.db under the connection "device".
QSqlError createDeviceDB();
// data/device_tmp.db under the connection "device_tmp" (migration only).
QSqlError AddOnsDb_recover();

// folder/AccountSN.db under connectionName, replacing a connection of that
// name. folder is the profile folder (<program>/profiles/<user>/), which must
// exist. A folder that is not directly inside the profiles folder, or a
// connection name that is reserved (ZWLocalNames), is refused with an error
// record and nothing is opened.
QSqlError initAccountSNDB(const QString &folder, const QString &connectionName);

// "<path>: <reason>" for every local database (data/*.db and
// profiles/*/*.db under programDir) that SQLite cannot open and check
// (PRAGMA quick_check); empty when all are sound. Each is opened read-only
// under a connection of its own, closed again; one with a journal beside it
// is opened for writing, so that SQLite rolls the unfinished write back
// (only a journal that cannot be rolled back names the book).
QStringList damagedLocalDatabases(const QString &programDir);

// Binds name, image, poiID, poiType and picPath to the prepared insert of a
// POI type, runs it and returns the new row's id (invalid on failure).
QVariant addPoiTypeEX(QSqlQuery &query, const QString &name, int image, int poiID, int poiType,
                      const QVariant &picPath);

// The statements that create each database's tables, in order.
QStringList deviceDBStatements();
QStringList accountDBStatements();
QStringList addressDBStatements();

// The indexes of an address-book database, for new and existing files
// alike ("if not exists"), each created on its own.
QStringList addressDBIndexStatements();
// Runs each statement on db; one that fails (a table or column an older or
// unfinished file lacks, a file opened read-only) is logged and skipped.
void addIndexes(QSqlDatabase db, const QStringList &statements);
// Adds the table of what the last Sync saw on each device for each POI
// (syncseen: pnd, id, uid, print, texts) to a complete address book that
// lacks it, a new one or one of an earlier version, and the texts column to
// a table of the version before; failures are logged.
void addSyncSeen(QSqlDatabase db);

// Runs the create statements on db in one transaction, then fill (when
// given) inside the same transaction; rolls back and returns the first
// failure. Used by every set-up operation.
QSqlError createTablesOnce(QSqlDatabase db, const QStringList &statements,
                           QSqlError (*fill)(QSqlDatabase &) = nullptr);
