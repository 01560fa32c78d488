// A bulk extraction over a table's stored rows in the storage engine's batch
// format. ReadBatch until 100002 (that batch's records count too), or
// WriteBatch; Rewind restarts; Close ends.
#pragma once

#include "zepCUDSObject.h"

#include <cstdint>

class zepCUDSExtractor : public zepCUDSObject
{
public:
    // The storage handle of the extraction; the base does not release it.
    explicit zepCUDSExtractor(std::intptr_t handle);
    ~zepCUDSExtractor() override;

    std::intptr_t GetHandle() const { return m_Handle; }

    // As many whole records as fit. 0 with the count when the buffer is full;
    // 100002 with the records packed before the table ended (possibly 0);
    // -65590 when not one record fits; -65591, -65593 or -65589 for the
    // storage engine's other refusals.
    virtual int ReadBatch(void *buffer, unsigned int size, int *count) = 0;
    // The next ReadBatch starts again at the first record.
    virtual int Rewind() = 0;
    // Writes count records given in the batch format.
    virtual int WriteBatch(const void *buffer, unsigned int size, int count) = 0;
    virtual int Close() = 0;

protected:
    std::intptr_t m_Handle;
};
