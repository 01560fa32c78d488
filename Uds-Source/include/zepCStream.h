// A seekable byte stream.
#pragma once

#include "zepCSeqStream.h"

class zepCStream : public zepCSeqStream
{
public:
    enum { SeekBegin = 0, SeekCurrent = 1, SeekEnd = 2 };

    // origin 0 the beginning, 1 the current position, 2 the end; *position
    // (when given and the stream reports it) receives the new position.
    virtual int Seek(int origin, std::int32_t offset, std::uint32_t *position) = 0;
    virtual int SetSize(std::uint32_t size) = 0;
};
