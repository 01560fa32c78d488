// The two process-wide queues of pluggable-provider settings the access
// layer fills before it opens a database; the next mount with providers
// loads and relates them and empties both (a failed load keeps them).
#pragma once

#include <string>
#include <vector>

struct zepCUdaProviderSetting {
    std::u16string table;
    std::u16string indexSpec;
    std::u16string dllPath;
};

struct zepCUdaRelatedSetting {
    std::u16string providerTable;
    std::u16string related;
};

class zepCUdaSettingsQueues
{
public:
    static zepCUdaSettingsQueues &Instance();

    std::vector<zepCUdaProviderSetting> providers;
    std::vector<zepCUdaRelatedSetting> related;
};
