// The SQL access class of the local SQLite databases.
//
// A proxy is a short-lived wrapper over one named Qt SQL connection: create
// it with the connection name, run one or a few of its statements, read the
// rows from m_query / m_record, destroy it. The connection stays open.
//
// Table and column names are filled into fixed templates by the program's
// own code; values are always bound. Every write runs in a transaction of its
// own (WriteAll: a list of them in one) and returns true only when its
// statements ran and the commit succeeded; otherwise it logs the statement
// and the error and rolls back, and the error stays for the caller
// (lastWriteError, lastFailedWrite).
//
// The statements are prepared once per thread and connection and kept
// (ZWDBStatements); a proxy holds the select it ran until its next statement
// or its end. Writes and counts run through SQLite's own calls (ZWDBStep)
// with the same stored result as Qt's; selects leave their rows in m_query.
//
// A Qt SQL connection may be used only on the thread that opened it. A proxy
// created on another thread works on a clone of the connection made for that
// thread, removed when the thread ends.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ZWDBStatements.h"
#include "ZWDBStep.h"

#include <memory>
#include <optional>

class ZWDBProxy
{
public:
    // Binds the proxy to the connection registered under connectionName
    // (opened now if it is not open yet). With no such connection the handle
    // is invalid: selects find nothing and writes fail.
    explicit ZWDBProxy(const QString &connectionName);
    ~ZWDBProxy();

    ZWDBProxy(const ZWDBProxy &) = delete;
    ZWDBProxy &operator=(const ZWDBProxy &) = delete;

    // Registers (when new) and opens a "QSQLITE" connection on filePath under
    // connectionName ("qt_sql_default_connection" when empty) and fills *db
    // with it. A connection already registered under the name is reused and
    // the path ignored. Returns the no-error record on success, the
    // connection's error otherwise (the connection stays registered). A null
    // db does nothing and returns no error.
    static QSqlError openDatabase(const QString &filePath, QSqlDatabase *db, const QString &connectionName);

    // Sets the connection user name and password from the settings
    // "Database/UserName" and "Database/Password" of data/zw2.conf (the
    // SQLite driver ignores both).
    static void setCredentials(QSqlDatabase &db);

    // Closes and unregisters connectionName and the clones other threads
    // made of it. Every proxy on it must be gone.
    static void removeDatabase(const QString &connectionName);

    // Opens (creating when new) data/<connectionName>.db, an address-book
    // database, and gives a new file its tables and the 31 default POI
    // types, all in one transaction. connectionName must end in "_AB" and be
    // a safe file name; otherwise an error record is returned and nothing is
    // opened. An existing database keeps its tables and rows, gains the
    // indexes it lacks (addressDBIndexStatements), and the error of its
    // first create statement ("table ... already exists") is returned.
    static QSqlError initAddresDBEX(const QString &connectionName);

    // A number that changes whenever the database of connectionName has
    // changed since it was last taken, by this connection or another one
    // (SQLite's data version and this connection's count of changes); no
    // row is read. -1 when the connection is not an open SQLite one.
    static qint64 changeStamp(const QString &connectionName);

    // Value of a column of the current row, by name or position; an
    // invalid value for a column the statement does not have or when no row
    // is current.
    QVariant value(const QString &column);
    QVariant value(int column);

    // Prepares and runs a complete statement of the caller; no transaction.
    // The statement must be the program's own text: outside values belong in
    // the operations that bind them.
    bool ExecSQL(const QString &statement);

    void SelectAll(const QString &table);
    // Rows of table by NAME, descending when order is 1.
    void SelectOrderByName(const QString &table, int order);

    void Select(const QString &table, const QString &column, const QVariant &value);
    // As Select, read forward only (next() walks the rows once): the rows
    // read are not held, which on a large book would double the memory a
    // walk over it takes; a kept statement.
    void SelectEach(const QString &table, const QString &column, const QVariant &value);
    void Select2filter(const QString &table, const QString &column1, const QVariant &value1, const QString &column2,
                       const QVariant &value2);
    void Select3filter(const QString &table, const QString &column1, const QVariant &value1, const QString &column2,
                       const QVariant &value2, const QString &column3, const QVariant &value3);
    void Select4filter(const QString &table, const QString &column1, const QVariant &value1, const QString &column2,
                       const QVariant &value2, const QString &column3, const QVariant &value3,
                       const QString &column4, const QVariant &value4);
    void SelectNotEqual(const QString &table, const QString &column, const QVariant &value,
                        const QString &unequalColumn, const QVariant &unequalValue);

    // The rowids of the rows SelectNotEqual selects, in the same order, read
    // forward only: a large book's rows need not all be held at once. The
    // caller looks at m_query's error after.
    QList<qint64> SelectRowidsNotEqual(const QString &table, const QString &column, const QVariant &value,
                                       const QString &unequalColumn, const QVariant &unequalValue);
    // Every column of the one row of table with that rowid, forward only
    // (next() finds none when the row is gone); a kept statement.
    void SelectRow(const QString &table, qint64 rowid);
    // Every column of the rows of table with these rowids, in rowid order,
    // forward only (a rowid whose row is gone is skipped): one statement,
    // where a statement each would take and drop the file's lock for each
    // row. Each row is read as next() reaches it, so a write made on this
    // connection meanwhile is seen; until the last row is read (or the
    // statement finished) the file's read lock stays, which other
    // connections' writers wait for. A kept statement for each count.
    void SelectRows(const QString &table, const QList<qint64> &rowids);
    // Largest id of table; 0 for an empty table or a failed statement.
    int getMaxID(const QString &table);
    // The column of the first row whose key column equals the key value, as
    // an integer (0 for NULL); nothing when no row has it or the select
    // fails. A kept statement, cheap enough to ask while painting.
    std::optional<qint64> SelectNumber(const QString &table, const QString &column, const QString &keyColumn,
                                       const QVariant &keyValue);
    // Runs "SELECT MAX(id)" on addressbooks (which != 0) or poicategories;
    // the caller reads the value from m_query, forward only (next()). False
    // (and logged) on failure.
    bool getMaxIDFormSQL(int which);
    // Number of rows whose key columns equal the key values; -1 for empty or
    // unequal lists and for a statement that gives no row.
    int CountRecord(const QString &table, const QStringList &keyColumns, const QList<QVariant> &keyValues);
    // The same count, read no further than `most` rows: a caller that only
    // asks "more than n?" need not scan a whole large table.
    int CountRecordUpTo(const QString &table, const QStringList &keyColumns, const QList<QVariant> &keyValues,
                        int most);

    // Writes on the current table m_strTable.
    bool Update(const QString &column, const QVariant &value, const QString &keyColumn, const QVariant &keyValue);
    bool Update2filter(const QString &column, const QVariant &value, const QString &keyColumn1,
                       const QVariant &keyValue1, const QString &keyColumn2, const QVariant &keyValue2);
    bool UpdateSN(const QString &column, const QVariant &value, const QString &keyColumn1, const QVariant &keyValue1,
                  const QString &keyColumn2, const QVariant &keyValue2);
    // Lowers column by one in every row where it is greater than value.
    bool RefreshTypes(const QString &column, const QVariant &value);
    bool Delete(const QString &keyColumn, const QVariant &keyValue);

    bool AddFieldInTable(const QString &table, const QString &column, const QString &columnType);
    bool DeleteFieldInTable(const QString &table, const QString &column);

    // List-driven writes. An empty list does nothing and returns true; a
    // pair of lists of unequal length does nothing and returns false.
    bool InsertRecord(const QString &table, const QStringList &columns, const QList<QVariant> &values);
    bool UpdateRecord(const QString &table, const QStringList &setColumns, const QList<QVariant> &setValues,
                      const QStringList &keyColumns, const QList<QVariant> &keyValues);
    bool DeleteRecord(const QString &table, const QStringList &keyColumns, const QList<QVariant> &keyValues);

    // One write of a WriteAll: the statement InsertRecord (columns,
    // values), UpdateRecord (columns, values, keys, keyValues) or
    // DeleteRecord (keys, keyValues) runs; Lower, RefreshTypes's on the
    // table's one key column and value (keys, keyValues).
    struct Write
    {
        enum Kind { Insert, Update, Delete, Lower } kind = Update;
        QString table;
        QStringList columns;
        QList<QVariant> values;
        QStringList keys;
        QList<QVariant> keyValues;
    };
    // Runs the writes in order in one transaction: true once it is
    // committed; otherwise logged and rolled back, so none of them stays.
    // An empty list does nothing and returns true.
    bool WriteAll(const QList<Write> &writes);
    // Why the proxy's last write failed (SQLite's number in
    // nativeErrorCode()); no error after a write that succeeded.
    QSqlError lastWriteError() const { return m_lastWriteError; }
    // Why the last write of any proxy on this thread failed, for the
    // caller of an operation that reports only its failure.
    static QSqlError lastFailedWrite();
    // Whether error is SQLite's for a disk without room (SQLITE_FULL, in
    // the primary code of nativeErrorCode()).
    static bool isDiskFull(const QSqlError &error);

    // Inserts one row into m_strTable, one value per column of the table in
    // table order (the first column skipped when skipFirstColumn). Afterwards
    // m_record holds the table's fields and m_query the insert.
    bool Insert(const QList<QVariant> &values, bool skipFirstColumn);

    // Copies the template row (SN "1") of POI id into a row of serial, with
    // sync set to the given value.
    bool AddNewPOIFillSN(const QString &serial, int id, int sync);
    // A new POI in one transaction: its template row (SN "1") from `row`
    // (one value per addressbooks column in table order; id and SN are
    // set here) under the next free id, and a copy for every serial with
    // sync `copySync`, each a plain insert. The id, or 0 when nothing was
    // written (logged).
    int AddPOIWithCopies(QList<QVariant> row, const QStringList &serials, const QVariant &copySync);
    // Copies every template row (SN "1") into rows of serial.
    bool AddPOIsOfPND(const QString &serial);
    // Sets fourteen columns of the addressbooks row whose id is the fifteenth
    // value; the pairs come in the order poitype, sync, address1, address2,
    // city, state, zipCode, phone, timestamp, poicategory, type, lat, lon,
    // needValidate, id, and only their values are used.
    bool UpdateAllDataOfPOI(const QString &c1, const QVariant &poitype, const QString &c2, const QVariant &sync,
                            const QString &c3, const QVariant &address1, const QString &c4,
                            const QVariant &address2, const QString &c5, const QVariant &city, const QString &c6,
                            const QVariant &state, const QString &c7, const QVariant &zipCode, const QString &c8,
                            const QVariant &phone, const QString &c9, const QVariant &timestamp,
                            const QString &c10, const QVariant &poicategory, const QString &c11,
                            const QVariant &type, const QString &c12, const QVariant &lat, const QString &c13,
                            const QVariant &lon, const QString &c14, const QVariant &needValidate,
                            const QString &c15, const QVariant &id);

    QString m_strTable;
    QSqlDatabase m_db;
    QSqlQuery m_query;
    QSqlRecord m_record;
    // The column names of the statement m_columnsOf, for value(name).
    QSqlRecord m_columns;
    QString m_columnsOf;

private:
    using Shape = ZWDBStatements::Shape;
    enum class Run {
        Kept,         // a kept statement, run by SQLite's own calls (ZWDBStep)
        InQuery,      // a kept statement run by Qt in m_query, which then
                      // holds the executed statement (its insert id)
        SchemaChange, // prepared afresh in m_query, its text logged first
    };
    // The middle line a failed write logs: `prefix` and the value, as text
    // or as an integer.
    struct ExtraLine
    {
        const char *prefix; // none: no line
        const QVariant *value;
        bool asInteger;
    };
    // Runs the statement in a transaction of its own: true when it
    // prepared, ran and committed; otherwise logs the statement, the extra
    // line (when given) and the error under tag, and rolls back.
    bool write(const char *tag, const Shape &shape, const ZWDBValues &values, ExtraLine extra = {},
               Run run = Run::Kept);
    // Runs the statement in the transaction under way (or none); with
    // `first`, the first column of the first row it gives (nothing for no
    // row). False with error set when it does not prepare or run.
    bool runStatement(const Shape &shape, const ZWDBValues &values, Run run, QSqlError &error,
                      std::optional<qint64> *first = nullptr);
    // forwardOnly: the rows are read once, in order, with next() (Qt then
    // keeps no copy of them); only such a select's statement is kept.
    void select(const Shape &shape, const ZWDBValues &values, bool forwardOnly = false);
    // The first column of the first row of a select of one number; nothing
    // when the select fails or gives no row.
    std::optional<qint64> selectNumber(const Shape &shape, const ZWDBValues &values);
    // A count of the rows whose key columns equal the key values, the
    // statement written by writer with more bound after the keys; -1 as
    // CountRecord says.
    int countKeyed(Shape::Writer writer, const QString &table, const QStringList &keyColumns,
                   const QList<QVariant> &keyValues, const QList<QVariant> &more);
    // Points m_query at the statement, prepared (a kept statement when keep
    // and one is free, else one of the proxy's own); false when it does not
    // prepare, with the error in m_query.
    bool prepare(const Shape &shape, int values, bool keep, bool forwardOnly = false);
    // Ends the lease of a kept statement that m_query reads.
    void letGo();
    // The first step of a write, before its turn at the file: false with
    // error set when there is no connection, else any select of this proxy
    // let go of.
    bool readyToWrite(QSqlError &error);
    // The last step of a write transaction: true once what ran is
    // committed; a statement that did not run or a failed commit (error
    // set) rolls the transaction back.
    bool endWrite(bool ran, QSqlError &error);

    // Records the outcome of a write: error invalid after a success.
    void noteWrite(const QSqlError &error);

    std::shared_ptr<ZWDBStatements::Kept> m_lease;
    QSqlError m_lastWriteError;
};
