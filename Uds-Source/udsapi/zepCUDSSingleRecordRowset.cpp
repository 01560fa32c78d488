// One-record rowset.
#include "zepCUDSSingleRecordRowset.h"

#include "UdsResult.h"

zepCUDSSingleRecordRowset::zepCUDSSingleRecordRowset(zepCUDSRecord *record)
    : zepCUDSRowset(0), m_Record(record)
{
}

zepCUDSSingleRecordRowset::~zepCUDSSingleRecordRowset() = default;

int zepCUDSSingleRecordRowset::MoveFirst()
{
    return m_Record ? 0 : UDS_S_NO_MORE_ROWS;
}

// Nothing is advanced or dropped here: GetRecord still answers the record after the end is
// reported, and MoveFirst can start again.
int zepCUDSSingleRecordRowset::MoveNext()
{
    return UDS_S_NO_MORE_ROWS;
}

int zepCUDSSingleRecordRowset::GetRecord(zepCUDSRecord **out)
{
    *out = m_Record.Copy();
    return 0;
}
