// Secretbox sealing with a per-user key file. The key file is created under a
// temporary name and linked into place, so two processes starting at once
// agree on one key and a half-written key is never seen.
#include "zwProtectData.h"

#include "zwFileWrite.h"
#include "zwTrust.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Key = QByteArray;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the key; empty when missing or not a key. A key file others can read
// is made private again before use.
Key readKey(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Key();
    struct stat st;
    Key key;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()
        && st.st_size == crypto_secretbox_KEYBYTES) {
        if ((st.st_mode & 077) != 0)
            fchmod(fd, S_IRUSR | S_IWUSR);
        key.resize(crypto_secretbox_KEYBYTES);
        ssize_t got = 0;
        while (got < key.size()) {
            const ssize_t n = ::read(fd, key.data() + got, size_t(key.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        if (got != key.size())
            key.clear();
    }
    ::close(fd);
    return key;
}

Key createKey(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Key();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QByteArray final = QFile::encodeName(path);
    const QByteArray temp = final + ".new" + QByteArray::number(getpid());
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return Key();
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    const bool written = zwWriteWhole(fd, key, sizeof key) && ::fsync(fd) == 0;
    ::close(fd);
    sodium_memzero(key, sizeof key);
    // link() never replaces: when another process won the race its key holds.
    if (written)
        ::link(temp.constData(), final.constData());
    ::unlink(temp.constData());
    return readKey(final);
}

Key userKey(bool create)
{
    // Threads of one process share the pid-named temporary key file: one at
    // a time, or a thread could link another's half-written key into place.
    static QMutex lock;
    QMutexLocker locker(&lock);
    const QString path = protectKeyPath();
    // A key another user could have put or replaced there (their folder,
    // one open to them) is neither read nor made.
    if (zwUsable(QFile::encodeName(path).toStdString()) == zwUse::Refused)
        return Key();
    Key key = readKey(QFile::encodeName(path));
    if (key.isEmpty() && create && !QFile::exists(path))
        key = createKey(path);
    return key;
}

} // namespace

QString protectKeyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Stashwell/protect.key");
}

bool isProtectedData(const QString &stored)
{
    return stored.startsWith(QLatin1String(kProtectedPrefix));
}

QString protectData(const QString &plain)
{
    if (!sodiumReady())
        return QString();
    Key key = userKey(true);
    if (key.isEmpty())
        return QString();

    const QByteArray message = plain.toUtf8();
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return QLatin1String(kProtectedPrefix) + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> unprotectData(const QString &stored)
{
    if (!isProtectedData(stored))
        return stored;
    if (!sodiumReady())
        return std::nullopt;

    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(int(sizeof kProtectedPrefix) - 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    Key key = userKey(false);
    if (key.isEmpty())
        return std::nullopt;

    const QByteArray &sealed = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray message(sealed.size() - int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                              nonce + crypto_secretbox_NONCEBYTES,
                                              size_t(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                              reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    if (rc != 0)
        return std::nullopt;
    // Sealed text is always UTF-8 from protectData; anything else is refused.
    QString plain = QString::fromUtf8(message);
    if (plain.toUtf8() != message)
        return std::nullopt;
    return plain;
}
