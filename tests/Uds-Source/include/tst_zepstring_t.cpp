// zepstring_t, the free text routines and zepCStrConv.
#include "zwtest.h"

#include "ByteStream.h"
#include "UdsText.h"
#include "zepCStrConv.h"
#include "zepstring_t.h"

#include <clocale>
#include <cstring>
#include <map>
#include <utility>

namespace {
// A null pointer becomes a null QString, which QCOMPARE treats as equal to an empty one. Tests
// that care about the difference therefore check IsNull() as well.
QString q(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}
QString q(const zepstring_t &s)
{
    return q(s.c_str());
}
// A null text in a table row: the QString is null.
std::u16string u(const QString &s)
{
    // A null QString comes out as an empty u16string, so callers test isNull() themselves and pass
    // nullptr when the row means a null text.
    return s.toStdU16String();
}
} // namespace

class TestZepString : public QObject
{
    Q_OBJECT
private slots:
    void nullAndEmptyDiffer()
    {
        // The strings none and none2 have no buffer, while empty has one that holds just the
        // terminator. The class keeps these two states apart in comparisons, although both have no
        // characters.
        zepstring_t none, none2, empty(u"");
        QVERIFY(none == none2);
        QVERIFY(none == static_cast<const char16_t *>(nullptr));
        QVERIFY(!(none == u""));
        QVERIFY(none != empty);
        QVERIFY(empty == u"");
        QCOMPARE(empty.GetCapacity(), 1);
        QVERIFY(!(empty == static_cast<const char16_t *>(nullptr)));
        zepstring_t nullText(static_cast<const char16_t *>(nullptr));
        QVERIFY(nullText.IsNull());
        QVERIFY(zepstring_t(u"abc") == u"abc");
        QVERIFY(zepstring_t(u"abc") != u"abC");
        QVERIFY(zepstring_t(u"abc").EqualsNoCase(u"ABC"));
        QVERIFY(!zepstring_t(u"\u00e9").EqualsNoCase(u"\u00c9")); // only A-Z fold
        QVERIFY(none.EqualsNoCase(nullptr));
        QVERIFY(!none.EqualsNoCase(u""));
    }

    void moveHandsTheBufferOver()
    {
        zepstring_t a(u"abc");
        const char16_t *buffer = a.c_str();
        zepstring_t b(std::move(a));
        // The same address shows that the move passes the buffer on instead of copying the text,
        // so a pointer from c_str() stays valid under the new owner.
        QCOMPARE(b.c_str(), buffer);
        QVERIFY(a.IsNull());
        QCOMPARE(a.GetCapacity(), 0);
        zepstring_t c(u"a longer text");
        // The target already has a longer buffer of its own. It must give that up and adopt the
        // one from b, rather than copy three units into what it has.
        c = std::move(b);
        QCOMPARE(c.c_str(), buffer);
        QVERIFY(c == u"abc");
        QVERIFY(b.IsNull());
        a = u"reused after the move";
        QVERIFY(a == u"reused after the move");
    }

    void assignAndAppendCapacity()
    {
        zepstring_t s(u"abcd");
        // Capacity counts the terminator: 4 units plus 1.
        QCOMPARE(s.GetCapacity(), 5);
        const char16_t *buffer = s.c_str();
        s = u"xy";
        QCOMPARE(s.c_str(), buffer); // shorter: reused
        QCOMPARE(s.GetCapacity(), 5);
        s = u"12345"; // length equals the capacity: new buffer of length + 1
        QCOMPARE(s.GetCapacity(), 6);
        QCOMPARE(q(s), QString("12345"));
        // The source points into the string's own buffer, so freeing or clearing that buffer
        // before the copy would lose the text.
        s = s.c_str(); // itself
        QCOMPARE(q(s), QString("12345"));
        s = s;
        QCOMPARE(q(s), QString("12345"));

        zepstring_t a;
        a.Append(u"abc");
        QCOMPARE(a.GetLength(), 3);
        // In both growths in this test the new capacity is the new length plus 9: 3 + 9 = 12 here
        // and 12 + 9 = 21 below. The spare room lets later short appends keep the buffer.
        QCOMPARE(a.GetCapacity(), 12);
        const char16_t *before = a.c_str();
        a += u"def";
        QCOMPARE(a.c_str(), before);
        a.Append(u"ghijkl", 6); // reaches 12 units
        // Twelve units and a terminator need 13 places, one more than the 12 available, so this
        // append has to grow the buffer where the one before it did not.
        QCOMPARE(a.GetCapacity(), 21);
        QCOMPARE(q(a), QString("abcdefghijkl"));
        // A null text and a count of 0 are both accepted and append nothing.
        a.Append(nullptr);
        a.Append(u"xyz", 0);
        QCOMPARE(a.GetLength(), 12);
        a += u'!';
        // The string is its own source and has to grow: 13 + 13 units do not fit in 21. The old
        // buffer must stay readable until its text has been copied.
        a += a;
        QCOMPARE(q(a), QString("abcdefghijkl!abcdefghijkl!"));
        const zepstring_t b = zepstring_t(u"ab") + u"cd" + zepstring_t(u"ef");
        QCOMPARE(q(b), QString("abcdef"));
        zepstring_t narrow;
        // Narrow text is read as Windows-1252, where byte E9 is é and byte 80 is the euro sign.
        narrow = "Caf\xE9 \x80";
        QCOMPARE(q(narrow), QString::fromUtf8("Café €"));
        narrow = static_cast<const char *>(nullptr);
        QVERIFY(narrow.IsNull());
    }

    void setLengthAndTrim()
    {
        zepstring_t none;
        // TrimRight turns a string without a buffer into an empty one with capacity 1, whereas
        // TrimLeft below leaves such a string null. Code that tests IsNull() after trimming
        // depends on which side was trimmed.
        none.TrimRight(u" ");
        QVERIFY(!none.IsNull());
        QCOMPARE(none.GetCapacity(), 1);
        QVERIFY(none != zepstring_t());

        zepstring_t untouched;
        untouched.TrimLeft(u" ");
        QVERIFY(untouched.IsNull());

        zepstring_t s(u" \t ab c \t");
        s.Trim(u" \t");
        QCOMPARE(q(s), QString("ab c"));
        s.SetLength(2);
        QCOMPARE(q(s), QString("ab"));
        // A negative length is ignored, so the text keeps its 2 units.
        s.SetLength(-1);
        QCOMPARE(q(s), QString("ab"));
        // A length beyond the text only reserves room: capacity becomes 40 + 1, while the text
        // still ends after 2 units.
        s.SetLength(40);
        QCOMPARE(s.GetCapacity(), 41);
        QCOMPARE(q(s), QString("ab")); // length stays
        zepstring_t mixed(u"MiXeD-1");
        QCOMPARE(q(mixed.MakeLower()), QString("mixed-1"));
        QCOMPARE(q(mixed.MakeUpper()), QString("MIXED-1"));
    }

    // Qt Test calls the slot with the _data suffix first and then runs the slot of the same name
    // once for each row.
    void mid_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected"); // null: a string without buffer
        // A count of 0 inside the text gives an empty string with a buffer, but a start at the
        // end, as in the next row, gives one without.
        QTest::newRow("0,0") << 0 << 0 << QString("");
        QTest::newRow("3,1") << 3 << 1 << QString();
        // A count of -1 takes the rest of the text, and a count that is too large, as in the next
        // row, is cut to what is left.
        QTest::newRow("1,-1") << 1 << -1 << QString("bc");
        QTest::newRow("1,5") << 1 << 5 << QString("bc");
        QTest::newRow("1,1") << 1 << 1 << QString("b");
        QTest::newRow("-1,1") << -1 << 1 << QString();
    }
    void mid()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QString, expected);
        const zepstring_t m = zepstring_t(u"abc").Mid(start, count);
        // The null state needs its own check because the comparison of texts below would accept an
        // empty string for a null one.
        QCOMPARE(m.IsNull(), expected.isNull());
        QCOMPARE(q(m), expected);
    }

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind"); // 0 Find, 1 FindNot, 2 ReverseFind, 3 ReverseFindNot
        QTest::addColumn<QString>("ch");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        QTest::newRow("find b") << "abcb" << 0 << "b" << 0 << 1;
        QTest::newRow("find b from 2") << "abcb" << 0 << "b" << 2 << 3;
        QTest::newRow("find from length") << "abcb" << 0 << "b" << 4 << -1;
        QTest::newRow("find negative start") << "abcb" << 0 << "b" << -1 << -1;
        // For the reverse searches a start of -1 means the end of the text, while the forward
        // search above finds nothing from -1.
        QTest::newRow("reverse find b") << "abcb" << 2 << "b" << -1 << 3;
        // The search begins at index 2, which holds c, and moves back to the b at index 1; the b
        // at index 3 is never seen.
        QTest::newRow("reverse find b from 2") << "abcb" << 2 << "b" << 2 << 1;
        QTest::newRow("reverse find missing") << "abcb" << 2 << "z" << -1 << -1;
        QTest::newRow("find not a") << "aab" << 1 << "a" << 0 << 2;
        QTest::newRow("find not all same") << "aaa" << 1 << "a" << 0 << -1;
        QTest::newRow("reverse find not b") << "abb" << 3 << "b" << -1 << 0;
        QTest::newRow("no buffer") << QString() << 0 << "a" << 0 << -1;
        QTest::newRow("no buffer reverse") << QString() << 2 << "a" << -1 << -1;
    }
    void find()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, ch);
        QFETCH(int, start);
        QFETCH(int, expected);
        const std::u16string t = u(text);
        const zepstring_t s(text.isNull() ? nullptr : t.c_str());
        const char16_t c = ch.at(0).unicode();
        const int got = kind == 0 ? s.Find(c, start)
                        : kind == 1 ? s.FindNot(c, start)
                        : kind == 2 ? s.ReverseFind(c, start)
                                    : s.ReverseFindNot(c, start);
        QCOMPARE(got, expected);
    }

    void copyOut()
    {
        const zepstring_t s(u"hello");
        char16_t wide[8];
        // The filler shows which units CopyTo writes and which it leaves alone.
        std::fill(wide, wide + 8, u'#');
        s.CopyTo(wide);
        QCOMPARE(q(wide), QString("hello"));
        std::fill(wide, wide + 8, u'#');
        s.CopyTo(wide, 3);
        QCOMPARE(wide[2], u'l');
        QCOMPARE(wide[3], u'#'); // no terminator when the text is longer
        char narrow[8];
        std::memset(narrow, '#', sizeof narrow);
        zepstring_t(u"\u20ac5").CopyToNarrow(narrow);
        // The literal is split because a hex escape takes in all the hex digits that follow it;
        // written as one piece, the 5 would become part of the escape.
        QCOMPARE(QByteArray(narrow), QByteArray("\x80" "5"));
        std::memset(narrow, '#', sizeof narrow);
        s.CopyToNarrow(narrow, 2);
        // The length is given because a copy cut to 2 bytes has no terminator, and the third byte
        // must still be the filler.
        QCOMPARE(QByteArray(narrow, 3), QByteArray("he#"));
    }

    void streamForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("null") << QString() << QByteArray::fromHex("0000000002");
        // The form is a 4-byte count of units, low byte first, then one byte for the unit size,
        // then the units. For "ab" that is 02000000, 02, 6100 and 6200.
        QTest::newRow("short") << QString("ab") << QByteArray::fromHex("02000000026100" "6200");
        QTest::newRow("non-latin") << QString::fromUtf8("\u20ac") << QByteArray::fromHex("0100000002ac20");
    }
    void streamForm()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const std::u16string t = u(text);
        const zepstring_t s(text.isNull() ? nullptr : t.c_str());
        ByteStream out;
        QVERIFY(s.Write(&out));
        QCOMPARE(out.data, bytes);
        ByteStream in(bytes);
        // The target starts with a text so that reading a null string has to clear it, not just
        // leave it as it was.
        zepstring_t back(u"previous");
        QVERIFY(back.Read(&in));
        QCOMPARE(back.IsNull(), text.isNull());
        QCOMPARE(q(back), text);
        QCOMPARE(in.remaining(), 0);
    }

    void readVariants_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected"); // the string afterwards
        // A unit size of 1 announces narrow text, so 3 units take 3 bytes, and Read widens them.
        QTest::newRow("ansi") << QByteArray::fromHex("0300000001616263") << true << "abc";
        QTest::newRow("ansi high byte") << QByteArray::fromHex("010000000180") << true << QString::fromUtf8("€");
        QTest::newRow("utf-16") << QByteArray::fromHex("0300000002610062006300") << true << "abc";
        // A count of 0 reads back as null, so this form cannot bring back an empty string that has
        // a buffer.
        QTest::newRow("empty is null") << QByteArray::fromHex("0000000002") << true << QString();
        // A unit size other than 1 or 2 is no failure here: Read returns true and the string keeps
        // its old text.
        QTest::newRow("unknown size") << QByteArray::fromHex("02000000046162636461626364") << true << "before";
        QTest::newRow("no count") << QByteArray::fromHex("030000") << false << "before";
        QTest::newRow("no size") << QByteArray::fromHex("03000000") << false << "before";
        // The count promises 3 units of 2 bytes, but only one unit follows. The string must stay
        // as it was, not end up half filled.
        QTest::newRow("ends early") << QByteArray::fromHex("03000000026100") << false << "before";
        QTest::newRow("negative count") << QByteArray::fromHex("ffffffff026100") << false << "before";
        // These bytes announce 2147483647 units with only 3 bytes behind them. Read has to fail on
        // the missing data, without first asking the stream for the whole length.
        QTest::newRow("huge count") << QByteArray::fromHex("ffffff7f02610062") << false << "before";
    }
    void readVariants()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        ByteStream in(bytes);
        zepstring_t s(u"before");
        QCOMPARE(s.Read(&in), ok);
        QCOMPARE(q(s), expected);
        // Never asked for the announced length at once.
        QVERIFY(in.largestRead <= 64 * 1024);
    }

    void orderings()
    {
        std::map<zepstring_t, int, zepstring_less> m;
        m[zepstring_t(u"b")] = 2;
        m[zepstring_t(u"")] = 1;
        m[zepstring_t()] = 0;
        m[zepstring_t(u"a")] = 3;
        QList<int> order;
        for (const auto &e : m)
            order << e.second;
        // The values only mark the keys: null sorts first, then the empty string, then a and b,
        // which gives 0, 1, 3, 2.
        QCOMPARE(order, (QList<int>{0, 1, 3, 2}));
        QVERIFY(zepstring_greater()(zepstring_t(u"b"), zepstring_t(u"a")));
        QVERIFY(!zepstring_greater()(zepstring_t(), zepstring_t(u"")));
    }
};
ZW_TEST(TestZepString)

class TestUdsText : public QObject
{
    Q_OBJECT
private slots:
    void likeMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("expected");
        QTest::newRow("prefix") << "abc" << "a%" << true;
        QTest::newRow("suffix") << "abc" << "%c" << true;
        // In these patterns % stands for a run of units, possibly empty, and ? for exactly one
        // unit.
        QTest::newRow("one unit") << "abc" << "a?c" << true;
        QTest::newRow("no wildcard shorter") << "abc" << "ab" << false;
        QTest::newRow("empty any") << "" << "%" << true;
        QTest::newRow("empty empty") << "" << "" << true;
        QTest::newRow("text empty pattern") << "abc" << "" << false;
        // The run stops at the first "ab", at index 0. The pattern is then used up while "ab" is
        // left over, and no later occurrence is tried, so the match fails. With "aab" further down
        // the first occurrence also ends the text, so it succeeds.
        QTest::newRow("no backtracking") << "abab" << "%ab" << false;
        QTest::newRow("two runs") << "aXbXc" << "a%b%c" << true;
        QTest::newRow("case-sensitive") << "ABC" << "abc" << false;
        QTest::newRow("exact") << "abc" << "abc" << true;
        QTest::newRow("question at end") << "ab" << "ab?" << false;
        QTest::newRow("only questions") << "abc" << "???" << true;
        QTest::newRow("middle") << "xxabcyy" << "%abc%" << true;
        QTest::newRow("first occurrence kept") << "aab" << "%ab" << true;
        QTest::newRow("literal after question") << "abc" << "?bc" << true;
        QTest::newRow("literal empty text") << "" << "a" << false;
        // A null text matches nothing, not even %, although an empty text does match it.
        QTest::newRow("null text") << QString() << "%" << false;
        QTest::newRow("null pattern") << "abc" << QString() << false;
    }
    void likeMatch()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, expected);
        const std::u16string t = u(text), p = u(pattern);
        QCOMPARE(UdsLikeMatch(text.isNull() ? nullptr : t.c_str(), pattern.isNull() ? nullptr : p.c_str()), expected);
    }

    void wcsCmp_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        QTest::newRow("both null") << QString() << QString() << -1 << 0;
        QTest::newRow("first null") << QString() << "a" << -1 << -1;
        QTest::newRow("second null") << "a" << QString() << -1 << 1;
        QTest::newRow("equal") << "abc" << "abc" << -1 << 0;
        QTest::newRow("less") << "abc" << "abd" << -1 << -1;
        QTest::newRow("prefix less") << "ab" << "abc" << -1 << -1;
        QTest::newRow("n units") << "abX" << "abY" << 2 << 0;
        // Units compare as unsigned: FF00 is above 61, but as a signed 16-bit value it would be
        // negative and sort first. The expected 1 also shows that the result is a sign, not the
        // difference of the units.
        QTest::newRow("unsigned units") << QString::fromUtf8("\uff00") << "a" << -1 << 1;
    }
    void wcsCmp()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, n);
        QFETCH(int, expected);
        const std::u16string x = u(a), y = u(b);
        QCOMPARE(UdsWcsCmp(a.isNull() ? nullptr : x.c_str(), b.isNull() ? nullptr : y.c_str(), n), expected);
        // The case-blind comparison takes no count, so it is checked only on rows that compare
        // whole texts, and here only on those with a null side.
        if (n == -1 && (a.isNull() || b.isNull()))
            QCOMPARE(UdsWcsICmp(a.isNull() ? nullptr : x.c_str(), b.isNull() ? nullptr : y.c_str()), expected);
    }

    void wcsCopyFromOddAddress()
    {
        // The array is aligned to 4 so that raw + 1 is certain to be an odd address.
        alignas(4) unsigned char raw[32] = {};
        const char16_t text[] = u"Stra\u00dfe";
        // The bytes are copied with memcpy because storing char16_t values directly at an odd
        // address is undefined behaviour.
        std::memcpy(raw + 1, text, sizeof text);
        char16_t fromOdd[16], fromEven[16];
        std::fill(fromOdd, fromOdd + 16, u'#');
        std::fill(fromEven, fromEven + 16, u'#');
        UdsWcsCopy(fromOdd, raw + 1, -1);
        UdsWcsCopy(fromEven, text, -1);
        QCOMPARE(q(fromOdd), q(fromEven));
        QCOMPARE(UdsWcsLen(static_cast<const void *>(raw + 1)), 6);
        std::fill(fromOdd, fromOdd + 16, u'#');
        // With a count of 3 the copy from an odd address writes S, t and r and stops, adding no
        // terminator, so unit 3 keeps its filler.
        UdsWcsCopy(fromOdd, raw + 1, 3);
        QCOMPARE(fromOdd[2], u'r');
        QCOMPARE(fromOdd[3], u'#');
        // From an even address n units are zero-padded, as wcsncpy does.
        std::fill(fromEven, fromEven + 16, u'#');
        UdsWcsCopy(fromEven, u"ab", 5);
        // Two units are text and units 2 to 4 are zeros, which makes 5 in all; unit 5 must stay
        // untouched.
        QCOMPARE(fromEven[4], u'\0');
        QCOMPARE(fromEven[5], u'#');
        // A string assigned from an odd address holds the same text.
        zepstring_t s(reinterpret_cast<const char16_t *>(text));
        QCOMPARE(q(s), q(text));
    }

    void wcsFind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("anchored");
        QTest::addColumn<int>("expected");
        QTest::newRow("found") << "xxabc" << "ab" << -1 << false << 2;
        // Only the first 2 units of the pattern are looked for, so "ab" is found at index 2
        // although no c follows.
        QTest::newRow("first n units") << "xxabz" << "abc" << 2 << false << 2;
        QTest::newRow("anchored miss") << "xxabc" << "ab" << -1 << true << -1;
        QTest::newRow("anchored hit") << "abc" << "ab" << -1 << true << 0;
        // The match begins at the last unit and then meets the end of the text. The search has to
        // stop there instead of reading past the terminator.
        QTest::newRow("runs off the end") << "xa" << "ab" << -1 << false << -1;
        // An empty text gives -1 even for an empty pattern, while an empty pattern in a text with
        // content is found at 0.
        QTest::newRow("empty text") << "" << "" << -1 << false << -1;
        QTest::newRow("empty pattern") << "abc" << "" << -1 << false << 0;
    }
    void wcsFind()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(int, n);
        QFETCH(bool, anchored);
        QFETCH(int, expected);
        QCOMPARE(UdsWcsFind(u(text).c_str(), u(pattern).c_str(), n, anchored), expected);
        QCOMPARE(UdsWcsFind(nullptr, u(pattern).c_str(), n, anchored), -1);
    }

    void numericText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("exponent") << "12.5E-3" << true;
        // An empty text passes as numeric, so a caller that needs a digit has to check for one
        // itself.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("lower e") << "1e5" << false;
        // This check is stricter than the conversions below, which do accept a leading plus or
        // blanks.
        QTest::newRow("plus") << "+1" << false;
        QTest::newRow("leading blank") << " 1" << false;
    }
    void numericText()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(UdsIsNumericText(u(text).c_str(), false), expected);
    }

    void textToNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("asDouble");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<uint>("asUInt");
        QTest::newRow("plain") << "42" << 42.0 << 42 << 42u;
        // Leading blanks are skipped and reading stops at the x. The unsigned result wraps around:
        // 4294967296 - 17 = 4294967279.
        QTest::newRow("blanks and sign") << "  -17xyz" << -17.0 << -17 << uint(0u - 17u);
        QTest::newRow("fraction") << "2.75" << 2.75 << 2 << 2u;
        // Only the double conversion understands the fraction and exponent; the integer ones stop
        // at the point and return 1.
        QTest::newRow("exponent") << "1.5E3" << 1500.0 << 1 << 1u;
        QTest::newRow("plus") << "+8" << 8.0 << 8 << 8u;
        QTest::newRow("not a number") << "abc" << 0.0 << 0 << 0u;
        QTest::newRow("int overflow") << "99999999999" << 99999999999.0 << INT32_MAX << 0xFFFFFFFFu;
        // Out of range values are held at the limits. The unsigned conversion gives its maximum
        // even for a large negative number, unlike -17 above, which wraps.
        QTest::newRow("int underflow") << "-99999999999" << -99999999999.0 << INT32_MIN << 0xFFFFFFFFu;
        QTest::newRow("uint max") << "4294967295" << 4294967295.0 << INT32_MAX << 0xFFFFFFFFu;
        QTest::newRow("int min") << "-2147483648" << -2147483648.0 << INT32_MIN << 0x80000000u;
    }
    void textToNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, asDouble);
        QFETCH(int, asInt);
        QFETCH(uint, asUInt);
        const std::u16string t = u(text);
        QCOMPARE(UdsTextToDouble(t.c_str()), asDouble);
        QCOMPARE(UdsTextToInt(t.c_str()), asInt);
        QCOMPARE(UdsTextToUInt(t.c_str()), asUInt);
    }

    void textToDoubleIgnoresLocaleAndLength()
    {
        // A locale with a decimal comma must not change the parse.
        const std::string saved = std::setlocale(LC_ALL, nullptr);
        // The call returns null when a locale is not installed, so the French one is tried next.
        // If both are missing, the parse below still runs, under the locale already set.
        const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
        QCOMPARE(UdsTextToDouble(u"3.25"), 3.25);
        // The locale belongs to the whole process, so the saved one is put back for the tests that
        // follow.
        std::setlocale(LC_ALL, saved.c_str());
        if (!comma)
            qInfo("no decimal-comma locale installed; parsed under the C locale only");
        // Only the first 63 units count: the 64th digit is dropped.
        std::u16string longText(63, u'1');
        // If the 64th digit counted, the left value would be about ten times the right one.
        QCOMPARE(UdsTextToDouble((longText + u"5").c_str()), UdsTextToDouble(longText.c_str()));
        QCOMPARE(UdsTextToDouble(nullptr), 0.0);
    }

    void intToString_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("radix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0 << 10 << "0";
        QTest::newRow("positive") << 1234 << 10 << "1234";
        QTest::newRow("negative") << -56 << 10 << "-56";
        // The positive counterpart, 2147483648, does not fit in an int, so simply negating the
        // value before printing its digits would overflow.
        QTest::newRow("int min") << INT32_MIN << 10 << "-2147483648";
        QTest::newRow("hex") << 255 << 16 << "ff";
        // In radix 16 the bits are printed as an unsigned number, without a minus sign, unlike -56
        // in radix 10.
        QTest::newRow("hex negative") << -1 << 16 << "ffffffff";
    }
    void intToString()
    {
        QFETCH(int, value);
        QFETCH(int, radix);
        QFETCH(QString, expected);
        QCOMPARE(q(UdsIntToString(value, radix)), expected);
    }

    void ansiConversions()
    {
        char16_t wide[8];
        UdsToWide(wide, "a\x80\xff");
        QCOMPARE(q(wide), QString::fromUtf8("a€ÿ"));
        char narrow[8];
        UdsToNarrow(narrow, u"a\u20ac\u4e2d");
        // The euro sign has a Windows-1252 byte, 80, but the Chinese character has none and
        // becomes a question mark.
        QCOMPARE(QByteArray(narrow), QByteArray("a\x80?"));
        char16_t text[] = u"MiXed";
        QCOMPARE(q(UdsWcsSetCase(text, true)), QString("MIXED"));
        QVERIFY(UdsWcsSetCase(nullptr, false) == nullptr);

        zepCStrConv conv;
        const char16_t *same = u"name";
        // Text that is already wide comes back as the same pointer, so the result lives only as
        // long as the caller's own text.
        QVERIFY(conv.ToWide(same) == same);
        QVERIFY(conv.ToStorage(same) == same);
        QVERIFY(conv.ToNarrow(nullptr) == nullptr);
        QVERIFY(conv.FromNarrow(nullptr) == nullptr);
        const char *n1 = conv.ToNarrow(u"\u00e9t\u00e9");
        const char16_t *w1 = conv.FromNarrow("\x80uro");
        // The first result is read only after the second conversion, so a result from conv has to
        // stay valid while the same object converts another text.
        QCOMPARE(QByteArray(n1), QByteArray("\xe9t\xe9"));
        QCOMPARE(q(w1), QString::fromUtf8("€uro"));
    }
};
ZW_TEST(TestUdsText)

#include "tst_zepstring_t.moc"
