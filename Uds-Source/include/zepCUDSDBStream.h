// A stream over one stream property of a stored row, opened through a
// rowset's OpenStream. The storage engine fills every operation; records and
// entities read and write through its zepCStream side. Commit stores the
// changes in the row.
#pragma once

#include "zepCStream.h"
#include "zepCUDSObject.h"

class zepCUDSDBStream : public zepCUDSObject, public zepCStream
{
public:
    zepCUDSDBStream();
    ~zepCUDSDBStream() override;

    int Write(const void *data, std::uint32_t length, std::uint32_t *done) override = 0;
    int Read(void *data, std::uint32_t length, std::uint32_t *done) override = 0;
    // Origins other than 0 and 2 count from the current position.
    int Seek(int origin, std::int32_t offset, std::uint32_t *position) override = 0;
    int SetSize(std::uint32_t size) override = 0;
    // Saves the stream's changes to the row.
    virtual int Commit() = 0;
};
