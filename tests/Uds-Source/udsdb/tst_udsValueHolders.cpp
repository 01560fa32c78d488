// The typed layer's small value types: saved-route type, extract spec, the
// holders of extractors, field streams, table-id sets and variant lists, and
// the OQL parameter accessor.
#include "zwtest.h"

#include "UdsDbTestSupport.h"

#include "UdsResult.h"
#include "zepCOQLParameterMap.h"
#include "zepCUDSException.h"
#include "zepCUdsDBStream.h"
#include "zepCUdsExtractSpec.h"
#include "zepCUdsExtractor.h"
#include "zepCUdsObjectTypes.h"
#include "zepCUdsQueryParam.h"
#include "zepCUdsVariantList.h"
#include "zepSavedRouteType_t.h"

#include <cstring>
#include <vector>

namespace {

// Hands out scripted batch results and counts the calls.
class ScriptedExtractor : public zepCUDSExtractor
{
public:
    ScriptedExtractor() : zepCUDSExtractor(0) {}
    // results and counts run in parallel: read number i takes entry i of both, so a test scripts
    // one entry for each read it lets through.
    std::vector<int> results;
    std::vector<int> counts;
    int reads = 0, rewinds = 0, closes = 0, writes = 0;
    unsigned lastSize = 0;
    // The buffer is left untouched; only the size, the count and the code matter to the tests.
    // Rewind does not set reads back, so the script goes on from where it was.
    int ReadBatch(void *, unsigned int size, int *count) override
    {
        lastSize = size;
        const int i = reads++;
        *count = counts[std::size_t(i)];
        return results[std::size_t(i)];
    }
    // The comma counts the call first and then yields the fixed code.
    int Rewind() override { return ++rewinds, 0; }
    // Always refuses, so that a test can see this very code come out of the holder as an
    // exception.
    int WriteBatch(const void *, unsigned int, int) override { return ++writes, -65591; }
    // Returns 7 because an empty holder's Close gives 0; the odd value proves that the call
    // reached this object.
    int Close() override { return ++closes, 7; }
};

// A stream over a byte vector.
class VectorStream : public zepCUDSDBStream
{
public:
    std::vector<unsigned char> bytes;
    // The one position that Read and Write both advance and Seek moves.
    std::uint32_t at = 0;
    int commits = 0;
    // Overwrites from the position and grows the vector only when the data runs past its end. Five
    // bytes written to an empty stream make it 5 long and leave at on 5.
    int Write(const void *data, std::uint32_t length, std::uint32_t *done) override
    {
        const auto *p = static_cast<const unsigned char *>(data);
        if (bytes.size() < at + length)
            bytes.resize(at + length);
        std::memcpy(bytes.data() + at, p, length);
        at += length;
        *done = length;
        return 0;
    }
    // Gives no more than what is left and reports that number: with 5 bytes and the position on 1,
    // a request for 8 yields 4. A short read still returns 0.
    int Read(void *data, std::uint32_t length, std::uint32_t *done) override
    {
        const std::uint32_t n = std::min<std::uint32_t>(length, std::uint32_t(bytes.size()) - at);
        std::memcpy(data, bytes.data() + at, n);
        at += n;
        *done = n;
        return 0;
    }
    // Origin 0 counts from the start, 2 from the end, and other values from the current position.
    // The offset is signed, so it can step back.
    int Seek(int origin, std::int32_t offset, std::uint32_t *position) override
    {
        at = std::uint32_t((origin == 0 ? 0 : origin == 2 ? std::int32_t(bytes.size()) : std::int32_t(at)) + offset);
        *position = at;
        return 0;
    }
    // Only the length changes; the position stays where it was.
    int SetSize(std::uint32_t size) override { return bytes.resize(size), 0; }
    int Commit() override { return ++commits, 0; }
};

} // namespace

class TestUdsSavedRouteType : public QObject
{
    Q_OBJECT
private slots:
    // A negative value is the code the conversion must throw, the others are the resulting type.
    // The rows show that case does not matter but that the whole word must match.
    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("Business") << "Business" << 0;
        QTest::newRow("mixed case") << "bUsInEsS" << 0;
        QTest::newRow("PERSONAL") << "PERSONAL" << 1;
        QTest::newRow("empty") << "" << -65578;
        QTest::newRow("third word") << "Leisure" << -65578;
        QTest::newRow("prefix") << "Busines" << -65578;
    }
    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        int got = 0;
        // The assignment sits inside the lambda, so got keeps its 0 when the conversion throws.
        // text outlives the call, which keeps the pointer from utf16() valid.
        const int code = udsdbtest::thrownCode([&] { got = zepSavedRouteType_t(reinterpret_cast<const char16_t *>(text.utf16())); });
        if (value < 0)
            QCOMPARE(code, value);
        else
            QCOMPARE(got, value);
    }
    // The cast picks the text constructor; null text is refused with the same code as an unknown
    // word.
    void nullTextThrows() { QCOMPARE(udsdbtest::thrownCode([] { zepSavedRouteType_t t(static_cast<const char16_t *>(nullptr)); }), -65578); }
    // A null QString marks the values that have no text, one on either side of the valid 0 and 1.
    void toStringAndValidate_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Business";
        QTest::newRow("1") << 1 << "Personal";
        QTest::newRow("2") << 2 << QString();
        QTest::newRow("-1") << -1 << QString();
    }
    void toStringAndValidate()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        // Any value is kept as given; only the checked conversions refuse it.
        zepSavedRouteType_t type(value);
        QCOMPARE(int(type), value);
        QCOMPARE(int(type.ToVariant()), value);
        zepstring_t got;
        const int toCode = udsdbtest::thrownCode([&] { got = type.ToString(); });
        zepSavedRouteType_t checked;
        // Validate both checks and stores: an accepted value ends up in checked, while a refused
        // one leaves the 0 it was constructed with.
        const int validateCode = udsdbtest::thrownCode([&] { checked.Validate(value); });
        if (text.isNull()) {
            QCOMPARE(toCode, -65578);
            QCOMPARE(validateCode, -65578);
            QCOMPARE(int(checked), 0);
        } else {
            QCOMPARE(QString::fromUtf16(got.c_str()), text);
            QCOMPARE(validateCode, 0);
            QCOMPARE(int(checked), value);
        }
    }
};

class TestUdsExtract : public QObject
{
    Q_OBJECT
private slots:
    // Word 0 is the header mark, word 1 the flag and the ids follow from word 2, so three ids give
    // a count of 2 + 3 = 5. A true flag is stored as 0 and a false one as -1.
    void specWords()
    {
        const int ids[] = {0x10003, 0x20013, 0x3001f};
        zepCUdsExtractSpec spec(1, true, 3, ids);
        QCOMPARE(spec.GetMode(), 1);
        QCOMPARE(spec.GetDataCount(), 5);
        // The pointer is taken once and read again after the setters and Reset, so the words must
        // stay at the same address.
        const int *d = spec.GetData();
        QCOMPARE(d[0], -1);
        QCOMPARE(d[1], 0);
        QCOMPARE(d[2], 0x10003);
        QCOMPARE(d[4], 0x3001f);
        QCOMPARE(d[5], -1); // unused ids stay 0xFF bytes
        spec.SetHeaderMark(true);
        spec.SetFlag(false);
        QCOMPARE(d[0], -2);
        QCOMPARE(d[1], -1);
        // Reset drops the ids and puts the header mark back to -1 but keeps the mode.
        spec.Reset();
        QCOMPARE(spec.GetMode(), 1);
        QCOMPARE(spec.GetDataCount(), 2);
        QCOMPARE(d[0], -1);
        QCOMPARE(d[2], -1);
    }
    // At most 64 ids are kept, so 80 give 64 + 2 = 66 words. A negative count is taken as no ids,
    // which leaves the two leading words.
    void specClampsCount()
    {
        std::vector<int> ids(80, 5);
        zepCUdsExtractSpec spec(0, false, 80, ids.data());
        QCOMPARE(spec.GetDataCount(), 66);
        zepCUdsExtractSpec none(0, false, -3, ids.data());
        QCOMPARE(none.GetDataCount(), 2);
    }
    void emptyExtractor()
    {
        zepCUdsExtractor extractor;
        int count = 0;
        char buffer[8];
        QCOMPARE(extractor.TryReadBatch(buffer, 8, &count), -65537);
        QCOMPARE(extractor.TryWriteBatch(buffer, 8, 1), -65537);
        QCOMPARE(extractor.TryRewind(), -65537);
        QCOMPARE(udsdbtest::thrownCode([&] { extractor.Rewind(); }), -65537);
        // Closing nothing is a success, unlike the other calls on an empty holder.
        QCOMPARE(extractor.Close(), 0);
    }
    void readBatchEndsAt100002()
    {
        zepCUDSObjectPtr<ScriptedExtractor> raw(new ScriptedExtractor);
        // Two batches of four, then the end code with an empty batch. ReadBatch returns false for
        // the first two and true for 100002, which is an end and not an error, so it does not
        // throw.
        raw->results = {0, 0, 100002};
        raw->counts = {4, 4, 0};
        zepCUdsExtractor extractor(raw);
        const zepCUdsExtractor copy(extractor); // shares the extractor
        char buffer[64];
        int count = -1;
        QVERIFY(!extractor.ReadBatch(buffer, 64, &count));
        QCOMPARE(count, 4);
        QVERIFY(!extractor.ReadBatch(buffer, 64, &count));
        QVERIFY(extractor.ReadBatch(buffer, 64, &count));
        QCOMPARE(count, 0);
        QCOMPARE(raw->lastSize, 64u);
        // The holder must refuse a negative size itself: the three scripted entries are used up,
        // so this read may not reach raw.
        QCOMPARE(extractor.TryReadBatch(buffer, -1, &count), -65536);
        QCOMPARE(udsdbtest::thrownCode([&] { extractor.WriteBatch(buffer, 8, 1); }), -65591);
        extractor.Rewind();
        QCOMPARE(raw->rewinds, 1);
        // The copy still shares the extractor, yet Close goes through at once and brings back
        // raw's code.
        QCOMPARE(extractor.Close(), 7);
    }
};

class TestUdsHolders : public QObject
{
    Q_OBJECT
private slots:
    // First the calls on a holder without a stream, then a full round over VectorStream, where
    // each step relies on the position and length left by the one before.
    void dbStream()
    {
        zepCUdsDBStream empty;
        int n = 0;
        QCOMPARE(empty.TryWrite("x", 1, &n), -65537);
        QCOMPARE(empty.TryCommit(), -65537);
        QCOMPARE(udsdbtest::thrownCode([&] { empty.SetSize(1); }), -65537);

        zepCUDSObjectPtr<VectorStream> raw(new VectorStream);
        zepCUdsDBStream stream(raw);
        stream.Write("hello", 5, &n);
        QCOMPARE(n, 5);
        int pos = -1;
        // The first argument is the origin, here the start, and the second the offset, so the
        // position moves from 5 back to 1.
        stream.Seek(0, 1, &pos);
        QCOMPARE(pos, 1);
        // Zero-filled so that the four bytes read end in a null, which the QByteArray comparison
        // below needs.
        char got[8] = {};
        stream.Read(got, 8, &n);
        QCOMPARE(n, 4);
        QCOMPARE(QByteArray(got), QByteArray("ello"));
        // The negative length is refused as a bad argument, with another code than the one for a
        // missing stream.
        QCOMPARE(stream.TryRead(got, -2, &n), -65536);
        stream.SetSize(2);
        QCOMPARE(raw->bytes.size(), std::size_t(2));
        stream.Commit();
        QCOMPARE(raw->commits, 1);
        // After Close the holder behaves like one that never had a stream.
        stream.Close();
        QVERIFY(stream.IsEmpty());
        QCOMPARE(stream.TryCommit(), -65537);
    }
    // A copy refers to the same set instead of duplicating it: an id added through the copy shows
    // in the first holder, and Clear on the first empties the copy.
    void objectTypesShareTheSet()
    {
        zepCUdsObjectTypes types;
        types.Add(1007);
        zepCUdsObjectTypes copy(types);
        copy.Add(1024);
        QVERIFY(types.Contains(1024));
        zepCUDSObjectPtr<zepCUDSObjectTypes> set;
        types.GetTypes(&set);
        QCOMPARE(set->GetCount(), 2);
        types.Clear();
        QVERIFY(!copy.Contains(1007));
    }
    // Keeps two failures apart: -65557 for a holder without a list, -65574 for an index outside
    // the list.
    void variantList()
    {
        zepCUdsVariantList none;
        int v = 0;
        QCOMPARE(none.GetCount(), 0);
        QCOMPARE(udsdbtest::thrownCode([&] { none.GetInt(0, v); }), -65557);
        QCOMPARE(udsdbtest::thrownCode([&] { none.SetInt(0, 1); }), -65557);

        zepCUDSObjectPtr<zepCDbVariantList> list(zepCDbVariantList::Create());
        list->Add(zepCDbVariantList::Value(42));
        list->Add(zepCDbVariantList::Value()); // a null reference field
        zepCUdsVariantList values(list);
        QCOMPARE(values.GetCount(), 2);
        QVERIFY(values.GetInt(0, v));
        QCOMPARE(v, 42);
        // Set to 9 first, so that the 0 must have been written by GetInt for the null field.
        v = 9;
        values.GetInt(1, v);
        QCOMPARE(v, 0);
        QCOMPARE(udsdbtest::thrownCode([&] { values.GetInt(2, v); }), -65574);
        QCOMPARE(udsdbtest::thrownCode([&] { values.GetInt(-1, v); }), -65574);
        // SetInt can fill a null field that is there but does not extend the list, so index 2 is
        // refused below.
        QVERIFY(values.SetInt(1, 7));
        values.GetInt(1, v);
        QCOMPARE(v, 7);
        QCOMPARE(udsdbtest::thrownCode([&] { values.SetInt(2, 1); }), -65574);
    }
};

class TestUdsQueryParam : public QObject
{
    Q_OBJECT
    static zepCStdVariantT<zepCEdbVarData> bound(zepCOQLParameterMap *map, const char16_t *name)
    {
        // An unknown name, or a parameter that does not hold exactly one value, gives a
        // default-constructed variant.
        zepCUDSObjectPtr<zepCOQLParameter> p;
        zepCStdVariantT<zepCEdbVarData> value;
        if (map->Find(zepstring_t(name), &p)) {
            if (p->GetCount() == 1)
                p->GetAt(0, value);
        }
        return value;
    }
private slots:
    // Narrow C++ types are bound as wider variant types, so each step checks the stored type as
    // well as the value.
    void bindsByType()
    {
        zepCUDSObjectPtr<zepCOQLParameterMap> map(new zepCOQLParameterMap);
        zepCUdsQueryParam p(map, u"p");
        // -1 and the 65535 below have the same 16 bits; the different results show that the sign
        // is carried over correctly.
        p = short(-1);
        QCOMPARE(bound(map, u"p").GetType(), int(UDS_VT_INT));
        QCOMPARE(int(bound(map, u"p")), -1);
        p = static_cast<unsigned short>(65535);
        QCOMPARE(bound(map, u"p").GetType(), int(UDS_VT_UINT));
        QCOMPARE(static_cast<unsigned int>(bound(map, u"p")), 65535u);
        // 0.5 is exact in both float and double, so the comparison after widening can be exact.
        p = 0.5f;
        QCOMPARE(bound(map, u"p").GetType(), int(UDS_VT_DOUBLE));
        QCOMPARE(double(bound(map, u"p")), 0.5);
        p = zepstring_t(u"Main St");
        QCOMPARE(bound(map, u"p").GetType(), int(UDS_VT_TEXT));
        // bound returns a temporary, and fromUtf16 copies its text before that temporary goes.
        QCOMPARE(QString::fromUtf16(bound(map, u"p").GetString()), QStringLiteral("Main St"));
        QCOMPARE(p.GetValue().GetType(), int(UDS_VT_TEXT));
        QVERIFY(p.HasValue());
    }
    void secondAccessorReplacesTheEntry()
    {
        zepCUDSObjectPtr<zepCOQLParameterMap> map(new zepCOQLParameterMap);
        // Both accessors write under one name, so the map must end with a single entry holding the
        // later value, 2.
        zepCUdsQueryParam a(map, u"id"), b(map, u"id");
        a = 1;
        b = 2;
        QCOMPARE(int(map->GetMap().size()), 1);
        QCOMPARE(int(bound(map, u"id")), 2);
        // Each accessor keeps what it bound itself.
        QCOMPARE(int(a.GetValue()), 1);
        zepCUdsQueryParam c(map, u"other");
        // Assigning one accessor to another passes on the value only; c keeps its own name and
        // map.
        c = b; // binds b's value under c's name
        QCOMPARE(int(bound(map, u"other")), 2);
    }
    // A null value must be refused before anything changes, so both the map's entry and the
    // accessor's own value stay 5.
    void nullValueKeepsThePreviousBinding()
    {
        zepCUDSObjectPtr<zepCOQLParameterMap> map(new zepCOQLParameterMap);
        zepCUdsQueryParam p(map, u"x");
        p = 5;
        const zepCStdVariantT<zepCEdbVarData> absent;
        QCOMPARE(p.TrySetValue(absent), -65563);
        QCOMPARE(udsdbtest::thrownCode([&] { p = absent; }), -65563);
        QCOMPARE(int(bound(map, u"x")), 5);
        QCOMPARE(int(p.GetValue()), 5);
        zepCUdsQueryParam noMap(nullptr, u"x");
        // The value is a real one, so -65537 comes from the missing map and not from the null
        // check.
        QCOMPARE(noMap.TrySetValue(zepCStdVariantT<zepCEdbVarData>(1)), -65537);
    }
};

// The generated moc code needs the full definitions of all four classes, so it is included last.
ZW_TEST(TestUdsSavedRouteType)
ZW_TEST(TestUdsExtract)
ZW_TEST(TestUdsHolders)
ZW_TEST(TestUdsQueryParam)
#include "tst_udsValueHolders.moc"
