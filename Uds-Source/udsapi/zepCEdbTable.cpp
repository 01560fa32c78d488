// EDB table: stored database lookup and creation, synchronisation with the
// layout (description rewrite or rebuild with value conversion and OID
// reference remapping), cursors through the cursor cache, index suspension
// and extractors.
#include "zepCEdbTable.h"

#include "UdsResult.h"
#include "udaapi.h"
#include "zepCCursorCacheBypass.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCEdbCursorCache.h"
#include "zepCEdbDatabase.h"
#include "zepCEdbExtractor.h"
#include "zepCEdbPropertyDescription.h"
#include "zepCStdVariantT.h"
#include "zepCUDSContext.h"

#include <cstring>
#include <set>

namespace {

// Both suffixes count against MaxNameLength, which leaves room for the terminator. Rebuild refuses
// a table whose name is longer than MaxNameLength minus 6, because the name with __TEMP would no
// longer fit.
const char16_t TempSuffix[] = u"__TEMP";
const char16_t BackupSuffix[] = u"__OLD";
constexpr int MaxNameLength = CEDB_MAXDBASENAMELEN - 1;

// Call it straight after the failed storage call: another storage call in between, such as a
// clean-up delete, could replace the last error.
int mappedLastError()
{
    return UDS_TRACE_ERROR(UdaLastErrorToUds());
}

// Digits come out lowest first and are put at the front: 12 gives "2", then "12". The loop runs at
// least once, so 0 gives "0" and not an empty string.
std::u16string decimal(unsigned n)
{
    std::u16string s;
    do {
        s.insert(s.begin(), char16_t(u'0' + n % 10));
        n /= 10;
    } while (n);
    return s;
}

// One row read from a handle, in whichever buffer the provider uses: its
// own (provider flags bit 0, given back when this goes) or ours.
class RowBuffer
{
public:
    explicit RowBuffer(CEGUID *volume) : m_Volume(volume) {}
    ~RowBuffer() { Free(); }
    // A copy would hold the same provider buffer and give it back a second time.
    RowBuffer(const RowBuffer &) = delete;
    RowBuffer &operator=(const RowBuffer &) = delete;

    // The current row's OID, or 0 with the thread's last error set.
    CEOID Read(UDAHANDLE handle, DWORD providerFlags)
    {
        // The previous row's provider buffer goes back first, so pointers taken from Values end
        // with the next Read.
        Free();
        m_Count = 0;
        // With bit 0 set the provider allocates the buffer itself. The provider index is fetched
        // along with it because UdaFreeRecordBuffer needs both to give the buffer back.
        if (providerFlags & 1) {
            LPBYTE buffer = nullptr;
            DWORD size = 0;
            const CEOID oid = UdaReadRecordProps(handle, 0, &m_Count, nullptr, &buffer, &size, nullptr);
            if (!oid)
                return 0;
            m_Provided = buffer;
            int index = 0;
            UdaGetProviderIndex(handle, &index);
            m_ProviderIndex = index;
            return oid;
        }
        // Two calls: the first has no buffer and only learns the size, the second reads into
        // m_Own. The first call's answer is not checked because only the size matters; a size of 0
        // counts as failure, with the last error left by that call.
        LPBYTE none = nullptr;
        DWORD size = 0;
        UdaReadRecordProps(handle, 0, &m_Count, nullptr, &none, &size, nullptr);
        if (!size)
            return 0;
        m_Own.assign(size, 0);
        LPBYTE buffer = m_Own.data();
        return UdaReadRecordProps(handle, 0, &m_Count, nullptr, &buffer, &size, nullptr);
    }
    const CEPROPVAL *Values() const
    {
        // A provider buffer wins over m_Own. The pointer is borrowed and lasts until the next Read
        // or the end of this object.
        return reinterpret_cast<const CEPROPVAL *>(m_Provided ? m_Provided : m_Own.data());
    }
    WORD Count() const { return m_Count; }

private:
    void Free()
    {
        if (m_Provided)
            UdaFreeRecordBuffer(m_Volume, m_ProviderIndex, m_Provided);
        m_Provided = nullptr;
    }

    CEGUID *m_Volume;
    LPBYTE m_Provided = nullptr;
    // Means something only while m_Provided is set.
    int m_ProviderIndex = 0;
    std::vector<BYTE> m_Own;
    WORD m_Count = 0;
};

// The seek result as a store code: 0 on a row, 100002 past the end.
int seekResult(CEOID reached)
{
    // An OID of 0 stands for both the end of the rows and a real failure, so only the last error
    // tells them apart. The end is an ordinary answer and is not traced as an error.
    if (reached)
        return UDS_OK;
    return UdaLastErrorToUds() == UDS_S_NO_MORE_ROWS ? UDS_S_NO_MORE_ROWS : mappedLastError();
}

const CEPROPVAL *FindValue(const CEPROPVAL *values, WORD count, CEPROPID id)
{
    // The whole property id is compared, type included: a value with the same ordinal but another
    // type is not found. The first match wins.
    for (WORD i = 0; i < count; ++i)
        if (values[i].propid == id)
            return &values[i];
    return nullptr;
}

// Calls visit for every row of the handle from the first on; 0 after the
// last row, else the first negative answer of visit or of the storage.
template <class Visit>
int walkRows(UDAHANDLE handle, DWORD providerFlags, CEGUID *volume, Visit visit)
{
    // One buffer serves the whole walk, so the values visit gets are valid only during that call;
    // a visitor has to copy what it wants to keep.
    RowBuffer row(volume);
    // An empty table answers 100002 right here; visit is not called and the result is 0.
    int r = seekResult(UdaSeekDatabase(handle, 2, 0, 0, nullptr));
    while (r == UDS_OK) {
        const CEOID oid = row.Read(handle, providerFlags);
        if (!oid)
            return mappedLastError();
        r = visit(oid, row.Values(), row.Count());
        // Only a negative answer stops the walk. A positive one is overwritten by the next seek,
        // so a visitor cannot use it to end early.
        if (UdsFailed(r))
            return r;
        r = seekResult(UdaSeekDatabase(handle, 8, 1, 0, nullptr));
    }
    return r == UDS_S_NO_MORE_ROWS ? UDS_OK : r;
}

} // namespace

zepCEdbTable::StoredDefinition::StoredDefinition() : Info{} {}
zepCEdbTable::StoredDefinition::~StoredDefinition() = default;

// An OID of 0 means no stored table is known yet, and flags of -1 mean the provider has not been
// asked; Open and GetProviderFlags fill them in.
zepCEdbTable::zepCEdbTable(zepCEdbDatabase *database, int tableId)
    : zepCUDSTable(database, tableId), m_StoredOid(0), m_ProviderFlags(DWORD(-1))
{
}

zepCEdbTable::zepCEdbTable(zepCEdbDatabase *database, int tableId, CEOID storedOid)
    : zepCUDSTable(database, tableId), m_StoredOid(storedOid), m_ProviderFlags(DWORD(-1))
{
}

zepCEdbTable::~zepCEdbTable() = default;

zepCEdbDatabase *zepCEdbTable::Database() const
{
    // The cast holds because both constructors take a zepCEdbDatabase. The result can be null,
    // which the callers that open handles check.
    return static_cast<zepCEdbDatabase *>(GetDatabase());
}

// ---- description records

int zepCEdbTable::BuildSortOrder(const zepCDbTableLayout *table, const zepCDbIndexLayout *index,
                                 SORTORDERSPECEX *out)
{
    std::memset(out, 0, sizeof *out);
    const int keys = index->GetFieldCount();
    // Checked before the loop below, which writes one entry per key into arrays of fixed size.
    if (keys > CEDB_MAXSORTPROP)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    out->wVersion = 2;
    out->wNumProps = WORD(keys);
    const std::uint32_t flags = index->GetFlags();
    // When bits 8 to 15 are all set, the low 16 bits of the index flags are taken over as they
    // are: 0xFF02 stays 0xFF02. Otherwise 0x2 is tested before 0x10, so index flags 0x12 give
    // 0x1200, 0x10 alone gives 0x200, and neither leaves 0.
    if ((flags & 0xFF00u) == 0xFF00u)
        out->wKeyFlags = WORD(flags & 0xFFFFu);
    else if (flags & 0x2)
        out->wKeyFlags = 0x1200;
    else if (flags & 0x10)
        out->wKeyFlags = 0x200;
    for (int k = 0; k < keys; ++k) {
        zepCUDSObjectPtr<zepCDbFieldLayout> field;
        if (!table->FindField(index->GetFieldOrdinal(k), &field))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        // The property id joins ordinal and type, so it must be built from the same layout as
        // BuildPropSpecs uses; otherwise the sort key would name a property the stored table does
        // not have.
        out->rgPropID[k] = MakePropID(WORD(field->GetOrdinal()), field->GetType());
        // Index flag 0x8 belongs to the index as a whole, so each key gets the same value.
        out->rgdwFlags[k] = (flags & 0x8) ? 1 : 0;
    }
    return UDS_OK;
}

int zepCEdbTable::BuildDatabaseInfo(zepCDbTableLayout *table, bool withSortOrders, CEDBASEINFOEX *out)
{
    std::memset(out, 0, sizeof *out);
    const zepstring_t &name = table->GetName();
    // Checked before CopyTo, which writes into the fixed name array of the record.
    if (name.GetLength() > MaxNameLength)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    out->wVersion = 2;
    out->dwFlags = 0x10017;
    name.CopyTo(out->szDbaseName);
    out->dwDbaseType = DWORD(table->GetId());
    // The record was cleared above, so stopping here leaves a sort order count of 0.
    // SuspendIndexes relies on this to describe the table without indexes.
    if (!withSortOrders)
        return UDS_OK;
    zepCUDSObjectPtr<zepCDbIndexLayoutEnum> walk;
    table->EnumDistinctIndexes(&walk);
    int count = 0;
    for (zepCDbIndexLayout *raw = nullptr; walk->Next(raw);) {
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        *&index = raw; // takes over the enumerator's reference
        // Tested before the write: exactly CEDB_MAXSORTORDER indexes fit, and one more fails here
        // instead of running past rgSortSpecs.
        if (count == CEDB_MAXSORTORDER)
            return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
        const int r = BuildSortOrder(table, index, &out->rgSortSpecs[count]);
        if (UdsFailed(r))
            return r;
        ++count;
    }
    out->wNumSortOrder = WORD(count);
    return UDS_OK;
}

// The specs borrow their name pointers from the layout's fields, so they are valid only while that
// layout lives unchanged. Rebuild keeps them through CopyRows, which matches old values to new
// properties by these names.
void zepCEdbTable::BuildPropSpecs(const zepCDbTableLayout *table, std::vector<CEPROPSPEC> &out)
{
    out.clear();
    for (const auto &field : table->GetFields()) {
        CEPROPSPEC spec{};
        spec.wVersion = 1;
        spec.propid = MakePropID(WORD(field->GetOrdinal()), field->GetType());
        // Field flag 0x4 becomes property flag 2; no other field flag reaches the stored
        // description.
        spec.dwFlags = (field->GetFlags() & 0x4) ? 2 : 0;
        spec.pwszPropName = const_cast<LPWSTR>(field->GetName().c_str());
        spec.cchPropName = DWORD(field->GetName().GetLength());
        out.push_back(spec);
    }
}

bool zepCEdbTable::PropertyMatches(const CEPROPSPEC &stored, const zepCDbFieldLayout *field)
{
    // The name is not compared here because SyncLayout has already found the stored property by
    // it. Property flags play no part, so a change of flags alone does not cause a rebuild.
    return OrdinalFromPropID(stored.propid) == WORD(field->GetOrdinal()) &&
           TypeFromPropID(stored.propid) == field->GetType();
}

bool zepCEdbTable::SortOrderMatches(const SORTORDERSPECEX &stored, const zepCDbIndexLayout *index)
{
    // A stored order matches when it has as many keys as the index and each stored key's ordinal
    // is one of the index's fields.
    if (stored.wNumProps != index->GetFieldCount())
        return false;
    for (int k = 0; k < stored.wNumProps && k < CEDB_MAXSORTPROP; ++k)
        if (!index->HasField(std::int16_t(OrdinalFromPropID(stored.rgPropID[k]))))
            return false;
    return true;
}

// ---- opening

int zepCEdbTable::Open(unsigned int flags)
{
    // Finds the stored table by name, settles a backup left by a rebuild, then either brings the
    // table in line with the layout or creates it. Flag 1 skips the layout comparison. Flag 2
    // answers UDS_E_LAYOUT_UPGRADE when the table is missing or a backup exists.
    zepCEdbDatabase *db = Database();
    if (!db || !udaIsHandle(db->GetSessionHandle()))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCDbTableLayout> table;
    if (!GetTableLayout(&table))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    const zepstring_t &name = table->GetName();

    CEOID oid = 0;
    int r = db->FindDatabase(name.c_str(), &oid);
    if (UdsFailed(r))
        return r;
    // FindDatabase succeeds with a positive code when the name is not there, so only UDS_OK means
    // found.
    const bool present = r == UDS_OK;
    const bool mustNotWrite = (flags & 2) != 0;
    if (mustNotWrite && !present)
        return UDS_E_LAYOUT_UPGRADE;
    // A rebuild that stopped part-way leaves the old table aside under the
    // backup name. It holds the rows when the table itself is missing, and
    // when references still name its rows (the remapping did not commit);
    // otherwise it is a leftover of a finished rebuild.
    const std::u16string backup = std::u16string(name.c_str()) + BackupSuffix;
    CEOID backupOid = 0;
    r = db->FindDatabase(backup.c_str(), &backupOid);
    if (UdsFailed(r))
        return r;
    if (r == UDS_OK && mustNotWrite)
        return UDS_E_LAYOUT_UPGRADE;
    if (r == UDS_OK) {
        // A missing table needs no further check: the backup is then the only copy of the rows.
        bool restore = !present;
        if (present) {
            r = BackupStillNeeded(table, backupOid, &restore);
            if (UdsFailed(r))
                return r;
            if (restore) {
                // The name has to be free before the backup can take it. If the work stops between
                // this delete and the rename, the next Open finds no table but a backup, and
                // restores it.
                r = DeleteStored(oid, name.c_str());
                if (UdsFailed(r))
                    return r;
            } else {
                // The result is not checked: a backup that stays is judged again at the next Open.
                DeleteStored(backupOid, backup.c_str());
            }
        }
        if (restore) {
            r = Rename(backupOid, backup.c_str(), name.c_str());
            if (UdsFailed(r))
                return r;
            // From here the restored table is treated like one found by name, so SyncLayout
            // compares it with the layout and can start the rebuild afresh.
            oid = backupOid;
        }
    }
    if (oid) {
        m_StoredOid = oid;
        if (!(flags & 1)) {
            r = SyncLayout();
            if (UdsFailed(r))
                return r;
        }
    } else {
        // A new table is built straight from the layout, sort orders included, so it needs no
        // SyncLayout.
        CEDBASEINFOEX info;
        r = BuildDatabaseInfo(table, true, &info);
        if (UdsFailed(r))
            return r;
        std::vector<CEPROPSPEC> props;
        const CEOID created = CreateStored(table, info, props);
        if (!created)
            return mappedLastError();
        m_StoredOid = created;
    }
    // Registered only after success; the error returns above leave before it, so a half-opened
    // table is not listed.
    db->AddOpenTable(m_TableId, this);
    return UDS_OK;
}

int zepCEdbTable::OpenCursor(int indexId, zepCUDSHandle **out)
{
    return OpenHandle(false, indexId, out);
}

int zepCEdbTable::OpenHandle(bool bypassCache, int indexId, zepCUDSHandle **out)
{
    zepCEdbDatabase *db = Database();
    zepCUDSObjectPtr<zepCEdbCursorCache> cache;
    if (db)
        db->GetCursorCache(&cache);
    // Bypassing works both ways: the cache is not searched here, and the new handle is not added
    // to it below. The layout work uses this, because a cached cursor could still stand on a table
    // about to be replaced.
    if (!bypassCache && cache && cache->Find(m_TableId, indexId, out))
        return UDS_OK;
    if (!db || !udaIsHandle(db->GetSessionHandle()))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCDbTableLayout> table;
    if (!GetTableLayout(&table))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // Declared outside the block because sortOrder points to it until UdaOpenDatabase has run.
    SORTORDERSPECEX sort;
    const SORTORDERSPECEX *sortOrder = nullptr;
    if (indexId != 0) {
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        if (!table->FindIndex(indexId, &index))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        const int r = BuildSortOrder(table, index, &sort);
        if (UdsFailed(r))
            return r;
        sortOrder = &sort;
    }
    // An OID of 0 makes the storage open by name, so after Rebuild has swapped the names this
    // reaches the new table.
    CEOID byName = 0;
    UDAHANDLE raw = UdaOpenDatabase(db->GetSessionHandle(), db->VolumeGuid(), &byName, table->GetName().c_str(),
                                    sortOrder, 0, nullptr);
    if (!udaIsHandle(raw))
        return mappedLastError();
    zepCUDSObjectPtr<zepCUDSHandle> handle(new zepCUDSHandle(raw));
    // Cache and caller share the one handle object. The cache must get it before Detach empties
    // the local pointer.
    if (!bypassCache && cache)
        cache->Add(m_TableId, indexId, handle);
    *out = handle.Detach();
    return UDS_OK;
}

int zepCEdbTable::GetProviderFlags(UDAHANDLE handle, DWORD *out)
{
    // The provider is asked once per table object. A failed call leaves the -1, so the next caller
    // asks again.
    if (m_ProviderFlags == DWORD(-1)) {
        DWORD flags = 0;
        if (!UdaGetProviderFlags(handle, &flags))
            return mappedLastError();
        m_ProviderFlags = flags;
    }
    if (out)
        *out = m_ProviderFlags;
    return UDS_OK;
}

// ---- layout synchronisation

int zepCEdbTable::ReadStoredDefinition(StoredDefinition &out)
{
    zepCUDSObjectPtr<zepCUDSHandle> handle;
    // A private handle that closes when this method returns, so the definition check leaves no
    // cursor open on a table that Rebuild may then rename and delete.
    int r = OpenHandle(true, 0, &handle);
    if (UdsFailed(r))
        return r;
    WORD count = 0;
    // The first call only asks for the number of properties, the second fills the vector of that
    // size. A table without properties counts as a failure.
    if (!UdaGetDatabaseProps(handle->GetUdaHandle(), &count, nullptr, nullptr) || count == 0)
        return mappedLastError();
    std::vector<zepCEdbPropSpec> specs(count);
    if (!UdaGetDatabaseProps(handle->GetUdaHandle(), &count, nullptr, specs.data()))
        return mappedLastError();
    out.Props.clear();
    // Bounded by both numbers, since the second call may write count again.
    for (WORD i = 0; i < count && i < specs.size(); ++i) {
        std::unique_ptr<zepCEdbPropSpec> spec(new zepCEdbPropSpec);
        spec->propid = specs[i].propid;
        spec->dwFlags = specs[i].dwFlags;
        std::memcpy(spec->pwszPropName, specs[i].pwszPropName, sizeof(WCHAR) * zepCEdbPropSpec::NameCapacity);
        // A name that fills the array would have no terminator, and SyncLayout builds strings from
        // it that run to the first zero.
        spec->pwszPropName[zepCEdbPropSpec::NameCapacity - 1] = 0;
        out.Props.push_back(std::move(spec));
    }
    BY_HANDLE_DB_INFORMATION info;
    std::memset(&info, 0, sizeof info);
    info.wVersion = 2;
    if (!UdaGetDBInformationByHandle(handle->GetUdaHandle(), &info))
        return mappedLastError();
    out.Info = info.infDatabase;
    return UDS_OK;
}

int zepCEdbTable::SyncLayout()
{
    zepCUDSObjectPtr<zepCDbTableLayout> table;
    if (!GetTableLayout(&table))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    StoredDefinition stored;
    // Compares stored properties and sort orders with the layout. Different fields need a rebuild
    // of the rows, while different indexes need only a new description written to the table.
    int r = ReadStoredDefinition(stored);
    if (UdsFailed(r))
        return r;
    // The map points into stored.Props, so stored has to outlive it.
    std::map<std::u16string, const CEPROPSPEC *> byName;
    for (const auto &spec : stored.Props)
        byName.emplace(std::u16string(spec->pwszPropName), spec.get());

    bool fieldsChanged = false;
    // Only the layout's fields are looked up. A stored property that the layout no longer has does
    // not start a rebuild by itself; it is dropped when another field causes one. A field whose
    // ordinal moves from 2 to 3 does start one.
    for (const auto &field : table->GetFields()) {
        auto it = byName.find(std::u16string(field->GetName().c_str()));
        if (it == byName.end() || !PropertyMatches(*it->second, field)) {
            fieldsChanged = true;
            break;
        }
    }

    bool describe = false;
    zepCUDSObjectPtr<zepCDbIndexLayoutEnum> walk;
    table->EnumDistinctIndexes(&walk);
    int distinct = 0;
    for (zepCDbIndexLayout *raw = nullptr; walk->Next(raw);) {
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        *&index = raw; // takes over the enumerator's reference
        ++distinct;
        bool matched = false;
        for (int s = 0; s < stored.Info.wNumSortOrder && s < CEDB_MAXSORTORDER && !matched; ++s)
            matched = SortOrderMatches(stored.Info.rgSortSpecs[s], index);
        if (!matched)
            describe = true;
    }
    // The loop above finds layout indexes that are not stored; the count finds the reverse. With
    // three stored orders and two layout indexes that both match, 2 != 3 still asks for a new
    // description.
    if (distinct != stored.Info.wNumSortOrder)
        describe = true;

    if (fieldsChanged) {
        // Row values carry property ids only, so CopyRows needs the old names by id to find where
        // each value goes.
        StoredNames names;
        for (const auto &spec : stored.Props)
            names.emplace(spec->propid, std::u16string(spec->pwszPropName));
        r = Rebuild(names, table);
        if (UdsFailed(r))
            return r;
        describe = true;
    }
    if (!describe)
        return UDS_OK;
    CEDBASEINFOEX info;
    r = BuildDatabaseInfo(table, true, &info);
    if (UdsFailed(r))
        return r;
    // After a rebuild m_StoredOid already names the new table, so the description goes to that
    // one.
    if (!UdaSetDatabaseInfo(Database()->VolumeGuid(), m_StoredOid, &info))
        return mappedLastError();
    return UDS_OK;
}

CEOID zepCEdbTable::CreateStored(zepCDbTableLayout *table, const CEDBASEINFOEX &info, std::vector<CEPROPSPEC> &props)
{
    // props is an output as well: Rebuild passes the same list on to CopyRows.
    BuildPropSpecs(table, props);
    return UdaCreateDatabase(Database()->VolumeGuid(), &info, WORD(props.size()), props.empty() ? nullptr : props.data());
}

int zepCEdbTable::Rename(CEOID oid, const char16_t *from, const char16_t *to)
{
    zepCEdbDatabase *db = Database();
    CEDBASEINFOEX info;
    std::memset(&info, 0, sizeof info);
    info.wVersion = 2;
    // This flag marks the name as the one valid member, so the cleared rest of the record does not
    // change type or sort orders.
    info.dwFlags = CEDB_VALIDNAME;
    zepstring_t(to).CopyTo(info.szDbaseName);
    if (!UdaSetDatabaseInfo(db->VolumeGuid(), oid, &info))
        return mappedLastError();
    // Both names now answer differently: one no longer exists and the other belongs to this OID. A
    // remembered answer for either would mislead the next FindDatabase.
    db->ForgetName(from);
    db->ForgetName(to);
    return UDS_OK;
}

int zepCEdbTable::DeleteStored(CEOID oid, const char16_t *name)
{
    zepCEdbDatabase *db = Database();
    if (!UdaDeleteDatabase(db->VolumeGuid(), oid))
        return mappedLastError();
    db->ForgetName(name);
    return UDS_OK;
}

int zepCEdbTable::Rebuild(const StoredNames &storedNames, zepCDbTableLayout *table)
{
    // Works in this order: create a table under a temporary name, copy the rows, rename the old
    // table to the backup name, give the new one the real name, remap references, delete the
    // backup. The old rows exist until the last step, so each failure before it can go back or
    // leave a state that Open can repair.
    zepCEdbDatabase *db = Database();
    CEDBASEINFOEX info;
    int r = BuildDatabaseInfo(table, true, &info);
    if (UdsFailed(r))
        return r;
    const std::u16string name(table->GetName().c_str());

    // A free temporary name; the counters accumulate (__TEMP, __TEMP1,
    // __TEMP12, ...) as they always have.
    std::u16string temp = name + TempSuffix;
    // The loop must end: each round adds at least one digit, so the name either turns out free or
    // grows past MaxNameLength.
    for (unsigned n = 1;; ++n) {
        if (temp.size() > std::size_t(MaxNameLength))
            return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
        r = db->FindDatabase(temp.c_str(), nullptr);
        if (UdsFailed(r))
            return r;
        if (r == UDS_S_NOTHING)
            break;
        temp += decimal(n);
    }
    const std::u16string backup = name + BackupSuffix;
    // Tested before anything is created, so a name too long for the later swap leaves nothing to
    // clean up.
    if (backup.size() > std::size_t(MaxNameLength))
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);

    std::memset(info.szDbaseName, 0, sizeof info.szDbaseName);
    zepstring_t(temp.c_str()).CopyTo(info.szDbaseName);
    std::vector<CEPROPSPEC> props;
    const CEOID newOid = CreateStored(table, info, props);
    if (!newOid)
        return mappedLastError();

    // Kept because m_StoredOid changes to the new table further down, while the way back and the
    // final delete still need the old one.
    const CEOID oldOid = m_StoredOid;
    OidMap oids;
    {
        // The block ends the life of both cursors before the tables are renamed below.
        CEOID target = newOid;
        UDAHANDLE rawTarget =
            UdaOpenDatabase(db->GetSessionHandle(), db->VolumeGuid(), &target, temp.c_str(), nullptr, 0, nullptr);
        if (!udaIsHandle(rawTarget)) {
            // The error is taken before the delete, whose own storage call could replace it.
            r = mappedLastError();
            DeleteStored(newOid, temp.c_str());
            return r;
        }
        zepCUDSObjectPtr<zepCUDSHandle> targetHandle(new zepCUDSHandle(rawTarget));
        zepCUDSObjectPtr<zepCUDSHandle> source;
        r = OpenHandle(true, 0, &source);
        if (UdsSucceeded(r))
            r = CopyRows(props, storedNames, table, source->GetUdaHandle(), targetHandle->GetUdaHandle(), oids);
        if (UdsFailed(r)) {
            // Released first so that no cursor is open on the temporary table when it is deleted.
            targetHandle.Release();
            source.Release();
            DeleteStored(newOid, temp.c_str());
            return r;
        }
    }

    // The old table keeps every row until the new one holds the name; a
    // backup name still taken is a leftover of a rebuild that completed.
    CEOID stale = 0;
    r = db->FindDatabase(backup.c_str(), &stale);
    if (r == UDS_OK)
        r = DeleteStored(stale, backup.c_str());
    // No leftover backup is a positive answer and counts as success here; a leftover that could
    // not be deleted stops the swap before the old table is touched.
    if (UdsSucceeded(r))
        r = Rename(oldOid, name.c_str(), backup.c_str());
    if (UdsFailed(r)) {
        // The old table still has its name at this point, so dropping the copy restores the state
        // before the rebuild.
        DeleteStored(newOid, temp.c_str());
        return r;
    }
    // The buffer holds the longer temporary name; clearing it keeps the tail of that name out of
    // the shorter one.
    std::memset(info.szDbaseName, 0, sizeof info.szDbaseName);
    zepstring_t(name.c_str()).CopyTo(info.szDbaseName);
    if (!UdaSetDatabaseInfo(db->VolumeGuid(), newOid, &info)) {
        r = mappedLastError();
        // Should this fail too, the next open finds the backup and renames it.
        if (UdsSucceeded(Rename(oldOid, backup.c_str(), name.c_str())))
            DeleteStored(newOid, temp.c_str());
        return r;
    }
    // The rename above went straight to the storage and not through Rename, so the two names have
    // to be forgotten here.
    db->ForgetName(temp.c_str());
    db->ForgetName(name.c_str());
    m_StoredOid = newOid;
    // Cursors on the old table must not be handed out again.
    zepCUDSObjectPtr<zepCEdbCursorCache> cache;
    db->GetCursorCache(&cache);
    cache->Clear();

    // Runs after the swap because a table can refer to itself: its own rows are then opened by
    // name, and that name must already reach the new table.
    r = RemapReferences(oids, table);
    if (UdsFailed(r)) {
        // The references still name the old rows: back to the old table.
        if (UdsSucceeded(Rename(newOid, name.c_str(), temp.c_str()))) {
            m_StoredOid = oldOid;
            if (UdsSucceeded(Rename(oldOid, backup.c_str(), name.c_str())))
                DeleteStored(newOid, temp.c_str());
        }
        return r;
    }
    // The rebuilt table is complete; a backup that cannot go now is removed
    // by the next rebuild.
    DeleteStored(oldOid, backup.c_str());
    return UDS_OK;
}

void zepCEdbTable::FillDefaults(zepCDbTableLayout *table, std::vector<Value> &values)
{
    const auto &fields = table->GetFields();
    values.clear();
    // One slot per field in layout order. CopyRows fills slot ordinal - 1, so the layout's
    // ordinals have to run from 1 without gaps for slot and field to agree.
    values.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        values[i] = fields[i]->GetDefaultValue();
        values[i].SetEdbType(fields[i]->GetType());
        values[i].SetPropId(WORD(fields[i]->GetOrdinal()));
    }
}

int zepCEdbTable::CopyRows(const std::vector<CEPROPSPEC> &newProps, const StoredNames &storedNames,
                           zepCDbTableLayout *table, UDAHANDLE source, UDAHANDLE target, OidMap &oids)
{
    zepCEdbDatabase *db = Database();
    // Each value travels by name: its old property id gives the old name, the name gives the new
    // property, and that one's ordinal gives the slot. A field "City" that was ordinal 2 and is
    // now 3 lands in values[2].
    std::map<std::u16string, const CEPROPSPEC *> byName;
    for (const CEPROPSPEC &spec : newProps)
        byName.emplace(std::u16string(spec.pwszPropName, spec.cchPropName), &spec);
    DWORD providerFlags = 0;
    int r = GetProviderFlags(source, &providerFlags);
    if (UdsFailed(r))
        return r;

    std::vector<Value> values;
    std::vector<CEPROPVAL> out;
    return walkRows(source, providerFlags, db->VolumeGuid(), [&](CEOID oldOid, const CEPROPVAL *read, WORD count) {
        // Refilled for each row, so a field this row lacks gets its default and not the previous
        // row's value.
        FillDefaults(table, values);
        for (WORD i = 0; i < count; ++i) {
            auto named = storedNames.find(read[i].propid);
            // The names come from the stored description, so an id that is not among them means
            // description and rows disagree; the copy stops instead of losing the value.
            if (named == storedNames.end())
                return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
            auto spec = byName.find(named->second);
            if (spec == byName.end())
                continue; // the layout dropped it
            const WORD type = TypeFromPropID(spec->second->propid);
            const WORD ordinal = OrdinalFromPropID(spec->second->propid);
            // Ordinals start at 1. With three fields, 0 and 4 are refused, because either would
            // index outside values.
            if (ordinal == 0 || ordinal > values.size())
                return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
            Value v;
            v.FromPropVal(read[i]);
            // Null needs no conversion, and neither does a value already of the new type. A value
            // that cannot be converted ends the whole copy, and Rebuild then drops the new table
            // and keeps the old.
            if (!v.IsNull() && v.GetType() != zepCEdbVarData::FromEdbType(type) &&
                !v.ChangeType(zepCEdbVarData::FromEdbType(type)))
                return UDS_TRACE_ERROR(UDS_E_CONVERT_DB);
            v.SetEdbType(type);
            v.SetPropId(ordinal);
            values[ordinal - 1] = v;
            values[ordinal - 1].SetFlags(v.GetFlags());
        }
        out.assign(values.size(), CEPROPVAL{});
        // Position i writes ordinal i + 1, the reverse of the slot rule above.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i].ToPropVal(out[i], WORD(i + 1));
        // Record OID 0 asks for a new row, so the copied row gets another OID than the old one.
        const CEOID written = UdaWriteRecordProps(target, 0, WORD(out.size()), out.empty() ? nullptr : out.data());
        if (!written)
            return mappedLastError();
        // This pair is what RemapReferences later uses to turn old row references into new ones.
        oids[oldOid] = written;
        return UDS_OK;
    });
}

int zepCEdbTable::FindReferences(zepCDbTableLayout *table, std::vector<Reference> &out)
{
    out.clear();
    zepCDbLayout *layout = table->GetLayout();
    if (!layout)
        return UDS_OK;
    // References that hold this table's row OIDs: owned by it, no owner
    // index; the link is the first key field of the referencing index.
    for (const auto &entry : layout->GetRefs()) {
        zepCDbRefLayout *ref = entry.second;
        // The owning side is compared with this table; the target side is the table that holds the
        // OIDs. References with an owner index, or with a part missing, are left out.
        if (!ref || ref->GetOwnerIndex() || !ref->GetTargetIndex() || !ref->GetTable() ||
            ref->GetTable()->GetId() != table->GetId())
            continue;
        zepCDbTableLayout *referencing = ref->GetTargetTable();
        const zepCDbIndexLayout *index = ref->GetTargetIndex();
        if (!referencing || index->GetFieldCount() < 1)
            continue;
        zepCUDSObjectPtr<zepCDbFieldLayout> field;
        if (!referencing->FindField(index->GetFieldOrdinal(0), &field))
            return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
        // The entry borrows the table pointer from the layout, so it must not outlive the layout.
        out.push_back(Reference{referencing, MakePropID(WORD(field->GetOrdinal()), field->GetType())});
    }
    return UDS_OK;
}

int zepCEdbTable::BackupStillNeeded(zepCDbTableLayout *table, CEOID backupOid, bool *needed)
{
    *needed = false;
    zepCEdbDatabase *db = Database();
    std::vector<Reference> refs;
    int r = FindReferences(table, refs);
    // Without references there is nothing that could still name an old row, so the answer stays
    // false and Open drops the backup.
    if (UdsFailed(r) || refs.empty())
        return r;
    // A raw handle: opening the tables here would skip their own layout
    // check later.
    auto openRaw = [&](CEOID oid, const char16_t *name, zepCUDSObjectPtr<zepCUDSHandle> &out, DWORD *flags) {
        CEOID id = oid;
        // Opens by OID when one is given with a null name, and by name when the OID is 0; the
        // calls below use one form each.
        UDAHANDLE raw = UdaOpenDatabase(db->GetSessionHandle(), db->VolumeGuid(), &id, name, nullptr, 0, nullptr);
        if (!udaIsHandle(raw))
            return mappedLastError();
        // Owned before the flags are asked for, so the cursor is closed if that call fails.
        // Assigning also drops the handle of the table looked at before.
        out = new zepCUDSHandle(raw);
        *flags = 0;
        if (!UdaGetProviderFlags(raw, flags))
            return mappedLastError();
        return UDS_OK;
    };
    std::set<CEOID> backupRows;
    zepCUDSObjectPtr<zepCUDSHandle> handle;
    DWORD flags = 0;
    r = openRaw(backupOid, nullptr, handle, &flags);
    if (UdsSucceeded(r))
        r = walkRows(handle->GetUdaHandle(), flags, db->VolumeGuid(), [&](CEOID oid, const CEPROPVAL *, WORD) {
            backupRows.insert(oid);
            return UDS_OK;
        });
    // An empty backup holds no row that anything could refer to.
    if (UdsFailed(r) || backupRows.empty())
        return r;
    for (const Reference &ref : refs) {
        r = openRaw(0, ref.Table->GetName().c_str(), handle, &flags);
        if (UdsFailed(r))
            return r;
        r = walkRows(handle->GetUdaHandle(), flags, db->VolumeGuid(), [&](CEOID, const CEPROPVAL *values, WORD count) {
            const CEPROPVAL *v = FindValue(values, count, ref.Field);
            // A flagged value holds no OID and must not be looked up. With backup rows 10 and 11,
            // one reference to 11 is enough to keep the backup. The walk still finishes this
            // table; the remaining ones are then skipped.
            if (v && !(v->wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE)) && backupRows.count(v->val.ulVal))
                *needed = true;
            return UDS_OK;
        });
        if (UdsFailed(r) || *needed)
            return r;
    }
    return UDS_OK;
}

int zepCEdbTable::RemapReferences(const OidMap &oids, zepCDbTableLayout *table)
{
    zepCEdbDatabase *db = Database();
    // No row was copied, so no reference can name an old one that has a successor.
    if (oids.empty())
        return UDS_OK;
    zepCUDSObjectPtr<zepCUDSContext> context;
    db->GetContext(&context);
    // Lives until the method returns, so the table opens and walks below all happen while it is in
    // place.
    std::unique_ptr<zepCCursorCacheBypass> noCache;
    if (context)
        noCache.reset(new zepCCursorCacheBypass(context));

    std::vector<Reference> refs;
    int r = FindReferences(table, refs);
    if (UdsFailed(r))
        return r;
    // Holds a reference to each table so that it stays open through the writes below.
    struct Target {
        zepCUDSObjectPtr<zepCEdbTable> Table;
        CEPROPID Field;
    };
    // The tables are opened before the transaction begins, because opening one can itself create
    // or rebuild stored tables.
    std::vector<Target> targets;
    for (const Reference &ref : refs) {
        Target t;
        if (ref.Table->GetId() == m_TableId) {
            // Not opened again: a second open would take the backup that
            // still exists for the old rows named here.
            t.Table = this;
        } else {
            zepCUDSObjectPtr<zepCUDSTable> opened;
            r = db->OpenTable(ref.Table->GetId(), 0, &opened);
            if (UdsFailed(r))
                return r;
            t.Table = static_cast<zepCEdbTable *>(opened.operator->());
        }
        t.Field = ref.Field;
        targets.push_back(t);
    }
    if (targets.empty())
        return UDS_OK;

    // All references change together or none does.
    const bool ownTransaction = !db->IsInTransaction();
    // Inside a transaction that is already open no second one is begun, and ending it, also after
    // a failure here, stays with whoever began it.
    if (ownTransaction && !UdaBeginTransaction(db->GetSessionHandle(), 1))
        return mappedLastError();
    for (Target &t : targets) {
        zepCUDSObjectPtr<zepCUDSHandle> handle;
        r = t.Table->OpenHandle(true, 0, &handle);
        if (UdsFailed(r))
            break;
        DWORD providerFlags = 0;
        r = t.Table->GetProviderFlags(handle->GetUdaHandle(), &providerFlags);
        if (UdsFailed(r))
            break;
        // The changes are collected first and written after the walk, so no row changes while the
        // cursor is still moving over the table.
        std::vector<std::pair<CEOID, CEOID>> changes;
        r = walkRows(handle->GetUdaHandle(), providerFlags, db->VolumeGuid(),
                     [&](CEOID oid, const CEPROPVAL *values, WORD count) {
                         const CEPROPVAL *found = FindValue(values, count, t.Field);
                         // A field that is missing altogether means the table does not fit its
                         // layout and stops the remapping. One that is present but flagged is an
                         // empty reference and is left as it is.
                         if (!found)
                             return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
                         if (!(found->wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE))) {
                             // With 10 mapped to 50, a row 7 that holds 10 is noted as (7, 50). A
                             // value without an entry in the map is left unchanged.
                             auto mapped = oids.find(found->val.ulVal);
                             if (mapped != oids.end())
                                 changes.emplace_back(oid, mapped->second);
                         }
                         return UDS_OK;
                     });
        for (std::size_t i = 0; UdsSucceeded(r) && i < changes.size(); ++i) {
            // Only the reference field is passed, so the row's other properties keep their values.
            CEPROPVAL v{};
            v.propid = t.Field;
            v.val.ulVal = changes[i].second;
            if (!UdaWriteRecordProps(handle->GetUdaHandle(), changes[i].first, 1, &v))
                r = mappedLastError();
            else if (context)
                context->IncTableChangeCount(t.Table->GetTableId());
        }
        if (UdsFailed(r))
            break;
    }
    if (ownTransaction) {
        // A failed commit becomes the result and leads into the rollback below, so the caller
        // learns that the references did not change.
        if (UdsSucceeded(r) && !UdaEndTransaction(db->GetSessionHandle(), TRUE))
            r = mappedLastError();
        if (UdsFailed(r))
            UdaEndTransaction(db->GetSessionHandle(), FALSE);
    }
    return r;
}

// ---- indexes and extractors

int zepCEdbTable::SuspendIndexes(bool suspend)
{
    zepCUDSObjectPtr<zepCDbTableLayout> table;
    if (!GetTableLayout(&table))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    CEDBASEINFOEX info;
    // Suspending writes a description with a sort order count of 0; resuming writes the layout's
    // distinct indexes back. It works on m_StoredOid, so the table must have been opened before.
    const int r = BuildDatabaseInfo(table, !suspend, &info);
    if (UdsFailed(r))
        return r;
    if (!UdaSetDatabaseInfo(Database()->VolumeGuid(), m_StoredOid, &info))
        return mappedLastError();
    return UDS_OK;
}

int zepCEdbTable::OpenExtractor(int mode, const int *specWords, int wordCount, zepCUDSExtractor **out)
{
    // Only 0 and 1 are accepted, because the mode goes to the storage as a plain yes or no and any
    // other number would pass as 1.
    if (mode != 0 && mode != 1)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCEdbDatabase *db = Database();
    if (!db || !out)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    UDAHANDLE extractor = UdaOpenExtractor(db->GetSessionHandle(), db->VolumeGuid(), m_StoredOid,
                                           const_cast<int *>(specWords), wordCount, mode != 0);
    if (!udaIsHandle(extractor))
        return mappedLastError();
    // The extractor object gets the raw handle at once; Detach then passes its reference to the
    // caller.
    zepCUDSObjectPtr<zepCUDSExtractor> made(new zepCEdbExtractor(extractor));
    *out = made.Detach();
    return UDS_OK;
}
