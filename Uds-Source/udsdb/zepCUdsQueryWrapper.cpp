// Query wrapper: the statement's OQL query, or the filter set in its place.
#include "zepCUdsQueryWrapper.h"

int zepCUdsQueryWrapper::Match(zepCUDSRecord *record)
{
    return m_Filter ? m_Filter->Match(record) : zepCOQLQuery::Match(record);
}

int zepCUdsQueryWrapper::Prepare(zepCUDSContext *context, int tableId)
{
    return m_Filter ? m_Filter->Prepare(context, tableId) : zepCOQLQuery::Prepare(context, tableId);
}

bool zepCUdsQueryWrapper::GetSeek(zepCUDSContext *context, zepCDbIndexLayout **index, int *kind,
                                  zepCDbVariantList **keys)
{
    // A statement parsed before the filter was set would otherwise still
    // narrow the rows the filter sees.
    return m_Filter ? m_Filter->GetSeek(context, index, kind, keys) : zepCOQLQuery::GetSeek(context, index, kind, keys);
}

int zepCUdsQueryWrapper::NextSeek(int *kind, int *keyCount, zepCStdVariantT<zepCEdbVarData> *firstKey)
{
    return m_Filter ? m_Filter->NextSeek(kind, keyCount, firstKey)
                    : zepCUDSRecordFilter::NextSeek(kind, keyCount, firstKey);
}
