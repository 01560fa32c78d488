// The key-container envelope: sizes and padding, its layout as independent
// tools read it (coreutils base64, md5sum, openssl), wrapped and damaged
// envelopes, and the key=value reader of opened download keys.
#include "zwtest.h"

#include "zepKeyContainer.h"

#include <QProcess>

namespace {

// A tool that cannot start or that fails gives its error text as the result. The comparison in the
// test then fails and shows the reason, so callers need no check of their own.
QByteArray runTool(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForStarted(10000))
        return QByteArray("cannot start ") + program.toLatin1();
    tool.write(input);
    // The tools read their input to its end. Without closing the channel they would go on waiting
    // until the time limit.
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    if (tool.exitCode() != 0)
        return program.toLatin1() + " failed: " + tool.readAllStandardError();
    return tool.readAllStandardOutput();
}

// Turns the bytes of each group of four around: "abcd" becomes "dcba". Doing it twice gives the
// input back, so the same function serves before and after openssl. A rest of fewer than four
// bytes stays as it is.
QByteArray swapKeyGroups(QByteArray bytes)
{
    for (int i = 0; i + 4 <= bytes.size(); i += 4) {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    return bytes;
}

// decode() result, or the thrown text as "THROW:<text>".
QByteArray decodeOrThrow(const QString &envelope)
{
    // A new container for each call: what is needed to open an envelope comes from the envelope,
    // not from the object that made it.
    zepKeyContainer container;
    try {
        return container.decode(envelope);
    } catch (const char *failure) {
        return QByteArray("THROW:") + failure;
    }
}

// The one text expected for damaged input of whatever kind, with the prefix that decodeOrThrow
// adds.
const QByteArray kChecksum = QByteArray("THROW:Package Checksum does not match!");

} // namespace

class TestKeyContainer : public QObject
{
    Q_OBJECT

private slots:
    // The lengths lie on both sides of the 8-byte block: 7 fills up one block, while 8 already
    // gets a second.
    void sizesAndPadding_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("empty") << 0;
        QTest::newRow("5") << 5;
        QTest::newRow("7") << 7;
        QTest::newRow("8") << 8;
        QTest::newRow("9") << 9;
        QTest::newRow("100") << 100;
    }

    void sizesAndPadding()
    {
        QFETCH(int, n);
        const QString text(n, QLatin1Char('k'));
        zepKeyContainer container;
        const QString envelope = container.encode(text);

        // The text is filled with zero bytes to the next multiple of 8 above its length, so there
        // is at least one: 7 gives 8, 8 gives 16, and 0 gives 8.
        const int cipherLength = (n & ~7) + 8;
        // 59 header bytes plus the cipher text, rounded up to groups of three, with four
        // characters for each. For n = 8 that is 75 bytes, 25 groups and 100 characters.
        QCOMPARE(envelope.size(), 4 * ((67 + (n & ~7) + 2) / 3));
        QVERIFY(!envelope.contains(QLatin1Char('\n')));
        QCOMPARE(QByteArray::fromBase64(envelope.toLatin1()).size(), 59 + cipherLength);

        const QByteArray plain = zepKeyContainer().decode(envelope);
        QCOMPARE(plain.size(), cipherLength);
        QCOMPARE(plain.left(n), text.toLatin1());
        // decode() hands back the padding as well. Callers that want the text have to stop at the
        // first zero byte.
        QCOMPARE(plain.mid(n), QByteArray(cipherLength - n, '\0'));
    }

    // Same text twice: new key and filler, same plain bytes back.
    void freshKeyEachTime()
    {
        const QString text = QStringLiteral("key=value\r\nGrüße ✓");
        zepKeyContainer container;
        const QString a = container.encode(text);
        const QString b = container.encode(text);
        QVERIFY(a != b);
        const QByteArray expected = text.toUtf8();
        // Only the start is compared because zero bytes follow the text. The length is that of the
        // UTF-8 form, which is longer than the text in characters.
        QCOMPARE(container.decode(a).left(expected.size()), expected);
        QCOMPARE(container.decode(b).left(expected.size()), expected);
        // constData() is read up to the first zero byte, which drops the padding.
        QCOMPARE(QString::fromUtf8(container.decode(a).constData()), text);
    }

    // Outside judges read the envelope: base64 -d gives the bytes, md5sum the
    // digest at offset 5, and openssl deciphers the cipher text with the key
    // at offset 39 once the block halves are put in the published order.
    void layoutReadByTools()
    {
        const QString text = QStringLiteral("MapVersion=7\r\nUrl=http://host/a.zip\r\n");
        const QString envelope = zepKeyContainer().encode(text);

        const QByteArray bytes = runTool(QStringLiteral("base64"), {QStringLiteral("-d")}, envelope.toLatin1());
        // The text has 37 bytes and so a cipher text of 40. The 99 bytes in all divide by three,
        // so this envelope ends without "=".
        QCOMPARE(bytes.size(), 59 + 40);
        // The way back with -w0, which keeps the output on one line, has to give the same
        // characters again.
        QCOMPARE(runTool(QStringLiteral("base64"), {QStringLiteral("-w0")}, bytes), envelope.toLatin1());

        const QByteArray cipherText = bytes.mid(59);
        const QByteArray md5sum = runTool(QStringLiteral("md5sum"), {}, cipherText).left(32);
        // The digest is taken over the cipher text alone, not over the header or the plain text.
        QCOMPARE(bytes.mid(5, 16).toHex(), md5sum);

        const QByteArray key = bytes.mid(39, 16);
        // -nopad because the block is filled with zero bytes and openssl would look for its own
        // padding. Blowfish lives in the legacy provider; once a provider is named, the default
        // one has to be named too.
        const QByteArray plain = swapKeyGroups(runTool(
            QStringLiteral("openssl"),
            {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-bf-ecb"), QStringLiteral("-nopad"),
             QStringLiteral("-provider"), QStringLiteral("legacy"), QStringLiteral("-provider"),
             QStringLiteral("default"), QStringLiteral("-K"), QString::fromLatin1(key.toHex())},
            swapKeyGroups(cipherText)));
        QCOMPARE(plain, text.toLatin1() + QByteArray(40 - text.size(), '\0'));
    }

    // The Base64 of the envelope is RFC 4648's standard alphabet with "="
    // padding, and decoding skips characters outside it.
    void base64Rfc4648_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
        QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
        QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
        QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
        QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
        QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
        QTest::newRow("alphabet") << QByteArray::fromHex("fbff") << QByteArray("+/8=");
    }

    void base64Rfc4648()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, encoded);
        QCOMPARE(plain.toBase64(), encoded);
        QCOMPARE(QByteArray::fromBase64(encoded), plain);
        QByteArray wrapped = encoded;
        // Inserting from the end towards the front keeps the positions still to come valid, since
        // the text grows only behind them.
        for (int i = int(wrapped.size()) - 1; i > 0; i -= 3)
            wrapped.insert(i, "\r\n ");
        QCOMPARE(QByteArray::fromBase64(wrapped), plain);
    }

    // A key wrapped into lines (as mail or a text editor leaves it), with
    // blanks or tabs, opens as if it were one line.
    void multiLineEnvelope_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("width");
        QTest::newRow("CRLF 76") << QStringLiteral("\r\n") << 76;
        QTest::newRow("LF 64") << QStringLiteral("\n") << 64;
        QTest::newRow("blanks 10") << QStringLiteral(" ") << 10;
        QTest::newRow("tab and LF 1") << QStringLiteral("\t\n") << 1;
    }

    void multiLineEnvelope()
    {
        QFETCH(QString, separator);
        QFETCH(int, width);
        const QString text = QStringLiteral("Version = 2.1\r\nScript=download http://h/x.zip\r\n").repeated(5);
        const QString envelope = zepKeyContainer().encode(text);
        QString wrapped;
        // A separator also follows the last piece, so trailing line ends are covered as well.
        // Width 1 separates every single character.
        for (int i = 0; i < envelope.size(); i += width)
            wrapped += envelope.mid(i, width) + separator;
        QCOMPARE(QString::fromUtf8(decodeOrThrow(wrapped).constData()), text);
    }

    // Filler bytes carry nothing; a changed digest or cipher byte is refused.
    void changedByte_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("opens");
        // The offsets are the edges and inner places of the filler: 0 to 4 before the digest, 21
        // to 38 between digest and key, 55 to 58 between key and cipher text.
        for (int offset : {0, 4, 21, 30, 38, 55, 58})
            QTest::addRow("filler %d", offset) << offset << true;
        for (int offset : {5, 12, 20})
            QTest::addRow("digest %d", offset) << offset << false;
        for (int offset : {59, 66, 74})
            QTest::addRow("cipher %d", offset) << offset << false;
    }

    void changedByte()
    {
        QFETCH(int, offset);
        QFETCH(bool, opens);
        const QString text = QStringLiteral("serial=0780123456789");
        QByteArray bytes = QByteArray::fromBase64(zepKeyContainer().encode(text).toLatin1());
        // 20 characters make a cipher text of 24 bytes, so offset 74 in the table is still inside
        // it.
        QCOMPARE(bytes.size(), 59 + 24);
        // XOR with a value other than zero changes the byte whatever it was, so no row can pass by
        // leaving the envelope as it is.
        bytes[offset] = char(bytes.at(offset) ^ 0x5A);
        const QByteArray result = decodeOrThrow(QString::fromLatin1(bytes.toBase64()));
        if (opens)
            QCOMPARE(QString::fromUtf8(result.constData()), text);
        else
            QCOMPARE(result, kChecksum);
    }

    // Damaged or foreign input fails with the checksum text, never crashes,
    // and never deciphers anything.
    void damagedEnvelope_data()
    {
        const QString good = zepKeyContainer().encode(QStringLiteral("Version=2.1\r\nMap=7\r\n"));
        QTest::addColumn<QString>("envelope");
        QTest::newRow("empty") << QString();
        QTest::newRow("no base64") << QStringLiteral("!!! ??? ...");
        QTest::newRow("plain text") << QStringLiteral("<PndContent></PndContent>");
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        // The header alone still holds the digest of 24 cipher bytes, which does not match the
        // digest of none. With the matching digest it would open, see emptyCipherText.
        QTest::newRow("header only") << QString::fromLatin1(QByteArray::fromBase64(good.toLatin1()).left(59).toBase64());
        QTest::newRow("short header") << QString::fromLatin1(QByteArray::fromBase64(good.toLatin1()).left(30).toBase64());
        // Taking away or adding a whole block keeps the length a multiple of 8, so only the digest
        // can give it away.
        QTest::newRow("one block missing") << QString::fromLatin1(QByteArray::fromBase64(good.toLatin1()).chopped(8).toBase64());
        QTest::newRow("block added") << QString::fromLatin1((QByteArray::fromBase64(good.toLatin1()) + QByteArray(8, 'x')).toBase64());
        QTest::newRow("non-latin") << QStringLiteral("ЖЖЖЖ✓✓✓✓");
    }

    void damagedEnvelope()
    {
        QFETCH(QString, envelope);
        QCOMPARE(decodeOrThrow(envelope), kChecksum);
    }

    // A foreign envelope whose digest matches a cipher text of a length that
    // is no multiple of 8: whole blocks are deciphered, the tail passed on,
    // nothing read or written past the end.
    void foreignPartialBlock()
    {
        const QByteArray cipherText = QByteArray("0123456789abc"); // 13 bytes
        QByteArray bytes(59, '\0');
        // The digest has to match, or the checksum would refuse the envelope before the odd length
        // matters.
        bytes.replace(5, 16, QCryptographicHash::hash(cipherText, QCryptographicHash::Md5));
        bytes += cipherText;
        const QByteArray result = decodeOrThrow(QString::fromLatin1(bytes.toBase64()));
        QCOMPARE(result.size(), 13);
        // 13 bytes are one block of 8 and a rest of 5. The rest comes back as it was put in; the
        // deciphered block is covered only by the length.
        QCOMPARE(result.mid(8), QByteArray("89abc"));
    }

    // 59 header bytes carrying the digest of nothing open to nothing.
    void emptyCipherText()
    {
        QByteArray bytes(59, '\0');
        bytes.replace(5, 16, QCryptographicHash::hash(QByteArray(), QCryptographicHash::Md5));
        // An empty result and not the checksum error: a cipher text of length 0 is valid when its
        // digest fits.
        QCOMPARE(decodeOrThrow(QString::fromLatin1(bytes.toBase64())), QByteArray());
    }

    void parseKeyValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // key, value, key, value ...
        // Lines without "=" and empty lines give no entry. With one "=" both sides are trimmed and
        // the key is turned to lower case.
        QTest::newRow("mixed lines")
            << QStringLiteral("Version = 2.1\r\nMapVersion=7\r\n\r\nnoequals\r\n")
            << QStringList{QStringLiteral("mapversion"), QStringLiteral("7"), QStringLiteral("version"),
                           QStringLiteral("2.1")};
        // With two "=" the first and the second part both become keys for the third: "A=B=c" gives
        // a=c and b=c. These keys are put in lower case but keep their blanks, hence "range " and
        // " 1".
        QTest::newRow("three parts keep blanks")
            << QStringLiteral("Range = 1=5")
            << QStringList{QStringLiteral(" 1"), QStringLiteral("5"), QStringLiteral("range "), QStringLiteral("5")};
        QTest::newRow("A=B=c") << QStringLiteral("A=B=c")
                               << QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b"),
                                              QStringLiteral("c")};
        // An empty value is kept as an entry, so a reader can tell it from a key that is missing.
        QTest::newRow("empty value") << QStringLiteral(" Name =")
                                     << QStringList{QStringLiteral("name"), QString()};
        QTest::newRow("later wins, any case") << QStringLiteral("Url=a\nURL = b\n")
                                              << QStringList{QStringLiteral("url"), QStringLiteral("b")};
        // A carriage return is taken out wherever it stands and does not end a line; only the line
        // feed does.
        QTest::newRow("lone CR removed") << QStringLiteral("k=v\ralue")
                                         << QStringList{QStringLiteral("k"), QStringLiteral("value")};
        QTest::newRow("nothing") << QString() << QStringList();
    }

    void parseKeyValues()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QHash<QString, QString> values = zepKeyContainer().parseKeyValues(text);
        QStringList flat;
        QStringList keys = values.keys();
        // QHash keeps no fixed order, so the keys are sorted to make the list comparable. The
        // expected lists in the table have to be in that order, with " 1" before "range ".
        keys.sort();
        for (const QString &key : keys)
            flat << key << values.value(key);
        QCOMPARE(flat, expected);
    }
};

ZW_TEST(TestKeyContainer)
#include "tst_keycontainer.moc"
