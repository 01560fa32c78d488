// Map containers (directory, byte order, extraction, corrupt files) and the
// map record read from a container's description.
#include "devicetestsupport.h"
#include "zwtest.h"

#include "zepMapFile.h"
#include "zepMapInfo.h"

#include <QtEndian>

namespace {

// Runs zepMapFile over fixture files and over small containers built in memory, then zepMapInfo
// over the description entry inside them. A container built here is a head of 8 bytes, directory
// entries of 24 bytes each and then the data, with offsets counted from the start of the file:
// data behind a single entry starts at 8 + 24 = 32. Both builders write little-endian numbers, so
// their output must be saved under a name that zepMapFile reads as little-endian, such as .imi or
// .mct. A corrupt container makes the entry readers throw a QString, which the tests catch by that
// type.
const QString kMaps = zwtest::path("ZW_FIXTURES_DIR", "/device/maps/");

QByteArray readFixture(const QString &name)
{
    QFile f(kMaps + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A little-endian directory entry from raw name and extension bytes.
QByteArray entry(QByteArray name, QByteArray ext, quint32 offset, quint32 size)
{
    // Padding with zeros and cutting longer input keeps the two fields at 9 and 7 bytes, so an
    // entry is 9 + 7 + 4 + 4 = 24 bytes whatever is passed in.
    name = name.leftJustified(9, '\0', true);
    ext = ext.leftJustified(7, '\0', true);
    QByteArray out = name + ext;
    char num[4];
    qToLittleEndian(offset, num);
    out.append(num, 4);
    qToLittleEndian(size, num);
    out.append(num, 4);
    return out;
}

QByteArray head(quint32 header, quint32 count)
{
    char num[8];
    qToLittleEndian(header, num);
    qToLittleEndian(count, num + 4);
    return QByteArray(num, 8);
}

} // namespace

class TestZepMapFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prog;
    QTemporaryDir m_tmp;

    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_tmp.filePath(name);
        devtest::writeFile(path, bytes);
        return path;
    }

    static QStringList entryNames(const zepMapFile &f)
    {
        QStringList out;
        for (const zepMapDirEntry &e : f.entries())
            out << e.name();
        return out;
    }

private slots:
    void initTestCase() { devtest::useProgramDir(m_prog); }

    void byteOrderFromPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("little");
        QTest::newRow("img") << "E:/MAP/europe.img" << false;
        QTest::newRow("IMG") << "E:/MAP/EUROPE.IMG" << false;
        QTest::newRow("imi") << "E:/MAP/europe.imi" << true;
        QTest::newRow("poi") << "europe.poi" << true;
        QTest::newRow("mgi") << "a.mgi" << true;
        QTest::newRow("tpo") << "a.tpo" << true;
        QTest::newRow("mct") << "a.mct" << true;
        QTest::newRow("other") << "a.bin" << true;
        // The whole path decides, not just its ending: the .IMI folder makes this file
        // little-endian although it ends in .img, and in the next row an .img folder makes a .dat
        // file big-endian.
        QTest::newRow("imi folder first") << "E:/MAP/OLD.IMI/Europe.img" << true;
        QTest::newRow("img folder") << "/m/x.img/a.dat" << false;
    }
    void byteOrderFromPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, little);
        QCOMPARE(zepMapFile::littleEndianFor(path), little);
        zepMapFile f(path);
        QCOMPARE(f.isLittleEndian(), little);
        // A new name sets the byte order anew, so an object that was little-endian turns
        // big-endian here.
        f.setFileName(QStringLiteral("x.img"));
        QCOMPARE(f.isLittleEndian(), false);
    }

    void independentFixtures()
    {
        // Big- and little-endian files written by the fixture script.
        for (const QString &name : {QStringLiteral("europe.imi"), QStringLiteral("europe.img")}) {
            zepMapFile f(kMaps + name);
            QVERIFY(f.readDirectory());
            QCOMPARE(f.header(), 0x4D415031u);
            QCOMPARE(f.entryCount(), 3u);
            QCOMPARE(entryNames(f), (QStringList{"TRE.IDX", "CVG_MAP.MSF", "LBL."}));
            // The name is matched in any case and without its extension, so "tre" finds TRE.IDX.
            QCOMPARE(f.readEntry(QStringLiteral("tre")), QByteArray("tree-data"));
            // readEntry returns the bytes behind a zero as well, while readEntryText below ends
            // before it, with the last line of the description.
            QCOMPARE(f.readEntry(QStringLiteral("cvg_map.msf")).right(19), QByteArray("trailing after zero"));
            QVERIFY(f.readEntryText(QStringLiteral("CVG_MAP.MSF")).endsWith(QLatin1String("poi_count=123456\r\nunknown=ignored\r\n")));
            // An entry that is not there gives empty data, not an exception.
            QVERIFY(f.readEntry(QStringLiteral("nothere")).isEmpty());
            // "MAP" takes the first entry whose name contains it in any case.
            QCOMPARE(f.readEntry(QStringLiteral("MAP")), f.readEntry(QStringLiteral("cvg_map")));
        }
        zepMapFile poi(kMaps + QStringLiteral("alerts.poi"));
        QVERIFY(poi.readDirectory());
        QCOMPARE(entryNames(poi), QStringList{"CVG_MAP.MSF"});
    }

    void sameBytesOppositeOrder()
    {
        const QByteArray bytes = readFixture(QStringLiteral("europe.imi"));
        zepMapFile little(put(QStringLiteral("same.poi"), bytes));
        zepMapFile big(put(QStringLiteral("same.img"), bytes));
        little.readDirectory();
        big.readDirectory();
        QCOMPARE(little.entryCount(), 3u);
        // The count 3 is stored as 03 00 00 00, which reads as 0x03000000 = 50331648 in big-endian
        // order. It is kept as read, not capped.
        QCOMPARE(big.entryCount(), qbswap(3u));
    }

    void entryNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("ext");
        QTest::addColumn<QString>("expected");
        // The explicit lengths keep the zero bytes; without them the array would end at the first
        // one.
        QTest::newRow("padded") << QByteArray("CVG_MAP\0\0", 9) << QByteArray("MSF\0\0\0\0", 7) << "CVG_MAP.MSF";
        // Without a name the dot is left out too, while a name without an extension keeps it, as
        // in "NAME." below.
        QTest::newRow("no name") << QByteArray() << QByteArray("ABC") << "ABC";
        // Zero bytes are dropped wherever they stand and the letters behind them kept; the name
        // does not end at the first zero.
        QTest::newRow("inner zero") << QByteArray("AB\0CD", 5) << QByteArray("X") << "ABCD.X";
        QTest::newRow("no ext") << QByteArray("NAME") << QByteArray() << "NAME.";
        // Both fields are filled with no zero at the end, so each must be read by its width or it
        // would run into the next.
        QTest::newRow("full width") << QByteArray("123456789") << QByteArray("ABCDEFG") << "123456789.ABCDEFG";
    }
    void entryNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, ext);
        QFETCH(QString, expected);
        const QByteArray bytes = head(1, 1) + entry(name, ext, 32, 1) + "z";
        zepMapFile f(put(QStringLiteral("names.imi"), bytes));
        QVERIFY(f.readDirectory());
        QCOMPARE(entryNames(f), QStringList{expected});
    }

    void emptyEntries_data()
    {
        QTest::addColumn<int>("empties");
        QTest::addColumn<bool>("valid");
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }
    void emptyEntries()
    {
        QFETCH(int, empties);
        QFETCH(bool, valid);
        QByteArray dir;
        dir += entry("A", "X", 0, 1);
        for (int i = 0; i < empties; ++i)
            dir += entry(QByteArray(), QByteArray(), 77, 0); // offset alone does not count
        dir += entry("B", "Y", 0, 1);
        zepMapFile f(put(QStringLiteral("empties.imi"), head(0, quint32(empties + 2)) + dir));
        QCOMPARE(f.readDirectory(), valid);
        // Empty entries are passed over without being listed. With six of them the read gives up
        // before B, yet A.X stays in the list, so a false result does not mean an empty list.
        QCOMPARE(entryNames(f), valid ? (QStringList{"A.X", "B.Y"}) : QStringList{"A.X"});
    }

    void corruptContainers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        // "Corrupt Master File" means that the directory could not be read, "Corrupt File" that an
        // entry's data lies outside the file. %1 stands for the full path, filled in by the test.
        QTest::newRow("empty file") << "empty.tpo" << "ReadFile(CVG_MAP.MSF) error : Corrupt Master File!";
        // The name is lower-cased only once the directory has been read.
        QTest::newRow("beyond end") << "beyond.imi" << "ReadFile(cvg_map.msf) error : Corrupt File : %1";
        // A 32-bit sum of offset and size can wrap and look small enough to fit, for example
        // 0xFFFFFFF0 + 0x20 = 0x10.
        QTest::newRow("sum wraps") << "wrap.imi" << "ReadFile(cvg_map.msf) error : Corrupt File : %1";
        QTest::newRow("huge count") << "count.mgi" << "ReadFile(CVG_MAP.MSF) error : Corrupt Master File!";
        QTest::newRow("missing file") << "nothere.imi" << "ReadFile(CVG_MAP.MSF) error : Corrupt Master File!";
    }
    void corruptContainers()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        const QString path = kMaps + file;
        zepMapFile f(path);
        QString thrown;
        try {
            f.readEntryText(QStringLiteral("CVG_MAP.MSF"));
        } catch (const QString &text) {
            thrown = text;
        }
        QCOMPARE(thrown, error.contains(QLatin1String("%1")) ? error.arg(path) : error);
        zepMapInfo info;
        // A failed read must return false without letting the exception out, and must leave the
        // record as it was.
        info.version = QStringLiteral("kept");
        QVERIFY(!info.readFromMapFile(path));
        QCOMPARE(info.version, QStringLiteral("kept"));
    }

    void everyTruncationFailsCleanly()
    {
        const QByteArray bytes = readFixture(QStringLiteral("europe.img"));
        // Each length from 0 to one byte short of the whole file is tried, so the cut falls in the
        // head, in the directory and in the data.
        for (int n = 0; n < bytes.size(); ++n) {
            const QString path = put(QStringLiteral("cut.img"), bytes.left(n));
            zepMapFile f(path);
            QByteArray data;
            bool threw = false;
            try {
                data = f.readEntry(QStringLiteral("cvg_map.msf"));
            } catch (const QString &) {
                threw = true;
            }
            // Either a clean error or a result that lies inside the file.
            QVERIFY(threw || data.size() <= n);
            zepMapInfo info;
            // The result does not matter here, only that the call returns without an exception on
            // a cut file.
            info.readFromMapFile(path);
        }
    }

    void entryTextStopsAtZero()
    {
        // The file ends exactly where the entry does, at 32 + 5 = 37 bytes, and that still counts
        // as inside.
        const QByteArray bytes = head(0, 1) + entry("TXT", "", 32, 5) + QByteArray("ab\0cd", 5);
        zepMapFile f(put(QStringLiteral("text.mct"), bytes));
        QCOMPARE(f.readEntryText(QStringLiteral("txt")), QStringLiteral("ab"));
        QCOMPARE(f.readEntry(QStringLiteral("txt")), QByteArray("ab\0cd", 5));
    }

    void traceOfLife()
    {
        // The spy is on the heap so that it outlives f: it is made while f exists and read after
        // the inner scope has destroyed it, which catches what the destructor logs.
        QSignalSpy *spy = nullptr;
        {
            zepMapFile f;
            spy = new QSignalSpy(&f, &zepBase::log);
        }
        const QStringList got = devtest::bodies(*spy);
        delete spy;
        QCOMPARE(got.first(), QStringLiteral(">zepMapFile-Object-Return=--- ~zepMapFile ---"));
    }

    void mapRecordFromDescription()
    {
        zepMapInfo info;
        QVERIFY(info.readFromMapFile(kMaps + QStringLiteral("europe.img")));
        // The ten places have a fixed order, and a value the description lacks leaves its place
        // empty. The line "unknown=ignored" from the fixture shows up nowhere.
        QCOMPARE(info.toStringList(),
                 (QStringList{"Western Europe 2012", "4.5", "NQ", "21", "TNDB_DETAILED_MAP", "FR DE ES", "", "",
                              "123456", ""}));
        zepMapInfo alerts;
        QVERIFY(alerts.readFromMapFile(kMaps + QStringLiteral("alerts.poi")));
        QCOMPARE(alerts.version, QStringLiteral("7"));
        QCOMPARE(alerts.map_type, QStringLiteral("POI_MAP"));
        // A container without a description still gives an (empty) record.
        zepMapInfo none;
        QVERIFY(none.readFromMapFile(put(QStringLiteral("nodesc.imi"), head(0, 1) + entry("X", "Y", 32, 1) + "q")));
        QCOMPARE(none, zepMapInfo());
        // A missing file gives false, unlike a readable container that merely has no description.
        QVERIFY(!none.readFromMapFile(m_tmp.filePath(QStringLiteral("absent.imi"))));
    }

    void mapRecordListForm()
    {
        zepMapInfo fresh;
        QCOMPARE(fresh.toStringList(), QStringList(10, QString()));
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QStringLiteral("t%1").arg(i);
        zepMapInfo r;
        QVERIFY(r.fromStringList(ten));
        QCOMPARE(r.toStringList(), ten);
        QCOMPARE(r.unused7, QStringLiteral("t7"));
        zepMapInfo back;
        QVERIFY(back.fromStringList(r.toStringList()));
        QCOMPARE(back, r);
        // Lists of nine and of eleven are both refused, and the last check shows that neither
        // changed a field.
        QVERIFY(!r.fromStringList(ten.mid(1)));
        QVERIFY(!r.fromStringList(ten + QStringList{"x"}));
        QCOMPARE(r.toStringList(), ten);
    }
};

ZW_TEST(TestZepMapFile)
#include "tst_zepMapFile.moc"
