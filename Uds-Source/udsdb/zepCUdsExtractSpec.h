// The description of a bulk extraction handed to the storage engine: a mode,
// two header words and up to 64 property ids, 272 bytes of int32 words. The
// words from the first header word on are what the engine reads.
#pragma once

#include <cstdint>

class zepCUdsExtractSpec
{
public:
    enum { MaxProperties = 64 };

    // Header words and ids start as 0xFF bytes (-1); flag true sets header
    // word 2 to 0. A count outside 0..64 is clamped to that range.
    zepCUdsExtractSpec(int mode, bool flag, int count, const int *propertyIds);

    // Count 0, header words and ids back to -1; the mode stays.
    void Reset();
    void SetMode(int mode) { m_Words[ModeWord] = mode; }
    // Header word 2: 0 when true, -1 when false.
    void SetFlag(bool flag) { m_Words[Header2Word] = flag ? 0 : -1; }
    // Header word 1: -2 when true, -1 when false.
    void SetHeaderMark(bool mark) { m_Words[Header1Word] = mark ? -2 : -1; }
    // Copies count ids (clamped to 0..64); a null list copies none.
    void SetPropertyIds(int count, const int *ids);

    int GetMode() const { return m_Words[ModeWord]; }
    // Header word 1, header word 2, then the ids.
    const int *GetData() const { return &m_Words[Header1Word]; }
    // The ids plus the two header words.
    int GetDataCount() const { return m_Words[CountWord] + 2; }

private:
    enum { ModeWord = 0, Header1Word = 1, Header2Word = 2, FirstIdWord = 3, CountWord = FirstIdWord + MaxProperties,
           WordCount };
    std::int32_t m_Words[WordCount];
};

static_assert(sizeof(zepCUdsExtractSpec) == 272, "extract spec is 68 int32 words");
