// Case-insensitive resolution of device paths and their containment.
#include "devicetestsupport.h"
#include "zwtest.h"

#include "zepDevicePath.h"

class TestZepDevicePath : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        devtest::writeFile(m_dir.filePath(QStringLiteral("SYS/USBTRANS/Unit_ID.dat")), "x");
        devtest::writeFile(m_dir.filePath(QStringLiteral("app/.Hidden")), "x");
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << "SYS/USBTRANS/Unit_ID.dat" << "SYS/USBTRANS/Unit_ID.dat";
        QTest::newRow("other case") << "sys/UsbTrans/UNIT_ID.DAT" << "SYS/USBTRANS/Unit_ID.dat";
        QTest::newRow("backslashes") << "sys\\usbtrans\\unit_id.dat" << "SYS/USBTRANS/Unit_ID.dat";
        QTest::newRow("missing file") << "sys/usbtrans/RestorePoint.txt" << "SYS/USBTRANS/RestorePoint.txt";
        QTest::newRow("missing folder") << "Sys/None/a.txt" << "SYS/None/a.txt";
        QTest::newRow("hidden") << "APP/.hidden" << "app/.Hidden";
    }
    void resolve()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QCOMPARE(zepDevicePath::resolve(m_dir.path() + QLatin1Char('/') + asked),
                 m_dir.path() + QLatin1Char('/') + found);
    }

    void isInside_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("below") << "/media/u/UNIT" << "/media/u/UNIT/MAP" << true;
        QTest::newRow("itself") << "/media/u/UNIT/" << "/media/u/UNIT" << true;
        QTest::newRow("sibling prefix") << "/media/u/UNIT" << "/media/u/UNIT2/MAP" << false;
        QTest::newRow("dotdot") << "/media/u/UNIT" << "/media/u/UNIT/../OTHER" << false;
        QTest::newRow("empty root") << "" << "/MAP" << false;
        QTest::newRow("root folder") << "/" << "/etc" << true;
    }
    void isInside()
    {
        QFETCH(QString, root);
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QCOMPARE(zepDevicePath::isInside(root, path), inside);
    }
};

ZW_TEST(TestZepDevicePath)
#include "tst_zepDevicePath.moc"
