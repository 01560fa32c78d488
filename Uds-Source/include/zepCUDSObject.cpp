#include "zepCUDSObject.h"

zepCUDSObject::~zepCUDSObject() = default;

int zepCUDSObject::AddRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int zepCUDSObject::Release()
{
    // acq_rel: the thread that deletes sees every write made through the
    // other references before they were dropped.
    const int count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count > 0)
        return count;
    OnFinalRelease();
    delete this;
    return 0;
}

int zepCUDSObject::GetTypeId() const
{
    return 0;
}

int zepCUDSObject::GetRefCount() const
{
    return m_refCount.load(std::memory_order_acquire);
}

void zepCUDSObject::OnFinalRelease()
{
}
