// SQLite's own binding and stepping of the local databases' statements.
#include "ZWDBStep.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// Null as the driver takes it: an invalid or null value, or a null text,
// byte array, date or time.
bool isNull(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(v.constData())->isNull();
    default:
        return false;
    }
}

int bindText(sqlite3_stmt *st, int at, const QString &text, void (*lifetime)(void *))
{
    return sqlite3_bind_text16(st, at, text.utf16(), int(text.size() * sizeof(char16_t)), lifetime);
}

// One value, as Qt's SQLite driver binds it: integers as integers, doubles
// as doubles, texts and byte arrays as they are, any other type as its text.
int bind(sqlite3_stmt *st, int at, const QVariant &v)
{
    if (isNull(v))
        return sqlite3_bind_null(st, at);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(v.constData());
        return sqlite3_bind_blob(st, at, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, at, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::QDateTime:
        return bindText(st, at, v.toDateTime().toString(Qt::ISODateWithMs), SQLITE_TRANSIENT);
    case QMetaType::QTime:
        return bindText(st, at, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")), SQLITE_TRANSIENT);
    case QMetaType::QString:
        // The value outlives the run, and the bindings are cleared after it.
        return bindText(st, at, *static_cast<const QString *>(v.constData()), SQLITE_STATIC);
    default:
        return bindText(st, at, v.toString(), SQLITE_TRANSIENT);
    }
}

QSqlError failure(sqlite3_stmt *st, const char *what, QSqlError::ErrorType type, int code)
{
    sqlite3 *db = sqlite3_db_handle(st);
    return QSqlError(QCoreApplication::translate("QSQLiteResult", what),
                     QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(db))), type, QString::number(code));
}

} // namespace

bool ZWDBStep::run(sqlite3_stmt *st, const ZWDBValues &values, QSqlError *error, std::optional<qint64> *first)
{
    sqlite3_reset(st);
    if (sqlite3_bind_parameter_count(st) != values.size()) {
        *error = QSqlError(QCoreApplication::translate("QSQLiteResult", "Parameter count mismatch"), QString(),
                           QSqlError::StatementError);
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const int rc = bind(st, i + 1, values.at(i));
        if (rc != SQLITE_OK) {
            *error = failure(st, "Unable to bind parameters", QSqlError::StatementError, rc);
            sqlite3_clear_bindings(st);
            return false;
        }
    }
    int rc = sqlite3_step(st);
    if (first)
        *first = rc == SQLITE_ROW ? std::optional<qint64>(sqlite3_column_int64(st, 0)) : std::nullopt;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st);
    const bool ran = rc == SQLITE_DONE;
    // The specific error of a failed step comes with the reset.
    const int reset = sqlite3_reset(st);
    if (!ran)
        *error = failure(st, "Unable to fetch row", QSqlError::ConnectionError, rc == SQLITE_ERROR ? reset : rc);
    sqlite3_clear_bindings(st);
    return ran;
}

bool ZWDBStep::runInQuery(QSqlQuery &query, const ZWDBValues &values, QSqlError *error)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (query.exec())
        return true;
    *error = query.lastError();
    return false;
}
