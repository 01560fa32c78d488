// Set-up of the facade tests: a private program folder (with or without
// msg.ini) holding the real libplugscout.so, a private temporary folder,
// demo units listed in $ZW_DEVICE_ROOTS, and a recorder that keeps every
// signal of a facade in the order it came.
#pragma once

#include "zepBase.h"
#include "zepKeyContainer.h"
#include "zepLib2.h"
#include "ZWDemoDevice.h"
#include "zwtest.h"
#include "zwtestfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

namespace facadetest {

struct Rig
{
    QTemporaryDir root;
    QString program;
    QByteArray savedTmp = qgetenv("TMPDIR");

    explicit Rig(bool msgIni = true)
    {
        program = path(QStringLiteral("program"));
        QDir().mkpath(program);
        QDir().mkpath(path(QStringLiteral("tmp")));
        QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), program + QStringLiteral("/libplugscout.so"));
        qputenv("ZW_PROGRAM_DIR", program.toUtf8());
        qputenv("TMPDIR", path(QStringLiteral("tmp")).toUtf8());
        qunsetenv("ZW_DEVICE_ROOTS");
        setMsgIni(msgIni);
    }

    ~Rig()
    {
        qunsetenv("ZW_DEVICE_ROOTS");
        if (savedTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }

    QString path(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }
    QString logFile() const { return program + QStringLiteral("/zepPND.log"); }
    QString tempFolder() const { return path(QStringLiteral("tmp")) + QStringLiteral("/Stashwell"); }

    void setMsgIni(bool on) const
    {
        const QString ini = program + QStringLiteral("/msg.ini");
        if (on)
            write(ini, "[DEBUG]\r\nLOG_LEVEL=4\r\n");
        else
            QFile::remove(ini);
    }

    // A demo unit in <root>/<name>; listed with the others in $ZW_DEVICE_ROOTS
    // when `listed`.
    QString addUnit(const QString &name, bool listed = true)
    {
        const QString unit = path(name);
        ZWDemoDevice::writeUnit(unit);
        if (listed)
            listRoot(unit);
        return unit;
    }
    void listRoot(const QString &folder)
    {
        QDir().mkpath(folder);
        m_roots << folder;
        qputenv("ZW_DEVICE_ROOTS", m_roots.join(QLatin1Char(':')).toUtf8());
    }

    static bool write(const QString &file, const QByteArray &bytes)
    {
        return zwWriteFile(file, bytes);
    }
    static QByteArray read(const QString &file)
    {
        return zwReadFile(file);
    }

private:
    QStringList m_roots;
};

inline QString envelope(const QString &script)
{
    return zepKeyContainer().encode(script);
}

// Every signal of a facade as one text, in arrival order:
// "LibraryMessages(40,705)", "DownloadTimeRemaining(2,35,40)", "logUpdate".
struct Recorder
{
    QStringList events;
    QStringList traces; // logUpdate texts

    explicit Recorder(zepLib2 *lib)
    {
        auto messages = [this](const char *name) {
            return [this, name](QString text, quint32 code) {
                events << QStringLiteral("%1(%2,%3)").arg(QLatin1String(name), text).arg(code);
            };
        };
        auto progress = [this](const char *name) {
            return [this, name](int reg, int seconds, int percent) {
                events << QStringLiteral("%1(%2,%3,%4)").arg(QLatin1String(name)).arg(reg).arg(seconds).arg(percent);
            };
        };
        QObject::connect(lib, &zepLib2::LibraryMessages, lib, messages("LibraryMessages"));
        QObject::connect(lib, &zepLib2::DownloadLibraryMessages, lib, messages("DownloadLibraryMessages"));
        QObject::connect(lib, &zepLib2::InstallLibraryMessages, lib, messages("InstallLibraryMessages"));
        QObject::connect(lib, &zepLib2::TimeRemaining, lib, progress("TimeRemaining"));
        QObject::connect(lib, &zepLib2::DownloadTimeRemaining, lib, progress("DownloadTimeRemaining"));
        QObject::connect(lib, &zepLib2::UnzipTimeRemaining, lib, progress("UnzipTimeRemaining"));
        QObject::connect(lib, &zepLib2::InstallTimeRemaining, lib, progress("InstallTimeRemaining"));
        QObject::connect(lib, &zepLib2::logUpdate, lib, [this](QString text) { traces << text; });
    }

    // The events other than logUpdate, which is kept apart.
    QStringList signalsOnly() const { return events; }

    // Trace lines (each block split at CR LF) from the first ">" on, with
    // the four blanks that onLog puts after every ">" taken out again.
    QStringList lines() const
    {
        QStringList out;
        for (QString block : traces) {
            if (block.endsWith(QLatin1String("\r\n")))
                block.chop(2);
            block.replace(QStringLiteral(">    "), QStringLiteral(">"));
            for (const QString &line : block.split(QStringLiteral("\r\n")))
                out << line.mid(line.indexOf(QLatin1Char('>')));
        }
        return out;
    }

    // The codes of the LibraryMessages, in order.
    QList<quint32> codes() const
    {
        static const QRegularExpression re(QStringLiteral("^LibraryMessages\\(.*,(\\d+)\\)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
        QList<quint32> out;
        for (const QString &e : events) {
            const QRegularExpressionMatch m = re.match(e);
            if (m.hasMatch())
                out << m.captured(1).toUInt();
        }
        return out;
    }

    void clear()
    {
        events.clear();
        traces.clear();
    }
};

// Whether `wanted` occur in `all` in this order (other lines between).
inline bool inOrder(const QStringList &all, const QStringList &wanted, QString *missing = nullptr)
{
    int at = 0;
    for (const QString &w : wanted) {
        while (at < all.size() && all.at(at) != w)
            ++at;
        if (at == all.size()) {
            if (missing)
                *missing = w;
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace facadetest
