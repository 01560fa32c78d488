// The storage engine's packed-record extractor: one storage extractor handle
// (UdaOpenExtractor) behind the access layer's zepCUDSExtractor. Extractor
// results become store codes through MapResult.
#pragma once

#include "zepCUDSExtractor.h"
#include "zepCUdaHandle.h"

class zepCEdbExtractor : public zepCUDSExtractor
{
public:
    // Takes over the caller's reference to the extractor handle.
    explicit zepCEdbExtractor(UDAHANDLE extractor);
    // Closes a handle that is still held.
    ~zepCEdbExtractor() override;

    int ReadBatch(void *buffer, unsigned int size, int *count) override;
    int Rewind() override;
    // The size argument is not read: the records are.
    int WriteBatch(const void *buffer, unsigned int size, int count) override;
    // UdaCloseExtractor's answer (0 when already closed); the handle is
    // forgotten.
    int Close() override;

    // 0 → 0, 1 → -65590, 2 → 100002, 3 → -65591, 4 → -65593, 5 → -65589,
    // anything else -65559.
    static int MapResult(int result);

private:
    UDAHANDLE Handle() const { return reinterpret_cast<UDAHANDLE>(m_Handle); }
};
