// Scan base: the held restriction and handle and the one seek call.
#include "zepBCEdbRowsetScroll.h"

#include "UdsResult.h"
#include "udaapi.h"

// Turns the storage's yes-or-no seek answer into a store code, so a derived scan need only choose
// the seek type, value and key count.
zepBCEdbRowsetScroll::zepBCEdbRowsetScroll(zepCUDSRestriction *restriction, zepCUDSHandle *handle)
    : m_Restriction(restriction), m_Handle(handle)
{
}

zepBCEdbRowsetScroll::~zepBCEdbRowsetScroll() = default;

void zepBCEdbRowsetScroll::Reset() {}

int zepBCEdbRowsetScroll::Seek(unsigned int type, std::uintptr_t value, unsigned short count)
{
    if (!m_Handle)
        return UDS_TRACE_ERROR(UDS_E_NOTINIT);
    if (UdaSeekDatabase(m_Handle->GetUdaHandle(), type, value, count, nullptr))
        return UDS_OK;
    const int r = UdaLastErrorToUds();
    // Running out of rows is a scan's normal end, so it is not traced.
    return r == UDS_S_NO_MORE_ROWS ? r : UDS_TRACE_ERROR(r);
}
