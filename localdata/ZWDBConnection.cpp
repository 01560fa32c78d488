// Per-thread clones of the named local database connections.
#include "ZWDBConnection.h"

#include "ZWDBStatements.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QThread>

namespace {
struct Owners
{
    QMutex lock;
    QHash<QString, QThread *> byName;
};

Owners &owners()
{
    static Owners o;
    return o;
}

// The clones this thread made; removed when the thread ends.
struct ThreadClones
{
    QStringList names;
    bool hooked = false;
    void closeAll()
    {
        for (const QString &name : std::as_const(names)) {
            ZWDBStatements::forget(name);
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        names.clear();
    }
    ~ThreadClones() { closeAll(); }
};

thread_local ThreadClones threadClones;

QString cloneName(const QString &name)
{
    return QStringLiteral("%1#thread-%2").arg(name).arg(quintptr(QThread::currentThreadId()), 0, 16);
}

QThread *ownerOf(const QString &name)
{
    Owners &o = owners();
    QMutexLocker locker(&o.lock);
    return o.byName.value(name, nullptr);
}
} // namespace

void ZWDBConnection::noteOwner(const QString &name)
{
    Owners &o = owners();
    QMutexLocker locker(&o.lock);
    o.byName.insert(name, QThread::currentThread());
}

QSqlDatabase ZWDBConnection::forCurrentThread(const QString &name)
{
    QThread *owner = ownerOf(name);
    // The registry gives an unknown name an invalid connection.
    if (owner == QThread::currentThread())
        return QSqlDatabase::database(name, true);
    if (!QSqlDatabase::contains(name))
        return QSqlDatabase();
    if (owner == nullptr)
        return QSqlDatabase::database(name, true);

    const QString clone = cloneName(name);
    if (!QSqlDatabase::contains(clone)) {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(name, clone);
        threadClones.names.append(clone);
        if (!threadClones.hooked) {
            threadClones.hooked = true;
            // QThread::wait() returns before the thread's thread_local objects
            // are destroyed, so closing the clones there could race the
            // program's exit. finished is emitted on the thread itself, first.
            QObject::connect(QThread::currentThread(), &QThread::finished, [] { threadClones.closeAll(); });
        }
        db.open();
        return db;
    }
    return QSqlDatabase::database(clone, true);
}

void ZWDBConnection::remove(const QString &name)
{
    {
        Owners &o = owners();
        QMutexLocker locker(&o.lock);
        o.byName.remove(name);
    }
    const QString clone = cloneName(name);
    ZWDBStatements::forget(name);
    ZWDBStatements::forget(clone);
    if (threadClones.names.removeAll(clone) > 0) {
        QSqlDatabase::database(clone, false).close();
        QSqlDatabase::removeDatabase(clone);
    }
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}
