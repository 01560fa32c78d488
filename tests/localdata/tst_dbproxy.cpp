// The SQL access class: bound values only, one transaction per write, a
// failed statement reported as a failure and rolled back, and a connection
// used only on the thread that opened it. Results are checked with the
// sqlite3 shell.
#include "localdatatest.h"
#include "zwtest.h"

#include "ZWDBProxy.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <functional>

using namespace localdatatest;

namespace {
// init() registers this name on a fresh file and cleanup() removes it, so a test may close or
// replace the connection as long as the name can still be removed.
const QString kConn = QStringLiteral("proxytest");

QString dbPath()
{
    return programDir() + QStringLiteral("/data/proxytest.db");
}

// The shell is another process with its own connection. It sees only committed data, and its
// writes need the proxies here to have let go of their read locks.
QByteArray shell(const QByteArray &sql)
{
    return sqlite3(dbPath(), sql);
}

// Blocks until the work is done, so the work may capture the caller's locals by reference, and the
// caller may read them afterwards without a lock. The wait must come before the delete, because
// destroying a running QThread aborts the program.
void runInThread(const std::function<void()> &work)
{
    QThread *thread = QThread::create(work);
    thread->start();
    thread->wait();
    delete thread;
}
} // namespace

// The proxies are locals, often in a block of their own, for two reasons: their queries must be
// gone before removeDatabase() takes the connection away, and an unfinished select would hold a
// lock against the shell.
class TestDBProxy : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        cleanProgramDir();
        QDir().mkpath(programDir() + QStringLiteral("/data"));
        // The ids go in as 1, 7, 3. An integer primary key is the rowid, so a plain scan gives
        // alpha, beta, gamma, which differs from the insertion order. Two rows share SN 1, so
        // filters on it need a second column to pick one.
        QCOMPARE(shell("create table t(id integer primary key, name varchar, type integer, SN varchar);"
                       "insert into t values(1, 'alpha', 3, '1');"
                       "insert into t values(7, 'gamma', 5, 'X');"
                       "insert into t values(3, 'beta', 4, '1');"
                       "create table five(a integer primary key, b, c, d, e);"),
                 QByteArray());
        // This handle ends with init(), while the connection stays registered under its name for
        // the proxies to find.
        QSqlDatabase db;
        QVERIFY(!ZWDBProxy::openDatabase(dbPath(), &db, kConn).isValid());
    }
    void cleanup() { ZWDBProxy::removeDatabase(kConn); }

    void openDatabase()
    {
        // Without a place to put the handle the call does nothing: no error comes back and the
        // name is not registered.
        QVERIFY(!ZWDBProxy::openDatabase(dbPath(), nullptr, QStringLiteral("never")).isValid());
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("never")));

        QSqlDatabase db;
        // An empty name means Qt's default connection, which Qt registers under the name checked
        // in the next line.
        QVERIFY(!ZWDBProxy::openDatabase(dbPath(), &db, QString()).isValid());
        QVERIFY(QSqlDatabase::contains(QStringLiteral("qt_sql_default_connection")));
        QSqlDatabase again;
        // The name is already registered, so the existing connection comes back and the new path
        // is ignored: again still points to the first file, and other.db is not created.
        QVERIFY(!ZWDBProxy::openDatabase(programDir() + QStringLiteral("/data/other.db"), &again, QString())
                     .isValid());
        QCOMPARE(again.databaseName(), dbPath());
        QVERIFY(!QFile::exists(programDir() + QStringLiteral("/data/other.db")));
        QCOMPARE(db.userName(), QStringLiteral("dravikad"));
        // Both handles must be let go first, since Qt complains about removing a connection that
        // is still in use.
        db = again = QSqlDatabase();
        ZWDBProxy::removeDatabase(QStringLiteral("qt_sql_default_connection"));

        QSqlDatabase bad;
        // SQLite creates a missing file but not a missing folder, so this open fails. The name
        // stays registered even so, which leaves its removal to the caller.
        const QSqlError error =
            ZWDBProxy::openDatabase(programDir() + QStringLiteral("/missing/x.db"), &bad, QStringLiteral("bad"));
        QVERIFY(error.isValid());
        QVERIFY(QSqlDatabase::contains(QStringLiteral("bad")));
        bad = QSqlDatabase();
        ZWDBProxy::removeDatabase(QStringLiteral("bad"));
    }

    // kind picks the call in selects(). With SN 1 matching alpha (type 3) and beta (type 4),
    // asking for type 4 as well leaves beta, and SelectNotEqual, which wants the type to differ
    // from 4, leaves alpha.
    void selects_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Select") << 1 << QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
        QTest::newRow("Select2filter") << 2 << QStringList{QStringLiteral("beta")};
        QTest::newRow("Select3filter") << 3 << QStringList{QStringLiteral("beta")};
        QTest::newRow("Select4filter") << 4 << QStringList{QStringLiteral("beta")};
        QTest::newRow("SelectNotEqual") << 5 << QStringList{QStringLiteral("alpha")};
        QTest::newRow("SelectOrderByName desc") << 6 << QStringList{"gamma", "beta", "alpha"};
        QTest::newRow("SelectOrderByName asc") << 7 << QStringList{"alpha", "beta", "gamma"};
        QTest::newRow("SelectAll") << 8 << QStringList{"alpha", "beta", "gamma"};
        QTest::newRow("no such table") << 9 << QStringList();
    }
    void selects()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, names);
        ZWDBProxy proxy(kConn);
        const QString t = QStringLiteral("t");
        switch (kind) {
        case 1: proxy.Select(t, "SN", "1"); break;
        case 2: proxy.Select2filter(t, "SN", "1", "type", 4); break;
        case 3: proxy.Select3filter(t, "SN", "1", "type", 4, "name", "beta"); break;
        case 4: proxy.Select4filter(t, "SN", "1", "type", 4, "name", "beta", "id", 3); break;
        case 5: proxy.SelectNotEqual(t, "SN", "1", "type", 4); break;
        // The second argument gives the direction: 1 sorts from gamma down to alpha, 0 the other
        // way.
        case 6: proxy.SelectOrderByName(t, 1); break;
        case 7: proxy.SelectOrderByName(t, 0); break;
        case 8: proxy.SelectAll(t); break;
        case 9: proxy.Select(QStringLiteral("nosuch"), "SN", "1"); break;
        }
        QStringList got;
        while (proxy.m_query.next())
            got << proxy.value(QStringLiteral("name")).toString();
        // Select is given no order here, so its names are sorted before the comparison and the
        // test doesn't depend on the order of the rows.
        if (kind == 1)
            got.sort();
        QCOMPARE(got, names);
        // After a filtered select m_record describes the table's four columns: id, name, type and
        // SN.
        if (kind <= 5)
            QCOMPARE(proxy.m_record.count(), kind == 9 || names.isEmpty() ? 0 : 4);
        // SelectAll also makes its table the current one, which Update, Delete and Insert then
        // work on.
        if (kind == 8)
            QCOMPARE(proxy.m_strTable, t);
    }

    // The rowids of a select's rows, in its order, and each row read alone
    // by its rowid; a row gone since is not found.
    void rowsByRowid()
    {
        ZWDBProxy proxy(kConn);
        const QString t = QStringLiteral("t");
        // Only alpha has SN 1 and a type other than 4, so the list holds the single rowid 1, equal
        // to its id.
        const QList<qint64> rowids = proxy.SelectRowidsNotEqual(t, "SN", "1", "type", 4);
        // A failed select could also leave an empty list, so the error is checked apart from the
        // rows.
        QVERIFY(!proxy.m_query.lastError().isValid());
        QStringList names;
        for (const qint64 rowid : rowids) {
            proxy.SelectRow(t, rowid);
            QVERIFY(proxy.m_query.next());
            names << proxy.value(QStringLiteral("name")).toString();
        }
        QCOMPARE(names, QStringList{QStringLiteral("alpha")});
        // A statement left in the middle of its rows holds the file's read
        // lock, which the other writer would wait for.
        proxy.m_query.finish();
        QCOMPARE(shell("delete from t where name = 'alpha';"), QByteArray());
        // The row was deleted after its rowid was collected. That shows as a result without rows
        // and without an error, which a caller must expect between the two steps.
        proxy.SelectRow(t, rowids.first());
        QVERIFY(!proxy.m_query.next());
        QVERIFY(!proxy.m_query.lastError().isValid());
    }

    // Many rows by their rowids in one statement, in rowid order whatever
    // the order asked, a rowid without a row skipped; each row is read as it
    // is reached, so a write of the same connection in between is seen (as
    // a statement for each row would see it), and a commit of that write
    // does not end the statement.
    void rowsByRowids_data()
    {
        // Rowids 7, 1, 3 come back as 1, 3, 7. alpha is read before the writes in rowsByRowids()
        // and keeps its name; the later two are read after them and carry the star.
        QTest::addColumn<QList<qint64>>("rowids");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all, in rowid order") << QList<qint64>{7, 1, 3} << QStringList{"alpha", "beta*", "gamma*"};
        // Rowid 5 has no row and is passed over, so two names come from three rowids.
        QTest::newRow("one gone") << QList<qint64>{1, 5, 7} << QStringList{"alpha", "gamma*"};
        QTest::newRow("none there") << QList<qint64>{4, 9} << QStringList{};
        QTest::newRow("none asked") << QList<qint64>{} << QStringList{};
    }
    void rowsByRowids()
    {
        QFETCH(QList<qint64>, rowids);
        QFETCH(QStringList, names);
        ZWDBProxy proxy(kConn);
        proxy.SelectRows(QStringLiteral("t"), rowids);
        QVERIFY(!proxy.m_query.lastError().isValid());
        QStringList got;
        while (proxy.m_query.next()) {
            got << proxy.value(QStringLiteral("name")).toString();
            if (got.size() == 1) {
                // Every later row changes before it is reached.
                ZWDBProxy writer(kConn);
                writer.m_strTable = QStringLiteral("t");
                QVERIFY(writer.Update(QStringLiteral("name"), QStringLiteral("beta*"), QStringLiteral("id"), 3));
                QVERIFY(writer.Update(QStringLiteral("name"), QStringLiteral("gamma*"), QStringLiteral("id"), 7));
            }
        }
        QVERIFY(!proxy.m_query.lastError().isValid());
        QCOMPARE(got, names);
        // The four columns are known even when no row matched or the list was empty, since they
        // come from the statement and not from a row.
        QCOMPARE(proxy.m_record.count(), 4);
    }

    // A column is found by its name in the statement that ran last, not in
    // an earlier one's columns.
    void valueFollowsTheStatement()
    {
        ZWDBProxy proxy(kConn);
        // Columns count from 0 in table order, id, name, type, SN, so index 3 below is the same
        // value as the name SN.
        proxy.Select(QStringLiteral("t"), "id", 7);
        QVERIFY(proxy.m_query.next());
        QCOMPARE(proxy.value(QStringLiteral("name")).toString(), QStringLiteral("gamma"));
        QCOMPARE(proxy.value(QStringLiteral("SN")).toString(), QStringLiteral("X"));
        QCOMPARE(proxy.value(3).toString(), QStringLiteral("X"));
        // An unknown column gives an invalid QVariant, not an error or another column's value.
        QVERIFY(!proxy.value(QStringLiteral("nosuch")).isValid());
        // One row was read and the select is still open; finishing it releases the read lock that
        // would keep the shell's insert waiting.
        proxy.m_query.finish();
        QCOMPARE(shell("insert into five values(9, 'b9', 'c9', 'd9', 'e9');"), QByteArray());
        proxy.Select(QStringLiteral("five"), "a", 9);
        QVERIFY(proxy.m_query.next());
        // Looked up among the columns of t, c would not be found. The next check is the reverse:
        // name was a column of t and must be unknown now.
        QCOMPARE(proxy.value(QStringLiteral("c")).toString(), QStringLiteral("c9"));
        QVERIFY(!proxy.value(QStringLiteral("name")).isValid());
    }

    // The change stamp moves with a write of this connection or of another
    // one, and stays for a read.
    void changeStamp()
    {
        const qint64 start = ZWDBProxy::changeStamp(kConn);
        // Minus one is kept for a connection that doesn't exist, as the last check shows, so a
        // real stamp is zero or more.
        QVERIFY(start >= 0);
        {
            // The block ends the proxy before the stamp is read again.
            ZWDBProxy proxy(kConn);
            proxy.SelectAll(QStringLiteral("t"));
            while (proxy.m_query.next()) {
            }
        }
        QCOMPARE(ZWDBProxy::changeStamp(kConn), start);
        {
            ZWDBProxy proxy(kConn);
            QVERIFY(proxy.InsertRecord(QStringLiteral("t"), {"id", "name"}, {61, "own"}));
        }
        const qint64 own = ZWDBProxy::changeStamp(kConn);
        // Stamps are compared for being different and not for being larger: nothing here promises
        // that they grow.
        QVERIFY(own != start);
        // This write comes from another process, so a counter of the connection's own changes
        // would miss it.
        QCOMPARE(shell("update t set name = 'other' where id = 61;"), QByteArray());
        const qint64 other = ZWDBProxy::changeStamp(kConn);
        QVERIFY(other != own);
        QCOMPARE(ZWDBProxy::changeStamp(kConn), other);
        QCOMPARE(ZWDBProxy::changeStamp(QStringLiteral("nosuch")), qint64(-1));
    }

    // Values are bound, never spliced into the statement.
    void valuesAreBound()
    {
        ZWDBProxy proxy(kConn);
        // Spliced into the text, this would turn the condition into name = 'x' OR '1'='1' and
        // match all three rows; as a bound value it is an odd name that no row has.
        const QString hostile = QStringLiteral("x' OR '1'='1");
        proxy.Select(QStringLiteral("t"), QStringLiteral("name"), hostile);
        QVERIFY(!proxy.m_query.next());
        QVERIFY(proxy.InsertRecord(QStringLiteral("t"), {"id", "name"}, {20, "O'Brien'); drop table t; --"}));
        // Reading the row from t shows both that the quotes were kept as they are and that the
        // table still exists.
        QCOMPARE(shell("select name from t where id = 20;"), QByteArray("O'Brien'); drop table t; --\n"));
    }

    // A write stores each value as Qt's own binding stores it: the same
    // value of the same type, in columns of every affinity.
    void valuesStoredAsQtStores_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int") << QVariant(-42);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("double") << QVariant(42.7);
        QTest::newRow("long long") << QVariant(qlonglong(130000000000000000LL));
        // Above the largest signed 32-bit number, 2147483647; squeezed into 32 bits it would come
        // out as -294967296.
        QTest::newRow("unsigned") << QVariant(4000000000U);
        // Odd and above 2 to the power of 53, where a double can't hold odd whole numbers, so a
        // detour through double would change the last digit.
        QTest::newRow("unsigned long long") << QVariant::fromValue<quint64>(130000000000000001ULL);
        QTest::newRow("text") << QVariant(QStringLiteral("Zoë's \u6771\u4eac"));
        // Text that looks like a number stays text in the columns a and v, while SQLite turns it
        // into a number in i, r and u.
        QTest::newRow("number as text") << QVariant(QStringLiteral("-73.6"));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << QVariant(QString());
        // The length keeps the zero byte and the b after it, which a plain C string would lose.
        QTest::newRow("bytes") << QVariant(QByteArray("a\0b", 3));
        QTest::newRow("null bytes") << QVariant(QByteArray());
        QTest::newRow("invalid") << QVariant();
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 3, 8), QTime(2, 30, 5, 7), Qt::UTC));
        QTest::newRow("time") << QVariant(QTime(23, 59, 58, 9));
        QTest::newRow("date") << QVariant(QDate(2014, 1, 31));
        QTest::newRow("char") << QVariant(QChar(u'x'));
    }
    void valuesStoredAsQtStores()
    {
        QFETCH(QVariant, value);
        // The columns cover SQLite's affinities: a has no type, i integer, v text, r real and u
        // numeric. The same bound value may be stored differently in each.
        QCOMPARE(shell("create table kinds(n integer primary key, a, i integer, v varchar, r real, u NUMERIC);"),
                 QByteArray());
        const QStringList columns{"n", "a", "i", "v", "r", "u"};
        {
            ZWDBProxy proxy(kConn);
            // Row 1 comes from InsertRecord. Row 3 goes in through Insert and is then written
            // again by UpdateRecord, so its final values are those of the update.
            QVERIFY(proxy.InsertRecord(QStringLiteral("kinds"), columns, {1, value, value, value, value, value}));
            proxy.m_strTable = QStringLiteral("kinds");
            QVERIFY(proxy.Insert({3, value, value, value, value, value}, false));
            QVERIFY(proxy.UpdateRecord(QStringLiteral("kinds"), {"a", "i", "v", "r", "u"},
                                       {value, value, value, value, value}, {"n"}, {3}));
        }
        // Row 2 is the reference: written with a plain QSqlQuery on the same connection, without
        // the proxy.
        QSqlQuery qt(QSqlDatabase::database(kConn));
        QVERIFY(qt.prepare(QStringLiteral("insert into kinds values(?, ?, ?, ?, ?, ?)")));
        for (const QVariant &v : {QVariant(2), value, value, value, value, value})
            qt.addBindValue(v);
        QVERIFY2(qt.exec(), qPrintable(qt.lastError().text()));
        qt.finish();
        // typeof gives the storage class and quote the exact literal, so the text '1' and the
        // number 1 differ here although a plain select prints both alike.
        const QByteArray rows = shell("select typeof(a), quote(a), typeof(i), quote(i), typeof(v), quote(v), "
                                      "typeof(r), quote(r), typeof(u), quote(u) from kinds order by n;");
        const QList<QByteArray> lines = rows.split('\n');
        // Three rows, and an empty piece after the last line break. Ordered by n, index 1 is the
        // reference row.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), lines.at(1));
        QCOMPARE(lines.at(2), lines.at(1));
    }

    void counts()
    {
        ZWDBProxy proxy(kConn);
        // The largest id, not the number of rows, which is 3. An empty table and a missing one
        // both give 0, so 0 from getMaxID doesn't tell a failure from an empty table.
        QCOMPARE(proxy.getMaxID(QStringLiteral("t")), 7);
        QCOMPARE(proxy.getMaxID(QStringLiteral("five")), 0);
        QCOMPARE(proxy.getMaxID(QStringLiteral("nosuch")), 0);
        QCOMPARE(proxy.CountRecord(QStringLiteral("t"), {"SN"}, {"1"}), 2);
        QCOMPARE(proxy.CountRecord(QStringLiteral("t"), {"SN", "type"}, {"1", 4}), 1);
        // Two columns with one value, empty lists and a missing table all give -1, so a result of
        // 0 from CountRecord is a real count.
        QCOMPARE(proxy.CountRecord(QStringLiteral("t"), {"SN", "type"}, {"1"}), -1);
        QCOMPARE(proxy.CountRecord(QStringLiteral("t"), {}, {}), -1);
        QCOMPARE(proxy.CountRecord(QStringLiteral("nosuch"), {"SN"}, {"1"}), -1);
        // The bounded count stops at its bound, and is the count below it.
        QCOMPARE(proxy.CountRecordUpTo(QStringLiteral("t"), {"SN"}, {"1"}, 1), 1);
        // Two rows match, fewer than the bound of 3, so the true count comes back.
        QCOMPARE(proxy.CountRecordUpTo(QStringLiteral("t"), {"SN"}, {"1"}, 3), 2);
        QCOMPARE(proxy.CountRecordUpTo(QStringLiteral("t"), {"SN", "type"}, {"1", 4}, 5), 1);
        QCOMPARE(proxy.CountRecordUpTo(QStringLiteral("t"), {"SN"}, {"9"}, 5), 0);
        QCOMPARE(proxy.CountRecordUpTo(QStringLiteral("t"), {"SN", "type"}, {"1"}, 5), -1);
        QCOMPARE(proxy.CountRecordUpTo(QStringLiteral("nosuch"), {"SN"}, {"1"}, 5), -1);
        // One number of the first row a key finds.
        QCOMPARE(proxy.SelectNumber(QStringLiteral("t"), QStringLiteral("type"), QStringLiteral("id"), 3),
                 std::optional<qint64>(4));
        // alpha (type 3) and beta (type 4) both have SN 1; the value of the first is returned.
        QCOMPARE(proxy.SelectNumber(QStringLiteral("t"), QStringLiteral("type"), QStringLiteral("SN"), "1"),
                 std::optional<qint64>(3));
        // No row and a failed statement both give an empty optional, here and in the next check.
        QCOMPARE(proxy.SelectNumber(QStringLiteral("t"), QStringLiteral("type"), QStringLiteral("id"), 99),
                 std::optional<qint64>());
        QCOMPARE(proxy.SelectNumber(QStringLiteral("nosuch"), QStringLiteral("type"), QStringLiteral("id"), 3),
                 std::optional<qint64>());
    }

    void writesOnCurrentTable()
    {
        ZWDBProxy proxy(kConn);
        // These writes take no table name; they act on m_strTable, so it has to be set first.
        proxy.m_strTable = QStringLiteral("t");
        QVERIFY(proxy.Update(QStringLiteral("name"), QStringLiteral("ALPHA"), QStringLiteral("id"), 1));
        // SN 1 alone would match alpha too; together with id 3 only beta changes its type, from 4
        // to 9.
        QVERIFY(proxy.Update2filter(QStringLiteral("type"), 9, QStringLiteral("SN"), QStringLiteral("1"),
                                    QStringLiteral("id"), 3));
        QVERIFY(proxy.UpdateSN(QStringLiteral("name"), QStringLiteral("G"), QStringLiteral("id"), 7,
                               QStringLiteral("SN"), QStringLiteral("X")));
        // A key that matches no row is not a failure.
        QVERIFY(proxy.Update(QStringLiteral("name"), QStringLiteral("none"), QStringLiteral("id"), 99));
        QCOMPARE(shell("select id, name, type from t order by id;"),
                 QByteArray("1|ALPHA|3\n3|beta|9\n7|G|5\n"));
        // Types above the given number move down by one and the number itself stays: 3, 9, 5
        // become 3, 8, 4.
        QVERIFY(proxy.RefreshTypes(QStringLiteral("type"), 3));
        QCOMPARE(shell("select type from t order by id;"), QByteArray("3\n8\n4\n"));
        // Deletes every row with the value, here alpha and beta.
        QVERIFY(proxy.Delete(QStringLiteral("SN"), QStringLiteral("1")));
        QCOMPARE(shell("select id from t;"), QByteArray("7\n"));
    }

    void listWrites()
    {
        ZWDBProxy proxy(kConn);
        const QString t = QStringLiteral("t");
        // Empty lists mean there is nothing to do: the call succeeds and stores no row.
        QVERIFY(proxy.InsertRecord(t, {}, {}));
        // Lists of different lengths are refused, because a column would be left without a value.
        // UpdateRecord and DeleteRecord follow the same rule below.
        QVERIFY(!proxy.InsertRecord(t, {"id", "name"}, {30}));
        QVERIFY(proxy.InsertRecord(t, {"id", "name", "SN"}, {30, "delta", "Z"}));
        QVERIFY(proxy.UpdateRecord(t, {"name", "type"}, {"DELTA", 1}, {"id", "SN"}, {30, "Z"}));
        QVERIFY(!proxy.UpdateRecord(t, {"name"}, {"x", 2}, {"id"}, {30}));
        QVERIFY(proxy.UpdateRecord(t, {}, {}, {"id"}, {30}));
        QCOMPARE(shell("select name, type from t where id = 30;"), QByteArray("DELTA|1\n"));
        QVERIFY(!proxy.DeleteRecord(t, {"id", "SN"}, {30}));
        // Without conditions DeleteRecord deletes nothing and reports success; it doesn't empty
        // the table. The last count proves it: the three rows from init() remain after row 30 came
        // and went.
        QVERIFY(proxy.DeleteRecord(t, {}, {}));
        QVERIFY(proxy.DeleteRecord(t, {"id", "SN"}, {30, "Z"}));
        QCOMPARE(shell("select count(*) from t;"), QByteArray("3\n"));
    }

    void insertByPosition()
    {
        ZWDBProxy proxy(kConn);
        proxy.m_strTable = QStringLiteral("five");
        // With true the key is left to SQLite and the values start at the second column, so four
        // values fill five columns. With false the key comes first in the list.
        QVERIFY(proxy.Insert({"b1", "c1", "d1", "e1"}, true));
        QCOMPARE(proxy.m_record.count(), 5);
        // The first key in an empty table is 1, and m_record above counts the key among its five
        // columns.
        QCOMPARE(proxy.m_query.lastInsertId().toInt(), 1);
        QVERIFY(proxy.Insert({5, "b2", "c2", "d2", "e2"}, false));
        // One value short: refused by the driver, reported, nothing stored.
        QVERIFY(!proxy.Insert({"b3", "c3"}, true));
        QCOMPARE(shell("select * from five;"), QByteArray("1|b1|c1|d1|e1\n5|b2|c2|d2|e2\n"));
    }

    // A statement that fails to prepare or run is a failed write: false, the
    // statement and the error in the log, and the transaction rolled back so
    // the connection stays usable.
    void failedStatementFails_data()
    {
        // tag is the method name that the log lines of the failed statement carry.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("tag");
        QTest::newRow("Update on a missing table") << 1 << QByteArray("Update");
        QTest::newRow("Delete on a missing column") << 2 << QByteArray("Delete");
        // Id 7 already belongs to gamma, so this statement prepares well and fails when it runs. A
        // missing table or column fails earlier, when the statement is prepared.
        QTest::newRow("InsertRecord duplicate key") << 3 << QByteArray("InsertRecord");
        QTest::newRow("UpdateSN on a missing column") << 4 << QByteArray("UpdateSN");
        QTest::newRow("AddFieldInTable existing column") << 5 << QByteArray("AddFieldInTable");
        QTest::newRow("RefreshTypes missing column") << 6 << QByteArray("RefreshTypes");
    }
    void failedStatementFails()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, tag);
        // A full text copy of the database, compared at the end to show that the failed statement
        // changed nothing.
        const QByteArray before = shell(".dump");
        // Notes the present length of the log, so it must be made before the writes; text() then
        // returns only the lines added since.
        LogTail log;
        {
            ZWDBProxy proxy(kConn);
            // kind 1 gets its failure from the table itself; the other kinds use t and fail on a
            // column or a key.
            proxy.m_strTable = kind == 1 ? QStringLiteral("nosuch") : QStringLiteral("t");
            bool ok = true;
            switch (kind) {
            case 1: ok = proxy.Update("name", "x", "id", 1); break;
            case 2: ok = proxy.Delete("nosuch", 1); break;
            case 3: ok = proxy.InsertRecord("t", {"id", "name"}, {7, "dup"}); break;
            case 4: ok = proxy.UpdateSN("nosuch", "x", "id", 7, "SN", "X"); break;
            case 5: ok = proxy.AddFieldInTable("t", "name", "varchar"); break;
            case 6: ok = proxy.RefreshTypes("nosuch", 3); break;
            }
            QVERIFY(!ok);
            // No transaction is left open: the next write commits.
            QVERIFY(proxy.InsertRecord(QStringLiteral("t"), {"id"}, {40}));
        }
        const QByteArray lines = log.text();
        QVERIFY2(lines.contains("[ZWDBProxy][" + tag + "]--"), lines.constData());
        QVERIFY2(lines.contains("[ZWDBProxy][" + tag + "]err code:"), lines.constData());
        // The values that belong to a statement are logged as well, here as column and value;
        // RefreshTypes logs its number alone.
        if (kind == 4)
            QVERIFY2(lines.contains("[ZWDBProxy][UpdateSN]--SN : X"), lines.constData());
        if (kind == 6)
            QVERIFY2(lines.contains("[ZWDBProxy][RefreshTypes]--3"), lines.constData());
        // Row 40 from the successful write has to go first, otherwise the dump would differ by
        // that row.
        QCOMPARE(shell("delete from t where id = 40;\n.dump\n"), before);
    }

    // A proxy on a name nobody registered runs nothing, not even on Qt's
    // default connection.
    void unknownConnection()
    {
        // The default connection is opened on the same file on purpose. QSqlQuery falls back on it
        // when given an invalid database, so a proxy that let this happen would read and change t.
        QSqlDatabase db;
        QVERIFY(!ZWDBProxy::openDatabase(dbPath(), &db, QString()).isValid());
        db = QSqlDatabase();
        {
            ZWDBProxy proxy(QStringLiteral("nobody"));
            proxy.SelectAll(QStringLiteral("t"));
            QVERIFY(!proxy.m_query.next());
            QVERIFY(!proxy.InsertRecord(QStringLiteral("t"), {"id"}, {50}));
            // Run on the default connection this would empty the table, which the count of 3 at
            // the end rules out.
            QVERIFY(!proxy.ExecSQL(QStringLiteral("delete from t")));
        }
        ZWDBProxy::removeDatabase(QStringLiteral("qt_sql_default_connection"));
        QCOMPARE(shell("select count(*) from t;"), QByteArray("3\n"));
    }

    // Copies of the address book's template rows, and the full update of one
    // POI, on a real address-book database.
    void addressBookCopies()
    {
        const QString ab = QStringLiteral("proxy_AB");
        // Makes the address book database and registers it under the given name; the file is the
        // name with .db in the data folder.
        QVERIFY(!ZWDBProxy::initAddresDBEX(ab).isValid());
        const QString abPath = programDir() + QStringLiteral("/data/proxy_AB.db");
        // The rows with SN 1 are the ones copied below. The third row has the same id as the
        // second but another SN, so a copy that ignored SN would bring it along as well.
        QCOMPARE(sqlite3(abPath, "insert into addressbooks values(1, 2, 'Home', 1, 'a1', 'a2', 'c', 's', 'US', 'z', "
                                 "'p', 3, 0, 1.5, 2.5, 100, 0, 1, '1', 'u1');"
                                 "insert into addressbooks values(2, 4, 'Gas', 2, 'b1', '', 'c', 's', 'US', 'z', "
                                 "'p', 3, 0, 3.5, 4.5, 200, 0, 0, '1', 'u2');"
                                 "insert into addressbooks values(2, 4, 'Gas', 2, 'b1', '', 'c', 's', 'US', 'z', "
                                 "'p', 3, 0, 3.5, 4.5, 200, 0, 0, 'OTHER', 'u2');"),
                 QByteArray());
        {
            ZWDBProxy proxy(ab);
            // Copies both rows with SN 1 under the new SN and keeps their ids, so an id alone no
            // longer names one row.
            QVERIFY(proxy.AddPOIsOfPND(QStringLiteral("SN1")));
            // Copies the one row with id 2; the last argument becomes the copy's sync, 0 in place
            // of 2.
            QVERIFY(proxy.AddNewPOIFillSN(QStringLiteral("SN2"), 2, 0));
            // No row has id 99: nothing is copied, and that is no failure.
            QVERIFY(proxy.AddNewPOIFillSN(QStringLiteral("SN2"), 99, 0));
            // Column names and values alternate, and the last pair is the key. The key is the id
            // alone, so the row with SN 1 and its SN1 copy both change.
            QVERIFY(proxy.UpdateAllDataOfPOI("poitype", 5, "sync", "1", "address1", "O'Neil's Way", "address2", "",
                                             "city", "Troy", "state", "NY", "zipCode", "12180", "phone", "555",
                                             "timestamp", "130000000000000000", "poicategory", 2, "type", 1,
                                             "lat", 42.7, "lon", -73.6, "needValidate", 0, "id", 1));
            // Unlike getMaxID, this returns only success and leaves the number to be read from
            // m_query.
            QCOMPARE(proxy.getMaxIDFormSQL(1), true);
            QVERIFY(proxy.m_query.next());
            QCOMPARE(proxy.m_query.value(0).toInt(), 2);
        }
        QCOMPARE(sqlite3(abPath, "select SN, id, name, sync, uid from addressbooks where SN != '1' order by SN, id;"),
                 QByteArray("OTHER|2|Gas|2|u2\nSN1|1|Home|1|u1\nSN1|2|Gas|2|u2\nSN2|2|Gas|0|u2\n"));
        // The timestamp is passed as text and must be stored as an integer with all its digits;
        // typeof shows which it is.
        QCOMPARE(sqlite3(abPath, "select SN, poitype, address1, city, timestamp, typeof(timestamp), lat, lon, "
                                 "needValidate from addressbooks where id = 1 order by SN;"),
                 QByteArray("1|5|O'Neil's Way|Troy|130000000000000000|integer|42.7|-73.6|0\n"
                            "SN1|5|O'Neil's Way|Troy|130000000000000000|integer|42.7|-73.6|0\n"));
        ZWDBProxy::removeDatabase(ab);
    }

    // Statements are prepared once and kept; a proxy still reading the rows
    // of one does not lose them to another proxy running the same text.
    void sameSelectWhileReading()
    {
        QStringList outer;
        QStringList inner;
        {
            ZWDBProxy rows(kConn);
            // Both selects have the same text and differ only in the bound value, so sharing one
            // kept statement would make the inner one reset the outer one's rows.
            rows.Select(QStringLiteral("t"), QStringLiteral("SN"), QStringLiteral("1"));
            while (rows.m_query.next()) {
                outer << rows.value(QStringLiteral("name")).toString();
                ZWDBProxy other(kConn);
                other.Select(QStringLiteral("t"), QStringLiteral("SN"), QStringLiteral("X"));
                while (other.m_query.next())
                    inner << other.value(QStringLiteral("name")).toString();
            }
            // The rows stay readable from the start again.
            QVERIFY(rows.m_query.first());
            QCOMPARE(rows.value(QStringLiteral("name")).toString(), QStringLiteral("alpha"));
        }
        QCOMPARE(outer, (QStringList{"alpha", "beta"}));
        // The inner select runs once for each of the two outer rows and finds gamma both times.
        QCOMPARE(inner, (QStringList{"gamma", "gamma"}));
        // Done with, a select holds no lock: another program writes at once.
        {
            // The proxy goes out of scope with rows still unread, and that alone has to release
            // the lock.
            ZWDBProxy rows(kConn);
            rows.SelectAll(QStringLiteral("t"));
            QVERIFY(rows.m_query.next());
        }
        QCOMPARE(shell("insert into t(id, name) values(70, 'shell'); select count(*) from t;"), QByteArray("4\n"));
    }

    // A kept statement whose connection was closed, or removed and made
    // again on another file, is prepared anew: the statements reach the
    // file the connection now has.
    void keptStatementsFollowTheConnection_data()
    {
        QTest::addColumn<bool>("otherFile");
        QTest::newRow("closed and opened again") << false;
        QTest::newRow("removed and made again on another file") << true;
    }
    void keptStatementsFollowTheConnection()
    {
        QFETCH(bool, otherFile);
        // Runs an insert and a count, each from its own kept statement. The proxy ends when the
        // lambda returns, so no query is in use when the connection is closed or removed.
        const auto write = [](int id) {
            ZWDBProxy proxy(kConn);
            return proxy.InsertRecord(QStringLiteral("t"), {"id", "name"}, {id, "kept"})
                   && proxy.CountRecord(QStringLiteral("t"), {"name"}, {"kept"}) >= 1;
        };
        // The first call prepares the statements that the second call, after the connection has
        // changed, must not use as they are.
        QVERIFY(write(80));
        const QString other = programDir() + QStringLiteral("/data/other.db");
        if (otherFile) {
            ZWDBProxy::removeDatabase(kConn);
            QCOMPARE(sqlite3(other, "create table t(id integer primary key, name varchar, type integer, SN varchar);"),
                     QByteArray());
            QSqlDatabase db;
            QVERIFY(!ZWDBProxy::openDatabase(other, &db, kConn).isValid());
        } else {
            QSqlDatabase db = QSqlDatabase::database(kConn);
            // Closing ends the SQLite handle that the kept statements were prepared on, although
            // the name stays registered.
            db.close();
            QVERIFY(db.open());
        }
        QVERIFY(write(81));
        // With another file, row 81 must be there and not here; a stale statement would put it in
        // the old file or fail.
        QCOMPARE(shell("select id from t where name = 'kept';"), otherFile ? QByteArray("80\n") : QByteArray("80\n81\n"));
        if (otherFile)
            QCOMPARE(sqlite3(other, "select id from t where name = 'kept';"), QByteArray("81\n"));
    }

    // A worker thread reads and writes through its own clone of the
    // connection, which goes away with the thread.
    void workerThreadGetsClone()
    {
        // Minus one differs from an empty result, so a worker that never got going can't pass for
        // one that read no rows.
        int rows = -1;
        bool wrote = false;
        QString connection;
        runInThread([&] {
            // The proxy must be made inside the thread, because a Qt database connection may be
            // used only on the thread that created it.
            ZWDBProxy proxy(kConn);
            // The name is kept for the checks after the thread has ended, when the proxy no longer
            // exists.
            connection = proxy.m_db.connectionName();
            proxy.SelectAll(QStringLiteral("t"));
            rows = 0;
            while (proxy.m_query.next())
                ++rows;
            wrote = proxy.InsertRecord(QStringLiteral("t"), {"id", "name"}, {60, "from worker"});
        });
        QCOMPARE(rows, 3);
        QVERIFY(wrote);
        QVERIFY(connection != kConn);
        // The clone is gone by the time wait() returns.
        QVERIFY(!QSqlDatabase::connectionNames().contains(connection));
        ZWDBProxy proxy(kConn);
        // On the thread that opened it the proxy uses the connection itself and no clone.
        QCOMPARE(proxy.m_db.connectionName(), kConn);
        QCOMPARE(proxy.CountRecord(QStringLiteral("t"), {"id"}, {60}), 1);
    }

    // One thread writing back to back must not keep another thread's writes
    // out: the main thread writes for as long as the worker has writes left.
    void concurrentWriters()
    {
        const int each = 100;
        // Atomic because the two threads share them while both run: the main loop polls workerDone
        // until the worker sets it.
        std::atomic<int> workerOk{0};
        std::atomic<bool> workerDone{false};
        QThread *thread = QThread::create([&] {
            ZWDBProxy proxy(kConn);
            for (int i = 0; i < each; ++i)
                workerOk += proxy.InsertRecord(QStringLiteral("t"), {"id", "name"}, {1000 + i, "w"}) ? 1 : 0;
            workerDone = true;
        });
        thread->start();
        int mainWrites = 0;
        int mainOk = 0;
        {
            ZWDBProxy proxy(kConn);
            // Ends the main thread's writing after a minute if the worker has not finished by
            // then.
            QDeadlineTimer deadline(60000);
            while (!workerDone && !deadline.hasExpired()) {
                mainOk += proxy.InsertRecord(QStringLiteral("t"), {"id", "name"}, {2000 + mainWrites, "m"}) ? 1 : 0;
                ++mainWrites;
            }
        }
        // The worker has to be over before its count is read and before the thread object is
        // deleted.
        thread->wait();
        delete thread;
        // All writes on both sides must succeed: a writer that finds the file locked has to wait
        // its turn, not report a failure.
        QCOMPARE(workerOk.load(), each);
        QCOMPARE(mainOk, mainWrites);
        // The shell prints one line for each of the three statements: 100, the number of main
        // writes, and ok from the integrity check.
        QCOMPARE(shell("select count(*) from t where name = 'w'; select count(*) from t where name = 'm';"
                       "pragma integrity_check;"),
                 QByteArray::number(each) + '\n' + QByteArray::number(mainWrites) + "\nok\n");
    }
};

ZW_TEST(TestDBProxy)
#include "tst_dbproxy.moc"
