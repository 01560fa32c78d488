// The scan of a storage-engine rowset: positions the rowset's handle on the
// rows its restriction asks for, one storage seek at a time. Each seek kind
// of a restriction has its own scan (zepCEdbTableScan, zepCEdbFkScan,
// zepCEdbPkSeek, zepCEdbRangeScan, zepCEdbStringPrefixScan).
//
// First and Next answer 0 on a row, 100002 when no row is there (storage
// last error 25) and a negative store code otherwise. A failed seek leaves
// the handle where the storage left it; First starts again.
#pragma once

#include "zepCUDSHandle.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRestriction.h"

#include <cstdint>

class zepBCEdbRowsetScroll : public zepCUDSObject
{
public:
    // Storage seek types (UdaSeekDatabase).
    enum : unsigned int {
        StoreSeekOid = 0x1,
        StoreSeekBeginning = 0x2,
        StoreSeekEnd = 0x4,
        StoreSeekCurrent = 0x8,
        StoreSeekSmaller = 0x10,
        StoreSeekFirstEqual = 0x20,
        StoreSeekGreater = 0x40,
        StoreSeekNextEqual = 0x80,
        StoreSeekPrefix = 0x100,
        StoreSeekGreaterOrEqual = 0x200,
        StoreSeekSmallerOrEqual = 0x400
    };

    // Holds both; the restriction may be null (a plain table scan).
    zepBCEdbRowsetScroll(zepCUDSRestriction *restriction, zepCUDSHandle *handle);
    ~zepBCEdbRowsetScroll() override;

    virtual int First() = 0;
    virtual int Next() = 0;
    // Forgets what the scan prepared from the restriction's keys, so the
    // next First reads them again. The base has nothing to forget.
    virtual void Reset();

protected:
    // One UdaSeekDatabase on the handle: 0 on a row, else the mapped last
    // error (100002 for "no row there").
    int Seek(unsigned int type, std::uintptr_t value, unsigned short count);

    zepCUDSObjectPtr<zepCUDSRestriction> m_Restriction;
    zepCUDSObjectPtr<zepCUDSHandle> m_Handle;
};
