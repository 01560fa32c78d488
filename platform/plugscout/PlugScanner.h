// Finds the attached navigation units that libplugscout.so reports.
//
// Two sources, in this order:
//  1. mounted volumes (mount table) of removable or USB block devices (sysfs)
//     that carry a unit's identity files: SYS/USBTRANS/Unit_ID.dat or the
//     phone app's Android/data/com.dravik.Vantrix/files/DeviceProfile.xml,
//     names matched without regard to case as on FAT. Another mounted volume
//     of the same USB device becomes the unit's memory card;
//  2. every existing folder listed in the device-roots text (colon-separated;
//     an entry "unit|card" names the card folder too), for demos and tests.
// A unit without a card volume but with an SDMMC folder is reported as class
// 6, every other unit as class 4. Paths that do not fit the record are left
// out rather than cut. Plain C++ and POSIX; no Qt.
#pragma once

#include "UdDeviceInfo.h"

#include <string>
#include <vector>

class PlugScanner
{
public:
    struct MountEntry
    {
        unsigned major = 0;
        unsigned minor = 0;
        std::string root;       // folder of the file system that is mounted
        std::string mountPoint; // octal escapes decoded
        std::string fsType;
        std::string source;
    };

    // `mountInfoPath` is read as /proc/self/mountinfo, `sysRoot` as /sys.
    PlugScanner(std::string mountInfoPath = "/proc/self/mountinfo", std::string sysRoot = "/sys");

    // Records of every unit found; `deviceRoots` may be null.
    std::vector<UDDEVICEINFO> scan(const char *deviceRoots) const;

    // Lines of a mountinfo text; malformed lines are passed over.
    static std::vector<MountEntry> parseMountInfo(const std::string &text);

    // A relative path resolved below `base` matching each name without regard
    // to ASCII case; empty when some part does not exist.
    static std::string findNoCase(const std::string &base, const std::string &relative);

    // Whether a folder carries a unit's (or the phone app's) identity file.
    static bool hasIdentityFiles(const std::string &root);

    // Sizes of the file system holding `path`; false when it cannot be asked.
    static bool volumeSize(const char *path, uint64_t &freeBytes, uint64_t &totalBytes);

    // What a writer needs to know of the file system holding `path`.
    struct Space
    {
        uint64_t freeBytes = 0;      // free blocks, those kept for root too
        uint64_t availableBytes = 0; // free blocks this user may take
        uint64_t totalBytes = 0;
        uint64_t blockBytes = 0;     // the unit a file's size is taken in
        uint64_t volume = 0;         // the device number: equal for one file system
        uint64_t availableFiles = 0; // files and folders this user may still make
        uint64_t totalFiles = 0;     // 0: the file system sets no such limit (FAT)
    };
    // False when it cannot be asked (`path` must exist).
    static bool volumeSpace(const char *path, Space &space);

private:
    struct Volume
    {
        std::string mountPoint;
        std::string disk;     // sysfs name of the whole disk, e.g. sdb
        std::string part;     // sysfs name of the partition (or the disk)
        std::string usbPath;  // sysfs folder of the USB device; groups a unit's volumes
        std::string serial;   // USB serial text
    };

    std::vector<Volume> removableVolumes() const;
    bool describe(const MountEntry &mount, Volume &volume) const;

    std::string m_mountInfoPath;
    std::string m_sysRoot;
};
