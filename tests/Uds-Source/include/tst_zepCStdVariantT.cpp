// The variant: storage by type code, ownership, conversions, arithmetic,
// comparison, logic, LIKE and the stream form, as tables of cases.
#include "zwtest.h"

#include "ByteStream.h"
#include "UdsText.h"
#include "VariantText.h"

#include <cmath>

namespace {
// No described value can equal this text, since describe puts a type code and a colon in front, as
// in "9:5". One expected column can therefore hold results and failures alike.
const char *const failed = "fail";

// Runs one operation on fresh values and returns the outcome as text. A refused operation that
// altered the receiver comes back as a different text from failed, so each failing row also checks
// that the receiver was left as it was.
QString runBinary(const QString &receiver, char op, const QString &operand)
{
    Variant v = makeVariant(receiver);
    const Variant o = makeVariant(operand);
    const QString before = describe(v);
    if (!v.ApplyBinary(op, o)) {
        if (describe(v) != before)
            return "fail, but changed";
        return failed;
    }
    return describe(v);
}

// Specs covering every type code, for the all-pairs ownership test.
const QStringList everyKind = {"empty", "i:5",   "u:7",         "d:2.5",      "s:-2",
                               "us:9",  "b:1",   "t:some text", "t",          "ft:1_2",
                               "blob:0102030405", "guid:000102030405060708090a0b0c0d0e0f"};
} // namespace

// Where a slot has a partner ending in _data, Qt Test runs it once per row of that partner. The
// rows give values as spec strings for makeVariant and expect the text of describe, a type code
// and the value: "d:2.5" becomes "4:2.5". A new conversion or operator case is one more row.
class TestVariant : public QObject
{
    Q_OBJECT
private slots:
    // The codes 5, 8 and 11 for float, unsigned char and signed char do not appear: such values
    // are stored as int, code 9. A float loses its fraction toward zero on the way, 2.75 to 2 and
    // -2.75 to -2.
    void storageByTypeCode_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("edbType");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "empty" << 0 << 5 << 0x200 << "0:";
        QTest::newRow("int") << "i:5" << 9 << 3 << 0 << "9:5";
        QTest::newRow("float") << "f:2.75" << 9 << 3 << 0 << "9:2";
        QTest::newRow("negative float") << "f:-2.75" << 9 << 3 << 0 << "9:-2";
        QTest::newRow("unsigned char") << "uc:200" << 9 << 3 << 0 << "9:200";
        QTest::newRow("signed char") << "sc:-3" << 9 << 3 << 0 << "9:-3";
        QTest::newRow("short") << "s:-2" << 10 << 2 << 0 << "10:-2";
        QTest::newRow("unsigned short") << "us:65535" << 7 << 18 << 0 << "7:65535";
        QTest::newRow("unsigned int") << "u:7" << 6 << 19 << 0 << "6:7";
        QTest::newRow("double") << "d:2.5" << 4 << 5 << 0 << "4:2.5";
        QTest::newRow("bool") << "b:1" << 12 << 11 << 0 << "12:1";
        QTest::newRow("text") << "t:abc" << 3 << 31 << 0 << "3:abc";
        // A text can be stored with a null pointer. It keeps code 3 and is not IsNull, which holds
        // for code 0 only.
        QTest::newRow("null text") << "t" << 3 << 31 << 0 << "3:<null>";
        QTest::newRow("time stamp") << "ft:1_2" << 13 << 64 << 0 << "13:1_2";
        QTest::newRow("blob") << "blob:6162" << 14 << 100 << 0 << "14:6162";
        QTest::newRow("id") << "guid:000102030405060708090a0b0c0d0e0f" << 15 << 101 << 0
                            << "15:000102030405060708090a0b0c0d0e0f";
    }
    void storageByTypeCode()
    {
        QFETCH(QString, spec);
        QFETCH(int, code);
        QFETCH(int, edbType);
        QFETCH(int, flags);
        QFETCH(QString, value);
        const Variant v = makeVariant(spec);
        QCOMPARE(v.GetType(), code);
        QCOMPARE(int(v.GetEdbType()), edbType);
        QCOMPARE(int(v.GetFlags()), flags);
        QCOMPARE(v.IsNull(), code == 0);
        QCOMPARE(describe(v), value);
    }

    void typeMaps()
    {
        // Indexed by type code. The map does not invert: codes 0, 1, 2, 5, 8, 9 and 11 all give 3,
        // and 3 comes back as 9. An empty value reports EDB type 5 although code 0 maps to 3, so
        // that type does not come from this map.
        const int toEdb[16] = {3, 3, 3, 31, 5, 3, 19, 18, 3, 3, 2, 3, 11, 64, 100, 101};
        for (int code = 0; code < 16; ++code)
            QCOMPARE(int(zepCEdbVarData::ToEdbType(code)), toEdb[code]);
        QCOMPARE(int(zepCEdbVarData::ToEdbType(16)), 3);
        const QList<QPair<int, int>> fromEdb = {{2, 10}, {3, 9}, {5, 4}, {11, 12}, {18, 7}, {19, 6},
                                                {31, 3}, {64, 13}, {100, 14}, {101, 15}, {0, 1}, {65, 1},
                                                {20, 1}, {21, 1}};
        for (const auto &p : fromEdb)
            QCOMPARE(zepCEdbVarData::FromEdbType(unsigned(p.first)), p.second);
        // The C++ type and the stored kind differ: a const char16_t pointer has code 1 although a
        // text is stored as 3, and signed char has 11 although it is stored as 9.
        QCOMPARE(TypeCodeOf<const char16_t *>(), 1);
        QCOMPARE(TypeCodeOf<signed char>(), 11);
        // The low 16 bits are the type and the high 16 the property id: 0x00070013 is type 0x13,
        // or 19, of property 7.
        QCOMPARE(TypeFromPropID(CEPROPID(0x00070013)), WORD(19));
    }

    void emptyAndClear()
    {
        Variant v;
        QCOMPARE(v.GetType(), 0);
        QVERIFY(v.IsNull());
        v.SetPropId(4);
        v = 5;
        QCOMPARE(v.GetType(), 9);
        QVERIFY(!v.IsNull());
        QCOMPARE(v.GetPropId(), (unsigned short)4);
        v = u"text";
        v.Clear();
        QCOMPARE(v.GetType(), 0);
        QCOMPARE(int(v.GetEdbType()), 5);
        QCOMPARE(int(v.GetFlags()), 0x200);
        // Clear returns type, EDB type and flags to those of an empty value but leaves the
        // property id, so a cleared field still knows which property it stands for.
        QCOMPARE(v.GetPropId(), (unsigned short)4);
        QCOMPARE(v.GetValue<double>(), 0.0);
        // The fixed answers of the types a value is never stored as.
        v = 1234;
        QCOMPARE(v.GetValue<float>(), -1.0f);
        QCOMPARE(int(v.GetValue<unsigned char>()), 0xFF);
        QCOMPARE(int(v.GetValue<signed char>()), -1);
        zepCEdbVarData bare(9);
        // Only the id half of the property id is set. EDB type 0 has no code of its own and reads
        // as 1; SetEdbType then fills the low half and must not touch the 9 above it.
        QCOMPARE(bare.GetCePropId(), CEPROPID(9u << 16));
        QCOMPARE(bare.GetType(), 1);
        bare.SetEdbType(19);
        QCOMPARE(bare.GetPropId(), (unsigned short)9);
    }

    void assignmentCopiesHeaderAndOwnsPayload()
    {
        Variant field3 = makeVariant("t:three");
        field3.SetPropId(3);
        Variant field5;
        field5.SetPropId(5);
        field5 = field3;
        // Assigning one variant to another takes the property id along with the value, so field5
        // now answers to 3. Code that must keep a field's id has to set it again afterwards.
        QCOMPARE(field5.GetPropId(), (unsigned short)3);
        QVERIFY(field5.GetString() != field3.GetString());
        field5 = 7; // typed: keeps its property id
        QCOMPARE(field5.GetPropId(), (unsigned short)3);

        Variant copy(field3);
        field3.Clear();
        QCOMPARE(describe(copy), QString("3:three"));

        Variant text = makeVariant("t:self");
        // From here to the id, the variants are handed their own value or buffer. Freeing the old
        // payload before copying the new one would read freed memory, so the text, blob or id must
        // come out unchanged.
        text = text;
        QCOMPARE(describe(text), QString("3:self"));
        text.SetString(text.GetString(), true);
        QCOMPARE(describe(text), QString("3:self"));
        text.AttachString(const_cast<char16_t *>(static_cast<const char16_t *>(text)), true);
        QCOMPARE(describe(text), QString("3:self"));
        text.Assign(text, true);
        QCOMPARE(describe(text), QString("3:self"));
        Variant blob = makeVariant("blob:00ff");
        blob = blob;
        blob.SetBlob(blob.GetBlob(), true);
        QCOMPARE(describe(blob), QString("14:00ff"));
        Variant id = makeVariant("guid:000102030405060708090a0b0c0d0e0f");
        id.SetGuid(id.GetGuid(), true);
        QCOMPARE(describe(id), QString("15:000102030405060708090a0b0c0d0e0f"));
        id.Clear(); // frees the 16 bytes
        QCOMPARE(id.GetType(), 0);

        Variant nullBlob;
        CEBLOB none;
        // A count without bytes: the 12 must not survive, or a reader would go through the null
        // pointer. The value ends as a blob of no bytes.
        none.dwCount = 12;
        none.lpb = nullptr;
        nullBlob = none;
        QCOMPARE(describe(nullBlob), QString("14:"));
    }

    // Every kind assigned over every other kind ends as the new value, with
    // no old payload left (LeakSanitizer checks) and no type confusion.
    void assignmentAcrossEveryKind()
    {
        for (const QString &from : everyKind) {
            for (const QString &to : everyKind) {
                Variant v = makeVariant(from);
                v = makeVariant(to);
                QCOMPARE(describe(v), describe(makeVariant(to)));
                Variant w = makeVariant(from);
                w.Assign(makeVariant(to), true);
                // Only the part after the first colon is compared, so this line checks the value
                // and says nothing about the type code Assign leaves.
                QCOMPARE(describe(w).section(':', 1), describe(makeVariant(to)).section(':', 1));
            }
        }
        // An unsupported stored type assigned over a text: the text is
        // freed and the value bytes come across.
        CEPROPVAL odd;
        std::memset(&odd, 0, sizeof odd);
        // Type 20 has no code of its own, so the value becomes code 1 with its raw bytes kept.
        odd.propid = MakePropID(2, 20);
        odd.val.ulVal = 0xABCD;
        Variant unknown;
        unknown.FromPropVal(odd);
        Variant target = makeVariant("t:old text");
        target = unknown;
        QCOMPARE(target.GetType(), 1);
        QCOMPARE(target.GetValue<unsigned int>(), 0xABCDu);
        QVERIFY(target.GetString() != nullptr); // the raw bytes, not a text
        // Code 1 owns nothing. Were the bytes 0xABCD taken for a text pointer, this assignment
        // would free that address.
        target = 3;
        QCOMPARE(describe(target), QString("9:3"));
    }

    void propertyValueExchange()
    {
        // Text, blob, id and numbers come in as owned copies.
        char16_t text[] = u"stored";
        unsigned char bytes[] = {1, 2, 3};
        unsigned char idBytes[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
        struct Row
        {
            WORD edbType;
            WORD flags;
            QString expected;
            int expectedEdb;
            int expectedFlags;
        };
        // One row per incoming property. Either of the two named flags makes an empty value with
        // flags 0x200, while 0x300 is kept as it came. The EDB type stays that of the input, 31 or
        // 3, unlike after Clear, which sets 5.
        const Row rows[] = {
            {CEVT_LPWSTR, 0, "3:stored", 31, 0},
            {CEVT_BLOB, 0, "14:010203", 100, 0},
            {CEVT_STREAM, 0, "14:010203", 100, 0},
            {CEVT_RECID, 0, "15:09080706050403020100010203040506", 101, 0},
            {CEVT_I4, 0, "9:-7", 3, 0},
            {CEVT_LPWSTR, CEDB_PROPNOTFOUND, "0:", 31, 0x200},
            {CEVT_LPWSTR, CEDB_PROPDELETE, "0:", 31, 0x200},
            {CEVT_I4, 0x300, "0:", 3, 0x300},
            {20, 0, "1:", 20, 0},
        };
        for (const Row &row : rows) {
            CEPROPVAL pv;
            std::memset(&pv, 0, sizeof pv);
            pv.propid = MakePropID(6, row.edbType);
            pv.wFlags = row.flags;
            if (row.edbType == CEVT_LPWSTR)
                pv.val.lpwstr = text;
            else if (row.edbType == CEVT_RECID) {
                pv.val.blob.dwCount = 16;
                pv.val.blob.lpb = idBytes;
            } else if (row.edbType == CEVT_BLOB || row.edbType == CEVT_STREAM) {
                pv.val.blob.dwCount = 3;
                pv.val.blob.lpb = bytes;
            } else {
                pv.val.lVal = -7;
            }
            Variant v = makeVariant("t:previous");
            v.FromPropVal(pv);
            QCOMPARE(describe(v), row.expected);
            QCOMPARE(int(v.GetEdbType()), row.expectedEdb);
            QCOMPARE(int(v.GetFlags()), row.expectedFlags);
            QCOMPARE(v.GetPropId(), (unsigned short)6);
            if (row.edbType == 20)
                QCOMPARE(v.GetValue<int>(), -7); // the 8 bytes kept
        }
        // The copies are independent of the storage engine's buffers.
        CEPROPVAL pv;
        std::memset(&pv, 0, sizeof pv);
        pv.propid = MakePropID(1, CEVT_LPWSTR);
        pv.val.lpwstr = text;
        Variant v;
        v.FromPropVal(pv);
        text[0] = u'X';
        QCOMPARE(describe(v), QString("3:stored"));

        // ToPropVal fills in the property id only when the value has none.
        CEPROPVAL out;
        Variant noId = makeVariant("i:42");
        // out is not initialised, so ToPropVal has to write each field read below. The 9 is the
        // fallback id: used here, ignored for withId, which has 7.
        noId.ToPropVal(out, 9);
        QCOMPARE(out.propid, MakePropID(9, CEVT_I4));
        QCOMPARE(int(out.wLenData), 0);
        QCOMPARE(out.val.lVal, 42);
        Variant withId = makeVariant("t:shared");
        withId.SetPropId(7);
        withId.ToPropVal(out, 9);
        QCOMPARE(out.propid, MakePropID(7, CEVT_LPWSTR));
        // The caller borrows this pointer: it is valid only as long as withId keeps its text, and
        // must not be freed through out.
        QVERIFY(out.val.lpwstr == withId.GetString()); // shared, not copied

        // An array of variants is an array of property values.
        Variant row[3] = {Variant(1), Variant(u"two"), Variant(3.0)};
        // Walking past the first element works only if a Variant has exactly the size and layout
        // of a CEPROPVAL. A further data member or a virtual method in the variant would break it.
        const CEPROPVAL *asArray = row[0].AsPropVal();
        QCOMPARE(TypeFromPropID(asArray[1].propid), WORD(CEVT_LPWSTR));
        QCOMPARE(asArray[2].val.dblVal, 3.0);
    }

    void changeType_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text 42 to int") << "t:42" << 9 << "9:42";
        // Digits, '.', '-' and 'E' are accepted in a numeric text; a space, '+', 'x' or 'a' fails
        // the whole text. An integer target then reads up to the first character it cannot use:
        // 12.9 gives 12, 3E2 gives 3 and 1-2 gives 1, while a double reads 3E2 as 300.
        QTest::newRow("text with space") << "t:4 2" << 9 << failed;
        QTest::newRow("text with plus") << "t:+42" << 9 << failed;
        QTest::newRow("hex text") << "t:0x2A" << 9 << failed;
        QTest::newRow("empty text to int") << "t:" << 9 << "9:0";
        QTest::newRow("null text to int") << "t" << 9 << failed;
        QTest::newRow("12.9 to int") << "t:12.9" << 9 << "9:12";
        QTest::newRow("12.9 to double") << "t:12.9" << 4 << "4:12.9";
        QTest::newRow("-1 to unsigned") << "t:-1" << 6 << "6:4294967295";
        QTest::newRow("3E2 to double") << "t:3E2" << 4 << "4:300";
        QTest::newRow("3E2 to int") << "t:3E2" << 9 << "9:3";
        QTest::newRow("1-2 to int") << "t:1-2" << 9 << "9:1";
        QTest::newRow("12abc") << "t:12abc" << 9 << failed;
        QTest::newRow("text to short") << "t:-5" << 10 << "10:-5";
        QTest::newRow("text to float") << "t:7.9" << 5 << "9:7";
        QTest::newRow("text to bool") << "t:1" << 12 << failed;
        QTest::newRow("text to text") << "t:abc" << 3 << "3:abc";
        QTest::newRow("null text to text") << "t" << 3 << "3:<null>";
        // Two UTF-16 characters and the terminator, low byte first, make 6 bytes. Including the
        // terminator lets the blob turn back into the same text.
        QTest::newRow("text to blob") << "t:ab" << 14 << "14:610062000000";
        QTest::newRow("null text to blob") << "t" << 14 << failed;
        QTest::newRow("time text") << "t:1_2" << 13 << "13:1_2";
        QTest::newRow("time text with blanks") << "t: 7_ -1" << 13 << "13:7_4294967295";
        QTest::newRow("time text without _") << "t:12" << 13 << failed;
        QTest::newRow("int 2 to bool") << "i:2" << 12 << "12:1";
        QTest::newRow("double 0 to bool") << "d:0" << 12 << "12:0";
        // NaN is not equal to 0, so it counts as true; the '!' and '&' operators treat it alike.
        QTest::newRow("NaN to bool") << "d:nan" << 12 << "12:1";
        QTest::newRow("true to text") << "b:1" << 3 << "3:1";
        QTest::newRow("false to double") << "b:0" << 4 << "4:0";
        QTest::newRow("true to double") << "b:1" << 4 << "4:1";
        QTest::newRow("true to unsigned") << "b:1" << 6 << "6:1";
        QTest::newRow("bool to bool") << "b:1" << 12 << "12:1";
        QTest::newRow("bool to time") << "b:1" << 13 << failed;
        QTest::newRow("2.5 to text") << "d:2.5" << 3 << "3:2.500000";
        QTest::newRow("65535 to text") << "us:65535" << 3 << "3:65535";
        QTest::newRow("short -1 to text") << "s:-1" << 3 << "3:-1";
        QTest::newRow("unsigned to text") << "u:4294967295" << 3 << "3:4294967295";
        QTest::newRow("int -7 to text") << "i:-7" << 3 << "3:-7";
        // Numbers print with six decimals and the result has to fit a length limit. 1e22 and 1e23
        // take 23 digits, a point and 6 decimals, 30 characters, and pass; -1e24 takes 32 with its
        // sign and fails.
        QTest::newRow("1e22 to text") << "d:1e22" << 3 << "3:10000000000000000000000.000000";
        QTest::newRow("1e23 to text") << "d:1e23" << 3 << "3:99999999999999991611392.000000";
        QTest::newRow("1e25 too long for text") << "d:1e25" << 3 << failed;
        QTest::newRow("-1e24 too long for text") << "d:-1e24" << 3 << failed;
        // The value is cut to the target's width and then stored as int: 300 - 256 is 44 and 200 -
        // 256 is -56. For a short, which keeps its own code 10, 70000 - 65536 is 4464.
        QTest::newRow("int 300 to unsigned char") << "i:300" << 8 << "9:44";
        QTest::newRow("int 200 to signed char") << "i:200" << 11 << "9:-56";
        QTest::newRow("int to short wraps") << "i:70000" << 10 << "10:4464";
        // The fraction goes first, then the wrap: -1.5 becomes -1 and then 4294967295; 70000.5
        // becomes 70000 and then 4464.
        QTest::newRow("-1.5 to unsigned") << "d:-1.5" << 6 << "6:4294967295";
        QTest::newRow("70000.5 to unsigned short") << "d:70000.5" << 7 << "7:4464";
        QTest::newRow("2.75 to float") << "d:2.75" << 5 << "9:2";
        QTest::newRow("300.7 to unsigned char") << "d:300.7" << 8 << "9:44";
        QTest::newRow("-2.9 to int") << "d:-2.9" << 9 << "9:-2";
        QTest::newRow("int to double") << "i:-3" << 4 << "4:-3";
        QTest::newRow("unsigned to int") << "u:4294967295" << 9 << "9:-1";
        QTest::newRow("time to text") << "ft:1_2" << 3 << "3:1_2";
        // A value that has the target type already is not accepted as a matter of course: text and
        // bool are, time and blob are not.
        QTest::newRow("time to time") << "ft:1_2" << 13 << failed;
        QTest::newRow("time to int") << "ft:1_2" << 9 << failed;
        QTest::newRow("blob to text") << "blob:610062000000" << 3 << "3:ab";
        // The third byte is half a character and is dropped, and the terminator the blob lacks is
        // supplied.
        QTest::newRow("blob without terminator") << "blob:610062" << 3 << "3:a";
        QTest::newRow("blob to blob") << "blob:6162" << 14 << failed;
        QTest::newRow("empty to text") << "empty" << 3 << failed;
        QTest::newRow("id to text") << "guid:000102030405060708090a0b0c0d0e0f" << 3 << failed;
        QTest::newRow("to 0") << "i:5" << 0 << failed;
        QTest::newRow("to 1") << "i:5" << 1 << failed;
        QTest::newRow("to 2") << "i:5" << 2 << failed;
        QTest::newRow("to 15") << "t:x" << 15 << failed;
        QTest::newRow("to 16") << "i:5" << 16 << failed;
        QTest::newRow("number to time") << "i:5" << 13 << failed;
        QTest::newRow("number to blob") << "i:5" << 14 << failed;
        // Out-of-range floating values saturate through 64 bits, then keep
        // their low bits: defined, and no sanitizer report.
        QTest::newRow("1e300 to int") << "d:1e300" << 9 << "9:-1";
        // 1e300 stops at the largest 64-bit integer, whose low 32 bits are all ones, -1 as int.
        // -1e300 stops at the smallest, 0x8000000000000000, whose low bits are 0. Infinity to
        // short takes the low 16 ones, again -1.
        QTest::newRow("-1e300 to unsigned") << "d:-1e300" << 6 << "6:0";
        QTest::newRow("NaN to int") << "d:nan" << 9 << "9:0";
        QTest::newRow("inf to short") << "d:inf" << 10 << "10:-1";
        QTest::newRow("1e300 to float") << "d:1e300" << 5 << "9:-1";
    }
    void changeType()
    {
        QFETCH(QString, source);
        QFETCH(int, target);
        QFETCH(QString, expected);
        Variant v = makeVariant(source);
        v.SetPropId(11);
        // dest begins as an owned text, so a success has to release it and a failure has to leave
        // it, which the check in the failing branch reads back.
        Variant dest = makeVariant("t:untouched");
        const bool ok = v.ChangeType(target, &dest);
        QCOMPARE(ok ? describe(dest) : QString(failed), expected);
        QCOMPARE(describe(v), describe(makeVariant(source))); // source unchanged
        if (ok)
            QCOMPARE(dest.GetPropId(), (unsigned short)11);
        else
            QCOMPARE(describe(dest), QString("3:untouched"));
        // In place gives the same result.
        Variant inPlace = makeVariant(source);
        // The one-argument form converts the value itself and must leave it whole on failure, so
        // the old payload cannot be given up before the conversion is known to work.
        QCOMPARE(inPlace.ChangeType(target) ? describe(inPlace) : QString(failed), expected);
        if (!ok)
            QCOMPARE(describe(inPlace), describe(makeVariant(source)));
    }

    void changeTypeLongNumericText()
    {
        const std::u16string digits(70, u'7');
        Variant v(digits.c_str());
        QVERIFY(v.ChangeType(4));
        // Compared with the first 63 of the 70 digits: the text is cut to 63 characters before it
        // is converted, not refused.
        QCOMPARE(v.GetValue<double>(), UdsTextToDouble(std::u16string(63, u'7').c_str()));
        // A blob made from a text is independent of it.
        Variant text(u"ab");
        Variant blob;
        QVERIFY(text.ChangeType(14, &blob));
        text.Clear();
        QCOMPARE(describe(blob), QString("14:610062000000"));
        Variant back;
        QVERIFY(blob.ChangeType(3, &back));
        blob.Clear();
        QCOMPARE(describe(back), QString("3:ab"));
    }

    // The receiver decides. A text takes only '+' and appends the operand as text; a number turns
    // a text operand into its own type first. Between numbers a double makes the result double,
    // else an unsigned int makes it unsigned, and the rest ends as int, code 9, as with two
    // shorts. A bool may be an operand but not a receiver.
    void applyBinary_data()
    {
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("operand");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text + int") << "t:ab" << "+" << "i:5" << "3:ab5";
        QTest::newRow("text - int") << "t:ab" << "-" << "i:5" << failed;
        QTest::newRow("text + text") << "t:ab" << "+" << "t:cd" << "3:abcd";
        QTest::newRow("null text + text") << "t" << "+" << "t:cd" << "3:cd";
        QTest::newRow("text + null text") << "t:ab" << "+" << "t" << "3:ab";
        QTest::newRow("text * text") << "t:ab" << "*" << "t:cd" << failed;
        QTest::newRow("text + bool") << "t:ab" << "+" << "b:1" << "3:ab1";
        QTest::newRow("text + double") << "t:x" << "+" << "d:2.5" << "3:x2.500000";
        QTest::newRow("text + unsigned") << "t:x" << "+" << "u:4294967295" << "3:x4294967295";
        QTest::newRow("text + huge double") << "t:x" << "+" << "d:1e30" << failed;
        QTest::newRow("text + time") << "t:x" << "+" << "ft:1_2" << failed;
        QTest::newRow("int + text") << "i:7" << "+" << "t:5" << "9:12";
        QTest::newRow("int + bad text") << "i:7" << "+" << "t:x" << failed;
        QTest::newRow("double + text") << "d:2.5" << "+" << "t:1.5" << "4:4";
        QTest::newRow("bool + text") << "b:1" << "+" << "t:1" << failed;
        QTest::newRow("7 / 2") << "i:7" << "/" << "i:2" << "9:3";
        QTest::newRow("-7 / 2") << "i:-7" << "/" << "i:2" << "9:-3";
        QTest::newRow("7 / 2.0") << "i:7" << "/" << "d:2" << "4:3.5";
        QTest::newRow("7 * 3") << "i:7" << "*" << "i:3" << "9:21";
        QTest::newRow("short + short") << "s:30000" << "+" << "s:30000" << "9:60000";
        QTest::newRow("unsigned - int") << "u:1" << "-" << "i:2" << "6:4294967295";
        QTest::newRow("int + unsigned") << "i:-1" << "+" << "u:0" << "6:4294967295";
        QTest::newRow("int * double") << "i:3" << "*" << "d:0.5" << "4:1.5";
        QTest::newRow("int + bool") << "i:3" << "+" << "b:1" << "9:4";
        QTest::newRow("bool + int") << "b:1" << "+" << "i:1" << failed;
        QTest::newRow("int + empty") << "i:5" << "+" << "empty" << failed;
        QTest::newRow("empty + int") << "empty" << "+" << "i:5" << failed;
        QTest::newRow("int % int") << "i:5" << "%" << "i:2" << failed;
        QTest::newRow("time + int") << "ft:1_2" << "+" << "i:1" << failed;
        QTest::newRow("int + blob") << "i:1" << "+" << "blob:01" << failed;
        // Dividing by zero is a result for doubles and a refusal for integers, where C++ leaves it
        // undefined; a text "0" is converted first and refused as well.
        QTest::newRow("double / 0") << "d:1" << "/" << "i:0" << "4:inf";
        QTest::newRow("0.0 / 0") << "d:0" << "/" << "d:0" << "4:nan";
        // Wrapping modulo 2^32 without undefined behaviour.
        QTest::newRow("INT_MAX + 1") << "i:2147483647" << "+" << "i:1" << "9:-2147483648";
        QTest::newRow("INT_MIN - 1") << "i:-2147483648" << "-" << "i:1" << "9:2147483647";
        // 2147483648 does not fit an int and wraps back to -2147483648. A plain C++ division of
        // these two is undefined and traps on some processors, so it has to be handled apart.
        QTest::newRow("INT_MIN / -1") << "i:-2147483648" << "/" << "i:-1" << "9:-2147483648";
        QTest::newRow("INT_MIN * -1") << "i:-2147483648" << "*" << "i:-1" << "9:-2147483648";
        QTest::newRow("65536 * 65536") << "i:65536" << "*" << "i:65536" << "9:0";
        QTest::newRow("ushort * ushort") << "us:65535" << "*" << "us:65535" << "9:-131071";
        QTest::newRow("short * short") << "s:-32768" << "*" << "s:-32768" << "9:1073741824";
        QTest::newRow("unsigned 0 - 1") << "u:0" << "-" << "u:1" << "6:4294967295";
        QTest::newRow("unsigned max * max") << "u:4294967295" << "*" << "u:4294967295" << "6:1";
        QTest::newRow("int / 0") << "i:1" << "/" << "i:0" << failed;
        QTest::newRow("unsigned / 0") << "u:1" << "/" << "u:0" << failed;
        QTest::newRow("int / text 0") << "i:1" << "/" << "t:0" << failed;
    }
    void applyBinary()
    {
        QFETCH(QString, receiver);
        QFETCH(QString, op);
        QFETCH(QString, operand);
        QFETCH(QString, expected);
        QCOMPARE(runBinary(receiver, op.at(0).toLatin1(), operand), expected);
    }

    void applyBinaryWithItself()
    {
        Variant v(u"ab");
        // Receiver and operand are one object. The joined text has to be complete before the old
        // one is freed, or the second half would be read from released memory.
        QVERIFY(v.ApplyBinary('+', v));
        QCOMPARE(describe(v), QString("3:abab"));
        Variant n(21);
        QVERIFY(n.ApplyBinary('+', n));
        QCOMPARE(describe(n), QString("9:42"));
    }

    void applyUnary_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("expected");
        // An unsigned int stays unsigned and wraps. Both 16-bit kinds become int first, which is
        // why -(-32768) can be 32768 and minus an unsigned 7 can be -7.
        QTest::newRow("- unsigned 1") << "u:1" << "-" << "6:4294967295";
        QTest::newRow("- short 5") << "s:5" << "-" << "9:-5";
        QTest::newRow("- short min") << "s:-32768" << "-" << "9:32768";
        QTest::newRow("- ushort") << "us:7" << "-" << "9:-7";
        QTest::newRow("- int min") << "i:-2147483648" << "-" << "9:-2147483648";
        QTest::newRow("- double") << "d:2.5" << "-" << "4:-2.5";
        QTest::newRow("! double 0") << "d:0" << "!" << "12:1";
        QTest::newRow("! int 3") << "i:3" << "!" << "12:0";
        QTest::newRow("! NaN") << "d:nan" << "!" << "12:0";
        QTest::newRow("! bool") << "b:1" << "!" << "12:0";
        QTest::newRow("- bool") << "b:1" << "-" << failed;
        QTest::newRow("! text") << "t:x" << "!" << failed;
        QTest::newRow("- empty") << "empty" << "-" << failed;
        QTest::newRow("~ int") << "i:5" << "~" << failed;
        QTest::newRow("- time") << "ft:1_2" << "-" << failed;
    }
    void applyUnary()
    {
        QFETCH(QString, value);
        QFETCH(QString, op);
        QFETCH(QString, expected);
        Variant v = makeVariant(value);
        const bool ok = v.ApplyUnary(op.at(0).toLatin1());
        QCOMPARE(ok ? describe(v) : QString(failed), expected);
        if (!ok)
            QCOMPARE(describe(v), describe(makeVariant(value)));
    }

    // The answers are 1 for less, 2 for greater, 4 for equal and 0 for two values that cannot be
    // compared. The order of the two matters: a bool accepts a number on its right, but a number
    // does not accept a bool.
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("int = ushort") << "i:3" << "us:3" << 4;
        QTest::newRow("double = int") << "d:2" << "i:2" << 4;
        QTest::newRow("abc < abd") << "t:abc" << "t:abd" << 1;
        QTest::newRow("abc > ABC") << "t:abc" << "t:ABC" << 2;
        QTest::newRow("int = text") << "i:12" << "t:12" << 4;
        // The text is converted to the receiver's int, 12.9 to 12, and so counts as equal. With
        // the text on the left and a double on the right the fraction counts: 1.5 is greater than
        // 1.
        QTest::newRow("int = text 12.9") << "i:12" << "t:12.9" << 4;
        QTest::newRow("int vs bad text") << "i:12" << "t:x" << 0;
        QTest::newRow("text 10 > int 9") << "t:10" << "i:9" << 2;
        QTest::newRow("double = text") << "d:1.5" << "t:1.5" << 4;
        QTest::newRow("text 1.5 > double 1") << "t:1.5" << "d:1" << 2;
        QTest::newRow("bool vs text") << "b:1" << "t:1" << 0;
        QTest::newRow("int vs bool") << "i:1" << "b:1" << 0;
        QTest::newRow("text vs bool") << "t:1" << "b:1" << 0;
        QTest::newRow("false = int 0") << "b:0" << "i:0" << 4;
        QTest::newRow("true vs int 5") << "b:1" << "i:5" << 1;
        QTest::newRow("true vs double 0.5") << "b:1" << "d:0.5" << 2;
        QTest::newRow("bool = bool") << "b:1" << "b:1" << 4;
        QTest::newRow("times equal") << "ft:1_2" << "ft:1_2" << 4;
        QTest::newRow("time vs int") << "ft:1_2" << "i:1" << 0;
        QTest::newRow("time vs text") << "ft:1_2" << "t:1_2" << 0;
        QTest::newRow("time vs empty") << "ft:1_2" << "empty" << 0;
        QTest::newRow("int vs time") << "i:1" << "ft:1_2" << 0;
        // The second number is compared without sign, so 2147483648 is above 1. When the second
        // ones are equal the first decides, as in the next row.
        QTest::newRow("time high bit") << "ft:0_2147483648" << "ft:0_1" << 2;
        QTest::newRow("time low half") << "ft:1_5" << "ft:2_5" << 1;
        QTest::newRow("equal blobs") << "blob:6162" << "blob:6162" << 0;
        QTest::newRow("equal ids") << "guid:000102030405060708090a0b0c0d0e0f" << "guid:000102030405060708090a0b0c0d0e0f" << 4;
        QTest::newRow("id 80 > 7f") << "guid:800102030405060708090a0b0c0d0e0f" << "guid:7f0102030405060708090a0b0c0d0e0f" << 2;
        QTest::newRow("id vs int") << "guid:800102030405060708090a0b0c0d0e0f" << "i:1" << 0;
        QTest::newRow("empty vs int") << "empty" << "i:5" << 0;
        QTest::newRow("int vs empty") << "i:5" << "empty" << 0;
        QTest::newRow("5 vs 5.5") << "i:5" << "d:5.5" << 1;
        QTest::newRow("5 vs 4.5") << "i:5" << "d:4.5" << 2;
        QTest::newRow("-5 vs -5.5") << "i:-5" << "d:-5.5" << 1;
        QTest::newRow("5.5 vs 5") << "d:5.5" << "i:5" << 2;
        // Between 32-bit integers the operand is taken in the receiver's type. For an unsigned 1,
        // -1 is 4294967295 and larger; for an int 1, 4294967295 is -1 and smaller. Two 16-bit
        // values meet as int instead, so -1 stays below 65535.
        QTest::newRow("unsigned 1 vs -1") << "u:1" << "i:-1" << 1;
        QTest::newRow("int 1 vs unsigned max") << "i:1" << "u:4294967295" << 2;
        QTest::newRow("int -1 = unsigned max") << "i:-1" << "u:4294967295" << 4;
        QTest::newRow("short -1 vs ushort max") << "s:-1" << "us:65535" << 1;
        QTest::newRow("text vs null text") << "t:a" << "t" << 2;
        QTest::newRow("null text vs null text") << "t" << "t" << 4;
        QTest::newRow("null text vs int") << "t" << "i:1" << 0;
        // NaN and out-of-range operands compare without undefined behaviour.
        QTest::newRow("NaN vs NaN") << "d:nan" << "d:nan" << 1;
        QTest::newRow("int vs NaN") << "i:5" << "d:nan" << 2;
        QTest::newRow("int vs 1e300") << "i:5" << "d:1e300" << 2;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const Variant x = makeVariant(a);
        const Variant y = makeVariant(b);
        QCOMPARE(x.Compare(y), expected);
        // The operator reports a difference for 0 as well, so two values that cannot be compared
        // are unequal, even two empty ones.
        QCOMPARE(x != y, expected != 4);
    }

    void compareWithPlainValues()
    {
        QCOMPARE(makeVariant("i:0").Compare(0), 4);
        QCOMPARE(makeVariant("b:0").Compare(0), 4);
        QCOMPARE(makeVariant("d:2.5").Compare(2.5f), 4);
        QCOMPARE(makeVariant("i:3").Compare((unsigned short)4), 1);
        // -1 taken modulo 2^16 in the receiver's type is 65535.
        QCOMPARE(makeVariant("us:4").Compare((signed char)-1), 1);
        QCOMPARE(makeVariant("t:5").Compare(true), 0);
        QCOMPARE(makeVariant("i:1").Compare(true), 0);
        QCOMPARE(makeVariant("b:1").Compare(true), 4);
        QCOMPARE(makeVariant("t:7").Compare(7u), 4);
        QCOMPARE(makeVariant("t:abc").Compare(u"abd"), 1);
        // The text becomes a number, 9 below 10. Compared as texts, "9" would come after "10".
        QCOMPARE(makeVariant("i:9").Compare(u"10"), 1);
        QCOMPARE(makeVariant("b:1").Compare(u"1"), 0);
        QVERIFY(makeVariant("empty") != makeVariant("empty"));
        QVERIFY(!(makeVariant("i:5") != makeVariant("d:5")));
    }

    void applyLogical_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected"); // "true", "false" or fail
        // The operands are tested for being non-zero, not combined bit by bit, so 2 and 0.5 give
        // true.
        QTest::newRow("2 & 0.5") << "i:2" << "&" << "d:0.5" << "true";
        QTest::newRow("0 | false") << "i:0" << "|" << "b:0" << "false";
        QTest::newRow("true & 0") << "b:1" << "&" << "i:0" << "false";
        QTest::newRow("0 | 7") << "i:0" << "|" << "us:7" << "true";
        QTest::newRow("NaN & 1") << "d:nan" << "&" << "i:1" << "true";
        QTest::newRow("text operand") << "i:1" << "&" << "t:1" << failed;
        QTest::newRow("text receiver") << "t:1" << "&" << "i:1" << failed;
        QTest::newRow("empty") << "empty" << "|" << "i:1" << failed;
        QTest::newRow("time") << "ft:1_2" << "|" << "i:1" << failed;
        QTest::newRow("xor") << "i:1" << "^" << "i:1" << "fail false";
    }
    void applyLogical()
    {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        // Starts as true so that a refusal which leaves the result alone differs from one that
        // writes false. An unknown operator such as '^' does write false; the other refused rows
        // do not.
        bool result = true;
        const bool ok = makeVariant(a).ApplyLogical(op.at(0).toLatin1(), &result, makeVariant(b));
        QString got;
        if (ok)
            got = result ? "true" : "false";
        else
            got = result ? QString(failed) : QString("fail false");
        QCOMPARE(got, expected);
    }

    void like_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("expected");
        // '%' stands for a run of characters, also an empty one, and '?' for exactly one. Case
        // counts, and the pattern has to cover the whole text.
        for (const char *p : {"abc", "a%", "%c", "%b%", "a?c", "%", "a%c", "?b?"})
            QTest::newRow(qPrintable(QString("abc ~ %1").arg(p))) << "t:abc" << QString("t:") + p << true;
        for (const char *p : {"ab", "abcd", "%?", "?", "Abc", ""})
            QTest::newRow(qPrintable(QString("abc !~ '%1'").arg(p))) << "t:abc" << QString("t:") + p << false;
        QTest::newRow("empty ~ %") << "t:" << "t:%" << true;
        QTest::newRow("empty ~ empty") << "t:" << "t:" << true;
        QTest::newRow("empty !~ ?") << "t:" << "t:?" << false;
        // What follows a '%' is matched at the first place it occurs. In "abab" that is index 0
        // for "ab", and the last two characters are left over, so the pattern fails; a closing '%'
        // as in "%b%" takes them up.
        QTest::newRow("abab !~ %ab") << "t:abab" << "t:%ab" << false;
        QTest::newRow("abab !~ %b") << "t:abab" << "t:%b" << false;
        QTest::newRow("abab ~ %b%") << "t:abab" << "t:%b%" << true;
        QTest::newRow("abab ~ ab%") << "t:abab" << "t:ab%" << true;
        QTest::newRow("int receiver") << "i:5" << "t:%" << false;
        QTest::newRow("int pattern") << "t:5" << "i:5" << false;
        QTest::newRow("null text") << "t" << "t:%" << false;
    }
    void like()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, expected);
        const Variant t = makeVariant(text);
        const Variant p = makeVariant(pattern);
        QCOMPARE(t.Like(p), expected);
        if (p.GetType() == 3)
            QCOMPARE(t.Like(p.GetString()), expected);
    }

    void streamForm_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        // A value starts with its type code in 4 bytes, low byte first. A text follows with a byte
        // count that includes the terminator, 6 for "hi", and a null text with a count of 0.
        // Numbers have no count, and a blob has its plain length.
        QTest::newRow("text") << "t:hi" << QByteArray::fromHex("03000000" "06000000" "680069000000");
        QTest::newRow("null text") << "t" << QByteArray::fromHex("03000000" "00000000");
        QTest::newRow("bool") << "b:1" << QByteArray::fromHex("0c000000" "01");
        QTest::newRow("empty") << "empty" << QByteArray::fromHex("00000000");
        QTest::newRow("int") << "i:-2" << QByteArray::fromHex("09000000" "feffffff");
        QTest::newRow("unsigned") << "u:7" << QByteArray::fromHex("06000000" "07000000");
        QTest::newRow("short") << "s:-2" << QByteArray::fromHex("0a000000" "feff");
        QTest::newRow("ushort") << "us:513" << QByteArray::fromHex("07000000" "0102");
        QTest::newRow("double") << "d:2.5" << QByteArray::fromHex("04000000" "0000000000000440");
        QTest::newRow("time") << "ft:1_2" << QByteArray::fromHex("0d000000" "01000000" "02000000");
        QTest::newRow("blob") << "blob:6162" << QByteArray::fromHex("0e000000" "02000000" "6162");
        QTest::newRow("empty blob") << "blob:" << QByteArray::fromHex("0e000000" "00000000");
        QTest::newRow("id") << "guid:000102030405060708090a0b0c0d0e0f"
                            << QByteArray::fromHex("0f000000" "000102030405060708090a0b0c0d0e0f");
    }
    void streamForm()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        const Variant v = makeVariant(value);
        ByteStream out;
        QVERIFY(v.Write(&out));
        QCOMPARE(out.data.toHex(), bytes.toHex());
        ByteStream in(bytes);
        // Read has an owned text to replace here. The check on remaining shows that it takes
        // exactly the bytes Write made, so values can follow one another in a stream.
        Variant back = makeVariant("t:previous");
        QVERIFY(back.Read(&in));
        QCOMPARE(describe(back), describe(v));
        QCOMPARE(in.remaining(), 0);
    }

    void streamRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // the value afterwards, or fail
        // Codes 5, 8 and 11 are accepted on reading with their own widths and stored as int. Here
        // the bytes are the float 2.5, which ends as 2.
        QTest::newRow("float") << QByteArray::fromHex("05000000" "00002040") << "9:2";
        QTest::newRow("unsigned char") << QByteArray::fromHex("08000000" "c8") << "9:200";
        QTest::newRow("signed char") << QByteArray::fromHex("0b000000" "fd") << "9:-3";
        QTest::newRow("bool 2") << QByteArray::fromHex("0c000000" "02") << "12:1";
        // The count is in bytes. Of 3 bytes only one whole character is used, and the terminator
        // is supplied, also when all 4 bytes of the next row hold characters.
        QTest::newRow("odd text count") << QByteArray::fromHex("03000000" "03000000" "610000") << "3:a";
        QTest::newRow("no terminator") << QByteArray::fromHex("03000000" "04000000" "61006200") << "3:ab";
        QTest::newRow("code 16") << QByteArray::fromHex("10000000") << failed;
        QTest::newRow("code 1") << QByteArray::fromHex("01000000" "00000000") << failed;
        QTest::newRow("code 2") << QByteArray::fromHex("02000000") << failed;
        QTest::newRow("code -1") << QByteArray::fromHex("ffffffff") << failed;
        QTest::newRow("no code") << QByteArray::fromHex("0900") << failed;
        QTest::newRow("short double") << QByteArray::fromHex("04000000" "00000000") << failed;
        QTest::newRow("text ends early") << QByteArray::fromHex("03000000" "06000000" "6800") << failed;
        QTest::newRow("no text count") << QByteArray::fromHex("03000000" "0600") << failed;
        QTest::newRow("negative text count") << QByteArray::fromHex("03000000" "feffffff" "6100") << failed;
        QTest::newRow("huge text count") << QByteArray::fromHex("03000000" "ffffff7f" "61006200") << failed;
        QTest::newRow("huge blob count") << QByteArray::fromHex("0e000000" "ffffffff" "01020304") << failed;
        QTest::newRow("short id") << QByteArray::fromHex("0f000000" "0001020304") << failed;
        QTest::newRow("half a time") << QByteArray::fromHex("0d000000" "01000000") << failed;
    }
    void streamRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        ByteStream in(bytes);
        Variant v = makeVariant("t:previous");
        const bool ok = v.Read(&in);
        QCOMPARE(ok ? describe(v) : QString(failed), expected);
        // A failed Read keeps the old value, so the old payload cannot be given up before the new
        // one has been read whole.
        if (!ok)
            QCOMPARE(describe(v), QString("3:previous"));
        // No single request may exceed 64 KiB, so a long payload has to be read in pieces and a
        // count such as 0x7FFFFFFF cannot turn into one huge read.
        QVERIFY(in.largestRead <= 64 * 1024);
    }

    void streamWriteFailures()
    {
        // A stream with room for the code only.
        class Tight : public zepCSeqStream
        {
        public:
            // Takes what still fits and returns 0 even when that is less than asked. Write has to
            // look at the count in done, since the return value alone shows no failure.
            int Write(const void *, std::uint32_t length, std::uint32_t *done) override
            {
                const std::uint32_t n = std::min(length, room);
                room -= n;
                *done = n;
                return 0;
            }
            int Read(void *, std::uint32_t, std::uint32_t *done) override
            {
                *done = 0;
                return 0;
            }
            std::uint32_t room = 4;
        };
        for (const char *spec : {"t:abc", "i:1", "d:1", "blob:01", "ft:1_2", "b:1"}) {
            Tight tight;
            QVERIFY2(!makeVariant(QString(spec)).Write(&tight), spec);
        }
        CEPROPVAL odd;
        std::memset(&odd, 0, sizeof odd);
        odd.propid = MakePropID(1, 20);
        Variant unsupported;
        unsupported.FromPropVal(odd);
        ByteStream out;
        QVERIFY(!unsupported.Write(&out));
        // The code goes out before the payload is found to be unsupported, so a failed Write can
        // leave 4 bytes behind in the stream.
        QCOMPARE(out.data.toHex(), QByteArray("01000000"));
    }

    void ansiHelpers()
    {
        // Byte 0x80 is the euro sign in Windows code page 1252, not in Latin-1. The result is a
        // new array that the caller frees with delete[].
        char16_t *wide = AnsiToUnicode("\x80uro");
        QCOMPARE(QString::fromUtf16(wide), QString::fromUtf8("€uro"));
        delete[] wide;
        // The first character has a byte in the code page, 0xE9; the second has none and becomes
        // '?' instead of failing the conversion.
        char *narrow = UnicodeToAnsi(u"\u00e9\u4e2d");
        QCOMPARE(QByteArray(narrow), QByteArray("\xe9?"));
        delete[] narrow;
        QVERIFY(AnsiToUnicode(nullptr) == nullptr);
    }
};
ZW_TEST(TestVariant)

#include "tst_zepCStdVariantT.moc"
