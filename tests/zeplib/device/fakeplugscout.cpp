// A stand-in libplugscout.so for the device tests: it reports the records
// listed in the file named by $ZW_FAKE_PLUGSCOUT, one per line:
//   class|unit root|card root|USB serial|unit instance|card instance
// A line "unterminated" gives a record whose texts fill their fields without
// a terminating zero. Built twice: with every entry point, and (with
// ZW_FAKE_NO_UDDEVICE) without UDDevice.
#include "plugscout/UdDeviceInfo.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<UDDEVICEINFO> readRecords()
{
    std::vector<UDDEVICEINFO> records;
    const char *path = std::getenv("ZW_FAKE_PLUGSCOUT");
    if (!path)
        return records;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        UDDEVICEINFO record;
        std::memset(&record, 0, sizeof record);
        if (line == "unterminated") {
            std::memset(&record, 'A', sizeof record);
            record.usbIdIndex = 4;
            records.push_back(record);
            continue;
        }
        std::vector<std::string> parts;
        std::istringstream fields(line);
        std::string part;
        while (std::getline(fields, part, '|'))
            parts.push_back(part);
        parts.resize(6);
        record.usbIdIndex = std::atoi(parts[0].c_str());
        auto put = [](char *field, std::size_t size, const std::string &text) {
            std::strncpy(field, text.c_str(), size - 1);
        };
        put(record.volume[1].rootPath, UD_PATH_SIZE, parts[1]);
        put(record.volume[2].rootPath, UD_PATH_SIZE, parts[2]);
        put(record.usbSerial, UD_SERIAL_SIZE, parts[3]);
        put(record.volume[1].instance, UD_INSTANCE_SIZE, parts[4]);
        put(record.volume[2].instance, UD_INSTANCE_SIZE, parts[5]);
        records.push_back(record);
    }
    return records;
}

std::vector<UDDEVICEINFO> g_records;

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t UDCount(void)
{
    g_records = readRecords();
    return int32_t(g_records.size());
}

#ifndef ZW_FAKE_NO_UDDEVICE
__attribute__((visibility("default"))) void UDDevice(int32_t index, UDDEVICEINFO *record)
{
    // Like a careless library, write whatever index is asked: the caller
    // must never ask for a record beyond its table.
    if (index >= 0 && std::size_t(index) < g_records.size())
        *record = g_records[std::size_t(index)];
}
#endif

__attribute__((visibility("default"))) int32_t GetFreeSpaceOnVolume(const char *, uint64_t *freeBytes, uint64_t *totalBytes)
{
    *freeBytes = 0;
    *totalBytes = 0;
    return 0;
}

} // extern "C"
