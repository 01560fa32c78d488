// The platform's converter: input in blocks, a character a block cut kept
// for the next one, bytes an encoding cannot carry and characters it cannot
// hold told by where they are, a shift state ended; judged against the
// iconv program's own bytes.
#include "zwtest.h"

#include "zwIconv.h"

#include "zwencodings.h"

#include <string>

class TestZwIconv : public QObject
{
    Q_OBJECT

private slots:
    void knows()
    {
        for (const char *name : {"UTF-8", "KOI8-R", "EUC-JP", "Big5", "ISO-8859-11", "windows-1252", "ISO-2022-JP"})
            QVERIFY2(zwIconv::knows(name), name);
        QVERIFY(!zwIconv::knows("NO-SUCH-ENCODING"));
        QVERIFY(!zwIconv("UTF-8", "NO-SUCH-ENCODING").isOpen());
    }

    // Any block cut, even inside a character, gives the text iconv reads.
    void blocks_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("text");
        QTest::newRow("EUC-JP") << "EUC-JP" << QStringLiteral("\u6771\u4EAC \u30BE");
        QTest::newRow("Big5") << "BIG5" << QStringLiteral("\u53F0\u5317 \u8A31");
        QTest::newRow("KOI8-R") << "KOI8-R" << QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430");
        QTest::newRow("ISO-2022-JP") << "ISO-2022-JP" << QStringLiteral("a\u6771\u4EACb");
    }
    void blocks()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, text);
        const QByteArray bytes = zwIconvTo(text, encoding);
        QVERIFY(!bytes.isEmpty());
        for (const qsizetype block : {1, 2, 3, 5}) {
            zwIconv reader("UTF-8", encoding.toLatin1().constData());
            std::string out;
            std::string pending;
            for (qsizetype at = 0; at < bytes.size(); at += block) {
                pending += bytes.mid(at, block).toStdString();
                std::size_t used = 0;
                const zwIconv::Result result = reader.convert(pending.data(), pending.size(), out, used);
                QVERIFY(result != zwIconv::Result::Invalid);
                pending.erase(0, used);
            }
            QVERIFY(pending.empty());
            QCOMPARE(QString::fromStdString(out), text);
        }
        // Written back, with the shift state ended, as iconv writes it.
        zwIconv writer(encoding.toLatin1().constData(), "UTF-8");
        std::string out;
        std::size_t used = 0;
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(int(writer.convert(utf8.constData(), size_t(utf8.size()), out, used)), int(zwIconv::Result::Done));
        writer.finish(out);
        QCOMPARE(QByteArray::fromStdString(out), bytes);
    }

    void failures()
    {
        zwIconv reader("UTF-8", "EUC-KR");
        std::string out;
        std::size_t used = 0;
        // "a", then a lead byte the input ends after.
        QCOMPARE(int(reader.convert("a\xB0", 2, out, used)), int(zwIconv::Result::Incomplete));
        QCOMPARE(int(used), 1);
        reader.reset();
        out.clear();
        // A lead byte before a blank is no character.
        QCOMPARE(int(reader.convert("ab\xB0 ", 4, out, used)), int(zwIconv::Result::Invalid));
        QCOMPARE(int(used), 2);
        QCOMPARE(out, std::string("ab"));
        // A character the target cannot hold: where it stands.
        zwIconv writer("ISO-8859-1", "UTF-8");
        out.clear();
        const QByteArray text = QStringLiteral("Zo\u00EB \u0141").toUtf8();
        QCOMPARE(int(writer.convert(text.constData(), size_t(text.size()), out, used)), int(zwIconv::Result::Invalid));
        QCOMPARE(int(used), 5);
        QCOMPARE(QByteArray::fromStdString(out), QByteArray("Zo\xEB "));
    }
};

ZW_TEST(TestZwIconv)
#include "tst_zwIconv.moc"
