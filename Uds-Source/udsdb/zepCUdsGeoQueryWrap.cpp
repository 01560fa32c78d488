// Geographic query wrapper: the access layer's query with a nearby or
// polygon filter as its match.
#include "zepCUdsGeoQueryWrap.h"

zepCUdsGeoQueryWrap::zepCUdsGeoQueryWrap(zepCUDSRecordFilter *filter) : m_Filter(filter)
{
}

zepCUdsGeoQueryWrap::~zepCUdsGeoQueryWrap() = default;

int zepCUdsGeoQueryWrap::Match(zepCUDSRecord *record)
{
    return m_Filter ? m_Filter->Match(record) : 0;
}
