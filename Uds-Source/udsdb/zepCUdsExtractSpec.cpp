// Extract spec: header words and property ids in one flat block.
#include "zepCUdsExtractSpec.h"

#include <cstring>

zepCUdsExtractSpec::zepCUdsExtractSpec(int mode, bool flag, int count, const int *propertyIds)
{
    m_Words[ModeWord] = mode;
    Reset();
    SetFlag(flag);
    SetPropertyIds(count, propertyIds);
}

void zepCUdsExtractSpec::Reset()
{
    m_Words[CountWord] = 0;
    std::memset(&m_Words[Header1Word], 0xFF, sizeof(std::int32_t) * (CountWord - Header1Word));
}

void zepCUdsExtractSpec::SetPropertyIds(int count, const int *ids)
{
    // More ids than the block holds would run past it: keep what fits.
    if (count < 0 || !ids)
        count = 0;
    if (count > MaxProperties)
        count = MaxProperties;
    for (int i = 0; i < count; ++i)
        m_Words[FirstIdWord + i] = ids[i];
    m_Words[CountWord] = count;
}
