// Cost of a write through ZWDBProxy: 5,000 inserts, each in a transaction
// of its own, against the sqlite3 shell running the same statements.
//
//   bench_localdata_db             prints the timings and the ratio
#include "ZWDBProxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kInserts = 5000;
const char kSchema[] = "create table t(id integer primary key, name varchar, value integer);\n";

bool runShell(const QString &db, const QByteArray &input, qint64 *nsecs)
{
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {db});
    if (!shell.waitForStarted())
        return false;
    shell.write(input);
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    if (nsecs)
        *nsecs = timer.nsecsElapsed();
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString proxyDb = dir.filePath(QStringLiteral("proxy.db"));
    const QString shellDb = dir.filePath(QStringLiteral("shell.db"));
    if (!runShell(proxyDb, kSchema, nullptr) || !runShell(shellDb, kSchema, nullptr)) {
        std::fprintf(stderr, "sqlite3 is needed\n");
        return 1;
    }

    QByteArray script;
    for (int i = 0; i < kInserts; ++i)
        script += QStringLiteral("BEGIN; insert into t(id,name,value) values (%1,'name %1',%2); COMMIT;\n")
                      .arg(i)
                      .arg(i * 3)
                      .toUtf8();
    qint64 shellNs = 0;
    if (!runShell(shellDb, script, &shellNs))
        return 1;

    QSqlDatabase db;
    if (ZWDBProxy::openDatabase(proxyDb, &db, QStringLiteral("bench")).isValid())
        return 1;
    db = QSqlDatabase();
    qint64 proxyNs = 0;
    int failed = 0;
    {
        ZWDBProxy proxy(QStringLiteral("bench"));
        const QStringList columns = {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("value")};
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kInserts; ++i) {
            if (!proxy.InsertRecord(QStringLiteral("t"), columns, {i, QStringLiteral("name %1").arg(i), i * 3}))
                ++failed;
        }
        proxyNs = timer.nsecsElapsed();
    }
    ZWDBProxy::removeDatabase(QStringLiteral("bench"));
    if (failed) {
        std::fprintf(stderr, "%d inserts failed\n", failed);
        return 1;
    }
    std::printf("%d inserts, one transaction each\n", kInserts);
    std::printf("sqlite3 shell   %8.1f ms\n", shellNs / 1e6);
    std::printf("ZWDBProxy       %8.1f ms  (%.2f x shell)\n", proxyNs / 1e6, double(proxyNs) / shellNs);
    return 0;
}
