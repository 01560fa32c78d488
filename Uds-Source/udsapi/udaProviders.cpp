// Storage access interface: queuing, loading and relating pluggable storage
// providers (see udaapi.h and zepCUdaProviderList.h). A provider library is
// loaded only by its base name from the program's Plugins folder, whatever
// path the device layout gives.
#include "udaapi.h"

#include "udaPath.h"
#include "zepCUdaContext.h"
#include "zepCUdaProviderList.h"
#include "zepCUdaSettingsQueues.h"
#include "zepCUdaStorageLock.h"
#include "zwLastError.h"
#include "zwPluginLibrary.h"

#include <string>

namespace {

std::u16string text(const char16_t *s)
{
    return s ? std::u16string(s) : std::u16string();
}

} // namespace

BOOL UdaAddProviderTables(const char16_t *dllPath, const char16_t *const *indexSpecs, const char16_t *const *tableNames,
                          int count)
{
    const zepCUdaStorageLock lock;
    zepCUdaSettingsQueues &q = zepCUdaSettingsQueues::Instance();
    for (int i = 0; i < count; ++i)
        q.providers.push_back({text(tableNames ? tableNames[i] : nullptr), text(indexSpecs ? indexSpecs[i] : nullptr),
                               text(dllPath)});
    return TRUE;
}

BOOL UdaAddRelatedTable(const char16_t *providerTable, const char16_t *related)
{
    const zepCUdaStorageLock lock;
    zepCUdaSettingsQueues::Instance().related.push_back({text(providerTable), text(related)});
    return TRUE;
}

bool UdaLoadStorageProvider(zepCUdaContext *context, const char16_t *dllPath, const char16_t *const *indexSpecs,
                            const char16_t *const *tableNames, int count)
{
    const zepCUdaStorageLock lock;
    zepCRefHolder<zepCUdaContext> keep(context);
    void *module = zwLoadPlugin(udaUtf8Path(dllPath));
    if (!module)
        return false;
    auto entry = reinterpret_cast<UdaPluggableStorageEntryFn>(zwPluginSymbol(module, kUdaProviderEntryName));
    // The table starts empty, so an entry the provider leaves out is seen as
    // missing rather than read as whatever the memory held.
    UdaProviderFunctions functions{};
    if (!entry || !entry(&functions) || !udaProviderFunctionsComplete(functions)) {
        zwFreePlugin(module);
        zwSetLastError(ZW_ERROR_PROVIDER_LOAD);
        return false;
    }
    if (!zepCUdaProviderList::Instance().Register(module, text(dllPath), functions, indexSpecs, tableNames, count))
        zwFreePlugin(module); // the path is registered: its first load stays in force
    return true;
}

BOOL UdaRelateProviderTable(zepCUdaContext *, const char16_t *table, const char16_t *related)
{
    const zepCUdaStorageLock lock;
    if (const UdaProviderFunctions *p = zepCUdaProviderList::Instance().FindByTable(table))
        p->RelateTable(table, related);
    return TRUE;
}
