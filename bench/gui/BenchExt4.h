// A real ext4 file system for the benches that time a unit's durable
// writes: as root, where e2fsprogs and util-linux are there, a new image
// file on the disk of a given folder, made with mkfs.ext4 (its inode tables
// and journal written at once, so no background initialisation runs into
// the figures) and loop-mounted until the object goes; otherwise that
// folder itself, which must then be on the disk's ext4 (not tmpfs).
// Made before the application object (QProcess runs without one).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace bench {

class Ext4Volume
{
public:
    // under: a folder on the disk; the image (megabytes large) goes there.
    explicit Ext4Volume(const QString &under, int megabytes = 512)
        : m_image(under + QStringLiteral("/bench-ext4-%1.img").arg(getpid())),
          m_mount(under + QStringLiteral("/bench-ext4-%1").arg(getpid()))
    {
        if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("mount")).isEmpty()) {
            m_folder = under;
            return;
        }
        QFile image(m_image);
        const bool made = image.open(QIODevice::WriteOnly) && image.resize(qint64(megabytes) << 20);
        image.close();
        if (made && QDir().mkpath(m_mount)
            && run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-E"),
                                                 QStringLiteral("lazy_itable_init=0,lazy_journal_init=0"), m_image})
            && run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), m_image, m_mount})) {
            m_mounted = true;
            m_folder = m_mount;
            return;
        }
        QFile::remove(m_image);
        QDir().rmdir(m_mount);
        m_folder = under;
    }
    ~Ext4Volume()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_mount});
        QDir().rmdir(m_mount);
        QFile::remove(m_image);
    }
    Ext4Volume(const Ext4Volume &) = delete;
    Ext4Volume &operator=(const Ext4Volume &) = delete;

    // Where the files go: the mounted image, or the folder given.
    QString folder() const { return m_folder; }
    // "a loop-mounted ext4 image in <folder>" or "<folder> (<type>)".
    QString describe() const
    {
        if (m_mounted)
            return QStringLiteral("a loop-mounted ext4 image in %1").arg(QFileInfo(m_image).path());
        return QStringLiteral("%1 (%2)").arg(m_folder, QString::fromLatin1(QStorageInfo(m_folder).fileSystemType()));
    }
    // Whether the files are on ext4 at all.
    bool isExt4() const { return QStorageInfo(m_folder).fileSystemType() == "ext4"; }

private:
    static bool run(const QString &program, const QStringList &args)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, args);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

    QString m_image;
    QString m_mount;
    QString m_folder;
    bool m_mounted = false;
};

} // namespace bench
