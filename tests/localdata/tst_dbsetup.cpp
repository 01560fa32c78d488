// Set-up of the local databases: the schemas as the sqlite3 shell shows
// them, the default rows, the create-once rule, all-or-nothing creation and
// the names that may become files and connections.
#include "localdatatest.h"
#include "zwtest.h"

#include "ZWConfigureMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWPrivateFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>

using namespace localdatatest;

namespace {
// Joins by plain text and makes no folder. A name holding a slash or ".." stays in the path as
// given, and tests that need the folder before the set-up runs make it themselves.
QString data(const QString &file)
{
    return programDir() + QStringLiteral("/data/") + file;
}

// The path ends in a slash because callers append a file name directly, as in
// profileFolder("alice") + "AccountSN.db".
QString profileFolder(const QString &user)
{
    return programDir() + QStringLiteral("/profiles/") + user + QLatin1Char('/');
}
} // namespace

// The set-up functions return a QSqlError, so !isValid() means success throughout. Results are
// mostly read back through the sqlite3 shell, not the connection under test, so they show what is
// in the file. No test may rely on files or connections left by another one.
class TestDBSetup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function, and again before each data row, so rows of one
    // table start without each other's files.
    void init() { cleanProgramDir(); }
    void cleanup()
    {
        // Connections are registered by name for the whole process, so one left open would be met
        // by the next test that uses the same name. connectionNames() returns a copy, which allows
        // removal inside the loop.
        for (const QString &name : QSqlDatabase::connectionNames())
            ZWDBProxy::removeDatabase(name);
    }

    void deviceDatabase()
    {
        // Proves that createDeviceDB makes the data folder itself; the account database, in
        // contrast, needs its folder beforehand.
        QVERIFY(!QDir(programDir() + QStringLiteral("/data")).exists());
        QVERIFY(!createDeviceDB().isValid());
        // SQLite keeps the text of a create statement nearly as written, so even odd spacing such
        // as "NewMap( namesn" is part of the comparison. Reordering the tables or tidying the SQL
        // in the set-up breaks this test.
        QCOMPARE(sqlite3(data("device.db"), ".schema\n"),
                 QByteArray("CREATE TABLE PNDs(sn varchar primary key, model varchar, version varchar, mapversion "
                            "varchar, pid integer, totalpoi integer);\n"
                            "CREATE TABLE Unlocks(id integer primary key, name varchar, version varchar, sync "
                            "integer, category integer, detail varchar, sn varchar, account varchar);\n"
                            "CREATE TABLE NewMap( namesn varchar primary key, name varchar, sync integer, detail "
                            "varchar, sn varchar);\n"
                            "CREATE TABLE LoadedMaps(sn varchar , map varchar, version varchar);\n"
                            "CREATE TABLE Mileage(sn varchar primary key, driven varchar, avgspeed varchar, "
                            "topspeed varchar, longtripdistance varchar, longtriptime varchar, avgtripdistance "
                            "varchar, avgtriptime varchar);\n"
                            "CREATE TABLE Memory(sn varchar primary key, map varchar, poi varchar, free varchar, "
                            "sdmap varchar, sdpoi varchar, sdfree varchar, totalspace varchar, sdtotalspace "
                            "varchar);\n"));
        // The connection stays registered after creation, under a name the rest of the program can
        // look up.
        QVERIFY(QSqlDatabase::contains(QStringLiteral("device")));

        // A second start keeps the rows and reports the existing table.
        QCOMPARE(sqlite3(data("device.db"), "insert into PNDs(sn, model) values('S1', 'M');"), QByteArray());
        // An insert prints nothing, so empty output is the expected result. The row is there to
        // show below that a second start does not recreate the table.
        const QSqlError second = createDeviceDB();
        // On an existing database the set-up reports an error as its normal outcome, so a caller
        // has to tell "already exists" from other failures by the text.
        QVERIFY(second.isValid());
        QVERIFY2(second.text().contains(QLatin1String("already exists")), qPrintable(second.text()));
        QCOMPARE(sqlite3(data("device.db"), "select count(*) from PNDs; pragma integrity_check;"),
                 QByteArray("1\nok\n"));
    }

    // Databases and settings are the user's alone when made, and those an
    // earlier version left readable are tightened at start.
    void privateRights()
    {
        // Qt reports the Owner bits and the User bits separately, and both are set when the
        // current user owns the file. The checks compare for equality, so both groups must be
        // listed. Folders also need the execute right to be entered.
        const QFileDevice::Permissions folderRights = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                      | QFileDevice::WriteUser | QFileDevice::ExeUser;
        const QFileDevice::Permissions fileRights =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        // A new QFileInfo on each call reads the rights afresh; a kept object could return cached
        // ones from before a change.
        auto rights = [](const QString &path) { return QFileInfo(path).permissions(); };

        QVERIFY(!createDeviceDB().isValid());
        QVERIFY(ZWPrivateFiles::makeFolder(profileFolder("alice")));
        QVERIFY(!initAccountSNDB(profileFolder("alice"), QStringLiteral("alice")).isValid());
        QVERIFY(!ZWDBProxy::initAddresDBEX(QStringLiteral("alice_AB")).isValid());
        // Each of the two calls writes one value so that both conf files in the list below exist.
        // A missing file has no rights at all and would fail the comparison.
        ZWConfigureMgr::getInstance()->setProfileValue(QStringLiteral("alice"), QStringLiteral("K"), QStringLiteral("v"));
        ZWConfigureMgr::getInstance()->setValue(QStringLiteral("K"), QStringLiteral("v"), 0);
        const QStringList files{data("device.db"), data("alice_AB.db"), data("zw2.conf"),
                                profileFolder("alice") + "AccountSN.db", profileFolder("alice") + "conf.conf"};
        for (const QString &file : files)
            QVERIFY2(rights(file) == fileRights, qPrintable(file));
        QCOMPARE(rights(profileFolder("alice")), folderRights);
        QCOMPARE(rights(programDir() + "/data"), folderRights);

        // Loosened as an earlier version made them, then tightened.
        const QFileDevice::Permissions loose = fileRights | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        for (const QString &file : files)
            QVERIFY(QFile::setPermissions(file, loose));
        for (const QString &folder : {programDir() + "/data", programDir() + "/profiles", profileFolder("alice")})
            QVERIFY(QFile::setPermissions(folder, folderRights | QFileDevice::ReadOther | QFileDevice::ExeOther));
        // One call on the program folder has to reach data, profiles, each profile beneath it and
        // the files in them. The profiles folder itself is checked only after this call.
        ZWPrivateFiles::tightenLocalData(programDir());
        for (const QString &file : files)
            QVERIFY2(rights(file) == fileRights, qPrintable(file));
        for (const QString &folder : {programDir() + "/data", programDir() + "/profiles", profileFolder("alice")})
            QVERIFY2(rights(folder) == folderRights, qPrintable(folder));
        // The databases still open after it.
        QCOMPARE(sqlite3(data("device.db"), "pragma integrity_check;"), QByteArray("ok\n"));
    }

    // Damaged databases in the program folder and the profiles are named
    // with a reason; sound ones are not, and nothing is changed.
    void damagedDatabasesFound()
    {
        QVERIFY(!createDeviceDB().isValid());
        QVERIFY(ZWPrivateFiles::makeFolder(profileFolder("alice")));
        QVERIFY(!initAccountSNDB(profileFolder("alice"), QStringLiteral("alice")).isValid());
        // The baseline: two sound databases give an empty list, so the two entries found later can
        // come only from the files overwritten below.
        QVERIFY(damagedLocalDatabases(programDir()).isEmpty());

        const QString account = profileFolder("alice") + "AccountSN.db";
        // 17 bytes times 300 gives 5100 bytes that do not start with the header SQLite expects, so
        // the content cannot pass for a database, nor for an empty file, which SQLite accepts as a
        // new one.
        const QByteArray garbage = QByteArray("no database here\n").repeated(300);
        // One path is a file that did not exist, the other a sound database that gets replaced.
        // The QFile closes at the end of each turn, so the bytes are written out before the check
        // reads them.
        for (const QString &file : {data("alice_AB.db"), account}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(f.write(garbage) == garbage.size());
        }
        const QStringList damaged = damagedLocalDatabases(programDir());
        QCOMPARE(damaged.size(), 2);
        // Each entry holds the full path, then ": " and the reason. Filtering on the path with the
        // colon makes sure that each file is named exactly once.
        QVERIFY2(damaged.filter(data("alice_AB.db") + ": ").size() == 1, qPrintable(damaged.join('\n')));
        QVERIFY2(damaged.filter(account + ": ").size() == 1, qPrintable(damaged.join('\n')));
        QFile f(account);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The damaged file must come back byte for byte: the check only reports, and does not
        // repair, empty or recreate it.
        QCOMPARE(f.readAll(), garbage);
        QCOMPARE(sqlite3(data("device.db"), "pragma integrity_check;"), QByteArray("ok\n"));
    }

    // A book whose writer was killed in the middle of a write (a journal
    // beside it, the file changed already) is not damaged: the check rolls
    // the write back, names nothing, and the book holds what it held.
    void interruptedWriteIsRolledBack()
    {
        QVERIFY(!ZWDBProxy::initAddresDBEX(QStringLiteral("erin_AB")).isValid());
        // Closes this process's connection, so that the shell started below is the one writer and
        // no handle from here holds the file.
        ZWDBProxy::removeDatabase(QStringLiteral("erin_AB"));
        const QString file = data("erin_AB.db");
        QCOMPARE(sqlite3(file, "insert into poicategories(id, name) values(5, 'Kept');"), QByteArray());
        // The dump is the content as SQL text, which can be compared after the rollback even if
        // the bytes of the file differ. The size is taken to see when the writer has changed the
        // file itself.
        const QByteArray before = sqlite3(file, ".dump");
        const qint64 size = QFileInfo(file).size();
        QProcess writer;
        writer.start(QStringLiteral("sqlite3"), {file});
        QVERIFY(writer.waitForStarted());
        // A page cache of one page: the pages go into the file, after the
        // journal was synced, long before the commit that never comes.
        writer.write("PRAGMA cache_size = 1;\nBEGIN;\nWITH RECURSIVE s(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM s "
                     "WHERE v < 4000) INSERT INTO poicategories(name, memo) SELECT 'n' || v, hex(randomblob(150)) "
                     "FROM s;\n");
        // Both conditions matter: the journal shows that a rollback is possible, the growth of the
        // file that there is something to roll back. The insert carries 4000 rows of 300 hex
        // digits, about 1.2 million characters, far beyond a one-page cache. Polling also runs the
        // event loop, which passes the written text on to the process.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file + "-journal").size() > 0 && QFileInfo(file).size() > size, 30000);
        // kill() gives the shell no chance to roll back or delete its journal, as a normal exit
        // would. Waiting for the end ensures that its file locks are gone before the check opens
        // the book.
        writer.kill();
        QVERIFY(writer.waitForFinished(30000));
        // Confirms the starting state: without a journal left over, the check below would have
        // nothing to recover.
        QVERIFY(QFileInfo(file + "-journal").size() > 0);

        // This has to come before any use of the shell on the file, because opening the book there
        // would roll the journal back too and the check would meet a sound file.
        QVERIFY2(damagedLocalDatabases(programDir()).isEmpty(), qPrintable(damagedLocalDatabases(programDir()).join('\n')));
        QCOMPARE(sqlite3(file, ".dump"), before);
        QCOMPARE(sqlite3(file, "pragma integrity_check;"), QByteArray("ok\n"));
    }

    // The record of what the last Sync saw, in a book of the version
    // before: its rows stay, and it gains the texts of the entries.
    void syncSeenGainsTexts()
    {
        const QString file = data("fred_AB.db");
        QDir().mkpath(programDir() + QStringLiteral("/data"));
        // join() puts no separator after the last statement, so the added text starts with one.
        // The syncseen table made here has four columns and lacks texts.
        QCOMPARE(sqlite3(file, addressDBStatements().join(QStringLiteral(";\n")).toUtf8()
                                   + ";\ncreate table syncseen(pnd varchar, id integer, uid varchar, print varchar);\n"
                                     "insert into syncseen values('SN', 3, 'u3', 'p3');\n"),
                 QByteArray());
        // The error about existing tables is expected, yet the missing column must be added all
        // the same: that step cannot depend on the tables having been created in this call.
        QVERIFY(ZWDBProxy::initAddresDBEX(QStringLiteral("fred_AB")).text().contains(QLatin1String("already exists")));
        // quote() prints NULL as a word, where a plain select would show NULL and an empty string
        // alike. The old row must have no texts, not empty ones.
        QCOMPARE(sqlite3(file, "select pnd, id, uid, print, quote(texts) from syncseen;"),
                 QByteArray("SN|3|u3|p3|NULL\n"));
        ZWDBProxy proxy(QStringLiteral("fred_AB"));
        // Writing through the program's own connection shows that it sees the new column, not just
        // the shell.
        QVERIFY(proxy.InsertRecord(QStringLiteral("syncseen"), {"pnd", "id", "uid", "print", "texts"},
                                   {"SN", 4, "u4", "p4", "t4"}));
        // Again: nothing changes.
        QVERIFY(ZWDBProxy::initAddresDBEX(QStringLiteral("fred_AB")).text().contains(QLatin1String("already exists")));
        // A repeated set-up must neither clear the texts of row 4 nor fill in those of row 3.
        QCOMPARE(sqlite3(file, "select id, quote(texts) from syncseen order by id;"), QByteArray("3|NULL\n4|'t4'\n"));
        ZWDBProxy::removeDatabase(QStringLiteral("fred_AB"));
    }

    void accountDatabase()
    {
        QDir().mkpath(profileFolder("alice"));
        QVERIFY(!initAccountSNDB(profileFolder("alice"), QStringLiteral("alice")).isValid());
        const QString file = profileFolder("alice") + QStringLiteral("AccountSN.db");
        // Rows of sqlite_master ordered by rowid give the tables in the order of their creation;
        // names starting with "sqlite" are SQLite's internal ones. The last output line is the
        // single default user.
        QCOMPARE(sqlite3(file, "select name from sqlite_master where type = 'table' and name not like 'sqlite%' "
                               "order by rowid;\nselect id, password from users;\n"),
                 QByteArray("serial\naddressbooks\npoitypes\npoicategories\nusers\n1|947\n"));
        QCOMPARE(sqlite3(file, "select sql from sqlite_master where name = 'serial';"),
                 QByteArray("CREATE TABLE serial(sn varchar primary key, name varchar ,pndtoken varchar)\n"));

        // Again (a connection of the name is replaced): nothing is added.
        const QSqlError second = initAccountSNDB(profileFolder("alice"), QStringLiteral("alice"));
        QVERIFY(second.text().contains(QLatin1String("already exists")));
        // The default row must not be inserted again when the tables exist, so the count stays at
        // 1.
        QCOMPARE(sqlite3(file, "select count(*) from users;"), QByteArray("1\n"));

        // A missing profile folder: the open fails and no file appears.
        const QSqlError missing = initAccountSNDB(profileFolder("bob"), QStringLiteral("bob"));
        // SQLite creates a missing file but not a missing folder. ConnectionError tells this
        // failed open from a failed statement, which is what an existing table gives.
        QCOMPARE(missing.type(), QSqlError::ConnectionError);
        QVERIFY(!QFile::exists(profileFolder("bob") + QStringLiteral("AccountSN.db")));
    }

    void addressBookDatabase_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::newRow("user") << QStringLiteral("alice_AB");
        QTest::newRow("no active user") << QStringLiteral("default_AB");
    }
    void addressBookDatabase()
    {
        QFETCH(QString, connection);
        QVERIFY(!ZWDBProxy::initAddresDBEX(connection).isValid());
        const QString file = data(connection + QStringLiteral(".db"));
        QCOMPARE(sqlite3(file, "select name from sqlite_master where type = 'table' order by rowid;\n"
                               "select count(*), min(id), max(id), count(distinct name) from poitypes;\n"
                               "select * from poitypes where id in (1, 10, 16, 31);\n"),
                 QByteArray("addressbooks\npoitypes\npoicategories\ndeletemust\nsyncseen\n31|1|31|31\n"
                            "1|Home|3|0|0|:/Resources/ipoi/AddressBook_Home.png\n"
                            "10|ATM/Banks|3|6146|1|:/Resources/ipoi/ipoi_bank.png\n"
                            "16|Grocery & Convenience Stores|3|11787|1|:/Resources/ipoi/ipoi_Grocery.png\n"
                            "31|Other|3|0|1|:/Resources/ipoi/ipoi_unknow.png\n"));
        // Twice in one run: the open connection is reused, nothing is added.
        QVERIFY(ZWDBProxy::initAddresDBEX(connection).text().contains(QLatin1String("already exists")));
        QCOMPARE(sqlite3(file, "select count(*) from poitypes; pragma integrity_check;"), QByteArray("31\nok\n"));
    }

    // The address book's indexes, on a new file and on one an earlier
    // version made without them (its rows kept as they were), as the
    // sqlite3 shell lists them.
    void addressBookIndexes_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("new file") << false;
        QTest::newRow("file of an earlier version") << true;
    }
    void addressBookIndexes()
    {
        QFETCH(bool, earlierFile);
        const QString file = data(QStringLiteral("dave_AB.db"));
        // Read before and after the set-up. Ordering by rowid makes a change in the stored order
        // show up as well as a change in the values.
        const QByteArray rows = "select id, name, SN, uid from addressbooks order by rowid;\n"
                                "select uid, pnd from deletemust order by rowid;\n";
        QByteArray before;
        if (earlierFile) {
            QDir().mkpath(programDir() + QStringLiteral("/data"));
            // The id 2 occurs three times, with serials 1, Z9 and 0A in that order, which is not
            // their sorted order. An index that sorted equal ids by serial would give 0A, 1, Z9
            // and be noticed below.
            const QByteArray sql = addressDBStatements().join(QStringLiteral(";\n")).toUtf8()
                                   + ";\ninsert into addressbooks(id, name, SN, uid) values(2, 'b', '1', 'u2'), "
                                     "(1, 'a', '1', 'u1'), (2, 'b', 'Z9', 'u2'), (2, 'b', '0A', 'u2');\n"
                                     "insert into deletemust(id, uid, pnd) values(3, 'u3', 'Z9');\n";
            QCOMPARE(sqlite3(file, sql), QByteArray());
            // Makes sure that the file starts without named indexes, so those listed later were
            // added by the set-up. The name filter leaves out the automatic ones SQLite makes for
            // keys.
            QCOMPARE(sqlite3(file, "select count(*) from sqlite_master where type = 'index' and name not like 'sqlite%';"), QByteArray("0\n"));
            before = sqlite3(file, rows);
            // The tables already exist, so an error comes back, but the indexes must be added to
            // this file nevertheless.
            QVERIFY(ZWDBProxy::initAddresDBEX(QStringLiteral("dave_AB")).text().contains(QLatin1String("already exists")));
        } else {
            QVERIFY(!ZWDBProxy::initAddresDBEX(QStringLiteral("dave_AB")).isValid());
        }
        QCOMPARE(sqlite3(file, "select name, tbl_name from sqlite_master where type = 'index' and name not like 'sqlite%' order by name;"),
                 QByteArray("addressbooks_category|addressbooks\naddressbooks_id|addressbooks\n"
                            "addressbooks_uid|addressbooks\naddressbooks_validate|addressbooks\n"
                            "deletemust_uid|deletemust\nsyncseen_key|syncseen\n"));
        QCOMPARE(sqlite3(file, "pragma integrity_check;"), QByteArray("ok\n"));
        if (earlierFile) {
            QCOMPARE(sqlite3(file, rows), before);
            // A lookup through an index gives the rows of one id in the
            // order the table holds them, as the scan of the earlier file did.
            ZWDBProxy proxy(QStringLiteral("dave_AB"));
            proxy.Select(QStringLiteral("addressbooks"), QStringLiteral("id"), 2);
            QStringList serials;
            while (proxy.m_query.next())
                serials << proxy.value(QStringLiteral("SN")).toString();
            QCOMPARE(serials, (QStringList{"1", "Z9", "0A"}));
            // And those of one category likewise.
            ZWDBProxy byCategory(QStringLiteral("dave_AB"));
            // Puts all four rows into one category, so the lookup has to return the whole table in
            // its stored order.
            QVERIFY(byCategory.ExecSQL(QStringLiteral("update addressbooks set poicategory = 7")));
            byCategory.Select(QStringLiteral("addressbooks"), QStringLiteral("poicategory"), 7);
            QStringList inCategory;
            while (byCategory.m_query.next())
                inCategory << byCategory.value(QStringLiteral("id")).toString() + byCategory.value(QStringLiteral("SN")).toString();
            // Each text is the id followed by the serial: 2 and 1 give "21", 1 and 1 give "11", 2
            // and Z9 give "2Z9", 2 and 0A give "20A".
            QCOMPARE(inCategory, (QStringList{"21", "11", "2Z9", "20A"}));
        }
        ZWDBProxy::removeDatabase(QStringLiteral("dave_AB"));
    }

    // A file that holds some of the tables already (a set-up stopped half-way
    // by an older version) is left exactly as it is: no table half-added.
    void creationIsAllOrNothing()
    {
        QDir().mkpath(programDir() + QStringLiteral("/data"));
        // In creation order poicategories comes third, after addressbooks and poitypes. The clash
        // therefore arises when two tables have been made already, and both must disappear again.
        QCOMPARE(sqlite3(data("carol_AB.db"), "create table poicategories(id integer primary key, name varchar);"),
                 QByteArray());
        const QSqlError error = ZWDBProxy::initAddresDBEX(QStringLiteral("carol_AB"));
        QVERIFY(error.text().contains(QLatin1String("already exists")));
        // The query has no filter on the type, so a leftover index would be found just like a
        // leftover table.
        QCOMPARE(sqlite3(data("carol_AB.db"), "select name from sqlite_master;"), QByteArray("poicategories\n"));
    }

    // Names made from user names never leave their folder or take another
    // connection.
    void refusedNames_data()
    {
        // folderUser goes into the profile path and connection is the name for the account
        // database, while addressBook serves as both connection and file name. Both calls must
        // refuse in each row, so every row needs a bad value for each of them.
        QTest::addColumn<QString>("folderUser");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("addressBook");
        QTest::newRow("device connection") << "device" << "device" << "device";
        QTest::newRow("migration target") << "x" << "device_tmp" << "device_tmp";
        QTest::newRow("default connection") << "x" << "qt_sql_default_connection" << "qt_sql_default_connection";
        // An account connection named like an address book would take over that book's connection;
        // the second value climbs out of the data folder.
        QTest::newRow("an address book") << "x" << "bob_AB" << "../bob_AB";
        QTest::newRow("slash") << "a/b" << "a/b" << "a/b_AB";
        QTest::newRow("parent") << ".." << "x" << ".._AB/../../escaped_AB";
        // From the profiles folder, "../../escaped" leads to a folder beside the program folder.
        // The address book name is an absolute path.
        QTest::newRow("outside profiles") << "../../escaped" << "x" << "/tmp/escaped_AB";
    }
    void refusedNames()
    {
        QFETCH(QString, folderUser);
        QFETCH(QString, connection);
        QFETCH(QString, addressBook);
        // These folders exist so that a refusal in their rows comes from the name and not from a
        // missing folder.
        QDir().mkpath(profileFolder(QStringLiteral("x")));
        QDir().mkpath(profileFolder(QStringLiteral("a/b")));
        QDir().mkpath(programDir() + QStringLiteral("/data"));
        QSqlDatabase device;
        // Opened first, because setting up an account replaces a connection of the same name: a
        // name that slipped through would show as a changed or closed device connection. Opening
        // also creates device.db, the one file expected in the data folder at the end.
        QVERIFY(!ZWDBProxy::openDatabase(data("device.db"), &device, QStringLiteral("device")).isValid());

        const QSqlError account = initAccountSNDB(profileFolder(folderUser), connection);
        QVERIFY(account.isValid());
        // The prefix separates a refusal by name from an open that was tried and failed, which
        // would also be a valid error.
        QVERIFY2(account.text().startsWith(QLatin1String("Refused")), qPrintable(account.text()));
        const QSqlError ab = ZWDBProxy::initAddresDBEX(addressBook);
        QVERIFY(ab.isValid());
        QVERIFY2(ab.text().startsWith(QLatin1String("Refused")), qPrintable(ab.text()));

        // The device connection still points at data/device.db and nothing
        // was created outside the data and profile folders.
        QCOMPARE(device.databaseName(), data("device.db"));
        QVERIFY(device.isOpen());
        const QStringList made = QDir(programDir() + QStringLiteral("/data")).entryList(QDir::Files);
        // An exact list, so a stray database or journal of any name in the data folder fails the
        // test.
        QCOMPARE(made, QStringList{QStringLiteral("device.db")});
        QVERIFY(!QFile::exists(profileFolder(QStringLiteral("a/b")) + QStringLiteral("AccountSN.db")));
        QVERIFY(!QFile::exists(QDir::cleanPath(programDir() + QStringLiteral("/../escaped_AB.db"))));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/escaped_AB.db")));
    }
};

// The moc include has to stay below the class, because a Q_OBJECT class defined in a source file
// needs its generated code in the same file.
ZW_TEST(TestDBSetup)
#include "tst_dbsetup.moc"
