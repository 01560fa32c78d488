// Volume file and sidecar of the own EDB provider (see edbVolume.h).
#include "edbVolume.h"

#include "edbAlloc.h"
#include "edbMlang.h"
#include "edbProviderErrors.h"
#include "edbSqlNames.h"
#include "edbVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace {

// Keeps an EDB volume as an open SQLite connection plus an in-memory list of databases, loaded
// from and saved to a binary sidecar. openVolumeDb sets up the connection first and reads the
// sidecar last, because readVolumeMeta looks up the root pages in the live schema. readEntry and
// writeEntry must go through the same fields in the same order, since the sidecar has no tags or
// offsets. Failures after the volume's name is copied go through closeVolumeDb, which copes with a
// half-built volume. This counter is shared by the volumes of the process and has no lock of its
// own.
int32_t g_dbOidCounter = 0;

// Sequential little-endian access to the sidecar through the file methods of
// the file-system layer.
class SidecarFile
{
public:
    explicit SidecarFile(sqlite3_vfs *vfs) : m_vfs(vfs) {}
    ~SidecarFile() { close(); }

    // On success the object owns the file buffer until close(). On failure m_file is null again
    // and the other file calls must not follow, as they use it unchecked.
    int open(const char *name, int flags)
    {
        // Zeroed so that pMethods stays null until xOpen sets it.
        m_file = static_cast<sqlite3_file *>(edbCalloc(size_t(m_vfs->szOsFile) * 2));
        if (!m_file)
            return SQLITE_NOMEM;
        int out = 0;
        int rc = m_vfs->xOpen(m_vfs, name, m_file, flags | SQLITE_OPEN_MAIN_DB, &out);
        if (rc != SQLITE_OK) {
            // A failed xOpen may still have set pMethods; SQLite's contract then asks for xClose
            // before the memory goes.
            if (m_file->pMethods)
                m_file->pMethods->xClose(m_file);
            edbFree(m_file);
            m_file = nullptr;
        }
        return rc;
    }
    void close()
    {
        // Clearing the pointer makes a second call do nothing, so writeVolumeMeta can close early
        // and the destructor can still run.
        if (m_file) {
            if (m_file->pMethods)
                m_file->pMethods->xClose(m_file);
            edbFree(m_file);
            m_file = nullptr;
        }
    }
    int truncate() { return m_file->pMethods->xTruncate(m_file, 0); }
    int size(sqlite3_int64 *s) { return m_file->pMethods->xFileSize(m_file, s); }
    sqlite3_int64 offset() const { return m_offset; }

    int read(void *buf, int n)
    {
        if (n == 0)
            return SQLITE_OK;
        int rc = m_file->pMethods->xRead(m_file, buf, n, m_offset);
        // Moves on even after a failure; callers stop at the first error, so the position no
        // longer matters then.
        m_offset += n;
        return rc; // a short read is an error here
    }
    int write(const void *buf, int n)
    {
        if (n == 0)
            return SQLITE_OK;
        int rc = m_file->pMethods->xWrite(m_file, buf, n, m_offset);
        m_offset += n;
        return rc;
    }
    int readI32(int32_t *v)
    {
        // Built byte by byte so the host's byte order has no say: 01 02 00 00 gives 513, and FF FF
        // FF FF gives -1, the marker for no text.
        unsigned char b[4];
        int rc = read(b, 4);
        *v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        return rc;
    }
    int readU16(uint16_t *v)
    {
        unsigned char b[2];
        int rc = read(b, 2);
        *v = uint16_t(b[0] | b[1] << 8);
        return rc;
    }
    int writeI32(int32_t v)
    {
        const uint32_t u = uint32_t(v);
        const unsigned char b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        return write(b, 4);
    }
    int writeU16(uint16_t v)
    {
        const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        return write(b, 2);
    }
    // int32 byte length and UTF-16LE text without terminator; -1 for none.
    // maxChars bounds what a damaged file can make us allocate.
    int readStr(char16_t **out, int maxChars)
    {
        *out = nullptr;
        int32_t len = 0;
        int rc = readI32(&len);
        if (rc != SQLITE_OK)
            return rc;
        // Here *out stays null with success. Length 0 gives an allocated empty string instead,
        // which the name checks in readEntry refuse.
        if (len == -1)
            return SQLITE_OK;
        // The length counts bytes, so it must be even: with maxChars 63, 126 passes while 127 and
        // 128 are corrupt.
        if (len < 0 || (len & 1) || len / 2 > maxChars)
            return SQLITE_CORRUPT;
        sqlite3_int64 total = 0;
        if ((rc = size(&total)) != SQLITE_OK)
            return rc;
        // Text that would run past the end of the file is refused before memory is taken for it.
        // The sum is 64-bit, so it does not wrap.
        if (m_offset + len > total)
            return SQLITE_IOERR_SHORT_READ;
        auto *s = static_cast<char16_t *>(edbMalloc(size_t(len) + 2));
        if (!s)
            return SQLITE_NOMEM;
        unsigned char *bytes = reinterpret_cast<unsigned char *>(s);
        rc = read(bytes, len);
        // Converts in place: unit i is made from the same two bytes it overwrites, so no byte is
        // lost before it is used.
        for (int i = 0; i < len / 2; ++i)
            s[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        s[len / 2] = 0;
        if (rc != SQLITE_OK) {
            edbFree(s);
            return rc;
        }
        *out = s;
        return SQLITE_OK;
    }
    int writeStr(const char16_t *s)
    {
        if (!s)
            return writeI32(-1);
        const size_t n = edbWcsLen(s);
        // The length goes out in bytes: "ab" is written as 4, then 61 00 62 00.
        int rc = writeI32(int32_t(n * 2));
        for (size_t i = 0; i < n && rc == SQLITE_OK; ++i)
            rc = writeU16(uint16_t(s[i]));
        return rc;
    }

private:
    sqlite3_vfs *m_vfs;
    sqlite3_file *m_file = nullptr;
    sqlite3_int64 m_offset = 0;
};

std::string metaName(const char *volumeName)
{
    return std::string(volumeName) + ".meta";
}


// Fills one zeroed entry in the sidecar's order. On failure the entry keeps what was already
// allocated and the caller has to free it; readVolumeMeta does so through edbRemoveMetaEntry.
int readEntry(SidecarFile &f, VolumeMetaEntry &e)
{
    int rc = f.readStr(&e.name, CEDB_MAXDBASENAMELEN);
    // A missing name is an error as well, since the name is the key for finding the table in the
    // schema.
    if (rc == SQLITE_OK && (!e.name || !edbIsPlainName(e.name, CEDB_MAXDBASENAMELEN)))
        return SQLITE_CORRUPT;
    if (rc == SQLITE_OK)
        rc = f.readI32(&e.oid);
    if (rc == SQLITE_OK)
        rc = f.readI32(&e.rootPage);
    if (rc == SQLITE_OK)
        rc = f.readI32(&e.propCount);
    if (rc != SQLITE_OK)
        return rc;
    // Counts are bounded before they size an allocation. On this return propCount may hold a bad
    // value while props is still null, which is why edbFreeMetaEntry tests props first.
    if (e.propCount < 0 || e.propCount > kEdbMaxProperties || e.oid < 1 || e.oid > 1024)
        return SQLITE_CORRUPT;
    // At least one element is asked for, so null can only mean that memory ran out. Zeroed memory
    // keeps names not read yet at null, so a partly filled list can be freed.
    e.props = static_cast<EdbPropertyDef *>(edbCalloc(sizeof(EdbPropertyDef) * size_t(e.propCount ? e.propCount : 1)));
    if (!e.props)
        return SQLITE_NOMEM;
    for (int i = 0; i < e.propCount; ++i) {
        EdbPropertyDef &p = e.props[i];
        rc = f.readStr(&p.name, kEdbQuotedNameChars);
        if (rc == SQLITE_OK && p.name && !edbIsQuotedPropName(p.name))
            rc = SQLITE_CORRUPT;
        if (rc == SQLITE_OK)
            rc = f.readU16(&p.flags);
        if (rc == SQLITE_OK)
            rc = f.readU16(&p.type);
        if (rc != SQLITE_OK)
            return rc;
    }
    rc = f.readI32(&e.sortCount);
    if (rc != SQLITE_OK)
        return rc;
    if (e.sortCount < 0 || e.sortCount > kEdbMaxSortOrders)
        return SQLITE_CORRUPT;
    e.sorts = static_cast<EdbSortOrder *>(edbCalloc(sizeof(EdbSortOrder) * size_t(e.sortCount ? e.sortCount : 1)));
    if (!e.sorts)
        return SQLITE_NOMEM;
    for (int s = 0; s < e.sortCount; ++s) {
        // Fixed layout: name in bytes 0 to 63, sixteen 2-byte ordinals in 64 to 95, key flags in
        // 96 to 99, root page in 100 to 103.
        unsigned char raw[kEdbSortOrderRecordBytes];
        if ((rc = f.read(raw, sizeof(raw))) != SQLITE_OK)
            return rc;
        EdbSortOrder &so = e.sorts[s];
        std::memcpy(so.name, raw, 64);
        // Ends the name even when the file fills all 64 bytes, so the check below stays within the
        // array.
        so.name[63] = 0;
        if (!edbIsPlainName(so.name, 63))
            return SQLITE_CORRUPT;
        for (int k = 0; k < kEdbMaxSortProps; ++k) {
            so.ordinals[k] = uint16_t(raw[64 + 2 * k] | raw[65 + 2 * k] << 8);
            // Ordinals count from 1, so with 3 properties 3 is the last valid one and 4 is
            // corrupt; 0 passes as the end mark.
            if (so.ordinals[k] > e.propCount)
                return SQLITE_CORRUPT;
        }
        so.keyFlags = uint32_t(raw[96]) | uint32_t(raw[97]) << 8 | uint32_t(raw[98]) << 16 | uint32_t(raw[99]) << 24;
        // Holds only until readVolumeMeta puts in the page found in the schema.
        so.rootPage = uint32_t(raw[100]) | uint32_t(raw[101]) << 8 | uint32_t(raw[102]) << 16 | uint32_t(raw[103]) << 24;
    }
    return SQLITE_OK;
}

// Mirror of readEntry: a change of field order or width has to be made in both, and sidecars
// already written would no longer read correctly.
int writeEntry(SidecarFile &f, const VolumeMetaEntry &e)
{
    int rc = f.writeStr(e.name);
    if (rc == SQLITE_OK)
        rc = f.writeI32(e.oid);
    if (rc == SQLITE_OK)
        rc = f.writeI32(e.rootPage);
    if (rc == SQLITE_OK)
        rc = f.writeI32(e.propCount);
    for (int i = 0; i < e.propCount && rc == SQLITE_OK; ++i) {
        rc = f.writeStr(e.props[i].name);
        if (rc == SQLITE_OK)
            rc = f.writeU16(e.props[i].flags);
        if (rc == SQLITE_OK)
            rc = f.writeU16(e.props[i].type);
    }
    if (rc == SQLITE_OK)
        rc = f.writeI32(e.sortCount);
    for (int s = 0; s < e.sortCount && rc == SQLITE_OK; ++s) {
        const EdbSortOrder &so = e.sorts[s];
        unsigned char raw[kEdbSortOrderRecordBytes] = {};
        // The zeroed record and the 63-byte limit leave at least one 0 after the name, so the
        // stored form is terminated.
        std::memcpy(raw, so.name, strnlen(so.name, 63));
        for (int k = 0; k < kEdbMaxSortProps; ++k) {
            raw[64 + 2 * k] = uint8_t(so.ordinals[k]);
            raw[65 + 2 * k] = uint8_t(so.ordinals[k] >> 8);
        }
        // Only the low 16 bits are stored: 0x10200 goes out as 0x200, in bytes 00 02 00 00.
        const uint32_t flags = so.keyFlags & 0xFFFFu;
        for (int b = 0; b < 4; ++b) {
            raw[96 + b] = uint8_t(flags >> (8 * b));
            raw[100 + b] = uint8_t(so.rootPage >> (8 * b));
        }
        rc = f.write(raw, sizeof(raw));
    }
    return rc;
}

} // namespace

int EdbSortOrder::propCount() const
{
    // Ordinals 3, 1, 0 give 2. A list that fills all 16 places has no end mark, so the bound ends
    // the loop.
    int n = 0;
    while (n < kEdbMaxSortProps && ordinals[n] != 0)
        ++n;
    return n;
}

int edbErrorFromSqlite(int rc)
{
    if (rc == SQLITE_FULL)
        return EDB_ERROR_DISK_FULL;
    // Extended result codes carry the primary code in the low byte: 2067, a unique violation, is 8
    // * 256 + 19 and so counts as a constraint too.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT)
        return 183;
    // SQLITE_CORRUPT (11) gives -10011. SQLITE_OK would give -10000, so callers test for success
    // before converting.
    return -10000 - rc;
}

bool edbIsPlainName(const char *name, int maxChars)
{
    if (!name)
        return false;
    int n = 0;
    for (; name[n]; ++n) {
        const char c = name[n];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        // The length test fires on the first character past the limit: with maxChars 63, index 63
        // is refused. A digit passes only after the first place, so A1 is plain and 1A is not.
        if (n >= maxChars || !(letter || (n > 0 && c >= '0' && c <= '9')))
            return false;
    }
    return n > 0;
}

bool edbIsPlainName(const char16_t *name, int maxChars)
{
    if (!name)
        return false;
    std::string s;
    for (int i = 0; name[i]; ++i) {
        // Has to come before narrowing: U+0141 cut to a byte would be 0x41 and pass as 'A'. The
        // length test only bounds the copy; the char overload applies the exact limit.
        if (name[i] >= 0x80 || i > maxChars)
            return false;
        s += char(name[i]);
    }
    return edbIsPlainName(s.c_str(), maxChars);
}

bool edbIsQuotedPropName(const char16_t *quoted)
{
    const size_t n = edbWcsLen(quoted);
    // The shortest form is 'A' with 3 characters; 63 in all leaves 61 for the name inside.
    if (n < 3 || n > size_t(kEdbQuotedNameChars) || quoted[0] != u'\'' || quoted[n - 1] != u'\'')
        return false;
    std::u16string inner(quoted + 1, n - 2);
    return edbIsPlainName(inner.c_str(), kEdbQuotedNameChars - 2);
}

// out needs room for kEdbNameBytes bytes and may already be written when the result is false.
bool edbVolumeUtf8Name(const char16_t *name, char *out)
{
    char raw[kEdbNameBytes];
    if (!name || edbToUtf8(name, raw, kEdbNameBytes) < 0)
        return false;
    sqlite3_vfs *platform = edbVfsPlatform();
    if (!platform)
        return false;
    // SQLite hands the layer full paths; memory files must be registered
    // under the same names.
    if (platform->xFullPathname(platform, raw, kEdbNameBytes, out) != SQLITE_OK)
        return false;
    // Five characters for the suffix and one for the terminator, so a path of at most 505 bytes
    // passes.
    return std::strlen(out) + 6 < size_t(kEdbNameBytes); // room for ".meta"
}

void edbFreeMetaEntry(VolumeMetaEntry &e)
{
    edbFree(e.name);
    if (e.props)
        for (int i = 0; i < e.propCount; ++i)
            edbFree(e.props[i].name);
    edbFree(e.props);
    edbFree(e.sorts);
    // Resets the counts with the pointers, so no later loop runs over freed lists.
    e = VolumeMetaEntry{};
}

void edbRemoveMetaEntry(EdbVolume *v, int i)
{
    if (i < 0 || i >= v->entryCount)
        return;
    edbFreeMetaEntry(v->entries[i]);
    // Plain copies, so ownership of the memory moves down with the entries. Removing entry 0 of 3
    // puts 1 into 0 and 2 into 1; an index or pointer held to a later entry then means a different
    // one.
    for (int k = i; k + 1 < v->entryCount; ++k)
        v->entries[k] = v->entries[k + 1];
    // After a move this slot holds the same pointers as the one before it, so it is cleared, not
    // freed.
    v->entries[v->entryCount - 1] = VolumeMetaEntry{};
    --v->entryCount;
}

int edbLookupRootPage(sqlite3 *db, const char *type, const char *name, int32_t *rootPage)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type=?1 AND name=?2", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return edbErrorFromSqlite(rc);
    // Static binding makes no copy; both strings outlive the statement, which is finalized before
    // the return.
    sqlite3_bind_text(st, 1, type, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, name, -1, SQLITE_STATIC);
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        *rootPage = int32_t(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    // A search without a row ends in SQLITE_DONE (101), so a missing table or index is the error
    // -10101 and *rootPage stays as it was.
    return rc == SQLITE_ROW ? 0 : edbErrorFromSqlite(rc == SQLITE_DONE ? SQLITE_DONE : rc);
}

int readVolumeMeta(EdbVolume *v)
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(kEdbVfsName);
    if (!vfs)
        return EDB_ERROR_INCONSISTENT;
    SidecarFile f(vfs);
    const std::string name = metaName(v->utf8Name);
    if (f.open(name.c_str(), SQLITE_OPEN_READONLY) != SQLITE_OK)
        return 0; // no sidecar: no databases
    int32_t count = 0;
    int rc = f.readI32(&count);
    if (rc != SQLITE_OK)
        return edbErrorFromSqlite(rc);
    if (count < 0)
        return edbErrorFromSqlite(SQLITE_CORRUPT);
    // An over-long list is refused before any entry is read; entries already in v count against
    // the limit.
    if (count > kEdbMaxDatabases - v->entryCount)
        return EDB_ERROR_CAPACITY;
    for (int32_t i = 0; i < count; ++i) {
        if (v->entryCount >= kEdbMaxDatabases)
            return EDB_ERROR_CAPACITY;
        // The slot counts as used before it is filled, so that edbRemoveMetaEntry can free a
        // partial entry after a failed read.
        VolumeMetaEntry &e = v->entries[v->entryCount++];
        rc = readEntry(f, e);
        int err = rc == SQLITE_OK ? 0 : edbErrorFromSqlite(rc);
        if (!err) {
            const std::string table = edbNarrow(e.name);
            // The schema decides the root page, not the number in the sidecar. An entry whose
            // table or index is missing fails the whole read.
            err = edbLookupRootPage(v->db, "table", table.c_str(), &e.rootPage);
            for (int s = 0; s < e.sortCount && !err; ++s) {
                int32_t page = 0;
                err = edbLookupRootPage(v->db, "index", e.sorts[s].name, &page);
                e.sorts[s].rootPage = uint32_t(page);
            }
        }
        if (err) {
            edbRemoveMetaEntry(v, v->entryCount - 1);
            return err;
        }
        // Keeps new OIDs above those read: from a counter at 0, entries with 3 and 7 make the next
        // one 8.
        if (e.oid > g_dbOidCounter)
            g_dbOidCounter = e.oid;
    }
    return 0;
}

int writeVolumeMeta(EdbVolume *v)
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(kEdbVfsName);
    if (!vfs)
        return EDB_ERROR_INCONSISTENT;
    SidecarFile f(vfs);
    const std::string name = metaName(v->utf8Name);
    int rc = f.open(name.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Emptied first, or a shorter list would leave the end of the old one behind the new entries.
    if (rc == SQLITE_OK)
        rc = f.truncate();
    if (rc == SQLITE_OK)
        rc = f.writeI32(v->entryCount);
    for (int i = 0; i < v->entryCount && rc == SQLITE_OK; ++i)
        rc = writeEntry(f, v->entries[i]);
    f.close();
    return rc == SQLITE_OK ? 0 : edbErrorFromSqlite(rc);
}

int deleteVolumeMeta(const char *utf8VolumeName)
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(kEdbVfsName);
    if (!vfs)
        return EDB_ERROR_INCONSISTENT;
    const std::string name = metaName(utf8VolumeName);
    int exists = 0;
    // A volume without a sidecar counts as success, as there is nothing to delete.
    if (vfs->xAccess(vfs, name.c_str(), SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists)
        return 0;
    const int rc = vfs->xDelete(vfs, name.c_str(), 0);
    return rc == SQLITE_OK ? 0 : edbErrorFromSqlite(rc);
}

int32_t edbNextDatabaseOid()
{
    // Raised before use, so the first OID after a reset is 1, the lowest that readEntry accepts.
    return ++g_dbOidCounter;
}

void edbResetDatabaseOids()
{
    g_dbOidCounter = 0;
}

int openVolumeDb(const char16_t *name, bool isNew, EdbVolume **out)
{
    *out = nullptr;
    auto *v = edbNew<EdbVolume>();
    if (!v)
        return EDB_ERROR_NO_MEMORY;
    v->name = edbWcsDup(name);
    if (!v->name) {
        edbDelete(v);
        return EDB_ERROR_NO_MEMORY;
    }
    if (!edbVolumeUtf8Name(name, v->utf8Name)) {
        closeVolumeDb(v);
        return EDB_ERROR_NAME;
    }
    // Calls come one at a time under the storage interface's lock
    // (edbProvider.h), so the connection goes without SQLite's own mutex,
    // which every column read and bind would otherwise take and drop.
    int rc = sqlite3_open_v2(v->utf8Name, &v->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             kEdbVfsName);
    // SQLite lets the encoding be chosen only before the database has content; an existing file
    // keeps the one it has.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(v->db, "PRAGMA encoding = \"UTF-16\"", nullptr, nullptr, nullptr);
    // A unit is taken away without warning: a commit counts only once the
    // removal of its journal is on the medium too (the folder is synced).
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(v->db, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // Records keep file format 1: integers always carry value bytes.
        int on = 0;
        rc = sqlite3_db_config(v->db, SQLITE_DBCONFIG_LEGACY_FILE_FORMAT, 1, &on);
    }
    // The file comes from a device: its own triggers, views and schema
    // functions must not run with our writes, and nothing may corrupt it
    // through the schema or raw pages.
    if (rc == SQLITE_OK) {
        int on = 0;
        rc = sqlite3_db_config(v->db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &on);
    }
    if (rc == SQLITE_OK) {
        int on = 0;
        rc = sqlite3_db_config(v->db, SQLITE_DBCONFIG_DEFENSIVE, 1, &on);
    }
    bool mlang = false;
    if (rc == SQLITE_OK && !isNew) {
        sqlite3_stmt *st = nullptr;
        // SQLite keeps the CREATE text of tables and indexes, so the collation can be found
        // without knowing their names; one row is enough.
        rc = sqlite3_prepare_v2(v->db, "SELECT * FROM sqlite_master WHERE sql LIKE '%COLLATE MLANG%'", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            mlang = rc == SQLITE_ROW;
            rc = (rc == SQLITE_ROW || rc == SQLITE_DONE) ? SQLITE_OK : rc;
        }
        sqlite3_finalize(st);
    }
    // A collation is registered per connection and the file stores only its name, so this is
    // needed at each open before statements use it. A new volume gets it without the flag below,
    // which records what an existing schema was found to declare.
    if (rc == SQLITE_OK && (isNew || mlang))
        rc = mlangRegister(v->db);
    if (rc != SQLITE_OK) {
        const int err = edbErrorFromSqlite(rc);
        closeVolumeDb(v);
        return err;
    }
    if (mlang)
        v->flags |= kEdbVolumeMlang;
    const int err = readVolumeMeta(v);
    if (err) {
        closeVolumeDb(v);
        return err;
    }
    *out = v;
    return 0;
}

void edbHoldReads(EdbVolume *v)
{
    if (v->readHeld || !v->db)
        return;
    // Reads the header's cookie: one row whatever the schema holds.
    if (!v->readHold
        && sqlite3_prepare_v3(v->db, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &v->readHold, nullptr)
            != SQLITE_OK) {
        sqlite3_finalize(v->readHold);
        v->readHold = nullptr;
        return;
    }
    // The statement is left on its row on purpose: stepping on or resetting it would end the read
    // that keeps the lock.
    v->readHeld = sqlite3_step(v->readHold) == SQLITE_ROW;
    // Reset after a failed step, so the same prepared statement can be tried again by a later
    // call.
    if (!v->readHeld)
        sqlite3_reset(v->readHold);
}

void edbReleaseReads(EdbVolume *v)
{
    // Reset and not finalized: the read ends, but the prepared statement stays for the next hold.
    if (v->readHeld)
        sqlite3_reset(v->readHold);
    v->readHeld = false;
}

void closeVolumeDb(EdbVolume *v)
{
    if (!v)
        return;
    edbReleaseReads(v);
    // Statements go before the connection: with one still open, sqlite3_close_v2 would keep the
    // connection alive until it is finalized. A null readHold is fine, as sqlite3_finalize ignores
    // null.
    sqlite3_finalize(v->readHold);
    v->readHold = nullptr;
    for (int i = 0; i < v->entryCount; ++i)
        edbFreeMetaEntry(v->entries[i]);
    if (v->db)
        sqlite3_close_v2(v->db);
    edbFree(v->name);
    edbDelete(v);
}
