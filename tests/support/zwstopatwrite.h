// What the kill tests' helper processes share: an address book opened
// under a connection of their own, with a page cache too small for a
// transaction's pages (they reach the file before the commit, the journal
// synced first), and a stop at the n-th row written, where the process
// prints "inside" and waits there to be killed.
#pragma once

#include "ZWDBConnection.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>

namespace zwtest {

// The rows written so far through the book openStoppingBook opened.
inline int &rowsWritten()
{
    static int rows = 0;
    return rows;
}

// Opens path under connection (registered for this thread); at the
// stopAt-th row written (0: never) prints "inside" and sleeps for good.
// False, with the reason on stderr, when the book does not open.
inline bool openStoppingBook(const QString &connection, const char *path, int stopAt)
{
    static int stop = 0;
    stop = stopAt;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    ZWDBConnection::noteOwner(connection);
    db.setDatabaseName(QFile::decodeName(path));
    if (!db.open()) {
        std::fprintf(stderr, "open: %s\n", qPrintable(db.lastError().text()));
        return false;
    }
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = 1"));
    auto *handle = *static_cast<sqlite3 **>(db.driver()->handle().data());
    sqlite3_update_hook(
        handle,
        [](void *, int, const char *, const char *, sqlite3_int64) {
            if (++rowsWritten() != stop)
                return;
            std::printf("inside\n");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        },
        nullptr);
    return true;
}

} // namespace zwtest
