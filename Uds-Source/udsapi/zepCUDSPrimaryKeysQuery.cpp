// OID-source queries.
#include "zepCUDSPrimaryKeysQuery.h"

#include "UdsResult.h"

int zepCUDSPrimaryKeysQuery::BuildRestriction(zepCDbTableLayout *, zepCUDSRestriction *restriction)
{
    if (!restriction)
        return UDS_E_INVALIDARG;
    // Both checks come before the first setter, so a failing call leaves the restriction as it
    // was.
    if (!m_source)
        return UDS_E_CATASTROPHIC;
    restriction->SetKind(zepCUDSRestriction::SeekOid);
    restriction->SetOidSource(m_source);
    return 0;
}
