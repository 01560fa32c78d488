// Own EDB provider: records, transactions and the current position (see
// edbProviderRecords.h).
#include "edbProviderRecords.h"

#include "UdsRecordId.h"
#include "edbAlloc.h"
#include "edbHandles.h"
#include "edbMlang.h"
#include "edbProviderErrors.h"
#include "edbSqlNames.h"
#include "zwLastError.h"

#include <sqlite3.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int64_t kMaxRowid = 0x3FFFFF;


EdbDatabaseHandle *dbHandle(EDBHANDLE h)
{
    if (!h || h == EDB_INVALID_HANDLE)
        return nullptr;
    auto *d = static_cast<EdbDatabaseHandle *>(h);
    return d->header.kind == EDB_KIND_DATABASE ? d : nullptr;
}

EdbSession *sessionHandle(EDBHANDLE h)
{
    if (!h || h == EDB_INVALID_HANDLE)
        return nullptr;
    auto *s = static_cast<EdbSession *>(h);
    return s->header.kind == EDB_KIND_SESSION ? s : nullptr;
}

CEOID makeOid(CEOID dbOid, int64_t rowid)
{
    return ((dbOid - 1) << 22) | CEOID(rowid & kMaxRowid);
}

int prepare(EdbDatabaseHandle *h, sqlite3_stmt **st, const std::string &sql)
{
    if (*st) {
        sqlite3_reset(*st);
        sqlite3_clear_bindings(*st);
        return 0;
    }
    const int rc = sqlite3_prepare_v3(h->header.volume->db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
    return rc == SQLITE_OK ? 0 : edbErrorFromSqlite(rc);
}

// Binds one property value to parameter i as the record stores it; a value
// not given (or flagged not found / deleted) binds NULL, except a record id.
int bindValue(sqlite3_stmt *st, int i, WORD declaredType, const CEPROPVAL *v, bool copy = true)
{
    // A write steps at once while the caller's values live; a seek key is
    // stepped again later and must be copied.
    const auto keep = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    const bool absent = !v || (v->wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE));
    if (declaredType == CEVT_RECID && (absent || TypeFromPropID(v->propid) == CEVT_RECID)) {
        if (absent) {
            unsigned char id[16];
            UdsNewRecordId(id);
            return sqlite3_bind_blob(st, i, id, 16, SQLITE_TRANSIENT);
        }
        if (!v->val.blob.lpb || v->val.blob.dwCount < 16)
            return -1;
        return sqlite3_bind_blob(st, i, v->val.blob.lpb, 16, SQLITE_TRANSIENT);
    }
    if (absent)
        return sqlite3_bind_null(st, i);
    switch (TypeFromPropID(v->propid)) {
    case CEVT_I2:
        return sqlite3_bind_int64(st, i, v->val.iVal);
    case CEVT_UI2:
        return sqlite3_bind_int64(st, i, v->val.uiVal);
    case CEVT_I4:
    case CEVT_BOOL:
        return sqlite3_bind_int64(st, i, v->val.lVal);
    case CEVT_UI4:
        return sqlite3_bind_int64(st, i, v->val.ulVal);
    case CEVT_FILETIME:
        return sqlite3_bind_int64(
            st, i, int64_t(uint64_t(v->val.filetime.dwHighDateTime) << 32 | v->val.filetime.dwLowDateTime));
    case CEVT_R8:
        if (std::isnan(v->val.dblVal))
            return sqlite3_bind_null(st, i);
        return sqlite3_bind_double(st, i, v->val.dblVal);
    case CEVT_LPWSTR:
        if (!v->val.lpwstr)
            return sqlite3_bind_null(st, i);
        // Stored with the terminating zero code unit.
        return sqlite3_bind_text16(st, i, v->val.lpwstr, int((edbWcsLen(v->val.lpwstr) + 1) * 2), keep);
    case CEVT_BLOB:
    case CEVT_STREAM:
    case CEVT_RECID:
        if (!v->val.blob.lpb)
            return sqlite3_bind_null(st, i);
        return sqlite3_bind_blob(st, i, v->val.blob.lpb, int(v->val.blob.dwCount), keep);
    default:
        return sqlite3_bind_zeroblob(st, i, 0);
    }
}

// The given value of each property: values sorted by ordinal, taken only
// when the next one's ordinal is the property's (out of order: not given).
void matchValues(const VolumeMetaEntry &e, WORD count, const CEPROPVAL *values, const CEPROPVAL **byProp)
{
    int next = 0;
    for (int p = 0; p < e.propCount; ++p) {
        byProp[p] = nullptr;
        if (next < count && OrdinalFromPropID(values[next].propid) == p + 1)
            byProp[p] = &values[next++];
    }
}

// An automatic transaction around one write unless the caller holds one.
class AutoTransaction
{
public:
    explicit AutoTransaction(EdbDatabaseHandle *h) : m_h(h)
    {
        sqlite3 *db = h->header.volume->db;
        if (sqlite3_get_autocommit(db)) {
            const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            m_error = rc == SQLITE_OK ? 0 : edbErrorFromSqlite(rc);
            m_began = rc == SQLITE_OK;
        }
    }
    int error() const { return m_error; }
    // Commits on success, rolls back on failure; the rowid memory of the
    // session lives only as long as the transaction.
    int end(int error)
    {
        if (!m_began)
            return error;
        m_began = false;
        edbClearNextRowids(m_h->session);
        sqlite3 *db = m_h->header.volume->db;
        if (error) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return error;
        }
        const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return edbErrorFromSqlite(rc);
        }
        return 0;
    }
    ~AutoTransaction() { end(EDB_ERROR_INCONSISTENT); }

private:
    EdbDatabaseHandle *m_h;
    bool m_began = false;
    int m_error = 0;
};

// Unique check of one sort order: another row whose key columns are equal
// (two NULLs are equal, as in the device's index comparison) is a hit.
int uniqueCheck(EdbDatabaseHandle *h, const VolumeMetaEntry &e, int s, const CEPROPVAL *const *byProp,
                sqlite3_stmt *current, int64_t ignoreRowid)
{
    const EdbSortOrder &so = e.sorts[s];
    const int n = so.propCount();
    // SQLite's unique index itself refuses equal keys without NULLs (the
    // write then fails with 183 and writes nothing); only keys holding a
    // NULL, which the device counts as equal and SQLite does not, need a look.
    bool hasNull = false;
    for (int k = 0; k < n && !hasNull; ++k) {
        const int p = so.ordinals[k] - 1;
        const CEPROPVAL *v = byProp[p];
        if (v)
            hasNull = (v->wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE))
                || (TypeFromPropID(v->propid) == CEVT_LPWSTR && !v->val.lpwstr)
                || ((TypeFromPropID(v->propid) == CEVT_BLOB || TypeFromPropID(v->propid) == CEVT_STREAM) && !v->val.blob.lpb)
                || (TypeFromPropID(v->propid) == CEVT_R8 && std::isnan(v->val.dblVal));
        else
            hasNull = !current || sqlite3_column_type(current, p) == SQLITE_NULL;
        if (e.props[p].type == CEVT_RECID)
            hasNull = false;
    }
    if (!hasNull)
        return 0;
    std::string sql = "SELECT rowid FROM " + edbQuotedIdent(e.name) + " WHERE ";
    for (int k = 0; k < n; ++k)
        sql += (k ? " AND " : "") + edbColumnIdent(e.props[so.ordinals[k] - 1]) + " IS ?" + std::to_string(k + 1);
    sql += " AND rowid <> ?" + std::to_string(n + 1) + " LIMIT 1";
    int err = prepare(h, &h->uniqueCheck[s], sql);
    if (err)
        return err;
    sqlite3_stmt *st = h->uniqueCheck[s];
    for (int k = 0; k < n; ++k) {
        const int p = so.ordinals[k] - 1;
        if (byProp[p]) {
            if (bindValue(st, k + 1, e.props[p].type, byProp[p]) != SQLITE_OK)
                return EDB_ERROR_ARGUMENT;
        } else if (current) {
            sqlite3_bind_value(st, k + 1, sqlite3_column_value(current, p));
        } else {
            sqlite3_bind_null(st, k + 1);
        }
    }
    sqlite3_bind_int64(st, n + 1, ignoreRowid);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc == SQLITE_ROW)
        return ERROR_ALREADY_EXISTS;
    return rc == SQLITE_DONE ? 0 : edbErrorFromSqlite(rc);
}

bool touchesSortOrder(const VolumeMetaEntry &e, int s, const CEPROPVAL *const *byProp)
{
    const EdbSortOrder &so = e.sorts[s];
    for (int k = 0; k < so.propCount(); ++k)
        if (byProp[so.ordinals[k] - 1])
            return true;
    return false;
}

// Lets go of the current row: a value array the caller still holds keeps
// copies of its strings and blobs; the read statement is reset.
int leaveRow(EdbDatabaseHandle *h)
{
    EdbValueArray *a = h->values;
    if (a && a->refCount > 1) {
        CEPROPVAL *v = a->values();
        void **owners = a->owners();
        for (int i = 0; i < a->count; ++i) {
            const WORD type = TypeFromPropID(v[i].propid);
            // Until now owners[i] held the pointer the read handed out. A
            // slot the caller has since given a value of its own is the
            // caller's: it is neither copied nor freed with the array.
            const void *handedOut = owners[i];
            owners[i] = nullptr;
            if (v[i].wFlags & CEDB_PROPNOTFOUND)
                continue;
            const bool isText = type == CEVT_LPWSTR;
            if ((isText ? static_cast<const void *>(v[i].val.lpwstr) : v[i].val.blob.lpb) != handedOut)
                continue;
            if (type == CEVT_LPWSTR && v[i].val.lpwstr) {
                if (!(owners[i] = edbWcsDup(v[i].val.lpwstr)))
                    return EDB_ERROR_NO_MEMORY;
                v[i].val.lpwstr = static_cast<char16_t *>(owners[i]);
            } else if ((type == CEVT_BLOB || type == CEVT_STREAM || type == CEVT_RECID) && v[i].val.blob.lpb) {
                if (!(owners[i] = edbMalloc(v[i].val.blob.dwCount)))
                    return EDB_ERROR_NO_MEMORY;
                std::memcpy(owners[i], v[i].val.blob.lpb, v[i].val.blob.dwCount);
                v[i].val.blob.lpb = static_cast<LPBYTE>(owners[i]);
            }
        }
        a->detached = -1;
        --a->refCount;
        h->values = nullptr;
    }
    if (h->readStmt)
        sqlite3_reset(h->readStmt);
    h->readOnRow = false;
    h->copyUsed = 0; // a kept copy-mode block belongs to the row left
    if (h->decodeSize > 8192) {
        edbFree(h->decode);
        h->decode = nullptr;
        h->decodeSize = 0;
    }
    return 0;
}

// After a write or delete of the handle's current row, its next read fetches
// the row again (a walk in rowid order goes on from the current rowid).
void rowRewritten(EdbDatabaseHandle *h, int64_t rowid)
{
    if (!h->currentOid || int64_t(h->currentOid & kMaxRowid) != rowid || leaveRow(h) != 0)
        return;
    if (h->sortOrder < 0)
        h->scanValid = false;
}

void freeArray(EdbValueArray *a)
{
    if (a->detached)
        for (int i = 0; i < a->count; ++i)
            edbFree(a->owners()[i]);
    edbFree(a);
}

int64_t *rowidMemory(EdbDatabaseHandle *h)
{
    return edbNextRowidSlot(h->session, h->dbOid);
}

int insertRow(EdbDatabaseHandle *h, VolumeMetaEntry &e, WORD count, const CEPROPVAL *values, CEOID *out)
{
    const CEPROPVAL *byProp[kEdbMaxProperties];
    matchValues(e, count, values, byProp);
    int64_t *memory = rowidMemory(h);
    int64_t rowid = memory ? *memory : 0;
    if (rowid <= 0) {
        int err = prepare(h, &h->maxRowid, h->maxRowid ? std::string() : "SELECT max(rowid) FROM " + edbQuotedIdent(e.name));
        if (err)
            return err;
        int64_t largest = 0;
        if (sqlite3_step(h->maxRowid) == SQLITE_ROW)
            largest = sqlite3_column_int64(h->maxRowid, 0);
        sqlite3_reset(h->maxRowid);
        rowid = std::max<int64_t>(largest, rowid < 0 ? -rowid : rowid);
    }
    ++rowid;
    if (rowid > kMaxRowid)
        return EDB_ERROR_CAPACITY; // the rowid would not fit the record's OID
    // The statement is kept reset with its parameters cleared (after every
    // step below), so a value that is not given needs no binding.
    if (!h->insertRow) {
        std::string params = "?1";
        std::string sql = "INSERT INTO " + edbQuotedIdent(e.name) + "(rowid";
        for (int p = 0; p < e.propCount; ++p) {
            sql += "," + edbColumnIdent(e.props[p]);
            params += ",?" + std::to_string(p + 2);
        }
        sql += ") VALUES(" + params + ")";
        if (int err = prepare(h, &h->insertRow, sql))
            return err;
    }
    int err = 0;
    AutoTransaction tx(h);
    if ((err = tx.error()))
        return err;
    for (int s = 0; s < e.sortCount && !err; ++s)
        if (e.sorts[s].keyFlags & 0x200)
            err = uniqueCheck(h, e, s, byProp, nullptr, rowid);
    if (!err) {
        sqlite3_stmt *st = h->insertRow;
        sqlite3_bind_int64(st, 1, rowid);
        for (int p = 0; p < e.propCount && !err; ++p) {
            const CEPROPVAL *v = byProp[p];
            const bool absent = !v || (v->wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE));
            if (absent && e.props[p].type != CEVT_RECID)
                continue; // NULL already
            if (bindValue(st, p + 2, e.props[p].type, v, false) != SQLITE_OK)
                err = EDB_ERROR_ARGUMENT;
        }
        if (!err) {
            const int rc = sqlite3_step(st);
            err = rc == SQLITE_DONE ? 0 : edbErrorFromSqlite(rc);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    if (!err && memory)
        *memory = rowid;
    err = tx.end(err);
    if (!err)
        *out = makeOid(h->dbOid, rowid);
    return err;
}

int updateRow(EdbDatabaseHandle *h, VolumeMetaEntry &e, int64_t rowid, WORD count, const CEPROPVAL *values)
{
    const CEPROPVAL *byProp[kEdbMaxProperties];
    matchValues(e, count, values, byProp);
    uint64_t mask = 0;
    for (int p = 0; p < e.propCount; ++p)
        if (byProp[p])
            mask |= uint64_t(1) << p;
    std::string sql;
    if (!h->currentRow) {
        sql = "SELECT ";
        for (int p = 0; p < e.propCount; ++p)
            sql += std::string(p ? "," : "") + edbColumnIdent(e.props[p]);
        sql += " FROM " + edbQuotedIdent(e.name) + " WHERE rowid=?1";
    }
    int err = prepare(h, &h->currentRow, sql);
    if (err)
        return err;
    // One cached statement per set of given columns; a write with another
    // set builds the next one.
    if (h->updateRow && h->updateMask != mask) {
        sqlite3_finalize(h->updateRow);
        h->updateRow = nullptr;
    }
    if (mask && !h->updateRow) {
        std::string sets;
        int given = 0;
        for (int p = 0; p < e.propCount; ++p) {
            if (!byProp[p])
                continue;
            if (given)
                sets += ",";
            ++given;
            sets += edbColumnIdent(e.props[p]) + "=?" + std::to_string(given + 1);
        }
        err = prepare(h, &h->updateRow, "UPDATE " + edbQuotedIdent(e.name) + " SET " + sets + " WHERE rowid=?1");
        if (err)
            return err;
        h->updateMask = mask;
    } else if (mask) {
        sqlite3_reset(h->updateRow);
        sqlite3_clear_bindings(h->updateRow);
    }
    sqlite3_stmt *current = h->currentRow;
    AutoTransaction tx(h);
    err = tx.error();
    if (!err) {
        sqlite3_bind_int64(current, 1, rowid);
        const int rc = sqlite3_step(current);
        if (rc != SQLITE_ROW)
            err = rc == SQLITE_DONE ? edbErrorFromSqlite(SQLITE_ERROR) : edbErrorFromSqlite(rc);
    }
    for (int s = 0; s < e.sortCount && !err; ++s)
        if ((e.sorts[s].keyFlags & 0x200) && touchesSortOrder(e, s, byProp))
            err = uniqueCheck(h, e, s, byProp, current, rowid);
    sqlite3_reset(current);
    if (!err && mask) {
        sqlite3_stmt *st = h->updateRow;
        sqlite3_bind_int64(st, 1, rowid);
        int i = 2;
        for (int p = 0; p < e.propCount && !err; ++p)
            if (byProp[p] && bindValue(st, i++, e.props[p].type, byProp[p], false) != SQLITE_OK)
                err = EDB_ERROR_ARGUMENT;
        if (!err) {
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE)
                err = edbErrorFromSqlite(rc);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    return tx.end(err);
}

// What every walk selects: the rowid, then each column, so a read of the
// row the walk stands on needs no second lookup.
std::string selectList(const VolumeMetaEntry &e)
{
    std::string cols = "SELECT rowid";
    for (int p = 0; p < e.propCount; ++p)
        cols += "," + edbColumnIdent(e.props[p]);
    return cols + " FROM " + edbQuotedIdent(e.name);
}

std::string orderColumns(const VolumeMetaEntry &e, const EdbSortOrder &so)
{
    std::string cols;
    for (int k = 0; k < so.propCount(); ++k)
        cols += edbColumnIdent(e.props[so.ordinals[k] - 1]) + ",";
    return cols + "rowid";
}

// The integer key of an equal walk against the row a scan stands on, as
// SQL compares them: -1 smaller, 0 equal, 1 greater (NULL sorts first, text
// and blobs after every number).
int compareIntKey(sqlite3_stmt *st, int column, int64_t key)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: {
        const int64_t k = sqlite3_column_int64(st, column);
        return k < key ? -1 : k > key ? 1 : 0;
    }
    case SQLITE_FLOAT: {
        const double k = sqlite3_column_double(st, column);
        return k < double(key) ? -1 : k > double(key) ? 1 : 0;
    }
    case SQLITE_NULL:
        return -1;
    default:
        return 1;
    }
}

// Steps the handle's walk n rows on; 25 at its end. An equal walk over a
// scan that also holds other keys ends at the first row without its key.
int stepScan(EdbDatabaseHandle *h, uint64_t n)
{
    for (uint64_t i = 0; i < n; ++i) {
        const int rc = sqlite3_step(h->scan);
        if (rc == SQLITE_DONE) {
            h->scanValid = false;
            h->equalCheck = false;
            return ERROR_SEEK;
        }
        if (rc != SQLITE_ROW) {
            h->scanValid = false;
            h->equalCheck = false;
            return edbErrorFromSqlite(rc);
        }
        if (h->equalCheck && compareIntKey(h->scan, h->equalColumn, h->equalKey) != 0) {
            h->scanValid = false;
            h->equalCheck = false;
            return ERROR_SEEK;
        }
    }
    h->currentOid = makeOid(h->dbOid, sqlite3_column_int64(h->scan, 0));
    h->scanValid = true;
    return 0;
}

std::string orderColumnsDesc(const VolumeMetaEntry &e, const EdbSortOrder &so)
{
    std::string cols;
    for (int k = 0; k < so.propCount(); ++k)
        cols += edbColumnIdent(e.props[so.ordinals[k] - 1]) + " DESC,";
    return cols + "rowid DESC";
}

// The whole table or index in the handle's direction.
int startFullScan(EdbDatabaseHandle *h, const VolumeMetaEntry &e)
{
    std::string from = selectList(e);
    std::string asc = " ORDER BY rowid";
    std::string desc = " ORDER BY rowid DESC";
    if (h->sortOrder >= 0) {
        const EdbSortOrder &so = e.sorts[h->sortOrder];
        from += " INDEXED BY \"" + std::string(so.name) + "\"";
        asc = " ORDER BY " + orderColumns(e, so);
        desc = " ORDER BY " + orderColumnsDesc(e, so);
    }
    int err = h->backwards ? prepare(h, &h->scanAllDesc, from + desc) : prepare(h, &h->scanAll, from + asc);
    h->scan = h->backwards ? h->scanAllDesc : h->scanAll;
    h->scanCoversRest = h->sortOrder >= 0 && !h->backwards;
    return err;
}

// The walk in rowid order from a rowid on (backwards: down from it).
int startRowidWalk(EdbDatabaseHandle *h, const VolumeMetaEntry &e, int64_t from)
{
    sqlite3_stmt **slot = h->backwards ? &h->scanFromDesc : &h->scanFrom;
    int err = prepare(h, slot,
                      *slot ? std::string()
                            : selectList(e) + (h->backwards ? " WHERE rowid<=?1 ORDER BY rowid DESC" : " WHERE rowid>=?1 ORDER BY rowid"));
    if (err)
        return err;
    sqlite3_bind_int64(*slot, 1, from);
    h->scan = *slot;
    h->scanCoversRest = false;
    h->scanValid = false;
    return 0;
}

std::string readSql(const VolumeMetaEntry &e)
{
    std::string cols;
    for (int p = 0; p < e.propCount; ++p)
        cols += std::string(p ? "," : "") + edbColumnIdent(e.props[p]);
    return "SELECT " + cols + " FROM " + edbQuotedIdent(e.name) + " WHERE rowid=?1";
}

// By OID. In rowid order the handle walks: a row up to 10 ahead of the
// current one is reached by stepping, any other by positioning the walk on
// it, so that reads and moves go on from there. In index order the row is
// looked up once and read from that lookup.
int seekOid(EdbDatabaseHandle *h, const VolumeMetaEntry &e, int64_t rowid)
{
    if (h->sortOrder >= 0) {
        h->scanValid = false;
        int err = prepare(h, &h->readStmt, h->readStmt ? std::string() : readSql(e));
        if (err)
            return err;
        sqlite3_bind_int64(h->readStmt, 1, rowid);
        const int rc = sqlite3_step(h->readStmt);
        if (rc != SQLITE_ROW) {
            sqlite3_reset(h->readStmt);
            return rc == SQLITE_DONE ? ERROR_SEEK : edbErrorFromSqlite(rc);
        }
        h->readOnRow = true;
        h->currentOid = makeOid(h->dbOid, rowid);
        return 0;
    }
    if (h->scanValid && h->scan && !h->backwards && h->currentOid) {
        const int64_t at = int64_t(h->currentOid & kMaxRowid);
        // The current row itself is fetched again: it may have been rewritten.
        if (rowid > at && rowid - at <= 10) {
            for (int64_t i = 0; i < rowid - at; ++i) {
                if (sqlite3_step(h->scan) != SQLITE_ROW)
                    break;
                const int64_t r = sqlite3_column_int64(h->scan, 0);
                if (r == rowid) {
                    h->currentOid = makeOid(h->dbOid, rowid);
                    return 0;
                }
                if (r > rowid)
                    break;
            }
        }
    }
    int err = startRowidWalk(h, e, rowid);
    if (err)
        return err;
    const int rc = sqlite3_step(h->scan);
    if (rc == SQLITE_ROW && sqlite3_column_int64(h->scan, 0) == rowid) {
        h->scanValid = true;
        h->currentOid = makeOid(h->dbOid, rowid);
        return 0;
    }
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? ERROR_SEEK : edbErrorFromSqlite(rc);
}

// Key column k of the index against parameter ?p, NULL sorting first as in
// the index: "greater", "smaller" and "equal" for a lexicographic key test.
// `collate` names the comparison of text columns (empty: the column's own);
// with `shorter` a blob equal to the key over the shorter length counts as
// equal (and is then neither greater nor smaller).
std::string keyTest(const std::string &col, int p, char op, const std::string &collate = {}, bool shorter = false)
{
    const std::string q = "?" + std::to_string(p);
    const std::string c = col + collate;
    const std::string notEqual = shorter ? " AND NOT edb_shorter_eq(" + col + "," + q + ")" : std::string();
    switch (op) {
    case '>':
        return "(((" + q + " IS NULL AND " + col + " IS NOT NULL) OR " + c + ">" + q + ")" + notEqual + ")";
    case '<':
        return "(((" + col + " IS NULL AND " + q + " IS NOT NULL) OR " + c + "<" + q + ")" + notEqual + ")";
    default:
        return shorter ? "edb_shorter_eq(" + col + "," + q + ")" : c + " IS " + q;
    }
}

// (k1..kc) compared with the key: op '>' or '<', orEqual adds the equal keys.
// In prefix mode text compares case-blind (`collate`), and with `shorter`
// blobs compare over the shorter length.
std::string lexicographic(const VolumeMetaEntry &e, const EdbSortOrder &so, int c, char op, bool orEqual,
                          const std::string &collate = {}, bool shorter = false)
{
    auto test = [&](int k, char o) {
        const EdbPropertyDef &p = e.props[so.ordinals[k] - 1];
        const bool isText = p.type == CEVT_LPWSTR;
        const bool isBlob = p.type == CEVT_BLOB || p.type == CEVT_STREAM;
        return keyTest(edbColumnIdent(p), k + 1, o, isText ? collate : std::string(), shorter && isBlob);
    };
    std::string out;
    for (int k = 0; k < c; ++k) {
        std::string term;
        for (int j = 0; j < k; ++j)
            term += test(j, '=') + " AND ";
        term += test(k, op);
        out += (k ? " OR (" : "(") + term + ")";
    }
    if (orEqual) {
        std::string all;
        for (int k = 0; k < c; ++k)
            all += (k ? " AND " : "") + test(k, '=');
        out += " OR (" + all + ")";
    }
    return "(" + out + ")";
}

// Case-blind prefix test of the seek's prefix modifier: edb_prefix(value,
// key) is 1 when the value begins with the key (MLANG's case-blind
// comparison on volumes that use it, the bytes otherwise).
void prefixFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *v = static_cast<EdbVolume *>(sqlite3_user_data(ctx));
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, sqlite3_value_type(argv[1]) == type);
        return;
    }
    if (type == SQLITE_TEXT) {
        const void *a = sqlite3_value_text16(argv[0]);
        const int na = sqlite3_value_bytes16(argv[0]);
        const void *b = sqlite3_value_text16(argv[1]);
        const int nb = sqlite3_value_bytes16(argv[1]);
        bool match = na >= nb;
        if (match)
            match = (v->flags & kEdbVolumeMlang) ? mlangCompareNoCase(nullptr, nb, a, nb, b) == 0
                                                 : std::memcmp(a, b, size_t(nb)) == 0;
        sqlite3_result_int(ctx, match);
        return;
    }
    if (type == SQLITE_BLOB) {
        const int na = sqlite3_value_bytes(argv[0]);
        const int nb = sqlite3_value_bytes(argv[1]);
        sqlite3_result_int(ctx, na >= nb && std::memcmp(sqlite3_value_blob(argv[0]), sqlite3_value_blob(argv[1]), size_t(nb)) == 0);
        return;
    }
    sqlite3_result_int(ctx, sqlite3_value_type(argv[1]) == type && sqlite3_value_double(argv[0]) == sqlite3_value_double(argv[1]));
}

// Blob test of the prefix comparisons: edb_shorter_eq(value, key) is 1 when
// both agree over the shorter of their lengths (two NULLs agree).
void shorterEqualFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const bool nullA = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    const bool nullB = sqlite3_value_type(argv[1]) == SQLITE_NULL;
    if (nullA || nullB) {
        sqlite3_result_int(ctx, nullA && nullB);
        return;
    }
    const void *a = sqlite3_value_blob(argv[0]);
    const int n = std::min(sqlite3_value_bytes(argv[0]), sqlite3_value_bytes(argv[1]));
    const void *b = sqlite3_value_blob(argv[1]);
    sqlite3_result_int(ctx, n == 0 || std::memcmp(a, b, size_t(n)) == 0);
}

// The SQL helpers of the prefix modifier, registered on first use.
int registerPrefixHelpers(EdbVolume *v)
{
    if (v->prefixFunction)
        return 0;
    int rc = sqlite3_create_function_v2(v->db, "edb_prefix", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, v, prefixFunction,
                                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(v->db, "edb_shorter_eq", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        shorterEqualFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && (v->flags & kEdbVolumeMlang))
        rc = sqlite3_create_collation(v->db, "EDB_NOCASE", SQLITE_UTF16_ALIGNED, nullptr, mlangCompareNoCase);
    if (rc != SQLITE_OK)
        return edbErrorFromSqlite(rc);
    v->prefixFunction = true;
    return 0;
}

int seekCurrent(EdbDatabaseHandle *h, VolumeMetaEntry &e, uint64_t n)
{
    if (n == 0)
        return h->currentOid ? 0 : ERROR_SEEK;
    if (!h->scanValid) {
        if (h->sortOrder < 0) {
            // Walk on from the current rowid.
            const int64_t at = h->currentOid ? int64_t(h->currentOid & kMaxRowid) : 0;
            int err = startRowidWalk(h, e, h->backwards ? at - 1 : at + 1);
            if (err)
                return err;
            return stepScan(h, n);
        }
        // Walk from the start of the index up to the current row.
        const CEOID target = h->currentOid;
        int err = startFullScan(h, e);
        if (err)
            return err;
        do {
            err = stepScan(h, 1);
        } while (!err && target && h->currentOid != target);
        if (err)
            return err;
        if (!target)
            return stepScan(h, n - 1);
    }
    return stepScan(h, n);
}

bool isIntegerType(WORD type)
{
    return type == CEVT_I2 || type == CEVT_UI2 || type == CEVT_I4 || type == CEVT_UI4 || type == CEVT_BOOL
        || type == CEVT_FILETIME;
}

// First-equal on a one-column integer index with one 32-bit key, the
// handle standing on a smaller key of a walk through every later index
// entry: the walk steps forward to the key (at most key minus current key
// steps), which keeps ascending key lists cheap. On finding it the walk
// goes on as an equal walk, whose rows must hold the key. False when the
// key was passed or the walk ended: the seek is then positioned as usual.
bool stepToIntegerKey(EdbDatabaseHandle *h, const EdbSortOrder &so, int64_t value)
{
    const int column = so.ordinals[0]; // after the rowid
    if (!h->scanValid || !h->scan || !h->scanCoversRest || sqlite3_column_type(h->scan, column) != SQLITE_INTEGER)
        return false;
    const int64_t at = sqlite3_column_int64(h->scan, column);
    h->scanValid = false;
    for (int64_t i = 0; at < value && i < value - at; ++i) {
        if (sqlite3_step(h->scan) != SQLITE_ROW)
            return false;
        const int c = compareIntKey(h->scan, column, value);
        if (c > 0)
            return false;
        if (c == 0) {
            h->currentOid = makeOid(h->dbOid, sqlite3_column_int64(h->scan, 0));
            h->scanValid = true;
            h->equalCheck = true;
            h->equalKey = value;
            h->equalColumn = column;
            return true;
        }
    }
    return false;
}

// Value seeks on the chosen sort order: first equal (with the prefix
// modifier: case-blind prefixes of text and blob keys), and the four
// comparisons, which leave the handle walking away from the key. Text
// compares case-blind with the modifier and in the seek after one.
int seekKey(EdbDatabaseHandle *h, VolumeMetaEntry &e, DWORD kind, bool prefix, bool caseBlind, const CEPROPVAL *keys,
            int count)
{
    if (h->sortOrder < 0)
        return ERROR_INVALID_PARAMETER;
    const EdbSortOrder &so = e.sorts[h->sortOrder];
    if (count > 15)
        return EDB_ERROR_CAPACITY;
    if (!keys || count == 0 || count > so.propCount())
        return ERROR_INVALID_PARAMETER;
    h->prefixMode = prefix;
    // The prefix modifier makes text comparisons case-blind (MLANG volumes;
    // elsewhere text compares by its bytes either way).
    const bool nocase = caseBlind && (h->header.volume->flags & kEdbVolumeMlang);
    if (prefix || nocase) {
        if (int err = registerPrefixHelpers(h->header.volume))
            return err;
    }
    const bool equal = kind == EDB_SEEK_FIRST_EQUAL;
    if (equal && count == 1 && so.propCount() == 1 && TypeFromPropID(keys[0].propid) == CEVT_I4
        && !(keys[0].wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE)) && isIntegerType(e.props[so.ordinals[0] - 1].type)
        && stepToIntegerKey(h, so, keys[0].val.lVal)) {
        h->backwards = false;
        return 0;
    }
    const bool smaller = kind == EDB_SEEK_SMALLER || kind == EDB_SEEK_SMALLER_OR_EQUAL;
    unsigned nullMask = 0;
    for (int k = 0; k < count; ++k)
        if ((keys[k].wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE))
            || ((TypeFromPropID(keys[k].propid) == CEVT_BLOB || TypeFromPropID(keys[k].propid) == CEVT_STREAM)
                && !keys[k].val.blob.lpb)
            || (TypeFromPropID(keys[k].propid) == CEVT_R8 && std::isnan(keys[k].val.dblVal)))
            nullMask |= 1u << k;
    // Built once per shape of key; later seeks rebind it.
    sqlite3_stmt **slot = equal ? &h->scanEqual : &h->scanRange;
    uint64_t *shape = equal ? &h->scanEqualKey : &h->scanRangeKey;
    const uint64_t wanted = uint64_t(nullMask) << 20 | uint64_t(kind) << 8 | uint64_t(count) << 2 | (nocase ? 2u : 0u)
        | (prefix ? 1u : 0u);
    if (*slot && *shape != wanted) {
        sqlite3_finalize(*slot);
        *slot = nullptr;
    }
    *shape = wanted;
    std::string where;
    const std::string collate = nocase ? " COLLATE EDB_NOCASE" : "";
    if (!*slot) {
        switch (kind) {
        case EDB_SEEK_FIRST_EQUAL:
            for (int k = 0; k < count; ++k) {
                const EdbPropertyDef &p = e.props[so.ordinals[k] - 1];
                const bool byPrefix = prefix && (p.type == CEVT_LPWSTR || p.type == CEVT_BLOB || p.type == CEVT_STREAM
                                                 || p.type == CEVT_RECID);
                const std::string param = "?" + std::to_string(k + 1);
                // "=" lets SQLite seek the index; a NULL key needs IS.
                where += (k ? " AND " : "")
                    + (byPrefix ? "edb_prefix(" + edbColumnIdent(p) + "," + param + ")"
                                : edbColumnIdent(p) + (p.type == CEVT_LPWSTR ? collate : std::string())
                                      + ((nullMask >> k) & 1 ? " IS " : "=") + param);
            }
            break;
        case EDB_SEEK_GREATER:
            // Greater and smaller-or-equal use the incremented key: in prefix
            // mode an entry equal over the shorter length counts as smaller.
            where = lexicographic(e, so, count, '>', false, collate, prefix);
            break;
        case EDB_SEEK_GREATER_OR_EQUAL:
            where = lexicographic(e, so, count, '>', true, collate);
            break;
        case EDB_SEEK_SMALLER:
            where = lexicographic(e, so, count, '<', false, collate);
            break;
        default:
            where = lexicographic(e, so, count, '<', true, collate, prefix);
            break;
        }
    }
    int err = prepare(h, slot,
                      *slot ? std::string()
                            : selectList(e) + " INDEXED BY \"" + so.name + "\" WHERE " + where + " ORDER BY "
                                  + (smaller ? orderColumnsDesc(e, so) : orderColumns(e, so)));
    if (err)
        return err;
    for (int k = 0; k < count; ++k) {
        CEPROPVAL key = keys[k];
        // A first-equal prefix key is the text without its terminator (the
        // comparisons keep it); a null string is the empty string.
        if (TypeFromPropID(key.propid) == CEVT_LPWSTR && !key.val.lpwstr && !(key.wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE)))
            key.val.lpwstr = const_cast<char16_t *>(u"");
        if (prefix && equal && TypeFromPropID(key.propid) == CEVT_LPWSTR) {
            if (sqlite3_bind_text16(*slot, k + 1, key.val.lpwstr, int(edbWcsLen(key.val.lpwstr) * 2), SQLITE_TRANSIENT) != SQLITE_OK)
                return EDB_ERROR_ARGUMENT;
            continue;
        }
        const WORD t = TypeFromPropID(key.propid);
        if (t != CEVT_I2 && t != CEVT_UI2 && t != CEVT_I4 && t != CEVT_UI4 && t != CEVT_BOOL && t != CEVT_FILETIME
            && t != CEVT_R8 && t != CEVT_LPWSTR && t != CEVT_BLOB && t != CEVT_STREAM && t != CEVT_RECID)
            return EDB_ERROR_ARGUMENT;
        if (bindValue(*slot, k + 1, t, &key) != SQLITE_OK)
            return EDB_ERROR_ARGUMENT;
    }
    h->backwards = smaller;
    h->scan = *slot;
    h->scanCoversRest = !equal && !smaller;
    h->scanValid = false;
    return stepScan(h, 1);
}

} // namespace

int64_t *edbNextRowidSlot(EdbSession *s, CEOID dbOid)
{
    if (!s)
        return nullptr;
    int free = -1;
    for (int i = 0; i < kEdbMaxDatabases; ++i) {
        if (s->nextRowidOid[i] == dbOid)
            return &s->nextRowid[i];
        if (free < 0 && s->nextRowidOid[i] == 0)
            free = i;
    }
    if (free < 0)
        return nullptr;
    s->nextRowidOid[free] = dbOid;
    s->nextRowid[free] = 0;
    return &s->nextRowid[free];
}

void edbClearNextRowids(EdbSession *s)
{
    if (!s)
        return;
    std::memset(s->nextRowidOid, 0, sizeof(s->nextRowidOid));
    std::memset(s->nextRowid, 0, sizeof(s->nextRowid));
}

void edbReleaseRecordState(EdbDatabaseHandle *h)
{
    if (EdbValueArray *a = h->values) {
        // A caller still holding the array keeps it; it is freed with it.
        if (a->refCount > 1) {
            leaveRow(h);
        } else {
            freeArray(a);
        }
        h->values = nullptr;
    }
    for (sqlite3_stmt *st : {h->readStmt, h->scanFrom, h->scanFromDesc, h->scanAll, h->scanAllDesc, h->scanEqual, h->scanRange, h->maxRowid,
                             h->insertRow, h->deleteRow, h->currentRow, h->updateRow})
        sqlite3_finalize(st);
    for (sqlite3_stmt *st : h->uniqueCheck)
        sqlite3_finalize(st);
    edbFree(h->decode);
    edbFree(h->copy);
}

CEOID EdbWriteRecordProps(EDBHANDLE db, CEOID oid, WORD count, const CEPROPVAL *values)
{
    EdbDatabaseHandle *h = dbHandle(db);
    if (!h)
        return edbFail(ERROR_INVALID_PARAMETER, CEOID(0));
    CEGUID id;
    edbFillVolumeId(&id, h->header.volume);
    if (!EdbSyncVolume(&id, 1))
        return 0;
    VolumeMetaEntry *e = edbEntryOf(h);
    if (!e)
        return edbFail(ERROR_NOT_FOUND, CEOID(0));
    if (count && !values)
        return edbFail(EDB_ERROR_ARGUMENT, CEOID(0));
    CEOID result = 0;
    int err = oid == 0 ? insertRow(h, *e, count, values, &result)
                       : updateRow(h, *e, int64_t(oid & kMaxRowid), count, values);
    if (err)
        return edbFail(err, CEOID(0));
    if (oid)
        rowRewritten(h, int64_t(oid & kMaxRowid));
    return oid == 0 ? result : oid;
}

namespace {

// Decodes the current row into the handle's value array: every property
// with its id, NULL as CEDB_PROPNOTFOUND, text and blobs pointing into the
// row (odd-placed text copied so that every string is 2-byte aligned).
int decodeRow(EdbDatabaseHandle *h, const VolumeMetaEntry &e)
{
    sqlite3_stmt *st = h->readStmt;
    int first = 0;
    if (h->scanValid && h->scan) {
        st = h->scan; // the walk stands on the row: read it from there
        first = 1;
    } else if (!h->readOnRow) {
        int err = prepare(h, &h->readStmt, h->readStmt ? std::string() : readSql(e));
        if (err)
            return err;
        sqlite3_bind_int64(h->readStmt, 1, int64_t(h->currentOid & kMaxRowid));
        const int rc = sqlite3_step(h->readStmt);
        if (rc == SQLITE_DONE)
            return ERROR_SEEK;
        if (rc != SQLITE_ROW)
            return edbErrorFromSqlite(rc);
        h->readOnRow = true;
        st = h->readStmt;
    }
    if (!h->values) {
        const size_t bytes = sizeof(EdbValueArray) + size_t(e.propCount) * (sizeof(CEPROPVAL) + sizeof(void *));
        h->values = static_cast<EdbValueArray *>(edbCalloc(bytes));
        if (!h->values)
            return EDB_ERROR_NO_MEMORY;
        h->values->refCount = 1;
        h->values->count = e.propCount;
    }
    CEPROPVAL *v = h->values->values();
    // Text SQLite hands out at an odd address is copied afterwards, so every
    // string is 2-byte aligned.
    size_t used = 0;
    int odd[kEdbMaxProperties];
    int oddCount = 0;
    for (int p = 0; p < e.propCount; ++p) {
        CEPROPVAL &out = v[p];
        const WORD type = e.props[p].type;
        std::memset(&out, 0, sizeof(out));
        out.propid = MakePropID(WORD(p + 1), type);
        // One look-up of the cell serves its type and its value.
        sqlite3_value *cell = sqlite3_column_value(st, first + p);
        // Text and blob properties read as their own type whatever a file
        // written elsewhere holds there, so that no number or other pointer
        // lands where the caller expects a string or bytes.
        int stored = sqlite3_value_type(cell);
        if (stored != SQLITE_NULL && type == CEVT_LPWSTR)
            stored = SQLITE_TEXT;
        else if ((stored == SQLITE_TEXT || stored == SQLITE_FLOAT)
                 && (type == CEVT_BLOB || type == CEVT_STREAM || type == CEVT_RECID))
            stored = SQLITE_BLOB;
        switch (stored) {
        case SQLITE_NULL:
            out.wFlags = CEDB_PROPNOTFOUND;
            break;
        case SQLITE_BLOB:
            out.val.blob.dwCount = DWORD(sqlite3_value_bytes(cell));
            out.val.blob.lpb = static_cast<LPBYTE>(const_cast<void *>(sqlite3_value_blob(cell)));
            break;
        case SQLITE_TEXT: {
            const void *t = sqlite3_value_text16(cell);
            if (reinterpret_cast<uintptr_t>(t) & 1) {
                odd[oddCount++] = p;
                used += size_t(sqlite3_value_bytes16(cell)) + 2;
            }
            out.val.lpwstr = static_cast<char16_t *>(const_cast<void *>(t));
            break;
        }
        case SQLITE_FLOAT:
            out.val.dblVal = sqlite3_value_double(cell);
            break;
        case SQLITE_INTEGER: {
            const int64_t i = sqlite3_value_int64(cell);
            switch (type) {
            case CEVT_I2:
            case CEVT_UI2:
                out.val.uiVal = uint16_t(i);
                break;
            case CEVT_I4:
            case CEVT_UI4:
                out.val.ulVal = uint32_t(i);
                break;
            case CEVT_R8:
                out.val.dblVal = double(i);
                break;
            case CEVT_BOOL:
                out.val.boolVal = i ? 1 : 0;
                break;
            case CEVT_FILETIME:
                out.val.filetime.dwLowDateTime = DWORD(uint64_t(i));
                out.val.filetime.dwHighDateTime = DWORD(uint64_t(i) >> 32);
                break;
            default:
                return ERROR_NOT_SUPPORTED;
            }
            break;
        }
        default:
            return ERROR_NOT_SUPPORTED;
        }
    }
    if (oddCount) {
        if (used > h->decodeSize) {
            edbFree(h->decode);
            h->decode = static_cast<unsigned char *>(edbMalloc(used));
            h->decodeSize = h->decode ? used : 0;
            if (!h->decode)
                return EDB_ERROR_NO_MEMORY;
        }
        size_t at = 0;
        for (int i = 0; i < oddCount; ++i) {
            const int p = odd[i];
            const size_t n = size_t(sqlite3_column_bytes16(st, first + p));
            std::memcpy(h->decode + at, v[p].val.lpwstr, n);
            h->decode[at + n] = h->decode[at + n + 1] = 0;
            v[p].val.lpwstr = reinterpret_cast<char16_t *>(h->decode + at);
            at += n + 2;
        }
    }
    // Kept until the handle leaves the row, so that it copies only what
    // still points into the row (see leaveRow).
    void **owners = h->values->owners();
    for (int p = 0; p < e.propCount; ++p) {
        const WORD type = TypeFromPropID(v[p].propid);
        owners[p] = type == CEVT_LPWSTR ? static_cast<void *>(v[p].val.lpwstr)
                  : (type == CEVT_BLOB || type == CEVT_STREAM || type == CEVT_RECID) ? v[p].val.blob.lpb
                                                                                    : nullptr;
    }
    return 0;
}

size_t roundUp4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

// The data bytes a packed value carries: text with its terminator, blob bytes.
size_t packedBytes(const CEPROPVAL &v)
{
    if (v.wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE))
        return 0;
    switch (TypeFromPropID(v.propid)) {
    case CEVT_LPWSTR:
        return v.val.lpwstr ? (edbWcsLen(v.val.lpwstr) + 1) * 2 : 0;
    case CEVT_BLOB:
    case CEVT_STREAM:
    case CEVT_RECID:
        return v.val.blob.lpb ? v.val.blob.dwCount : 0;
    default:
        return 0;
    }
}

// Copy mode: packs the decoded row into the handle's copy block, the
// CEPROPVAL area of every property first, then the data of the packed
// values, each piece at a 4-byte boundary. Listed ids choose the values;
// without them every value that is present.
int packCopy(EdbDatabaseHandle *h, const VolumeMetaEntry &e, WORD idCount, const CEPROPID *ids)
{
    const CEPROPVAL *v = h->values->values();
    bool take[kEdbMaxProperties];
    const size_t area = sizeof(CEPROPVAL) * size_t(e.propCount);
    size_t total = area;
    for (int p = 0; p < e.propCount; ++p) {
        if (ids && idCount) {
            take[p] = false;
            for (WORD i = 0; i < idCount && !take[p]; ++i)
                take[p] = ids[i] == v[p].propid;
        } else {
            take[p] = !(v[p].wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE));
        }
        if (take[p])
            total += roundUp4(packedBytes(v[p]));
    }
    if (total > h->copySize) {
        const size_t grown = (total / 512 + 1) * 512;
        auto *block = static_cast<unsigned char *>(edbMalloc(grown));
        if (!block)
            return EDB_ERROR_NO_MEMORY;
        edbFree(h->copy);
        h->copy = block;
        h->copySize = grown;
    }
    std::memset(h->copy, 0, total);
    auto *out = reinterpret_cast<CEPROPVAL *>(h->copy);
    size_t at = area;
    WORD n = 0;
    for (int p = 0; p < e.propCount; ++p) {
        if (!take[p])
            continue;
        CEPROPVAL &c = out[n++];
        c = v[p];
        const size_t bytes = packedBytes(v[p]);
        if (!bytes)
            continue;
        const WORD type = TypeFromPropID(v[p].propid);
        const void *from = type == CEVT_LPWSTR ? static_cast<const void *>(v[p].val.lpwstr) : v[p].val.blob.lpb;
        std::memcpy(h->copy + at, from, bytes);
        if (type == CEVT_LPWSTR)
            c.val.lpwstr = reinterpret_cast<char16_t *>(h->copy + at);
        else
            c.val.blob.lpb = h->copy + at;
        at += roundUp4(bytes);
    }
    h->copyUsed = total;
    h->copyCount = n;
    return 0;
}

// Hands the kept block to the caller's buffer of *size bytes; its strings
// and blobs then point into the caller's copy. A buffer too small gets 122
// and the size needed, and the block stays kept.
int deliverCopy(EdbDatabaseHandle *h, LPBYTE buffer, WORD *count, DWORD *size)
{
    if (!size)
        return ERROR_INVALID_PARAMETER;
    if (*size < h->copyUsed) {
        *size = DWORD(h->copyUsed);
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(buffer, h->copy, h->copyUsed);
    auto *v = reinterpret_cast<CEPROPVAL *>(buffer);
    const uintptr_t base = reinterpret_cast<uintptr_t>(h->copy);
    for (WORD i = 0; i < h->copyCount; ++i) {
        if (!packedBytes(v[i]))
            continue;
        if (TypeFromPropID(v[i].propid) == CEVT_LPWSTR)
            v[i].val.lpwstr = reinterpret_cast<char16_t *>(buffer + (reinterpret_cast<uintptr_t>(v[i].val.lpwstr) - base));
        else
            v[i].val.blob.lpb = buffer + (reinterpret_cast<uintptr_t>(v[i].val.blob.lpb) - base);
    }
    *count = h->copyCount;
    *size = DWORD(h->copyUsed);
    h->copyUsed = 0;
    return 0;
}

} // namespace

CEOID EdbReadRecordProps(EDBHANDLE db, DWORD, WORD *count, const CEPROPID *ids, LPBYTE *buffer, DWORD *size, void *)
{
    EdbDatabaseHandle *h = dbHandle(db);
    if (!h || !count || !buffer)
        return edbFail(ERROR_INVALID_PARAMETER, CEOID(0));
    VolumeMetaEntry *e = edbEntryOf(h);
    if (!e)
        return edbFail(ERROR_NOT_FOUND, CEOID(0));
    edbHoldReads(h->header.volume);
    const bool copyMode = (h->header.volume->flags & kEdbVolumeCopyMode) != 0;
    // The block a size-only read kept goes to the next read with a buffer;
    // only the read after that moves on.
    if (copyMode && *buffer && h->copyUsed) {
        const int err = deliverCopy(h, *buffer, count, size);
        return err ? edbFail(err, CEOID(0)) : h->currentOid;
    }
    if (h->openFlags & 1) {
        CEOID reached = 0;
        if (h->readSinceSeek)
            reached = EdbSeekDatabase(db, EDB_SEEK_CURRENT, 1, 0, nullptr);
        else if (!h->currentOid)
            reached = EdbSeekDatabase(db, EDB_SEEK_BEGINNING, 0, 0, nullptr);
        else
            reached = h->currentOid;
        if (!reached) {
            h->currentOid = 0;
            return edbFail(ERROR_SEEK, CEOID(0));
        }
        h->readSinceSeek = true;
    }
    if (!h->currentOid)
        return edbFail(ERROR_SEEK, CEOID(0));
    int err = decodeRow(h, *e);
    if (err)
        return edbFail(err, CEOID(0));
    if (copyMode) {
        if ((err = packCopy(h, *e, *count, ids)))
            return edbFail(err, CEOID(0));
        if (!*buffer) { // the size only; the block waits for the buffer
            *count = h->copyCount;
            if (size)
                *size = DWORD(h->copyUsed);
            return h->currentOid;
        }
        err = deliverCopy(h, *buffer, count, size);
        return err ? edbFail(err, CEOID(0)) : h->currentOid;
    }
    CEPROPVAL *v = h->values->values();
    ++h->values->refCount;
    *buffer = reinterpret_cast<LPBYTE>(v);
    *count = WORD(e->propCount);
    if (size)
        *size = DWORD(sizeof(CEPROPVAL) * size_t(e->propCount));
    return h->currentOid;
}

BOOL EdbFreeRecordBuffer(LPBYTE buffer)
{
    if (!buffer)
        return TRUE;
    auto *a = reinterpret_cast<EdbValueArray *>(buffer) - 1;
    if (--a->refCount <= 0)
        freeArray(a);
    return TRUE;
}

BOOL EdbDeleteRecord(EDBHANDLE db, CEOID oid)
{
    EdbDatabaseHandle *h = dbHandle(db);
    if (!h)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    VolumeMetaEntry *e = edbEntryOf(h);
    if (!e)
        return edbFail(ERROR_NOT_FOUND, FALSE);
    const int64_t rowid = int64_t(oid & kMaxRowid);
    int err = prepare(h, &h->deleteRow, "DELETE FROM " + edbQuotedIdent(e->name) + " WHERE rowid=?1");
    if (err)
        return edbFail(err, FALSE);
    AutoTransaction tx(h);
    if ((err = tx.error()))
        return edbFail(err, FALSE);
    sqlite3_bind_int64(h->deleteRow, 1, rowid);
    const int rc = sqlite3_step(h->deleteRow);
    sqlite3_reset(h->deleteRow);
    if (rc != SQLITE_DONE)
        err = edbErrorFromSqlite(rc);
    else if (sqlite3_changes(h->header.volume->db) == 0)
        err = -10000; // no such row
    if (!err) {
        int64_t *memory = rowidMemory(h);
        if (memory && (*memory == 0 || (*memory < 0 && rowid > -*memory)))
            *memory = -rowid;
    }
    err = tx.end(err);
    if (err)
        return edbFail(err, FALSE);
    rowRewritten(h, rowid);
    return TRUE;
}

BOOL EdbBeginTransaction(EDBHANDLE session, DWORD)
{
    EdbSession *s = sessionHandle(session);
    if (!s)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    const int rc = sqlite3_exec(s->header.volume->db, "BEGIN", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? TRUE : edbFail(edbErrorFromSqlite(rc), FALSE);
}

BOOL EdbEndTransaction(EDBHANDLE session, BOOL commit)
{
    EdbSession *s = sessionHandle(session);
    if (!s)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    edbClearNextRowids(s);
    const int rc = sqlite3_exec(s->header.volume->db, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? TRUE : edbFail(edbErrorFromSqlite(rc), FALSE);
}

CEOID EdbSeekDatabase(EDBHANDLE db, DWORD type, uintptr_t value, WORD count, DWORD *)
{
    EdbDatabaseHandle *h = dbHandle(db);
    if (!h)
        return edbFail(ERROR_INVALID_PARAMETER, CEOID(0));
    VolumeMetaEntry *e = edbEntryOf(h);
    if (!e)
        return edbFail(ERROR_NOT_FOUND, CEOID(0));
    edbHoldReads(h->header.volume);
    h->readSinceSeek = false;
    // A prefix seek leaves text compared case-blind for the seek after it too.
    const bool caseBlind = (type & EDB_SEEK_PREFIX) || h->prefixMode;
    // An equal walk keeps checking its key only while it is moved on.
    const bool equalCheck = h->equalCheck;
    h->equalCheck = false;
    int err = leaveRow(h);
    if (err)
        return edbFail(err, CEOID(0));
    const DWORD kind = type & ~DWORD(EDB_SEEK_PREFIX);
    const CEOID before = h->currentOid;
    switch (kind) {
    case EDB_SEEK_OID: {
        const CEOID oid = CEOID(value);
        if ((oid >> 22) != h->dbOid - 1) {
            err = ERROR_SEEK;
            break;
        }
        err = seekOid(h, *e, int64_t(oid & kMaxRowid));
        if (err)
            h->scanValid = false;
        break;
    }
    case EDB_SEEK_BEGINNING:
        h->backwards = false;
        h->prefixMode = false;
        h->currentOid = 0;
        h->scanValid = false;
        err = startFullScan(h, *e);
        if (!err)
            err = stepScan(h, uint64_t(value) + 1);
        break;
    case EDB_SEEK_CURRENT:
        h->equalCheck = equalCheck && h->scanValid;
        err = seekCurrent(h, *e, uint64_t(value));
        break;
    case EDB_SEEK_FIRST_EQUAL:
    case EDB_SEEK_SMALLER:
    case EDB_SEEK_GREATER:
    case EDB_SEEK_GREATER_OR_EQUAL:
    case EDB_SEEK_SMALLER_OR_EQUAL:
        err = seekKey(h, *e, kind, (type & EDB_SEEK_PREFIX) != 0, caseBlind, reinterpret_cast<const CEPROPVAL *>(value),
                      count);
        break;
    case EDB_SEEK_NEXT_EQUAL:
        if (h->sortOrder < 0 || !h->scanValid || !(equalCheck || (h->scan && h->scan == h->scanEqual)))
            err = ERROR_INVALID_PARAMETER;
        else {
            h->equalCheck = equalCheck;
            err = stepScan(h, 1);
        }
        break;
    default:
        err = ERROR_INVALID_PARAMETER;
    }
    if (err) {
        if (err == ERROR_SEEK) // no row there: the handle keeps its row
            h->currentOid = before;
        return edbFail(err, CEOID(0));
    }
    return h->currentOid;
}
