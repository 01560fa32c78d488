// Prepared statements of the local databases, kept for reuse.
//
// The program runs the same few statement templates over and over (a sync
// runs several per entry); preparing one costs more than running it. Each
// thread keeps its own statements, by connection name and statement text,
// since a connection is used only on the thread that opened it.
//
// A kept statement is handed to one user at a time (a lease): a select is
// read through it until the user lets it go, so a second user of the same
// text meanwhile gets nothing and prepares a query of its own. A statement
// whose connection was closed or removed since is prepared again.
#pragma once

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <memory>

class QSqlDriver;

class ZWDBStatements
{
public:
    struct Kept
    {
        QString statement;
        QSqlQuery query;
        QPointer<QSqlDriver> driver;
        bool leased = false;
    };

    // The kept query of statement on db, prepared now when new or stale,
    // for a use that binds `values` values (a different count is another
    // statement: values bound earlier are never left over). Leased to the
    // caller until release(). Null when the statement does not prepare or
    // is leased to another user; the caller then prepares its own query.
    // A forward-only query is another statement than a scrollable one.
    static std::shared_ptr<Kept> lease(const QSqlDatabase &db, const QString &statement, int values,
                                       bool forwardOnly = false);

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
