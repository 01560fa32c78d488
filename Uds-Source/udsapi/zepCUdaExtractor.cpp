// The packed record extractor (see zepCUdaExtractor.h). It reads through the
// storage access interface like any other caller: a database handle opened
// with auto-increment, so every read moves on to the next record.
#include "zepCUdaExtractor.h"

#include "UdsText.h"
#include "udaapi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kOwnBufferSize = 4096;
constexpr int kColumnOid = 0;
constexpr int kColumnSkip = -1;
constexpr int kColumnMask = -2;
constexpr int kColumnLast = -3;
// With this provider flag set, each read hands out a buffer that must go back through
// UdaFreeRecordBuffer; without it, reads fill the extractor's own buffer.
constexpr DWORD kProviderAllocates = 1;
constexpr DWORD kSeekBeginning = 2;

// Copies bytewise because packed fields have no alignment: after a 4-byte OID and a 2-byte value,
// a double starts at offset 6.
template <class T>
void put(BYTE *&p, T value)
{
    std::memcpy(p, &value, sizeof value);
    p += sizeof value;
}

template <class T>
T take(const BYTE *&p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// Bytes a value of this type packs to, for the fixed-size types; 0 otherwise.
int fixedWidth(WORD type)
{
    switch (type) {
    case CEVT_I2:
    case CEVT_UI2:
        return 2;
    case CEVT_I4:
    case CEVT_UI4:
        return 4;
    case CEVT_R8:
    case CEVT_FILETIME:
        return 8;
    default:
        return 0;
    }
}

// Types whose size depends on the value. Of these, only CEVT_LPWSTR is actually packed.
bool variableSize(WORD type)
{
    return type == CEVT_LPWSTR || type == CEVT_BLOB || type == CEVT_STREAM || type == CEVT_RECID;
}

} // namespace

zepCUdaExtractor::~zepCUdaExtractor()
{
    Close();
}

// On failure, whatever was obtained so far stays in the members until Close or the destructor
// releases it.
bool zepCUdaExtractor::Open(UDAHANDLE session, const CEGUID &volumeId, CEOID oid, int *columns, int count, DWORD mode)
{
    if (count <= 0 || !columns)
        return false;
    m_mode = mode;
    m_volumeId = volumeId;
    CEOID dbOid = oid;
    m_db = UdaOpenDatabase(session, &m_volumeId, &dbOid, nullptr, nullptr, 1, nullptr);
    if (!udaIsHandle(m_db)) {
        m_db = UDA_INVALID_HANDLE;
        return false;
    }
    if (!UdaGetProviderFlags(m_db, &m_providerFlags))
        return false;
    if (m_providerFlags & kProviderAllocates) {
        if (!UdaGetProviderIndex(m_db, &m_providerIndex))
            return false;
    } else {
        m_buffer = static_cast<LPBYTE>(std::calloc(1, kOwnBufferSize));
        if (!m_buffer)
            return false;
    }

    // Every property description of the database: first the count, then the
    // descriptions (a fixed capacity would drop the properties beyond it).
    WORD propCount = 0;
    if (!UdaGetDatabaseProps(m_db, &propCount, nullptr, nullptr))
        return false;
    std::vector<CEPROPSPEC> specs(propCount);
    char16_t name[64];
    // Only the property ids are used later, so all descriptions can share one name buffer.
    for (CEPROPSPEC &s : specs) {
        std::memset(&s, 0, sizeof s);
        s.wVersion = 1;
        s.pwszPropName = name;
        s.cchPropName = 64;
    }
    if (propCount && !UdaGetDatabaseProps(m_db, &propCount, nullptr, specs.data()))
        return false;
    // The second call may change the count; the limit keeps the loops below within the array.
    m_propCount = std::min<WORD>(propCount, WORD(specs.size()));

    for (int i = 0; i < count; ++i) {
        int code = columns[i];
        if (code == kColumnSkip)
            continue;
        if (code == kColumnOid) {
            m_includeOid = true;
            continue;
        }
        if (code == kColumnMask) {
            m_includeMask = true;
            continue;
        }
        if (code == kColumnLast)
            code = columns[i] = m_propCount;
        // Columns keep the order of the request, and packed values and mask bits follow it. Codes
        // -2, 0, 3, 1 give the mask, the OID, property 3 (bit 0), then property 1 (bit 1).
        for (WORD p = 0; p < m_propCount; ++p)
            if (OrdinalFromPropID(specs[p].propid) == code) {
                m_columns.push_back(specs[p].propid);
                break;
            }
    }
    return true;
}

// Searches the last read by property id, so the order in which the values came back does not
// matter.
const CEPROPVAL *zepCUdaExtractor::FindValue(CEPROPID id) const
{
    if (!m_buffer)
        return nullptr;
    const CEPROPVAL *values = reinterpret_cast<const CEPROPVAL *>(m_buffer);
    for (WORD i = 0; i < m_readCount; ++i)
        if (values[i].propid == id)
            return &values[i];
    return nullptr;
}

// Adds up the header fields and the columns of the waiting record. With mask, OID, one CEVT_I4 and
// the string "abc" that is 8 + 4 + 4 + (2 * 3 + 2) = 24 bytes. An absent string still costs its
// 2-byte terminator. The sum is kept only when every column has a fixed size, since otherwise it
// changes from record to record.
long zepCUdaExtractor::PackedSize() const
{
    if (m_packedSize >= 0)
        return m_packedSize;
    long size = (m_includeOid ? 4 : 0) + (m_includeMask ? 8 : 0);
    bool keep = true;
    for (CEPROPID id : m_columns) {
        const WORD type = TypeFromPropID(id);
        const CEPROPVAL *v = FindValue(id);
        const bool absent = !v || (v->wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE));
        if (variableSize(type))
            keep = false;
        if (type == CEVT_LPWSTR)
            size += 2 * (absent || !v->val.lpwstr ? 0 : long(UdsWcsLen(static_cast<const void *>(v->val.lpwstr)))) + 2;
        else if (variableSize(type))
            size += long(absent ? 0 : v->val.blob.dwCount) + 4; // counted, never written
        else
            size += fixedWidth(type);
    }
    if (keep)
        m_packedSize = size;
    return size;
}

// Checks the size before writing, so a record goes out whole or not at all; cursor and free change
// only on success. Outside mode 1 it writes nothing and answers Done, which makes Read merely
// count.
int zepCUdaExtractor::Pack(BYTE *&cursor, DWORD &free)
{
    if (m_mode != 1)
        return Done;
    const long size = PackedSize();
    if (size < 0)
        return Failed;
    if (DWORD(size) > free)
        return End; // the caller turns this into "no room"
    BYTE *p = cursor;
    BYTE *maskAt = nullptr;
    // The mask comes first in the record, but its bits are known only after the columns are
    // visited, so its place is reserved here and filled in at the end.
    if (m_includeMask) {
        maskAt = p;
        p += 8;
    }
    if (m_includeOid)
        put<DWORD>(p, m_oid);
    uint64_t mask = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const CEPROPID id = m_columns[i];
        if (OrdinalFromPropID(id) > m_propCount)
            return Failed;
        const CEPROPVAL *v = FindValue(id);
        const bool absent = !v || (v->wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE));
        // With three columns and only the second absent, the mask is 2. Columns from the 65th on
        // have no bit.
        if (absent && i < 64)
            mask |= uint64_t(1) << i;
        CEVALUNION value;
        // An absent value is packed as zeros, or as a lone terminator for a string, so the fields
        // after it can still be found.
        std::memset(&value, 0, sizeof value);
        if (!absent)
            value = v->val;
        switch (TypeFromPropID(id)) {
        case CEVT_I2:
        case CEVT_UI2:
            put<WORD>(p, value.uiVal);
            break;
        case CEVT_I4:
        case CEVT_UI4:
            put<DWORD>(p, value.ulVal);
            break;
        case CEVT_R8:
            put<double>(p, value.dblVal);
            break;
        case CEVT_FILETIME:
            put<DWORD>(p, value.filetime.dwLowDateTime);
            put<DWORD>(p, value.filetime.dwHighDateTime);
            break;
        case CEVT_LPWSTR: {
            const size_t units = value.lpwstr ? size_t(UdsWcsLen(static_cast<const void *>(value.lpwstr))) : 0;
            if (units)
                std::memcpy(p, value.lpwstr, units * 2);
            p += units * 2;
            put<WORD>(p, 0);
            break;
        }
        default:
            break; // other types are not packed
        }
    }
    if (maskAt)
        std::memcpy(maskAt, &mask, 8);
    free -= DWORD(p - cursor);
    cursor = p;
    return Done;
}

// Forgets the waiting record. A provider's buffer is given back; the extractor's own stays
// allocated for the next read.
void zepCUdaExtractor::DropWaiting()
{
    if ((m_providerFlags & kProviderAllocates) && m_buffer) {
        UdaFreeRecordBuffer(&m_volumeId, m_providerIndex, m_buffer);
        m_buffer = nullptr;
    }
    m_size = 0;
}

// Alternates between packing the waiting record and reading the next. A record that does not fit
// keeps m_size nonzero and so opens the next call. With 24-byte records and 50 bytes of room, two
// are packed and Done is returned while the third waits; with 20 bytes the answer is NoRoom and
// the record is kept. End means the reads ran out, and records may still report some packed by
// this call.
int zepCUdaExtractor::Read(BYTE *buffer, DWORD size, DWORD *records)
{
    if (!udaIsHandle(m_db))
        return Failed;
    DWORD count = 0;
    BYTE *cursor = buffer;
    DWORD free = buffer ? size : 0;
    for (;;) {
        if (m_size) {
            const int r = Pack(cursor, free);
            if (r == End) {
                if (records)
                    *records = count;
                return count ? Done : NoRoom;
            }
            if (r != Done)
                return r;
            DropWaiting();
            ++count;
        }
        const CEPROPID *ids = nullptr;
        if (m_providerFlags & kProviderAllocates) {
            m_readCount = 0;
        } else {
            // The own-buffer read takes capacity and column list as input, and both counts are set
            // anew each time because the read gets them by address.
            m_size = kOwnBufferSize;
            m_readCount = WORD(m_columns.size());
            ids = m_columns.data();
        }
        m_oid = UdaReadRecordProps(m_db, 0, &m_readCount, ids, &m_buffer, &m_size, nullptr);
        if (!m_oid)
            break;
        if (!m_size)
            m_size = 1; // a record waits even when the provider reports no size
    }
    // The own-buffer path set m_size to the capacity before the read that found nothing; left so,
    // the next call would pack a record that is not there.
    m_size = 0;
    if (records)
        *records = count;
    return End;
}

// Reverses Pack for one record, except that the OID is always expected. The caller sizes values to
// the column count, and cursor moves on only after the whole record was understood.
int zepCUdaExtractor::Unpack(const BYTE *&cursor, std::vector<CEPROPVAL> &values, CEOID &oid) const
{
    if (!cursor)
        return Failed;
    if (reinterpret_cast<uintptr_t>(cursor) & 1)
        return OddAddress;
    if (m_mode != 1)
        return NotPacking;
    const BYTE *p = cursor;
    const uint64_t mask = m_includeMask ? take<uint64_t>(p) : 0;
    oid = take<DWORD>(p);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        CEPROPVAL &v = values[i];
        std::memset(&v, 0, sizeof v);
        // A set mask bit becomes a delete mark, so a value packed as absent is written back as
        // absent. The test of i comes first because a 64-bit value must not be shifted by 64 or
        // more.
        v.wFlags = i < 64 && (mask >> i) & 1 ? CEDB_PROPDELETE : 0;
        const CEPROPID id = m_columns[i];
        const WORD type = TypeFromPropID(id);
        if (type == CEVT_LPWSTR) {
            // The value points into the caller's buffer, past the record start
            // that was checked to be even; every field before it is even-sized.
            v.val.lpwstr = reinterpret_cast<char16_t *>(const_cast<BYTE *>(p));
            p += 2 * (size_t(UdsWcsLen(static_cast<const void *>(p))) + 1);
        } else if (const int width = fixedWidth(type)) {
            std::memcpy(&v.val, p, size_t(width));
            p += width;
        } else {
            return NotPacking;
        }
        v.propid = id;
    }
    cursor = p;
    return Done;
}

// Stops at the first record that fails; those already written are not undone here. String values
// point into buffer, so it must stay unchanged during the call.
int zepCUdaExtractor::Write(const BYTE *buffer, DWORD records)
{
    if (!udaIsHandle(m_db))
        return Failed;
    std::vector<CEPROPVAL> values(m_columns.size());
    std::vector<CEPROPVAL> sorted;
    const BYTE *cursor = buffer;
    for (DWORD r = 0; r < records; ++r) {
        CEOID oid = 0;
        const int code = Unpack(cursor, values, oid);
        if (code != Done)
            return code;
        // The provider takes values in ordinal order; columns may be asked
        // for in any order.
        sorted = values;
        std::stable_sort(sorted.begin(), sorted.end(), [](const CEPROPVAL &a, const CEPROPVAL &b) {
            return OrdinalFromPropID(a.propid) < OrdinalFromPropID(b.propid);
        });
        if (!UdaWriteRecordProps(m_db, oid, WORD(sorted.size()), sorted.data()))
            return Failed;
    }
    return Done;
}

int zepCUdaExtractor::Rewind()
{
    if (!udaIsHandle(m_db))
        return Failed;
    // Without this, a record left waiting by Read would come out ahead of the first one.
    DropWaiting();
    return UdaSeekDatabase(m_db, kSeekBeginning, 0, 0, nullptr) ? Done : Failed;
}

// Each kind of buffer goes back the way it came: the provider's through DropWaiting, the own one
// through free. Handle and pointer are reset, so the destructor can run this again after an
// explicit call.
void zepCUdaExtractor::Close()
{
    if (m_providerFlags & kProviderAllocates)
        DropWaiting();
    else
        std::free(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    if (udaIsHandle(m_db))
        UdaCloseHandle(m_db);
    m_db = UDA_INVALID_HANDLE;
    m_columns.clear();
}
