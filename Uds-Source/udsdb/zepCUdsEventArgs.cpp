// Typed event arguments: the event's record seen through its table and OID.
#include "zepCUdsEventArgs.h"

#include "zepCUDSRecord.h"

void zepCUdsEventArgs::GetRecord(zepCUDSRecord **record) const
{
    *record = nullptr;
    if (m_Args && m_Args->Record) {
        m_Args->Record->AddRef();
        *record = m_Args->Record;
    }
}

int zepCUdsEventArgs::GetTableId() const
{
    return m_Args && m_Args->Record ? m_Args->Record->GetTypeId() : 0;
}

int zepCUdsEventArgs::GetOid() const
{
    return m_Args && m_Args->Record ? int(m_Args->Record->GetOid()) : 0;
}
