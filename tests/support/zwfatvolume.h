// A small real FAT volume for tests that write to a unit: an image made
// with mkfs.vfat and mounted with fusefat (names case-blind, no chmod, no
// links). Unmounted when the object goes away.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

namespace zwtest {

class FatVolume
{
public:
    FatVolume() = default;
    FatVolume(const FatVolume &) = delete;
    FatVolume &operator=(const FatVolume &) = delete;
    // The program may still be closing a file on the volume ("busy"): tries
    // again for a while, then detaches it lazily so that no mount stays.
    ~FatVolume()
    {
        if (!m_Mounted)
            return;
        const QDeadlineTimer deadline(10000);
        while (run(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_Mount}) != 0) {
            if (deadline.hasExpired()) {
                run(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), m_Mount});
                return;
            }
            QCoreApplication::processEvents();
            QThread::msleep(50);
        }
    }

    // Whether this machine can mount one; otherwise `reason` says why not
    // (a test skips on a missing /dev/fuse and fails on missing tools:
    // ZW_REQUIRE_FAT).
    static bool available(QString *reason, bool *missingTools)
    {
        *missingTools = false;
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            *reason = QStringLiteral("no /dev/fuse here: the FAT run is skipped");
            return false;
        }
        if (mkfs().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("fusefat")).isEmpty()) {
            *missingTools = true;
            *reason = QStringLiteral("mkfs.vfat and fusefat are needed (tools/deps.sh)");
            return false;
        }
        return true;
    }

    // Makes the image `image` of `bytes` bytes labelled "UNIT" and mounts it
    // read-write on the folder `mount` (created).
    bool mount(const QString &image, const QString &mount, qint64 bytes)
    {
        m_Mount = mount;
        QDir().mkpath(mount);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes))
            return false;
        file.close();
        if (run(mkfs(), {QStringLiteral("-n"), QStringLiteral("UNIT"), image}) != 0)
            return false;
        m_Mounted = run(QStandardPaths::findExecutable(QStringLiteral("fusefat")),
                        {QStringLiteral("-o"), QStringLiteral("rw+"), image, mount})
                    == 0;
        return m_Mounted;
    }

    QString path() const { return m_Mount; }

    static int run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted(10000) || !p.waitForFinished(30000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private:
    static QString mkfs()
    {
        return QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                               QStringLiteral("/usr/bin")});
    }

    QString m_Mount;
    bool m_Mounted = false;
};

} // namespace zwtest

// In a test function: skips it where this machine has no /dev/fuse, fails it
// where the FAT tools are missing.
#define ZW_REQUIRE_FAT() \
    do { \
        QString zwFatReason; \
        bool zwFatToolsMissing = false; \
        if (!zwtest::FatVolume::available(&zwFatReason, &zwFatToolsMissing)) { \
            if (zwFatToolsMissing) \
                QFAIL(qPrintable(zwFatReason)); \
            QSKIP(qPrintable(zwFatReason)); \
        } \
    } while (false)
