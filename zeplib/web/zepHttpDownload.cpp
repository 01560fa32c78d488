// zepHttp downloads: the resumable, MD5-verified download from the cloud file
// store, its progress reports, the abort from another thread, and the queued
// download.
//
// The store answers a HEAD with the file's ETag (its MD5, maybe quoted, in
// any letter case) and Content-Length, and a GET with a Range. The MD5 runs
// over the data as it arrives, on a thread of its own while the next pieces
// are received and written (each piece filled before it goes on); only an
// existing local file is read again, to continue the hash before a resume or
// to check a complete file.
#include "zepHttp.h"

#include "zepFailure.h"
#include "zepSpaceCheck.h"
#include "zepTraceFalse.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QThread>

#include <cerrno>
#include <cmath>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString kProgressClass = QStringLiteral("zepAmazon");
const double kSpeedEstimate = 1280000.0;
const qint64 kMd5Block = 262144;
const qint64 kReadBuffer = 512 * 1024;
const qsizetype kTransferChunk = 256 * 1024;
// Pieces received and written but not hashed yet, at most: the receiving
// waits beyond them, so a slow hash never piles the file up in memory. A
// few milliseconds of hashing queued keep the hash busy while the threads
// that feed it wait for a core on a loaded machine.
const int kHashPieces = 16;

} // namespace

// Feeds the pieces of one transfer, in order, to the hash on a thread of its
// own. The pieces' buffers go round between the two threads, so a long
// transfer allocates nothing. finish() (or the destructor) waits until every
// piece is hashed.
class zepHashFeed
{
public:
    explicit zepHashFeed(QCryptographicHash &hash)
        : m_hash(hash)
        , m_thread([this] { run(); })
    {
    }
    ~zepHashFeed() { finish(); }
    zepHashFeed(const zepHashFeed &) = delete;
    zepHashFeed &operator=(const zepHashFeed &) = delete;

    // A buffer of kTransferChunk bytes to receive into, once one is free.
    QByteArray take()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_made < kHashPieces && m_free.empty()) {
            ++m_made;
            return QByteArray(kTransferChunk, Qt::Uninitialized);
        }
        m_room.wait(lock, [this] { return !m_free.empty(); });
        QByteArray buffer = std::move(m_free.back());
        m_free.pop_back();
        return buffer;
    }

    // The first `size` bytes of a buffer from take() are hashed next; a
    // size of 0 only gives the buffer back.
    void add(QByteArray &&buffer, qsizetype size)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (size > 0)
            m_pieces.push_back({std::move(buffer), size});
        else
            m_free.push_back(std::move(buffer));
        m_ready.notify_one();
        m_room.notify_one();
    }

    void finish()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_ended = true;
        }
        m_ready.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    struct Piece
    {
        QByteArray buffer;
        qsizetype size;
    };

    void run()
    {
        for (;;) {
            Piece piece;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_ready.wait(lock, [this] { return !m_pieces.empty() || m_ended; });
                if (m_pieces.empty())
                    return;
                piece = std::move(m_pieces.front());
                m_pieces.pop_front();
            }
            m_hash.addData(QByteArrayView(piece.buffer.constData(), piece.size));
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_free.push_back(std::move(piece.buffer));
            }
            m_room.notify_one();
        }
    }

    QCryptographicHash &m_hash;
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<Piece> m_pieces;
    std::vector<QByteArray> m_free;
    int m_made = 0;
    bool m_ended = false;
    std::thread m_thread;
};

QString zepHttp::formatSpeed(double bytesPerSecond)
{
    double value = bytesPerSecond;
    QString unit = QStringLiteral("bytes/sec");
    if (bytesPerSecond >= 1048576.0) {
        value = bytesPerSecond / 1048576.0;
        unit = QStringLiteral("MB/s");
    } else if (bytesPerSecond >= 1024.0) {
        value = bytesPerSecond / 1024.0;
        unit = QStringLiteral("kB/s");
    }
    return QStringLiteral("%1 %2").arg(QStringLiteral("%1").arg(value, 3, 'f', 1), unit);
}

void zepHttp::reportStage(int reg, quint64 done, quint64 total)
{
    int seconds = 0;
    int percent = 0;
    if (reg == 1) {
        m_transferClock.restart();
        m_speed = kSpeedEstimate;
        // A restart after a failed check starts again, but it is still one download.
        if (m_startReported)
            return;
        m_startReported = true;
    } else if (reg == 2) {
        // Guarded so that a zero length or speed, or more data than announced,
        // never divides by zero or overflows.
        if (m_speed > 0.0 && total > done) {
            const double left = std::floor(double(total - done) / m_speed);
            seconds = left >= double(INT_MAX) ? INT_MAX : int(left);
        }
        if (total > 0) {
            const double share = std::floor(double(done) / double(total) * 100.0);
            percent = share >= 100.0 ? 100 : int(share);
        }
    } else {
        percent = 100;
    }
    emit TimeRemaining(kProgressClass, reg, seconds, percent);
}

void zepHttp::abort()
{
    m_abortRequested.store(true);
    if (QThread::currentThread() == thread()) {
        traceEnter(QStringLiteral("abort"), QString());
        if (m_reply && m_reply->isRunning())
            m_reply->abort();
        traceReturn(QString());
        return;
    }
    // The reply and the trace belong to the downloading thread: abort there,
    // and only if that thread is still in the download this abort was meant for.
    const quint64 serial = m_downloadSerial.load();
    QMetaObject::invokeMethod(
        this,
        [this, serial]() {
            traceEnter(QStringLiteral("abort"), QString());
            if (serial == m_downloadSerial.load() && m_reply && m_reply->isRunning())
                m_reply->abort();
            traceReturn(QString());
        },
        Qt::QueuedConnection);
}

bool zepHttp::getAmazonFile(QString url, QString localFile)
{
    m_url = QUrl(url);
    m_localFileName = localFile;
    return getAmazonFile();
}

bool zepHttp::getHeader(QUrl url)
{
    m_header.clear();
    m_httpStatus = 0;
    m_transferError.clear();
    traceEnter(QStringLiteral("getHeader"), traceUrl(url));
    QNetworkRequest request(url);
    request.setTransferTimeout(m_stallTimeout);
    QNetworkReply *reply = m_manager->head(request);
    m_reply = reply;
    waitForReply(reply, -1);
    extractHeader();
    if (reply->error() != QNetworkReply::NoError) {
        m_transferError = reply->errorString();
        reportError(m_transferError, false, 0);
        return traceFalse(*this);
    }
    m_httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    writeLog(QStringLiteral("httpStatus=%1").arg(m_httpStatus));
    reply->deleteLater();
    traceReturn(QStringLiteral("True"));
    return true;
}

bool zepHttp::getAmazonFile()
{
    const QUrl url = m_url;
    const QString localFile = m_localFileName;
    int pass = 0;
    ++m_downloadSerial;
    m_header.clear();
    m_httpStatus = 0;
    m_byteCount = 0;
    m_expectedLength = 0;
    m_transferError.clear();
    m_hash->reset();
    m_abortRequested.store(false);
    m_writeFailed = false;
    m_writeErrno = 0;
    m_overrun = false;
    m_noRoom = false;
    m_discard = false;
    m_startReported = false;
    m_errorCode = 0;
    traceEnter(QStringLiteral("getAmazonFile"), QStringLiteral("%1, %2").arg(traceUrl(url), localFile));

    QString failure;
    bool ok = false;
    try {
        ok = runDownload(url, localFile, pass, failure);
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
        if (failure.isEmpty())
            failure = QStringLiteral("unknown exception");
    } catch (...) {
        failure = QStringLiteral("unknown exception");
    }
    if (m_output.isOpen())
        m_output.close();
    if (!ok && m_discard && QFile::exists(localFile)) {
        if (QFile::remove(localFile))
            writeLog(QStringLiteral("Deleting %1: it cannot be resumed").arg(localFile));
        else
            writeLog(QStringLiteral("Could not delete file %1").arg(localFile));
    }
    return ok ? downloadSucceeded() : downloadFailed(url, localFile, failure);
}

bool zepHttp::downloadSucceeded()
{
    emit updateProgress(m_expectedLength, m_expectedLength);
    reportStage(3, m_expectedLength, m_expectedLength);
    traceReturn(QStringLiteral("True"));
    emit httpfinished();
    return true;
}

bool zepHttp::downloadFailed(const QUrl &url, const QString &localFile, const QString &failure)
{
    if (m_errorCode == 0)
        m_errorCode = ErrDownload;
    m_transferError = QStringLiteral("zepHttp.getAmazonFile(%1, %2).error:(%3)%4")
                          .arg(traceUrl(url), localFile, QString::number(m_errorCode),
                               failure.isEmpty() ? QStringLiteral("unknown exception") : failure);
    reportError(m_transferError, false, 0);
    traceReturn(QStringLiteral("False"));
    emit httpfinished();
    return false;
}

// The running transfer's signals reach the slots; a reply that is no longer
// the current one writes nothing.
void zepHttp::connectTransfer(QNetworkReply *reply)
{
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (reply == m_reply)
            downloadProgress(received, total);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply]() {
        if (reply == m_reply)
            downloadReadyRead();
    });
}

// The MD5 pass over the local file; an abort during it is told as such.
bool zepHttp::hashLocalFile(QString &failure)
{
    if (computeMD5())
        return true;
    if (m_abortRequested.load()) {
        m_transferError = QStringLiteral("Request aborted");
        m_errorCode = ErrAborted;
    }
    failure = m_transferError;
    return false;
}

// Deletes a local file that cannot be used and prepares the next pass; a
// download starts over at most once.
bool zepHttp::discardLocalFile(const QString &localFile, int pass, QString &failure)
{
    if (!QFile::remove(localFile)) {
        failure = QStringLiteral("Could not delete file %1").arg(localFile);
        return false;
    }
    if (pass > 1) {
        failure = QStringLiteral("Too many retry's....shutting down!");
        return false;
    }
    // The abort flag stays: an abort that came meanwhile still counts.
    m_byteCount = 0;
    m_transferError.clear();
    m_hash->reset();
    return true;
}

bool zepHttp::roomFor(const QString &localFile, quint64 bytes, QString &failure)
{
    zepSpaceCheck check;
    check.write(check.volume(localFile), bytes);
    if (check.fits(&failure))
        return true;
    m_errorCode = int(zepFailure::kComputerFull);
    return false;
}

// The steps of one download up to its success (true) or failure (false with
// `failure` and maybe the error code set). The caller emits the end.
bool zepHttp::runDownload(const QUrl &url, const QString &localFile, int &pass, QString &failure)
{
    if (!getHeader(url)) {
        m_errorCode = ErrHead;
        failure = m_transferError;
        return false;
    }
    QString etag = getHeaderAttribute(QStringLiteral("etag"));
    if (etag.isEmpty()) {
        failure = QStringLiteral("Etag was not found for url: %1").arg(traceUrl(url));
        return false;
    }
    etag = etag.remove(QLatin1Char('"')).toLower();
    writeLog(QStringLiteral("ETag found: %1").arg(etag));
    const QString length = getHeaderAttribute(QStringLiteral("content-length"));
    if (!length.isEmpty()) {
        m_expectedLength = length.trimmed().toULongLong();
        writeLog(QStringLiteral("Content-Length: %1").arg(length));
    }

    quint64 offset = 0;
    bool needsOpen = true;
    for (;;) {
        ++pass;
        offset = 0;
        m_output.setFileName(localFile);
        const QFileInfo info(localFile);
        if (!info.exists())
            break;
        const quint64 size = quint64(info.size());
        if (size > m_expectedLength) {
            writeLog(QStringLiteral("Local File %1 Exists but is larger than Internet File....deleting").arg(localFile));
            if (!discardLocalFile(localFile, pass, failure))
                return false;
            writeLog(QStringLiteral("Local File %1 deleted\r\nDownloading again....").arg(localFile));
            continue;
        }
        if (size < m_expectedLength) {
            writeLog(QStringLiteral("Local File %1 exist and needs to be resumed").arg(localFile));
            // The rest must fit before the part there is even read again.
            if (!roomFor(localFile, m_expectedLength - size, failure)) {
                m_discard = true;
                return false;
            }
            offset = size;
            emit updateProgress(0, m_expectedLength);
            m_progressClock.restart();
            reportStage(1, 0, m_expectedLength);
            m_progressClock.restart();
            m_hash->reset();
            if (!hashLocalFile(failure))
                return false;
            if (!m_output.open(QIODevice::WriteOnly | QIODevice::Append)) {
                failure = QStringLiteral("Could not open %1").arg(localFile);
                return false;
            }
            writeLog(QStringLiteral("Local File %1 is open and ready to resume download").arg(localFile));
            needsOpen = false;
            break;
        }
        writeLog(QStringLiteral("Local File %1 exist and correct size...just verifing MD5 Checksum...").arg(localFile));
        emit updateProgress(0, m_expectedLength);
        m_transferClock.restart();
        reportStage(1, 0, m_expectedLength);
        m_progressClock.restart();
        m_hash->reset();
        if (!hashLocalFile(failure))
            return false;
        const QString digest = QString::fromLatin1(m_hash->result().toHex());
        if (digest == etag) {
            writeLog(QStringLiteral("%1 has the correct MD5 Checksum!").arg(localFile));
            return true;
        }
        writeLog(QStringLiteral("MD5 checksum does NOT match. ETAG=%1(size=%2) Calculated=%3 (size=%4)")
                     .arg(etag, QString::number(m_expectedLength), digest, QString::number(size)));
        writeLog(QStringLiteral("MD5 Failed on Local File %1...").arg(localFile));
        if (!discardLocalFile(localFile, pass, failure))
            return false;
        writeLog(QStringLiteral("Deleting %1...Downloading again!").arg(localFile));
    }

    if (needsOpen) {
        m_hash->reset();
        writeLog(QStringLiteral("Local File: %1 does not exist").arg(localFile));
        if (!roomFor(localFile, m_expectedLength, failure))
            return false;
        const QString folder = QFileInfo(localFile).absolutePath();
        if (!QFileInfo::exists(folder))
            QDir().mkpath(folder);
        if (!m_output.open(QIODevice::WriteOnly)) {
            failure = QStringLiteral("Could not open %1").arg(localFile);
            return false;
        }
        writeLog(QStringLiteral("Created localfile: %1").arg(localFile));
        emit updateProgress(0, m_expectedLength);
        m_transferClock.restart();
        reportStage(1, 0, m_expectedLength);
        m_progressClock.restart();
    }

    // An abort that came before the transfer ends the download without it.
    if (m_abortRequested.load()) {
        m_output.close();
        m_transferError = QStringLiteral("Request aborted");
        m_errorCode = ErrAborted;
        failure = m_transferError;
        return false;
    }

    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "ZephraneGPS-QT-Library");
    request.setRawHeader("Connection", "Keep-Alive");
    request.setRawHeader("Range", QByteArray("bytes=") + QByteArray::number(offset) + '-');
    request.setTransferTimeout(m_stallTimeout);
    // The hash of the part already on disk is complete here; the pieces of
    // the transfer follow it.
    zepHashFeed feed(*m_hash);
    m_hashFeed = &feed;
    m_piece = QByteArray();
    m_pieceUsed = 0;
    const auto unfed = qScopeGuard([this] {
        m_hashFeed = nullptr;
        m_piece = QByteArray();
        m_pieceUsed = 0;
    });
    QNetworkReply *reply = m_manager->get(request);
    // Back-pressure: the network thread stops reading while this much waits
    // to be hashed and written, so a large file never piles up in memory.
    reply->setReadBufferSize(kReadBuffer);
    m_reply = reply;
    m_writeFailed = false;
    m_overrun = false;
    m_noRoom = false;
    connectTransfer(reply);
    writeLog(QStringLiteral("HTTP Timeout DISABLED"));
    m_transferClock.restart();
    waitForReply(reply, -1);
    // Data still buffered when finished came is written too, and the piece
    // under way hashed.
    if (reply->bytesAvailable() > 0 && !transferStopped())
        downloadReadyRead();
    hashPiece();
    writeLog(QStringLiteral("Http Loop control has finished....."));
    m_output.flush();
    m_output.close();

    if (m_abortRequested.load()) {
        m_transferError = QStringLiteral("Request aborted");
        m_errorCode = ErrAborted;
        failure = m_transferError;
        return false;
    }
    // Ended here: no room (the code and text are set), more than announced,
    // or a disk that is full; none of these leaves a file to resume.
    if (m_noRoom) {
        failure = m_transferError;
        m_discard = true;
        return false;
    }
    if (m_overrun) {
        writeLog(QStringLiteral("more data than the announced %1 bytes: the transfer was ended")
                     .arg(QString::number(m_expectedLength)));
        m_errorCode = ErrIncomplete;
        m_transferError = QStringLiteral("Incomplete Download!");
        failure = m_transferError;
        m_discard = true;
        return false;
    }
    if (m_writeFailed
        && zepFailure::codeOf(m_writeErrno, zepFailure::OnComputer, 0) == quint32(zepFailure::kComputerFull))
        m_discard = true;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_httpStatus = status.toInt();
    const bool badStatus = status.isValid() && (m_httpStatus < 200 || m_httpStatus > 299);
    // The network layer reports 4xx and 5xx as errors too; a status received
    // is told as a status (1223), 1216 stays for transfers that failed.
    if (reply->error() != QNetworkReply::NoError && (m_writeFailed || !badStatus)) {
        m_errorCode = ErrDownload;
        if (!m_writeFailed)
            m_transferError = reply->errorString();
        failure = m_transferError;
        return false;
    }
    if (m_httpStatus < 200 || m_httpStatus > 299) {
        m_errorCode = ErrBadStatus;
        failure = QStringLiteral("Bad http Status: %1\r\n%2").arg(QString::number(m_httpStatus),
                                                                  QStringLiteral("--raw header here--"));
        return false;
    }
    extractHeader();
    reply->deleteLater();
    if (m_byteCount != m_expectedLength) {
        m_errorCode = ErrIncomplete;
        m_transferError = QStringLiteral("Incomplete Download!");
        failure = m_transferError;
        return false;
    }
    feed.finish();
    const QString digest = QString::fromLatin1(m_hash->result().toHex());
    if (digest != etag) {
        m_errorCode = ErrChecksum;
        failure = QStringLiteral("MD5 checksum does NOT match. ETAG=%1 Calculated=%2").arg(etag, digest);
        m_discard = true;
        return false;
    }
    writeLog(QStringLiteral("Download Passed:MD5 good!\r\nDownload Speed:%1 ").arg(m_speedText));
    return true;
}

void zepHttp::downloadReadyRead()
{
    QNetworkReply *reply = m_reply;
    if (!reply || transferStopped())
        return;
    // An error page is no part of the file: it never reaches the local file.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        reply->skip(reply->bytesAvailable());
        return;
    }
    // What comes is written at once; the hash gets it in filled pieces,
    // however little each read gives: fewer hand-offs, and the hash has
    // work queued while this thread waits for its turn on a busy machine.
    for (;;) {
        if (m_piece.size() != kTransferChunk) {
            m_piece = m_hashFeed ? m_hashFeed->take() : std::exchange(m_readPiece, QByteArray());
            if (m_piece.size() != kTransferChunk)
                m_piece = QByteArray(kTransferChunk, Qt::Uninitialized);
            m_pieceUsed = 0;
        }
        char *at = m_piece.data() + m_pieceUsed;
        const qint64 got = reply->read(at, m_piece.size() - m_pieceUsed);
        if (got <= 0)
            break;
        // Never more than announced: that is what the room was asked for.
        // (The queued download knows no length and keeps all.)
        if (m_hashFeed && m_byteCount + quint64(got) > m_expectedLength) {
            m_overrun = true;
            reply->abort();
            return;
        }
        const qint64 written = m_output.isOpen() ? m_output.write(at, got) : -1;
        m_pieceUsed += got;
        if (written != got) {
            m_writeErrno = errno;
            m_transferError = QStringLiteral("Error writing file: %1").arg(m_output.errorString());
            m_writeFailed = true;
            reply->abort();
            return;
        }
        m_byteCount += quint64(written);
        if (m_pieceUsed == m_piece.size())
            hashPiece();
    }
    if (m_progressClock.isValid() && m_progressClock.elapsed() > m_ProgressInterval) {
        m_progressClock.restart();
        // Others may take the room meanwhile: what is still to come must
        // still fit.
        if (m_hashFeed && !roomFor(m_localFileName, m_expectedLength - m_byteCount, m_transferError)) {
            m_noRoom = true;
            reply->abort();
            return;
        }
        emit updateProgress(m_byteCount, m_expectedLength);
        reportStage(2, m_byteCount, m_expectedLength);
        writeLog(QStringLiteral("Download Speed:%1 ").arg(m_speedText));
    }
}

void zepHttp::hashPiece()
{
    if (m_pieceUsed == 0)
        return;
    const qsizetype size = m_pieceUsed;
    m_pieceUsed = 0;
    if (m_hashFeed) {
        m_hashFeed->add(std::exchange(m_piece, QByteArray()), size);
    } else {
        m_hash->addData(QByteArrayView(m_piece.constData(), size));
        m_readPiece = std::exchange(m_piece, QByteArray());
    }
}

void zepHttp::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    Q_UNUSED(bytesTotal);
    const qint64 ms = m_transferClock.isValid() ? m_transferClock.elapsed() : 0;
    // No time passed yet: the last speed stands.
    if (ms <= 0 || bytesReceived < 0)
        return;
    m_speed = double(bytesReceived) * 1000.0 / double(ms);
    m_speedText = formatSpeed(m_speed);
}

bool zepHttp::computeMD5()
{
    QFile file(m_localFileName);
    QString failure;
    if (!file.open(QIODevice::ReadOnly)) {
        m_transferError = QStringLiteral("zepHttp.computeMD5.error:%1")
                              .arg(QStringLiteral("computeMD5(). could not open destination file: %1").arg(file.errorString()));
        return false;
    }
    for (;;) {
        if (file.atEnd()) {
            file.close();
            return true;
        }
        const QByteArray block = file.read(kMd5Block);
        if (block.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                failure = QStringLiteral("Reading MD5 for %1 error: %2").arg(m_localFileName, file.errorString());
                break;
            }
            // A file that ends before its reported size: the hash is complete.
            file.close();
            return true;
        }
        m_hash->addData(block);
        m_byteCount += quint64(block.size());
        if (m_progressClock.isValid() && m_progressClock.elapsed() > m_ProgressInterval) {
            m_progressClock.restart();
            emit updateProgress(m_byteCount, m_expectedLength);
            reportStage(2, m_byteCount, m_expectedLength);
        }
        if (m_abortRequested.load()) {
            failure = tr("Aborting computeMD5 process");
            break;
        }
    }
    file.close();
    m_transferError = QStringLiteral("zepHttp.computeMD5.error:%1").arg(failure);
    return false;
}

void zepHttp::startNextDownload()
{
    if (m_downloadQueue.isEmpty()) {
        std::printf("%d/%d files downloaded successfully\n", m_downloadedCount, m_queuedCount);
        std::fflush(stdout);
        emit finished();
        return;
    }
    const QUrl url = m_downloadQueue.dequeue();
    QString name = QFileInfo(url.path()).fileName();
    if (name.isEmpty())
        name = QStringLiteral("download");
    if (QFile::exists(name)) {
        // A free name: a dot and the first free number appended.
        for (int i = 0; i < INT_MAX; ++i) {
            const QString candidate = QStringLiteral("%1.%2").arg(name).arg(i);
            if (!QFile::exists(candidate)) {
                name = candidate;
                break;
            }
        }
    }
    m_output.setFileName(name);
    if (!m_output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "Problem opening save file '%s' for download '%s': %s\n", qPrintable(name),
                     url.toEncoded().constData(), qPrintable(m_output.errorString()));
        startNextDownload();
        return;
    }
    m_localFileName = name;
    m_byteCount = 0;
    m_writeFailed = false;
    m_piece = QByteArray();
    m_pieceUsed = 0;
    m_hash->reset();
    QNetworkRequest request(url);
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    connectTransfer(reply);
    connect(reply, &QNetworkReply::finished, this, &zepHttp::downloadFinished);
    std::printf("Downloading %s...\n", url.toEncoded().constData());
    std::fflush(stdout);
    m_transferClock.restart();
}

void zepHttp::downloadFinished()
{
    QNetworkReply *reply = m_reply;
    if (reply && reply->bytesAvailable() > 0)
        downloadReadyRead();
    hashPiece();
    m_output.close();
    if (!reply || reply->error() != QNetworkReply::NoError) {
        std::fprintf(stderr, "Failed: %s\n", reply ? qPrintable(reply->errorString()) : "no reply");
    } else {
        std::printf("Succeeded.\n");
        std::fflush(stdout);
        ++m_downloadedCount;
    }
    if (reply)
        reply->deleteLater();
    startNextDownload();
}
