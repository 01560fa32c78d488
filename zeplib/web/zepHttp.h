// zepHttp: the library's HTTP client object.
//
// One object serves the requests of one caller on the caller's thread: a
// SOAP POST or a plain GET with a time-out (getWebSoap), the resumable,
// MD5-verified download from the cloud file store (getAmazonFile) and the
// reachability probes (isConnectedToNetwork, isConnectedToServices). Each
// request runs its own local event loop until the reply ends, so the
// caller's other events go on meanwhile. Redirects are never followed: a
// caller sees a 3xx as such.
//
// Every request of getWebSoap and of the service probe goes out at most
// once: the network layer would send it again on its own when the server
// closes the connection without answering (a second registration on the
// server); here that ends the request as a transfer failure instead. A
// reply body larger than replyLimit() bytes is never taken whole: the
// transfer is ended as soon as its announced length or the bytes received
// pass the limit (4099, and a trace line that says so).
//
// Results: getErrorCode() after a request (4096 time-out, 4097 status
// outside 200..299, 4099 other failure; 1216, 1218, 1219, 1220, 1222, 1223
// after a download, and zepFailure::kComputerFull when it found no room)
// and zepBase::lastError() for the text. Probes answer true or false and
// leave both untouched.
//
// A download never fills the disk: what it is still to write is asked of
// the local file's volume (zepSpaceCheck: whole blocks plus its margin)
// before the transfer and again at each progress report, and the transfer
// never writes more than the store announced. A download stopped for room
// (or by a full disk) ends with zepFailure::kComputerFull and the space
// text, and its partial file is removed, as is a file that failed its
// check (its MD5, or more data than announced): neither could be resumed.
//
// Threads: the object belongs to the thread that made it; only abort() may
// be called from another thread. Traces never show the proxy password, the
// service key (Authkey) or a password in a URL.
#pragma once

#include "zepBase.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QQueue>
#include <QUrl>

#include <atomic>

class QNetworkAccessManager;
class QNetworkReply;
class zepHashFeed;
class QNetworkRequest;

class zepHttp : public zepBase
{
    Q_OBJECT
public:
    // Result codes of getWebSoap.
    enum : int { ErrTimeout = 0x1000, ErrHttpStatus = 0x1001, ErrTransfer = 0x1003 };
    // Result codes of getAmazonFile.
    enum : int {
        ErrDownload = 1216,
        ErrHead = 1218,
        ErrChecksum = 1219,
        ErrAborted = 1220,
        ErrIncomplete = 1222,
        ErrBadStatus = 1223
    };

    explicit zepHttp(QObject *parent = nullptr);
    ~zepHttp() override;

    // Stores the proxy; a non-empty host puts an HTTP proxy on every later
    // request and on the TCP probe. An empty host leaves the proxy off. The
    // user and password go to the proxy when it asks for them, once per
    // request.
    void setProxy(QString host, int port, QString user, QString password);
    // Code of the last failure, 0 after a success.
    int getErrorCode();

    // Most bytes a reply body of getWebSoap or of the service probe may
    // have: 16 MiB unless set, far above any real reply (a few kB).
    static constexpr qint64 DefaultReplyLimit = 16 * 1024 * 1024;
    static qint64 replyLimit();
    // Test seam: the limit for requests started afterwards, any thread
    // (0 or less: the default again).
    static void setReplyLimit(qint64 bytes);

    // One POST of `request` as a SOAP 1.2 body (get false) or one plain GET
    // (get true) of `url`, waiting at most `timeout` ms. On success `result`
    // holds the body, decoded in the encoding its XML declaration or
    // byte-order mark names (zepXmlEncoding; UTF-8 without either), up to
    // its first zero character, and the result is true; on failure (a body
    // in an encoding not read, or holding bytes its encoding cannot carry:
    // 4099) `result` is empty, getErrorCode() and lastError() tell why.
    bool getWebSoap(QUrl url, QString request, bool get, QString &result, int timeout);

    // Headers of the last reply: the map (lower-case name, first value of a
    // name) and the text ("name : value\r\n" for every header).
    void extractHeader();
    QString extractHeader(QNetworkReply *reply);
    QString extractHeader(const QNetworkRequest &request);
    QString getHeaderAttribute(QString name);
    QString getHeaderText();

    // Downloads `url` into `localFile` (resuming a shorter file, checking a
    // complete one); see the slot below.
    bool getAmazonFile(QString url, QString localFile);
    // The system's error number of the failed write of the last download's
    // local file (a full disk, say); 0 when its writes did not fail.
    int writeErrno() const { return m_writeErrno; }
    // A download whose HEAD or GET receives nothing for `ms` (default two
    // minutes) ends as a failed HEAD (1218) or transfer (1216): a reply the
    // network layer cannot read to its end would otherwise be waited for
    // without end. Set while idle.
    void setStallTimeout(int ms) { m_stallTimeout = ms; }
    // HEAD request of `url`: fills the header map and the status. No time-out
    // but the stall time above.
    bool getHeader(QUrl url);

    // Probes. `host` may carry ":port" (a bare host means port 80).
    bool isConnectedToNetwork(QString host, int timeout);
    bool isConnectedToServices(QString address, int timeout);

    // "%1 %2": the speed with one decimal in bytes/sec, kB/s or MB/s.
    static QString formatSpeed(double bytesPerSecond);
    // The URL as traced: no password, query values of secrets emptied.
    static QString traceUrl(const QUrl &url);

    // Reply XML, no object state; a text zepXmlGuard refuses (a document
    // type, too many attributes on an element) is refused (nothing read,
    // `refused` set when given). The text of the last
    // character run before an end tag whose element's name contains `name`
    // (letter case ignored); true when that text is not empty or blank, else
    // `text` is made empty.
    static bool getXmlElementText(const QString &xml, const QString &name, QString &text,
                                  bool *refused = nullptr);
    // `map` emptied, then one entry per leaf element: its lower-case local
    // name (repeats get 1, 2, ... appended) to its last character run.
    // Entries made before a parse error stay. True but for a refused text
    // (the map then stays empty).
    static bool parseXmlToMap(const QString &xml, QHash<QString, QString> &map);

signals:
    void md5finished();
    void httpfinished();
    void TimeRemaining(QString classname, int reg, int seconds, int percent);

public slots:
    void startNextDownload();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished();
    void downloadReadyRead();
    bool computeMD5();
    // Downloads the URL field into the local file field. True when the local
    // file is complete and its MD5 equals the store's ETag. Emits
    // httpfinished once at every end; a partial file stays for a resume.
    bool getAmazonFile();
    // Safe from any thread: the running download ends with 1220 (1218 while
    // its HEAD runs).
    void abort() override;

private:
    void connectTransfer(QNetworkReply *reply);
    // Hands the filled part of the piece under way (written already) to the
    // hash.
    void hashPiece();
    bool hashLocalFile(QString &failure);
    bool discardLocalFile(const QString &localFile, int pass, QString &failure);
    bool runDownload(const QUrl &url, const QString &localFile, int &pass, QString &failure);
    // Whether `bytes` more fit the volume of `localFile`; false with the
    // space text in `failure` and the code of a full computer.
    bool roomFor(const QString &localFile, quint64 bytes, QString &failure);
    // Whether the running transfer was ended here: a failed write, more
    // data than announced, no room left.
    bool transferStopped() const { return m_writeFailed || m_overrun || m_noRoom; }
    bool downloadSucceeded();
    bool downloadFailed(const QUrl &url, const QString &localFile, const QString &failure);
    void reportStage(int reg, quint64 done, quint64 total);
    void waitForReply(QNetworkReply *reply, int timeout);
    // Sends `verb` with `body` so that the network layer cannot send it a
    // second time (see the class comment).
    QNetworkReply *sendOnce(QNetworkRequest request, const QByteArray &verb, const QByteArray &body);
    // Waits as waitForReply does, taking the body as it arrives into `body`
    // (dropped when null). False when the transfer was ended because the
    // body passed replyLimit(); the failure text is then set.
    bool receiveReply(QNetworkReply *reply, int timeout, QByteArray *body);
    // The text of a failed transfer (the network layer's, or what a refused
    // second sending means).
    static QString failureText(const QNetworkReply *reply);

    QNetworkAccessManager *m_manager = nullptr;
    QQueue<QUrl> m_downloadQueue;
    QPointer<QNetworkReply> m_reply;
    // The request the proxy's credentials were given for.
    QPointer<QNetworkReply> m_proxyAuthFor;
    QFile m_output;
    QElapsedTimer m_transferClock;
    QCryptographicHash *m_hash = nullptr;
    QString m_speedText;
    double m_speed = 0.0;
    QHash<QString, QString> m_header;
    QString m_headerText;
    int m_httpStatus = 0;
    int m_stallTimeout = 120000;
    QString m_transferError;
    int m_errorCode = 0;
    bool m_proxyActive = false;
    QString m_proxyHost;
    int m_proxyPort = 0;
    QString m_proxyUser;
    QString m_proxyPassword;
    QString m_localFileName;
    QUrl m_url;
    quint64 m_byteCount = 0;
    quint64 m_expectedLength = 0;
    QElapsedTimer m_progressClock;
    std::atomic<bool> m_abortRequested{false};
    // Counts downloads, so that an abort queued for one never reaches the next.
    std::atomic<quint64> m_downloadSerial{0};
    bool m_writeFailed = false;
    int m_writeErrno = 0;
    bool m_overrun = false; // the store sent more than it announced
    bool m_noRoom = false;  // the volume ran out of room meanwhile
    bool m_discard = false; // the local file cannot be resumed: removed at the end
    // The running transfer's hashing thread; null outside a transfer.
    zepHashFeed *m_hashFeed = nullptr;
    // The receive buffer of a transfer hashed on this thread, kept between reads.
    QByteArray m_readPiece;
    // The piece being filled, and how much of it is.
    QByteArray m_piece;
    qsizetype m_pieceUsed = 0;
    bool m_startReported = false;
    int m_downloadedCount = 0;
    int m_queuedCount = 0;
};
