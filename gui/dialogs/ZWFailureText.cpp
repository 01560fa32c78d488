// The sentences that name the cause of a failed backup, restore, install
// or download.
#include "ZWFailureText.h"

#include "ZWCtrlMgr.h"
#include "ZWUpdateDlg.h"

#include <QDir>
#include <QFileInfo>

// Hands on a default Room: both amounts are -1, so a full device gets the sentence without
// figures.
QString ZWFailureText::text(quint32 code, Work work)
{
    return text(code, work, Room());
}

QString ZWFailureText::text(quint32 code, Work work, const Room &room)
{
    switch (code) {
    case ZWCtrlMgr::FailNotConnected:
        return tr("Your device was disconnected. Please connect it and try again.");
    case ZWCtrlMgr::FailDeviceReadOnly:
        return tr("Your device is read-only: nothing can be written to it. Check that it is not write-protected and "
                  "try again.");
    case ZWCtrlMgr::FailDeviceFull: {
        // Amounts that are unknown, or nothing at all, are left out.
        const QString needed = ZWUpdateDlg::formatFileSize(room.needed, room.locale);
        // formatFileSize gives an empty string for 0 or less, so the emptiness tests below stand
        // for "unknown or nothing". With needed at 5 MB and free at 0, the sentence names the need
        // alone and does not claim "0 free".
        const QString free = ZWUpdateDlg::formatFileSize(room.free, room.locale);
        if (!needed.isEmpty() && !free.isEmpty())
            return tr("There is not enough space on your device: %1 needed, %2 free.").arg(needed, free);
        if (!needed.isEmpty())
            return tr("There is not enough space on your device: %1 needed.").arg(needed);
        if (!free.isEmpty())
            return tr("There is not enough space on your device: only %1 free.").arg(free);
        return tr("There is not enough space on your device.");
    }
    case ZWCtrlMgr::FailComputerFull:
        return tr("There is not enough space on this computer. Free some space and try again.");
    case ZWCtrlMgr::FailDamaged:
        // Backup and Restore share the second sentence; Update is the one kind of work whose
        // damaged file can be fetched again.
        return work == Update ? tr("The update file is damaged. Please try again.")
                              : tr("The backup file on this computer is damaged and cannot be restored.");
    case ZWCtrlMgr::FailNoBackup:
        return tr("There is no backup of this device on this computer.");
    case ZWCtrlMgr::FailUnsafeEntry:
        return tr("The backup file on this computer holds an entry that cannot be written safely onto the device (a "
                  "name leading outside it, a link, or a file where a folder must go): nothing was restored.");
    case ZWCtrlMgr::FailBackupFolder:
        // path() drops the file name: for an archive /a/b/c.zip the sentence names /a/b, with
        // backslashes on Windows.
        return tr("%1 is not a folder of yours alone (it is a link, another user's folder or no folder): no backup "
                  "was written to it.")
            .arg(QDir::toNativeSeparators(QFileInfo(room.backup).path()));
    case ZWCtrlMgr::FailBackupNotOwn:
        return tr("The backup %1 is not a file of yours (it is a link, another user's file or no plain file): it "
                  "was not restored.")
            .arg(QDir::toNativeSeparators(room.backup));
    default:
        // Unknown codes, 0 included unless the enum gives it a cause, yield a null string; callers
        // must test isEmpty() before they add it to their own text.
        return QString();
    }
}
