// Schemas, default rows and set-up of the device and account databases.
#include "ZWDBSetup.h"

#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWDBConnection.h"
#include "ZWDBProxy.h"
#include "ZWDBStatements.h"
#include "ZWLocalNames.h"
#include "ZWPrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Sets up the program's SQLite files and checks them for damage. The set-up operations open a
// database under a named connection, then hand their list of create statements to
// createTablesOnce, which runs them and an optional fill step in one transaction. Index creation
// and the syncseen upgrade work differently: they run statement by statement and log failures
// instead of returning them. The damage check goes through the data and profile folders and opens
// each database under a temporary connection that is removed before the next file.
QSqlError refused(const QString &why)
{
    return QSqlError(why, QString(), QSqlError::ConnectionError);
}

QSqlError openDeviceFile(const QString &fileName, const QString &connectionName)
{
    // SQLite creates a missing database file but not a missing folder, so the folder has to be
    // there before the open.
    ZWPrivateFiles::makeFolder(ZWConfigureMgr::programDir() + QStringLiteral("/data"));
    QSqlDatabase db;
    // The open is not tested: a file that cannot be opened reports through
    // the first statement.
    ZWDBProxy::openDatabase(ZWConfigureMgr::programDir() + QStringLiteral("/data/") + fileName, &db,
                            connectionName);
    return createTablesOnce(db, deviceDBStatements());
}

// Runs as the fill step of createTablesOnce, after the users table exists in the same transaction;
// the insert could not be prepared earlier. It names only the password column, so SQLite assigns
// the integer primary key itself, 1 in a table just created.
QSqlError addUsersRow(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("insert into users(password) values('947')")))
        return query.lastError();
    query.exec();
    return QSqlError();
}
} // namespace

// None of these statements says "if not exists". On a file that already has PNDs the first one
// fails, and that failure is how createTablesOnce leaves an existing file alone. PNDs, Mileage and
// Memory hold at most one row per sn, while Unlocks and LoadedMaps accept several.
QStringList deviceDBStatements()
{
    return {
        QStringLiteral("create table PNDs(sn varchar primary key, model varchar, version varchar, "
                       "mapversion varchar, pid integer, totalpoi integer)"),
        QStringLiteral("create table Unlocks(id integer primary key, name varchar, version varchar, "
                       "sync integer, category integer, detail varchar, sn varchar, account varchar)"),
        QStringLiteral("create table NewMap( namesn varchar primary key, name varchar, sync integer, "
                       "detail varchar, sn varchar)"),
        QStringLiteral("create table LoadedMaps(sn varchar , map varchar, version varchar)"),
        QStringLiteral("create table Mileage(sn varchar primary key, driven varchar, avgspeed varchar, "
                       "topspeed varchar, longtripdistance varchar, longtriptime varchar, "
                       "avgtripdistance varchar, avgtriptime varchar)"),
        QStringLiteral("create table Memory(sn varchar primary key, map varchar, poi varchar, free varchar, "
                       "sdmap varchar, sdpoi varchar, sdfree varchar, totalspace varchar, "
                       "sdtotalspace varchar)"),
    };
}

// AUTOINCREMENT keeps the id of a deleted addressbooks row from being given out again. The UNIQUE
// names make SQLite refuse a second type or category with exactly the same name.
QStringList accountDBStatements()
{
    return {
        QStringLiteral("create table serial(sn varchar primary key, name varchar ,pndtoken varchar)"),
        QStringLiteral("create table addressbooks(id integer primary key AUTOINCREMENT, poitype integer, "
                       "name varchar, sync integer, address1 varchar, address2 varchar, city varchar, "
                       "state varchar, zipCode varchar, phone varchar, poicategory integer, type integer, "
                       "serialnumber TEXT, lon NUMERIC, lat NUMERIC)"),
        QStringLiteral("create table poitypes(id integer primary key, name varchar UNIQUE, image integer)"),
        QStringLiteral("create table poicategories(id integer primary key, name varchar UNIQUE, memo varchar)"),
        QStringLiteral("create table users(id integer primary key, password varchar)"),
    };
}

// Here addressbooks.id is a plain column, not a key, so the table itself accepts rows that share
// an id or uid. deletemust has 18 columns against 20 in addressbooks: it lacks country, SN,
// needDelete and needValidate and adds pnd and deleted. Rows copied between the two must therefore
// name their columns.
QStringList addressDBStatements()
{
    return {
        QStringLiteral("create table addressbooks(id integer , poitype integer, name varchar, sync integer, "
                       "address1 varchar, address2 varchar, city varchar, state varchar, country varchar, "
                       "zipCode varchar, phone varchar, poicategory integer, type integer, lon NUMERIC ,"
                       "lat NUMERIC, timestamp INTEGER, needDelete INTEGER, needValidate INTEGER, "
                       "SN varchar,  uid varchar)"),
        QStringLiteral("create table poitypes(id integer primary key, name varchar UNIQUE, image integer, "
                       "poiID integer ,poiType integer, picPath varchar)"),
        QStringLiteral("create table poicategories(id integer primary key, name varchar UNIQUE, memo varchar, "
                       "remove integer)"),
        QStringLiteral("create table deletemust(id integer, poitype integer, name varchar, sync integer, "
                       "address1 varchar, address2 varchar, city varchar, state varchar, zipCode varchar, "
                       "phone varchar, poicategory integer, type integer, lon NUMERIC ,lat NUMERIC, "
                       "timestamp INTEGER, pnd varchar,deleted integer, uid varchar)"),
    };
}

// "if not exists" compares only the index name. An index moved to another column under its old
// name would stay unchanged in files that already have it, so such a change needs a new name.
QStringList addressDBIndexStatements()
{
    // Single columns only: rows equal in the key keep the table's order, so
    // a select that uses an index gives its rows in the order a scan did.
    return {
        QStringLiteral("create index if not exists addressbooks_id on addressbooks(id)"),
        QStringLiteral("create index if not exists addressbooks_uid on addressbooks(uid)"),
        // A category's rows: the tree's fill, a category's Sync mark and
        // its deletion select or change them by it.
        QStringLiteral("create index if not exists addressbooks_category on addressbooks(poicategory)"),
        // The rows awaiting validation, counted whenever the page's
        // selection changes after a change of the book.
        QStringLiteral("create index if not exists addressbooks_validate on addressbooks(needValidate)"),
        QStringLiteral("create index if not exists deletemust_uid on deletemust(uid)"),
    };
}

void addSyncSeen(QSqlDatabase db)
{
    QSqlQuery query(db);
    // A file set up half-way is left as it is.
    if (!query.exec(QStringLiteral("select count(*) from sqlite_master where type = 'table' and "
                                   "name = 'addressbooks'"))
        || !query.next() || query.value(0).toInt() != 1)
        return;
    // The create statement already includes texts, so a new table needs no third statement. The
    // two counts below tell the cases apart: no table gives 0 and 0, a table without texts gives 0
    // and 1, and a table with it gives 1 and stops there. Only 0 and 1 adds the alter. They must
    // run before the create, which would otherwise hide the first case.
    QStringList statements{
        QStringLiteral("create table if not exists syncseen(pnd varchar, id integer, uid varchar, print varchar, "
                       "texts varchar)"),
        QStringLiteral("create index if not exists syncseen_key on syncseen(pnd, id)")};
    // A book of the version before keeps its records and gains the texts
    // of the entries its later Syncs see (a record without them is judged
    // by its fingerprint, as before).
    if (query.exec(QStringLiteral("select count(*) from pragma_table_info('syncseen') where name = 'texts'"))
        && query.next() && query.value(0).toInt() == 0
        && query.exec(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = 'syncseen'"))
        && query.next() && query.value(0).toInt() == 1)
        statements << QStringLiteral("alter table syncseen add column texts varchar");
    // Ends the last select, so that no open read remains on the connection when the schema
    // statements run.
    query.finish();
    for (const QString &statement : std::as_const(statements)) {
        if (!query.exec(statement))
            WriteLog(1, "[addSyncSeen]%s: %s", statement.toUtf8().constData(),
                     query.lastError().text().toUtf8().constData());
    }
    // The kept statements and fields of the connection knew the table
    // without its new column.
    if (statements.size() > 2)
        ZWDBStatements::forget(db.connectionName());
}

// Opens no transaction, unlike createTablesOnce, so a failed index does not undo the ones created
// before it.
void addIndexes(QSqlDatabase db, const QStringList &statements)
{
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            WriteLog(1, "[addIndexes]%s: %s", statement.toUtf8().constData(),
                     query.lastError().text().toUtf8().constData());
    }
}

// SQLite's create table takes part in transactions, so a rollback also removes tables made earlier
// in the loop. On an existing file the first create fails and fill is never reached, which is why
// repeating a set-up adds no second default row.
QSqlError createTablesOnce(QSqlDatabase db, const QStringList &statements, QSqlError (*fill)(QSqlDatabase &))
{
    db.transaction();
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        // The validity test comes first because a query on an invalid connection has no useful
        // error to report; refused() supplies one instead.
        if (!db.isValid() || !query.exec(statement)) {
            const QSqlError error = db.isValid() ? query.lastError() : refused(QStringLiteral("no connection"));
            db.rollback();
            return error;
        }
    }
    if (fill) {
        const QSqlError error = fill(db);
        // A valid QSqlError means that there is an error; the default-constructed one returned on
        // success is not valid.
        if (error.isValid()) {
            db.rollback();
            return error;
        }
    }
    if (!db.commit()) {
        // Copied before the rollback, which works on the same connection and could replace the
        // error with its own.
        const QSqlError error = db.lastError();
        db.rollback();
        return error;
    }
    return QSqlError();
}

QSqlError createDeviceDB()
{
    return openDeviceFile(QStringLiteral("device.db"), QStringLiteral("device"));
}

// Builds the same tables as createDeviceDB, in a separate file and under a separate connection, so
// both can be open together.
QSqlError AddOnsDb_recover()
{
    WriteLog(1, "[QSqlError][AddOnsDb_recover]");
    return openDeviceFile(QStringLiteral("device_tmp.db"), QStringLiteral("device_tmp"));
}

QSqlError initAccountSNDB(const QString &folder, const QString &connectionName)
{
    // Both refusals come before a connection is touched, so a refused call leaves an existing
    // connection of that name as it was.
    if (!ZWLocalNames::isUsableUserName(connectionName)) {
        WriteLog(1, "[initAccountSNDB]refused connection name %s", connectionName.toUtf8().constData());
        return refused(QStringLiteral("Refused connection name: %1").arg(connectionName));
    }
    // cleanPath drops a trailing slash, without which fileName() would be empty, and resolves
    // "..". For example, "profiles/x/../../data" becomes "data", whose parent is not the profiles
    // folder, so the test below refuses it.
    const QFileInfo profile(QDir::cleanPath(folder));
    if (QDir::cleanPath(profile.absolutePath()) != QDir::cleanPath(ZWConfigureMgr::profilesDirPath())
        || !ZWLocalNames::isSafeName(profile.fileName())) {
        WriteLog(1, "[initAccountSNDB]refused profile folder %s", folder.toUtf8().constData());
        return refused(QStringLiteral("Refused profile folder: %1").arg(folder));
    }

    // Qt would otherwise replace the registered connection under code still using it, with only a
    // warning.
    if (QSqlDatabase::contains(connectionName))
        ZWDBConnection::remove(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    ZWDBConnection::noteOwner(connectionName);
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    db.setDatabaseName(dir + QStringLiteral("AccountSN.db"));
    // Connection settings take effect only when the database is opened, so they have to be in
    // place before open().
    ZWDBProxy::setCredentials(db);
    if (!db.open())
        return db.lastError();
    // The open comes first so that a new file exists by now; the call still precedes the first
    // table and row.
    ZWPrivateFiles::restrictFile(db.databaseName());
    return createTablesOnce(db, accountDBStatements(), addUsersRow);
}

namespace {
// Empty when the database at path opens and passes SQLite's quick check.
QString databaseDamage(const QString &path)
{
    // The address belongs to an object that lives through the whole call, so checks running at the
    // same time get different names.
    const QString name = QStringLiteral("zw_check_%1").arg(quintptr(&path));
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A journal left by a program stopped in the middle of a write (a
        // crash, a kill) is rolled back by the first read, which needs a
        // connection that may write: the book is sound once that is done.
        const QFileInfo journal(path + QStringLiteral("-journal"));
        // An empty journal holds nothing to roll back, so with one of 0 bytes the file is still
        // opened read-only.
        if (!(journal.exists() && journal.size() > 0))
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            reason = db.lastError().text();
        } else {
            QSqlQuery check(db);
            // SQLite can open a file that is not a database without complaint and notice it only
            // on the first read, so damage may show up here as a failed exec. Otherwise the check
            // returns the single row "ok" or rows describing problems, of which the first becomes
            // the reason.
            if (!check.exec(QStringLiteral("PRAGMA quick_check")))
                reason = check.lastError().text();
            else if (check.next() && check.value(0).toString() != QLatin1String("ok"))
                reason = check.value(0).toString();
        }
        db.close();
    }
    // The block above ends first so that db and check are destroyed; Qt warns about a connection
    // still in use if it is removed while they exist.
    QSqlDatabase::removeDatabase(name);
    return reason;
}
} // namespace

QStringList damagedLocalDatabases(const QString &programDir)
{
    QStringList folders{programDir + QStringLiteral("/data")};
    const QString profiles = programDir + QStringLiteral("/profiles");
    // Without NoDotAndDotDot the list would include "." and "..", and folders outside the single
    // profiles would be searched too. A missing profiles folder gives an empty list.
    for (const QString &user : QDir(profiles).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << profiles + QLatin1Char('/') + user;
    QStringList damaged;
    for (const QString &folder : std::as_const(folders)) {
        // The pattern matches names ending in .db, so a "-journal" file beside a database is not
        // checked as one.
        for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.db")}, QDir::Files)) {
            const QString reason = databaseDamage(file.filePath());
            if (!reason.isEmpty())
                damaged << QStringLiteral("%1: %2").arg(file.filePath(), reason);
        }
    }
    return damaged;
}

QVariant addPoiTypeEX(QSqlQuery &query, const QString &name, int image, int poiID, int poiType,
                      const QVariant &picPath)
{
    // Values are bound by position, so this order must match the placeholders of the prepared
    // insert. exec() starts the positions over, which lets a caller pass the same query again for
    // the next type.
    query.addBindValue(name);
    query.addBindValue(image);
    query.addBindValue(poiID);
    query.addBindValue(poiType);
    query.addBindValue(picPath);
    if (!query.exec())
        return QVariant();
    return query.lastInsertId();
}
