// SQLite's own binding and stepping of the local databases' statements.
#include "ZWDBStep.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>

#include <sqlite3.h>

#include <string>
#include <vector>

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

// The UTF-8 of the texts of one run, one buffer per placeholder, kept for
// the thread so that a run allocates nothing once they have grown. Sized
// before a run binds anything: a buffer must not move while bound.
thread_local std::vector<std::string> asciiTexts;

// A text as SQLite stores it (UTF-8). Plain ASCII, nearly every text of
// the local books, is copied byte for byte into the placeholder's buffer,
// which stays valid until the placeholder is bound again; any other text
// goes as UTF-16 for SQLite to convert (and copy), as Qt's binding does.
int bindText(sqlite3_stmt *st, int at, const QString &text)
{
    const qsizetype n = text.size();
    const QChar *chars = text.unicode();
    qsizetype ascii = 0;
    while (ascii < n && chars[ascii].unicode() < 0x80)
        ++ascii;
    if (ascii < n)
        return sqlite3_bind_text16(st, at, chars, int(n * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
    std::string &bytes = asciiTexts[size_t(at) - 1];
    bytes.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        bytes[size_t(i)] = char(chars[i].unicode());
    return sqlite3_bind_text(st, at, bytes.data(), int(n), SQLITE_STATIC);
}

// One value, as Qt's SQLite driver binds it: integers as integers, doubles
// as doubles, texts and byte arrays as they are, any other type as its
// text. Nothing bound points into the caller's values.
int bind(sqlite3_stmt *st, int at, const QVariant &v)
{
    if (isNull(v))
        return sqlite3_bind_null(st, at);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(v.constData());
        return sqlite3_bind_blob(st, at, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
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
        return bindText(st, at, v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(st, at, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString:
        return bindText(st, at, *static_cast<const QString *>(v.constData()));
    default:
        return bindText(st, at, v.toString());
    }
}

// The driver's own texts, which Qt's catalogue translates: kept out of ours.
QString driverText(const char *what)
{
    return QCoreApplication::translate("QSQLiteResult", what);
}

QSqlError failure(sqlite3_stmt *st, const char *what, QSqlError::ErrorType type, int code)
{
    sqlite3 *db = sqlite3_db_handle(st);
    return QSqlError(driverText(what),
                     QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(db))), type, QString::number(code));
}

} // namespace

bool ZWDBStep::run(sqlite3_stmt *st, const ZWDBValues &values, QSqlError *error, std::optional<qint64> *first)
{
    sqlite3_reset(st);
    if (sqlite3_bind_parameter_count(st) != values.size()) {
        *error = QSqlError(driverText("Parameter count mismatch"), QString(), QSqlError::StatementError);
        return false;
    }
    if (asciiTexts.size() < size_t(values.size()))
        asciiTexts.resize(size_t(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const int rc = bind(st, i + 1, values.at(i));
        if (rc != SQLITE_OK) {
            *error = failure(st, "Unable to bind parameters", QSqlError::StatementError, rc);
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
