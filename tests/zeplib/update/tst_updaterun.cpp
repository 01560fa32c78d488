// Update scripts end to end on the demo unit: a download-only run and an
// install run of one key whose package the stand-in server serves, judged
// by the unit's tree (MD5 of every file), the map list, the restore point
// (opened with base64, tail and md5sum as well as by the device reader)
// and the reported messages and progress; a package failing its checksum
// and an abort during the download.
#include "zwtest.h"

#include "ZwUpdateDemo.h"
#include "zepCmdProcessor.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"
#include "zwfatvolume.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

QString shell(const QString &command)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString md5sum(const QString &file)
{
    return shell(QStringLiteral("md5sum '%1' | cut -d' ' -f1").arg(file));
}

} // namespace

class TestUpdateRun : public QObject
{
    Q_OBJECT

private slots:
    void downloadThenInstall()
    {
        ZwUpdateDemo demo;
        QVERIFY2(demo.start(), qPrintable(demo.errorString()));
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(demo.unitRoot()));
        const QString key = demo.key();
        const QString zip = demo.tempFolder() + QStringLiteral("/DemoMaps.zip");

        {
            zepCmdProcessor proc;
            ZwUpdateEvents events;
            events.attach(&proc);
            proc.setPnd(&pnd);
            proc.startDownload(key);
            QVERIFY(ZwUpdateDemo::waitForEnd(&proc));
            QCOMPARE(events.list(), ZwUpdateDemo::downloadEvents());
        }
        // The package is in the temporary folder; the unit is untouched.
        QCOMPARE(md5sum(zip), md5sum(demo.packageZip()));
        QCOMPARE(ZwUpdateDemo::treeDifference(demo.unitTree(), demo.unitTreeBefore()), QString());

        zepCmdProcessor proc;
        ZwUpdateEvents events;
        events.attach(&proc);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        proc.setPnd(&pnd);
        proc.startInstall(key);
        QVERIFY(ZwUpdateDemo::waitForEnd(&proc));
        QCOMPARE(events.list(), ZwUpdateDemo::installEvents());

        const QString mapLoad = demo.unitRoot() + QStringLiteral("/MAP/MapLoad.xml");
        QFile list(mapLoad);
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), ZwUpdateDemo::mapLoadAfterInstall());
        QCOMPARE(ZwUpdateDemo::treeDifference(demo.unitTree(), demo.unitTreeAfterInstall()), QString());
        QCOMPARE(shell(QStringLiteral("xmllint --noout '%1' && echo ok").arg(mapLoad)), QStringLiteral("ok"));

        QString why;
        QVERIFY2(demo.restorePointMatches(pnd, &why), qPrintable(why));
        // The envelope's header digest (bytes 5..20) is the MD5 of what
        // follows the 59-byte header.
        const QString restorePoint = demo.unitRoot() + QStringLiteral("/SYS/RestorePoint.txt");
        const QString tail = shell(QStringLiteral("base64 -d '%1' | tail -c +60 | md5sum | cut -d' ' -f1").arg(restorePoint));
        const QString header = shell(QStringLiteral("base64 -d '%1' | head -c 21 | tail -c 16 | od -An -tx1 | tr -d ' \\n'").arg(restorePoint));
        QCOMPARE(header, tail);
        QCOMPARE(tail.size(), 32);
        // The device model's reader opens it when the unit connects again.
        zepPnd again;
        QSignalSpy againLog(&again, &zepBase::log);
        QVERIFY(again.pndConnect(demo.unitRoot()));
        QCOMPARE(again.getSerialNumber(), pnd.getSerialNumber());
        bool restored = false;
        for (const QList<QVariant> &entry : againLog)
            restored = restored || entry.at(0).toString().contains(QLatin1String("Restore Point DOES Exist!!"));
        QVERIFY(restored);

        // The extracted package went again; the downloaded zip stays.
        QVERIFY(!QFileInfo::exists(demo.tempFolder() + QStringLiteral("/DemoMaps")));
        QVERIFY(QFileInfo::exists(zip));
        QVERIFY(!log.isEmpty());
    }

    // The install run once more on a real FAT volume, as a unit is: names
    // case-blind, no chmod, files replaced by rename.
    void installOnFat()
    {
        ZW_REQUIRE_FAT();
        QTemporaryDir images;
        zwtest::FatVolume fat;
        QVERIFY(fat.mount(images.filePath(QStringLiteral("unit.img")), images.filePath(QStringLiteral("fat")), 16 << 20));
        ZwUpdateDemo demo(fat.path());
        QVERIFY2(demo.start(), qPrintable(demo.errorString()));
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(demo.unitRoot()));
        // A restore point left from before, in other letters: replaced.
        QFile old(demo.unitRoot() + QStringLiteral("/sys/restorepoint.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old\r\n") == 5);
        old.close();

        zepCmdProcessor proc;
        ZwUpdateEvents events;
        events.attach(&proc);
        proc.setPnd(&pnd);
        // Found: no new restore point would be made, so make one anyway.
        proc.startInstall(zepKeyContainer().encode(
            ZwUpdateDemo::script(demo.packageUrl()).replace(QStringLiteral("#ifnrestorepoint\n"), QString())));
        QVERIFY(ZwUpdateDemo::waitForEnd(&proc));
        QCOMPARE(events.list(), ZwUpdateDemo::installEvents());
        QFile list(demo.unitRoot() + QStringLiteral("/MAP/MapLoad.xml"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), ZwUpdateDemo::mapLoadAfterInstall());
        QCOMPARE(ZwUpdateDemo::treeDifference(demo.unitTree(), demo.unitTreeAfterInstall()), QString());
        QString why;
        QVERIFY2(demo.restorePointMatches(pnd, &why), qPrintable(why));
    }

    void packageFailsItsChecksum()
    {
        ZwUpdateDemo demo;
        QVERIFY2(demo.start(), qPrintable(demo.errorString()));
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(demo.unitRoot()));
        zepCmdProcessor proc;
        ZwUpdateEvents events;
        events.attach(&proc);
        proc.setPnd(&pnd);
        proc.startInstall(demo.brokenKey());
        QVERIFY(ZwUpdateDemo::waitForEnd(&proc));
        QCOMPARE(events.codes(), ZwUpdateDemo::brokenCodes());
        QVERIFY2(events.messages().first().startsWith(QLatin1String("1216:  cmd_HTTP Error: ")),
                 qPrintable(events.messages().first()));
        QCOMPARE(ZwUpdateDemo::treeDifference(demo.unitTree(), demo.unitTreeWithRestorePoint()), QString());
        QVERIFY(!QFileInfo::exists(demo.tempFolder() + QStringLiteral("/DemoMaps")));
    }

    void abortDuringTheDownload()
    {
        ZwUpdateDemo demo;
        QVERIFY2(demo.start(), qPrintable(demo.errorString()));
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(demo.unitRoot()));
        zepCmdProcessor proc;
        ZwUpdateEvents events;
        events.attach(&proc);
        proc.setPnd(&pnd);
        proc.startInstall(demo.stallingKey());
        // Wait until the body stalls at the server, then abort.
        QTRY_VERIFY_WITH_TIMEOUT(events.list().contains(QStringLiteral("T:zepAmazon:1")), 20000);
        const auto stalled = [&demo] {
            for (const WebStandIn::Request &request : demo.web().requests(0))
                if (request.sent >= 64 * 1024)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stalled(), 20000);
        proc.abortCmdProcess();
        QVERIFY(ZwUpdateDemo::waitForEnd(&proc));
        QCOMPARE(events.codes(), ZwUpdateDemo::abortedCodes());
        QCOMPARE(ZwUpdateDemo::treeDifference(demo.unitTree(), demo.unitTreeWithRestorePoint()), QString());
    }
};

ZW_TEST(TestUpdateRun)
#include "tst_updaterun.moc"
