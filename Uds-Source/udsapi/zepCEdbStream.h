// A property stream of one stored row, opened by a rowset on its current
// row. It keeps its own storage stream handle, so it outlives the rowset.
// Every operation answers 0 or the mapped last error of the storage call.
#pragma once

#include "zepCUDSDBStream.h"
#include "zepCUDSHandle.h"
#include "zepCUDSObjectPtr.h"

class zepCEdbStream : public zepCUDSDBStream
{
public:
    // Holds the handle; the storage stream closes when nobody else does.
    explicit zepCEdbStream(zepCUDSHandle *handle);
    ~zepCEdbStream() override;

    int Write(const void *data, std::uint32_t length, std::uint32_t *done) override;
    int Read(void *data, std::uint32_t length, std::uint32_t *done) override;
    // Origins 0 (begin) and 2 (end) pass on; any other counts from the
    // current position.
    int Seek(int origin, std::int32_t offset, std::uint32_t *position) override;
    int SetSize(std::uint32_t size) override;
    int Commit() override;

private:
    UDAHANDLE Handle() const;

    zepCUDSObjectPtr<zepCUDSHandle> m_Handle;
};
