// The baseline of a durable push: raw SQLite writing the very rows a push
// added to a unit's database, as a careful SQLite user would, and nothing
// more. Before the push, mark() notes the last row of each table; after it,
// write() copies the unit's schema (its tables and their indexes, page size
// and encoding) and its rows from before the push into a new file, untimed,
// then times the new rows going in: each table's insert prepared once, the
// values read beforehand and bound as they are, the rows of `groups` equal
// slices of the entries to a transaction, SQLite's default synchronous FULL.
// For comparison the same values can go into one table without an index
// instead (OneTable), as an earlier form of the baseline had it.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <vector>

namespace bench {

class RawRows
{
public:
    // The last rowid of each table of the database at volume; false when it
    // cannot be read.
    bool mark(const QString &volume)
    {
        m_before.clear();
        Db unit;
        if (!unit.open(volume, SQLITE_OPEN_READONLY))
            return false;
        for (const Table &table : unit.tables()) {
            Statement last(unit, "select max(rowid) from \"" + table.name + '"');
            if (!last.step())
                return false;
            m_before.insert(table.name, sqlite3_column_int64(last, 0));
        }
        return true;
    }

    enum class Into {
        UnitTables, // the unit's tables and indexes, with its rows from before
        OneTable,   // every row's values in one table without an index
    };

    // The rows the unit's tables gained since mark(), into a new file at
    // path on the same file system, the new rows in `groups` transactions;
    // seconds, negative on failure. rows: how many rows that was. timing
    // runs just before the timed part.
    double write(const QString &volume, const QString &path, int groups, qint64 *rows = nullptr,
                 Into into = Into::UnitTables, const std::function<void()> &timing = {})
    {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        Db unit;
        Db raw;
        if (!unit.open(volume, SQLITE_OPEN_READONLY) || !raw.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            return -1;
        // The file as the unit's: page size, encoding, record format.
        int legacy = 0;
        sqlite3_db_config(raw, SQLITE_DBCONFIG_LEGACY_FILE_FORMAT, 1, &legacy);
        Statement pageSize(unit, "pragma page_size");
        Statement encoding(unit, "pragma encoding");
        if (!pageSize.step() || !encoding.step()
            || !raw.exec("pragma page_size = " + QByteArray::number(sqlite3_column_int(pageSize, 0)))
            || !raw.exec("pragma encoding = \"" + QByteArray(reinterpret_cast<const char *>(
                                                         sqlite3_column_text(encoding, 0))) + '"'))
            return -1;
        const QList<Table> tables = unit.tables();
        // The file made as one transaction, untimed.
        if (!raw.exec("begin"))
            return -1;
        if (into == Into::OneTable) {
            qsizetype widest = 0;
            for (const Table &table : tables)
                widest = qMax(widest, table.columns.size() + 1);
            if (!raw.exec("create table raw(" + columnNames(widest).join(", ") + ')'))
                return -1;
        } else {
            Statement schema(unit, "select sql from sqlite_master where sql is not null and name not like 'sqlite_%' "
                                   "order by type = 'index', rowid");
            while (schema.step()) {
                if (!raw.exec(reinterpret_cast<const char *>(sqlite3_column_text(schema, 0))))
                    return -1;
            }
        }
        // Every table's rows, the old ones copied at once and the new ones
        // kept for the timed part.
        std::vector<NewRows> added;
        qint64 count = 0;
        for (const Table &table : tables) {
            const qint64 last = m_before.value(table.name, 0);
            Statement read(unit, "select rowid, * from \"" + table.name + '"');
            const int width = sqlite3_column_count(read);
            NewRows rows;
            rows.insert = std::make_unique<Statement>(
                raw, into == Into::OneTable ? "insert into raw(" + columnNames(width).join(", ") + ") values("
                                                  + QList<QByteArray>(width, "?").join(", ") + ')'
                                            : table.insertText(width));
            if (!*rows.insert)
                return -1;
            while (read.step()) {
                std::vector<sqlite3_value *> values;
                for (int c = 0; c < sqlite3_column_count(read); ++c)
                    values.push_back(sqlite3_value_dup(sqlite3_column_value(read, c)));
                if (sqlite3_column_int64(read, 0) <= last) {
                    const bool ok = into == Into::OneTable || rows.put(values);
                    for (sqlite3_value *v : values)
                        sqlite3_value_free(v);
                    if (!ok)
                        return -1;
                } else {
                    rows.rows.push_back(std::move(values));
                }
            }
            count += qint64(rows.rows.size());
            added.push_back(std::move(rows));
        }
        if (!raw.exec("commit"))
            return -1;
        if (rows)
            *rows = count;

        if (timing)
            timing();
        QElapsedTimer clock;
        clock.start();
        bool ok = true;
        for (int g = 0; ok && g < groups; ++g) {
            ok = raw.exec("begin");
            for (NewRows &table : added) {
                const size_t from = table.rows.size() * size_t(g) / size_t(groups);
                const size_t to = table.rows.size() * size_t(g + 1) / size_t(groups);
                for (size_t r = from; ok && r < to; ++r)
                    ok = table.put(table.rows[r]);
            }
            ok = ok && raw.exec("commit");
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        return ok ? seconds : -1;
    }

private:
    static QList<QByteArray> columnNames(qsizetype count)
    {
        QList<QByteArray> names;
        for (qsizetype i = 0; i < count; ++i)
            names.append("c" + QByteArray::number(i));
        return names;
    }

    struct Table
    {
        QByteArray name;
        QList<QByteArray> columns;
        // "insert into t(rowid, c...) values(?, ...)" for the select's
        // rowid and columns.
        QByteArray insertText(int values) const
        {
            QByteArray text = "insert into \"" + name + "\"(rowid";
            for (const QByteArray &column : columns)
                text += ", \"" + column + '"';
            text += ") values(?";
            for (int i = 1; i < values; ++i)
                text += ", ?";
            return text + ')';
        }
    };

    class Statement
    {
    public:
        Statement(sqlite3 *db, const QByteArray &sql)
        {
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_st, nullptr) != SQLITE_OK)
                m_st = nullptr;
        }
        ~Statement() { sqlite3_finalize(m_st); }
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;
        explicit operator bool() const { return m_st != nullptr; }
        operator sqlite3_stmt *() const { return m_st; }
        bool step() { return m_st && sqlite3_step(m_st) == SQLITE_ROW; }

    private:
        sqlite3_stmt *m_st = nullptr;
    };

    class Db
    {
    public:
        ~Db() { sqlite3_close(m_db); }
        bool open(const QString &path, int flags)
        {
            return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) == SQLITE_OK;
        }
        bool exec(const QByteArray &sql) { return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }
        operator sqlite3 *() const { return m_db; }
        QList<Table> tables();

    private:
        sqlite3 *m_db = nullptr;
    };

    struct NewRows
    {
        std::unique_ptr<Statement> insert;
        std::vector<std::vector<sqlite3_value *>> rows;
        NewRows() = default;
        NewRows(NewRows &&) = default;
        ~NewRows()
        {
            for (auto &row : rows)
                for (sqlite3_value *v : row)
                    sqlite3_value_free(v);
        }
        bool put(const std::vector<sqlite3_value *> &row)
        {
            sqlite3_stmt *st = *insert;
            for (size_t c = 0; c < row.size(); ++c)
                sqlite3_bind_value(st, int(c) + 1, row[c]);
            const bool done = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
            return done;
        }
    };

    QMap<QByteArray, qint64> m_before;
};

inline QList<RawRows::Table> RawRows::Db::tables()
{
    QList<Table> found;
    Statement names(m_db, "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' "
                          "order by rowid");
    while (names.step()) {
        Table table;
        table.name = reinterpret_cast<const char *>(sqlite3_column_text(names, 0));
        Statement columns(m_db, "select name from pragma_table_info('" + table.name + "')");
        while (columns.step())
            table.columns.append(reinterpret_cast<const char *>(sqlite3_column_text(columns, 0)));
        found.append(table);
    }
    return found;
}

} // namespace bench
