// Entry points of libplugscout.so, the USB device library of this platform.
// Each UDCount runs a new scan; UDDevice reads from that scan. A lock keeps
// scans of different threads from mixing.
#include "PlugScanner.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
std::mutex g_lock;
std::vector<UDDEVICEINFO> g_records;
} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t UDCount(void)
{
    std::lock_guard<std::mutex> guard(g_lock);
    try {
        g_records = PlugScanner().scan(std::getenv("ZW_DEVICE_ROOTS"));
    } catch (...) {
        g_records.clear();
    }
    return g_records.size() > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(g_records.size());
}

__attribute__((visibility("default"))) void UDDevice(int32_t index, UDDEVICEINFO *record)
{
    if (!record)
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    if (index < 0 || std::size_t(index) >= g_records.size()) {
        std::memset(record, 0, sizeof *record);
        return;
    }
    *record = g_records[std::size_t(index)];
}

__attribute__((visibility("default"))) int32_t GetFreeSpaceOnVolume(const char *rootPath, uint64_t *freeBytes,
                                                                    uint64_t *totalBytes)
{
    uint64_t free = 0;
    uint64_t total = 0;
    const bool ok = PlugScanner::volumeSize(rootPath, free, total);
    if (freeBytes)
        *freeBytes = free;
    if (totalBytes)
        *totalBytes = total;
    return ok ? 1 : 0;
}

} // extern "C"
