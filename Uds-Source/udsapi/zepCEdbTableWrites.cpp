// EDB table: selecting rowsets and writing records with their Root rows
// and QuickSpell rows.
//
// The Root and QuickSpell rows are written before the record's own row; a
// failing record write leaves them written unless the caller's transaction
// rolls back (a record's Save always runs inside one).
#include "zepCEdbTable.h"

#include "UdsRecordId.h"
#include "UdsResult.h"
#include "UdsText.h"
#include "udaapi.h"
#include "zepBCEdbRowsetScroll.h"
#include "zepCDbFieldLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCEdbDatabase.h"
#include "zepCEdbRecFetch.h"
#include "zepCEdbRowset.h"
#include "zepCStdVariantT.h"
#include "zepCUDSContext.h"
#include "zepCUDSInMemRowset.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRestriction.h"
#include "zepstring_t.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

typedef zepCStdVariantT<zepCEdbVarData> Value;

// Field ordinals of the built-in tables.
enum : int { RootType = 1, RootTimeStamp = 2, RootFlags = 3, RootMaskLow = 4, RootMaskHigh = 5 };
enum : int { QsValue = 1, QsOrdinal = 2, QsRoot = 3, QsType = 4 };

bool isEntityTable(const zepCDbTableLayout *layout)
{
    return layout->GetId() >= zepCDbLayout::FirstEntityTableId && !(layout->GetFlags() & zepCDbTableLayout::FlagNoRootLink);
}

int mappedLastError()
{
    return UDS_TRACE_ERROR(UdaLastErrorToUds());
}

// True when both hold the same stored form: type, flags and value bits
// (texts and blobs by content).
bool sameValue(const Value &a, const Value &b)
{
    CEPROPVAL x, y;
    a.ToPropVal(x, 0);
    b.ToPropVal(y, 0);
    if (WORD(x.propid) != WORD(y.propid) || x.wFlags != y.wFlags)
        return false;
    if (a.IsNull())
        return true;
    switch (WORD(x.propid)) {
    case CEVT_I2:
    case CEVT_UI2:
        return x.val.uiVal == y.val.uiVal;
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
        return x.val.ulVal == y.val.ulVal;
    case CEVT_R8:
        return std::memcmp(&x.val.dblVal, &y.val.dblVal, sizeof(double)) == 0;
    case CEVT_FILETIME:
        return x.val.filetime.dwLowDateTime == y.val.filetime.dwLowDateTime
            && x.val.filetime.dwHighDateTime == y.val.filetime.dwHighDateTime;
    case CEVT_LPWSTR:
        if (!x.val.lpwstr || !y.val.lpwstr)
            return x.val.lpwstr == y.val.lpwstr;
        return UdsWcsCmp(x.val.lpwstr, y.val.lpwstr) == 0;
    case CEVT_BLOB:
    case CEVT_STREAM:
    case CEVT_RECID:
        if (x.val.blob.dwCount != y.val.blob.dwCount || !x.val.blob.lpb != !y.val.blob.lpb)
            return false;
        return !x.val.blob.dwCount || !x.val.blob.lpb
            || std::memcmp(x.val.blob.lpb, y.val.blob.lpb, x.val.blob.dwCount) == 0;
    default:
        return false;
    }
}

// True when the store keeps the value exactly as given, so that reading the
// written row back would hand the record nothing new: numbers other than
// NaN, dates, texts, nulls of these, and non-empty byte values, each of its
// field's own type. Streams (and anything else) are read back.
bool storedAsGiven(const CEPROPVAL &v, WORD fieldType)
{
    const WORD type = TypeFromPropID(v.propid);
    if (type != fieldType)
        return false;
    const bool null = (v.wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE)) != 0;
    switch (type) {
    case CEVT_I2:
    case CEVT_UI2:
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
    case CEVT_FILETIME:
        return true;
    case CEVT_R8:
        return null || !std::isnan(v.val.dblVal);
    case CEVT_LPWSTR:
        return null || v.val.lpwstr != nullptr;
    case CEVT_BLOB:
    case CEVT_RECID:
        return !null && v.val.blob.lpb && v.val.blob.dwCount;
    default:
        return false;
    }
}

} // namespace

int zepCEdbTable::Select(zepCUDSRestriction *restriction, zepCUDSRowset **out)
{
    *out = nullptr;
    zepCUDSObjectPtr<zepCEdbRowset> rowset(new zepCEdbRowset(this, restriction));
    int r = rowset->Open();
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    zepCUDSObjectPtr<zepCUDSSortPred> predicate;
    if (restriction)
        restriction->GetSortPredicate(&predicate);
    if (!predicate) {
        *out = rowset.Detach();
        return UDS_OK;
    }
    zepCUDSObjectPtr<zepCUDSInMemRowset> sorted(new zepCUDSInMemRowset);
    // Every row gets its own record: they all live on in the copy.
    rowset->SetFetchMode(1);
    r = sorted->Fill(rowset);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    r = sorted->Sort(predicate);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    *out = sorted.Detach();
    return UDS_OK;
}

int zepCEdbTable::WriteRecord(zepCUDSRecord *record)
{
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSObjectPtr<zepCUDSContext> context;
    Database()->GetContext(&context);
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!context || !GetTableLayout(&layout))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);

    const bool insert = record->GetOid() == 0;
    int r = MaintainRoot(record, insert ? WriteInsert : WriteUpdate);
    if (r < 0)
        return UDS_TRACE_ERROR(r);

    const std::uint64_t modified = record->GetModifiedMask();
    const int rootLink = layout->GetRootLinkOrdinal();
    const int count = record->GetValueCount();
    std::vector<CEPROPVAL> values;
    values.reserve(std::size_t(count));
    // A new row's record ids are made here and written as given, so the
    // record learns them without reading the row back. The row is still read
    // back when more are wanted than fit here, or when the store keeps a
    // value in another form than the record's.
    enum { MadeIdsMax = 4 };
    unsigned char madeIds[MadeIdsMax][16];
    int madeOrdinals[MadeIdsMax];
    int made = 0;
    bool readBack = false;
    for (int ordinal = 1; ordinal <= count; ++ordinal) {
        if (!insert && ordinal == rootLink && m_TableId >= zepCDbLayout::FirstEntityTableId)
            continue;
        const Value *value = record->GetValue(ordinal);
        if (!value)
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        const WORD fieldType = value->GetEdbType();
        const bool changed = (modified >> (ordinal - 1)) & 1;
        const bool recordId = fieldType == CEVT_RECID;
        if (!insert && (!changed || recordId))
            continue;
        CEPROPVAL out;
        if (insert && recordId && !changed) {
            if (made == MadeIdsMax) {
                // The provider fills it; the read-back tells its value.
                readBack = true;
                continue;
            }
            UdsNewRecordId(madeIds[made]);
            std::memset(&out, 0, sizeof out);
            out.propid = MakePropID(WORD(ordinal), CEVT_RECID);
            out.val.blob.dwCount = sizeof madeIds[made];
            out.val.blob.lpb = madeIds[made];
            madeOrdinals[made++] = ordinal;
        } else {
            value->ToPropVal(out, static_cast<unsigned short>(ordinal));
            if (insert && !storedAsGiven(out, fieldType))
                readBack = true;
        }
        values.push_back(out);
    }
    // Nothing but the ids the store would make: nothing to write.
    if (values.size() == std::size_t(made))
        return UDS_OK;

    zepCUDSObjectPtr<zepCUDSHandle> handle;
    r = OpenCursor(0, &handle);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    const CEOID oid = UdaWriteRecordProps(handle->GetUdaHandle(), record->GetOid(), WORD(values.size()), values.data());
    if (!oid)
        return mappedLastError();
    context->IncTableChangeCount(m_TableId);

    if (made && !readBack) {
        const bool wasModified = record->IsModified();
        for (int i = 0; i < made; ++i) {
            CEPROPVAL id = {};
            id.propid = MakePropID(WORD(madeOrdinals[i]), CEVT_RECID);
            id.val.blob.dwCount = sizeof madeIds[i];
            id.val.blob.lpb = madeIds[i];
            Value kept;
            kept.FromPropVal(id);
            if (!record->SetValue(madeOrdinals[i], kept))
                return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        }
        if (!wasModified)
            record->SetModified(false);
    }
    if (readBack) {
        zepCUDSObjectPtr<zepCUDSRecord> stored;
        r = ReadStoredRow(handle, oid, &stored);
        if (r != 0)
            return UDS_TRACE_ERROR(r < 0 ? r : UDS_E_NOT_OBJECT);
        // The record takes over the stored values (the provider's record
        // ids, and whatever the store keeps in another form); fields it
        // already holds as stored are not copied again.
        const int link = layout->GetRootLinkOrdinal();
        const bool wasModified = record->IsModified();
        for (int ordinal = 1; ordinal <= stored->GetValueCount(); ++ordinal) {
            if (ordinal == link)
                continue;
            const Value *now = record->GetValue(ordinal);
            const Value *kept = stored->GetValue(ordinal);
            if (!kept)
                return UDS_TRACE_ERROR(UDS_E_INTERNAL);
            if ((!now || !sameValue(*now, *kept)) && !record->SetValue(ordinal, *kept))
                return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        }
        if (!wasModified)
            record->SetModified(false);
    }
    record->SetOid(oid);
    return UDS_OK;
}

int zepCEdbTable::ReadStoredRow(zepCUDSHandle *handle, CEOID oid, zepCUDSRecord **out)
{
    *out = nullptr;
    // What loading the row through the context would do, without a
    // restriction and rowset around the one seek and read: the row is read
    // on the handle that has just written it, by the rowsets' own fetcher.
    if (!UdaSeekDatabase(handle->GetUdaHandle(), zepBCEdbRowsetScroll::StoreSeekOid, oid, 0, nullptr)) {
        const int r = UdaLastErrorToUds();
        return r == UDS_S_NO_MORE_ROWS ? r : UDS_TRACE_ERROR(r);
    }
    zepCUDSObjectPtr<zepCEdbRecFetch> fetch(new zepCEdbRecFetch(handle, this, nullptr, zepCEdbRecFetch::ModeNoRecycle));
    const int r = fetch->Fetch(out);
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}

int zepCEdbTable::DeleteRecord(zepCUDSRecord *record)
{
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    if (record->GetOid() == 0)
        return UDS_OK;
    zepCUDSObjectPtr<zepCUDSHandle> handle;
    int r = OpenCursor(0, &handle);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    if (!UdaDeleteRecord(handle->GetUdaHandle(), record->GetOid()))
        return mappedLastError();
    zepCUDSObjectPtr<zepCUDSContext> context;
    Database()->GetContext(&context);
    if (context)
        context->IncTableChangeCount(m_TableId);
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!GetTableLayout(&layout))
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    if (!layout->HasRootLink())
        return UDS_OK;
    r = MaintainRoot(record, WriteDelete);
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}

int zepCEdbTable::MaintainRoot(zepCUDSRecord *record, int mode)
{
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!GetTableLayout(&layout))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    if (!isEntityTable(layout))
        return UDS_OK;

    zepCUDSObjectPtr<zepCUDSContext> context;
    Database()->GetContext(&context);
    if (!context)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCUDSRecord> root;
    if (mode != WriteInsert && record->GetRootOid() != 0) {
        // -65557: the Root row is gone; a new one takes its place.
        const int r = context->LoadRecord(record->GetRootOid(), zepCDbLayout::RootTableId, &root);
        if (r < 0 && r != UDS_E_NOT_OBJECT)
            return UDS_TRACE_ERROR(r);
    }
    const FILETIME stamp = Database()->GetTimeStamp();

    std::uint32_t rootOid = 0;
    if (mode != WriteDelete || !root) {
        if (mode == WriteDelete)
            return UDS_OK;
        // A new row whose Root record is linked in memory (a graph being
        // saved) gets that one, else the graph would write a second Root row.
        if (!root && mode == WriteInsert)
            record->FindRootRecord(&root);
        if (!root && mode == WriteInsert) {
            // A new Root row that no record holds: stored straight from the
            // values its record would write.
            const int r = WriteNewRootRow(context, stamp, &rootOid);
            if (r < 0)
                return UDS_TRACE_ERROR(r);
        } else {
            if (!root) {
                const int r = context->NewTableRecord(zepCDbLayout::RootTableId, &root);
                if (r < 0)
                    return UDS_TRACE_ERROR(r);
                if (!root)
                    return UDS_TRACE_ERROR(UDS_E_INTERNAL);
            }
            const int r = StampRoot(root, record, stamp, mode);
            if (r < 0)
                return UDS_TRACE_ERROR(r);
        }
    }

    if (root)
        rootOid = root->GetOid();
    if (rootOid == 0)
        return UDS_TRACE_ERROR(UDS_E_65544);
    if (mode == WriteInsert && !record->SetRootOid(rootOid))
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    const int r = UpdateQuickSpell(record, root, rootOid, mode);
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}

int zepCEdbTable::StampRoot(zepCUDSRecord *root, zepCUDSRecord *record, const FILETIME &stamp, int mode)
{
    if (!root->SetValue(RootType, Value(m_TableId)) || !root->SetValue(RootTimeStamp, Value(stamp))
        || !root->SetValue(RootFlags, Value(0)))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    std::uint64_t mask = 0;
    if (mode == WriteUpdate) {
        const Value *low = root->GetValue(RootMaskLow);
        const Value *high = root->GetValue(RootMaskHigh);
        if (!low || !high)
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        mask = std::uint64_t(static_cast<unsigned int>(*low)) | (std::uint64_t(static_cast<unsigned int>(*high)) << 32);
        mask |= record->GetModifiedMask();
    }
    // The halves go in as the fields' own signed type, bit for bit.
    if (!root->SetValue(RootMaskLow, Value(static_cast<int>(static_cast<unsigned int>(mask))))
        || !root->SetValue(RootMaskHigh, Value(static_cast<int>(static_cast<unsigned int>(mask >> 32)))))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    const int r = root->WriteSelf();
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}

int zepCEdbTable::WriteNewRootRow(zepCUDSContext *context, const FILETIME &stamp, std::uint32_t *oid)
{
    *oid = 0;
    zepCUDSObjectPtr<zepCUDSTable> table;
    int r = Database()->OpenTable(zepCDbLayout::RootTableId, 1, &table);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    zepCUDSObjectPtr<zepCUDSHandle> handle;
    r = static_cast<zepCEdbTable *>(static_cast<zepCUDSTable *>(table))->OpenCursor(0, &handle);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    // Type, TimeStamp, Flags 0 and a change mask of 0, as a new Root
    // record's write stores them.
    CEPROPVAL values[5] = {};
    values[0].propid = MakePropID(RootType, CEVT_I4);
    values[0].val.lVal = m_TableId;
    values[1].propid = MakePropID(RootTimeStamp, CEVT_FILETIME);
    values[1].val.filetime = stamp;
    values[2].propid = MakePropID(RootFlags, CEVT_I4);
    values[3].propid = MakePropID(RootMaskLow, CEVT_I4);
    values[4].propid = MakePropID(RootMaskHigh, CEVT_I4);
    const CEOID written = UdaWriteRecordProps(handle->GetUdaHandle(), 0, 5, values);
    if (!written)
        return mappedLastError();
    context->IncTableChangeCount(zepCDbLayout::RootTableId);
    *oid = written;
    return UDS_OK;
}

int zepCEdbTable::UpdateQuickSpell(zepCUDSRecord *record, zepCUDSRecord *root, std::uint32_t rootOid, int mode)
{
    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!GetTableLayout(&layout))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    if (!layout->HasRootLink() || !layout->HasQuickSpellFields())
        return UDS_OK;
    std::set<int> fields;
    for (const auto &field : layout->GetFields())
        if (field->GetFlags() & zepCDbFieldLayout::FlagQuickSpell)
            fields.insert(field->GetOrdinal());
    if (fields.empty())
        return UDS_OK;
    const std::uint64_t modified = record->GetModifiedMask();

    zepCUDSObjectPtr<zepCUDSRowset> rows;
    int walk = UDS_S_NO_MORE_ROWS;
    if (mode != WriteInsert) {
        if (!root)
            return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
        // The Root row's children through its reference to the QuickSpell
        // table (the ROID index).
        int r = root->OpenRelated(zepCDbLayout::QuickSpellRefId, nullptr, &rows, 1);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        if (!rows)
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        walk = rows->MoveFirst();
        if (walk < 0)
            return UDS_TRACE_ERROR(walk);
        rows->DetachCached();
    }
    if (mode == WriteDelete) {
        if (walk != 0)
            return UDS_OK;
        const int r = rows->DeleteAll();
        return r < 0 ? UDS_TRACE_ERROR(r) : r;
    }

    while (walk == 0) {
        zepCUDSObjectPtr<zepCUDSRecord> row;
        int r = rows->GetRecord(&row);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        const Value *ordinalValue = row->GetValue(QsOrdinal);
        if (!ordinalValue)
            return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
        const int ordinal = *ordinalValue;
        if (fields.count(ordinal)) {
            if (ordinal >= 1 && ordinal <= 64 && ((modified >> (ordinal - 1)) & 1)) {
                r = WriteQuickSpellRow(row, rootOid, record, ordinal);
                if (r < 0)
                    return UDS_TRACE_ERROR(r);
            }
            fields.erase(ordinal);
        } else {
            r = row->Delete();
            if (r < 0)
                return UDS_TRACE_ERROR(r);
        }
        row.Release();
        walk = rows->MoveNext();
        if (walk < 0)
            return UDS_TRACE_ERROR(walk);
    }

    zepCUDSObjectPtr<zepCUDSContext> context;
    Database()->GetContext(&context);
    if (!context && !fields.empty())
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    for (int ordinal : fields) {
        zepCUDSObjectPtr<zepCUDSRecord> row;
        int r = context->NewTableRecord(zepCDbLayout::QuickSpellTableId, &row);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        r = WriteQuickSpellRow(row, rootOid, record, ordinal);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
    }
    return UDS_OK;
}

int zepCEdbTable::WriteQuickSpellRow(zepCUDSRecord *quickSpell, std::uint32_t rootOid, zepCUDSRecord *record,
                                     int ordinal)
{
    if (!quickSpell || !rootOid || !record)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    const Value *value = record->GetValue(ordinal);
    if (!value)
        return UDS_TRACE_ERROR(UDS_E_NO_FIELD);
    if (value->IsNull() || value->GetEdbType() != CEVT_LPWSTR || !value->GetString()) {
        if (quickSpell->GetOid() == 0)
            return UDS_OK;
        const int r = quickSpell->Delete();
        return r < 0 ? UDS_TRACE_ERROR(r) : r;
    }
    zepstring_t lower(value->GetString());
    lower.MakeLower();
    if (!quickSpell->SetValue(QsValue, Value(lower.c_str() ? lower.c_str() : u""))
        || !quickSpell->SetValue(QsOrdinal, Value(ordinal))
        || !quickSpell->SetValue(QsRoot, Value(static_cast<unsigned int>(rootOid)))
        || !quickSpell->SetValue(QsType, Value(m_TableId)))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    const int r = quickSpell->WriteSelf();
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}
