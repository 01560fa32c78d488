// The autostart desktop entry: Exec quoting, the file written and removed,
// judged by desktop-file-validate and by GLib's own launcher (gio launch).
#include "zwtest.h"

#include "qtplatformtest.h"
#include "zwAutostart.h"
#include "zwfilelimit.h"

// Each test, and each row of a data test, works in its own configuration folder, so none sees the
// entry of another or touches the autostart folder of the user who runs it.
class TestAutostart : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedXdgFolder> m_config;

private slots:
    void init() { m_config = std::make_unique<ScopedXdgFolder>("XDG_CONFIG_HOME"); }
    // Runs after a failed test too. The reset puts XDG_CONFIG_HOME back and deletes the temporary
    // folder with the entry in it.
    void cleanup() { m_config.reset(); }

    // Two layers of escaping apply. Quoting for Exec puts a backslash before a double quote,
    // backquote, dollar or backslash, and the string rules of desktop files then double each
    // backslash. A dollar goes from $ to \$ to \\$.
    void execValue_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/zw/launchZW" << "\"/opt/zw/launchZW\"";
        QTest::newRow("blank") << "/opt/my zw/launchZW" << "\"/opt/my zw/launchZW\"";
        QTest::newRow("double quote") << "/opt/a\"b/launchZW" << "\"/opt/a\\\\\"b/launchZW\"";
        QTest::newRow("backquote") << "/opt/a`b/launchZW" << "\"/opt/a\\\\`b/launchZW\"";
        QTest::newRow("dollar") << "/opt/a$HOME/launchZW" << "\"/opt/a\\\\$HOME/launchZW\"";
        // One backslash becomes two by quoting and four by the string rules. The literal shows
        // eight because C++ doubles them again.
        QTest::newRow("backslash") << "/opt/a\\b/launchZW" << "\"/opt/a\\\\\\\\b/launchZW\"";
        // A single '%' would start a field code such as %u, so it is doubled.
        QTest::newRow("percent") << "/opt/50%u/launchZW" << "\"/opt/50%%u/launchZW\"";
        QTest::newRow("single quote and others") << "/opt/it's;(x)/launchZW" << "\"/opt/it's;(x)/launchZW\"";
        // A tab needs only the string layer, so it becomes \t with one backslash.
        QTest::newRow("tab") << "/opt/a\tb/launchZW" << "\"/opt/a\\tb/launchZW\"";
    }
    void execValue()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(zwAutostart::execValue(program), exec);
    }

    void onAndOff()
    {
        const QString entry = m_config->path() + QStringLiteral("/autostart/ZwTray.desktop");
        QCOMPARE(zwAutostart::entryPath(), entry);
        QVERIFY(!zwAutostart::isSet());
        // Switching off what is already off counts as success.
        QVERIFY(zwAutostart::set(false, QStringLiteral("/opt/zw/launchZW"))); // nothing to remove

        // The second call has to replace the first entry whole. The check for "old" further down
        // would find anything left of it.
        QVERIFY(zwAutostart::set(true, QStringLiteral("/opt/old/launchZW")));
        QVERIFY(zwAutostart::set(true, QStringLiteral("/opt/zw/launchZW")));
        QVERIFY(zwAutostart::isSet());
        const QByteArray text = readAll(entry);
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        // The line feeds on both sides pin the key to a line of its own, so neither a longer key
        // nor extra arguments would match.
        QVERIFY(text.contains("\nExec=\"/opt/zw/launchZW\"\n"));
        QVERIFY(!text.contains("old"));
        // Nothing left beside it from the atomic write.
        QCOMPARE(QDir(QFileInfo(entry).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("ZwTray.desktop")});

        QVERIFY(zwAutostart::set(false, QStringLiteral("/opt/zw/launchZW")));
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!zwAutostart::isSet());
    }

    // An entry that cannot be written whole (a full volume, here a file size
    // limit) is reported and leaves the old entry as it was.
    void cutShortEntryKeepsTheOld_data()
    {
        // The limit is `part` of the new entry's size less `less` bytes.
        QTest::addColumn<double>("part");
        QTest::addColumn<qint64>("less");
        // For a new entry of 200 bytes the three rows allow 0, 100 and 199 bytes.
        QTest::newRow("nothing fits") << 0.0 << qint64(0);
        QTest::newRow("half") << 0.5 << qint64(0);
        QTest::newRow("all but the last byte") << 1.0 << qint64(1);
    }
    void cutShortEntryKeepsTheOld()
    {
        QFETCH(double, part);
        QFETCH(qint64, less);
        const QString entry = zwAutostart::entryPath();
        const QString launcher = QStringLiteral("/opt/a much longer folder name/zw/launchZW");
        // Written once without a limit just to learn its size. The limited write below must use
        // the same launcher, or the size would not fit it.
        QVERIFY(zwAutostart::set(true, launcher));
        const qint64 size = QFileInfo(entry).size();
        QVERIFY(zwAutostart::set(true, QStringLiteral("/opt/old/launchZW")));
        const QByteArray before = zwtest::md5(entry);
        // Starts as true, so the check after the block passes only if set() really returned false.
        bool written = true;
        {
            // The limit is confined to this block, so that the checks and the test's own output
            // run without it.
            zwtest::FileLimit limit(rlim_t(qint64(size * part) - less));
            QVERIFY(limit.isSet());
            written = zwAutostart::set(true, launcher);
        }
        QVERIFY(!written);
        QCOMPARE(zwtest::md5(entry), before);
        // Hidden files are listed too, since a temporary file left by the failed write could have
        // a name with a leading dot.
        QCOMPARE(QDir(QFileInfo(entry).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("ZwTray.desktop")});
    }

    void validatorAccepts_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("blank") << "my programs";
        // Holds each character that needs quoting, plus a blank and a '%', in a single path.
        QTest::newRow("every quoted character") << "zw \"tray\" `x` $HOME \\ 100%";
        QTest::newRow("non-ascii") << "programmes \u00e9t\u00e9";
    }
    void validatorAccepts()
    {
        QFETCH(QString, folder);
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate (desktop-file-utils) is not installed");
        // The launcher itself is never created. Only the text of the entry is on trial here.
        QVERIFY(zwAutostart::set(true, m_config->path() + QLatin1Char('/') + folder + QStringLiteral("/launchZW")));
        QByteArray output;
        QCOMPARE(run(validator, {zwAutostart::entryPath()}, &output), 0);
        // The validator can print warnings and still exit with 0, so its output has to be empty as
        // well.
        QVERIFY2(output.trimmed().isEmpty(), output.constData());
    }

    // GLib reads the entry back and starts exactly the launcher of that folder
    // with no arguments. (GLib looks for the program before it turns "%%"
    // into "%", so a folder holding '%' is judged by the validator alone.)
    void glibStartsTheLauncher()
    {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("gio (libglib2.0-bin) is not installed");
        const QString folder = m_config->path() + QStringLiteral("/zw \"tray\" `x` $HOME \\ dir");
        const QString record = m_config->path() + QStringLiteral("/record.txt");
        // The script stands in for the launcher and records its own path and its argument count. A
        // path split at the blank or a changed character would show in the first line, a stray
        // argument in the second.
        QVERIFY(writeAll(folder + QStringLiteral("/launchZW"),
                         "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" > '" + QFile::encodeName(record) + "'\n"));
        // Without the execute permission GLib would not accept the file as a program.
        QVERIFY(QFile::setPermissions(folder + QStringLiteral("/launchZW"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(zwAutostart::set(true, folder + QStringLiteral("/launchZW")));
        QByteArray output;
        QCOMPARE(run(gio, {QStringLiteral("launch"), zwAutostart::entryPath()}, &output), 0);
        // gio may return before the script has run, so the test waits. The shell creates the
        // record before printf fills it, hence the check for the closing line feed and not just
        // for the file.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record) && readAll(record).endsWith('\n'), 10000);
        QCOMPARE(QString::fromUtf8(readAll(record)), folder + QStringLiteral("/launchZW\n0\n"));
    }
};

ZW_TEST(TestAutostart)
#include "tst_autostart.moc"
