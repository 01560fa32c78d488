// Stands in for a full volume: while a FileLimit lives, files of this
// process may not grow past a given size (RLIMIT_FSIZE); writes beyond fail
// with EFBIG, SIGXFSZ being ignored meanwhile. Md5 tells whether a file
// was touched.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>

namespace zwtest {

class FileLimit
{
public:
    explicit FileLimit(rlim_t bytes)
    {
        m_Saved = {RLIM_INFINITY, RLIM_INFINITY};
        m_Set = getrlimit(RLIMIT_FSIZE, &m_Saved) == 0;
        m_Handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit low = m_Saved;
        low.rlim_cur = bytes;
        m_Set = m_Set && setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    ~FileLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_Handler);
    }
    FileLimit(const FileLimit &) = delete;
    FileLimit &operator=(const FileLimit &) = delete;

    // False when the limit could not be put in force.
    bool isSet() const { return m_Set; }

private:
    struct rlimit m_Saved;
    void (*m_Handler)(int) = SIG_DFL;
    bool m_Set = false;
};

// Hex md5 of a file's bytes; "<missing>" when it cannot be read.
inline QByteArray md5(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&f);
    return hash.result().toHex();
}

} // namespace zwtest
