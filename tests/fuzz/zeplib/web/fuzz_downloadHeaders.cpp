// libFuzzer target for the download's replies: a stand-in file store on
// 127.0.0.1 (a thread of this process) answers the HEAD and the GET of one
// download with the input's bytes as they stand (status line, headers,
// body). Input: the HEAD reply, the GET reply and the local file that is
// there before the download (none when empty), cut by the line "--8<--"
// (fuzzsupport.h). The store closes each connection after its reply.
// The download must end with success or one of its error codes, never a
// crash, leak or hang (a reply that stops is given up after a second); a
// success leaves a local file whose MD5 is the ETag the HEAD reply gave.
//
// Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_downloadHeaders
//   mkdir -p build/fuzz/corpus-download
//   build/fuzz/tests/fuzz/fuzz_downloadHeaders build/fuzz/corpus-download tests/fuzz/zeplib/web/seeds-download \
//       -max_total_time=300 -max_len=4096 -rss_limit_mb=1024
#include "../../fuzzsupport.h"
#include "zepHttp.h"

#include <QCryptographicHash>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <thread>

namespace {

std::mutex g_lock;
QByteArray g_head;
QByteArray g_get;
quint16 g_port = 0;

// Reads the request head (up to a blank line, at most 2 s), answers it with
// the reply for its method, and closes.
void serveOne(int fd)
{
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n") && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            break;
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, qsizetype(got));
    }
    QByteArray reply;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        reply = request.startsWith("HEAD ") ? g_head : g_get;
    }
    for (qsizetype sent = 0; sent < reply.size();) {
        const ssize_t n = send(fd, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

void startStore()
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    fuzz::check(listener >= 0, "no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    fuzz::check(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && listen(listener, 16) == 0
                    && getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0,
                "no loopback port");
    g_port = ntohs(address.sin_port);
    std::thread([listener]() {
        for (;;) {
            const int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0)
                serveOne(fd);
        }
    }).detach();
}

// The ETag the HEAD reply gives, as the download compares it.
QString etagOf(const QByteArray &head)
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "etag")
            return QString::fromLatin1(line.mid(colon + 1).trimmed()).remove(QLatin1Char('"')).toLower();
    }
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt("fuzz_downloadHeaders");
    qputenv("ZW_PROGRAM_DIR", fuzz::scratch().path().toUtf8());
    startStore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::parts(data, size, 3);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_head = parts[0];
        g_get = parts[1];
    }
    const QString folder = fuzz::freshFolder(QStringLiteral("download"));
    const QString local = folder + QStringLiteral("/file.bin");
    if (!parts[2].isEmpty())
        fuzz::writeFile(local, parts[2]);

    zepHttp http;
    // A reply the network layer cannot read to its end is given up after
    // this long without a byte.
    http.setStallTimeout(1000);
    const bool ok = http.getAmazonFile(QStringLiteral("http://127.0.0.1:%1/file.bin").arg(g_port), local);
    if (ok) {
        QFile file(local);
        fuzz::check(file.open(QIODevice::ReadOnly), "a download succeeded without its file");
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
        fuzz::check(digest == etagOf(parts[0]), "a download succeeded with a file of another MD5");
        fuzz::check(http.getErrorCode() == 0, "a success keeps an error code");
    } else {
        const int code = http.getErrorCode();
        fuzz::check(code == zepHttp::ErrDownload || code == zepHttp::ErrHead || code == zepHttp::ErrChecksum
                        || code == zepHttp::ErrAborted || code == zepHttp::ErrIncomplete || code == zepHttp::ErrBadStatus,
                    "a failed download without its error code");
    }
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    fuzz::check(names.isEmpty() || names == QStringList{QStringLiteral("file.bin")}, "a stray file beside the download");
    return 0;
}
