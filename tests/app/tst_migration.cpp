// The previous generation's account, from a settings file written by
// Python's configparser: which profile, flag and password it leaves (judged
// by configparser and the sqlite3 shell), what it logs (never the password),
// that it removes the settings so the next start finds nothing, that the
// control manager reads the profile it made, and that the real ZwTray runs
// it before the manager starts.
#include "apptest.h"

#include "ZW2MainDlg.h"
#include "ZWConfigureMgr.h"
#include "zwPreviousSettings.h"
#include "zwProtectData.h"
#include "zwconfigparser.h"
#include "zwsqliteshell.h"

#include <QProcess>
#include <memory>

namespace {
// The value holds characters an INI reader can treat specially: %( opens an interpolation in
// configparser, = and : divide key from value, # can start a comment. A reader that cuts or
// expands it fails the round trip in migrates().
const char *const kPassword = "s3cr%(et)s=p:w d#1";
const char *const kPrefs = "Zephrane_ZW\\Preferences>";
// Marks a start that has got past the migration: programMigratesOnce() counts this line to know
// when to stop the tray, and expects it after the control manager's first line.
const char *const kMigrationReady = "[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange is 1";

// The fixtures, by file name.
QList<QPair<QString, QString>> layouts()
{
    const QString prefs = QLatin1String(kPrefs);
    const QString password = QStringLiteral(";Password=") + QLatin1String(kPassword);
    // A layout is section>key=value;key=value, with | before the next section. A value used here
    // must therefore not contain ; or |, while a further = is fine, as the password shows.
    return {
        {"new.ini", prefs + "AskMeBackup=1;UserId=ann.zw1@example.com" + password
                        + ";RememberAccount=true|Zephrane_ZW>Version=1.4"},
        {"remember1.ini", prefs + "AskMeBackup=0;UserId=ben.zw1@example.com" + password + ";RememberAccount=1"},
        {"noremember.ini", prefs + "AskMeBackup=;UserId=bea.zw1@example.com" + password},
        {"existing.ini", prefs + "AskMeBackup=1;UserId=cat.zw1@example.com" + password + ";RememberAccount=true"},
        {"brokendb.ini", prefs + "AskMeBackup=1;UserId=dan.zw1@example.com" + password + ";RememberAccount=true"},
        {"nokey.ini", prefs + "AskMeBackup=1;UserId=eve.zw1@example.com" + password + ";RememberAccount=true"},
        {"nouser.ini", prefs + "AskMeBackup=1" + password + ";RememberAccount=true"},
        {"emptyuser.ini", prefs + "AskMeBackup=1;UserId=" + password},
        {"dotdot.ini", prefs + "AskMeBackup=1;UserId=../zw1-escape" + password + ";RememberAccount=true"},
        {"slash.ini", prefs + "AskMeBackup=1;UserId=zw1/escape" + password},
        {"reserved.ini", prefs + "AskMeBackup=1;UserId=device" + password},
        {"reservedab.ini", prefs + "AskMeBackup=1;UserId=fay_AB" + password},
        {"noask.ini", prefs + "UserId=gus.zw1@example.com" + password},
        {"otherkey.ini", "Zephrane_ZW>AskMeBackup=1|" + prefs + "UserId=hal.zw1@example.com" + password},
    };
}

// Every user id the fixtures name, whose folders and connections each test
// removes.
const QStringList kUsers = {"ann.zw1@example.com", "ben.zw1@example.com", "bea.zw1@example.com",
                            "cat.zw1@example.com", "dan.zw1@example.com", "eve.zw1@example.com",
                            "gus.zw1@example.com", "hal.zw1@example.com"};

QString profileFolder(const QString &user)
{
    return apptest::programDir() + QStringLiteral("/profiles/") + user;
}

// The profiles folder's entries.
QStringList profileEntries()
{
    // Entries come sorted by name, so two calls can be compared directly. A missing folder gives
    // an empty list, which lets the comparison work before any profile exists.
    return QDir(apptest::programDir() + QStringLiteral("/profiles")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// The profile's "AutoLogIn" as configparser reads it ("<none>" when missing).
QString autoLogInOf(const QString &folder)
{
    return zwReadWithConfigParser(folder + QStringLiteral("/conf.conf"), QStringLiteral("General"),
                                  QStringLiteral("AutoLogIn"));
}

// Asks the sqlite3 shell instead of the program's own connection, so the answer comes from what is
// really in the file.
QByteArray storedPassword(const QString &folder)
{
    return zwSqlite3(folder + QStringLiteral("/AccountSN.db"), "select password from users where id = 1;");
}

// The program log from offset on.
QByteArray logFrom(const QString &dir, qint64 offset)
{
    return zwReadFile(dir + QStringLiteral("/Stashwell.log")).mid(offset);
}

// A log that does not exist yet has size 0, so an offset taken before the first line still makes
// logFrom() return everything written later.
qint64 logSize(const QString &dir)
{
    return QFileInfo(dir + QStringLiteral("/Stashwell.log")).size();
}

// Whether the pieces occur in the text in this order.
bool inOrder(const QByteArray &text, const QStringList &pieces)
{
    // The search resumes behind each match, so a piece that begins another needs its own
    // occurrence. With the pieces head and head + " ZW1.x ...", the first match uses up the 31
    // characters of head and the second must be found in a later line. Other text may lie between
    // pieces. The step counts characters while the text is bytes, so pieces must stay ASCII.
    qsizetype at = 0;
    for (const QString &piece : pieces) {
        at = text.indexOf(piece.toUtf8(), at);
        if (at < 0)
            return false;
        at += piece.size();
    }
    return true;
}
} // namespace

// The tests work in the shared program folder, with one settings path, one profiles folder and
// database connections named by user id. The fixtures are therefore written once into a temporary
// folder, and each test installs a copy, because the migration deletes the file it reads.
class MigrationTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_fixtures;

    // The settings file goes too, since the rows with kept = true leave it behind and the next row
    // would migrate it. Each connection is dropped before its folder is deleted, so that no later
    // test works through a connection to a deleted database.
    static void removeProfiles()
    {
        QFile::remove(zwPreviousSettings::defaultPath());
        for (const QString &user : kUsers) {
            ZWDBProxy::removeDatabase(user);
            QDir(profileFolder(user)).removeRecursively();
        }
    }

    // A failed check returns only from this helper: the test is marked as failed, but its caller
    // still runs on.
    void install(const QString &fixture) const
    {
        QVERIFY(zwCopyFile(m_fixtures.filePath(fixture), zwPreviousSettings::defaultPath()));
    }

private slots:
    void initTestCase()
    {
        // The arguments alternate between file path and layout, so one call writes all the
        // fixtures.
        QStringList args;
        for (const auto &[file, layout] : layouts())
            args << m_fixtures.filePath(file) << layout;
        QVERIFY(zwWriteWithConfigParser(args));
    }
    // Cleaning before as well as after covers leftovers of an earlier run that was killed before
    // its cleanup.
    void init() { removeProfiles(); }
    void cleanup() { removeProfiles(); }

    void migrates_data()
    {
        QTest::addColumn<QString>("fixture"); // empty: no settings file
        QTest::addColumn<QString>("setup");   // "profile", "broken db", "no key"
        QTest::addColumn<QString>("user");    // the profile made or kept; empty: none
        QTest::addColumn<QString>("autoLogIn");
        QTest::addColumn<QString>("stored"); // "protected", "empty", "unreadable"
        QTest::addColumn<bool>("kept"); // the settings file still there
        QTest::addColumn<QStringList>("log");

        const QString head = QStringLiteral("[ZW2MainDlg][converZW1Xaccount]");
        const QString absent = head + QStringLiteral(" ZW1.x registry is not exist");
        const QString noUser = head + QStringLiteral(" ZW1.x not user id be save on registry");
        const QString refused = head + QStringLiteral(" user id cannot name a profile, not kept");
        // The values are logged before the user id is judged, so the refused and empty ids expect
        // these three lines too, followed by the reason.
        const auto read = [&](const QString &user, const QString &remember) {
            return QStringList{head, head + QStringLiteral("  UserId = ") + user,
                               head + QStringLiteral("  RememberAccount = ") + remember};
        };
        const QString ann = QStringLiteral("ann.zw1@example.com");

        QTest::newRow("no settings file") << "" << "" << "" << "" << "" << false << QStringList{head, absent};
        QTest::newRow("a new user id") << "new.ini" << "" << ann << "true" << "protected" << false
                                       << read(ann, QStringLiteral("true"));
        // The text "1" must reach conf.conf unchanged, not normalised to "true". This fixture also
        // has AskMeBackup=0 and is still migrated.
        QTest::newRow("remember text copied as it is")
            << "remember1.ini" << "" << "ben.zw1@example.com" << "1" << "protected" << false
            << read(QStringLiteral("ben.zw1@example.com"), QStringLiteral("1"));
        QTest::newRow("no remember value") << "noremember.ini" << "" << "bea.zw1@example.com" << "" << "protected"
                                           << false << read(QStringLiteral("bea.zw1@example.com"), QString());
        // The settings say true and the setup wrote false: the profile's own flag wins, while the
        // password is still taken over.
        QTest::newRow("existing profile keeps its AutoLogIn")
            << "existing.ini" << "profile" << "cat.zw1@example.com" << "false" << "protected" << false
            << read(QStringLiteral("cat.zw1@example.com"), QStringLiteral("true"));
        // The two QSqlError pieces stop before the driver's message, so the test does not depend
        // on its wording. The settings file is removed even though no password could be stored.
        QTest::newRow("account database cannot be opened")
            << "brokendb.ini" << "broken db" << "dan.zw1@example.com" << "false" << "unreadable" << false
            << read(QStringLiteral("dan.zw1@example.com"), QStringLiteral("true"))
                   + QStringList{head + QStringLiteral("  QSqlError::ErrorType  databaseText = "),
                                 head + QStringLiteral("  QSqlError::ErrorType  driverText = "),
                                 QStringLiteral("[ZWDBProxy][Update]err code:")};
        // Without a key the password is dropped rather than stored in plain text, but the profile
        // and its flag are still made.
        QTest::newRow("no protection key: no password kept")
            << "nokey.ini" << "no key" << "eve.zw1@example.com" << "true" << "empty" << false
            << read(QStringLiteral("eve.zw1@example.com"), QStringLiteral("true"))
                   + QStringList{head + QStringLiteral(" password not kept: no protection key")};
        QTest::newRow("no UserId") << "nouser.ini" << "" << "" << "" << "" << false
                                   << read(QString(), QStringLiteral("true")) + QStringList{noUser};
        QTest::newRow("empty UserId") << "emptyuser.ini" << "" << "" << "" << "" << false
                                      << read(QString(), QString()) + QStringList{noUser};
        // Joined to the profiles folder this would be profiles/../zw1-escape, which is zw1-escape
        // beside it; migrates() looks for exactly that folder.
        QTest::newRow("user id leaving the profiles folder")
            << "dotdot.ini" << "" << "" << "" << "" << false
            << read(QStringLiteral("../zw1-escape"), QStringLiteral("true")) + QStringList{refused};
        // Accepted as a path, this id would create profiles/zw1 with a folder escape inside it.
        QTest::newRow("user id with a slash") << "slash.ini" << "" << "" << "" << "" << false
                                              << read(QStringLiteral("zw1/escape"), QString()) + QStringList{refused};
        // A profile's connection is named by its user id, so an id equal to a name already in use
        // would share that connection.
        QTest::newRow("user id taking the device connection")
            << "reserved.ini" << "" << "" << "" << "" << false
            << read(QStringLiteral("device"), QString()) + QStringList{refused};
        QTest::newRow("user id taking an address-book connection")
            << "reservedab.ini" << "" << "" << "" << "" << false
            << read(QStringLiteral("fay_AB"), QString()) + QStringList{refused};
        QTest::newRow("no AskMeBackup: left alone") << "noask.ini" << "" << "" << "" << "" << true
                                                    << QStringList{head, absent};
        // Here AskMeBackup stands in the parent section Zephrane_ZW, and only the one in
        // Zephrane_ZW\Preferences counts.
        QTest::newRow("AskMeBackup in another key: left alone") << "otherkey.ini" << "" << "" << "" << "" << true
                                                                << QStringList{head, absent};
    }
    void migrates()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, setup);
        QFETCH(QString, user);
        QFETCH(QString, autoLogIn);
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        QFETCH(QStringList, log);

        const QString dir = apptest::programDir();
        ZWConfigureMgr *settings = ZWConfigureMgr::getInstance();
        if (!fixture.isEmpty())
            install(fixture);
        if (setup == QLatin1String("profile") || setup == QLatin1String("broken db")) {
            QVERIFY(QDir().mkpath(profileFolder(user)));
            settings->setProfileValue(user, QStringLiteral("AutoLogIn"), QStringLiteral("false"));
            // An error that is not valid means success. The path is passed with a closing slash,
            // which profileFolder() does not add.
            if (setup == QLatin1String("profile"))
                QVERIFY(!initAccountSNDB(profileFolder(user) + QLatin1Char('/'), user).isValid());
            else
                QVERIFY(QDir().mkpath(profileFolder(user) + QStringLiteral("/AccountSN.db")));
            // Drops the connection the setup may have opened, so that the migration has to open
            // the database itself.
            ZWDBProxy::removeDatabase(user);
        }
        // A key file that is not a key: protection fails, and a damaged key
        // is never replaced. The key is put back however the test ends.
        struct KeyBack
        {
            // Stays empty unless the row damages the key, and then the destructor writes nothing.
            // A destructor is needed because a failing QVERIFY returns from the middle of the
            // test.
            QByteArray bytes;
            ~KeyBack()
            {
                if (!bytes.isEmpty())
                    zwWriteFile(protectKeyPath(), bytes);
            }
        } savedKey;
        if (setup == QLatin1String("no key")) {
            // Protecting any text first makes sure there is a key file to save; the bytes must be
            // read before the file is overwritten.
            QVERIFY(!protectData(QStringLiteral("x")).isNull()); // the key exists
            savedKey.bytes = zwReadFile(protectKeyPath());
            QVERIFY(zwWriteFile(protectKeyPath(), "bad"));
        }
        // Taken after the setup, so that folders and log lines the setup made are not counted as
        // the migration's.
        const QStringList profilesBefore = profileEntries();
        const qint64 offset = logSize(dir);

        ZW2MainDlg::converZW1Xaccount();

        const QByteArray written = logFrom(dir, offset);
        QVERIFY2(inOrder(written, log), written.constData());
        QVERIFY2(!written.contains(kPassword), written.constData());
        QCOMPARE(QFile::exists(zwPreviousSettings::defaultPath()), kept);

        if (user.isEmpty()) {
            // Nothing written: no profile, no folder outside the profiles.
            QCOMPARE(profileEntries(), profilesBefore);
            QVERIFY(!written.contains("initAccountSNDB"));
            QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/zw1-escape")));
            QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/profiles/zw1")));
        } else {
            QVERIFY(QFileInfo(profileFolder(user)).isDir());
            QCOMPARE(autoLogInOf(profileFolder(user)), autoLogIn);
            const QString db = profileFolder(user) + QStringLiteral("/AccountSN.db");
            // The folder standing in for the database must still be there: the migration has not
            // replaced it.
            if (stored == QLatin1String("unreadable")) {
                QVERIFY(QFileInfo(db).isDir());
            } else {
                const QByteArray value = storedPassword(profileFolder(user));
                // The dump covers all tables, so the plain password is found in whatever column it
                // lands. An <error> answer is ruled out first, because it would lack the password
                // too.
                const QByteArray dump = zwSqlite3(db, ".dump");
                QVERIFY2(!dump.startsWith("<error>") && !dump.contains(kPassword), dump.constData());
                if (stored == QLatin1String("empty")) {
                    QCOMPARE(value, QByteArray());
                } else {
                    QVERIFY2(value.startsWith(kProtectedPrefix), value.constData());
                    // The prefix shows the value is not plain text; the round trip shows that the
                    // whole password survived, special characters included.
                    QCOMPARE(unprotectData(QString::fromUtf8(value)), std::optional<QString>(QLatin1String(kPassword)));
                }
            }
        }

        // The next start finds nothing to migrate.
        const qint64 again = logSize(dir);
        ZW2MainDlg::converZW1Xaccount();
        const QByteArray second = logFrom(dir, again);
        QVERIFY2(second.contains("ZW1.x registry is not exist") && !second.contains("UserId = "), second.constData());
        QCOMPARE(QFile::exists(zwPreviousSettings::defaultPath()), kept);
    }

    // A control manager made after the migration (as the program's is)
    // reads the profile: the flag and the password in plain text.
    void managerReadsTheProfile()
    {
        install(QStringLiteral("new.ini"));
        ZW2MainDlg::converZW1Xaccount();
        // Makes the manager open the database anew instead of using the connection left by the
        // migration.
        ZWDBProxy::removeDatabase(QStringLiteral("ann.zw1@example.com"));

        ZWCtrlMgr::Options options;
        options.watcherMode = zwDeviceWatcher::Mode::Manual;
        auto manager = std::make_unique<ZWCtrlMgr>(options);
        ZWUserProfile *profile = manager->GetUserProfile(QStringLiteral("ann.zw1@example.com"));
        QVERIFY(profile);
        QVERIFY(profile->bAutoLogIn);
        QCOMPARE(profile->sPassword, QString::fromLatin1(kPassword));
        manager.reset();
        // Destroying this second manager must leave the shared one registered, because the other
        // tests go on using it.
        QCOMPARE(ZWCtrlMgr::getInstance(), apptest::mgr());
    }

    // The real program migrates at start-up, before its control manager
    // exists; its second start finds nothing.
    void programMigratesOnce()
    {
        apptest::ProgramFolders folders;
        const QProcessEnvironment env = folders.environment();
        const QString previous =
            env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Stashwell/previous.ini");
        // QFile::copy creates no folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(previous).absolutePath());
        QVERIFY(QFile::copy(m_fixtures.filePath(QStringLiteral("new.ini")), previous));

        // The log is kept across starts, so starts is the total of ready lines to wait for: 1
        // after the first run, 2 after the second. The wait also ends, with true, when the tray
        // exits early; the log checks after each run then fail.
        const auto runOnce = [&](int starts) {
            QProcess tray;
            tray.setProcessEnvironment(env);
            tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            tray.start(zwtest::path("ZW_TRAY_BINARY"), {QStringLiteral("-Lite")});
            const bool ended = QTest::qWaitFor([&] {
                return apptest::logCount(QLatin1String(kMigrationReady), folders.program) >= starts
                    || tray.state() == QProcess::NotRunning;
            }, 60000);
            tray.terminate();
            // The process must be gone before the next run starts on the same folders, so one that
            // ignores terminate for 20 seconds is killed.
            if (!tray.waitForFinished(20000)) {
                tray.kill();
                tray.waitForFinished();
            }
            return ended;
        };
        QVERIFY(runOnce(1));
        const QByteArray first = logFrom(folders.program, 0);
        // The user id has to be logged before the control manager's first line, which proves that
        // the migration comes first.
        QVERIFY2(inOrder(first, {QStringLiteral("[main]"), QStringLiteral("[ZW2MainDlg][ZW2MainDlg]"),
                                 QStringLiteral("[ZW2MainDlg][converZW1Xaccount]  UserId = ann.zw1@example.com"),
                                 QStringLiteral("[ZWCtrlMgr][ZWCtrlMgr]"), QLatin1String(kMigrationReady)}),
                 first.constData());
        QVERIFY(!first.contains(kPassword));
        QVERIFY(!QFile::exists(previous));
        const QString profile = folders.program + QStringLiteral("/profiles/ann.zw1@example.com");
        QCOMPARE(autoLogInOf(profile), QStringLiteral("true"));
        const QByteArray value = storedPassword(profile);
        QVERIFY2(value.startsWith(kProtectedPrefix), value.constData());
        QVERIFY(!value.contains(kPassword));

        QVERIFY(runOnce(2));
        const QByteArray both = logFrom(folders.program, 0);
        // The log holds both runs: the first found the account and the second did not, so each
        // text occurs once.
        QCOMPARE(both.count("ZW1.x registry is not exist"), 1);
        QCOMPARE(both.count("UserId = "), 1);
        // An identical protected value shows that the second start did not write the password
        // again.
        QCOMPARE(storedPassword(profile), value);
    }
};

ZW_TEST(MigrationTest)
#include "tst_migration.moc"
