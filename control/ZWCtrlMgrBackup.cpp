// Backup and restore of one connected unit, each through a facade instance
// of its own so that the callers' worker thread does the zipping. Backups
// live in the program folder as Backups/<product id>.mbk.
#include "ZWCtrlMgr.h"

#include "WriteLog.h"
#include "zepLib2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

namespace {
// The cause the last failure code of a facade instance names, 0 for none:
// recorded from its library messages while the object lives.
class FailureWatch
{
public:
    explicit FailureWatch(zepLib2 &lib)
        : m_connection(QObject::connect(
              &lib, &zepLib2::LibraryMessages, &lib,
              [this](const QString &, quint32 code) {
                  if (isCause(code))
                      m_code = code;
              },
              Qt::DirectConnection))
    {
    }
    ~FailureWatch() { QObject::disconnect(m_connection); }
    FailureWatch(const FailureWatch &) = delete;
    FailureWatch &operator=(const FailureWatch &) = delete;

    quint32 code() const { return m_code; }

private:
    static bool isCause(quint32 code)
    {
        switch (code) {
        case ZWCtrlMgr::FailNotConnected:
        case ZWCtrlMgr::FailDeviceReadOnly:
        case ZWCtrlMgr::FailDeviceFull:
        case ZWCtrlMgr::FailComputerFull:
        case ZWCtrlMgr::FailDamaged:
            return true;
        default:
            return false;
        }
    }

    quint32 m_code = 0;
    QMetaObject::Connection m_connection;
};

void tell(quint32 *failure, quint32 code)
{
    if (failure)
        *failure = code;
}
} // namespace

QString ZWCtrlMgr::backupPath(const ZWUserProfile::DEVINFO &device) const
{
    return QStringLiteral("%1/Backups/%2.mbk").arg(m_appDir).arg(device.nPid);
}

bool ZWCtrlMgr::BackupDevice(ZWUserProfile::DEVINFO device, quint32 *failure)
{
    tell(failure, 0);
    const QString folder = m_appDir + QStringLiteral("/Backups");
    if (!QDir().mkpath(folder)) {
        WriteLog(1, "[ZWCtrlMgr][BackupDevice]can not create %s", folder.toUtf8().constData());
        return false;
    }
    const QString path = backupPath(device);

    // The archive goes to a name of its own first: the previous backup is
    // replaced only by a complete new one.
    QString partial;
    {
        QTemporaryFile reserve(path + QStringLiteral(".XXXXXX"));
        if (!reserve.open()) {
            WriteLog(1, "[ZWCtrlMgr][BackupDevice]can not create a file in %s: %s", folder.toUtf8().constData(),
                     reserve.errorString().toUtf8().constData());
            return false;
        }
        partial = reserve.fileName();
    }
    auto lib = std::make_unique<zepLib2>(nullptr, QStringLiteral("zepLib2-backup"));
    quint32 cause = 0;
    bool ok = false;
    {
        const FailureWatch watch(*lib);
        const bool connected = lib->pndConnect(device.sDrv);
        ok = connected && lib->saveBackup(partial);
        cause = connected ? watch.code() : quint32(FailNotConnected);
    }
    lib.reset();
    // rename() replaces the old archive in one step.
    const bool placed = ok && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0;
    if (!placed)
        QFile::remove(partial);
    tell(failure, placed ? 0 : cause);
    WriteLog(1, "[ZWCtrlMgr][BackupDevice]%s: %d (cause 0x%x)", path.toUtf8().constData(), int(placed),
             placed ? 0u : cause);
    return placed;
}

bool ZWCtrlMgr::RestoreDevice(ZWUserProfile::DEVINFO device, QString path, quint32 *failure)
{
    tell(failure, 0);
    if (!QFileInfo(path).isFile()) {
        WriteLog(1, "[ZWCtrlMgr][RestoreDevice]no backup %s", path.toUtf8().constData());
        tell(failure, FailNoBackup);
        return false;
    }
    auto lib = std::make_unique<zepLib2>(nullptr, QStringLiteral("zepLib2-restore"));
    const FailureWatch watch(*lib);
    const bool connected = lib->pndConnect(device.sDrv);
    const bool ok = connected && lib->restoreBackup(path);
    const quint32 cause = ok ? 0 : connected ? watch.code() : quint32(FailNotConnected);
    tell(failure, cause);
    WriteLog(1, "[ZWCtrlMgr][RestoreDevice]%s: %d (cause 0x%x)", path.toUtf8().constData(), int(ok), cause);
    return ok;
}
