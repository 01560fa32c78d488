// OID seek: one OID from the key, or a stream of them from the OID source.
#include "zepCEdbPkSeek.h"

#include "UdsResult.h"
#include "zepCUDSOidSource.h"

// Positions the handle by OID, either once from the restriction's first key or repeatedly from its
// OID source. When there is a source, First ignores the key and simply takes the next OID, so it
// does not rewind the source.
zepCEdbPkSeek::zepCEdbPkSeek(zepCUDSRestriction *restriction, zepCUDSHandle *handle)
    : zepBCEdbRowsetScroll(restriction, handle)
{
}

zepCEdbPkSeek::~zepCEdbPkSeek() = default;

int zepCEdbPkSeek::First()
{
    if (!m_Restriction)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    if (m_Restriction->GetOidSource())
        return Next();
    const zepCStdVariantT<zepCEdbVarData> *key = m_Restriction->GetKey(0);
    if (!key)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    const unsigned int oid = *key;
    if (oid == 0)
        return UDS_S_NO_MORE_ROWS;
    return Seek(StoreSeekOid, oid, 0);
}

int zepCEdbPkSeek::Next()
{
    zepCUDSOidSource *source = m_Restriction ? m_Restriction->GetOidSource() : nullptr;
    // A plain key names a single row, which First has already delivered.
    if (!source)
        return UDS_S_NO_MORE_ROWS;
    zepCStdVariantT<zepCEdbVarData> next;
    if (source->NextOid(next) != 1)
        return UDS_S_NO_MORE_ROWS;
    const unsigned int oid = next;
    if (oid == 0)
        return UDS_S_NO_MORE_ROWS;
    return Seek(StoreSeekOid, oid, 0);
}
