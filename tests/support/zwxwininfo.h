#pragma once

// The X server's own view of a window, through x11-utils' xwininfo, for the
// tests that run real programs under xvfb-run.

#include <QProcess>
#include <QString>
#include <QStringList>

// xwininfo's "Map State" of the window named name ("IsUnMapped",
// "IsViewable", ...); empty when there is none.
inline QString zwWindowMapState(const QString &name)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), name});
    xwininfo.waitForFinished(10000);
    for (const QString &line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("Map State:")))
            return trimmed.mid(10).trimmed();
    }
    return QString();
}
