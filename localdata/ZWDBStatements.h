// Prepared statements of the local databases, kept for reuse.
//
// The program runs the same few statement templates over and over (a sync
// runs several per entry); preparing one costs more than running it. Each
// thread keeps its own statements, by connection name and statement shape,
// since a connection is used only on the thread that opened it.
//
// A statement is known by its shape: its form (a template whose %1, %2, ...
// take the names, or a function that writes the text from them) and the
// table and column names filled in. The text is written only when the
// statement is first prepared, so a statement run again builds no text.
//
// A kept statement is handed to one user at a time (a lease): a select is
// read through it until the user lets it go, so a second user of the same
// shape meanwhile gets nothing and prepares a query of its own. A statement
// whose connection was closed or removed since is prepared again. Qt owns
// every statement (a kept query's), so closing a connection finalises them.
#pragma once

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVarLengthArray>

#include <initializer_list>
#include <memory>

class QSqlDriver;
struct sqlite3_stmt;

class ZWDBStatements
{
public:
    struct Shape
    {
        // Writes the text of a shape whose form is not a plain template.
        using Writer = QString (*)(const Shape &);

        // A template (Latin-1) whose markers %1, %2, ... take the names in
        // order; its address tells it from other forms.
        Shape(const char *form, std::initializer_list<QString> names);
        // A form written by `writer` from the names and `split` (what the
        // writer needs to know besides them); `writer` tells it apart.
        Shape(Writer writer, std::initializer_list<QString> names, int split = 0);
        // A complete statement text of the program's own.
        static Shape verbatim(const QString &text);

        QString text() const;
        bool operator==(const Shape &other) const;

        const char *form = nullptr;
        Writer writer = nullptr;
        QVarLengthArray<QString, 8> names;
        int split = 0;
    };

    struct Kept
    {
        explicit Kept(const Shape &shape) : shape(shape) {}
        const Shape shape;
        int values = 0;
        bool forwardOnly = false;
        QString statement;
        QSqlQuery query;
        QPointer<QSqlDriver> driver;
        // The query's SQLite statement, for SQLite's own calls (ZWDBStep);
        // valid while the lease lasts.
        sqlite3_stmt *handle = nullptr;
        bool leased = false;
    };

    // The kept query of `shape` on db, prepared now when new or stale, for
    // a use that binds `values` values (a different count is another
    // statement: values bound earlier are never left over). Leased to the
    // caller until release(). Null when the statement does not prepare
    // (`error`, when given, then holds why) or is leased to another user
    // (error left empty); the caller then prepares its own query. A
    // forward-only query is another statement than a scrollable one.
    static std::shared_ptr<Kept> lease(const QSqlDatabase &db, const Shape &shape, int values,
                                       bool forwardOnly = false, QSqlError *error = nullptr);

    // Ends a lease and empties kept: the query's rows are let go (a select
    // holds a read lock until then) and the query waits for its next user.
    static void release(std::shared_ptr<Kept> &kept);
    // Ends a lease whose query no longer holds the statement (its user
    // prepared another one on it): the query is not kept.
    static void discard(std::shared_ptr<Kept> &kept);

    // The fields of table on db in table order, as db.record(table) gives
    // them, asked once per connection (a table without fields is asked
    // again). A change of the table's columns through this program's own
    // statements (ZWDBProxy's schema changes, ExecSQL) forgets them.
    static QSqlRecord fields(const QSqlDatabase &db, const QString &table);

    // Drops this thread's statements and fields of connectionName; called
    // before the connection is removed and after its schema changed.
    static void forget(const QString &connectionName);
};
