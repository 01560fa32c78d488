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

QString ZWCtrlMgr::backupPath(const ZWUserProfile::DEVINFO &device) const
{
    return QStringLiteral("%1/Backups/%2.mbk").arg(m_appDir).arg(device.nPid);
}

bool ZWCtrlMgr::BackupDevice(ZWUserProfile::DEVINFO device)
{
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
        if (!reserve.open())
            return false;
        partial = reserve.fileName();
    }
    auto lib = std::make_unique<zepLib2>(nullptr, QStringLiteral("zepLib2-backup"));
    const bool ok = lib->pndConnect(device.sDrv) && lib->saveBackup(partial);
    lib.reset();
    // rename() replaces the old archive in one step.
    const bool placed = ok && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0;
    if (!placed)
        QFile::remove(partial);
    WriteLog(1, "[ZWCtrlMgr][BackupDevice]%s: %d", path.toUtf8().constData(), int(placed));
    return placed;
}

bool ZWCtrlMgr::RestoreDevice(ZWUserProfile::DEVINFO device, QString path)
{
    if (!QFileInfo(path).isFile()) {
        WriteLog(1, "[ZWCtrlMgr][RestoreDevice]no backup %s", path.toUtf8().constData());
        return false;
    }
    auto lib = std::make_unique<zepLib2>(nullptr, QStringLiteral("zepLib2-restore"));
    const bool ok = lib->pndConnect(device.sDrv) && lib->restoreBackup(path);
    WriteLog(1, "[ZWCtrlMgr][RestoreDevice]%s: %d", path.toUtf8().constData(), int(ok));
    return ok;
}
