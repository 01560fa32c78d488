// Set-up shared by the install tests: a private program folder (msg.ini
// on, so traces and the install log are written), a unit drive, an SD
// drive and a package folder, with helpers for files and trace spies.
#pragma once

#include "zepBase.h"
#include "zwtestfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace insttest {

struct Fixture
{
    QTemporaryDir root;
    QString program, unit, sd, package;

    explicit Fixture(bool msgIni = true)
    {
        program = path("program");
        unit = path("unit");
        sd = path("sd");
        package = path("package");
        for (const QString &dir : {program, unit, sd, package})
            QDir().mkpath(dir);
        qputenv("ZW_PROGRAM_DIR", program.toUtf8());
        setMsgIni(msgIni);
    }

    void setMsgIni(bool on)
    {
        const QString ini = program + QStringLiteral("/msg.ini");
        if (on)
            write(ini, "[DEBUG]\r\n");
        else
            QFile::remove(ini);
        zepBase::reloadTraceSwitch();
    }

    QString path(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }

    static bool write(const QString &file, const QByteArray &bytes)
    {
        return zwWriteFile(file, bytes);
    }

    static QByteArray read(const QString &file)
    {
        return zwReadFile(file, QByteArray("<missing>"));
    }

    // Bytes 0, 1, 2, ... of the given length, so misplaced chunks show.
    static QByteArray pattern(qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xff);
        return bytes;
    }
};

// Every file and folder below `dir`, relative, each file with its size.
inline QStringList listTree(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        out << QDir(dir).relativeFilePath(info.filePath())
                   + (info.isDir() ? QStringLiteral("/") : QStringLiteral(":%1").arg(info.size()));
    }
    out.sort();
    return out;
}

// The body text of every trace line a `log` spy caught (from ">" on).
inline QStringList traceBodies(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        QString block = args.at(0).toString();
        if (block.endsWith(QLatin1String("\r\n")))
            block.chop(2);
        for (const QString &line : block.split(QStringLiteral("\r\n")))
            out += line.mid(line.indexOf(QLatin1Char('>')));
    }
    return out;
}

// Runs `body` in a child process whose files may grow to `limit` bytes
// (writes beyond fail with EFBIG instead of killing it); the child's exit
// code is body's result (0..255), -1 when the child did not exit normally.
template <typename Body>
int inChildWithFileLimit(rlim_t limit, Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace insttest
