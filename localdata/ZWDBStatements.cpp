// Per-thread store of prepared statements of the local databases.
#include "ZWDBStatements.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlResult>

namespace {
// Templates are few; a connection that gathers more (statements built from
// column lists) starts over rather than grow without bound.
constexpr int kMostPerConnection = 128;

struct Key
{
    QString statement;
    int values;
    bool forwardOnly;
    bool operator==(const Key &other) const
    {
        return values == other.values && forwardOnly == other.forwardOnly && statement == other.statement;
    }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.statement, key.values, key.forwardOnly);
}

using Statements = QHash<Key, std::shared_ptr<ZWDBStatements::Kept>>;

thread_local QHash<QString, Statements> kept;
thread_local QHash<QString, QHash<QString, QSqlRecord>> tableFields;

// Whether the query can still run on db: its connection is the same one and
// its statement was not finalised by a close.
bool usable(const ZWDBStatements::Kept &k, const QSqlDatabase &db)
{
    if (!k.driver || k.driver != db.driver() || !k.query.result())
        return false;
    const QVariant handle = k.query.result()->handle();
    return handle.isValid() && handle.constData() && *static_cast<void *const *>(handle.constData()) != nullptr;
}
} // namespace

std::shared_ptr<ZWDBStatements::Kept> ZWDBStatements::lease(const QSqlDatabase &db, const QString &statement,
                                                            int values, bool forwardOnly)
{
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    Statements &statements = kept[db.connectionName()];
    const Key key{statement, values, forwardOnly};
    std::shared_ptr<Kept> &slot = statements[key];
    if (slot && slot->leased)
        return nullptr;
    if (!slot || !usable(*slot, db)) {
        if (statements.size() > kMostPerConnection) {
            // A query still leased lives on with its user.
            statements.clear();
            return lease(db, statement, values, forwardOnly);
        }
        auto made = std::make_shared<Kept>();
        made->statement = statement;
        made->query = QSqlQuery(db);
        made->query.setForwardOnly(forwardOnly);
        if (!made->query.prepare(statement)) {
            statements.remove(key);
            return nullptr;
        }
        made->driver = db.driver();
        slot = made;
    }
    slot->leased = true;
    return slot;
}

void ZWDBStatements::release(std::shared_ptr<Kept> &k)
{
    if (!k)
        return;
    k->query.finish();
    k->leased = false;
    k.reset();
}

void ZWDBStatements::discard(std::shared_ptr<Kept> &k)
{
    if (!k)
        return;
    for (Statements &statements : kept) {
        for (auto it = statements.begin(); it != statements.end(); ++it) {
            if (it.value() == k) {
                statements.erase(it);
                k.reset();
                return;
            }
        }
    }
    k.reset();
}

QSqlRecord ZWDBStatements::fields(const QSqlDatabase &db, const QString &table)
{
    if (!db.isValid())
        return QSqlRecord();
    QSqlRecord &known = tableFields[db.connectionName()][table];
    if (known.isEmpty())
        known = db.record(table);
    return known;
}

void ZWDBStatements::forget(const QString &connectionName)
{
    kept.remove(connectionName);
    tableFields.remove(connectionName);
}
