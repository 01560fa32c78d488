// One storage handle (session, enumeration, database, stream, extractor):
// the volume it belongs to and the provider's raw handle value. Callers of
// the storage access interface hold it by reference; UdaCloseHandle gives
// the caller's reference back.
#pragma once

#include "zepBCRefCount.h"
#include "zepCRefHolder.h"
#include "zepCUdaVolume.h"

class zepCUdaHandle : public zepBCRefCount
{
public:
    zepCUdaHandle(zepCUdaVolume *volume, EDBHANDLE raw);
    ~zepCUdaHandle() override;

    EDBHANDLE GetProviderHandle() const { return m_raw; }
    // Null without a volume.
    const EdbFunctionTable *GetFunctions() const;
    CEGUID *GetVolumeGuid() const;
    zepCUdaVolume *GetVolume() const { return m_volume; }
    bool BypassProviders() const;
    // True unless the volume bypasses providers and is no longer active.
    bool IsVolumeActive() const;

private:
    zepCRefHolder<zepCUdaVolume> m_volume;
    EDBHANDLE m_raw;
};

typedef zepCUdaHandle *UDAHANDLE;
#define UDA_INVALID_HANDLE (reinterpret_cast<UDAHANDLE>(intptr_t(-1)))

// Neither null nor -1.
inline bool udaIsHandle(UDAHANDLE h)
{
    return h && h != UDA_INVALID_HANDLE;
}
// A raw provider value that names a handle: neither 0 nor -1.
inline bool udaIsRawHandle(EDBHANDLE raw)
{
    return raw && raw != EDB_INVALID_HANDLE;
}
