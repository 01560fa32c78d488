// A query over rows named by a caller-supplied source of OIDs: an OID seek
// with no index, keys, sort or further filter.
#pragma once

#include "zepCUDSQuery.h"

class zepCUDSPrimaryKeysQuery : public zepCUDSQuery
{
public:
    static zepCUDSPrimaryKeysQuery *Create() { return new zepCUDSPrimaryKeysQuery; }

    // The source is handed to the restriction unchanged; the caller keeps
    // it alive while the rowset reads.
    void SetOidSource(zepCUDSOidSource *source) { m_source = source; }

    // Kind 5 with this source; -65559 without a source.
    int BuildRestriction(zepCDbTableLayout *table, zepCUDSRestriction *restriction) override;

private:
    zepCUDSOidSource *m_source = nullptr;
};
