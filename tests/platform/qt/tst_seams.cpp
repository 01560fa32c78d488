// The process-start and link-opening seams: what may be opened, the
// recording stand-ins, and a real detached start.
#include "zwtest.h"

#include "qtplatformtest.h"
#include "zwProcessStarter.h"
#include "zwUrlOpener.h"

class TestSeams : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void allowed_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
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
        zwProcessStarter &seam = starter;
        QVERIFY(seam.startDetached(QStringLiteral("/opt/zw/ZwTray"), {QStringLiteral("-Lite")},
                                   QStringLiteral("/opt/zw")));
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
        QVERIFY(starter.startDetached(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' \"$PWD\" \"$1\" \"$2\" > \"$3.tmp\"; mv \"$3.tmp\" \"$3\""),
             QStringLiteral("sh"), QStringLiteral("a b"), QStringLiteral("$(touch x);"), record},
            work));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QCOMPARE(QString::fromUtf8(readAll(record)), work + QStringLiteral("\na b\n$(touch x);\n"));
        QVERIFY(!QFile::exists(work + QStringLiteral("/x")));

        QVERIFY(!starter.startDetached(m_dir.filePath(QStringLiteral("missing")), {}));
    }
};

ZW_TEST(TestSeams)
#include "tst_seams.moc"
