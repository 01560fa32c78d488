// Shared set-up of the device-library tests: a private program folder with
// "msg.ini" (so library objects trace) and helpers over trace blocks.
#pragma once

#include "zepBase.h"
#include "zwtestfiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

namespace devtest {

// Points $ZW_PROGRAM_DIR at `dir` with msg.ini present and reloads the
// library's trace switch.
inline void useProgramDir(const QTemporaryDir &dir, bool withMsgIni = true)
{
    qputenv("ZW_PROGRAM_DIR", dir.path().toUtf8());
    const QString ini = dir.filePath(QStringLiteral("msg.ini"));
    if (withMsgIni) {
        QFile f(ini);
        if (f.open(QIODevice::WriteOnly))
            f.write("[DEBUG]\r\nLOG_LEVEL=4\r\n");
    } else {
        QFile::remove(ini);
    }
    zepBase::reloadTraceSwitch();
}

// The lines of every block a `log` spy caught, each without its CR LF.
inline QStringList lines(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        QString block = args.at(0).toString();
        if (block.endsWith(QLatin1String("\r\n")))
            block.chop(2);
        out += block.split(QStringLiteral("\r\n"));
    }
    return out;
}

// The text after the prefix (from the first ">" on).
inline QStringList bodies(const QSignalSpy &spy)
{
    QStringList out;
    for (const QString &line : lines(spy))
        out += line.mid(line.indexOf(QLatin1Char('>')));
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    return zwWriteFile(path, bytes);
}

} // namespace devtest
