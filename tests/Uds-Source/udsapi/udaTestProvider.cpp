// A pluggable storage provider built as a real shared library for the
// storage access interface tests. Each loaded copy (one file name each) has
// its own state: a tag, an OID range, in-memory tables per volume with
// records of 32-bit values, and switches that make Mount or
// BeginTransaction fail. Every call is reported to the test's recorder as
// "<tag>:<entry>" so the test sees the fan-out order across copies.
// TestProviderDormant() drops all state: afterwards the copy answers every
// fan-out call with success and claims nothing, so later mounts in the same
// test process are not disturbed.
#include "UdaProviderFunctions.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The map keeps the records in OID order, which is the order that reads and seeks follow.
struct Table {
    CEOID oid;
    std::u16string name;
    std::u16string indexSpec;
    std::map<CEOID, std::vector<DWORD>> records; // record OID -> values of properties 1..n
    CEOID nextRecord;
};

struct Volume {
    std::vector<Table> tables;
};

// An open table with its cursor. Reads advance at, seeks place it, and a write or delete through
// the handle puts it back on the first record.
struct DbHandle {
    Table *table;
    std::map<CEOID, std::vector<DWORD>>::iterator at;
};

// The position of one enumeration: the key() of the volume and the index of the next table to
// report.
struct EnumHandle {
    std::string volume;
    size_t next;
};

// dbs and buffers hold the pointers this copy has handed out and not yet taken back. They are how
// it tells its own handles and buffers from those of another provider.
struct State {
    std::string tag = "?";
    CEOID oidBase = 0x70000000;
    bool dormant = false;
    bool failMount = false;
    bool failBegin = false;
    int entryResult = 1;
    bool leaveEmpty = false;
    void (*recorder)(const char *) = nullptr;
    std::map<std::string, Volume> volumes;
    std::map<EDBHANDLE, EnumHandle> enums;
    std::set<DbHandle *> dbs;
    std::set<BYTE *> buffers;
    int freed = 0;
    CEOID nextTable = 1;
};

// Made on first use, so any entry may be called before TestProviderConfigure(). Until then there
// is no recorder and nothing is reported.
State &state()
{
    static State s;
    return s;
}

std::string key(const CEGUID *id)
{
    // The raw bytes of the id serve as the map key, with the length given because they may contain
    // zeros. A null id gives the empty key, so such calls share one volume.
    return id ? std::string(reinterpret_cast<const char *>(id), sizeof *id) : std::string();
}

void record(const std::string &what)
{
    if (state().recorder && !state().dormant)
        state().recorder((state().tag + ":" + what).c_str());
}

std::string narrow(const char16_t *s)
{
    std::string out;
    // Keeps the low byte of each unit, so only ASCII names reach the recorder unchanged. A null
    // string gives an empty one.
    for (; s && *s; ++s)
        out += char(*s);
    return out;
}

Table *tableByOid(CEOID oid)
{
    // Goes through every volume of this copy, so callers need no volume id to resolve an OID.
    for (auto &v : state().volumes)
        for (Table &t : v.second.tables)
            if (t.oid == oid)
                return &t;
    return nullptr;
}

Table *addTable(const CEGUID *id, const std::u16string &name, const std::u16string &spec)
{
    // Creates the volume entry if there is none. A name that already exists returns its table
    // unchanged, with the new spec ignored.
    Volume &v = state().volumes[key(id)];
    for (Table &t : v.tables)
        if (t.name == name)
            return &t;
    // nextTable is shared by all volumes of the copy, so table OIDs don't repeat between them.
    // With the default base the first table gets 0x70000001.
    v.tables.push_back(Table{state().oidBase + state().nextTable++, name, spec, {}, 1});
    return &v.tables.back();
}

DbHandle *db(EDBHANDLE h)
{
    // The pointer is only looked up, not followed, until it is found in dbs. Handles of other
    // providers and closed ones therefore give null.
    auto *d = static_cast<DbHandle *>(h);
    return state().dbs.count(d) ? d : nullptr;
}

BOOL Mount(CEGUID *id, const char16_t *, const CEVOLUMEOPTIONS *, DWORD flags)
{
    // Reported before the failure switch is checked, so the recorder also sees a mount that is
    // refused.
    record("Mount " + std::to_string(flags));
    if (state().dormant)
        return TRUE;
    if (state().failMount)
        return FALSE;
    // The index operator makes an empty volume if needed; mounting the same id again keeps the
    // tables it has.
    state().volumes[key(id)];
    return TRUE;
}

BOOL Unmount(CEGUID *id)
{
    record("Unmount");
    // Drops the volume with its tables. An unknown id still counts as success.
    state().volumes.erase(key(id));
    return TRUE;
}

CEOID CreateDatabase(CEGUID *id, const CEDBASEINFOEX *info, WORD, const CEPROPSPEC *)
{
    std::u16string name(info->szDbaseName);
    record("CreateDatabase " + narrow(name.c_str()));
    if (state().dormant)
        return 0;
    return addTable(id, name, u"")->oid;
}

BOOL FindFirstDatabase(EDBHANDLE storageEnum, CEGUID *id, DWORD)
{
    record("FindFirstDatabase");
    // The caller's handle is the map key, so starting again with the same handle goes back to the
    // first table.
    if (!state().dormant)
        state().enums[storageEnum] = EnumHandle{key(id), 0};
    return TRUE;
}

CEOID FindNextDatabase(EDBHANDLE storageEnum, CEGUID *)
{
    auto it = state().enums.find(storageEnum);
    // An enumeration that wasn't started through FindFirstDatabase() ends at once, as does any in
    // a dormant copy.
    if (state().dormant || it == state().enums.end())
        return 0;
    Volume &v = state().volumes[it->second.volume];
    if (it->second.next >= v.tables.size())
        return 0;
    return v.tables[it->second.next++].oid;
}

BOOL OidGetInfo(CEGUID *, CEOID oid, CEOIDINFOEX *info)
{
    record("OidGetInfo");
    Table *t = tableByOid(oid);
    if (!t || !info)
        return FALSE;
    info->wObjType = OBJTYPE_DATABASE;
    // The copy below leaves out the terminator, so the array is cleared first.
    std::memset(info->infDatabase.szDbaseName, 0, sizeof info->infDatabase.szDbaseName);
    std::memcpy(info->infDatabase.szDbaseName, t->name.data(), t->name.size() * 2);
    return TRUE;
}

BOOL SessionCreated(EDBHANDLE, CEGUID *)
{
    record("SessionCreated");
    return TRUE;
}

BOOL CloseHandle(EDBHANDLE h)
{
    // A handle that isn't in dbs gets FALSE and isn't recorded, so only the owning copy shows up
    // in the call list.
    if (DbHandle *d = db(h)) {
        record("CloseHandle");
        state().dbs.erase(d);
        delete d;
        return TRUE;
    }
    return FALSE;
}

BOOL BeginTransaction(EDBHANDLE, DWORD level)
{
    record("BeginTransaction " + std::to_string(level));
    // Dormant wins over failBegin.
    return state().dormant || !state().failBegin;
}

BOOL EndTransaction(EDBHANDLE, BOOL commit)
{
    record("EndTransaction " + std::to_string(commit));
    return TRUE;
}

BOOL DeleteDatabase(CEGUID *id, CEOID oid)
{
    record("DeleteDatabase");
    auto &tables = state().volumes[key(id)].tables;
    for (auto it = tables.begin(); it != tables.end(); ++it)
        if (it->oid == oid) {
            // The return must follow directly, as erasing makes the iterator unusable.
            tables.erase(it);
            return TRUE;
        }
    return FALSE;
}

EDBHANDLE OpenDatabase(EDBHANDLE, CEGUID *id, CEOID *oid, const char16_t *name, const SORTORDERSPECEX *, DWORD,
                       void *)
{
    record("OpenDatabase");
    // oid must point to a value. A nonzero one is looked up first, in all volumes; if that finds
    // nothing, the name is tried in the given volume only. On success the table's OID is written
    // back.
    Table *t = *oid ? tableByOid(*oid) : nullptr;
    if (!t && name)
        for (Table &c : state().volumes[key(id)].tables)
            if (c.name == name)
                t = &c;
    if (!t)
        return EDB_INVALID_HANDLE;
    *oid = t->oid;
    // The cursor starts on the first record, so a read works without a seek before it.
    auto *d = new DbHandle{t, t->records.begin()};
    state().dbs.insert(d);
    return d;
}

CEOID ReadRecordProps(EDBHANDLE h, DWORD, WORD *count, const CEPROPID *, LPBYTE *buffer, DWORD *size)
{
    DbHandle *d = db(h);
    // An unknown handle and a cursor past the last record both give 0.
    if (!d || d->at == d->table->records.end())
        return 0;
    const std::vector<DWORD> &values = d->at->second;
    // One spare element keeps the size above zero for a record without values, where calloc could
    // otherwise return null. Two values allocate three elements, but size reports two.
    auto *v = static_cast<CEPROPVAL *>(std::calloc(values.size() + 1, sizeof(CEPROPVAL)));
    for (size_t i = 0; i < values.size(); ++i) {
        // Property ids count from 1, so values[0] becomes property 1.
        v[i].propid = MakePropID(WORD(i + 1), CEVT_I4);
        v[i].val.ulVal = values[i];
    }
    // Remembered so that FreeRecordBuffer() accepts this pointer later.
    state().buffers.insert(reinterpret_cast<BYTE *>(v));
    *buffer = reinterpret_cast<BYTE *>(v);
    *count = WORD(values.size());
    if (size)
        *size = DWORD(values.size() * sizeof(CEPROPVAL));
    const CEOID oid = d->at->first;
    ++d->at; // every read moves on
    return oid;
}

CEOID WriteRecordProps(EDBHANDLE h, CEOID oid, WORD count, const CEPROPVAL *values)
{
    DbHandle *d = db(h);
    if (!d)
        return 0;
    // OID 0 asks for a new record. With the default base, the first one in a table gets
    // 0x70010001, above the OIDs of the first 65535 tables.
    if (!oid)
        oid = state().oidBase + 0x10000 + d->table->nextRecord++;
    // A given OID that isn't in the table yet creates the record. An existing record is replaced
    // whole, so values beyond count are dropped.
    std::vector<DWORD> &r = d->table->records[oid];
    r.assign(count, 0);
    // The place in the array decides which property a value belongs to; its propid isn't read. The
    // 32 bits are taken as they are.
    for (WORD i = 0; i < count; ++i)
        r[i] = values[i].val.ulVal;
    // After any write the next read starts again at the lowest OID.
    d->at = d->table->records.begin();
    return oid;
}

BOOL DeleteRecord(EDBHANDLE h, CEOID oid)
{
    DbHandle *d = db(h);
    if (!d || !d->table->records.erase(oid))
        return FALSE;
    // The cursor may have stood on the erased record, and an iterator to that would no longer be
    // valid.
    d->at = d->table->records.begin();
    return TRUE;
}

CEOID SeekDatabase(EDBHANDLE h, DWORD type, uintptr_t value, WORD, DWORD *)
{
    DbHandle *d = db(h);
    if (!d || type != 2)
        return 0;
    // value counts from the first record: with three records, 0 gives the first, 2 the third, and
    // 3 runs off the end and returns 0.
    d->at = d->table->records.begin();
    for (uintptr_t i = 0; i < value && d->at != d->table->records.end(); ++i)
        ++d->at;
    return d->at == d->table->records.end() ? 0 : d->at->first;
}

BOOL GetDBInformationByHandle(EDBHANDLE h, BY_HANDLE_DB_INFORMATION *info)
{
    DbHandle *d = db(h);
    if (!d || !info)
        return FALSE;
    info->oidDbase = d->table->oid;
    info->infDatabase.dwNumRecords = DWORD(d->table->records.size());
    return TRUE;
}

BOOL GetDatabaseProps(EDBHANDLE h, WORD *count, const CEPROPID *, CEPROPSPEC *specs)
{
    DbHandle *d = db(h);
    if (!d || !count)
        return FALSE;
    const WORD n = 2;
    // Two properties are reported whatever the records hold. Without specs the count becomes 2;
    // with room for one, one is filled and the count stays 1.
    if (specs)
        for (WORD i = 0; i < n && i < *count; ++i)
            specs[i].propid = MakePropID(WORD(i + 1), CEVT_I4);
    *count = specs ? WORD(*count < n ? *count : n) : n;
    return TRUE;
}

BOOL Flush(CEGUID *)
{
    record("Flush");
    return TRUE;
}

BOOL DeleteRelated(EDBHANDLE, const char16_t *table, CEOID oid)
{
    record("DeleteRelated " + narrow(table) + " " + std::to_string(oid));
    return TRUE;
}

BOOL OwnsOid(CEOID oid)
{
    // A dormant copy claims no OID, so calls for one aren't routed to it on this answer.
    return !state().dormant && tableByOid(oid) != nullptr;
}

BOOL OwnsHandle(EDBHANDLE h)
{
    return !state().dormant && db(h) != nullptr;
}

DWORD GetFlags()
{
    return 1; // record buffers come from this provider
}

EDBHANDLE OpenStream(EDBHANDLE, CEPROPID, DWORD)
{
    // Recorded although it is refused; the other stream entries below refuse without a record.
    record("OpenStream");
    return EDB_INVALID_HANDLE;
}

BOOL StreamRead(EDBHANDLE, BYTE *, DWORD, DWORD *)
{
    return FALSE;
}

BOOL StreamWrite(EDBHANDLE, const BYTE *, DWORD, DWORD *)
{
    return FALSE;
}

BOOL StreamSeek(EDBHANDLE, DWORD, DWORD, DWORD *)
{
    return FALSE;
}

BOOL StreamSetSize(EDBHANDLE, DWORD)
{
    return FALSE;
}

BOOL StreamSaveChanges(EDBHANDLE)
{
    return FALSE;
}

BOOL AttachTable(CEGUID *id, CEOID *oid, const char16_t *table, const char16_t *spec)
{
    record("AttachTable " + (table ? narrow(table) : std::string("-")) + " " + narrow(spec));
    if (state().dormant)
        return TRUE;
    // With a name the table is found or added and its OID written to oid. Without one the caller's
    // OID is kept, and 0 there means failure.
    if (table)
        *oid = addTable(id, table, spec ? spec : u"")->oid;
    return *oid ? TRUE : FALSE;
}

BOOL RelateTable(const char16_t *table, const char16_t *related)
{
    record("RelateTable " + narrow(table) + " " + narrow(related));
    return TRUE;
}

BOOL FreeRecordBuffer(LPBYTE buffer)
{
    // Erasing from the set is also the ownership check: a foreign buffer, or one already freed,
    // gets FALSE and isn't counted.
    if (!state().buffers.erase(buffer))
        return FALSE;
    ++state().freed;
    std::free(buffer);
    return TRUE;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) BOOL PluggableStorageEntry(UdaProviderFunctions *f)
{
    // Shows up only if TestProviderConfigure() has set the recorder before the entry is called.
    record("PluggableStorageEntry");
    // Returns before f is touched, so the caller's table stays as it was.
    if (!state().entryResult)
        return FALSE;
    *f = UdaProviderFunctions{Mount,          Unmount,        CreateDatabase,   FindFirstDatabase,
                              FindNextDatabase, OidGetInfo,   nullptr,          SessionCreated,
                              CloseHandle,    BeginTransaction, EndTransaction, DeleteDatabase,
                              OpenDatabase,   ReadRecordProps, WriteRecordProps, DeleteRecord,
                              SeekDatabase,   GetDBInformationByHandle, GetDatabaseProps, nullptr,
                              Flush,          DeleteRelated,  OwnsOid,          OwnsHandle,
                              nullptr,        GetFlags,       OpenStream,       StreamRead,
                              StreamWrite,    StreamSeek,     StreamSetSize,    StreamSaveChanges,
                              AttachTable,    RelateTable,    FreeRecordBuffer};
    // Only Flush is blanked, and the entry still reports success, so the caller has to notice the
    // gap itself.
    if (state().leaveEmpty)
        f->Flush = nullptr;
    return TRUE;
}

__attribute__((visibility("default"))) void TestProviderConfigure(const char *tag, CEOID oidBase,
                                                                  void (*recorder)(const char *))
{
    // The tag is copied, but the recorder is kept as a pointer and has to stay callable until the
    // copy goes dormant.
    state().tag = tag;
    state().oidBase = oidBase;
    state().recorder = recorder;
}

// Switches: mount fails, begin fails, the entry answers 0, the entry leaves
// an entry empty.
__attribute__((visibility("default"))) void TestProviderSwitches(int failMount, int failBegin, int entryFails,
                                                                 int leaveEmpty)
{
    // Each call sets all four switches, so passing 0 turns one off again. The two for the entry
    // matter only if set before PluggableStorageEntry() runs.
    state().failMount = failMount != 0;
    state().failBegin = failBegin != 0;
    state().entryResult = entryFails ? 0 : 1;
    state().leaveEmpty = leaveEmpty != 0;
}

__attribute__((visibility("default"))) int TestProviderFreedBuffers()
{
    // Counts successful FreeRecordBuffer() calls; buffers released by TestProviderDormant() aren't
    // included, and nothing resets the count.
    return state().freed;
}

__attribute__((visibility("default"))) void TestProviderDormant()
{
    State &s = state();
    // Nothing here clears this flag again, so a copy that has gone dormant stays so, even after
    // another TestProviderConfigure().
    s.dormant = true;
    s.failMount = s.failBegin = false;
    s.volumes.clear();
    s.enums.clear();
    // The handles and buffers still out are released here, so the caller must not use them
    // afterwards.
    for (DbHandle *d : s.dbs)
        delete d;
    s.dbs.clear();
    for (BYTE *b : s.buffers)
        std::free(b);
    s.buffers.clear();
}

} // extern "C"
