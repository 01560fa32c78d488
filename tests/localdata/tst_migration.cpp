// Conversion of version-2.0 data. The 2.0 files are built by sqlite3 scripts
// (tests/fixtures/localdata), the results read back with the sqlite3 shell.
#include "localdatatest.h"
#include "zwtest.h"

#include "ZWConfigureMgr.h"
#include "ZWDataMigration.h"
#include "ZWDBProxy.h"

#include <QMap>
#include <QSqlDatabase>

using namespace localdatatest;

namespace {
// Each name also picks a fixture script, zw20_serials_ plus the name, so a user added here needs
// one too.
const QStringList kUsers = {QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("default")};

QString migrationData(const QString &file)
{
    return programDir() + QStringLiteral("/data/") + file;
}

QString account(const QString &user)
{
    return programDir() + QStringLiteral("/profiles/") + user + QStringLiteral("/AccountSN.db");
}

// A fixture that cannot be read gives text that is not SQL, so it does not pass for an empty
// script.
QByteArray fixture(const QString &name)
{
    QFile f(zwtest::path("ZW_FIXTURES_DIR", "/localdata/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing fixture>");
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder as version 2.0 left it.
void makeZw20()
{
    cleanProgramDir();
    QDir().mkpath(programDir() + QStringLiteral("/data"));
    QVERIFY(buildFixture(migrationData("device.db"), QStringLiteral("zw20_device.sql")));
    for (const QString &user : kUsers) {
        QDir().mkpath(programDir() + QStringLiteral("/profiles/") + user);
        // Table and rows go through sqlite3 as one script, and any output at all counts as a
        // failure.
        QCOMPARE(sqlite3(account(user), fixture("zw20_account.sql") + fixture("zw20_serials_" + user + ".sql")),
                 QByteArray());
    }
    QFile::copy(zwtest::path("ZW_FIXTURES_DIR", "/localdata/zw20_conf.conf"), ZWConfigureMgr::profilesFilePath());
    // QFile::copy takes over the permissions of its source, so without this the copy of a
    // read-only fixture could not be changed by the conversion.
    QFile::setPermissions(ZWConfigureMgr::profilesFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void convert()
{
    ZWDataMigration::converZW2_0toZW2_2Ifneed(programDir(), ZWConfigureMgr::profilesFilePath());
}

// Everything the conversion may touch, as text.
QMap<QString, QByteArray> snapshot()
{
    QMap<QString, QByteArray> s;
    // The list of names also shows files that get no dump below, such as a device_tmp.db left
    // behind.
    s[QStringLiteral("data files")] =
        QDir(programDir() + QStringLiteral("/data")).entryList(QDir::Files).join(QLatin1Char(' ')).toUtf8();
    // Dumps are compared instead of file bytes, since SQLite files with the same content can
    // differ in their pages. A missing database gets no entry, which keeps it apart from an empty
    // one.
    for (const QString &file : {QStringLiteral("device.db"), QStringLiteral("device_22.db")}) {
        if (QFile::exists(migrationData(file)))
            s[file] = sqlite3(migrationData(file), ".dump\n");
    }
    for (const QString &user : kUsers)
        s[user] = sqlite3(account(user), ".dump\n");
    s[QStringLiteral("conf.conf")] = readFile(ZWConfigureMgr::profilesFilePath());
    return s;
}

// The keys come first, so a database missing on one side or extra on the other is noticed before
// any text is compared. On a difference the message names the entry and shows all of its actual
// text.
void compareSnapshots(const QMap<QString, QByteArray> &actual, const QMap<QString, QByteArray> &expected)
{
    QCOMPARE(actual.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(":\n") + QString::fromUtf8(actual.value(it.key()))));
}
} // namespace

// initTestCase converts one fresh 2.0 folder and keeps the result as text in m_reference. The
// tests of device data, accounts and settings read only that text, so they do not depend on what
// other tests did to the folder. The others build a folder anew with makeZw20, and most compare
// its snapshot with the reference, which must therefore stay unchanged.
class TestMigration : public QObject
{
    Q_OBJECT

    QMap<QString, QByteArray> m_reference;
    QByteArray m_zw20Dump;

private slots:
    void initTestCase()
    {
        makeZw20();
        m_zw20Dump = sqlite3(migrationData("device.db"), ".dump\n");
        // Makes sure that the fixture has its rows; otherwise the later comparison with
        // device_22.db could hold between two empty databases.
        QVERIFY(m_zw20Dump.contains("A1234567"));
        convert();
        m_reference = snapshot();
    }
    void cleanupTestCase() { cleanProgramDir(); }

    void withoutTriggerNothingChanges()
    {
        makeZw20();
        QSettings conf(ZWConfigureMgr::profilesFilePath(), QSettings::IniFormat);
        conf.remove(QStringLiteral("units"));
        // The removal has to be in the file before the snapshot is taken and the conversion reads
        // it. With the key units gone, the conversion must leave everything alone.
        conf.sync();
        const QMap<QString, QByteArray> before = snapshot();
        LogTail log;
        convert();
        compareSnapshots(snapshot(), before);
        QVERIFY(!log.text().contains("converZW2_0toZW2_2Ifneed"));
    }

    void deviceDatabaseConverted()
    {
        QVERIFY(m_reference.value(QStringLiteral("data files")) == "device.db device_22.db");
        // The 2.0 database stays behind unchanged.
        QCOMPARE(m_reference.value(QStringLiteral("device_22.db")), m_zw20Dump);
        // The dump is loaded into a scratch database so that it can be queried. It lies in the
        // data folder and is removed at the end, or it would show up among the data files.
        const QString db = migrationData("device_check.db");
        QCOMPARE(sqlite3(db, m_reference.value(QStringLiteral("device.db"))), QByteArray());
        // quote() shows the stored type: 123 is a number, while '' is an empty text and not NULL.
        QCOMPARE(sqlite3(db, "select sn, model, version, mapversion, quote(pid), totalpoi from PNDs order by sn;"),
                 QByteArray("A1234567|NV500-LMT|1.0.2|NA-2011.Q3|123|12\n"
                            "B9|NV200|2.0|NA-2010.Q1|9|5\n"
                            "C|NV100|3.1|NA-2009.Q4|''|0\n"
                            "D12|NV700|4.0|EU-2011.Q1|12|3\n"));
        // The shell prints NULL and an empty text alike, so quote() is needed to show that both
        // total columns are really NULL.
        QCOMPARE(sqlite3(db, "select sn, map, poi, free, sdmap, sdpoi, sdfree, quote(totalspace), "
                             "quote(sdtotalspace) from Memory order by sn;"),
                 QByteArray("A1234567|1200|30|800|0|0|1900|NULL|NULL\nB9|900|10|100||||NULL|NULL\n"));
        QCOMPARE(sqlite3(db, "select * from LoadedMaps; select * from Mileage;"),
                 QByteArray("A1234567|USA|2011.Q3\nA1234567|Canada|2011.Q3\nB9|USA|2010.Q1\n"
                            "A1234567|1520.5|48|121|310|04:10|22|00:27\n"));
        QCOMPARE(sqlite3(db, "select * from NewMap; select * from Unlocks;"),
                 QByteArray("USA-A1234567|USA 2012|1|new map|A1234567\n"
                            "7|Speed cameras|3|2|32|alerts|A1234567|alice\n"));
        QCOMPARE(sqlite3(db, "pragma integrity_check;"), QByteArray("ok\n"));
        QFile::remove(db);
    }

    void accountsConverted()
    {
        QMap<QString, QByteArray> expected;
        expected[QStringLiteral("alice")] = "A1234567|Car||tok-A\nC|Old||tok-C\n";
        expected[QStringLiteral("bob")] = "A1234567|Shared car||tok-A\n";
        // The "default" profile is converted but gets no hand-over.
        expected[QStringLiteral("default")] = "B9|Demo|X|NULL\n";
        for (const QString &user : kUsers) {
            const QString db = migrationData(user + QStringLiteral("_check.db"));
            QCOMPARE(sqlite3(db, m_reference.value(user)), QByteArray());
            QCOMPARE(sqlite3(db, "select group_concat(name, ',') from pragma_table_info('serial');"),
                     QByteArray("sn,name,subs,pndtoken\n"));
            // quote() keeps a NULL token apart from an empty one; the quotes it puts around texts
            // are then removed, so 'tok-A' is compared as tok-A.
            QCOMPARE(sqlite3(db, "select sn, name, subs, quote(pndtoken) from serial order by sn;")
                         .replace("'", ""),
                     expected.value(user));
            QFile::remove(db);
        }
    }

    void settingsConverted()
    {
        const QByteArray conf = m_reference.value(QStringLiteral("conf.conf"));
        // The "=" ties the search to the end of a key, and case counts: "LogIn=" is not found in
        // "activeLogin=alice", which has to stay.
        for (const char *key : {"units", "activeSN", "userToken", "zwmenu", "LogIn", "PNDtype", "activeName",
                                "activeModel", "activeId", "onLogin", "autoAccount", "HasUpdates", "onCheckUpdates"})
            QVERIFY2(!conf.contains(QByteArray(key) + '='), key);
        QVERIFY(conf.contains("activeLogin=alice"));
        QVERIFY(conf.contains("bubbleType=2"));
    }

    void connectionsReleased()
    {
        // Qt keeps a named connection in a list for the whole process until it is removed, so one
        // left by the conversion in initTestCase would still be found here.
        for (const QString &name : QSqlDatabase::connectionNames())
            QVERIFY2(!name.startsWith(QLatin1String("device")) && !name.contains(QLatin1String("_tmp")),
                     qPrintable(name));
    }

    // A conversion that stopped anywhere runs again at the next start and
    // ends as one complete run would have.
    void interruptedRunRepeats_data()
    {
        QTest::addColumn<int>("stoppedAt");
        QTest::newRow("in the account step") << 1;
        QTest::newRow("while copying the device rows") << 2;
        QTest::newRow("before the settings were saved") << 3;
    }
    void interruptedRunRepeats()
    {
        QFETCH(int, stoppedAt);
        makeZw20();
        switch (stoppedAt) {
        case 1:
            // Stopped early: device.db is still in its place, the new database is half filled, and
            // of the accounts only alice is converted.
            QVERIFY(buildFixture(migrationData("device_tmp.db"), QStringLiteral("zw22_device_tmp_partial.sql")));
            QCOMPARE(sqlite3(account("alice"), fixture("zw20_account_converted.sql")), QByteArray());
            break;
        case 2:
            // Stopped later: device.db already bears its new name and all accounts are converted,
            // so the rows can only come from device_22.db.
            QVERIFY(QFile::rename(migrationData("device.db"), migrationData("device_22.db")));
            QVERIFY(buildFixture(migrationData("device_tmp.db"), QStringLiteral("zw22_device_tmp_partial.sql")));
            for (const QString &user : kUsers)
                QCOMPARE(sqlite3(account(user), fixture("zw20_account_converted.sql")), QByteArray());
            break;
        case 3: {
            convert();
            // QFile::copy does not overwrite, so the converted settings go first. The old ones
            // bring the trigger back although all data is converted already.
            QFile::remove(ZWConfigureMgr::profilesFilePath());
            QVERIFY(QFile::copy(zwtest::path("ZW_FIXTURES_DIR", "/localdata/zw20_conf.conf"),
                                ZWConfigureMgr::profilesFilePath()));
            QFile::setPermissions(ZWConfigureMgr::profilesFilePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            break;
        }
        }
        convert();
        compareSnapshots(snapshot(), m_reference);
    }

    // A device_22.db from elsewhere is kept under another name, never taken
    // for the 2.0 database nor overwritten.
    void earlierDevice22Kept()
    {
        makeZw20();
        QVERIFY(buildFixture(migrationData("device_22.db"), QStringLiteral("zw22_leftover.sql")));
        convert();
        // Only the list of files differs from the reference. The entry for device_22.db stays the
        // 2.0 dump, so the comparison also shows that the foreign file did not keep that name.
        QMap<QString, QByteArray> expected = m_reference;
        expected[QStringLiteral("data files")] = "device.db device_22-1.db device_22.db";
        compareSnapshots(snapshot(), expected);
        QCOMPARE(sqlite3(migrationData("device_22-1.db"), "select * from leftover;"), QByteArray("keep me\n"));
    }

    // Without a 2.0 device database the fresh empty one takes its place.
    void noDeviceDatabase()
    {
        makeZw20();
        QFile::remove(migrationData("device.db"));
        convert();
        // No device rows, but six tables, as many as deviceDatabaseConverted queries.
        QCOMPARE(sqlite3(migrationData("device.db"),
                         "select count(*) from PNDs; select count(*) from sqlite_master where type = 'table';"),
                 QByteArray("0\n6\n"));
        QVERIFY(QFile::exists(migrationData("device_22.db")));
        QVERIFY(!QFile::exists(migrationData("device_tmp.db")));
    }
};

ZW_TEST(TestMigration)
#include "tst_migration.moc"
