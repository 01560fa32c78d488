// Set-up of the command processor tests: a demo unit (with its card folder)
// found by the real device scan through $ZW_DEVICE_ROOTS, a private
// temporary folder, enveloped scripts and readers of the processor's trace
// and library messages.
#pragma once

#include "installfixture.h"
#include "zepCmdProcessor.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"
#include "zepUtility.h"
#include "ZWDemoDevice.h"
#include "zwtest.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace cmdtest {

struct DemoRig
{
    insttest::Fixture fx;
    QString unitRoot, cardRoot;
    zepPnd pnd;
    QByteArray savedTmp = qgetenv("TMPDIR");

    DemoRig()
    {
        QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), fx.program + QStringLiteral("/libplugscout.so"));
        QDir().mkpath(fx.path(QStringLiteral("tmp")));
        qputenv("TMPDIR", fx.path(QStringLiteral("tmp")).toUtf8());
        unitRoot = fx.path(QStringLiteral("UNIT"));
        ZWDemoDevice::writeUnit(unitRoot);
        cardRoot = unitRoot + QStringLiteral("/SDMMC");
        QDir().mkpath(cardRoot);
        qputenv("ZW_DEVICE_ROOTS", (unitRoot + QLatin1Char('|') + cardRoot).toUtf8());
        pnd.pndConnect(unitRoot);
    }

    ~DemoRig()
    {
        qunsetenv("ZW_DEVICE_ROOTS");
        if (savedTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }

    QString tempFolder() const { return fx.path(QStringLiteral("tmp")) + QStringLiteral("/Stashwell"); }
    // The same folder as the library reaches it: through the folder held,
    // as <wintemp> expands and the run's texts name it.
    static QString heldTempFolder() { return zepUtility::privateTempFolder(); }
};

inline QString envelope(const QString &script)
{
    return zepKeyContainer().encode(script);
}

// Trace lines of a LogChanged spy without prefix and operation name:
// ">ProcessContent-CmdArraysize = 0" gives "CmdArraysize = 0".
inline QStringList lines(const QSignalSpy &spy)
{
    static const QRegularExpression head(QStringLiteral("^>(-not initialized-|[^-]*)-"));
    QStringList out;
    for (const QString &line : insttest::traceBodies(spy))
        out << QString(line).remove(head);
    return out;
}

// "code:text" of every library message a sysmessage spy caught.
inline QStringList messages(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &m : spy)
        out << QStringLiteral("%1:%2").arg(m.at(0).toUInt()).arg(m.at(1).toString());
    return out;
}

// Whether `wanted` occur in `all` in this order (other lines between).
inline bool inOrder(const QStringList &all, const QStringList &wanted, QString *missing)
{
    int at = 0;
    for (const QString &w : wanted) {
        while (at < all.size() && all.at(at) != w)
            ++at;
        if (at == all.size()) {
            *missing = w;
            return false;
        }
        ++at;
    }
    return true;
}

// Delivers the signals the processor's thread queued to this thread.
inline void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace cmdtest
