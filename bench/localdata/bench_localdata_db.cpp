// Cost of a write through ZWDBProxy: 5,000 inserts, each committed on its
// own, against raw SQLite doing the same inserts with one prepared statement
// (each committed on its own too), on two files of the same folder. The two
// sides take turns in slices of 250 inserts, so a machine whose speed swings
// slows both alike.
//
//   [TMPDIR=/dev/shm] bench_localdata_db     prints the timings and the ratio
#include "ZWDBProxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {
constexpr int kInserts = 5000;
// Must divide kInserts evenly, since a slice always runs in full: 5000 / 250 gives 20 slices per
// side.
constexpr int kSlice = 250;
const char kSchema[] = "create table t(id integer primary key, name varchar, value integer)";
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString proxyDb = dir.filePath(QStringLiteral("proxy.db"));
    const QByteArray rawDb = QFile::encodeName(dir.filePath(QStringLiteral("raw.db")));

    sqlite3 *raw = nullptr;
    sqlite3_stmt *insert = nullptr;
    // The order matters: the prepare can only succeed once the table exists, and || stops at the
    // first failure, so the message printed belongs to that step.
    if (sqlite3_open(rawDb.constData(), &raw) != SQLITE_OK
        || sqlite3_exec(raw, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(raw, "insert into t(id,name,value) values (?,?,?)", -1, &insert, nullptr)
               != SQLITE_OK) {
        std::fprintf(stderr, "raw database: %s\n", sqlite3_errmsg(raw));
        return 1;
    }

    QSqlDatabase db;
    // A valid result here means an error, hence the exit.
    if (ZWDBProxy::openDatabase(proxyDb, &db, QStringLiteral("bench")).isValid())
        return 1;
    // Lets go of main's handle, which would otherwise still count as a user of the connection when
    // it is removed by name at the end.
    db = QSqlDatabase();
    qint64 proxyNs = 0, rawNs = 0;
    int failed = 0;
    {
        ZWDBProxy schema(QStringLiteral("bench"));
        if (!schema.ExecSQL(QString::fromLatin1(kSchema)))
            return 1;
    }
    const QStringList columns = {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("value")};
    const auto proxySlice = [&](int first) {
        QElapsedTimer timer;
        timer.start();
        // Built inside the timed span, so each slice of 250 inserts also pays for one proxy.
        ZWDBProxy proxy(QStringLiteral("bench"));
        for (int i = first; i < first + kSlice; ++i) {
            if (!proxy.InsertRecord(QStringLiteral("t"), columns, {i, QStringLiteral("name %1").arg(i), i * 3}))
                ++failed;
        }
        proxyNs += timer.nsecsElapsed();
    };
    const auto rawSlice = [&](int first) {
        QElapsedTimer timer;
        timer.start();
        for (int i = first; i < first + kSlice; ++i) {
            const QByteArray name = QStringLiteral("name %1").arg(i).toUtf8();
            sqlite3_bind_int(insert, 1, i);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as name is gone after this pass.
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, i * 3);
            if (sqlite3_step(insert) != SQLITE_DONE)
                ++failed;
            // The statement must be reset before the next pass can bind new values to it.
            sqlite3_reset(insert);
        }
        rawNs += timer.nsecsElapsed();
    };
    // Even slices run raw first and odd ones the proxy first, ten of each, so neither side gains
    // from its place in the pair. Both get the same ids: k = 1 covers 250 to 499.
    for (int first = 0, k = 0; first < kInserts; first += kSlice, ++k) {
        if (k % 2 == 0) {
            rawSlice(first);
            proxySlice(first);
        } else {
            proxySlice(first);
            rawSlice(first);
        }
    }
    // Finalized first, because sqlite3_close refuses to close a connection that still has a
    // statement.
    sqlite3_finalize(insert);
    sqlite3_close(raw);
    ZWDBProxy::removeDatabase(QStringLiteral("bench"));
    // Both sides count into failed, so a single failed insert on either one suppresses the
    // timings.
    if (failed) {
        std::fprintf(stderr, "%d inserts failed\n", failed);
        return 1;
    }
    std::printf("%d inserts, each committed on its own, files in %s\n", kInserts, qPrintable(dir.path()));
    std::printf("raw SQLite, prepared  %8.1f ms\n", rawNs / 1e6);
    std::printf("ZWDBProxy             %8.1f ms  (%.2f x raw)\n", proxyNs / 1e6, double(proxyNs) / rawNs);
    return 0;
}
