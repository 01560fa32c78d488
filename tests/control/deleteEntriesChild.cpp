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
#include "ZWDBConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>

namespace {
int g_writes = 0;
int g_stopAt = 0;

void onWrite(void *, int, const char *, const char *, sqlite3_int64)
{
    if (++g_writes != g_stopAt)
        return;
    std::printf("inside\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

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
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    ZWDBConnection::noteOwner(connection);
    db.setDatabaseName(QFile::decodeName(argv[1]));
    if (!db.open()) {
        std::fprintf(stderr, "open: %s\n", qPrintable(db.lastError().text()));
        return 2;
    }
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = 1"));
    g_stopAt = atoi(argv[2]);
    auto *handle = *static_cast<sqlite3 **>(db.driver()->handle().data());
    sqlite3_update_hook(handle, onWrite, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    const QStringList serials = QString::fromLatin1(argv[5]).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!ZWCtrlMgr::deleteEntries(ids(argv[3]), ids(argv[4]), serials, connection)) {
        std::fprintf(stderr, "the deletion failed\n");
        return 1;
    }
    std::printf("done %d\n", g_writes);
    std::fflush(stdout);
    return 0;
}
