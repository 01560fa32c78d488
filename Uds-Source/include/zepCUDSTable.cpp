// Base behaviour of the abstract table.
#include "zepCUDSTable.h"

#include "zepCDbLayout.h"
#include "zepCUDSDatabase.h"
#include "UdsResult.h"

zepCUDSTable::zepCUDSTable(zepCUDSDatabase *database, int tableId)
    : m_TableId(tableId), m_Database(database)
{
}

zepCUDSTable::~zepCUDSTable() = default;

bool zepCUDSTable::GetTableLayout(zepCDbTableLayout **out) const
{
    // Layout() lends its pointer without a reference; a null database or layout ends in false
    // before FindTable can touch out.
    zepCDbLayout *layout = m_Database ? m_Database->Layout() : nullptr;
    return layout && layout->FindTable(m_TableId, out);
}

// Answers success without doing anything, so callers need no special case for tables that keep
// this base version.
int zepCUDSTable::SuspendIndexes(bool)
{
    return 0;
}

int zepCUDSTable::OpenExtractor(int, const int *, int, zepCUDSExtractor **)
{
    return UDS_E_NOTIMPL;
}
