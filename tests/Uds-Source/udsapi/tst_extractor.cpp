// The packed record extractor over the own EDB provider: the byte layout of
// packed records, the null mask, batches that fill the buffer, writing
// packed records back, rewinding, the result codes, and tables with more
// properties than a fixed description array of 32 would hold.
#include "zwtest.h"

#include "edbTestVolume.h"
#include "udaapi.h"

#include <QTemporaryDir>

using namespace edbtest;

namespace {

// A property's number is its place in this list counted from 1: Small is 1, Count 3, Name 5 and
// Data 6. The column lists, the MakePropID calls and the expected value of -3 rely on this order,
// so a new property belongs at the end, and the expected 6 in lastPropertyCode changes with it.
const std::vector<Prop> kProps = {{"Small", CEVT_I2}, {"When", CEVT_FILETIME}, {"Count", CEVT_I4},
                                  {"Ratio", CEVT_R8}, {"Name", CEVT_LPWSTR},   {"Data", CEVT_BLOB}};

// One row for fill(), which also derives Small from count, so count times ten has to fit a 16-bit
// integer.
struct Row {
    int count;
    const char16_t *name; // null: absent
};

// Copies the value's bytes as they lie in memory, which is little-endian only on a little-endian
// host.
QByteArray le32(quint32 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

QByteArray le64(quint64 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 8);
}

// UTF-16 code units followed by a two-byte terminator: "Ada" gives 6 + 2 = 8 bytes. A null pointer
// and an empty string both give the terminator alone, so only the null mask tells them apart.
QByteArray text(const char16_t *s)
{
    QByteArray out;
    if (s)
        out = QByteArray(reinterpret_cast<const char *>(s), int(std::char_traits<char16_t>::length(s) * 2));
    return out + QByteArray(2, '\0');
}

} // namespace

class TestExtractor : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    CEGUID id{};
    UDAHANDLE session = UDA_INVALID_HANDLE;
    // Grows with each init(), so no two tests share a volume file inside the one temporary
    // directory.
    int volumeNumber = 0;

    CEOID createTable(const QString &name, const std::vector<Prop> &props)
    {
        PropList list(props);
        const CEDBASEINFOEX info = describe(name, {}, props);
        return UdaCreateDatabase(&id, &info, list.count(), list.data());
    }

    // Writes each row as a new record (record oid 0) and returns the oids in row order. {7, "Ada"}
    // stores Small 70, Count 7 and Name "Ada"; When, Ratio and Data stay unset.
    std::vector<CEOID> fill(CEOID table, const std::vector<Row> &rows)
    {
        std::vector<CEOID> oids;
        CEOID oid = table;
        UDAHANDLE db = UdaOpenDatabase(session, &id, &oid, nullptr, nullptr, 0, nullptr);
        for (const Row &r : rows) {
            CEPROPVAL v[3] = {};
            v[0].propid = MakePropID(1, CEVT_I2);
            v[0].val.iVal = short(r.count * 10);
            v[1].propid = MakePropID(3, CEVT_I4);
            v[1].val.lVal = r.count;
            v[2].propid = MakePropID(5, CEVT_LPWSTR);
            v[2].val.lpwstr = const_cast<char16_t *>(r.name);
            // The null pointer alone is not relied on: the flag marks the property as having no
            // value.
            if (!r.name)
                v[2].wFlags = CEDB_PROPDELETE;
            oids.push_back(UdaWriteRecordProps(db, 0, 3, v));
        }
        UdaCloseHandle(db);
        return oids;
    }

    // Takes the columns by value, so a number the extractor writes back in place of -3 is lost to
    // the caller. Tests that check it call UdaOpenExtractor themselves. Mode 1 packs records, mode
    // 0 only counts them.
    UDAHANDLE open(CEOID table, std::vector<int> columns, DWORD mode = 1)
    {
        return UdaOpenExtractor(session, &id, table, columns.data(), int(columns.size()), mode);
    }

    // Reads with a buffer of `size` bytes; the packed bytes, the code and
    // the record count.
    QByteArray read(UDAHANDLE x, DWORD size, int *code, DWORD *records)
    {
        // The filler byte shows afterwards which part of the buffer the extractor left alone.
        QByteArray buffer(int(size), '\x77');
        *code = UdaExtractorRead(x, reinterpret_cast<BYTE *>(buffer.data()), size, records);
        return buffer;
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so the three rows
    // of packedLayouts get three fresh volumes.
    void init()
    {
        const std::u16string name = dir.filePath(QString("x%1.edb").arg(++volumeNumber)).toStdU16String();
        QVERIFY(UdaMountDBVolWithProviders(nullptr, &id, name.c_str(), nullptr, EDB_CREATE_ALWAYS));
        session = UdaCreateSession(&id);
        QVERIFY(udaIsHandle(session));
    }

    void cleanup()
    {
        // The session was opened on the volume, so it is closed before the volume is unmounted.
        UdaCloseHandle(session);
        UdaUnmountDBVol(&id);
    }

    void packedLayouts_data()
    {
        // Column codes: 0 is the record oid, a positive number a property, -2 the null mask and -1
        // a skip. A skip and the unknown property 99 add no bytes, so the third row expects the
        // same bytes as the first.
        QTest::addColumn<QVector<int>>("columns");
        QTest::addColumn<bool>("withMask");
        QTest::newRow("oid, int, string") << QVector<int>{0, 3, 5} << false;
        QTest::newRow("mask, oid, int, string") << QVector<int>{-2, 0, 3, 5} << true;
        QTest::newRow("skips and unknown fields") << QVector<int>{-1, 0, 3, 99, -1, 5} << false;
    }
    void packedLayouts()
    {
        QFETCH(QVector<int>, columns);
        QFETCH(bool, withMask);
        const CEOID t = createTable("People", kProps);
        const std::vector<CEOID> oids = fill(t, {{7, u"Ada"}, {-2, nullptr}});
        UDAHANDLE x = open(t, std::vector<int>(columns.begin(), columns.end()));
        QVERIFY(udaIsHandle(x));
        int code = -1;
        DWORD records = 0;
        // 256 bytes hold both records with room to spare: 16 + 10 bytes without the mask, 24 + 18
        // with it. Code 2 says that the end of the table was reached.
        const QByteArray got = read(x, 256, &code, &records);
        QCOMPARE(code, 2);
        QCOMPARE(records, DWORD(2));
        QByteArray want;
        if (withMask)
            want += le64(0);
        want += le32(oids[0]) + le32(7) + text(u"Ada");
        // The absent string is the second property column: mask bit 1.
        if (withMask)
            want += le64(2);
        // An absent string still takes its two-byte terminator, with or without the mask, so a
        // reader can step over it to the next record.
        want += le32(oids[1]) + le32(quint32(-2)) + text(nullptr);
        QCOMPARE(got.left(want.size()).toHex(), want.toHex());
        // Nothing may be written behind the last record.
        QCOMPARE(got.mid(want.size(), 4), QByteArray(4, '\x77'));
        QVERIFY(UdaCloseExtractor(x));
    }

    // The columns are asked for in another order than the table's, and the packed bytes follow the
    // request. There is no padding: the 2-byte integer sits at offset 8 and the FILETIME straight
    // after it at 10, low half first. The whole record is 8 + 2 + 8 + 4 = 22 bytes.
    void everyFixedWidthType()
    {
        const CEOID t = createTable("Types", kProps);
        CEOID oid = t;
        UDAHANDLE db = UdaOpenDatabase(session, &id, &oid, nullptr, nullptr, 0, nullptr);
        CEPROPVAL v[4] = {};
        v[0].propid = MakePropID(1, CEVT_I2);
        v[0].val.iVal = -3;
        v[1].propid = MakePropID(2, CEVT_FILETIME);
        v[1].val.filetime = {0x11223344u, 0x01D9AABBu};
        v[2].propid = MakePropID(3, CEVT_I4);
        v[2].val.lVal = 0x01020304;
        v[3].propid = MakePropID(4, CEVT_R8);
        v[3].val.dblVal = 2.5;
        const CEOID rec = UdaWriteRecordProps(db, 0, 4, v);
        QVERIFY(rec);
        UdaCloseHandle(db);
        // The blob column counts towards the size but is not written.
        UDAHANDLE x = open(t, {4, 1, 6, 2, 3});
        int code = 0;
        DWORD records = 0;
        const QByteArray got = read(x, 64, &code, &records);
        QCOMPARE(code, 2);
        double ratio = 2.5;
        QByteArray want = QByteArray(reinterpret_cast<const char *>(&ratio), 8) + QByteArray("\xfd\xff", 2) +
                          le32(0x11223344u) + le32(0x01D9AABBu) + le32(0x01020304);
        QCOMPARE(got.left(want.size()).toHex(), want.toHex());
        // The byte after the 22 is still filler, so the blob left neither data nor a length.
        QCOMPARE(got.at(want.size()), '\x77');
        UdaCloseExtractor(x);
    }

    void batchesFillTheBuffer()
    {
        const CEOID t = createTable("Batch", kProps);
        const std::vector<CEOID> oids = fill(t, {{1, u"a"}, {2, u"bb"}, {3, u"c"}});
        UDAHANDLE x = open(t, {0, 3});
        int code = 0;
        DWORD records = 0;
        // Fixed 8 bytes a record: room for two.
        QByteArray got = read(x, 20, &code, &records);
        // Two records take 16 of the 20 bytes and the third does not fit in the other 4. Code 0
        // means that more records follow; the next read has to begin with the third one.
        QCOMPARE(code, 0);
        QCOMPARE(records, DWORD(2));
        QCOMPARE(got.left(16), le32(oids[0]) + le32(1) + le32(oids[1]) + le32(2));
        got = read(x, 20, &code, &records);
        QCOMPARE(code, 2);
        QCOMPARE(records, DWORD(1));
        QCOMPARE(got.left(8), le32(oids[2]) + le32(3));
        UdaCloseExtractor(x);
    }

    void tooSmallBufferKeepsTheRecordWaiting()
    {
        const CEOID t = createTable("Small", kProps);
        const std::vector<CEOID> oids = fill(t, {{5, u"Grace Hopper"}});
        UDAHANDLE x = open(t, {0, 5});
        int code = 0;
        DWORD records = 9;
        // The record needs 4 + 26 = 30 bytes, so not even one fits into 10. Code 1 reports that,
        // and the larger read below must still deliver the same record.
        read(x, 10, &code, &records);
        QCOMPARE(code, 1);
        const QByteArray got = read(x, 64, &code, &records);
        QCOMPARE(code, 2);
        QCOMPARE(records, DWORD(1));
        QCOMPARE(got.left(4 + 26), le32(oids[0]) + text(u"Grace Hopper"));
        UdaCloseExtractor(x);
    }

    // The buffer of 4 bytes is smaller than one 8-byte record, yet both records are counted,
    // because mode 0 packs nothing. Writing through such an extractor is refused with code 5.
    void countingModeWritesNothing()
    {
        const CEOID t = createTable("Count", kProps);
        fill(t, {{1, u"a"}, {2, u"b"}});
        UDAHANDLE x = open(t, {0, 3}, 0);
        int code = 0;
        DWORD records = 0;
        const QByteArray got = read(x, 4, &code, &records);
        QCOMPARE(code, 2);
        QCOMPARE(records, DWORD(2));
        QCOMPARE(got, QByteArray(4, '\x77'));
        BYTE packed[8] = {};
        QCOMPARE(UdaExtractorWrite(x, packed, 0, 1), 5);
        UdaCloseExtractor(x);
    }

    void rewindStartsOver()
    {
        const CEOID empty = createTable("Empty", kProps);
        UDAHANDLE x = open(empty, {0});
        // Code 3 is the answer for a table without records; a successful rewind gives 0.
        QCOMPARE(UdaExtractorRewind(x), 3);
        UdaCloseExtractor(x);

        const CEOID t = createTable("Again", kProps);
        const std::vector<CEOID> oids = fill(t, {{1, u"a"}, {2, u"b"}});
        x = open(t, {0});
        int code = 0;
        DWORD records = 0;
        read(x, 4, &code, &records); // one read, one waiting
        QCOMPARE(code, 0);
        // The rewind also has to drop the waiting second record. If it were kept, the next read
        // would not start with the first oid.
        QCOMPARE(UdaExtractorRewind(x), 0);
        const QByteArray got = read(x, 64, &code, &records);
        QCOMPARE(code, 2);
        QCOMPARE(records, DWORD(2));
        QCOMPARE(got.left(8), le32(oids[0]) + le32(oids[1]));
        UdaCloseExtractor(x);
    }

    void lastPropertyCode()
    {
        const CEOID t = createTable("Last", kProps);
        std::vector<int> columns = {0, -3};
        // Called directly because the test needs its own array back: the extractor replaces -3
        // with the number of the last property, here 6 for Data.
        UDAHANDLE x = UdaOpenExtractor(session, &id, t, columns.data(), 2, 1);
        QVERIFY(udaIsHandle(x));
        QCOMPARE(columns[1], 6);
        UdaCloseExtractor(x);
    }

    void writesPackedRecords()
    {
        const CEOID t = createTable("Written", kProps);
        const std::vector<CEOID> oids = fill(t, {{1, u"old"}});
        UDAHANDLE x = open(t, {-2, 0, 5, 3});
        // An update of the first row with its name deleted, then a new row.
        QByteArray packed = le64(1) + le32(oids[0]) + text(u"gone") + le32(41);
        packed += le64(0) + le32(0) + text(u"new") + le32(42);
        // The alignment makes buffer + 1 certain to be odd for the refusal below. The second
        // record starts at offset 8 + 4 + 10 + 4 = 26, so an even address is enough.
        alignas(8) BYTE buffer[128];
        std::memcpy(buffer, packed.constData(), size_t(packed.size()));
        QCOMPARE(UdaExtractorWrite(x, buffer, 0, 2), 0);
        // An odd record address is refused.
        QCOMPARE(UdaExtractorWrite(x, buffer + 1, 0, 1), 4);
        UdaCloseExtractor(x);

        x = open(t, {-2, 0, 3, 5});
        int code = 0;
        DWORD records = 0;
        const QByteArray got = read(x, 128, &code, &records);
        QCOMPARE(code, 2);
        QCOMPARE(records, DWORD(2));
        // Name is now the second property column, so the same deletion reads back as mask bit 1,
        // value 2.
        QCOMPARE(got.left(8 + 4 + 4 + 2), le64(2) + le32(oids[0]) + le32(41) + text(nullptr));
        // The first record took 18 bytes. Within the second the mask is at 0, the oid at 8, the
        // count at 12 and the name at 16. The oid is not compared because the write assigned it.
        const QByteArray second = got.mid(18, 8 + 4 + 4 + 8);
        QCOMPARE(second.left(8), le64(0)); // the second record's values are not deleted
        QCOMPARE(second.mid(12, 4), le32(42));
        QCOMPARE(second.mid(16), text(u"new"));
        UdaCloseExtractor(x);
        // A column of a type that cannot be unpacked.
        x = open(t, {0, 6});
        QCOMPARE(UdaExtractorWrite(x, buffer, 0, 1), 5);
        UdaCloseExtractor(x);
    }

    // A description array of 32 would leave properties 33 to 64 unknown: the
    // columns would be dropped and -3 would name property 32.
    void tablesWithSixtyFourProperties()
    {
        std::vector<Prop> props;
        for (int i = 1; i <= 64; ++i)
            props.push_back({QString("P%1").arg(i), CEVT_I4});
        const CEOID t = createTable("Wide", props);
        QVERIFY(t);
        CEOID oid = t;
        UDAHANDLE db = UdaOpenDatabase(session, &id, &oid, nullptr, nullptr, 0, nullptr);
        std::vector<CEPROPVAL> values(64);
        for (int i = 0; i < 64; ++i) {
            values[size_t(i)].propid = MakePropID(WORD(i + 1), CEVT_I4);
            // Property n holds 1000 + n, so a packed value shows which property it came from.
            values[size_t(i)].val.lVal = 1000 + i + 1;
        }
        QVERIFY(UdaWriteRecordProps(db, 0, 64, values.data()));
        UdaCloseHandle(db);
        std::vector<int> columns = {1, 33, 40, -3};
        UDAHANDLE x = UdaOpenExtractor(session, &id, t, columns.data(), 4, 1);
        QVERIFY(udaIsHandle(x));
        QCOMPARE(columns[3], 64);
        int code = 0;
        DWORD records = 0;
        const QByteArray got = read(x, 64, &code, &records);
        QCOMPARE(code, 2);
        QCOMPARE(got.left(16), le32(1001) + le32(1033) + le32(1040) + le32(1064));
        UdaCloseExtractor(x);
    }

    // Each call spoils one argument of an otherwise valid open: no columns, no column array, an
    // oid that is not a table, and no session.
    void openFailures()
    {
        const CEOID t = createTable("Fails", kProps);
        int columns[] = {0};
        QCOMPARE(UdaOpenExtractor(session, &id, t, columns, 0, 1), nullptr);
        QCOMPARE(UdaOpenExtractor(session, &id, t, nullptr, 1, 1), nullptr);
        QCOMPARE(UdaOpenExtractor(session, &id, t + 77, columns, 1, 1), nullptr);
        QCOMPARE(UdaOpenExtractor(UDA_INVALID_HANDLE, &id, t, columns, 1, 1), nullptr);
    }
};

ZW_TEST(TestExtractor)
#include "tst_extractor.moc"
