// Windows-1252 decoding and encoding, checked against Qt's own codec table
// for every byte, and independent of the C locale.
#include "zwtest.h"

#include "zwAnsiCodePage.h"

#include <QTextCodec>
#include <clocale>

// Checks single bytes in both directions, then units that have no byte, then whole strings.
// Decoding is compared with Qt's codec, except for five bytes whose expected value is the byte's
// own number.
class TestAnsiCodePage : public QObject
{
    Q_OBJECT
private slots:
    void everyByteRoundTrips()
    {
        QTextCodec *codec = QTextCodec::codecForName("windows-1252");
        QVERIFY(codec);
        const char undefinedBytes[] = {char(0x81), char(0x8D), char(0x8F), char(0x90), char(0x9D)};
        for (int b = 0; b < 256; ++b) {
            const char16_t u = zwAnsiToUtf16(static_cast<unsigned char>(b));
            bool undefined = false;
            // Plain char may be signed: 0x81 would then be -127 and never equal 129, hence the
            // cast.
            for (char x : undefinedBytes)
                undefined = undefined || static_cast<unsigned char>(x) == b;
            if (undefined) {
                // Such a byte decodes to the code point of the same number, 0x81 to U+0081, and
                // must encode back.
                QCOMPARE(int(u), b);
            } else {
                const char byte = char(b);
                const QString viaQt = codec->toUnicode(&byte, 1);
                QCOMPARE(viaQt.size(), 1);
                QCOMPARE(int(u), int(viaQt.at(0).unicode()));
            }
            // Starts as the opposite of the expected result, so the check fails if the call leaves
            // it untouched.
            bool mapped = false;
            QCOMPARE(int(zwUtf16ToAnsi(u, &mapped)), b);
            QVERIFY(mapped);
        }
    }

    void unmappedUnitsBecomeQuestionMarks_data()
    {
        QTest::addColumn<int>("unit");
        // Byte 0x80 stands for the euro sign, U+20AC, so the unit U+0080 has no byte of its own.
        QTest::newRow("C1 0x80") << 0x80;
        QTest::newRow("C1 0x9F") << 0x9F;
        QTest::newRow("A macron") << 0x0100;
        QTest::newRow("Cyrillic") << 0x0416;
        QTest::newRow("high surrogate") << 0xD83D;
        QTest::newRow("BOM") << 0xFEFF;
    }
    void unmappedUnitsBecomeQuestionMarks()
    {
        QFETCH(int, unit);
        bool mapped = true;
        QCOMPARE(int(zwUtf16ToAnsi(char16_t(unit), &mapped)), int('?'));
        QVERIFY(!mapped);
    }

    void stringsKeepOneUnitPerByte()
    {
        const char *saved = std::setlocale(LC_ALL, nullptr);
        // Copied because a later setlocale call may overwrite the string that the pointer refers
        // to.
        const std::string savedLocale = saved ? saved : "C";
        std::setlocale(LC_ALL, "C.UTF-8");
        // Eight bytes that are not valid UTF-8, so a conversion relying on the locale set above
        // could not decode them.
        const std::string ansi = "Caf\xE9 \x80 \x9F";
        const std::u16string wide = zwAnsiToUtf16(ansi);
        QCOMPARE(wide, std::u16string(u"Caf\u00E9 \u20AC \u0178"));
        QCOMPARE(zwUtf16ToAnsi(wide), ansi);
        QCOMPARE(zwUtf16ToAnsi(std::u16string(u"x\u4E2Dy")), std::string("x?y"));
        std::setlocale(LC_ALL, savedLocale.c_str());
    }
};
ZW_TEST(TestAnsiCodePage)

#include "tst_zwAnsiCodePage.moc"
