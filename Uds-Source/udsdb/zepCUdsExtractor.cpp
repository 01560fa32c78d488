// Extractor holder: forwards to the storage engine's extractor.
#include "zepCUdsExtractor.h"

#include "zepudslib.h"

// Passes batches between callers and the held extractor after checking that there is one and that
// the size is not negative. The throwing forms run the matching Try method and hand its code to
// UdsDbCheck.
int zepCUdsExtractor::TryReadBatch(void *buffer, int size, int *count)
{
    if (!m_Extractor)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    if (size < 0)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    return m_Extractor->ReadBatch(buffer, unsigned(size), count);
}

bool zepCUdsExtractor::ReadBatch(void *buffer, int size, int *count)
{
    // UdsDbCheck returns the code when it does not throw, which lets the end of the table be told
    // from a full batch.
    return UdsDbCheck(TryReadBatch(buffer, size, count)) == UDS_S_NO_MORE_ROWS;
}

int zepCUdsExtractor::TryWriteBatch(const void *buffer, int size, int count)
{
    if (!m_Extractor)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    if (size < 0)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    return m_Extractor->WriteBatch(buffer, unsigned(size), count);
}

void zepCUdsExtractor::WriteBatch(const void *buffer, int size, int count)
{
    UdsDbCheck(TryWriteBatch(buffer, size, count));
}

int zepCUdsExtractor::TryRewind()
{
    if (!m_Extractor)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    return m_Extractor->Rewind();
}

void zepCUdsExtractor::Rewind()
{
    UdsDbCheck(TryRewind());
}

// Having no extractor counts as success here, without a trace line. The holder keeps its
// reference, so IsEmpty stays false after a close.
int zepCUdsExtractor::Close()
{
    if (!m_Extractor)
        return 0;
    return m_Extractor->Close();
}
