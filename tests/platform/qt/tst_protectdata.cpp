// protectData/unprotectData: round trips, the key file, unprotected values
// passed through, and every kind of damage refused.
#include "zwtest.h"

#include "qtplatformtest.h"
#include "zwProtectData.h"

#include <QThread>

#include <sys/stat.h>

// Seals and opens values with protectData() and unprotectData() under a data folder of each test's
// own, so no key exists until a test first seals something. A sealed value is "zwsb1:" followed by
// the base64 of the nonce and the encrypted box. Three outcomes are kept apart: a null string when
// sealing is refused, an empty optional when a sealed value cannot be opened, and the text itself
// for a value without the prefix.
class TestProtectData : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedXdgFolder> m_data;

private slots:
    void init() { m_data = std::make_unique<ScopedXdgFolder>("XDG_DATA_HOME"); }
    void cleanup() { m_data.reset(); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("s3cret!");
        QTest::newRow("non-ascii") << QStringLiteral("p\u00e4ssw\u00f6rd \u2713 \U0001F511");
        // Plain text that already starts with the prefix must be sealed like any other and come
        // back with it.
        QTest::newRow("prefix-like") << QStringLiteral("zwsb1:not sealed");
        QTest::newRow("long") << QString(2000, QLatin1Char('k'));
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        const QString sealed = protectData(plain);
        QVERIFY(!sealed.isNull());
        QVERIFY(sealed.startsWith(QLatin1String("zwsb1:")));
        QVERIFY(isProtectedData(sealed));
        // The empty text is contained in any string, and a very short one could turn up in the
        // base64 by chance.
        if (plain.size() > 3)
            QVERIFY(!sealed.contains(plain));
        const auto opened = unprotectData(sealed);
        QVERIFY(opened.has_value());
        QCOMPARE(*opened, plain);
        // A fresh nonce every time.
        QVERIFY(protectData(plain) != sealed);
    }

    void keyFile()
    {
        QVERIFY(!protectData(QStringLiteral("x")).isEmpty());
        const QString key = m_data->path() + QStringLiteral("/Stashwell/protect.key");
        QCOMPARE(protectKeyPath(), key);
        struct stat st;
        QCOMPARE(stat(QFile::encodeName(key).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(int(st.st_size), 32);
        QCOMPARE(stat(QFile::encodeName(QFileInfo(key).absolutePath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        // Exactly one entry, hidden names counted: making the key leaves no temporary or lock file
        // beside it.
        QCOMPARE(QDir(QFileInfo(key).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("protect.key")});

        // The same key next time; a key file others could read is made private.
        const QByteArray before = readAll(key);
        // This turns 0600 into 0604; the next protectData() must put 0600 back without touching
        // the 32 bytes of the key, since a new key would make older values unreadable.
        QVERIFY(QFile::setPermissions(key, QFile::permissions(key) | QFileDevice::ReadOther));
        const QString sealed = protectData(QStringLiteral("y"));
        QCOMPARE(readAll(key), before);
        QCOMPARE(stat(QFile::encodeName(key).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(*unprotectData(sealed), QStringLiteral("y"));
    }

    void unprefixedPassesThrough_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("placeholder") << QStringLiteral("password");
        QTest::newRow("prefix without colon") << QStringLiteral("zwsb1");
        // The prefix is matched with case, so this is plain text and not a damaged sealed value.
        QTest::newRow("prefix in other case") << QStringLiteral("ZWSB1:abc");
    }
    void unprefixedPassesThrough()
    {
        QFETCH(QString, stored);
        QVERIFY(!isProtectedData(stored));
        const auto opened = unprotectData(stored);
        QVERIFY(opened.has_value());
        QCOMPARE(*opened, stored);
        // Reading never makes a key.
        QVERIFY(!QFile::exists(protectKeyPath()));
    }

    void damageRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("bit flipped in the box") << 0;
        QTest::newRow("nonce changed") << 1;
        QTest::newRow("cut short") << 2;
        QTest::newRow("bytes added") << 3;
        QTest::newRow("not base64") << 4;
        QTest::newRow("prefix only") << 5;
        QTest::newRow("shorter than nonce and tag") << 6;
    }
    void damageRefused()
    {
        QFETCH(int, kind);
        const QString sealed = protectData(QStringLiteral("a secret of some length"));
        // The six characters of "zwsb1:" are skipped to reach the raw bytes: the nonce first, the
        // box after it.
        QByteArray raw = QByteArray::fromBase64(sealed.mid(6).toLatin1());
        QString damaged;
        switch (kind) {
        case 0: raw[raw.size() - 1] = char(raw.at(raw.size() - 1) ^ 0x01); break;
        case 1: raw[0] = char(raw.at(0) ^ 0x80); break;
        case 2: raw.chop(1); break;
        case 3: raw.append('\0'); break;
        case 4: damaged = QStringLiteral("zwsb1:!!not*base64!!"); break;
        case 5: damaged = QStringLiteral("zwsb1:"); break;
        case 6: raw = raw.left(30); break;
        }
        // Kinds 4 and 5 have set the text themselves. The others are encoded again as valid
        // base64, so the refusal has to come from the bytes and not from the decoding.
        if (damaged.isEmpty())
            damaged = QStringLiteral("zwsb1:") + QString::fromLatin1(raw.toBase64());
        QVERIFY(!unprotectData(damaged).has_value());
    }

    void otherKeyRefused()
    {
        const QString sealed = protectData(QStringLiteral("mine"));
        QVERIFY(QFile::remove(protectKeyPath()));
        QVERIFY(!unprotectData(sealed).has_value());
        QVERIFY(!QFile::exists(protectKeyPath()));
        // A new key is made for new values; the old value stays unreadable.
        const QString fresh = protectData(QStringLiteral("new"));
        QCOMPARE(*unprotectData(fresh), QStringLiteral("new"));
        QVERIFY(!unprotectData(sealed).has_value());
    }

    // A key file that is not a key is never replaced (values sealed under it
    // would be lost); nothing is sealed until it is mended.
    void brokenKeyKept()
    {
        // Five bytes where a key has 32: protectData() has to return null and leave them there.
        QVERIFY(writeAll(protectKeyPath(), "short"));
        QVERIFY(protectData(QStringLiteral("x")).isNull());
        QCOMPARE(readAll(protectKeyPath()), QByteArray("short"));
    }

    void firstUseFromManyThreads()
    {
        // Sized before the threads start, and each thread writes its own element only, so the list
        // needs no lock.
        QList<QString> sealed(8);
        QList<QThread *> threads;
        for (int i = 0; i < sealed.size(); ++i)
            threads.append(QThread::create([&sealed, i]() { sealed[i] = protectData(QString::number(i)); }));
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(10000));
            delete t;
        }
        // All values are opened with the one key now on disk; had two threads each made a key,
        // those sealed under the one that lost would fail here.
        for (int i = 0; i < sealed.size(); ++i) {
            const auto opened = unprotectData(sealed.at(i));
            QVERIFY2(opened.has_value(), qPrintable(QString::number(i)));
            QCOMPARE(*opened, QString::number(i));
        }
    }
};

ZW_TEST(TestProtectData)
#include "tst_protectdata.moc"
