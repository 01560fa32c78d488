// zepHttp downloads from the stand-in file store: new, resumed, restarted and
// verified files, the ETag forms, missing headers, ignored ranges, dropped
// connections, progress reports, aborts from another thread, and the room
// a download needs on the disk. The local
// file is judged by md5sum, the requests by what the server received.
#include "httptestsupport.h"
#include "zwtest.h"

#include "WebStandIn.h"
#include "zepHttp.h"
#include "zepSpaceCheck.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>

using Reply = WebStandIn::Reply;

namespace {

const qint64 kSize = 300 * 1024;
const qint64 kHalf = kSize / 2;

struct Stage {
    int reg;
    int seconds;
    int percent;
    qint64 atMs;
};

// Aborts a download from a thread of its own, as the GUI does, once `ready`
// holds; `ready` is asked on the download's own event loop. Made on that
// thread; the destructor waits for the abort.
class Aborter
{
public:
    Aborter(zepHttp &http, std::function<bool()> ready) : m_ready(std::move(ready))
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            if (m_ready()) {
                m_watch.stop();
                m_go.release();
            }
        });
        m_watch.start(20);
        m_thread = std::thread([this, &http] {
            m_go.tryAcquire(1, 20000);
            http.abort();
        });
    }
    ~Aborter() { m_thread.join(); }

private:
    std::function<bool()> m_ready;
    QTimer m_watch;
    QSemaphore m_go;
    std::thread m_thread;
};

} // namespace

class TestZepHttpDownload : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    WebStandIn m_web;
    QString m_source;
    QByteArray m_sourceBytes;
    QByteArray m_sourceMd5;
    int m_row = 0;

    // A fresh local path whose folder does not exist yet.
    QString localPath()
    {
        return m_dir.filePath(QStringLiteral("rows/%1/sub/file.bin").arg(++m_row));
    }

    QList<WebStandIn::Request> gets()
    {
        QList<WebStandIn::Request> out;
        for (const auto &r : m_web.requests())
            if (r.method == "GET")
                out << r;
        return out;
    }
    int heads()
    {
        int n = 0;
        for (const auto &r : m_web.requests())
            n += r.method == "HEAD";
        return n;
    }
    QString failText(const QUrl &url, const QString &local, int code, const QString &tail) const
    {
        return QStringLiteral("zepHttp.getAmazonFile(%1, %2).error:(%3)%4")
            .arg(url.toString(), local, QString::number(code), tail);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        httptest::useProgramDir(m_dir);
        m_source = m_dir.filePath(QStringLiteral("store/content.bin"));
        m_sourceBytes = httptest::pseudoRandom(kSize, 25);
        QVERIFY(httptest::writeFile(m_source, m_sourceBytes));
        m_sourceMd5 = httptest::md5sum(m_source);
        QCOMPARE(m_sourceMd5.size(), 32);
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
    }
    void init()
    {
        httptest::useProgramDir(m_dir);
        QVERIFY(m_web.reset());
    }

    void download_data()
    {
        QTest::addColumn<QString>("etag");
        QTest::addColumn<QString>("local");
        QTest::addColumn<bool>("ignoreRange");
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("after");

        const QString none;
        const QString noGet;
        QTest::newRow("new file, folder made") << none << "none" << false << true << true << 0 << none << "bytes=0-" << "source";
        QTest::newRow("half file resumed") << none << "half" << false << true << true << 0 << none
                                           << QStringLiteral("bytes=%1-").arg(kHalf) << "source";
        QTest::newRow("longer file restarted") << none << "longer" << false << true << true << 0 << none << "bytes=0-" << "source";
        QTest::newRow("complete file only verified") << none << "full" << false << true << true << 0 << none << noGet << "source";
        QTest::newRow("corrupt complete file fetched again") << none << "corrupt" << false << true << true << 0 << none
                                                             << "bytes=0-" << "source";
        QTest::newRow("plain etag") << "plain" << "none" << false << true << true << 0 << none << "bytes=0-" << "source";
        QTest::newRow("quoted upper-case etag, resumed") << "quoted-upper" << "half" << false << true << true << 0 << none
                                                         << QStringLiteral("bytes=%1-").arg(kHalf) << "source";
        QTest::newRow("multipart etag") << "multipart" << "none" << false << true << false << 1219
                                        << "MD5 checksum does NOT match. ETAG=%MD5-3 Calculated=%MD5" << "bytes=0-" << "removed";
        QTest::newRow("multipart etag, complete file") << "multipart" << "full" << false << true << false << 1219
                                                       << "MD5 checksum does NOT match. ETAG=%MD5-3 Calculated=%MD5"
                                                       << "bytes=0-" << "removed";
        QTest::newRow("no etag") << "none" << "half" << false << true << false << 1216 << "Etag was not found for url: %URL"
                                 << noGet << "untouched";
        // More than announced is never written; such a file, as one that
        // failed its MD5, cannot be resumed and goes.
        QTest::newRow("no length, new file") << none << "none" << false << false << false << 1222 << "Incomplete Download!"
                                             << "bytes=0-" << "removed";
        QTest::newRow("no length, local file counts as longer") << none << "half" << false << false << false << 1222
                                                                << "Incomplete Download!" << "bytes=0-" << "removed";
        QTest::newRow("range ignored on resume") << none << "half" << true << true << false << 1222 << "Incomplete Download!"
                                                 << QStringLiteral("bytes=%1-").arg(kHalf) << "removed";
    }
    void download()
    {
        QFETCH(QString, etag);
        QFETCH(QString, local);
        QFETCH(bool, ignoreRange);
        QFETCH(bool, withLength);
        QFETCH(bool, ok);
        QFETCH(int, code);
        QFETCH(QString, tail);
        QFETCH(QString, range);
        QFETCH(QString, after);

        Reply store = Reply::fileStore(m_source, etag);
        store.ignoreRange = ignoreRange;
        store.withLength = withLength;
        QVERIFY(m_web.setRoute(QStringLiteral("/bucket/content.bin"), store));
        const QUrl url = m_web.url(QStringLiteral("/bucket/content.bin"));
        const QString path = localPath();
        QByteArray before;
        if (local == QLatin1String("half"))
            before = m_sourceBytes.left(kHalf);
        else if (local == QLatin1String("full"))
            before = m_sourceBytes;
        else if (local == QLatin1String("longer"))
            before = m_sourceBytes + QByteArray(100, 'z');
        else if (local == QLatin1String("corrupt"))
            before = httptest::pseudoRandom(kSize, 7);
        if (local != QLatin1String("none"))
            QVERIFY(httptest::writeFile(path, before));

        zepHttp http;
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        QSignalSpy stages(&http, &zepHttp::TimeRemaining);
        QSignalSpy progress(&http, &zepBase::updateProgress);
        QCOMPARE(http.getAmazonFile(url.toString(), path), ok);
        QCOMPARE(http.getErrorCode(), code);
        if (!ok) {
            tail.replace(QLatin1String("%MD5"), QString::fromLatin1(m_sourceMd5));
            tail.replace(QLatin1String("%URL"), url.toString());
            QCOMPARE(http.lastError(), failText(url, path, code, tail));
        }

        QCOMPARE(heads(), 1);
        const auto sent = gets();
        if (range.isEmpty()) {
            QCOMPARE(sent.size(), 0);
        } else {
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.at(0).header("Range"), range.toLatin1());
            QCOMPARE(sent.at(0).header("User-Agent"), QByteArray("ZephraneGPS-QT-Library"));
            QCOMPARE(sent.at(0).header("Connection").toLower(), QByteArray("keep-alive"));
        }
        if (after == QLatin1String("source"))
            QCOMPARE(httptest::md5sum(path), m_sourceMd5);
        else if (after == QLatin1String("untouched"))
            QVERIFY(httptest::readFile(path) == before);
        else if (after == QLatin1String("removed"))
            QVERIFY(!QFile::exists(path));

        QCOMPARE(finished.size(), 1);
        int ones = 0;
        int threes = 0;
        for (const auto &s : stages) {
            QCOMPARE(s.at(0).toString(), QStringLiteral("zepAmazon"));
            ones += s.at(1).toInt() == 1;
            threes += s.at(1).toInt() == 3;
        }
        const bool gotHead = local != QLatin1String("none") || etag != QLatin1String("none");
        QCOMPARE(ones, gotHead && etag != QLatin1String("none") ? 1 : 0);
        QCOMPARE(threes, ok ? 1 : 0);
        if (ok) {
            QCOMPARE(stages.first().at(1).toInt(), 1);
            QCOMPARE(stages.last().mid(1), (QList<QVariant>{3, 0, 100}));
            QCOMPARE(progress.last(), (QList<QVariant>{quint64(kSize), quint64(kSize)}));
        }
    }

    // A download never fills the disk. What it is still to write must fit
    // the local file's volume (whole blocks plus the margin) before the
    // transfer and at each progress report, and never more than the store
    // announced is written: otherwise it stops with the space text (a full
    // computer, 1266) or as incomplete (1222), and its file goes, a partial
    // one too, which could not be resumed. The volume's room is the real
    // one, or played by the space check's probe.
    void roomForTheDownload_data()
    {
        QTest::addColumn<QString>("store");  // "huge": 10^15 bytes announced; "lies": 64 KiB announced, more sent; "file"
        QTest::addColumn<QString>("local");  // "none" or "half"
        QTest::addColumn<QString>("room");   // "real", "little" (64 KiB), "gone" (plenty, then none)
        QTest::addColumn<bool>("get");
        QTest::addColumn<int>("code");
        QTest::newRow("10^15 bytes announced") << "huge" << "none" << "real" << false << 1266;
        QTest::newRow("10^15 bytes announced, a partial file there") << "huge" << "half" << "real" << false << 1266;
        QTest::newRow("no room for the rest of a partial file") << "file" << "half" << "little" << false << 1266;
        QTest::newRow("the room taken during the transfer") << "file" << "none" << "gone" << true << 1266;
        QTest::newRow("more sent than announced") << "lies" << "none" << "real" << true << 1222;
    }
    void roomForTheDownload()
    {
        QFETCH(QString, store);
        QFETCH(QString, local);
        QFETCH(QString, room);
        QFETCH(bool, get);
        QFETCH(int, code);
        const QByteArray piece(64 * 1024, 'x');
        const QByteArray etag = "\"" + QCryptographicHash::hash(piece, QCryptographicHash::Md5).toHex() + "\"";
        if (store == QLatin1String("file")) {
            Reply slow = Reply::fileStore(m_source);
            slow.dribbleBytes = 4096;
            slow.dribbleMs = 100;
            QVERIFY(m_web.setRoute(QStringLiteral("/f"), slow));
        } else {
            // The HEAD announces; the GET sends the piece over and over
            // (10^15 bytes in all, far more than any disk here).
            Reply head = Reply::text(QByteArray());
            head.withLength = false;
            head.headers = {{"ETag", etag},
                            {"Content-Length", store == QLatin1String("huge") ? "1000000000000000" : "65536"}};
            Reply endless = Reply::text(piece);
            endless.repeat = 1000000000000000LL / piece.size();
            endless.headers = {{"ETag", etag}};
            QVERIFY(m_web.setRoute(QStringLiteral("/f"), head, QStringLiteral("HEAD")));
            QVERIFY(m_web.setRoute(QStringLiteral("/f"), endless, QStringLiteral("GET")));
        }
        int asked = 0;
        if (room != QLatin1String("real")) {
            zepSpaceCheck::setProbe([room, &asked](const QString &, zepSpaceCheck::Volume &volume) {
                volume.id = 1;
                volume.block = 4096;
                volume.available = room == QLatin1String("little") || (room == QLatin1String("gone") && asked++ > 0)
                                       ? 64 * 1024
                                       : quint64(1) << 40;
                return true;
            });
        }
        const auto unprobe = qScopeGuard([] { zepSpaceCheck::setProbe({}); });
        const QString path = localPath();
        if (local == QLatin1String("half"))
            QVERIFY(httptest::writeFile(path, m_sourceBytes.left(kHalf)));

        zepHttp http;
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        const QUrl url = m_web.url(QStringLiteral("/f"));
        QVERIFY(!http.getAmazonFile(url.toString(), path));
        QCOMPARE(http.getErrorCode(), code);
        QCOMPARE(finished.size(), 1);
        if (code == 1266)
            QVERIFY2(http.lastError().contains(QLatin1String("Not enough space on ")), qPrintable(http.lastError()));
        else
            QCOMPARE(http.lastError(), failText(url, path, code, QStringLiteral("Incomplete Download!")));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(gets().size(), get ? 1 : 0);
        // The transfer was cut short, not taken to its end.
        for (const WebStandIn::Request &request : gets())
            QVERIFY2(request.sent < 64 * 1024 * 1024, qPrintable(QString::number(request.sent)));
    }

    void rangeIgnoredThenRestart()
    {
        Reply store = Reply::fileStore(m_source);
        store.ignoreRange = true;
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), store));
        const QString path = localPath();
        QVERIFY(httptest::writeFile(path, m_sourceBytes.left(kHalf)));
        zepHttp http;
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        QVERIFY(!http.getAmazonFile(m_web.url(QStringLiteral("/f")).toString(), path));
        QCOMPARE(http.getErrorCode(), 1222);
        // The file that grew past the announced length went: the next call
        // starts over.
        QVERIFY(!QFile::exists(path));
        QVERIFY2(http.getAmazonFile(m_web.url(QStringLiteral("/f")).toString(), path), qPrintable(http.lastError()));
        QCOMPARE(http.getErrorCode(), 0);
        QCOMPARE(httptest::md5sum(path), m_sourceMd5);
        const auto sent = gets();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).header("Range"), QStringLiteral("bytes=%1-").arg(kHalf).toLatin1());
        QCOMPARE(sent.at(1).header("Range"), QByteArray("bytes=0-"));
        QCOMPARE(finished.size(), 2);
    }

    void droppedConnectionThenResume()
    {
        Reply dropped = Reply::fileStore(m_source);
        dropped.dropAfter = 100000;
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), Reply::fileStore(m_source), QStringLiteral("HEAD")));
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), QList<Reply>{dropped, Reply::fileStore(m_source)}, QStringLiteral("GET")));
        const QString path = localPath();
        const QString url = m_web.url(QStringLiteral("/f")).toString();
        zepHttp http;
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        QVERIFY(!http.getAmazonFile(url, path));
        // The network layer reports a cut transfer as an error (1216) or, when
        // the close wins the race, as an early end (1222): a failure either way.
        QVERIFY2(http.getErrorCode() == 1216 || http.getErrorCode() == 1222,
                 qPrintable(QString::number(http.getErrorCode())));
        const qint64 partial = QFileInfo(path).size();
        QVERIFY2(partial > 0 && partial <= 100000, qPrintable(QString::number(partial)));
        QVERIFY(httptest::readFile(path) == m_sourceBytes.left(partial));

        QVERIFY2(http.getAmazonFile(url, path), qPrintable(http.lastError()));
        QCOMPARE(httptest::md5sum(path), m_sourceMd5);
        // Qt's network layer may send the cut GET once more on a new
        // connection before it reports the drop; the resume is the last GET.
        const auto sent = gets();
        QVERIFY2(sent.size() == 2 || sent.size() == 3, qPrintable(QString::number(sent.size())));
        for (int i = 0; i + 1 < sent.size(); ++i)
            QCOMPARE(sent.at(i).header("Range"), QByteArray("bytes=0-"));
        QCOMPARE(sent.last().header("Range"), QStringLiteral("bytes=%1-").arg(partial).toLatin1());
        QCOMPARE(finished.size(), 2);
    }

    void badStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("302") << 302;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }
    void badStatus()
    {
        QFETCH(int, status);
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), Reply::fileStore(m_source), QStringLiteral("HEAD")));
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), Reply::text("<Error>denied</Error>", status), QStringLiteral("GET")));
        const QString path = localPath();
        QVERIFY(httptest::writeFile(path, m_sourceBytes.left(kHalf)));
        zepHttp http;
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        const QUrl url = m_web.url(QStringLiteral("/f"));
        QVERIFY(!http.getAmazonFile(url.toString(), path));
        QCOMPARE(http.getErrorCode(), 1223);
        QCOMPARE(http.lastError(),
                 failText(url, path, 1223, QStringLiteral("Bad http Status: %1\r\n--raw header here--").arg(status)));
        // The error page never joins the partial file.
        QVERIFY(httptest::readFile(path) == m_sourceBytes.left(kHalf));
        QCOMPARE(finished.size(), 1);
    }

    void headFails_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("connection refused") << true;
        QTest::newRow("HEAD answers 404") << false;
    }
    void headFails()
    {
        QFETCH(bool, refused);
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), Reply::text("", 404)));
        const QUrl url = refused ? QUrl(QStringLiteral("http://127.0.0.1:%1/f").arg(WebStandIn::closedPort()))
                                 : m_web.url(QStringLiteral("/f"));
        const QString path = localPath();
        QVERIFY(httptest::writeFile(path, "kept"));
        zepHttp http;
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        QSignalSpy stages(&http, &zepHttp::TimeRemaining);
        QVERIFY(!http.getAmazonFile(url.toString(), path));
        QCOMPARE(http.getErrorCode(), 1218);
        QVERIFY(http.lastError().startsWith(failText(url, path, 1218, QString())));
        QVERIFY(http.lastError().size() > failText(url, path, 1218, QString()).size());
        QCOMPARE(httptest::readFile(path), QByteArray("kept"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(stages.size(), 0);
    }

    void progress_data()
    {
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<int>("kib");
        QTest::addColumn<int>("reports");
        // Pieces of 2 KiB every 250 ms: 20 KiB take about 2.5 s. Without a
        // length nothing more than the announced none is written: the
        // transfer ends at its first piece, before any report.
        QTest::newRow("with length") << true << 40 << 2;
        QTest::newRow("without length") << false << 24 << 0;
    }
    void progress()
    {
        QFETCH(bool, withLength);
        QFETCH(int, kib);
        QFETCH(int, reports);
        const QString small = m_dir.filePath(QStringLiteral("store/small%1.bin").arg(kib));
        QVERIFY(httptest::writeFile(small, m_sourceBytes.left(kib * 1024)));
        Reply slow = Reply::fileStore(small);
        slow.withLength = withLength;
        slow.dribbleBytes = 2048;
        slow.dribbleMs = 250;
        QVERIFY(m_web.setRoute(QStringLiteral("/slow"), slow));

        zepHttp http;
        QList<Stage> stages;
        QElapsedTimer clock;
        clock.start();
        connect(&http, &zepHttp::TimeRemaining, this, [&](QString, int reg, int seconds, int percent) {
            stages.append({reg, seconds, percent, clock.elapsed()});
        });
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        QSignalSpy log(&http, &zepBase::log);
        const QString path = localPath();
        QCOMPARE(http.getAmazonFile(m_web.url(QStringLiteral("/slow")).toString(), path), withLength);
        QCOMPARE(http.getErrorCode(), withLength ? 0 : 1222);
        QCOMPARE(finished.size(), 1);

        QVERIFY2(stages.size() >= 1 + reports, qPrintable(QString::number(stages.size())));
        QCOMPARE(stages.first().reg, 1);
        QCOMPARE(stages.first().seconds, 0);
        QCOMPARE(stages.first().percent, 0);
        QList<Stage> twos;
        for (const Stage &s : stages)
            if (s.reg == 2)
                twos << s;
        QVERIFY2(twos.size() >= reports, qPrintable(QString::number(twos.size())));
        for (int i = 0; i < twos.size(); ++i) {
            QVERIFY(twos.at(i).seconds >= 0);
            QVERIFY(twos.at(i).percent >= 0 && twos.at(i).percent <= 100);
            if (!withLength) {
                QCOMPARE(twos.at(i).seconds, 0);
                QCOMPARE(twos.at(i).percent, 0);
            }
            // Two seconds apart, as the download's own clock counts them:
            // seen from here, a report held up on a loaded machine comes
            // later and shortens the gap to the next one. Reports on every
            // piece would be a dribble's 250 ms apart.
            if (i > 0)
                QVERIFY2(twos.at(i).atMs - twos.at(i - 1).atMs >= 1500,
                         qPrintable(QString::number(twos.at(i).atMs - twos.at(i - 1).atMs)));
        }
        if (withLength) {
            QVERIFY(twos.first().percent > 0 && twos.first().percent < 100);
            QCOMPARE(stages.last().reg, 3);
            static const QRegularExpression speed(QStringLiteral("Download Speed:\\s*\\d+\\.\\d (bytes/sec|kB/s|MB/s) "));
            QVERIFY(speed.match(httptest::trace(log)).hasMatch());
        } else {
            QVERIFY(twos.isEmpty());
            QVERIFY(stages.last().reg != 3);
            QVERIFY(!QFile::exists(path));
        }
    }

    void speedText_data()
    {
        QTest::addColumn<double>("bytesPerSecond");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0.0 bytes/sec";
        QTest::newRow("512") << 512.0 << "512.0 bytes/sec";
        QTest::newRow("1023") << 1023.0 << "1023.0 bytes/sec";
        QTest::newRow("2048") << 2048.0 << "2.0 kB/s";
        QTest::newRow("just under 1 MiB") << 1048575.0 << "1024.0 kB/s";
        QTest::newRow("3 MiB") << 3.0 * 1048576.0 << "3.0 MB/s";
    }
    void speedText()
    {
        QFETCH(double, bytesPerSecond);
        QFETCH(QString, text);
        QCOMPARE(zepHttp::formatSpeed(bytesPerSecond), text);
    }

    // The abort comes from another thread at the start report, just before
    // the MD5 pass of a local file or the request of a new one.
    void abortBeforeTheTransfer_data()
    {
        QTest::addColumn<QString>("local");
        QTest::newRow("during the resume hash") << "half";
        QTest::newRow("during the verify hash") << "full";
        QTest::newRow("new file, before the request") << "none";
    }
    void abortBeforeTheTransfer()
    {
        QFETCH(QString, local);
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), Reply::fileStore(m_source)));
        const QString path = localPath();
        QByteArray before;
        if (local == QLatin1String("half"))
            before = m_sourceBytes.left(kHalf);
        else if (local == QLatin1String("full"))
            before = m_sourceBytes;
        if (local != QLatin1String("none"))
            QVERIFY(httptest::writeFile(path, before));

        zepHttp http;
        connect(&http, &zepHttp::TimeRemaining, this, [&http](QString, int reg, int, int) {
            if (reg == 1) {
                std::thread controller([&http]() { http.abort(); });
                controller.join();
            }
        }, Qt::DirectConnection);
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        const QUrl url = m_web.url(QStringLiteral("/f"));
        QVERIFY(!http.getAmazonFile(url.toString(), path));
        QCOMPARE(http.getErrorCode(), 1220);
        QCOMPARE(http.lastError(), failText(url, path, 1220, QStringLiteral("Request aborted")));
        QCOMPARE(gets().size(), 0);
        QVERIFY(httptest::readFile(path) == before);
        QCOMPARE(finished.size(), 1);
        // The queued half of the abort runs later and touches nothing.
        QCoreApplication::processEvents();
        QVERIFY(httptest::readFile(path) == before);
    }

    void abortDuringStalledHead()
    {
        Reply stalled = Reply::fileStore(m_source);
        stalled.delayMs = 20000;
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), stalled));
        const QString path = localPath();
        zepHttp http;
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        QElapsedTimer clock;
        clock.start();
        // The abort comes once the stand-in holds the request.
        auto aborter = std::make_unique<Aborter>(http, [this] { return !m_web.requests(0).isEmpty(); });
        const bool ok = http.getAmazonFile(m_web.url(QStringLiteral("/f")).toString(), path);
        aborter.reset();
        QVERIFY(!ok);
        QCOMPARE(http.getErrorCode(), 1218);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(finished.size(), 1);
    }

    // A reply that stops, or that the network layer cannot read to its end
    // (a chunk size that is no number, then the close), ends the download
    // after the stall time instead of holding it for ever.
    void stalledReplyEnds_data()
    {
        QTest::addColumn<bool>("inHead");
        QTest::newRow("HEAD answers late") << true;
        QTest::newRow("GET body unreadable") << false;
    }
    void stalledReplyEnds()
    {
        QFETCH(bool, inHead);
        Reply head = Reply::fileStore(m_source);
        if (inHead)
            head.delayMs = 20000;
        Reply broken = Reply::text("zz\r\n");
        broken.headers = {{"Transfer-Encoding", "chunked"}};
        broken.close = true;
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), head, QStringLiteral("HEAD")));
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), broken, QStringLiteral("GET")));
        const QString path = localPath();
        zepHttp http;
        http.setStallTimeout(500);
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!http.getAmazonFile(m_web.url(QStringLiteral("/f")).toString(), path));
        // A GET the network layer gives up on is a failed transfer (1216) or,
        // when it takes the close for the end, an early end (1222).
        const int code = http.getErrorCode();
        QVERIFY2(inHead ? code == 1218 : code == 1216 || code == 1222, qPrintable(QString::number(code)));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(finished.size(), 1);
    }

    void abortDuringTheTransferThenResume()
    {
        Reply stalled = Reply::fileStore(m_source);
        stalled.stallAfter = 120000;
        stalled.stallMs = 20000;
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), Reply::fileStore(m_source), QStringLiteral("HEAD")));
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), QList<Reply>{stalled, Reply::fileStore(m_source)}, QStringLiteral("GET")));
        const QString path = localPath();
        const QUrl url = m_web.url(QStringLiteral("/f"));
        zepHttp http;
        QSignalSpy finished(&http, &zepHttp::httpfinished);
        // The abort comes once part of the file is on disk, before the stall
        // ends.
        std::unique_ptr<Aborter> aborter;
        connect(&http, &zepHttp::TimeRemaining, this, [&](QString, int reg, int, int) {
            if (reg == 1 && !aborter)
                aborter = std::make_unique<Aborter>(http, [&path] { return QFileInfo(path).size() > 0; });
        }, Qt::DirectConnection);
        QElapsedTimer clock;
        clock.start();
        const bool ok = http.getAmazonFile(url.toString(), path);
        aborter.reset();
        QVERIFY(!ok);
        QCOMPARE(http.getErrorCode(), 1220);
        QCOMPARE(http.lastError(), failText(url, path, 1220, QStringLiteral("Request aborted")));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        const qint64 partial = QFileInfo(path).size();
        QVERIFY2(partial > 0 && partial <= 120000, qPrintable(QString::number(partial)));
        QCOMPARE(finished.size(), 1);

        disconnect(&http, &zepHttp::TimeRemaining, this, nullptr);
        QVERIFY2(http.getAmazonFile(url.toString(), path), qPrintable(http.lastError()));
        QCOMPARE(httptest::md5sum(path), m_sourceMd5);
        // Qt's network layer may send the cut GET once more on a new
        // connection before it reports the drop; the resume is the last GET.
        const auto sent = gets();
        QVERIFY2(sent.size() == 2 || sent.size() == 3, qPrintable(QString::number(sent.size())));
        for (int i = 0; i + 1 < sent.size(); ++i)
            QCOMPARE(sent.at(i).header("Range"), QByteArray("bytes=0-"));
        QCOMPARE(sent.last().header("Range"), QStringLiteral("bytes=%1-").arg(partial).toLatin1());
        QCOMPARE(finished.size(), 2);
    }

    void emptyQueueReportsAndFinishes()
    {
        zepHttp http;
        QSignalSpy done(&http, &zepBase::finished);
        http.startNextDownload();
        QCOMPARE(done.size(), 1);
    }
};

ZW_TEST(TestZepHttpDownload)
#include "tst_zepHttpDownload.moc"
