/*
 * Forwards each list operation to one heap-allocated vector wrapper, so index checks and copying
 * follow that wrapper's rules. The wrapper exists from construction to destruction, which is why
 * no method tests the pointer.
 */
#include "zepCDbVariantList.h"

zepCDbVariantList::zepCDbVariantList() : m_values(new zepCUDSStdVector<Value>)
{
}

zepCDbVariantList::~zepCDbVariantList()
{
    // The header deletes copying, so no second list can hold and delete this pointer.
    delete m_values;
}

zepCDbVariantList *zepCDbVariantList::Create()
{
    return new zepCDbVariantList;
}

void zepCDbVariantList::Add(const Value &value)
{
    m_values->Add(value);
}

bool zepCDbVariantList::GetValue(int index, Value &out) const
{
    return m_values->GetValue(index, out);
}

bool zepCDbVariantList::GetAt(int index, Value **out)
{
    return m_values->GetAt(index, out);
}

bool zepCDbVariantList::SetAt(int index, const Value &value)
{
    return m_values->SetAt(index, value);
}

int zepCDbVariantList::GetCount() const
{
    return m_values->GetCount();
}

void zepCDbVariantList::Clear()
{
    m_values->Clear();
}

void zepCDbVariantList::CreateEnum(zepCUDSEnum<Value, Vector> **out) const
{
    m_values->CreateEnum(out);
}

void zepCDbVariantList::GetVector(Vector **out)
{
    m_values->GetVector(out);
}
