// The provider context of a volume: where its EdbFunctionTable comes from.
// The storage access interface reaches the volume's provider only through
// the table a context hands out.
#pragma once

#include "EdbFunctionTable.h"
#include "zepBCRefCount.h"

class zepCUdaContext : public zepBCRefCount
{
public:
    // Loads the provider's entry table (flags bit 0: the own provider); true
    // on success. A loaded context loads once.
    virtual bool Load(DWORD flags) = 0;
    // The entry table; valid while the context lives.
    virtual const EdbFunctionTable *GetFunctionTable() const = 0;
    // True when storage calls skip the pluggable providers.
    virtual bool BypassProviders() const;
    virtual bool IsActive() const;
    // Run by UdaReleaseContext before it gives back a reference.
    virtual bool Shutdown();
};
