// The registered pluggable storage providers, in registration order, with
// the lookups and fan-out calls the storage access interface makes, and the
// one cursor of the providers' database enumeration. Instance() is the
// process-wide list; nothing removes a provider from it.
#pragma once

#include "zepCUdaProvider.h"

#include <memory>

class zepCUdaProviderList
{
public:
    zepCUdaProviderList() = default;
    ~zepCUdaProviderList();
    zepCUdaProviderList(const zepCUdaProviderList &) = delete;
    zepCUdaProviderList &operator=(const zepCUdaProviderList &) = delete;

    static zepCUdaProviderList &Instance();

    // Adds the tables (count elements of both arrays; a null index description is
    // empty) to the entry registered under `path`, or to a new entry built
    // from module and functions. True when the entry is new; an existing
    // entry keeps its own module and table.
    bool Register(void *module, const std::u16string &path, const UdaProviderFunctions &functions,
                  const char16_t *const *indexSpecs, const char16_t *const *tableNames, int count);

    int Count() const { return int(m_providers.size()); }
    // Lookups: the first provider in registration order, or null.
    const UdaProviderFunctions *FindByTable(const char16_t *name) const;
    const UdaProviderFunctions *FindByTableText(const char16_t *name, std::u16string *indexSpec) const;
    const UdaProviderFunctions *FindByOid(CEOID oid) const;
    const UdaProviderFunctions *FindByHandle(EDBHANDLE raw) const;
    // 1-based; 0 or beyond the list gives null.
    const UdaProviderFunctions *GetByIndex(int index) const;
    // 1-based position of the provider owning `table`; 0 when none.
    int IndexOf(const UdaProviderFunctions *table) const;
    const zepCUdaProvider *Provider(int index) const;

    // Fan-out, in registration order.
    BOOL MountAll(CEGUID *volumeId, const char16_t *path, const CEVOLUMEOPTIONS *options, DWORD flags);
    BOOL UnmountAll(CEGUID *volumeId);
    BOOL FlushAll(CEGUID *volumeId);
    void SessionCreatedAll(EDBHANDLE session, CEGUID *volumeId);
    BOOL BeginAll(EDBHANDLE session, DWORD level);
    BOOL EndAll(EDBHANDLE session, BOOL commit);
    bool CloseHandleAny(EDBHANDLE raw);
    BOOL FindFirstAll(EDBHANDLE storageEnum, CEGUID *volumeId, DWORD type);
    CEOID FindNextAll(EDBHANDLE storageEnum, CEGUID *volumeId);

private:
    std::vector<std::unique_ptr<zepCUdaProvider>> m_providers;
    size_t m_cursor = 0;
};
