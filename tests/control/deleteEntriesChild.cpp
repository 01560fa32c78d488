// Helper process of the control tests' deletion kill test; the parent
// kills it.
//
//   deleteEntriesChild <book> <stop> <pois> <categories> <serials>
//
// Deletes the POIs and categories (ids, comma-separated) of the address
// book <book>, recorded for the registered devices <serials>, through the
// control manager's one transaction (ZWCtrlMgr::deleteEntries). Prints
// "ready" first. At its <stop>-th row written it prints "inside" and waits
// there to be killed: its pages are in the file by then (a page cache too
// small for them), the journal synced first. With <stop> 0 it runs to the
// end and prints "done <rows written>".
#include "ZWCtrlMgr.h"
#include "zwstopatwrite.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
QList<QVariant> ids(const char *list)
{
    QList<QVariant> out;
    for (const QString &id : QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << id.toInt();
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <book> <stop> <pois> <categories> <serials>\n", argv[0]);
        return 2;
    }
    const QString connection = QStringLiteral("kill_AB");
    if (!zwtest::openStoppingBook(connection, argv[1], atoi(argv[2])))
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    const QStringList serials = QString::fromLatin1(argv[5]).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!ZWCtrlMgr::deleteEntries(ids(argv[3]), ids(argv[4]), serials, connection)) {
        std::fprintf(stderr, "the deletion failed\n");
        return 1;
    }
    std::printf("done %d\n", zwtest::rowsWritten());
    std::fflush(stdout);
    return 0;
}
