// One mounted volume of the storage access interface: its provider context,
// its id (kept twice: the mount id that keys the volume table and the id
// handed to the provider) and how many mounts share it.
#pragma once

#include "zepBCRefCount.h"
#include "zepCRefHolder.h"
#include "zepCUdaContext.h"

class zepCUdaVolume : public zepBCRefCount
{
public:
    // Holds a reference to the context; the open count starts at 1.
    zepCUdaVolume(zepCUdaContext *context, const CEGUID &id);
    ~zepCUdaVolume() override;

    int AddOpen() { return ++m_openCount; }
    int ReleaseOpen() { return --m_openCount; }
    int OpenCount() const { return m_openCount; }

    bool BypassProviders() const;
    // Null without a context.
    const EdbFunctionTable *GetFunctions() const;
    bool IsActive() const;
    CEGUID *GetMountGuid() { return &m_mountId; }
    CEGUID *GetVolumeGuid() { return &m_providerId; }
    zepCUdaContext *GetContext() const { return m_context; }

private:
    zepCRefHolder<zepCUdaContext> m_context;
    CEGUID m_mountId;
    CEGUID m_providerId;
    int m_openCount = 1;
};
