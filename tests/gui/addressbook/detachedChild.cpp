// Helper process of the tree's fill tests.
//
//   detachedChild <connection>
//
// Opens the local address book <connection> (in ZW_PROGRAM_DIR's data
// folder), starts a detached read of its rows that takes a while first, and
// returns from main at once. The read, waited for as the application object
// goes, prints "rows <n>".
#include "ZWDBProxy.h"
#include "ZWOffWindow.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <connection>\n", argv[0]);
        return 2;
    }
    const QString connection = QString::fromLocal8Bit(argv[1]);
    ZWDBProxy::initAddresDBEX(connection);
    runDetached([connection] {
        QThread::msleep(300);
        ZWDBProxy rows(connection);
        const int n = rows.m_query.exec(QStringLiteral("select count(*) from addressbooks")) && rows.m_query.next()
                          ? rows.m_query.value(0).toInt()
                          : -1;
        std::printf("rows %d\n", n);
        std::fflush(stdout);
    });
    return 0;
}
