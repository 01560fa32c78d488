// Backup and restore of one connected unit, each through a facade instance
// of its own so that the callers' worker thread does the zipping. Backups
// live in the program folder as Backups/<product id>.mbk.
//
// Backups holds whole units (address books, identity files), so it is made
// and used as data/ is: the user's own folder, 0700, never a link, never
// another user's; anything else at its name refuses the backup. It is held
// by descriptor, and the archive is written and renamed in the folder held,
// 0600 whatever the umask. A restore reads only a plain file of the user's,
// the very file it checked.
#include "ZWCtrlMgr.h"

#include "WriteLog.h"
#include "zepLib2.h"
#include "zepReplacingFile.h"
#include "zwFolderHandle.h"
#include "zwPrivateFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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
        case ZWCtrlMgr::FailUnsafeEntry:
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

// The folder `folder` reached from its parent (links above it followed
// once, here) and held in `held` when it is a private folder of the user's
// (made first when `create`).
bool holdPrivate(zwFolderHandle &held, const QString &folder, bool create)
{
    const QFileInfo info(folder);
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    zwFolderHandle above;
    return !parent.isEmpty() && above.open(QFile::encodeName(parent).constData())
           && zwPrivateFolderBelow(held, above, QFile::encodeName(info.fileName()).constData(), create);
}
} // namespace

QString ZWCtrlMgr::backupPath(const ZWUserProfile::DEVINFO &device) const
{
    return QStringLiteral("%1/Backups/%2.mbk").arg(m_appDir).arg(device.nPid);
}

bool ZWCtrlMgr::BackupDevice(ZWUserProfile::DEVINFO device, quint32 *failure)
{
    tell(failure, 0);
    const QString path = backupPath(device);
    const QString folder = QFileInfo(path).path();
    zwFolderHandle backups;
    if (!holdPrivate(backups, folder, true)) {
        WriteLog(1, "[ZWCtrlMgr][BackupDevice]%s is no private folder of this user: %s", folder.toUtf8().constData(),
                 qt_error_string(errno).toUtf8().constData());
        tell(failure, FailBackupFolder);
        return false;
    }
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());

    // The archive goes to a name of its own first: the previous backup is
    // replaced only by a complete new one. Made 0600 here, the zip writer
    // keeps its rights.
    const QByteArray partial = QFile::encodeName(zepReplacingFile::newTemporaryName(QFileInfo(path).fileName()));
    const int reserved = backups.createNew(partial.constData(), 0600);
    if (reserved < 0) {
        WriteLog(1, "[ZWCtrlMgr][BackupDevice]can not create a file in %s: %s", folder.toUtf8().constData(),
                 qt_error_string(errno).toUtf8().constData());
        return false;
    }
    zwFolderHandle::setMode(reserved, 0600);
    zwFolderHandle::closeFile(reserved);
    auto lib = std::make_unique<zepLib2>(nullptr, QStringLiteral("zepLib2-backup"));
    quint32 cause = 0;
    bool ok = false;
    {
        const FailureWatch watch(*lib);
        const bool connected = lib->pndConnect(device.sDrv);
        // Written through the folder held, whatever its name leads to by now.
        ok = connected && lib->saveBackup(QFile::decodeName(backups.entryPath(partial.constData()).c_str()));
        cause = connected ? watch.code() : quint32(FailNotConnected);
    }
    lib.reset();
    // The rename replaces the old archive in one step.
    const bool placed = ok && backups.rename(partial.constData(), name.constData());
    if (!placed)
        backups.remove(partial.constData());
    tell(failure, placed ? 0 : cause);
    WriteLog(1, "[ZWCtrlMgr][BackupDevice]%s: %d (cause 0x%x)", path.toUtf8().constData(), int(placed),
             placed ? 0u : cause);
    return placed;
}

bool ZWCtrlMgr::RestoreDevice(ZWUserProfile::DEVINFO device, QString path, quint32 *failure)
{
    tell(failure, 0);
    // The archive is opened once, without following a link, and only when
    // it is a plain file of the user's: that file is what is restored,
    // whatever is put at its name afterwards.
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    zwFolderHandle held;
    const int archive = !folder.isEmpty() && held.open(QFile::encodeName(folder).constData())
                            ? held.openOwnForReading(QFile::encodeName(info.fileName()).constData())
                            : -1;
    if (archive < 0) {
        const bool missing = errno == ENOENT || folder.isEmpty();
        WriteLog(1, "[ZWCtrlMgr][RestoreDevice]%s %s: %s", missing ? "no backup" : "refused", path.toUtf8().constData(),
                 qt_error_string(errno).toUtf8().constData());
        tell(failure, missing ? quint32(FailNoBackup) : quint32(FailBackupNotOwn));
        return false;
    }
    auto lib = std::make_unique<zepLib2>(nullptr, QStringLiteral("zepLib2-restore"));
    const FailureWatch watch(*lib);
    const bool connected = lib->pndConnect(device.sDrv);
    const bool ok = connected && lib->restoreBackup(QFile::decodeName(zwFolderHandle::descriptorPath(archive).c_str()));
    zwFolderHandle::closeFile(archive);
    const quint32 cause = ok ? 0 : connected ? watch.code() : quint32(FailNotConnected);
    tell(failure, cause);
    WriteLog(1, "[ZWCtrlMgr][RestoreDevice]%s: %d (cause 0x%x)", path.toUtf8().constData(), int(ok), cause);
    return ok;
}
