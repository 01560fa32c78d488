// Typed front of a bulk record extractor. Copies share the extractor. Each
// code form answers -65537 (after a trace line) when none is held.
#pragma once

#include "zepCUDSExtractor.h"
#include "zepCUDSObjectPtr.h"

class zepCUdsExtractor
{
public:
    explicit zepCUdsExtractor(zepCUDSExtractor *extractor = nullptr) : m_Extractor(extractor) {}

    // The extractor's code; a negative size gives -65536.
    int TryReadBatch(void *buffer, int size, int *count);
    // true once the table has ended (count holds that last batch, possibly
    // 0); false after a full batch. Throws negative codes.
    bool ReadBatch(void *buffer, int size, int *count);
    int TryWriteBatch(const void *buffer, int size, int count);
    void WriteBatch(const void *buffer, int size, int count);
    int TryRewind();
    void Rewind();
    // 0 (false) when none is held, else the extractor's Close.
    int Close();

    bool IsEmpty() const { return m_Extractor == nullptr; }

private:
    zepCUDSObjectPtr<zepCUDSExtractor> m_Extractor;
};
