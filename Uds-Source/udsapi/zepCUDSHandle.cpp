/*
 * Wraps one storage handle, whose closing is left to the holder member.
 */
#include "zepCUDSHandle.h"

zepCUDSHandle::zepCUDSHandle(UDAHANDLE handle) : m_handle(handle)
{
}

zepCUDSHandle::~zepCUDSHandle() = default;
