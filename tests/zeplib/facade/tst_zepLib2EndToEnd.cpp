// The update dialog's job through the facade, end to end on the demo unit
// and package served by the stand-in: a download run of the key, then an
// install run of the same key, judged by the library messages and the unit's
// files; and an update of this program, installed with no device attached.
#include "facadetest.h"
#include "zwtest.h"

#include "ZwUpdateDemo.h"
#include "zepCmdProcessor.h"
#include "zepLib2.h"

#include <QRegularExpression>

using facadetest::Recorder;

namespace {

// Every message a thread sent itself comes as LibraryMessages and right
// after it, with the same values, as the thread's own signal.
bool threadMessagesFollow(const Recorder &rec, const QString &signal, QString *why)
{
    for (int i = 0; i < rec.events.size(); ++i) {
        const QString &e = rec.events.at(i);
        if (!e.startsWith(signal + QLatin1Char('(')))
            continue;
        const QString plain = QStringLiteral("LibraryMessages") + e.mid(signal.size());
        if (i == 0 || rec.events.at(i - 1) != plain) {
            *why = e;
            return false;
        }
    }
    return true;
}

// "code:text" of every `signal` (a LibraryMessages kind), progress stage 2
// left out.
QStringList messages(const Recorder &rec, const QString &signal = QStringLiteral("LibraryMessages"))
{
    const QRegularExpression re(QStringLiteral("^%1\\((.*),(\\d+)\\)$").arg(signal),
                                QRegularExpression::DotMatchesEverythingOption);
    static const QList<uint> stage2{705, 707, 721, 723, 737, 739};
    QStringList out;
    for (const QString &e : rec.events) {
        const QRegularExpressionMatch m = re.match(e);
        if (m.hasMatch() && !stage2.contains(m.captured(2).toUInt()))
            out << QStringLiteral("%1:%2").arg(m.captured(2), m.captured(1));
    }
    return out;
}

bool runEnds(zepCmdProcessor *thread)
{
    return ZwUpdateDemo::waitForEnd(thread);
}

} // namespace

class TestZepLib2EndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void downloadThenInstall_data()
    {
        QTest::addColumn<bool>("connectFirst");
        QTest::newRow("device values from the key") << false;
        QTest::newRow("connected by the caller") << true;
    }
    void downloadThenInstall()
    {
        QFETCH(bool, connectFirst);
        ZwUpdateDemo demo;
        QVERIFY2(demo.start(), qPrintable(demo.errorString()));
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Object#1"));
        if (connectFirst)
            QVERIFY(lib.pndConnect(demo.unitRoot()));
        Recorder rec(&lib);

        QVERIFY(lib.DownloadUpdates(demo.key()));
        QVERIFY(runEnds(lib.downloadThread()));
        QCOMPARE(messages(rec), ZwUpdateDemo::downloadLibraryMessages());
        // The thread's own messages (not those made from progress) come
        // once more on the download signal.
        QString why;
        QVERIFY2(threadMessagesFollow(rec, QStringLiteral("DownloadLibraryMessages"), &why), qPrintable(why));
        QCOMPARE(messages(rec, QStringLiteral("DownloadLibraryMessages")),
                 (QStringList{"706:Download Complete!", "767:Install Thread Complete!"}));
        QCOMPARE(messages(rec, QStringLiteral("InstallLibraryMessages")), QStringList());
        QVERIFY(rec.events.contains(QStringLiteral("DownloadTimeRemaining(3,0,100)")));
        QCOMPARE(ZwUpdateDemo::treeDifference(demo.unitTree(), demo.unitTreeBefore()), QString());
        QVERIFY(QFile::exists(demo.tempFolder() + QStringLiteral("/DemoMaps.zip")));

        rec.clear();
        QVERIFY(lib.InstallUpdates(demo.key()));
        QVERIFY(runEnds(lib.installThread()));
        QCOMPARE(messages(rec), ZwUpdateDemo::installLibraryMessages());
        QVERIFY2(threadMessagesFollow(rec, QStringLiteral("InstallLibraryMessages"), &why), qPrintable(why));
        const QStringList own = messages(rec, QStringLiteral("InstallLibraryMessages"));
        QVERIFY2(own.size() >= 2 && own.mid(own.size() - 2) == (QStringList{"740:Demo maps installed", "767:Install Thread Complete!"}),
                 qPrintable(own.join('\n')));
        QCOMPARE(messages(rec, QStringLiteral("DownloadLibraryMessages")), QStringList());
        QVERIFY(rec.events.contains(QStringLiteral("UnzipTimeRemaining(3,0,100)")));
        QVERIFY(rec.events.contains(QStringLiteral("InstallTimeRemaining(3,0,100)")));
        QCOMPARE(ZwUpdateDemo::treeDifference(demo.unitTree(), demo.unitTreeAfterInstall()), QString());
        QCOMPARE(facadetest::Rig::read(demo.unitRoot() + QStringLiteral("/MAP/MapLoad.xml")),
                 ZwUpdateDemo::mapLoadAfterInstall());
        QVERIFY(lib.isConnected());
        QCOMPARE(lib.getPndVolume(), demo.unitRoot());

        // The run's traces went to the library trace file of the program
        // folder, with the facade's indentation.
        const QByteArray log = facadetest::Rig::read(demo.programFolder() + QStringLiteral("/zepPND.log"));
        QVERIFY(log.contains(">    InstallUpdates-Return=true\r\n"));
        QVERIFY(log.contains("Library message (2ff) - Install Thread Complete!"));
        // The key is masked wherever it is traced whole; the file is the
        // user's alone.
        QVERIFY(!log.contains(demo.key().toLatin1()));
        QVERIFY(log.contains("GetHttpLinks(********)"));
        QVERIFY(log.contains(">    InstallUpdates-********\r\n"));
        QCOMPARE(QFileInfo(demo.programFolder() + QStringLiteral("/zepPND.log")).permissions(),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    // An update of this program: downloaded and installed with the fixed
    // device values and no unit attached.
    void selfUpdateWithoutDevice()
    {
        ZwUpdateDemo demo;
        QVERIFY2(demo.start(), qPrintable(demo.errorString()));
        qunsetenv("ZW_DEVICE_ROOTS");
        const QString key = facadetest::envelope(
            QStringLiteral("downloadname=ZW-Update\n"
                           "http|%1|<wintemp>\\Download\\Zw_Setup.zip\n"
                           "unzip|<wintemp>\\Download\\Zw_Setup.zip|<wintemp>\\Update\\Zw\n")
                .arg(demo.packageUrl()));
        zepLib2 lib;
        Recorder rec(&lib);
        QVERIFY(lib.DownloadUpdates(key));
        QVERIFY(runEnds(lib.downloadThread()));
        QVERIFY(rec.codes().contains(706));
        QCOMPARE(rec.codes().last(), 767u);
        QVERIFY(QFile::exists(demo.tempFolder() + QStringLiteral("/Download/Zw_Setup.zip")));

        rec.clear();
        QVERIFY(lib.InstallUpdates(key));
        QCOMPARE(lib.getSerialNumber(), QStringLiteral("1111111111111"));
        QVERIFY(runEnds(lib.installThread()));
        QCOMPARE(rec.codes().last(), 767u);
        QVERIFY(rec.codes().contains(722));
        QVERIFY(!rec.lines().filter(QStringLiteral("Preparing to update PND 1111111111111 with version 999.99")).isEmpty());
        QVERIFY(QDir(demo.tempFolder() + QStringLiteral("/Update/Zw")).exists());
        QCOMPARE(ZwUpdateDemo::treeDifference(demo.unitTree(), demo.unitTreeBefore()), QString());

        // The dialog's own unpacking of the downloaded archive.
        const QString out = demo.root() + QStringLiteral("/selfupdate");
        QVERIFY(lib.unZipFile(demo.tempFolder() + QStringLiteral("/Download/Zw_Setup.zip"), out));
        QCOMPARE(ZwUpdateDemo::tree(out), ZwUpdateDemo::tree(demo.tempFolder() + QStringLiteral("/Update/Zw")));
    }
};

ZW_TEST(TestZepLib2EndToEnd)
#include "tst_zepLib2EndToEnd.moc"
