// Entity base: wrapper counting on the bound record, persistence through the
// record, the Root row and the reference-field values.
#include "zepBCObject.h"

#include "zepBCUdsContext.h"
#include "zepCDbVariantList.h"
#include "zepCUDSContext.h"
#include "zepCUDSRecord.h"
#include "zepCUdsContext.h"
#include "zepCUdsRoot.h"
#include "zepCUdsVariantList.h"
#include "zepudslib.h"

#include <cstdint>

namespace {

// The reference between an entity row and its Root row.
constexpr int kRootReferenceBase = 1000000;

} // namespace

zepBCObject::zepBCObject(zepCUDSRecord *record)
{
    Attach(record);
}

zepBCObject::zepBCObject(const zepBCObject &other)
{
    Attach(other.m_Record);
}

zepBCObject &zepBCObject::operator=(const zepBCObject &other)
{
    if (other.m_Record != m_Record)
        Attach(other.m_Record);
    return *this;
}

zepBCObject::~zepBCObject()
{
    Detach();
}

void zepBCObject::Attach(zepCUDSRecord *record)
{
    if (record)
        record->AddWrapperRef();
    if (!m_Record) { // nothing to let go (a new entity on a row of a walk)
        m_Record = record;
        return;
    }
    // Count on the new record before letting the old one go: it may be the
    // old record's only holder that keeps the new one alive.
    zepCUDSObjectPtr<zepCUDSRecord> held(record);
    Detach();
    m_Record = held;
}

void zepBCObject::Detach()
{
    if (!m_Record)
        return;
    // The last wrapper unpins the record's context, and when that was the
    // context's last holder its database closes. The unpinned context goes
    // only after the record, so that a record freed here hands its row
    // buffer back to a database that is still open.
    zepCUDSObjectPtr<zepCUDSContext> unpinned;
    m_Record->ReleaseWrapperRef(&unpinned);
    m_Record.Release();
}

int zepBCObject::Save()
{
    if (!m_Record)
        return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
    return m_Record->Save();
}

int zepBCObject::Delete()
{
    if (!m_Record)
        return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
    return m_Record->Delete();
}

bool zepBCObject::Serialize(zepCSeqStream *stream)
{
    return m_Record && m_Record->Serialize(stream);
}

bool zepBCObject::Deserialize(const zepBCUdsContext &context, zepCSeqStream *stream, int *oid)
{
    const bool attachedHere = !m_Record;
    if (attachedHere) {
        zepCUDSObjectPtr<zepCUDSRecord> fresh(new zepCUDSRecord);
        Attach(fresh);
    }
    std::uint32_t read = 0;
    if (m_Record->Deserialize(context.GetContext(), stream, &read)) {
        if (oid)
            *oid = int(read);
        return true;
    }
    if (attachedHere)
        Detach();
    return false;
}

int zepBCObject::GetRootOid() const
{
    return m_Record ? int(m_Record->GetRootOid()) : 0;
}

int zepBCObject::TryGetRootRecord(zepCUDSObjectPtr<zepCUDSRecord> &root) const
{
    root.Release();
    if (!m_Record)
        return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
    zepCUDSObjectPtr<zepCUDSRecord> found;
    const int rc = m_Record->GetReferencedRecord(m_Record->GetTypeId() + kRootReferenceBase, &found, 0);
    if (rc < 0)
        return rc;
    root = found;
    return 0;
}

void zepBCObject::GetRootRecord(zepCUDSObjectPtr<zepCUDSRecord> &root) const
{
    UdsDbCheck(TryGetRootRecord(root));
}

zepCUdsRoot zepBCObject::Root() const
{
    zepCUDSObjectPtr<zepCUDSRecord> root;
    GetRootRecord(root);
    return zepCUdsRoot(root);
}

zepCUdsContext zepBCObject::GetContext() const
{
    zepCUdsContext typed;
    zepCUDSObjectPtr<zepCUDSContext> context;
    if (m_Record && m_Record->GetContext(&context) && context)
        typed.SetContext(context);
    return typed;
}

int zepBCObject::GetOid() const
{
    return m_Record ? int(m_Record->GetOid()) : 0;
}

int zepBCObject::Commit()
{
    return UdsDbCheck(Save());
}

int zepBCObject::Remove()
{
    return UdsDbCheck(Delete());
}

int zepBCObject::WriteTo(zepCSeqStream *stream)
{
    if (!Serialize(stream))
        UdsThrow(UDSDB_TRACE(UDS_E_INTERNAL));
    return 0;
}

int zepBCObject::ReadFrom(const zepBCUdsContext &context, zepCSeqStream *stream)
{
    if (!Deserialize(context, stream, nullptr))
        UdsThrow(UDSDB_TRACE(UDS_E_INTERNAL));
    return 0;
}

bool zepBCObject::TryGetRefValues(zepCUdsVariantList &values) const
{
    if (!m_Record)
        return false;
    zepCUDSObjectPtr<zepCDbVariantList> list;
    if (!m_Record->GetRefValues(&list) || !list)
        return false;
    values = zepCUdsVariantList(list);
    return true;
}

void zepBCObject::GetRefValues(zepCUdsVariantList &values) const
{
    if (!TryGetRefValues(values))
        UdsThrow(UDSDB_TRACE(UDS_E_INTERNAL));
}

bool zepBCObject::TrySetRefValues(const zepCUdsVariantList &values)
{
    return m_Record && values.GetList() && m_Record->SetRefValues(values.GetList());
}

void zepBCObject::SetRefValues(const zepCUdsVariantList &values)
{
    if (!TrySetRefValues(values))
        UdsThrow(UDSDB_TRACE(UDS_E_INTERNAL));
}
