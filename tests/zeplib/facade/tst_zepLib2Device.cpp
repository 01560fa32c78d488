// Device operations of the facade on a new instance and on a demo unit
// found by the real device scan: answers, traces and library messages.
#include "facadetest.h"
#include "zwtest.h"

#include "ZWDemoUnitFiles.h"
#include "zepLib2.h"

using facadetest::Recorder;
using facadetest::Rig;

// Each test builds a rig, a facade object and a recorder, then compares the facade's return values
// with the message codes and trace lines the recorder caught. The connection is state of the
// facade object: findUnit drops it, pndConnect sets it, the getters answer from it and
// pndDisconnect empties it again. A scan therefore has to come before connecting, and the recorder
// is cleared or attached late where earlier traffic would blur a check.
class TestZepLib2Device : public QObject
{
    Q_OBJECT

private slots:
    void newInstanceAnswers()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        QCOMPARE(lib.getSerialNumber(), QString());
        QCOMPARE(lib.getSoftwareVersion(), QString());
        QCOMPARE(lib.getPndVolume(), QString());
        // The model is joined as name, space, number, so two empty parts still leave the single
        // space.
        QCOMPARE(lib.getPndModel(), QStringLiteral(" "));
        QCOMPARE(lib.getProductID(), 0);
        QVERIFY(rec.codes().isEmpty());
        QCOMPARE(lib.getMapVersion(), QString());
        QCOMPARE(lib.getPhantomVersion(), QString());
        // The getters before the check for no codes are silent; the two version getters after it
        // leave 1168 twice, so their order around that check matters.
        QCOMPARE(rec.codes(), (QList<quint32>{1168, 1168}));
        QString xml = QStringLiteral("untouched");
        // A failed call must leave the caller's string alone, which the preset text shows.
        QVERIFY(!lib.getDeviceXml(xml));
        QVERIFY(!lib.getContentsXml(xml));
        QCOMPARE(xml, QStringLiteral("untouched"));
        // Drops the two 1168 entries so that the next comparison sees saveBackup's code alone.
        rec.clear();
        QVERIFY(!lib.saveBackup(rig.path(QStringLiteral("b.mbk"))));
        QCOMPARE(rec.codes(), QList<quint32>{1056});
        QVERIFY(!QFile::exists(rig.path(QStringLiteral("b.mbk"))));
        QVERIFY(!lib.isConnected());
        QCOMPARE(lib.getLastErrorCode(), 0);
    }

    void findUnitWithoutDevice()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        QCOMPARE(lib.findUnit(), QStringList());
        QString missing;
        QVERIFY2(facadetest::inOrder(rec.lines(), {">findUnit-**** findUnit()", ">findUnit-", ">findUnit-Return="},
                                     &missing),
                 qPrintable(missing + "\n" + rec.lines().join('\n')));
    }

    void pndConnectTraces_data()
    {
        QTest::addColumn<QString>("drive"); // "unit" for the demo unit
        QTest::addColumn<bool>("connected");
        QTest::newRow("empty drive") << "" << false;
        QTest::newRow("folder without unit") << "nounit" << false;
        QTest::newRow("demo unit") << "unit" << true;
    }
    void pndConnectTraces()
    {
        QFETCH(QString, drive);
        QFETCH(bool, connected);
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("UNIT"));
        // Three cases: "unit" becomes the root of the demo unit, an empty drive a null string, and
        // "nounit" a path under the rig that this test never creates. The null string traces as
        // pndConnect().
        const QString path = drive == QLatin1String("unit") ? unit : drive.isEmpty() ? QString() : rig.path(drive);
        zepLib2 lib;
        Recorder rec(&lib);
        QCOMPARE(lib.pndConnect(path), connected);
        QString missing;
        QVERIFY2(facadetest::inOrder(rec.lines(), {QStringLiteral(">pndConnect-**** pndConnect(%1)").arg(path),
                                                   QStringLiteral(">pndConnect-Return=%1").arg(int(connected))},
                                     &missing),
                 qPrintable(missing));
        QCOMPARE(lib.isConnected(), connected);
    }

    void connectedDemoUnit()
    {
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("UNIT"));
        // Written before the unit is connected, so that getAdsData further down has content to
        // return.
        QVERIFY(ZWDemoUnitFiles::writeAdsData(unit));
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Monitor"));
        Recorder rec(&lib);
        const QStringList units = lib.findUnit();
        QCOMPARE(units, QStringList{unit});
        QVERIFY(rec.lines().contains(QStringLiteral(">findUnit-") + unit));
        // The listing cleared the device object.
        QVERIFY(!lib.isConnected());
        // The scan only lists units; without this call the getters below would answer as on a new
        // instance.
        QVERIFY(lib.pndConnect(units.first()));
        QCOMPARE(lib.getSerialNumber(), QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        QCOMPARE(lib.getPndModel(), QStringLiteral("%1 %2").arg(QLatin1String(ZWDemoDevice::kUnitModelName),
                                                                QLatin1String(ZWDemoDevice::kUnitModelNumber)));
        QCOMPARE(lib.getProductID(), 783);
        QCOMPARE(lib.getPndVolume(), unit);
        QCOMPARE(lib.getMapVersion(), QString::fromLatin1(ZWDemoDevice::kUnitMapVersion));
        QVERIFY(!lib.getSoftwareVersion().isEmpty());
        QVERIFY(lib.isConnected());
        QString xml;
        QVERIFY(lib.getDeviceXml(xml));
        QVERIFY2(xml.startsWith(QLatin1String("<PndContent")), qPrintable(xml.left(80)));
        QVERIFY(rec.lines().contains(QStringLiteral(">getDeviceXml-Return=true")));
        QVERIFY2(lib.getAdsData().contains(QLatin1String("Ads")), qPrintable(lib.getAdsData().left(80)));

        const QString backup = rig.path(QStringLiteral("Backups/unit.mbk"));
        // Creates the Backups folder first, so a missing parent folder cannot be what makes
        // saveBackup fail.
        QDir().mkpath(QFileInfo(backup).path());
        QVERIFY(lib.saveBackup(backup));
        QVERIFY(QFileInfo(backup).size() > 0);

        rec.clear();
        // The argument is not the connected unit's path, yet the unit is let go: the text shows up
        // in the trace but does not select a device.
        lib.pndDisconnect(QStringLiteral("some drive"));
        QVERIFY(facadetest::inOrder(rec.lines(), {">pndDisconnect-**** pndDisconnect(some drive)",
                                                  ">pndDisconnect-Return=true"}));
        QCOMPARE(lib.getSerialNumber(), QString());
        QVERIFY(!lib.isConnected());
    }

    // The facade closes its trace of restoreBackup before the restore's
    // own trace begins.
    void restoreBackupTracesItsResultFirst()
    {
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("UNIT"));
        zepLib2 lib;
        QVERIFY(lib.pndConnect(unit));
        // Attached after pndConnect, so that no device trace of the connection can be taken for
        // the restore's first one.
        Recorder rec(&lib);
        QVERIFY(!lib.restoreBackup(rig.path(QStringLiteral("missing.mbk"))));
        // Both hold the index of the first matching block, with -1 for not found. Blocks 1 and 2
        // pass; a missing device trace fails because -1 is not above the facade's index.
        int facadeReturn = -1;
        int firstDevice = -1;
        for (int i = 0; i < rec.traces.size(); ++i) {
            const QString &block = rec.traces.at(i);
            if (facadeReturn < 0 && block.contains(QLatin1String("zepLib2>    restoreBackup-Return=\r\n")))
                facadeReturn = i;
            if (firstDevice < 0 && block.contains(QLatin1String("zepPnd>")))
                firstDevice = i;
        }
        QVERIFY2(facadeReturn >= 0 && firstDevice > facadeReturn, qPrintable(rec.traces.join(QString())));
    }
};

ZW_TEST(TestZepLib2Device)
#include "tst_zepLib2Device.moc"
