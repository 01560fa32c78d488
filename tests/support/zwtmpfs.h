// A small tmpfs of a test's own, for a disk of this computer that has no
// room left or that refuses writes: mounted on a folder with mount(2), which
// needs root (a test skips where the machine refuses), and detached when the
// object goes, even while a file on it is still open.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace zwtest {

class Tmpfs
{
public:
    Tmpfs() = default;
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }

    // Mounts a tmpfs of `bytes` bytes on `folder` (made when missing);
    // false with the system's reason when it cannot.
    bool mount(const QString &folder, qint64 bytes, QString *reason)
    {
        m_folder = folder;
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            options.constData())
                    == 0;
        if (!m_mounted)
            *reason = QStringLiteral("no tmpfs can be mounted here (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return m_mounted;
    }

    QString path() const { return m_folder; }

    // Mounts it again read-only: every write, create or remove on it then
    // fails (EROFS), for root too.
    bool remountReadOnly() const
    {
        return m_mounted
               && ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs",
                          MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
                      == 0;
    }

    // Takes all the room that is left with one file: the next write that
    // needs a block of the disk finds none (ENOSPC).
    bool fill() const
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        for (qint64 block : {qint64(64 * 1024), qint64(1)}) {
            const QByteArray bytes(block, 'x');
            while (filler.write(bytes) == block) {
            }
        }
        return true;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace zwtest
