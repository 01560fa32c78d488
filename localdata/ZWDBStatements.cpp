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
    ZWDBStatements::Shape shape;
    int values;
    bool forwardOnly;
    bool operator==(const Key &other) const
    {
        return values == other.values && forwardOnly == other.forwardOnly && shape == other.shape;
    }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    seed = qHashMulti(seed, quintptr(key.shape.form), quintptr(key.shape.writer), key.shape.split, key.values,
                      key.forwardOnly);
    return qHashRange(key.shape.names.cbegin(), key.shape.names.cend(), seed);
}

using Statements = QHash<Key, std::shared_ptr<ZWDBStatements::Kept>>;

thread_local QHash<QString, Statements> kept;
thread_local QHash<QString, QHash<QString, QSqlRecord>> tableFields;

// The query's SQLite statement when it can still run on db (its connection
// is the same one and no close finalised it); null otherwise.
sqlite3_stmt *usable(const ZWDBStatements::Kept &k, const QSqlDatabase &db)
{
    if (!k.driver || k.driver != db.driver() || !k.query.result())
        return nullptr;
    // The SQLite driver's handle; any other driver's is no statement of its.
    const QVariant handle = k.query.result()->handle();
    if (!handle.isValid() || !handle.constData() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}
} // namespace

ZWDBStatements::Shape::Shape(const char *form, std::initializer_list<QString> names)
    : form(form), names(names)
{
}

ZWDBStatements::Shape::Shape(Writer writer, std::initializer_list<QString> names, int split)
    : writer(writer), names(names), split(split)
{
}

ZWDBStatements::Shape ZWDBStatements::Shape::verbatim(const QString &text)
{
    return Shape(static_cast<const char *>(nullptr), {text});
}

QString ZWDBStatements::Shape::text() const
{
    if (writer)
        return writer(*this);
    if (!form)
        return names.value(0);
    QString text = QString::fromLatin1(form);
    // Each arg() fills every marker of the lowest number left.
    for (const QString &name : names)
        text = text.arg(name);
    return text;
}

bool ZWDBStatements::Shape::operator==(const Shape &other) const
{
    return form == other.form && writer == other.writer && split == other.split && names == other.names;
}

std::shared_ptr<ZWDBStatements::Kept> ZWDBStatements::lease(const QSqlDatabase &db, const Shape &shape, int values,
                                                            bool forwardOnly, QSqlError *error)
{
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    Statements &statements = kept[db.connectionName()];
    const Key key{shape, values, forwardOnly};
    std::shared_ptr<Kept> &slot = statements[key];
    if (slot && slot->leased)
        return nullptr;
    sqlite3_stmt *handle = slot ? usable(*slot, db) : nullptr;
    if (!handle) {
        if (statements.size() > kMostPerConnection) {
            // A query still leased lives on with its user.
            statements.clear();
            return lease(db, shape, values, forwardOnly, error);
        }
        auto made = std::make_shared<Kept>();
        made->statement = shape.text();
        made->query = QSqlQuery(db);
        made->query.setForwardOnly(forwardOnly);
        made->driver = db.driver();
        if (!made->query.prepare(made->statement) || !(handle = usable(*made, db))) {
            if (error)
                *error = made->query.lastError();
            statements.remove(key);
            return nullptr;
        }
        slot = made;
    }
    slot->handle = handle;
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
