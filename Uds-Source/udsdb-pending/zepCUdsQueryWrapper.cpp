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

int zepCUdsQueryWrapper::NextSeek(int *kind, int *keyCount, zepCStdVariantT<zepCEdbVarData> *firstKey)
{
    return m_Filter ? m_Filter->NextSeek(kind, keyCount, firstKey)
                    : zepCUDSRecordFilter::NextSeek(kind, keyCount, firstKey);
}
