// Shared by the typed-layer tests.
#pragma once

#include "zepCUDSException.h"
#include "zepcetypes.h"
#include "zepstring_t.h"

#include <QString>

#include <functional>

namespace udsdbtest {

// The code of the zepCUDSException the action throws; 0 when it throws none.
inline int thrownCode(const std::function<void()> &action)
{
    try {
        action();
    } catch (const zepCUDSException &e) {
        return e.GetCode();
    }
    return 0;
}

inline zepstring_t z(const QString &s)
{
    return zepstring_t(s.toStdU16String().c_str());
}

inline QString q(const zepstring_t &s)
{
    return s.c_str() ? QString::fromUtf16(s.c_str()) : QString();
}

// Distinct ids and time stamps from a seed; stamps grow with the seed.
inline CEGUID guid(int seed)
{
    CEGUID g;
    auto *bytes = reinterpret_cast<unsigned char *>(&g);
    for (unsigned i = 0; i < sizeof g; ++i)
        bytes[i] = static_cast<unsigned char>(seed * 31 + i);
    return g;
}

inline FILETIME stamp(int seed)
{
    FILETIME t;
    t.dwHighDateTime = 30000000u + unsigned(seed);
    t.dwLowDateTime = 0x10000000u + unsigned(seed) * 977u;
    return t;
}

} // namespace udsdbtest
