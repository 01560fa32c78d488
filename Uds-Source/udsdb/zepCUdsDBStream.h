// Typed front of a stream over one field of a stored row. Copies share the
// stream. Each code form answers -65537 (after a trace line) when no stream
// is held, and -65536 for a negative size; the throwing forms throw
// negative codes.
#pragma once

#include "zepCUDSDBStream.h"
#include "zepCUDSObjectPtr.h"

class zepCUdsDBStream
{
public:
    explicit zepCUdsDBStream(zepCUDSDBStream *stream = nullptr) : m_Stream(stream) {}

    // Releases the stream; the holder is empty afterwards.
    void Close() { m_Stream.Release(); }
    bool IsEmpty() const { return m_Stream == nullptr; }

    int TryWrite(const void *buffer, int size, int *written);
    void Write(const void *buffer, int size, int *written);
    int TryRead(void *buffer, int size, int *read);
    void Read(void *buffer, int size, int *read);
    // origin 0 begin, 1 current, 2 end.
    int TrySeek(int origin, int offset, int *position);
    void Seek(int origin, int offset, int *position);
    int TrySetSize(int size);
    void SetSize(int size);
    int TryCommit();
    void Commit();

private:
    zepCUDSObjectPtr<zepCUDSDBStream> m_Stream;
};
