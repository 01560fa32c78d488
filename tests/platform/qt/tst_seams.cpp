// The process-start and link-opening seams: what may be opened, the
// recording stand-ins, and real detached starts, one of them from a folder
// held whose name another user swaps meanwhile.
#include "zwtest.h"

#include "qtplatformtest.h"
#include "zwPrivateTemp.h"
#include "zwProcessStarter.h"
#include "zwUrlOpener.h"
#include "zwfolderswap.h"

#include <QScopeGuard>

// Exercises the openers and the process starters, mostly through the recording kinds, which note a
// request instead of carrying it out. Real processes are started only in detachedStart() and
// startInAFolderHeld(), and the desktop opener is given only a URL it must refuse. The tests share
// m_dir for the whole run, so each uses file names of its own there. The real processes run
// detached and report by writing a record file, which the test polls for.
class TestSeams : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void allowed_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        // Written here because the data function runs before any of its rows: the "local file" row
        // has to be refused for being a file, not for being missing.
        const QString file = m_dir.filePath(QStringLiteral("file.txt"));
        writeAll(file, "x");
        QTest::newRow("http") << QUrl("http://www.example.com/shop") << true;
        QTest::newRow("https") << QUrl("https://www.example.com/a?b=c") << true;
        QTest::newRow("scheme in capitals") << QUrl("HTTPS://www.example.com/") << true;
        QTest::newRow("no host") << QUrl("http:///path") << false;
        QTest::newRow("ftp") << QUrl("ftp://example.com/") << false;
        QTest::newRow("javascript") << QUrl("javascript:alert(1)") << false;
        QTest::newRow("mailto") << QUrl("mailto:a@example.com") << false;
        QTest::newRow("relative") << QUrl("shop.html") << false;
        QTest::newRow("empty") << QUrl() << false;
        QTest::newRow("local folder") << QUrl::fromLocalFile(m_dir.path()) << true;
        QTest::newRow("local file") << QUrl::fromLocalFile(file) << false;
        QTest::newRow("missing folder") << QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("none"))) << false;
        QTest::newRow("remote file url") << QUrl("file://server/share") << false;
    }
    void allowed()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        QCOMPARE(zwUrlOpener::isAllowed(url), allowed);

        zwRecordingUrlOpener opener;
        // openUrl() must agree with the static rule, and each request ends in exactly one of the
        // two lists.
        QCOMPARE(opener.openUrl(url), allowed);
        QCOMPARE(opener.opened.size(), allowed ? 1 : 0);
        QCOMPARE(opener.refused.size(), allowed ? 0 : 1);
    }

    void openFolder()
    {
        zwRecordingUrlOpener opener;
        QVERIFY(opener.openFolder(m_dir.path()));
        QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});
        // The real opener refuses what the rule refuses before asking the desktop.
        zwDesktopUrlOpener desktop;
        QVERIFY(!desktop.openUrl(QUrl("javascript:alert(1)")));
    }

    // A web page only: a local folder that openUrl would open is refused.
    void openWebPage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://www.example.com/shop" << true;
        QTest::newRow("http in capitals") << "HTTP://www.example.com/" << true;
        QTest::newRow("no host") << "https:///shop" << false;
        // The same URL passes as "local folder" in allowed_data(); openWebPage() is narrower than
        // openUrl().
        QTest::newRow("local folder") << QUrl::fromLocalFile(m_dir.path()).toString() << false;
        QTest::newRow("bare folder path") << m_dir.path() << false;
        QTest::newRow("empty") << "" << false;
    }
    void openWebPage()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        zwRecordingUrlOpener opener;
        QCOMPARE(opener.openWebPage(address), opened);
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
    }

    void recordingStarter()
    {
        zwRecordingProcessStarter starter;
        // Calls go through the base type, whose declaration supplies the working folder left out
        // in the second call.
        zwProcessStarter &seam = starter;
        QVERIFY(seam.startDetached(QStringLiteral("/opt/zw/ZwTray"), {QStringLiteral("-Lite")},
                                   QStringLiteral("/opt/zw")));
        // The result only changes what the caller is told; the failing start is still recorded,
        // which makes two entries.
        starter.result = false;
        QVERIFY(!seam.startDetached(QStringLiteral("/bin/other"), {}));
        QCOMPARE(starter.starts.size(), 2);
        QCOMPARE(starter.starts.at(0).program, QStringLiteral("/opt/zw/ZwTray"));
        QCOMPARE(starter.starts.at(0).arguments, QStringList{QStringLiteral("-Lite")});
        QCOMPARE(starter.starts.at(0).workingDir, QStringLiteral("/opt/zw"));
        QVERIFY(starter.starts.at(1).workingDir.isEmpty());
    }

    // Arguments reach the program one by one, untouched by any shell.
    void detachedStart()
    {
        const QString work = m_dir.filePath(QStringLiteral("work dir"));
        QDir().mkpath(work);
        const QString record = m_dir.filePath(QStringLiteral("record.txt"));
        zwDetachedProcessStarter starter;
        // The word after the script becomes $0, so "a b" is $1, "$(touch x);" is $2 and the record
        // path is $3. The script writes to a .tmp name and renames it, so the record appears only
        // once complete and the poll below never reads half of it.
        QVERIFY(starter.startDetached(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' \"$PWD\" \"$1\" \"$2\" > \"$3.tmp\"; mv \"$3.tmp\" \"$3\""),
             QStringLiteral("sh"), QStringLiteral("a b"), QStringLiteral("$(touch x);"), record},
            work));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QCOMPARE(QString::fromUtf8(readAll(record)), work + QStringLiteral("\na b\n$(touch x);\n"));
        // This file would exist if a shell had evaluated the second argument in the working
        // folder.
        QVERIFY(!QFile::exists(work + QStringLiteral("/x")));

        QVERIFY(!starter.startDetached(m_dir.filePath(QStringLiteral("missing")), {}));
    }

    // A program in the private temporary folder held, started there by a
    // name relative to it (as the own update starts its setup program):
    // the program of that folder runs, in it, while another user swaps a
    // folder of theirs, with a program of that name, in at its name.
    void startInAFolderHeld()
    {
        const QByteArray saved = qgetenv("TMPDIR");
        QTemporaryDir temp;
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const auto restore = qScopeGuard([saved] { qputenv("TMPDIR", saved); });
        // Asked for only now, since TMPDIR decides where the private folder lies; the guard above
        // puts TMPDIR back on an early return too.
        const QString folder = QFile::decodeName(zwPrivateTempPath().c_str());
        QVERIFY(!folder.isEmpty());
        const QString record = m_dir.filePath(QStringLiteral("started.txt"));
        const auto program = [](const char *who) {
            // pwd -P gives the real path of the current folder instead of an inherited PWD, so the
            // record tells both whose program ran and where.
            return QByteArray("#!/bin/sh\nprintf '%s %s\\n' ") + who + " \"$(pwd -P)\" > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"\n";
        };
        // The file is closed when the lambda returns, before it is ever run; Linux refuses to
        // execute a file still open for writing.
        const auto executable = [](const QString &path, const QByteArray &text) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
                   && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther);
        };
        QVERIFY(executable(folder + QStringLiteral("/Zw_Setup.exe"), program("ours")));
        zwtest::FolderSwapper swapper(temp.filePath(QStringLiteral("Stashwell")));
        QVERIFY(QDir().mkpath(swapper.theirs));
        QVERIFY(executable(swapper.theirs + QStringLiteral("/Zw_Setup.exe"), program("theirs")));
        swapper.giveAway();
        // Both programs have to be in place before the swapping starts: after that the name may
        // stand for either folder.
        swapper.start();
        zwDetachedProcessStarter starter;
        for (int round = 0; round < 20; ++round) {
            // Without this the wait below would be satisfied by the record of the round before.
            QFile::remove(record);
            QVERIFY(starter.startDetached(QStringLiteral("./Zw_Setup.exe"), {record}, folder));
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
            const QString told = QString::fromUtf8(readAll(record)).trimmed();
            // Ours, in our folder (at its name, or moved aside just then).
            QVERIFY2(told == QStringLiteral("ours ") + swapper.name || told == QStringLiteral("ours ") + swapper.aside,
                     qPrintable(told));
        }
        QVERIFY(swapper.stop() > 0);
    }
};

ZW_TEST(TestSeams)
#include "tst_seams.moc"
