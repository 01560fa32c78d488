// The storage engine's record fetcher: reads the row under a rowset's handle
// into a zepCUDSRecord and keeps that record for the current row, so a
// filter's read and the caller's GetRecord are one read. Between rows it
// recycles the record when nobody else can see it.
#pragma once

#include "zepBCRecFetch.h"
#include "zepCUDSHandle.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRestriction.h"
#include "zepcetypes.h"

#include <cstdint>
#include <vector>

class zepCEdbTable;
class zepCUDSContext;

class zepCEdbRecFetch : public zepBCRecFetch
{
public:
    // Fetch mode bit 0: every row gets a new record (never recycle).
    static constexpr int ModeNoRecycle = 0x1;

    // Holds handle, table and restriction (which may be null).
    zepCEdbRecFetch(zepCUDSHandle *handle, zepCEdbTable *table, zepCUDSRestriction *restriction, int mode);
    ~zepCEdbRecFetch() override;

    // The row under the handle as a record with a reference for the caller;
    // the same record again until ReleaseCached. -65537 without a context or
    // table layout, -65543 when the row cannot be bound, else the mapped
    // last error of the read.
    int Fetch(zepCUDSRecord **out) override;
    // Before every move: the record stops being the current row's. It is
    // kept for the next row when nothing else can be using it.
    void ReleaseCached() override;
    void SetMode(int mode) override { m_FetchMode = mode; }
    void Unbind(int reserved) override;

private:
    bool CanRecycle() const;

    zepCUDSObjectPtr<zepCUDSRecord> m_Record;
    int m_FetchMode;
    std::uint16_t m_PropCount;
    std::vector<CEPROPID> m_PropIds;
    zepCUDSObjectPtr<zepCUDSRestriction> m_Restriction;
    zepCUDSObjectPtr<zepCEdbTable> m_Table;
    zepCUDSObjectPtr<zepCUDSHandle> m_Handle;
    bool m_Cached;
};

// One row read from a storage handle (provider flags as GetProviderFlags
// gave them; count in: the number of ids, out: the number of values read).
// Provider flags bit 0 clear and a context read buffer: the row lands in the
// context's buffer (owned false, to be copied). Otherwise the buffer is
// either the provider's own (owned, given back through provider) or one of
// ours from varAllocArray (owned, provider -1). 0 with the OID, else the
// mapped last error; nothing is left allocated on failure.
int UdsReadRecordBuffer(zepCUDSContext *context, UDAHANDLE handle, DWORD providerFlags, WORD *count,
                        const CEPROPID *ids, CEOID *oid, LPBYTE *buffer, DWORD *size, bool *owned, int *provider);
