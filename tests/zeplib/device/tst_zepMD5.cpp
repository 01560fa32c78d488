// MD5 digests against RFC 1321 vectors and md5sum, and the file-run signals.
#include "devicetestsupport.h"
#include "zwtest.h"

#include "zepMD5.h"

#include <QProcess>
#include <QRandomGenerator>

// Checks zepMD5 on whole strings and byte arrays, on data added in pieces and on files read in
// chunks. Expected digests are fixed vectors, the output of md5sum on the same file, or the result
// of QCryptographicHash. In the file tests a Recorder turns the signals into a list of texts, so
// their order and arguments are compared together. It has to be attached before hashFile, because
// the signals have all come by the time that call returns.
class TestZepMD5 : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prog;
    QTemporaryDir m_tmp;

    // Needs the md5sum program on the search path. Its output starts with the digest and a blank,
    // so the text before the first blank is the digest. Without an answer within 60 seconds the
    // result is empty.
    static QString md5sum(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("md5sum"), {path});
        if (!p.waitForFinished(60000))
            return QString();
        return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
    }

    QString makeFile(const QString &name, qint64 size)
    {
        const QString path = m_tmp.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        // The size is the seed, so a given size gives the same bytes on each run and a failure can
        // be repeated.
        QRandomGenerator gen{quint32(size)};
        QByteArray chunk(65536, Qt::Uninitialized);
        for (qint64 left = size; left > 0;) {
            const qint64 n = qMin<qint64>(left, chunk.size());
            for (qint64 i = 0; i < n; ++i)
                chunk[i] = char(gen.generate() & 0xff);
            f.write(chunk.constData(), n);
            left -= n;
        }
        // The file is closed, and its buffer written out, when f leaves scope here, before the
        // caller hashes the path.
        return path;
    }

    // Names of the signals in the order they came, with their arguments.
    struct Recorder
    {
        QStringList events;
        // The lambdas hold a pointer to this Recorder, so it must stay in place for as long as md5
        // emits signals.
        void attach(zepMD5 &md5)
        {
            QObject::connect(&md5, &zepMD5::start, [this] { events << QStringLiteral("start"); });
            QObject::connect(&md5, &zepMD5::updateProgress, [this](qint64 d, qint64 t) {
                events << QStringLiteral("progress %1/%2").arg(d).arg(t);
            });
            QObject::connect(&md5, &zepMD5::Completed,
                             [this](const QString &h) { events << QStringLiteral("completed ") + h; });
            QObject::connect(&md5, &zepMD5::finished, [this] { events << QStringLiteral("finished"); });
        }
    };

private slots:
    void initTestCase() { devtest::useProgramDir(m_prog); }

    void rfcVectors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << "a" << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("message digest") << "message digest" << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz" << "c3fcd3d76192e4007dfb496cca67e13b";
        // These 80 bytes are the only vector longer than one 64-byte MD5 block.
        QTest::newRow("digits")
            << "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
            << "57edf4a22be3c955ac49da2e2107b67a";
    }
    void rfcVectors()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        zepMD5 md5;
        // Data already added must not leak into the next digest: hashString has to start afresh,
        // and so does hashBytes below after "more".
        md5.addData("left over");
        QSignalSpy spy(&md5, &zepBase::log);
        QCOMPARE(md5.hashString(text), digest);
        QVERIFY(devtest::bodies(spy).at(0).endsWith(digest));
        md5.addData("more");
        QCOMPARE(md5.hashBytes(text.toUtf8()).toHex(), digest.toLatin1());
        md5.reset();
        // Texts of up to three bytes leave the second piece empty, so adding nothing must not
        // change the digest.
        md5.addData(text.toUtf8().left(3));
        md5.addData(text.toUtf8().mid(3));
        QCOMPARE(md5.resultHex(), digest);
        // Asked for a second time after resultHex, the digest must be the same, so reading it does
        // not use it up.
        QCOMPARE(md5.hexResult(), digest);
    }

    void utf8Text()
    {
        zepMD5 md5;
        // "é" as UTF-8 is C3 A9.
        QCOMPARE(md5.hashString(QStringLiteral("\u00e9")), QString::fromLatin1(
            QCryptographicHash::hash("\xc3\xa9", QCryptographicHash::Md5).toHex()));
    }

    void filesMatchMd5sum_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("0") << qint64(0);
        QTest::newRow("1") << qint64(1);
        // These three sizes lie just below, at and just above the 65536 bytes that
        // abortAfterFirstChunk shows to be one read.
        QTest::newRow("65535") << qint64(65535);
        QTest::newRow("65536") << qint64(65536);
        QTest::newRow("65537") << qint64(65537);
        // That is 384 full chunks of 65536 bytes and a last one of 17.
        QTest::newRow("large") << qint64(24 * 1024 * 1024 + 17);
    }
    void filesMatchMd5sum()
    {
        QFETCH(qint64, size);
        const QString path = makeFile(QStringLiteral("f%1.bin").arg(size), size);
        QVERIFY(!path.isEmpty());
        zepMD5 md5;
        Recorder rec;
        rec.attach(md5);
        md5.hashFile(path);
        const QString expected = md5sum(path);
        // An empty answer from md5sum fails here, before it can look like a wrong digest.
        QCOMPARE(expected.size(), 32);
        QCOMPARE(md5.resultHex(), expected);
        const QString total = QString::number(size);
        QCOMPARE(rec.events.first(), QStringLiteral("start"));
        QCOMPARE(rec.events.at(1), QStringLiteral("progress 0/%1").arg(total));
        // Intermediate progress only after 2000 ms; the end is always the same.
        QCOMPARE(rec.events.mid(rec.events.size() - 3),
                 (QStringList{QStringLiteral("completed ") + expected, QStringLiteral("finished"),
                              QStringLiteral("progress %1/%1").arg(total)}));
        QVERIFY(!md5.hasError());
    }

    void emptyFileOrder()
    {
        const QString path = makeFile(QStringLiteral("empty.bin"), 0);
        zepMD5 md5;
        Recorder rec;
        rec.attach(md5);
        md5.hashFile(path);
        QCOMPARE(rec.events, (QStringList{"start", "progress 0/0", "completed d41d8cd98f00b204e9800998ecf8427e",
                                          "finished", "progress 0/0"}));
    }

    void abortAfterFirstChunk()
    {
        const QString path = makeFile(QStringLiteral("abort.bin"), 3 * 65536);
        zepMD5 md5;
        Recorder rec;
        rec.attach(md5);
        // The request is made before the run starts, and hashFile must not clear it. It takes
        // effect after one chunk, which lets the test do without a second thread.
        md5.abort();
        md5.hashFile(path);
        // The size is 3 * 65536 = 196608. Progress still jumps to the full size, but no
        // "completed" comes, and "finished" is last, whereas in a full run the closing progress
        // follows it.
        QCOMPARE(rec.events, (QStringList{"start", "progress 0/196608", "progress 196608/196608", "finished"}));
        QCOMPARE(md5.lastError(), QStringLiteral("Aborting MD5 process"));
        QCOMPARE(md5.lastErrorCode(), 0u);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The result is the digest of the one chunk that was read.
        QCOMPARE(md5.resultHex(),
                 QString::fromLatin1(QCryptographicHash::hash(f.read(65536), QCryptographicHash::Md5).toHex()));
    }

    void missingFile()
    {
        zepMD5 md5;
        Recorder rec;
        rec.attach(md5);
        QSignalSpy msg(&md5, &zepBase::sysmessage);
        const QString path = m_tmp.filePath(QStringLiteral("nope.bin"));
        md5.hashFile(path);
        // Without a file there is no "start", but "finished" still comes, so a listener waiting
        // for it is released.
        QCOMPARE(rec.events, QStringList{"finished"});
        QVERIFY(md5.lastError().startsWith(path + QStringLiteral(" error: ")));
        QCOMPARE(msg.size(), 0);
        // This is the digest of no data, the same as for an empty file, so only the error tells
        // the two apart.
        QCOMPARE(md5.resultHex(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    }

    void unreadableFile()
    {
        // A folder opens but cannot be read.
        zepMD5 md5;
        Recorder rec;
        rec.attach(md5);
        md5.hashFile(m_tmp.path());
        QCOMPARE(rec.events.last(), QStringLiteral("finished"));
        QVERIFY(!rec.events.join(' ').contains(QLatin1String("completed")));
        QVERIFY(md5.lastError().startsWith(m_tmp.path() + QStringLiteral(" error: ")));
    }
};

ZW_TEST(TestZepMD5)
#include "tst_zepMD5.moc"
