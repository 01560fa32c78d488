// Runs a prepared statement of the local databases through SQLite's own
// calls rather than Qt's.
//
// Qt's binding keeps each value in lists and maps of its own and copies
// them again at every run; here each value goes straight to its
// placeholder, bound as Qt's SQLite driver binds it, so every stored value
// and its type are what Qt would store. The statement runs to its end and is
// reset: it holds no lock afterwards, and what stays bound to it is a copy,
// never a pointer into the caller's values (each run binds every
// placeholder anew). Failures are told as Qt tells them (same texts, types
// and SQLite codes).
#pragma once

#include <QList>
#include <QSqlError>
#include <QVarLengthArray>
#include <QVariant>

#include <initializer_list>
#include <optional>

struct sqlite3_stmt;
class QSqlQuery;

// The values of one run in placeholder order. It refers to them, copying
// none, so it lives only as long as the call it is passed to.
class ZWDBValues
{
public:
    ZWDBValues(std::initializer_list<const QVariant *> values) : m_items(values) {}
    ZWDBValues(const QList<QVariant> &values) { append(values.constData(), int(values.size())); }
    ZWDBValues(const QVariant *values, int count) { append(values, count); }
    // `first`, then `then`.
    ZWDBValues(const QList<QVariant> &first, const QList<QVariant> &then)
    {
        append(first.constData(), int(first.size()));
        append(then.constData(), int(then.size()));
    }

    int size() const { return int(m_items.size()); }
    const QVariant &at(int i) const { return *m_items.at(i); }

private:
    void append(const QVariant *values, int count)
    {
        for (int i = 0; i < count; ++i)
            m_items.append(values + i);
    }
    QVarLengthArray<const QVariant *, 24> m_items;
};

class ZWDBStep
{
public:
    // Binds the values (their count must be the statement's number of
    // placeholders, else nothing runs: "Parameter count mismatch") and runs
    // the statement to its end. True when it ran; with `first` given, it
    // holds the first column of the first row as an integer (0 for NULL),
    // or nothing when no row came. False with *error set otherwise.
    static bool run(sqlite3_stmt *statement, const ZWDBValues &values, QSqlError *error,
                    std::optional<qint64> *first = nullptr);

    // The same through Qt's calls on a prepared query, for a query Qt must
    // know it ran (the insert whose id its caller reads) or one without a
    // SQLite statement: the values bound by position, executed, error from
    // the query.
    static bool runInQuery(QSqlQuery &query, const ZWDBValues &values, QSqlError *error);
};
