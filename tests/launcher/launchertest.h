// Helpers of the launcher's tests: programs copied into folders of their
// own, and one run of the launcher.
#pragma once

#include "zwtestfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace launchertest {

// Copies the program `from` to `to` (its folder made first), executable.
inline bool install(const QString &from, const QString &to)
{
    return zwCopyFile(from, to)
        && QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the launcher; its exit code, -1 when it did not end within 10 s.
inline int launch(const QString &launcher, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(launcher, args);
    if (!process.waitForFinished(10000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace launchertest
