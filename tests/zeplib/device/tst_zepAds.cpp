// Advertisement statistics: AdPerformanceData.bin files packed by
// tests/fixtures/device/ads/make_ads.py, each read into its "Ads" document and
// compared with the document the script wrote; every document xmllint checks.
#include "devicetestsupport.h"
#include "pndfixture.h"
#include "zwtest.h"

#include "../addressbook/abxtestsupport.h"
#include "ZWDemoUnitFiles.h"
#include "zepAds.h"
#include "zepPnd.h"

namespace {

// Must end in a slash, because fixture names are appended straight to it, as in kAds + "full.bin".
const QString kAds = zwtest::path("ZW_FIXTURES_DIR", "/device/ads/");

// A fixture that cannot be opened yields "<missing>" instead of an empty text. Refused files are
// expected to give an empty document, so an absent .xml would otherwise pass as a correct refusal.
QString expected(const QString &name)
{
    QFile f(kAds + name + QStringLiteral(".xml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

} // namespace

// Reads fixture files first through zepAds directly, then through zepPnd from a temporary folder
// that stands in for the unit drive. Both paths are judged by the same expected() documents, so
// the device object has to deliver the text that the plain reader gives. The last cases cover a
// generated file and a device object that was given no drive.
class TestZepAds : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prog;

private slots:
    void initTestCase() { devtest::useProgramDir(m_prog); }

    void document_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("read");
        QTest::newRow("complete file") << "full" << true;
        QTest::newRow("bytes after the last record ignored") << "long" << true;
        // Together with the 99 byte row this fixes the lower limit: 100 bytes are read and 99 are
        // refused.
        QTest::newRow("100 bytes: the rest reads zero") << "cut100" << true;
        QTest::newRow("cut inside a counter") << "cut130" << true;
        QTest::newRow("99 bytes refused") << "cut99" << false;
        QTest::newRow("version 2 refused") << "version2" << false;
        QTest::newRow("version 0 refused") << "version0" << false;
        QTest::newRow("all zero") << "zeros" << true;
        QTest::newRow("GPS second rounded to three decimals") << "rounding" << true;
    }
    void document()
    {
        QFETCH(QString, name);
        QFETCH(bool, read);
        const QString file = kAds + name + QStringLiteral(".bin");
        zepAds ads;
        const QString xml = ads.getAdsXml(file);
        QCOMPARE(xml, expected(name));
        // Ties emptiness to the refusal, so a readable row cannot pass with an empty expected
        // file.
        QCOMPARE(xml.isEmpty(), !read);
        // A file that was read yields the full number of profiles even when it was cut short; a
        // refused one leaves none.
        QCOMPARE(ads.profiles().size(), read ? zepAds::kProfileCount : 0);
        if (read) {
            QTemporaryDir dir;
            const QString out = dir.filePath(QStringLiteral("ads.xml"));
            QVERIFY(abxtest::put(out, xml.toUtf8()));
            QCOMPARE(abxtest::xmllint(out), QByteArray());
        }
    }

    void missingFileGivesEmptyText()
    {
        QTemporaryDir dir;
        zepAds ads;
        QSignalSpy log(&ads, &zepBase::log);
        QVERIFY(!ads.readAdsData(dir.filePath(QStringLiteral("AdPerformanceData.bin"))));
        // Here the path is a folder that exists, not an absent file. It has to end in the same
        // quiet way, with no trace and no error set.
        QVERIFY(ads.getAdsXml(dir.path()).isEmpty());
        QCOMPARE(log.count(), 0);
        QVERIFY(!ads.hasError());
    }

    void readTracesTheCleanedPath()
    {
        zepAds ads;
        QSignalSpy log(&ads, &zepBase::log);
        // The detour through x collapses when the path is cleaned, so the trace has to show the
        // folder followed directly by full.bin.
        QVERIFY(ads.readAdsData(kAds + QStringLiteral("./x/../full.bin")));
        QVERIFY(devtest::bodies(log).join('\n').contains(QStringLiteral(">readAdsData() - Reading ")
                                                          + QDir::cleanPath(kAds + QStringLiteral("full.bin"))));
    }

    // One object read twice reports the second file, not the first file's
    // records in front of it.
    void secondReadReplacesTheFirst()
    {
        zepAds ads;
        QVERIFY(!ads.getAdsXml(kAds + QStringLiteral("full.bin")).isEmpty());
        QCOMPARE(ads.getAdsXml(kAds + QStringLiteral("zeros.bin")), expected(QStringLiteral("zeros")));
        QCOMPARE(ads.profiles().size(), zepAds::kProfileCount);
        // A refused file also has to clear what the read before it left: the profiles go from the
        // full count to 0 and mapVersion returns to 0.
        QVERIFY(ads.getAdsXml(kAds + QStringLiteral("version2.bin")).isEmpty());
        QCOMPARE(ads.profiles().size(), 0);
        QCOMPARE(ads.mapVersion, 0u);
    }

    // The device object finds the file in any spelling on its unit drive.
    void deviceObjectReadsTheUnitsFile_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("name");
        QTest::newRow("as named") << "USR/AdPerformanceData.bin" << "full";
        QTest::newRow("other case") << "usr/adperformancedata.BIN" << "full";
        QTest::newRow("refused version") << "USR/AdPerformanceData.bin" << "version2";
        // With an empty relative path nothing is copied. The name cut99 serves just for its
        // expected document, which is empty because that file is refused.
        QTest::newRow("no file") << QString() << "cut99";
    }
    void deviceObjectReadsTheUnitsFile()
    {
        QFETCH(QString, relative);
        QFETCH(QString, name);
        QTemporaryDir dir;
        if (!relative.isEmpty()) {
            const QString target = dir.filePath(relative);
            // QFile::copy does not create folders, so USR or usr has to exist first.
            QVERIFY(QDir().mkpath(QFileInfo(target).path()));
            QVERIFY(QFile::copy(kAds + name + QStringLiteral(".bin"), target));
        }
        devtest::PndFields f;
        f.unitDrive = dir.path();
        zepPnd pnd;
        f.load(pnd);
        QCOMPARE(pnd.getAdsData(), expected(name));
    }

    // The demo generator's file, judged by the fixture script's own reader.
    void generatorFile()
    {
        QTemporaryDir dir;
        QVERIFY(ZWDemoUnitFiles::writeAdsData(dir.path()));
        const QString file = dir.filePath(QStringLiteral("USR/AdPerformanceData.bin"));
        QCOMPARE(QFileInfo(file).size(), zepAds::kFileSize);
        QByteArray python;
        // With -c, sys.argv[0] is "-c" itself, so the fixture folder arrives as argv[1] and the
        // generated file as argv[2]. The folder has to be on sys.path before make_ads can be
        // imported.
        const QString script = QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import make_ads; "
                                              "sys.stdout.write(make_ads.document(open(sys.argv[2], 'rb').read()))");
        QCOMPARE(abxtest::run(QStringLiteral("python3"), {QStringLiteral("-c"), script, kAds, file}, &python), 0);
        devtest::PndFields f;
        f.unitDrive = dir.path();
        zepPnd pnd;
        f.load(pnd);
        const QString xml = pnd.getAdsData();
        // One known count is checked before the comparison, so two documents that are both empty
        // cannot pass as equal.
        QVERIFY(xml.contains(QLatin1String("<AdImpressionCount>1600</AdImpressionCount>")));
        QCOMPARE(xml, QString::fromUtf8(python));
    }

    void deviceObjectWithoutDrive()
    {
        zepPnd pnd;
        QVERIFY(pnd.getAdsData().isEmpty());
    }
};

ZW_TEST(TestZepAds)
#include "tst_zepAds.moc"
