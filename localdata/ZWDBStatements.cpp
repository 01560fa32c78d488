// Per-thread store of prepared statements of the local databases.
#include "ZWDBStatements.h"

#include <QHash>
#include <QMultiHash>
#include <QSqlDriver>
#include <QSqlResult>

#include <map>

namespace {
// Templates are few; a connection that gathers more (statements built from
// column lists) starts over rather than grow without bound.
constexpr int kMostPerConnection = 128;

// Cheap rather than strong: the names count by their lengths and end
// characters only; a lookup compares the whole shape anyway.
size_t hashOf(const ZWDBStatements::Shape &shape, int values, bool forwardOnly)
{
    size_t seed = qHashMulti(0, quintptr(shape.form), quintptr(shape.writer), shape.split, values, forwardOnly);
    for (const QString &name : shape.names)
        seed = qHashMulti(seed, name.size(), name.isEmpty() ? 0 : name.front().unicode() << 16 | name.back().unicode());
    return seed;
}

// One connection's statements, by the hash of their shape and use.
struct Connection
{
    QMultiHash<size_t, std::shared_ptr<ZWDBStatements::Kept>> statements;
    QHash<QString, QSqlRecord> fields;
};

// Node-based: a connection's entry stays where it is while others come
// and go, so the last one asked for can be kept at hand.
thread_local std::map<QString, Connection> connections;
thread_local Connection *lastConnection = nullptr;
thread_local QString lastName;

Connection &connectionOf(const QString &name)
{
    if (!lastConnection || name != lastName) {
        lastConnection = &connections[name];
        lastName = name;
    }
    return *lastConnection;
}

// The query's SQLite statement when it can still run on db (its connection
// is the same one and no close finalised it); null otherwise.
sqlite3_stmt *usable(const ZWDBStatements::Kept &k, const QSqlDatabase &db)
{
    if (!k.driver || k.driver != db.driver() || !k.query.result())
        return nullptr;
    // The SQLite driver's handle (its type told by name once); any other
    // driver's is no statement of its.
    thread_local QMetaType statementType;
    const QVariant handle = k.query.result()->handle();
    if (!statementType.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        statementType = handle.metaType();
    if (!handle.isValid() || !handle.constData() || handle.metaType() != statementType)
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
    auto &statements = connectionOf(db.connectionName()).statements;
    const size_t hash = hashOf(shape, values, forwardOnly);
    auto slot = statements.find(hash);
    while (slot != statements.end() && slot.key() == hash
           && !((*slot)->values == values && (*slot)->forwardOnly == forwardOnly && (*slot)->shape == shape))
        ++slot;
    const bool found = slot != statements.end() && slot.key() == hash;
    if (found && (*slot)->leased)
        return nullptr;
    sqlite3_stmt *handle = found ? usable(**slot, db) : nullptr;
    if (handle) {
        (*slot)->handle = handle;
        (*slot)->leased = true;
        return *slot;
    }
    if (found)
        statements.erase(slot);
    // A query still leased lives on with its user.
    if (statements.size() >= kMostPerConnection)
        statements.clear();
    auto made = std::make_shared<Kept>(shape);
    made->statement = shape.text();
    made->values = values;
    made->forwardOnly = forwardOnly;
    made->query = QSqlQuery(db);
    made->query.setForwardOnly(forwardOnly);
    made->driver = db.driver();
    if (!made->query.prepare(made->statement) || !(made->handle = usable(*made, db))) {
        if (error)
            *error = made->query.lastError();
        return nullptr;
    }
    made->leased = true;
    statements.insert(hash, made);
    return made;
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
    for (auto &[name, connection] : connections) {
        for (auto it = connection.statements.begin(); it != connection.statements.end(); ++it) {
            if (it.value() == k) {
                connection.statements.erase(it);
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
    QSqlRecord &known = connectionOf(db.connectionName()).fields[table];
    if (known.isEmpty())
        known = db.record(table);
    return known;
}

void ZWDBStatements::forget(const QString &connectionName)
{
    connections.erase(connectionName);
    lastConnection = nullptr;
}
