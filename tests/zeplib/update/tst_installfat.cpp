// An install onto a real FAT volume, as a device is: a small image made
// with mkfs.vfat and mounted with fusefat, where names are case-blind and
// chmod is refused. A package file larger than the free space is refused
// before anything is written, with the code of a full unit, the old file in
// place.
#include "zwtest.h"

#include "installfixture.h"
#include "installpackage.h"
#include "zepFailure.h"
#include "zepInstallWizard.h"
#include "zepPnd.h"
#include "zwfatvolume.h"

#include <QProcess>
#include <QStandardPaths>

using insttest::Fixture;
using pkgtest::Group;
using pkgtest::Package;

class TestInstallOnFat : public QObject
{
    Q_OBJECT
    std::unique_ptr<Fixture> m_Fx;
    std::unique_ptr<zwtest::FatVolume> m_Fat;
    QString m_Mount;

private slots:
    void initTestCase()
    {
        ZW_REQUIRE_FAT();
        m_Fx = std::make_unique<Fixture>();
        m_Fat = std::make_unique<zwtest::FatVolume>();
        QVERIFY(m_Fat->mount(m_Fx->path(QStringLiteral("unit.img")), m_Fx->path(QStringLiteral("fat")), 8 << 20));
        m_Mount = m_Fat->path();
    }

    void cleanupTestCase()
    {
        m_Fat.reset();
        qunsetenv("ZW_DEVICE_ROOTS");
    }

    void installsAndRefusesWhenFull()
    {
        Fixture &fx = *m_Fx;
        QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), fx.program + QStringLiteral("/libplugscout.so"));
        qputenv("ZW_DEVICE_ROOTS", m_Mount.toUtf8());
        QVERIFY(Fixture::write(m_Mount + QStringLiteral("/sys/usbtrans/unit_id.dat"),
                               "[Unit]\r\nSerial Number = 4081712345678\r\nFirmware Version = 5.2\r\n"
                               "Model Name = Roadster\r\nModel Number = X1\r\n"));
        QVERIFY(Fixture::write(m_Mount + QStringLiteral("/map/a.old"), "old"));
        QVERIFY(Fixture::write(m_Mount + QStringLiteral("/map/keep.img"), "old keep"));
        QVERIFY(Fixture::write(fx.package + QStringLiteral("/MAPS/KEEP.IMG"), "new keep"));
        QVERIFY(Fixture::write(fx.package + QStringLiteral("/MAPS/Sub/New.img"), Fixture::pattern(100000)));
        QVERIFY(Fixture::write(fx.package + QStringLiteral("/BIG/keep.img"), Fixture::pattern(9 << 20)));

        zepPnd pnd;
        QVERIFY(pnd.pndConnect(m_Mount));
        const auto install = [&](const QByteArray &source, QList<quint32> *codes) {
            Package p;
            Group g;
            g.source = source;
            g.destination = "\\HDD\\MAP";
            g.pre = {{2, "\\HDD\\MAP\\*.OLD", ""}};
            p.groups = {g};
            Fixture::write(fx.package + QStringLiteral("/main.bin"), p.bytes());
            zepInstallWizard wizard;
            wizard.setPnd(&pnd);
            if (!wizard.readMainAcrchive(fx.package + QStringLiteral("/main.bin")))
                return false;
            QObject::connect(&wizard, &zepBase::sysmessage, [codes](quint32 code, QString) { *codes << code; });
            return wizard.execute();
        };

        QList<quint32> codes;
        QVERIFY(install("MAPS", &codes));
        QCOMPARE(codes, QList<quint32>{});
        // FAT matched the package's name to the old file, which now carries that name.
        QCOMPARE(QDir(m_Mount + QStringLiteral("/map")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"KEEP.IMG", "Sub"}));
        QCOMPARE(Fixture::read(m_Mount + QStringLiteral("/map/keep.img")), QByteArray("new keep"));
        QCOMPARE(Fixture::read(m_Mount + QStringLiteral("/map/sub/new.img")), Fixture::pattern(100000));

        // 9 MiB onto an 8 MiB volume: refused for lack of space before a
        // byte is written.
        QVERIFY(!install("BIG", &codes));
        QCOMPARE(codes, QList<quint32>{zepFailure::kDeviceFull});
        QCOMPARE(Fixture::read(m_Mount + QStringLiteral("/map/keep.img")), QByteArray("new keep"));
        QCOMPARE(QDir(m_Mount + QStringLiteral("/map")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"KEEP.IMG", "Sub"}));
    }
};

ZW_TEST(TestInstallOnFat)
#include "tst_installfat.moc"
