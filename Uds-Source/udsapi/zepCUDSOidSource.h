// What a kind-5 (OID) seek reads its OIDs from, when it has more than the
// one OID of its key: the storage engine asks for the next OID until the
// source answers anything but 1.
#pragma once

#include "zepCStdVariantT.h"

class zepCUDSOidSource
{
public:
    virtual ~zepCUDSOidSource() = default;
    // 1 with the next OID in oid; any other answer: no more OIDs.
    virtual int NextOid(zepCStdVariantT<zepCEdbVarData> &oid) = 0;
};
