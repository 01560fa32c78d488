// The memory stream over a fixed buffer: cut reads and writes, clamped seeks.
#include "zwtest.h"

#include "UdsResult.h"
#include "zepCStreamOnBuffer.h"

#include <cstring>

class TestStreamOnBuffer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this table with seekClampsToBuffer by name and runs that slot once per row.
    // Origin 0 counts from the start, 1 from the current position and 2 from the end of the
    // 10-byte buffer.
    void seekClampsToBuffer_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("expected");
        QTest::newRow("begin beyond end") << 0 << 0 << 20 << 10;
        QTest::newRow("begin negative") << 5 << 0 << -5 << 0;
        QTest::newRow("begin before start") << 5 << 0 << -6 << 0;
        QTest::newRow("current forward") << 4 << 1 << 3 << 7;
        // 4 - 9 gives -5, which is raised to 0 instead of being refused.
        QTest::newRow("current back past start") << 4 << 1 << -9 << 0;
        QTest::newRow("end back") << 0 << 2 << -3 << 7;
        QTest::newRow("end forward") << 0 << 2 << 1 << 10;
        // Origin 3 moves nothing: the position stays 6, yet the call still returns UDS_OK.
        QTest::newRow("unknown origin") << 6 << 3 << 1 << 6;
        QTest::newRow("int32 min") << 6 << 1 << INT32_MIN << 0;
    }
    void seekClampsToBuffer()
    {
        QFETCH(int, start);
        QFETCH(int, origin);
        QFETCH(int, offset);
        QFETCH(int, expected);
        char buffer[10] = {};
        zepCStreamOnBuffer s(buffer, sizeof buffer);
        QCOMPARE(s.Seek(0, start, nullptr), UDS_OK);
        // Seek must leave this value as it was, so a caller learns the new position from
        // GetPosition.
        std::uint32_t untouched = 12345;
        QCOMPARE(s.Seek(origin, offset, &untouched), UDS_OK);
        QCOMPARE(int(s.GetPosition()), expected);
        QCOMPARE(untouched, 12345u);
    }

    void writesAndReadsAreCut()
    {
        char buffer[10];
        std::memset(buffer, '.', sizeof buffer);
        zepCStreamOnBuffer s(buffer, sizeof buffer);
        // From 6 only 4 of the 10 bytes remain, so the 8 offered are cut to ABCD and done reports
        // 4.
        s.Seek(0, 6, nullptr);
        std::uint32_t done = 0;
        QCOMPARE(s.Write("ABCDEFGH", 8, &done), UDS_OK);
        QCOMPARE(done, 4u);
        QCOMPARE(QByteArray(buffer, 10), QByteArray("......ABCD"));
        char out[8] = {};
        QCOMPARE(s.Read(out, 4, &done), UDS_OK);
        QCOMPARE(done, 0u); // at the end: nothing, and success
        s.Seek(0, 4, nullptr);
        // 10 - 4 leaves 6 bytes, fewer than the 8 asked for.
        QCOMPARE(s.Read(out, 8, &done), UDS_OK);
        QCOMPARE(done, 6u);
        QCOMPARE(QByteArray(out, 6), QByteArray("..ABCD"));
        QCOMPARE(s.Read(out, 1, nullptr), UDS_OK); // done may be null
        // The buffer is fixed, so growing it fails and the size stays 10.
        QCOMPARE(s.SetSize(20), UDS_E_INTERNAL);
        QCOMPARE(s.GetSize(), 10u);
    }
};
ZW_TEST(TestStreamOnBuffer)

#include "tst_zepCStreamOnBuffer.moc"
