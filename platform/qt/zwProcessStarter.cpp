// The real process start.
#include "zwProcessStarter.h"

#include <QProcess>

bool zwDetachedProcessStarter::startDetached(const QString &program, const QStringList &arguments,
                                             const QString &workingDir)
{
    // The started program gets standard channels of its own (the null
    // device), as a program started with a new console does: it must not die
    // writing to a pipe of ours that closes when we end.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}
