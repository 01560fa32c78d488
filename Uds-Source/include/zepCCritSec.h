// A re-entrant lock, usable between Init and Term; outside that window Lock
// and Unlock do nothing and return false.
#pragma once

#include "zepCSyncObject.h"

#include <mutex>

class zepCCritSec : public zepCSyncObject
{
public:
    explicit zepCCritSec(bool initNow);
    ~zepCCritSec();
    zepCCritSec(const zepCCritSec &) = delete;
    zepCCritSec &operator=(const zepCCritSec &) = delete;

    // false when already initialised.
    bool Init();
    // false when not initialised.
    bool Term();
    bool IsInitialised() const { return m_mutex != nullptr; }

    // Waits without limit (the timeout is not used); the owning thread may
    // lock again and must unlock as often.
    bool Lock(int timeout = -1) override;
    bool Unlock() override;

private:
    std::recursive_mutex *m_mutex;
};
