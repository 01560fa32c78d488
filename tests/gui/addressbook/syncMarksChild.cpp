// Helper process of the synchronisation tests; the parent kills it.
//
//   syncMarksChild <book> <serial> <rows> <group> <stop>
//
// Marks rows 1..<rows> of <serial> in the address book <book> synchronised
// as a run does once the unit holds them, with a record of what the unit
// holds: through the run's local store (ZWCtrlMgr::SyncStore), one
// transaction per <group> rows. Prints "ready" first and "applied <k>"
// after the k-th transaction. In transaction <stop> it prints "inside" at
// its last write and waits there to be killed: its pages are in the file
// by then (a page cache too small for them), the journal synced first.
#include "ZWCtrlMgr.h"
#include "ZWSyncPush.h"
#include "zwstopatwrite.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <book> <serial> <rows> <group> <stop>\n", argv[0]);
        return 2;
    }
    const QString connection = QStringLiteral("marks_AB");
    const int rows = atoi(argv[3]);
    const int group = atoi(argv[4]);
    // Each mark writes its row and adds its record (a new book has none to
    // replace): two writes.
    const int stop = atoi(argv[5]);
    if (!zwtest::openStoppingBook(connection, argv[1], stop > 0 ? stop * group * 2 : 0))
        return 2;
    const QString serial = QString::fromLocal8Bit(argv[2]);
    ZWCtrlMgr::SyncStore store(nullptr, connection);
    std::printf("ready\n");
    std::fflush(stdout);
    // Large records: a group's pages do not fit the page cache.
    const QString texts = QString(6000, QLatin1Char('t'));
    for (int first = 1, k = 1; first <= rows; first += group, ++k) {
        QList<ZWSyncPush::Mark> marks;
        for (int id = first; id < first + group && id <= rows; ++id) {
            ZWSyncPush::Mark mark;
            mark.id = id;
            mark.tick = ZWSyncPlan::Tick::InStep;
            mark.seen = ZWSyncPlan::Seen{QStringLiteral("uid"), QStringLiteral("print"), texts};
            marks << mark;
        }
        if (!store.apply(serial, marks)) {
            std::fprintf(stderr, "apply %d failed\n", k);
            return 1;
        }
        std::printf("applied %d\n", k);
        std::fflush(stdout);
    }
    return 0;
}
