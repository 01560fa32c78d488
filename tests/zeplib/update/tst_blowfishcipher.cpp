// Blowfish against the published vectors (big-endian halves) and against
// `openssl enc -bf-ecb`, through the byte-order rule of the envelope: our
// cipher equals the standard one on blocks whose 4-byte groups are reversed.
#include "zwtest.h"

#include "BlowfishCipher.h"

#include <QProcess>
#include <QRandomGenerator>

#include <vector>

namespace {

quint32 bigEndian(const QByteArray &bytes, int offset)
{
    const auto *p = reinterpret_cast<const quint8 *>(bytes.constData()) + offset;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Reverses the bytes of every 4-byte group: maps our block order to the
// published one and back.
QByteArray swapGroups(QByteArray bytes)
{
    for (int i = 0; i + 4 <= bytes.size(); i += 4) {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    return bytes;
}

QByteArray randomBytes(int n)
{
    QByteArray bytes(n, '\0');
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Standard Blowfish ECB of whole blocks by the openssl command line tool.
QByteArray opensslBlowfish(const QByteArray &key16, const QByteArray &data, bool decrypt)
{
    QStringList args{QStringLiteral("enc"), QStringLiteral("-bf-ecb"), QStringLiteral("-nopad"),
                     QStringLiteral("-provider"), QStringLiteral("legacy"),
                     QStringLiteral("-provider"), QStringLiteral("default"),
                     QStringLiteral("-K"), QString::fromLatin1(key16.toHex())};
    if (decrypt)
        args << QStringLiteral("-d");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), args);
    if (!openssl.waitForStarted(10000))
        return QByteArray("openssl did not start");
    openssl.write(data);
    openssl.closeWriteChannel();
    openssl.waitForFinished(30000);
    if (openssl.exitCode() != 0)
        return QByteArray("openssl failed: ") + openssl.readAllStandardError();
    return openssl.readAllStandardOutput();
}

} // namespace

class TestBlowfishCipher : public QObject
{
    Q_OBJECT

private slots:
    void publishedVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        // Eric Young's ECB vectors (8-byte keys) and his variable-key vector
        // for a 16-byte key, the length every envelope uses.
        auto row = [](const char *name, const char *k, const char *p, const char *c) {
            QTest::newRow(name) << QByteArray::fromHex(k) << QByteArray::fromHex(p) << QByteArray::fromHex(c);
        };
        row("zeros", "0000000000000000", "0000000000000000", "4EF997456198DD78");
        row("ones", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A");
        row("3000..", "3000000000000000", "1000000000000001", "7D856F9A613063F2");
        row("1111", "1111111111111111", "1111111111111111", "2466DD878B963C9D");
        row("0123 key", "0123456789ABCDEF", "1111111111111111", "61F9C3802281B096");
        row("0123 plain", "1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7");
        row("FEDC", "FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D");
        row("7CA1", "7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B");
        row("16-byte key", "F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C");
    }

    // The halves as words: the published numbers, independent of byte order.
    void publishedVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);

        BlowfishCipher bf;
        bf.initialize(reinterpret_cast<const quint8 *>(key.constData()), int(key.size()));
        quint32 left = bigEndian(plain, 0);
        quint32 right = bigEndian(plain, 4);
        bf.encipherBlock(left, right);
        QCOMPARE(left, bigEndian(cipher, 0));
        QCOMPARE(right, bigEndian(cipher, 4));
        bf.decipherBlock(left, right);
        QCOMPARE(left, bigEndian(plain, 0));
        QCOMPARE(right, bigEndian(plain, 4));

        // The same vector through the byte interface: groups reversed on the
        // way in and out.
        QByteArray block = swapGroups(plain);
        auto *b = reinterpret_cast<quint8 *>(block.data());
        QCOMPARE(bf.encode(b, b, 8), 8);
        QCOMPARE(swapGroups(block), cipher);
        bf.decode(b, b, 8);
        QCOMPARE(swapGroups(block), plain);
    }

    // Many blocks under random 16-byte keys, judged by openssl.
    void matchesOpenssl()
    {
        for (int round = 0; round < 4; ++round) {
            const QByteArray key = randomBytes(16);
            const QByteArray plain = randomBytes(8 * (1 + round * 7));

            BlowfishCipher bf;
            bf.initialize(reinterpret_cast<const quint8 *>(key.constData()), 16);
            QByteArray ours(plain.size(), '\0');
            bf.encode(reinterpret_cast<const quint8 *>(plain.constData()),
                      reinterpret_cast<quint8 *>(ours.data()), int(plain.size()));

            const QByteArray reference = opensslBlowfish(key, swapGroups(plain), false);
            QCOMPARE(ours.toHex(), swapGroups(reference).toHex());

            const QByteArray back = opensslBlowfish(key, swapGroups(ours), true);
            QCOMPARE(swapGroups(back).toHex(), plain.toHex());
        }
    }

    void outputLength_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 8;
        QTest::newRow("7") << 7 << 8;
        QTest::newRow("8") << 8 << 8;
        QTest::newRow("9") << 9 << 16;
        QTest::newRow("16") << 16 << 16;
    }

    void outputLength()
    {
        QFETCH(int, n);
        QFETCH(int, expected);
        QCOMPARE(BlowfishCipher::outputLength(n), expected);
    }

    // A partial last block is zero-filled before enciphering, alike whether
    // the destination is the source or a separate buffer of exact size.
    void partialBlockInPlaceAndApart()
    {
        const QByteArray key = randomBytes(16);
        BlowfishCipher bf;
        bf.initialize(reinterpret_cast<const quint8 *>(key.constData()), 16);

        const QByteArray plain = randomBytes(13);
        std::vector<quint8> source(plain.cbegin(), plain.cend());
        std::vector<quint8> apart(16, 0xAA);
        QCOMPARE(bf.encode(source.data(), apart.data(), 13), 16);

        std::vector<quint8> inPlace(16, 0xAA);
        std::copy(plain.cbegin(), plain.cend(), inPlace.begin());
        bf.encode(inPlace.data(), inPlace.data(), 13);
        QVERIFY(apart == inPlace);

        QByteArray padded = plain + QByteArray(3, '\0');
        const QByteArray reference = opensslBlowfish(key, swapGroups(padded), false);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(apart.data()), 16).toHex(),
                 swapGroups(reference).toHex());

        bf.decode(apart.data(), apart.data(), 16);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(apart.data()), 16), padded);
    }

    // Deciphering a length that is no multiple of 8 stays inside the buffers
    // (exact-size vectors, so ASan sees any overrun) and passes the tail on.
    void decodeTrailingPartialBlock()
    {
        const QByteArray key = randomBytes(16);
        BlowfishCipher bf;
        bf.initialize(reinterpret_cast<const quint8 *>(key.constData()), 16);

        std::vector<quint8> plain(16);
        for (std::size_t i = 0; i < plain.size(); ++i)
            plain[i] = quint8(i * 7 + 1);
        std::vector<quint8> cipher(16);
        bf.encode(plain.data(), cipher.data(), 16);

        std::vector<quint8> damaged(cipher.begin(), cipher.begin() + 11); // 8 + 3
        std::vector<quint8> out(11);
        bf.decode(damaged.data(), out.data(), 11);
        QVERIFY(std::equal(out.begin(), out.begin() + 8, plain.begin()));
        QVERIFY(std::equal(out.begin() + 8, out.end(), damaged.begin() + 8));
    }

    // A new key schedule replaces the old one completely.
    void reinitializeForgetsOldKey()
    {
        const QByteArray a = QByteArray::fromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F");
        BlowfishCipher fresh;
        fresh.initialize(reinterpret_cast<const quint8 *>(a.constData()), 16);
        BlowfishCipher reused;
        reused.initialize(reinterpret_cast<const quint8 *>("0123456789abcdef"), 16);
        reused.initialize(reinterpret_cast<const quint8 *>(a.constData()), 16);
        quint32 l1 = 1, r1 = 2, l2 = 1, r2 = 2;
        fresh.encipherBlock(l1, r1);
        reused.encipherBlock(l2, r2);
        QCOMPARE(l1, l2);
        QCOMPARE(r1, r2);
    }
};

ZW_TEST(TestBlowfishCipher)
#include "tst_blowfishcipher.moc"
