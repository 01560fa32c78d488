// The install-archive reader: element kinds and the class-tag look-ahead
// from literal bytes, record headers, the stop at the end of the data, and
// the version-range test of version records.
#include "zwtest.h"

#include "installpackage.h"
#include "zepInstallVersion.h"
#include "zepMFCArchive.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

// Each call writes to the same name, main.bin, so a new row replaces the bytes of the row before.
// The QFile closes as the function returns, so its buffer is flushed before the caller opens the
// path.
QString writeTemp(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("main.bin"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// Runs one read per character of `ops` (t tag, i int, w word, s string,
// b bool) and gives each result as text.
QStringList readAll(zepMFCArchive &archive, const QString &ops)
{
    QStringList out;
    // A character outside the five adds nothing, so a mistyped row shows up as a list of the wrong
    // length. A failed read still adds its fallback: "0", an empty string or "false".
    for (const QChar op : ops) {
        switch (op.toLatin1()) {
        case 't': out << archive.readClassTag(); break;
        case 'i': out << QString::number(archive.readInt()); break;
        case 'w': out << QString::number(archive.readWord()); break;
        case 's': out << archive.readString(); break;
        case 'b': out << (archive.readBool() ? QStringLiteral("true") : QStringLiteral("false")); break;
        }
    }
    return out;
}

} // namespace

// The rows share one temporary folder. The missing-file test relies on nothing.bin not being
// written by any other test here.
class TestMFCArchive : public QObject
{
    Q_OBJECT
    QTemporaryDir m_Dir;

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<qint64>("position");

        const QByteArray x255(255, 'x');
        const QString fffd(QChar::ReplacementCharacter);

        // The lowest byte comes first: 78 56 34 12 is 0x12345678, which is 305419896.
        QTest::newRow("int little-endian") << QByteArray::fromHex("78563412") << "i" << QStringList{"305419896"} << false << qint64(4);
        QTest::newRow("negative int") << QByteArray::fromHex("feffffff") << "i" << QStringList{"-2"} << false << qint64(4);
        // The first FF FF is taken as a tag marker, not as half of -1. The word FFFF, the name
        // length 0 and the int 5 follow, so 2 + 2 + 2 + 4 = 10 bytes are used.
        QTest::newRow("-1 starts a tag") << QByteArray::fromHex("ffffffff000005000000") << "i" << QStringList{"5"} << false << qint64(10);
        // Two bytes are left after the marker where the tag's word and name length need four. They
        // are not consumed, so the position stays at 2.
        QTest::newRow("65535 starts a tag, data ends") << QByteArray::fromHex("ffff0000") << "i" << QStringList{"0"} << true << qint64(2);
        QTest::newRow("single FF is no tag") << QByteArray::fromHex("ff000000") << "i" << QStringList{"255"} << false << qint64(4);
        QTest::newRow("word") << QByteArray::fromHex("3412") << "w" << QStringList{"4660"} << false << qint64(2);
        QTest::newRow("word FFFF starts a tag") << QByteArray::fromHex("ffff0100020041420700") << "w" << QStringList{"7"} << false << qint64(10);
        QTest::newRow("class tag, then int") << QByteArray::fromHex("ffff01000800") + "CVersion" + QByteArray::fromHex("2a000000")
                                             << "ti" << QStringList{"CVersion", "42"} << false << qint64(18);
        // The look-ahead must give back the bytes it examined, or the int after it would start in
        // the wrong place.
        QTest::newRow("no tag consumes nothing") << QByteArray::fromHex("2a000000") << "ti" << QStringList{"", "42"} << false << qint64(4);
        QTest::newRow("tag name length 0") << QByteArray::fromHex("ffff010000000900") << "tw" << QStringList{"", "9"} << false << qint64(8);
        QTest::newRow("string") << QByteArray::fromHex("03616263") << "s" << QStringList{"abc"} << false << qint64(4);
        QTest::newRow("empty string") << QByteArray::fromHex("00") << "s" << QStringList{""} << false << qint64(1);
        // Each byte above 7F becomes one replacement character, so the text keeps the length the
        // file states: four bytes, four characters.
        QTest::newRow("bytes above 7F") << QByteArray::fromHex("0461e980ff") << "s" << QStringList{"a" + fffd + fffd + fffd} << false << qint64(5);
        // A lone FF is a plain length byte, because the x after it rules out a marker: 1 + 255 =
        // 256 bytes.
        QTest::newRow("length 255") << QByteArray(1, char(0xff)) + x255 << "s" << QStringList{QString(x255)} << false << qint64(256);
        // The length 255 and a first byte FF look exactly like a marker, and the marker wins. The
        // word 4141 and name length 0 are skipped, then 02 68 69 is read as "hi".
        QTest::newRow("length 255, first byte FF is a tag") << QByteArray::fromHex("ffff41410000026869") << "s" << QStringList{"hi"} << false << qint64(9);
        QTest::newRow("tag before string") << QByteArray::fromHex("ffff010001005a026869") << "ts" << QStringList{"Z", "hi"} << false << qint64(10);
        QTest::newRow("bool 1") << QByteArray::fromHex("01000000") << "b" << QStringList{"true"} << false << qint64(4);
        // Only the value 1 counts as true; other nonzero values such as 2 and 256 are false.
        QTest::newRow("bool 2") << QByteArray::fromHex("02000000") << "b" << QStringList{"false"} << false << qint64(4);
        QTest::newRow("bool 256") << QByteArray::fromHex("00010000") << "b" << QStringList{"false"} << false << qint64(4);
        QTest::newRow("bool -1 starts a tag") << QByteArray::fromHex("ffffffff000001000000") << "b" << QStringList{"true"} << false << qint64(10);
        // The int needs four bytes and finds two, so nothing is consumed. The word would fit in
        // those two bytes but still gives 0, because a failure stops all later reads.
        QTest::newRow("short int stops the reader") << QByteArray::fromHex("0102") << "iw" << QStringList{"0", "0"} << true << qint64(0);
        // The length byte is consumed before the text turns out to be short, hence position 1. In
        // the next row the six header bytes are consumed and the name is not.
        QTest::newRow("short string") << QByteArray::fromHex("056162") << "s" << QStringList{""} << true << qint64(1);
        QTest::newRow("short tag name") << QByteArray::fromHex("ffff0100050041") << "t" << QStringList{""} << true << qint64(6);
        QTest::newRow("string at the end") << QByteArray() << "s" << QStringList{""} << true << qint64(0);
        QTest::newRow("bool after the end") << QByteArray::fromHex("01000000") << "bb" << QStringList{"true", "false"} << true << qint64(4);
    }

    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, ops);
        QFETCH(QStringList, expected);
        QFETCH(bool, failed);
        QFETCH(qint64, position);

        zepMFCArchive archive(writeTemp(m_Dir, bytes));
        // The reads must come first, since failed() and position() report the state they leave
        // behind.
        QCOMPARE(readAll(archive, ops), expected);
        QCOMPARE(archive.failed(), failed);
        QCOMPARE(archive.position(), position);
    }

    void missingFileIsReportedAndFails()
    {
        const QString path = m_Dir.filePath(QStringLiteral("nothing.bin"));
        zepMFCArchive archive;
        QCOMPARE(archive.objectName(), QStringLiteral("zepMFCArchive"));
        archive.open(path);
        QCOMPARE(archive.lastError(), path + QStringLiteral(" does not exist"));
        QCOMPARE(archive.lastErrorCode(), 0u);
        QVERIFY(archive.failed());
        QCOMPARE(archive.readInt(), 0);
        QCOMPARE(archive.readString(), QString());
    }

    void versionRecordHeader_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("reported");

        QTest::newRow("class tag") << QByteArray::fromHex("ffff01000800") + "CVersion" << false;
        // The bytes 01 80 are the word 0x8001. The high bit marks a reference to a class named
        // earlier, so there is no name to check.
        QTest::newRow("class reference") << QByteArray::fromHex("0180") << false;
        QTest::newRow("other class") << QByteArray::fromHex("ffff01000700") + "CAction" << true;
        QTest::newRow("other case") << QByteArray::fromHex("ffff01000800") + "cversion" << true;
        // A tag without a name does not end the header: the reference after it is consumed too, or
        // the fields would start two bytes early.
        QTest::newRow("empty tag, then reference") << QByteArray::fromHex("ffff010000000180") << false;
    }

    void versionRecordHeader()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, reported);

        pkgtest::Archive fields;
        // Mode, low bound 215/100 and high bound 299/100 make up the record. The 77 behind them
        // shows whether ReadData stopped at the right byte.
        fields.i32(1).i32(215).i32(100).i32(299).i32(100).i32(77);
        zepMFCArchive archive(writeTemp(m_Dir, header + fields.bytes));
        zepInstallVersion version;
        version.ReadData(archive);
        // The fields are expected in the rows with a wrong class as well: the error is reported,
        // but the record is still read to its end.
        QCOMPARE(version.mode(), 1);
        QCOMPARE(version.lowNumerator(), 215);
        QCOMPARE(version.lowDenominator(), 100);
        QCOMPARE(version.highNumerator(), 299);
        QCOMPARE(version.highDenominator(), 100);
        QCOMPARE(version.lastError(),
                 reported ? QStringLiteral("Version.ReadData Error: PID is not correct!") : QString());
        // The record ends exactly where its fields end.
        QCOMPARE(archive.readInt(), 77);
        QVERIFY(!archive.failed());
    }

    void isCompatible_data()
    {
        QTest::addColumn<QList<int>>("record");
        QTest::addColumn<double>("version");
        QTest::addColumn<bool>("accepted");

        // The order is mode, low numerator, low denominator, high numerator, high denominator.
        // Mode 1 accepts from 200/100 = 2.00 to 299/100 = 2.99, both bounds included.
        const QList<int> range{1, 200, 100, 299, 100};
        QTest::newRow("range lower bound") << range << 2.00 << true;
        QTest::newRow("range upper bound") << range << 2.99 << true;
        QTest::newRow("range above") << range << 3.00 << false;
        QTest::newRow("range below") << range << 1.99 << false;
        // Mode 0 compares with the low fraction alone, so the high bound may stay 0/0.
        QTest::newRow("exact") << QList<int>{0, 215, 100, 0, 0} << 2.15 << true;
        QTest::newRow("exact, other") << QList<int>{0, 215, 100, 0, 0} << 2.16 << false;
        QTest::newRow("mode 5") << QList<int>{5, 1, 1, 1, 1} << 123.0 << true;
        QTest::newRow("negative mode") << QList<int>{-2, 1, 1, 1, 1} << 0.0 << true;
        // 0/0 is NaN in floating point, and no number is below or above NaN, so the range test
        // finds nothing to reject. The exact test in the next row needs equality, which NaN never
        // gives.
        QTest::newRow("range 0/0 bounds accept all") << QList<int>{1, 0, 0, 0, 0} << 7.5 << true;
        QTest::newRow("exact 0/0 accepts none") << QList<int>{0, 0, 0, 0, 0} << 0.0 << false;
        // A nonzero numerator over 0 gives an infinity with the numerator's sign. As the high
        // bound it admits 1e300, as the low bound it rejects it.
        QTest::newRow("range to infinity") << QList<int>{1, 100, 100, 5, 0} << 1e300 << true;
        QTest::newRow("range from infinity") << QList<int>{1, 5, 0, 5, 0} << 1e300 << false;
        QTest::newRow("range from minus infinity") << QList<int>{1, -5, 0, 200, 100} << -1e300 << true;
    }

    void isCompatible()
    {
        QFETCH(QList<int>, record);
        QFETCH(double, version);
        QFETCH(bool, accepted);

        pkgtest::Archive a;
        // A class reference is the shortest header ReadData accepts without reporting an error.
        a.word(0x8001);
        for (int v : record)
            a.i32(v);
        zepMFCArchive archive(writeTemp(m_Dir, a.bytes));
        zepInstallVersion v;
        v.ReadData(archive);
        // Checked before the verdict, so that a verdict cannot rest on fields the archive failed
        // to supply.
        QVERIFY(!archive.failed());
        QCOMPARE(v.isCompatible(version), accepted);
    }
};

ZW_TEST(TestMFCArchive)
#include "tst_mfcarchive.moc"
