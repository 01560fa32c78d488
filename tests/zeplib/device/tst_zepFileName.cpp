// File names as bytes: every name a file system holds comes back as the
// same bytes, UTF-8 ones as Qt reads them; and the one check of whether a
// folder (a unit's FAT one, or any) can hold a name.
#include "zwtest.h"

#include "zepFileName.h"

#include <QFile>

// Each _data slot fills a table, and the slot of the same name without the suffix runs once per
// row, fetching its columns by name. Bytes go through decode and must leave encode unchanged,
// while shown gives the text form with the bytes that are not UTF-8 written out. The prefix rows
// ask for the start of a name that fits a byte count. The refusal rows pair a name with a folder
// description filled in by hand and expect the reason as text, empty when the name fits; the last
// test gets such a description from a path.
class TestZepFileName : public QObject
{
    Q_OBJECT

private slots:
    void bytesComeBack_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("APP/a.set") << true << QStringLiteral("APP/a.set");
        // Two-, three- and four-byte sequences in one name. The last, F0 9F 98 80, is U+1F600,
        // which takes two QChars in a QString.
        QTest::newRow("UTF-8") << QByteArray("Zo\xC3\xAB \xE6\x9D\xB1 \xF0\x9F\x98\x80.dat") << true
                               << QStringLiteral("Zo\u00EB \u6771 \U0001F600.dat");
        QTest::newRow("Latin-1 byte") << QByteArray("x\xE9.set") << false << QStringLiteral("x\\xE9.set");
        // E6 announces three bytes but only two follow in all, so both are kept one by one.
        QTest::newRow("a lead cut short") << QByteArray("a\xE6\x9D") << false << QStringLiteral("a\\xE6\\x9D");
        // C0 AF would work out to 2F, the slash, in a longer form that UTF-8 forbids. Accepting it
        // would put a path separator into a name.
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF") << false << QStringLiteral("a\\xC0\\xAF");
        // ED A0 80 works out to U+D800, half of a surrogate pair and no character. The z after it
        // still reads as a plain letter.
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80z") << false << QStringLiteral("\\xED\\xA0\\x80z");
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false
                                       << QStringLiteral("\\xF4\\x90\\x80\\x80");
        // One stray byte makes the whole name count as holding bytes, yet the valid D0 96 on both
        // sides still reads as U+0416.
        QTest::newRow("UTF-8 beside a stray byte") << QByteArray("\xD0\x96\xFF\xD0\x96") << false
                                                   << QStringLiteral("\u0416\\xFF\u0416");
    }
    void bytesComeBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(QString, shown);
        const QString name = zepFileName::decode(bytes);
        QCOMPARE(zepFileName::encode(name), bytes);
        QCOMPARE(zepFileName::holdsBytes(name), !utf8);
        QCOMPARE(zepFileName::shown(name), shown);
        // A UTF-8 name is what Qt makes of it, both ways.
        if (utf8) {
            QCOMPARE(name, QFile::decodeName(bytes));
            QCOMPARE(QFile::encodeName(name), bytes);
        }
        // U+DCE9 is a low surrogate, no character on its own, so the readable form must not
        // contain it. Its low byte matches the E9 of the Latin-1 row.
        QVERIFY(!zepFileName::readable(name).contains(QChar(0xDCE9)));
    }

    // The start of a name within a number of bytes is cut between
    // characters, a kept byte counting one.
    void prefix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("start");
        QTest::newRow("whole") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
        // Each letter takes two bytes, so 5 bytes hold two of them and half of the third, which is
        // dropped whole.
        QTest::newRow("Cyrillic, cut inside a letter") << QStringLiteral("\u0416\u0416\u0416") << 5
                                                       << QStringLiteral("\u0416\u0416");
        // The a takes one byte and the emoji four: a limit of 4 ends inside the emoji, and 5 in
        // the next row just holds it.
        QTest::newRow("emoji, cut inside") << QStringLiteral("a\U0001F600") << 4 << QStringLiteral("a");
        QTest::newRow("emoji whole") << QStringLiteral("a\U0001F600") << 5 << QStringLiteral("a\U0001F600");
        QTest::newRow("kept bytes") << zepFileName::decode("\xE9\xE9\xE9") << 2 << zepFileName::decode("\xE9\xE9");
    }
    void prefix()
    {
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QFETCH(QString, start);
        QCOMPARE(zepFileName::prefix(name, bytes), start);
    }

    void refusal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fat");
        QTest::addColumn<QString>("why");
        const auto holds = [](const char *c) {
            return QStringLiteral("its name holds \"%1\", which a FAT folder cannot hold").arg(QLatin1String(c));
        };
        QTest::newRow("plain") << QStringLiteral("Europe.img") << true << QString();
        QTest::newRow("255 bytes") << QString(255, QLatin1Char('n')) << true << QString();
        // Off FAT the limit counts encoded bytes: 255 letters of two bytes each make 510.
        QTest::newRow("255 letters, 510 bytes, not FAT")
            << QString(255, QChar(0x0416)) << false
            << QStringLiteral("its name is 510 bytes long, longer than the 255 its folder takes");
        QTest::newRow("256 bytes") << QString(256, QLatin1Char('n')) << false
                                   << QStringLiteral("its name is 256 bytes long, longer than the 255 its folder takes");
        QTest::newRow("256 characters on FAT")
            << QString(256, QLatin1Char('n')) << true
            << QStringLiteral("its name is 256 characters long, longer than the 255 a FAT folder takes");
        // The character sits in the middle of the name, so the rules about its last character play
        // no part.
        for (const char *c : {"\"", "*", ":", "<", ">", "?", "\\", "|"})
            QTest::addRow("%s on FAT", c) << QStringLiteral("a%1b").arg(QLatin1String(c)) << true << holds(c);
        QTest::newRow("? elsewhere") << QStringLiteral("a?b") << false << QString();
        QTest::newRow("control character")
            << QStringLiteral("a\u001Fb") << true
            << QStringLiteral("its name holds the control character U+001F, which a FAT folder cannot hold");
        QTest::newRow("DEL is a character FAT holds") << QStringLiteral("a\u007Fb") << true << QString();
        QTest::newRow("trailing dot") << QStringLiteral("name.") << true
                                      << QStringLiteral("its name ends in \".\", which a FAT folder drops");
        QTest::newRow("leading dot") << QStringLiteral(".name") << true << QString();
        QTest::newRow("trailing blank") << QStringLiteral("name ") << true
                                        << QStringLiteral("its name ends in \" \", which a FAT folder drops");
    }
    void refusal()
    {
        QFETCH(QString, name);
        QFETCH(bool, fat);
        QFETCH(QString, why);
        zepFileName::Folder folder;
        folder.nameMax = 255;
        folder.fat = fat;
        QCOMPARE(zepFileName::refusal(name, folder), why);
    }

    // The folder's own limit, asked where the folder would be made.
    void folderAt()
    {
        QTemporaryDir dir;
        // Nothing of not/yet/made exists, so the limit cannot be asked of that folder itself. The
        // second argument comes back as fat.
        const zepFileName::Folder folder = zepFileName::folderAt(dir.filePath(QStringLiteral("not/yet/made")), true);
        QCOMPARE(folder.nameMax, 255L);
        QVERIFY(folder.fat);
    }
};

ZW_TEST(TestZepFileName)
#include "tst_zepFileName.moc"
