// Shellnudge: tells the desktop once that file associations changed, by
// refreshing the user's desktop-entry and MIME caches. Arguments are ignored;
// the exit code is 0. Each run and its outcome is written to standard error.
#include "zwShellNotify.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const zwShellNotifyResult result = zwNotifyShell();
    for (const QString &run : result.notified)
        std::fprintf(stderr, "Shellnudge: notified: %s\n", qPrintable(run));
    for (const QString &run : result.failed)
        std::fprintf(stderr, "Shellnudge: failed: %s\n", qPrintable(run));
    if (result.notified.isEmpty() && result.failed.isEmpty())
        std::fprintf(stderr, "Shellnudge: nothing to notify\n");
    return 0;
}
