/*
 * Wraps a heap-allocated recursive mutex whose pointer doubles as the initialised flag; the
 * destructor runs Term.
 */
#include "zepCCritSec.h"

zepCCritSec::zepCCritSec(bool initNow) : m_mutex(nullptr)
{
    if (initNow)
        Init();
}

zepCCritSec::~zepCCritSec()
{
    Term();
}

bool zepCCritSec::Init()
{
    if (m_mutex)
        return false;
    m_mutex = new std::recursive_mutex;
    return true;
}

bool zepCCritSec::Term()
{
    if (!m_mutex)
        return false;
    // No thread may hold or be waiting for the mutex here, as destroying it then is undefined.
    delete m_mutex;
    m_mutex = nullptr;
    return true;
}

bool zepCCritSec::Lock(int)
{
    if (!m_mutex)
        return false;
    m_mutex->lock();
    return true;
}

bool zepCCritSec::Unlock()
{
    if (!m_mutex)
        return false;
    m_mutex->unlock();
    return true;
}
