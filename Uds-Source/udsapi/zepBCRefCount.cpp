#include "zepBCRefCount.h"

zepBCRefCount::~zepBCRefCount() = default;

void zepBCRefCount::AddRef()
{
    ++m_refCount;
}

void zepBCRefCount::Release()
{
    if (--m_refCount <= 0)
        delete this;
}
