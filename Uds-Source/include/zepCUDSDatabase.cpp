// Base behaviour of the abstract database.
#include "zepCUDSDatabase.h"

#include "zepCDbLayout.h"
#include "UdsResult.h"

zepCUDSDatabase::zepCUDSDatabase(zepCUDSContext *context, zepCDbLayout *layout)
    : m_Context(context), m_InTransaction(false), m_Layout(layout)
{
}

zepCUDSDatabase::~zepCUDSDatabase() = default;

void zepCUDSDatabase::GetLayout(zepCDbLayout **out) const
{
    *out = m_Layout.Copy();
}

zepCDbLayout *zepCUDSDatabase::Layout() const
{
    return m_Layout;
}

// The holder references the new layout before releasing the old one; a pointer taken earlier from
// Layout() is no longer kept alive by this database.
void zepCUDSDatabase::SetLayout(zepCDbLayout *layout)
{
    m_Layout = layout;
}

// Ignores the kind and leaves out unwritten.
int zepCUDSDatabase::GetDatabaseId(int, CEGUID *)
{
    return UDS_E_NOTIMPL;
}
