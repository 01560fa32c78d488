// The SQL access class: fixed statement templates over one named connection,
// each write in a transaction of its own.
#include "ZWDBProxy.h"

#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWDBConnection.h"
#include "ZWDBSetup.h"
#include "ZWLocalNames.h"
#include "ZWPrivateFiles.h"

#include <QDir>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlField>
#include <QWaitCondition>

#include <sqlite3.h>

#include <map>

namespace {
// The columns of addressbooks in table order, filled into the templates
// that name them all.
const QString &addressColumns()
{
    // AddPOIWithCopies writes to this list by position: id at 0, sync at 3 and SN at 18 of the 20
    // columns. A column added, removed or moved here must be followed there and in the select
    // lists of AddNewPOIFillSN and AddPOIsOfPND, which spell out the same order.
    static const QString columns =
        QStringLiteral("id, poitype, name, sync, address1, address2, city, state, country, zipCode, "
                       "phone, poicategory, type, lon, lat, timestamp, needDelete, needValidate, SN, uid");
    return columns;
}

struct PoiType
{
    const char *name;
    int poiID;
    int poiType;
    const char *picPath;
};

// Home, Work and Other share poiID 0, so poiID alone does not identify an entry; Home is the one
// entry with poiType 0.
const PoiType kPoiTypes[] = {
    {"Home", 0x0000, 0, ":/Resources/ipoi/AddressBook_Home.png"},
    {"Work", 0x0000, 1, ":/Resources/ipoi/AddressBook_Work.png"},
    {"Emergency Services", 0x1005, 1, ":/Resources/ipoi/ipoi_HealthServ1.png"},
    {"Gas", 0x2401, 1, ":/Resources/ipoi/ipoi_gas.png"},
    {"Coffee", 0x2A3B, 1, ":/Resources/ipoi/ipoi_Coffee.png"},
    {"Food", 0x2A13, 1, ":/Resources/ipoi/ipoi_Restaurant.png"},
    {"Shopping", 0x2E04, 1, ":/Resources/ipoi/ipoi_Shopping.png"},
    {"Airports", 0x0201, 1, ":/Resources/ipoi/ipoi_airport.png"},
    {"Automotive Services", 0x0402, 1, ":/Resources/ipoi/ipoi_autoserv.png"},
    {"ATM/Banks", 0x1802, 1, ":/Resources/ipoi/ipoi_bank.png"},
    {"Business", 0x2E02, 1, ":/Resources/ipoi/ipoi_Business.png"},
    {"Camping", 0x0C05, 1, ":/Resources/ipoi/ipoi_Camping.png"},
    {"Car Rental", 0x0A00, 1, ":/Resources/ipoi/ipoi_CarRent.png"},
    {"Education", 0x2C07, 1, ":/Resources/ipoi/ipoi_education.png"},
    {"Entertainment", 0x1402, 1, ":/Resources/ipoi/ipoi_entertainment.png"},
    {"Grocery & Convenience Stores", 0x2E0B, 1, ":/Resources/ipoi/ipoi_Grocery.png"},
    {"Health Services", 0x1A04, 1, ":/Resources/ipoi/ipoi_HealthServ2.png"},
    {"Home Improvement", 0x2E11, 1, ":/Resources/ipoi/ipoi_HomeImprov.png"},
    {"Hotels", 0x1E01, 1, ":/Resources/ipoi/ipoi_Hotel.png"},
    {"Marine", 0x0600, 1, ":/Resources/ipoi/ipoi_Marine.png"},
    {"Nightlife", 0x1403, 1, ":/Resources/ipoi/ipoi_nightlife.png"},
    {"Parking", 0x2003, 1, ":/Resources/ipoi/ipoi_parking.png"},
    {"Public Buildings", 0x1605, 1, ":/Resources/ipoi/ipoi_publicbuild.png"},
    {"Religion", 0x1203, 1, ":/Resources/ipoi/ipoi_religion1.png"},
    {"Rest Area", 0x381C, 1, ":/Resources/ipoi/ipoi_RestArea.png"},
    {"Salon and Spa", 0x2E1C, 1, ":/Resources/ipoi/ipoi_Salon.png"},
    {"Sports and Recreation", 0x3001, 1, ":/Resources/ipoi/ipoi_sports.png"},
    {"Tourism", 0x2801, 1, ":/Resources/ipoi/ipoi_Tourist.png"},
    {"Transportation", 0x2601, 1, ":/Resources/ipoi/ipoi_trans.png"},
    {"Other Services", 0x2E03, 1, ":/Resources/ipoi/ipoi_services.png"},
    {"Other", 0x0000, 1, ":/Resources/ipoi/ipoi_unknow.png"},
};

// Handed to createTablesOnce by initAddresDBEX. The insert is prepared once and reused for each
// entry, so its text is parsed a single time.
QSqlError addPoiTypes(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("insert into poitypes(name, image, poiID, poiType, picPath) "
                                      "values(?, ?, ?, ?, ?)")))
        return query.lastError();
    for (const PoiType &t : kPoiTypes)
        addPoiTypeEX(query, QString::fromUtf8(t.name), 3, t.poiID, t.poiType, QString::fromUtf8(t.picPath));
    return QSqlError();
}

// The names in `names` from `from` on, each written as `item` (its %1 the
// name), joined by `separator`.
QString joined(const ZWDBStatements::Shape &shape, int from, int to, QLatin1String item, QLatin1String separator)
{
    // The end index is exclusive, and equal bounds give an empty text. Names {t, a, b} from 1 to 3
    // with the item "%1 = ? " and the separator "," give "a = ? ,b = ? ".
    QString text;
    for (int i = from; i < to; ++i) {
        if (i > from)
            text += separator;
        text += QString(item).arg(shape.names.at(i));
    }
    return text;
}

// The shapes of the list-driven statements: names[0] is the table, the
// columns follow (UpdateRecord: `split` set columns, then the keys).
QString insertRecordText(const ZWDBStatements::Shape &shape)
{
    // Names {t, a, b} give "insert into t(a,b) values (:a,:b)".
    const int n = int(shape.names.size());
    return QStringLiteral("insert into %1(%2) values (%3)")
        .arg(shape.names.at(0), joined(shape, 1, n, QLatin1String("%1"), QLatin1String(",")),
             joined(shape, 1, n, QLatin1String(":%1"), QLatin1String(",")));
}

QString insertText(const ZWDBStatements::Shape &shape)
{
    // Names {t, a, b} give "insert into t(a,b) values(?, ?)". The marks are counted from the
    // names, not from the values the caller brings.
    const int n = int(shape.names.size());
    QStringList marks;
    for (int i = 1; i < n; ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(shape.names.at(0), joined(shape, 1, n, QLatin1String("%1"), QLatin1String(",")),
             marks.join(QStringLiteral(", ")));
}

QString updateRecordText(const ZWDBStatements::Shape &shape)
{
    // Names {t, a, b, k} with split 2 give "update t set a = ? ,b = ?  where k = ? ". The values
    // must therefore come as the set values first and the key values after them.
    return QStringLiteral("update %1 set ").arg(shape.names.at(0))
           + joined(shape, 1, 1 + shape.split, QLatin1String("%1 = ? "), QLatin1String(","))
           + QStringLiteral(" where ")
           + joined(shape, 1 + shape.split, int(shape.names.size()), QLatin1String("%1 = ? "),
                    QLatin1String(" and "));
}

QString deleteRecordText(const ZWDBStatements::Shape &shape)
{
    // Each item ends in a blank, so the separator needs none in front: {t, a, b} gives "delete
    // from t where a = ? and b = ? ". Without keys the text ends at "where", which SQLite rejects
    // as a syntax error instead of deleting every row.
    return QStringLiteral("delete from %1 where ").arg(shape.names.at(0))
           + joined(shape, 1, int(shape.names.size()), QLatin1String("%1 = ? "), QLatin1String("and "));
}

// "from <table> where <key> = ? and ...": the rows the counts count.
QString keyedRowsText(const ZWDBStatements::Shape &shape)
{
    return QStringLiteral("from %1 where ").arg(shape.names.at(0))
           + joined(shape, 1, int(shape.names.size()), QLatin1String("%1 = ?"), QLatin1String(" and "));
}

QString countRecordText(const ZWDBStatements::Shape &shape)
{
    return QLatin1String("select count(*) ") + keyedRowsText(shape);
}

QString countUpToText(const ZWDBStatements::Shape &shape)
{
    // The inner select stops at the limit, so a large table is not counted to its end: with 900
    // matching rows and a limit of 5 the answer is 5. The limit is the last bound value, after the
    // keys.
    return QLatin1String("select count(*) from (select 1 ") + keyedRowsText(shape) + QLatin1String(" limit ?)");
}

// "select * from <table> where rowid in (?, ...)" for `split` rowids.
QString rowsText(const ZWDBStatements::Shape &shape)
{
    // A split of 3 gives "in (?, ?, ?)". A split of 0 gives "in ()", which SQLite accepts and
    // which matches no row.
    QString text = QStringLiteral("select * from %1 where rowid in (").arg(shape.names.at(0));
    for (int i = 0; i < shape.split; ++i)
        text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
    return text + QLatin1Char(')');
}

// Lays out the names as the text writers expect them: the table, the columns, then whatever more
// holds. The split is the number of columns, which is how updateRecordText finds where its keys
// begin.
ZWDBStatements::Shape listShape(ZWDBStatements::Shape::Writer writer, const QString &table,
                                const QStringList &columns, const QStringList &more = {})
{
    ZWDBStatements::Shape shape(writer, {table}, int(columns.size()));
    shape.names.append(columns.constData(), columns.size());
    shape.names.append(more.constData(), more.size());
    return shape;
}

QByteArray latin1(const QString &text)
{
    return text.toLatin1();
}

// The program's own threads take turns, first come first served, to write a
// database file. SQLite's busy handler is not fair: a waiting writer sleeps
// and retries, and a thread committing back to back (a sync run) can keep
// another thread's write out past the busy timeout, which then fails.
class WriteTurn
{
public:
    // Draws a number and sleeps until it is served. With 4 being served and 6 the next number, a
    // new writer gets 6 and goes after 4 and 5. A turn is not recursive: a thread that asks for a
    // second one on the same file while it holds the first waits for itself for ever.
    explicit WriteTurn(const QString &file) : m_queue(queueFor(file))
    {
        QMutexLocker locker(&m_queue.lock);
        const quint64 mine = m_queue.next++;
        // The wait gives the mutex back while it sleeps, so others can draw numbers or end their
        // turn. The loop is needed because each ended turn wakes all waiters and only one of them
        // holds the number now served.
        while (mine != m_queue.serving)
            m_queue.turnEnded.wait(&m_queue.lock);
    }
    // Being a destructor, this runs on each way out of a write, failed or not. A number that was
    // not passed on would block all later writers of the file.
    ~WriteTurn()
    {
        QMutexLocker locker(&m_queue.lock);
        ++m_queue.serving;
        // One woken thread would not do: it could hold a later number and go back to sleep while
        // the thread whose turn it is stays asleep.
        m_queue.turnEnded.wakeAll();
    }
    // A copy would end the same turn twice, and serving would run past a number still waiting.
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

private:
    struct Queue
    {
        QMutex lock;
        QWaitCondition turnEnded;
        // The number the next writer draws; serving is the one whose turn it is. Both are touched
        // only under lock, and when they are equal nobody holds or awaits a turn.
        quint64 next = 0;
        quint64 serving = 0;
    };
    // The static mutex guards only the map and is free again on return; the queue has its own
    // lock. Entries are not erased, so the reference stays good. The key is the file name as text,
    // so writers share a queue only when their connections spell the name alike.
    static Queue &queueFor(const QString &file)
    {
        static QMutex lock;
        static std::map<QString, Queue> queues; // one per file; nodes never move
        QMutexLocker locker(&lock);
        return queues[file];
    }
    Queue &m_queue;
};

// Begins or commits a transaction through a kept statement: Qt's own calls
// prepare theirs anew every time. False with the error as Qt's calls give it.
bool transactionStep(QSqlDatabase &db, bool commit, QSqlError *error)
{
    static const char kBegin[] = "BEGIN";
    static const char kCommit[] = "COMMIT";
    std::shared_ptr<ZWDBStatements::Kept> kept =
        ZWDBStatements::lease(db, ZWDBStatements::Shape(commit ? kCommit : kBegin, {}), 0);
    // No kept statement was to be had, so Qt's own call does the step.
    if (!kept) {
        const bool done = commit ? db.commit() : db.transaction();
        *error = db.lastError();
        return done;
    }
    const bool done = ZWDBStep::run(kept->handle, {}, error);
    // Wraps SQLite's error as a transaction error but carries its native code over, because
    // isDiskFull decides by that code.
    if (!done)
        *error = QSqlError(commit ? QStringLiteral("Unable to commit transaction")
                                  : QStringLiteral("Unable to begin transaction"),
                           error->databaseText(), QSqlError::TransactionError, error->nativeErrorCode());
    ZWDBStatements::release(kept);
    return done;
}
} // namespace

// The connection is the one for the thread running this constructor, so a proxy must stay on that
// thread. An unknown name leaves m_db invalid, which select, selectNumber, ExecSQL and
// readyToWrite test before they run anything.
ZWDBProxy::ZWDBProxy(const QString &connectionName)
    : m_db(ZWDBConnection::forCurrentThread(connectionName)), m_query(m_db)
{
}

ZWDBProxy::~ZWDBProxy()
{
    // The members go in reverse order, the query before its connection.
    letGo();
}

// Must come before open, since QSqlDatabase passes both texts to the driver at that moment. Each
// falls back on its own when its setting is empty.
void ZWDBProxy::setCredentials(QSqlDatabase &db)
{
    ZWConfigureMgr *settings = ZWConfigureMgr::getInstance();
    QString user = settings->getValue(QStringLiteral("UserName"), 0, QStringLiteral("Database"));
    QString password = settings->getValue(QStringLiteral("Password"), 0, QStringLiteral("Database"));
    db.setUserName(user.isEmpty() ? QStringLiteral("dravikad") : user);
    db.setPassword(password.isEmpty() ? QStringLiteral("pqlst") : password);
}

// Success is an error object whose isValid is false; a null db gives the same answer without doing
// anything.
QSqlError ZWDBProxy::openDatabase(const QString &filePath, QSqlDatabase *db, const QString &connectionName)
{
    if (!db)
        return QSqlError();
    const QString name = connectionName.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection)
                                                  : connectionName;
    // A registered name keeps the database it was set up with, and filePath is then not looked at.
    // Calling addDatabase again under that name would make Qt replace the connection while others
    // may still use it.
    if (QSqlDatabase::contains(name)) {
        *db = ZWDBConnection::forCurrentThread(name);
    } else {
        *db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Noted right after the registration: for a name without an owner, forCurrentThread gives
        // another thread this very connection instead of a clone.
        ZWDBConnection::noteOwner(name);
        db->setDatabaseName(filePath);
        setCredentials(*db);
    }
    if (!db->isOpen() && !db->open())
        return db->lastError();
    // Comes after open, which creates a missing file. The name is asked of the connection because
    // a reused one may belong to another file than filePath.
    ZWPrivateFiles::restrictFile(db->databaseName());
    return QSqlError();
}

void ZWDBProxy::removeDatabase(const QString &connectionName)
{
    ZWDBConnection::remove(connectionName);
}

void ZWDBProxy::letGo()
{
    if (!m_lease)
        return;
    // The kept query was lent by swapping it with the proxy's own; a caller
    // that prepared another statement on m_query keeps that one.
    if (m_query.lastQuery() == m_lease->statement) {
        // The second swap undoes the one in prepare: the kept query goes back into the lease and
        // m_query is the proxy's own again. Only then may the lease be released for others to
        // borrow.
        std::swap(m_query, m_lease->query);
        ZWDBStatements::release(m_lease);
    } else {
        // The borrowed query now holds other text than the lease stands for, so it must not be
        // lent again under the old shape.
        ZWDBStatements::discard(m_lease);
    }
}

// Gets the shape ready in m_query, by swapping in a leased statement when keep is set and one is
// to be had, otherwise by preparing the text anew. Values are not bound here.
bool ZWDBProxy::prepare(const Shape &shape, int values, bool keep, bool forwardOnly)
{
    // m_lease holds one lease at a time. Taking the next before this one is returned would lose
    // the proxy's own query, which lies in the old lease since the swap.
    letGo();
    if (keep && (m_lease = ZWDBStatements::lease(m_db, shape, values, forwardOnly))) {
        std::swap(m_query, m_lease->query);
        return true;
    }
    // Qt wants this mode set before the query is prepared.
    m_query.setForwardOnly(forwardOnly);
    return m_query.prepare(shape.text());
}

// Opens the address book's file under the program's data folder, or takes the connection already
// registered, and then brings its tables and indexes up to date. As in openDatabase, an error that
// is not valid means success.
QSqlError ZWDBProxy::initAddresDBEX(const QString &connectionName)
{
    WriteLog(1, "[initAddresDBEX]");
    // The connection name also becomes the file name, so it is checked before anything is
    // registered or created. "x_AB" leads to data/x_AB.db.
    if (!ZWLocalNames::isSafeName(connectionName) || !connectionName.endsWith(QLatin1String("_AB"))) {
        WriteLog(1, "[initAddresDBEX]refused connection name %s", connectionName.toUtf8().constData());
        return QSqlError(QStringLiteral("Refused connection name: %1").arg(connectionName), QString(),
                         QSqlError::ConnectionError);
    }

    QSqlDatabase db;
    if (QSqlDatabase::contains(connectionName)) {
        db = ZWDBConnection::forCurrentThread(connectionName);
        // forCurrentThread has already tried to open it, so a closed connection here means that
        // the attempt failed.
        if (!db.isOpen())
            return db.lastError();
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        ZWDBConnection::noteOwner(connectionName);
        WriteLog(1, "[ZWDBProxy][Insert] insertAddresDBEX connectionName = %s", connectionName.toUtf8().constData());
        const QString dataDir = ZWConfigureMgr::programDir() + QStringLiteral("/data");
        // SQLite creates a missing file but not its folder, so the folder has to be there before
        // open.
        ZWPrivateFiles::makeFolder(dataDir);
        db.setDatabaseName(dataDir + QLatin1Char('/') + connectionName + QStringLiteral(".db"));
        setCredentials(db);
        WriteLog(1, "[initAddresDBEX]Addressbook path: %s", db.databaseName().toUtf8().constData());
        if (!db.open())
            return db.lastError();
        ZWPrivateFiles::restrictFile(db.databaseName());
    }

    // The result is looked at only after the next two calls, so the indexes and addSyncSeen have
    // their turn whatever it says.
    const QSqlError error = createTablesOnce(db, addressDBStatements(), addPoiTypes);
    // A file made by an earlier version gets the indexes here too.
    addIndexes(db, addressDBIndexStatements());
    addSyncSeen(db);
    if (error.isValid())
        return error;
    WriteLog(1, "[initAddresDBEX]end");
    return QSqlError();
}

QVariant ZWDBProxy::value(const QString &column)
{
    // The statement's column names are taken once per statement: a record
    // of the row would copy every value of it for the one asked.
    const QString statement = m_query.lastQuery();
    if (statement != m_columnsOf || m_columns.isEmpty()) {
        m_columns = m_query.record();
        // Keeps the names and drops the values of the row the query stands on, so the cache holds
        // no row data.
        m_columns.clearValues();
        m_columnsOf = statement;
    }
    const int at = m_columns.indexOf(column);
    // QSqlRecord compares names without regard to case. An unknown column gives an invalid
    // QVariant, not an error.
    return at < 0 ? QVariant() : m_query.value(at);
}

QVariant ZWDBProxy::value(int column)
{
    return m_query.value(column);
}

bool ZWDBProxy::ExecSQL(const QString &statement)
{
    if (!m_db.isValid())
        return false;
    // The caller's text may carry anything: it is not kept, and it may have
    // changed a table's columns.
    const bool ran = prepare(Shape::verbatim(statement), 0, false) && m_query.exec();
    ZWDBStatements::forget(m_db.connectionName());
    return ran;
}

void ZWDBProxy::select(const Shape &shape, const ZWDBValues &values, bool forwardOnly)
{
    // A proxy without a connection runs nothing, so it never falls back on
    // Qt's default connection.
    if (!m_db.isValid()) {
        letGo();
        // Makes the query inactive, so that next() gives no leftover row of an earlier select.
        m_query.finish();
        return;
    }
    // Only forward-only selects are kept: Qt holds every row a scrollable
    // query fetched until that query runs again, which on a large book would
    // keep a copy of it in memory between syncs.
    if (prepare(shape, values.size(), forwardOnly, forwardOnly)) {
        for (int i = 0; i < values.size(); ++i)
            m_query.addBindValue(values.at(i));
        // Nothing is returned or logged on failure; a caller that wants to know asks m_query
        // afterwards, as getMaxIDFormSQL does with isActive.
        m_query.exec();
    }
}

// No connection, a failed statement and a result without rows all give nullopt. Where a kept
// statement is free, m_query is left alone and an open select keeps its place; the fallback in
// runStatement uses m_query and ends that select.
std::optional<qint64> ZWDBProxy::selectNumber(const Shape &shape, const ZWDBValues &values)
{
    QSqlError error;
    std::optional<qint64> first;
    if (!m_db.isValid() || !runStatement(shape, values, Run::Kept, error, &first))
        return std::nullopt;
    return first;
}

void ZWDBProxy::SelectAll(const QString &table)
{
    static const char kForm[] = "select * from %1";
    // Remembered as the target of Update, Update2filter, UpdateSN, RefreshTypes, Delete and
    // Insert, which take no table of their own. A later SelectAll on the same proxy redirects
    // them.
    m_strTable = table;
    select(Shape(kForm, {table}), {});
}

void ZWDBProxy::SelectOrderByName(const QString &table, int order)
{
    static const char kDescending[] = "select * from %1 ORDER BY NAME DESC";
    static const char kAscending[] = "select * from %1 ORDER BY NAME";
    // Only 1 sorts descending; any other number sorts ascending.
    select(Shape(order == 1 ? kDescending : kAscending, {table}), {});
}

void ZWDBProxy::Select(const QString &table, const QString &column, const QVariant &value)
{
    static const char kForm[] = "SELECT * FROM %1 WHERE %2 = ?";
    select(Shape(kForm, {table, column}), {&value});
    // Taken before the first next(), so the record holds the column names and no values of a row.
    m_record = m_query.record();
}

// Gives the same rows as Select, but forward only: the statement is kept for reuse and Qt does not
// hold the rows already passed, so the caller can only go on with next().
void ZWDBProxy::SelectEach(const QString &table, const QString &column, const QVariant &value)
{
    static const char kForm[] = "SELECT * FROM %1 WHERE %2 = ?";
    select(Shape(kForm, {table, column}), {&value}, true);
    m_record = m_query.record();
}

void ZWDBProxy::Select2filter(const QString &table, const QString &column1, const QVariant &value1,
                              const QString &column2, const QVariant &value2)
{
    static const char kForm[] = "SELECT * FROM %1 WHERE %2 = ? AND %3 = ? ";
    select(Shape(kForm, {table, column1, column2}), {&value1, &value2});
    m_record = m_query.record();
}

void ZWDBProxy::Select3filter(const QString &table, const QString &column1, const QVariant &value1,
                              const QString &column2, const QVariant &value2, const QString &column3,
                              const QVariant &value3)
{
    static const char kForm[] = "SELECT * FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?";
    select(Shape(kForm, {table, column1, column2, column3}), {&value1, &value2, &value3});
    m_record = m_query.record();
}

void ZWDBProxy::Select4filter(const QString &table, const QString &column1, const QVariant &value1,
                              const QString &column2, const QVariant &value2, const QString &column3,
                              const QVariant &value3, const QString &column4, const QVariant &value4)
{
    static const char kForm[] = "SELECT * FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ? AND %5 = ?";
    select(Shape(kForm, {table, column1, column2, column3, column4}), {&value1, &value2, &value3, &value4});
    m_record = m_query.record();
}

// In SQL a comparison with null is not true, so rows whose unequalColumn is null are left out.
void ZWDBProxy::SelectNotEqual(const QString &table, const QString &column, const QVariant &value,
                               const QString &unequalColumn, const QVariant &unequalValue)
{
    static const char kForm[] = "SELECT * FROM %1 WHERE %2 = ? AND %3 != ?";
    select(Shape(kForm, {table, column, unequalColumn}), {&value, &unequalValue});
    m_record = m_query.record();
}

// Reads the select to its end and returns bare numbers, so no open read stands in the way of a
// write while the caller works through the list with SelectRow or SelectRows. A row may be gone by
// the time it is fetched.
QList<qint64> ZWDBProxy::SelectRowidsNotEqual(const QString &table, const QString &column, const QVariant &value,
                                              const QString &unequalColumn, const QVariant &unequalValue)
{
    static const char kForm[] = "SELECT rowid FROM %1 WHERE %2 = ? AND %3 != ?";
    select(Shape(kForm, {table, column, unequalColumn}), {&value, &unequalValue}, true);
    QList<qint64> rowids;
    while (m_query.next())
        rowids.append(m_query.value(0).toLongLong());
    return rowids;
}

void ZWDBProxy::SelectRow(const QString &table, qint64 rowid)
{
    static const char kForm[] = "SELECT * FROM %1 WHERE rowid = ?";
    // The value list takes the address, so key needs a name and must live until select returns.
    const QVariant key(rowid);
    select(Shape(kForm, {table}), {&key}, true);
    m_record = m_query.record();
}

// The rows come in SQLite's order, not in the list's. A rowid given twice yields its row once, and
// a deleted one yields none. Each rowid is a bound value and SQLite limits how many a statement
// may have, so a long list has to be fetched in portions.
void ZWDBProxy::SelectRows(const QString &table, const QList<qint64> &rowids)
{
    QList<QVariant> keys;
    keys.reserve(rowids.size());
    for (const qint64 rowid : rowids)
        keys.append(rowid);
    Shape shape(&rowsText, {table}, int(keys.size()));
    select(shape, ZWDBValues(keys), true);
    m_record = m_query.record();
}

int ZWDBProxy::getMaxID(const QString &table)
{
    static const char kForm[] = "SELECT MAX(id) FROM %1";
    // A query without an answer counts as 0, so a failure is not told apart here.
    return int(selectNumber(Shape(kForm, {table}), {}).value_or(0));
}

std::optional<qint64> ZWDBProxy::SelectNumber(const QString &table, const QString &column, const QString &keyColumn,
                                              const QVariant &keyValue)
{
    // The table is %1 although the column stands first, as the shapes name the table first. With
    // several matching rows, SQLite is free to choose which one answers.
    static const char kForm[] = "SELECT %2 FROM %1 WHERE %3 = ? LIMIT 1";
    return selectNumber(Shape(kForm, {table, column, keyColumn}), {&keyValue});
}

// Asks for the highest id of poicategories for 0 and of addressbooks for any other number. True
// means only that the select is running: the number is still to be fetched from the query with
// next().
bool ZWDBProxy::getMaxIDFormSQL(int which)
{
    static const char kBooks[] = "SELECT MAX(id) FROM addressbooks";
    static const char kCategories[] = "SELECT MAX(id) FROM poicategories";
    const Shape shape(which != 0 ? kBooks : kCategories, {});
    select(shape, {}, true);
    if (m_query.isActive())
        return true;
    // Without a connection select ran nothing, so the query has no error of its own to report.
    const QSqlError error = m_db.isValid() ? m_query.lastError() : m_db.lastError();
    WriteLog(1, "[ZWDBProxy][getMaxIDFormSQL]--%s", latin1(shape.text()).constData());
    WriteLog(1, "[ZWDBProxy][getMaxIDFormSQL]err code:%s (%d)", latin1(error.text()).constData(), int(error.type()));
    return false;
}

int ZWDBProxy::CountRecord(const QString &table, const QStringList &keyColumns, const QList<QVariant> &keyValues)
{
    return countKeyed(countRecordText, table, keyColumns, keyValues, {});
}

int ZWDBProxy::CountRecordUpTo(const QString &table, const QStringList &keyColumns, const QList<QVariant> &keyValues,
                               int most)
{
    return countKeyed(countUpToText, table, keyColumns, keyValues, {QVariant(most)});
}

int ZWDBProxy::countKeyed(Shape::Writer writer, const QString &table, const QStringList &keyColumns,
                          const QList<QVariant> &keyValues, const QList<QVariant> &more)
{
    // Without keys the statement would end at "where", and lists of unequal length cannot be
    // paired. Both give -1, as a failed query does, which leaves 0 to mean that no row matched.
    if (keyColumns.isEmpty() || keyValues.isEmpty() || keyColumns.size() != keyValues.size())
        return -1;
    return int(selectNumber(listShape(writer, table, keyColumns), ZWDBValues(keyValues, more)).value_or(-1));
}

// Comes before the turn is taken, so a proxy without a connection does not queue up. Rows of an
// earlier select on this proxy are gone afterwards: a loop over them must not write through the
// same proxy. The error is set only when the answer is false.
bool ZWDBProxy::readyToWrite(QSqlError &error)
{
    if (!m_db.isValid()) {
        error = QSqlError(QStringLiteral("No such connection"), QString(), QSqlError::ConnectionError);
        return false;
    }
    // A select of this proxy still open would hold its read lock into the
    // transaction; the write then cannot wait for another connection's
    // write (SQLite answers "locked" at once) and is lost.
    letGo();
    m_query.finish();
    return true;
}

bool ZWDBProxy::endWrite(bool ran, QSqlError &error)
{
    // A statement that did not run leaves an empty transaction whose commit
    // would succeed; it must still count as a failure.
    if (ran && transactionStep(m_db, true, &error))
        return true;
    // Also needed after a failed commit, which can leave the transaction open and the connection
    // unable to begin another. The result of the rollback is not put into error, so the first
    // cause stays.
    m_db.rollback();
    return false;
}

// Kept runs on a leased statement beside m_query and falls back to m_query when that one is busy.
// InQuery runs in m_query, so that the caller can ask it about the result. SchemaChange prepares
// its text anew and keeps nothing. When first is given, it receives the first column of the first
// row.
bool ZWDBProxy::runStatement(const Shape &shape, const ZWDBValues &values, Run run, QSqlError &error,
                             std::optional<qint64> *first)
{
    if (run == Run::Kept) {
        std::shared_ptr<ZWDBStatements::Kept> kept =
            ZWDBStatements::lease(m_db, shape, values.size(), false, &error);
        if (kept) {
            const bool ran = ZWDBStep::run(kept->handle, values, &error, first);
            ZWDBStatements::release(kept);
            return ran;
        }
        // An error here comes from the attempt to get the statement, so preparing the same text
        // again would not help.
        if (error.isValid())
            return false;
        // In use by a select still being read: a query of this proxy's own.
    }
    if (!prepare(shape, values.size(), run == Run::InQuery)) {
        error = m_query.lastError();
        return false;
    }
    if (!ZWDBStep::runInQuery(m_query, values, &error))
        return false;
    if (first) {
        *first = m_query.next() ? std::optional<qint64>(m_query.value(0).toLongLong()) : std::nullopt;
        // One number is all that is wanted; ending the query here also ends its read instead of
        // leaving it open until the next statement.
        m_query.finish();
    }
    return true;
}

// The common path of the single-statement writes: get ready, take a turn, begin, run, then commit
// or roll back. A successful write logs nothing, except that a schema change logs its text
// beforehand. True means committed, even if no row had the key.
bool ZWDBProxy::write(const char *tag, const Shape &shape, const ZWDBValues &values, ExtraLine extra, Run run)
{
    const bool logFirst = run == Run::SchemaChange;
    if (logFirst)
        WriteLog(1, "[ZWDBProxy][%s]--%s", tag, latin1(shape.text()).constData());

    QSqlError error;
    if (readyToWrite(error)) {
        // Lives to the end of this block, so the turn covers the commit or rollback and is over
        // before the failure is logged.
        const WriteTurn turn(m_db.databaseName());
        if (!transactionStep(m_db, false, &error) && qstrcmp(tag, "UpdateRecord") == 0)
            WriteLog(1, "Failed to transaction!");
        if (endWrite(runStatement(shape, values, run, error), error)) {
            noteWrite(QSqlError());
            return true;
        }
    }
    // A missing connection, a failed statement and a failed commit all end up here, with error
    // telling which it was.
    noteWrite(error);

    if (!logFirst)
        WriteLog(1, "[ZWDBProxy][%s]--%s", tag, latin1(shape.text()).constData());
    if (extra.prefix) {
        const QByteArray value = extra.asInteger ? QByteArray::number(extra.value->toInt())
                                                 : extra.value->toString().toLatin1();
        WriteLog(1, "[ZWDBProxy][%s]%s%s", tag, extra.prefix, value.constData());
    }
    WriteLog(1, "[ZWDBProxy][%s]err code:%s (%d)", tag, latin1(error.text()).constData(), int(error.type()));
    return false;
}

bool ZWDBProxy::Update(const QString &column, const QVariant &value, const QString &keyColumn,
                       const QVariant &keyValue)
{
    static const char kForm[] = "update %1 set %2 = ? where %3 = ?";
    // The values follow the question marks: the new value first, then the key.
    return write("Update", Shape(kForm, {m_strTable, column, keyColumn}), {&value, &keyValue});
}

namespace {
const char kUpdateTwoKeys[] = "update %1 set %2 = ? where %3 = ? AND %4 = ?";
}

bool ZWDBProxy::Update2filter(const QString &column, const QVariant &value, const QString &keyColumn1,
                              const QVariant &keyValue1, const QString &keyColumn2, const QVariant &keyValue2)
{
    return write("Update2filter", Shape(kUpdateTwoKeys, {m_strTable, column, keyColumn1, keyColumn2}),
                 {&value, &keyValue1, &keyValue2});
}

bool ZWDBProxy::UpdateSN(const QString &column, const QVariant &value, const QString &keyColumn1,
                         const QVariant &keyValue1, const QString &keyColumn2, const QVariant &keyValue2)
{
    // Runs the same statement as Update2filter; only the tag and the extra log line with the
    // second key differ.
    return write("UpdateSN", Shape(kUpdateTwoKeys, {m_strTable, column, keyColumn1, keyColumn2}),
                 {&value, &keyValue1, &keyValue2}, {"--SN : ", &keyValue2, false});
}

namespace {
// Closes the gap a removed number leaves: for 3, a 4 becomes 3 and a 5 becomes 4, while 3 and
// below stay. RefreshTypes and the Lower kind of WriteAll both use it.
const char kLowerForm[] = "update %1 set %2 = %2 - 1  where %2 > ?";
} // namespace

bool ZWDBProxy::RefreshTypes(const QString &column, const QVariant &value)
{
    return write("RefreshTypes", Shape(kLowerForm, {m_strTable, column}), {&value}, {"--", &value, true});
}

bool ZWDBProxy::Delete(const QString &keyColumn, const QVariant &keyValue)
{
    static const char kForm[] = "delete from %1 where %2 = ?";
    return write("Delete", Shape(kForm, {m_strTable, keyColumn}), {&keyValue});
}

bool ZWDBProxy::AddFieldInTable(const QString &table, const QString &column, const QString &columnType)
{
    static const char kForm[] = "ALTER table %1 add %2 %3";
    // The kept statements were prepared for the old columns, so they are dropped before the table
    // changes.
    ZWDBStatements::forget(m_db.connectionName());
    return write("AddFieldInTable", Shape(kForm, {table, column, columnType}), {}, {}, Run::SchemaChange);
}

bool ZWDBProxy::DeleteFieldInTable(const QString &table, const QString &column)
{
    // SQLite refuses to drop a column that is a primary key, unique or used by an index; the write
    // then fails and the table stays as it was.
    static const char kForm[] = "ALTER table %1 drop %2";
    WriteLog(1, "[ZWDBProxy][DeleteFieldInTable]");
    ZWDBStatements::forget(m_db.connectionName());
    return write("DeleteFieldInTable", Shape(kForm, {table, column}), {}, {}, Run::SchemaChange);
}

bool ZWDBProxy::InsertRecord(const QString &table, const QStringList &columns, const QList<QVariant> &values)
{
    // Nothing to insert counts as done and gives true, while lists of unequal length below give
    // false.
    if (columns.isEmpty() || values.isEmpty())
        return true;
    if (columns.size() != values.size()) {
        WriteLog(1, "[ZWDBProxy][InsertRecord]%d columns, %d values", int(columns.size()), int(values.size()));
        return false;
    }
    // Each placeholder is named after its column, in the columns' order, so
    // the values go to them by position.
    return write("InsertRecord", listShape(insertRecordText, table, columns), values);
}

bool ZWDBProxy::UpdateRecord(const QString &table, const QStringList &setColumns, const QList<QVariant> &setValues,
                             const QStringList &keyColumns, const QList<QVariant> &keyValues)
{
    // An empty key list ends the call here with true, so a missing condition does not turn into an
    // update of the whole table.
    if (setColumns.isEmpty() || setValues.isEmpty() || keyColumns.isEmpty() || keyValues.isEmpty())
        return true;
    if (setColumns.size() != setValues.size() || keyColumns.size() != keyValues.size()) {
        WriteLog(1, "[ZWDBProxy][UpdateRecord]lists do not match");
        return false;
    }
    return write("UpdateRecord", listShape(updateRecordText, table, setColumns, keyColumns),
                 ZWDBValues(setValues, keyValues));
}

bool ZWDBProxy::DeleteRecord(const QString &table, const QStringList &keyColumns, const QList<QVariant> &keyValues)
{
    // Without keys nothing is deleted, and the answer is still true.
    if (keyColumns.isEmpty() || keyValues.isEmpty())
        return true;
    if (keyColumns.size() != keyValues.size()) {
        WriteLog(1, "[ZWDBProxy][DeleteRecord]%d columns, %d values", int(keyColumns.size()),
                 int(keyValues.size()));
        return false;
    }
    return write("DeleteRecord", listShape(deleteRecordText, table, keyColumns), keyValues);
}

namespace {
// lastFailedWrite is asked without a proxy, so the proxies of a thread share this one error. Being
// per thread, it needs no lock and does not show the failures of other threads.
thread_local QSqlError t_lastFailedWrite;
} // namespace

// Gives a number to compare with an earlier one: a different stamp means something was committed
// or changed in between. Both halves are counted per connection, so stamps of two connections, and
// so of two threads, must not be compared. -1 means that no stamp could be taken.
qint64 ZWDBProxy::changeStamp(const QString &connectionName)
{
    const QSqlDatabase db = ZWDBConnection::forCurrentThread(connectionName);
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked before the cast below, because another driver's handle would be
    // read as a wrong pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return -1;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return -1;
    // The data version tells the commits of other connections, the count
    // of changes this connection's own.
    qint64 version = -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(connection, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int64(st, 0);
    // After a failed prepare st is still null, which sqlite3_finalize accepts.
    sqlite3_finalize(st);
    if (version < 0)
        return -1;
    // The version fills the upper 32 bits and the count is mixed in below: version 2 with 5
    // changes gives 2 * 4294967296 + 5 = 8589934597. Only equality means anything, not which stamp
    // is larger.
    return (version << 32) ^ qint64(sqlite3_total_changes64(connection));
}

QSqlError ZWDBProxy::lastFailedWrite()
{
    return t_lastFailedWrite;
}

bool ZWDBProxy::isDiskFull(const QSqlError &error)
{
    constexpr int kPrimaryCode = 0xff;
    // SQLite keeps the primary code in the low eight bits and details above them. 13 stays 13,
    // which is SQLITE_FULL; 2570 becomes 10, an input/output error, and gives false.
    return error.isValid() && (error.nativeErrorCode().toInt() & kPrimaryCode) == SQLITE_FULL;
}

// The proxy's own error is cleared by the next successful write, but the thread's one stays until
// another failure replaces it. lastFailedWrite therefore says nothing about whether the latest
// write succeeded.
void ZWDBProxy::noteWrite(const QSqlError &error)
{
    m_lastWriteError = error;
    if (error.isValid())
        t_lastFailedWrite = error;
}

// Runs the list in order in one transaction, so either all of it is stored or none. The first
// write that fails ends the loop and takes the earlier ones back with it. An empty list counts as
// done.
bool ZWDBProxy::WriteAll(const QList<Write> &writes)
{
    if (writes.isEmpty())
        return true;
    QSqlError error;
    bool ran = false;
    QString failed = QStringLiteral("BEGIN");
    if (readyToWrite(error)) {
        const WriteTurn turn(m_db.databaseName());
        // No statement runs without the transaction; each would otherwise be committed by itself
        // and could not be taken back when a later one fails.
        if (transactionStep(m_db, false, &error)) {
            ran = true;
            for (const Write &w : writes) {
                // Lists that do not pair up name no statement.
                const bool keyed = w.kind == Write::Delete || w.kind == Write::Lower;
                // Delete and Lower must bring no columns, Insert no keys, and Lower exactly one
                // key. An Update with 2 columns, 2 values, 1 key and 1 key value passes.
                if (w.columns.size() != (keyed ? 0 : w.values.size())
                    || w.keys.size() != (w.kind == Write::Insert ? 0 : w.keyValues.size())
                    || (w.kind == Write::Lower && w.keys.size() != 1)) {
                    // SQLite has no error for this case, so this text is what the log has to tell
                    // it by. Writes before this one may already have run; the false below makes
                    // endWrite undo them.
                    failed = QStringLiteral("a write of %1 whose lists do not match").arg(w.table);
                    ran = false;
                    break;
                }
                const Shape shape = w.kind == Write::Insert   ? listShape(insertRecordText, w.table, w.columns)
                                    : w.kind == Write::Update ? listShape(updateRecordText, w.table, w.columns, w.keys)
                                    : w.kind == Write::Lower  ? Shape(kLowerForm, {w.table, w.keys.at(0)})
                                                              : listShape(deleteRecordText, w.table, w.keys);
                // Must branch on the kind just as the shape above does, so that the values match
                // the question marks in number and order.
                const ZWDBValues values = w.kind == Write::Insert   ? ZWDBValues(w.values)
                                          : w.kind == Write::Update ? ZWDBValues(w.values, w.keyValues)
                                                                    : ZWDBValues(w.keyValues);
                // Writes with the same table and columns have the same shape, so a long list can
                // reuse one kept statement instead of preparing each.
                ran = runStatement(shape, values, Run::Kept, error);
                if (!ran) {
                    failed = shape.text();
                    break;
                }
            }
            if (endWrite(ran, error)) {
                noteWrite(QSqlError());
                return true;
            }
        }
    }
    noteWrite(error);
    WriteLog(1, "[ZWDBProxy][WriteAll]--%s", latin1(failed).constData());
    WriteLog(1, "[ZWDBProxy][WriteAll]err code:%s (%d)", latin1(error.text()).constData(), int(error.type()));
    return false;
}

// The column names are read from the table itself, so the values must stand in table order. With
// skipFirstColumn the first column is left out of the statement, SQLite fills it, and the values
// start with the second column.
bool ZWDBProxy::Insert(const QList<QVariant> &values, bool skipFirstColumn)
{
    m_record = ZWDBStatements::fields(m_db, m_strTable);
    Shape shape(insertText, {m_strTable});
    for (int i = skipFirstColumn ? 1 : 0; i < m_record.count(); ++i)
        shape.names.append(m_record.fieldName(i));
    // A value list that does not match the columns fails in the driver and
    // is reported like any other failed statement. Run by Qt, so that the
    // query tells the new row's id.
    return write("Insert", shape, values, {}, Run::InQuery);
}

// Copies the row that has this id and SN '1', giving the copy another sync and SN but the same id;
// such rows are told apart by SN. If there is no such row, nothing is inserted and the answer is
// still true.
bool ZWDBProxy::AddNewPOIFillSN(const QString &serial, int id, int sync)
{
    static const char kForm[] = "insert into addressbooks(%1) select id, poitype, name, ?, address1, address2, city, "
                                "state, country, zipCode, phone, poicategory, type, lon, lat, timestamp, needDelete, "
                                "needValidate, ?, uid from addressbooks where id = ? and SN = '1'";
    // In the order of the question marks, which is not that of the parameters: sync, then the
    // serial, then the id of the condition.
    const QVariant values[] = {sync, serial, id};
    return write("AddNewPOIFillSN", Shape(kForm, {addressColumns()}), ZWDBValues(values, 3));
}

// Stores the row once with SN "1" and once more per serial, all under one new id and in one
// transaction. With 41 the highest id and the serials A and B, the rows are 42/1, 42/A and 42/B.
// Returns the new id, or 0 when nothing was stored; row is taken by value because it is changed
// for each copy.
int ZWDBProxy::AddPOIWithCopies(QList<QVariant> row, const QStringList &serials, const QVariant &copySync)
{
    // The maximum of an empty table is null; ifnull makes it 0, so the first id is 1 and does not
    // collide with the 0 returned for a failure.
    static const char kNextId[] = "select ifnull(max(id), 0) + 1 from addressbooks";
    static const char kInsert[] = "insert into addressbooks(%1) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    constexpr int kColumns = 20, kId = 0, kSync = 3, kSn = 18;
    if (row.size() != kColumns) {
        WriteLog(1, "[ZWDBProxy][AddPOIWithCopies]%d values for %d columns", int(row.size()), kColumns);
        return 0;
    }
    QSqlError error;
    const char *failed = "BEGIN";
    if (readyToWrite(error)) {
        const WriteTurn turn(m_db.databaseName());
        if (transactionStep(m_db, false, &error)) {
            // The id is taken in the insert's own transaction (a seek of the
            // id index), so no other write can take it meanwhile.
            failed = "next id";
            std::optional<qint64> next;
            bool ran = runStatement(Shape(kNextId, {}), {}, Run::Kept, error, &next) && next;
            const int id = int(next.value_or(0));
            if (ran) {
                row[kId] = id;
                row[kSn] = QStringLiteral("1");
                failed = "insert";
                const Shape insert(kInsert, {addressColumns()});
                // The pass with -1 stores the first row with the caller's own sync; from 0 on each
                // pass makes the copy for one serial. A failed insert ends the loop through ran,
                // and endWrite then drops the rows already inserted.
                for (int i = -1; ran && i < serials.size(); ++i) {
                    if (i >= 0) {
                        row[kSync] = copySync;
                        row[kSn] = serials.at(i);
                    }
                    ran = runStatement(insert, row, Run::Kept, error);
                }
            }
            if (endWrite(ran, error)) {
                noteWrite(QSqlError());
                return id;
            }
        }
    }
    noteWrite(error);
    WriteLog(1, "[ZWDBProxy][AddPOIWithCopies]--%s", failed);
    WriteLog(1, "[ZWDBProxy][AddPOIWithCopies]err code:%s (%d)", latin1(error.text()).constData(), int(error.type()));
    return 0;
}

// A single statement copies all rows with SN '1' under the given serial, keeping their id and
// sync. It does not look whether that serial has rows already.
bool ZWDBProxy::AddPOIsOfPND(const QString &serial)
{
    static const char kForm[] = "insert into addressbooks(%1) select id, poitype, name, sync, address1, address2, city, "
                                "state, country, zipCode, phone, poicategory, type, lon, lat, timestamp, needDelete, "
                                "needValidate, ?, uid from addressbooks where SN = '1'";
    const QVariant value(serial);
    return write("AddPOIsOfPND", Shape(kForm, {addressColumns()}), {&value});
}

// The unnamed parameters are not used, as the statement fixes its columns. Other columns, such as
// name and country, stay as they are. The condition is the id alone, so the copies of the entry
// under other SN values are changed too.
bool ZWDBProxy::UpdateAllDataOfPOI(const QString &, const QVariant &poitype, const QString &, const QVariant &sync,
                                   const QString &, const QVariant &address1, const QString &,
                                   const QVariant &address2, const QString &, const QVariant &city, const QString &,
                                   const QVariant &state, const QString &, const QVariant &zipCode, const QString &,
                                   const QVariant &phone, const QString &, const QVariant &timestamp,
                                   const QString &, const QVariant &poicategory, const QString &,
                                   const QVariant &type, const QString &, const QVariant &lat, const QString &,
                                   const QVariant &lon, const QString &, const QVariant &needValidate,
                                   const QString &, const QVariant &id)
{
    static const char kForm[] =
        "update addressbooks set poitype = ?, sync = ?, address1 = ?, address2 = ?, city = ?, state = ?, "
        "zipCode = ?, phone = ?, timestamp = ?, poicategory = ?, type = ?, lat = ?, lon = ?, needValidate = ? "
        "where id = ?";
    // Must keep the order of the question marks, where lat comes before lon, unlike in
    // addressColumns. The conversions settle how each value is bound: poitype, sync and
    // needValidate as numbers, the others as text.
    const QVariant values[] = {poitype.toInt(),    sync.toInt(),        address1.toString(), address2.toString(),
                               city.toString(),    state.toString(),    zipCode.toString(),  phone.toString(),
                               timestamp.toString(), poicategory.toString(), type.toString(), lat.toString(),
                               lon.toString(),     needValidate.toInt(), id.toString()};
    return write("UpdateAllDataOfPOI", Shape(kForm, {}), ZWDBValues(values, 15));
}
