// Shared set-up of the HTTP client tests: a private program folder with
// "msg.ini" (so library objects trace), trace capture, and small file helpers
// judged by the stock md5sum.
#pragma once

#include "zepBase.h"
#include "zwtestfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

namespace httptest {

inline void useProgramDir(const QTemporaryDir &dir)
{
    qputenv("ZW_PROGRAM_DIR", dir.path().toUtf8());
    QFile f(dir.filePath(QStringLiteral("msg.ini")));
    if (f.open(QIODevice::WriteOnly))
        f.write("[DEBUG]\r\nLOG_LEVEL=4\r\n");
    zepBase::reloadTraceSwitch();
}

// Every trace block a `log` spy caught, joined.
inline QString trace(const QSignalSpy &spy)
{
    QString out;
    for (const QList<QVariant> &args : spy)
        out += args.at(0).toString();
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    return zwWriteFile(path, bytes);
}

inline QByteArray readFile(const QString &path)
{
    return zwReadFile(path);
}

// Reproducible bytes that do not repeat within a file.
inline QByteArray pseudoRandom(qsizetype size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(gen.bounded(256));
    return out;
}

// The digest md5sum prints for `path`, or empty.
inline QByteArray md5sum(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("md5sum"), {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput().left(32);
}

// The process's peak resident size in bytes (VmHWM), or -1.
inline qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// How far `run` raises the peak resident size above the resident size
// before it: the peak is first brought down to the present size (Linux
// "clear_refs" 5), so earlier peaks of the test program do not hide it.
template <typename Run>
qint64 peakRise(Run run)
{
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    const qint64 before = peakResidentBytes();
    run();
    return peakResidentBytes() - before;
}

} // namespace httptest
