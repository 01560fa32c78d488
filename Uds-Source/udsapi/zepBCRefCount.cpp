#include "zepBCRefCount.h"

zepBCRefCount::~zepBCRefCount() = default;

void zepBCRefCount::AddRef()
{
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void zepBCRefCount::Release()
{
    // acq_rel: the thread that deletes sees every write made through the
    // other references before they were dropped.
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0)
        delete this;
}
