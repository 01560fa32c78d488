// The previous generation's settings file, written by Python's configparser
// as an outside program would, read once and removed.
#include "zwtest.h"

#include "qtplatformtest.h"
#include "zwconfigparser.h"
#include "zwPreviousSettings.h"

namespace {

// The fixtures, by file name.
const char *const kLayouts[][2] = {
    {"full.ini", "Zephrane_ZW\\Preferences>AskMeBackup=1;UserId=alice@example.com;Password=p=a:ss w;"
                 "RememberAccount=true|Zephrane_ZW>Version=1.4"},
    {"empty.ini", "Zephrane_ZW\\Preferences>AskMeBackup=;UserId="},
    {"nonascii.ini", "Zephrane_ZW\\Preferences>UserId=j\u00f6rg@example.com"},
    {"alice.ini", "Zephrane_ZW\\Preferences>UserId=alice"},
    {"mallory.ini", "Zephrane_ZW\\Preferences>UserId=mallory"},
};

} // namespace

// Checks zwPreviousSettings against fixture files that initTestCase() writes once for the whole
// run. Qt Test calls init() and cleanup() around each test function and each data row, so each has
// a configuration folder of its own. A test that needs a file puts it at defaultPath() first and
// only then constructs the store, because the store reads the file in its constructor and answers
// from that reading afterwards.
class TestPreviousSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedXdgFolder> m_config;
    // Kept apart from m_config, which is replaced for each test, so the fixtures written once stay
    // there for the whole run.
    QTemporaryDir m_fixtures;

    // A QVERIFY that fails in here returns from install() only: the test is marked as failed, but
    // its caller runs on.
    void install(const QString &fixture) const
    {
        QVERIFY(zwCopyFile(m_fixtures.filePath(fixture), zwPreviousSettings::defaultPath()));
    }

private slots:
    void initTestCase()
    {
        QStringList args;
        for (const auto &layout : kLayouts)
            args << m_fixtures.filePath(QLatin1String(layout[0])) << QString::fromUtf8(layout[1]);
        QVERIFY(zwWriteWithConfigParser(args));
    }
    void init() { m_config = std::make_unique<ScopedXdgFolder>("XDG_CONFIG_HOME"); }
    void cleanup() { m_config.reset(); }

    void noFile()
    {
        QCOMPARE(zwPreviousSettings::defaultPath(), m_config->path() + QStringLiteral("/Stashwell/previous.ini"));
        zwPreviousSettings store;
        QVERIFY(!store.exists());
        QVERIFY(!store.contains(QStringLiteral("Zephrane_ZW\\Preferences"), QStringLiteral("AskMeBackup")));
        // With no file to remove, clear() still counts as done.
        QVERIFY(store.clear());
    }

    void values_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        const QString prefs = QStringLiteral("Zephrane_ZW\\Preferences");
        QTest::newRow("user id") << "full.ini" << prefs << "UserId" << true << "alice@example.com";
        QTest::newRow("password with = : and blank") << "full.ini" << prefs << "Password" << true << "p=a:ss w";
        QTest::newRow("names ignore case") << "full.ini" << "zephrane_zw\\PREFERENCES" << "rememberaccount" << true
                                           << "true";
        QTest::newRow("slash for backslash") << "full.ini" << "Zephrane_ZW/Preferences" << "AskMeBackup" << true
                                             << "1";
        QTest::newRow("parent key") << "full.ini" << "Zephrane_ZW" << "Version" << true << "1.4";
        // UserId stands in the section Zephrane_ZW\Preferences; a lookup under the parent key must
        // not find it there.
        QTest::newRow("value in another key") << "full.ini" << "Zephrane_ZW" << "UserId" << false << "";
        // An absent value and an empty one both read as "", so this row and the next differ only
        // in what contains() returns.
        QTest::newRow("missing value") << "full.ini" << prefs << "Other" << false << "";
        QTest::newRow("empty value") << "empty.ini" << prefs << "UserId" << true << "";
        QTest::newRow("non-ascii") << "nonascii.ini" << prefs << "UserId" << true << "j\u00f6rg@example.com";
    }
    void values()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(bool, present);
        QFETCH(QString, value);
        install(fixture);
        zwPreviousSettings store;
        QVERIFY(store.exists());
        QCOMPARE(store.contains(key, name), present);
        QCOMPARE(store.value(key, name), value);
    }

    // "UserId : bob" with a CRLF end must read as "bob", so the blanks round the colon and the
    // carriage return are trimmed. The indented line after it is not joined to the value, as
    // configparser itself would do. The line with nothing before its = sign leaves no value under
    // an empty name.
    void commentsAndOddLines()
    {
        const QString path = zwPreviousSettings::defaultPath();
        QVERIFY(writeAll(path, "; written by hand\r\n# another comment\r\n[Zephrane_ZW\\Preferences]\r\n"
                               "UserId : bob\r\n  continued line\r\n=no name\r\nAskMeBackup=0\r\n"));
        zwPreviousSettings store(path);
        QCOMPARE(store.value(QStringLiteral("Zephrane_ZW\\Preferences"), QStringLiteral("UserId")),
                 QStringLiteral("bob"));
        QCOMPARE(store.value(QStringLiteral("Zephrane_ZW\\Preferences"), QStringLiteral("AskMeBackup")),
                 QStringLiteral("0"));
        QVERIFY(!store.contains(QStringLiteral("Zephrane_ZW\\Preferences"), QString()));
    }

    void readOnceThenRemoved()
    {
        const QString path = zwPreviousSettings::defaultPath();
        install(QStringLiteral("alice.ini"));
        zwPreviousSettings store;
        // The file now says mallory, yet the store must still say alice: it goes by what it read
        // when constructed.
        install(QStringLiteral("mallory.ini"));
        QCOMPARE(store.value(QStringLiteral("Zephrane_ZW\\Preferences"), QStringLiteral("UserId")),
                 QStringLiteral("alice"));
        // clear() removes the file and also drops the values held in memory, so the same store
        // then answers as if there had been none.
        QVERIFY(store.clear());
        QVERIFY(!QFile::exists(path));
        QVERIFY(!store.exists());
        QVERIFY(!store.contains(QStringLiteral("Zephrane_ZW\\Preferences"), QStringLiteral("UserId")));
        QVERIFY(!zwPreviousSettings().exists()); // the next start finds nothing
    }
};

ZW_TEST(TestPreviousSettings)
#include "tst_previoussettings.moc"
