// The desktop's cache tools, run on the user's own data folders.
#include "zwShellNotify.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// Runs each cache tool in turn on its folder below the user's data location and sorts the runs by
// outcome; a pair whose tool or folder is missing lands in neither list.
zwShellNotifyResult zwNotifyShell()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const struct
    {
        const char *tool;
        const char *folder;
    } runs[] = {{"update-desktop-database", "/applications"}, {"update-mime-database", "/mime"}};

    zwShellNotifyResult result;
    for (const auto &run : runs) {
        const QString tool = QStandardPaths::findExecutable(QLatin1String(run.tool));
        const QString folder = data + QLatin1String(run.folder);
        if (tool.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        const QString what = QLatin1String(run.tool) + QLatin1Char(' ') + folder;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(tool, QStringList(folder));
        // The wait is false for a tool that could not start as well as for one still running after
        // 60 s.
        const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
        // Only the timed-out tool is still running here; it is killed and given up to 1 s to end
        // before `process` is destroyed.
        if (!ok && process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(1000);
        }
        (ok ? result.notified : result.failed).append(what);
    }
    return result;
}
