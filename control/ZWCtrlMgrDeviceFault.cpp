// ZWCtrlMgr::deviceFault: the facts about the connected unit right after
// one of its address-book reads or writes failed, for ZWDeviceFault's
// decision. It only looks: the unit's database is opened read-only for one
// schema read that never waits on a lock, and nothing on the unit changes.
#include "ZWCtrlMgr.h"

#include "WriteLog.h"
#include "ZWDeviceFault.h"
#include "zepLib2.h"
#include "zwLastError.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QThread>

namespace {
constexpr int kKindDatabase = 1; // addressBookKind: the unit's device database

// One schema read of the unit's database, as SQLite itself sees the file.
void probeDatabase(const QString &path, ZWDeviceFault::Facts &facts)
{
    const QString name =
        QStringLiteral("deviceFaultProbe-%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        QSqlError error;
        if (!db.open()) {
            error = db.lastError();
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("select count(*) from sqlite_master")))
                error = query.lastError();
        }
        // SQLite's own numbers: busy 5, locked 6, corrupt 11, not a database 26.
        const int code = error.nativeErrorCode().toInt() & 0xff;
        facts.bookLocked = code == 5 || code == 6;
        facts.bookUnreadable = code == 11 || code == 26;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

ZWDeviceFault::Kind ZWCtrlMgr::deviceFault(bool duringRun)
{
    ZWDeviceFault::Facts facts;
    facts.duringRun = duringRun;
    // First: the calls below may set it again.
    facts.lastError = zwGetLastError();
    facts.computerFailure = pLib ? pLib->addressBookComputerFailure() : 0;
    QString path;
    int kind = 0;
    try {
        kind = pLib && pLib->isConnected() ? pLib->determineAddressBookName(path) : 0;
    } catch (...) {
        kind = 0;
    }
    facts.present = kind != 0 && !path.isEmpty();
    if (facts.present) {
        const QFileInfo book(path);
        const QFileInfo folder(book.absolutePath());
        const QStorageInfo volume(folder.absoluteFilePath());
        facts.readOnlyVolume = (volume.isValid() && volume.isReadOnly()) || !folder.isWritable()
                               || (book.exists() && !book.isWritable());
        facts.freeBytes = volume.isValid() ? volume.bytesAvailable() : -1;
        if (kind == kKindDatabase)
            probeDatabase(path, facts);
    }
    const ZWDeviceFault::Kind fault = ZWDeviceFault::classify(facts);
    WriteLog(1,
             "[ZWCtrlMgr][deviceFault]kind %d (present %d, unreadable %d, locked %d, read-only %d, free %lld, error %d, "
             "computer %u)",
             int(fault), int(facts.present), int(facts.bookUnreadable), int(facts.bookLocked),
             int(facts.readOnlyVolume), facts.freeBytes, facts.lastError, facts.computerFailure);
    return fault;
}
