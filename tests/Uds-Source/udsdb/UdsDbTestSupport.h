// Shared by the typed-layer tests.
#pragma once

#include "zepCUDSException.h"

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

} // namespace udsdbtest
