// Scanning the mount table, sysfs and the device-roots folders for units.
#include "PlugScanner.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Written with '/' so that findNoCase can take them name by name; one match is enough for a unit.
const char *const kIdentityFiles[] = {
    "SYS/USBTRANS/Unit_ID.dat",
    "Android/data/com.dravik.Vantrix/files/DeviceProfile.xml",
};

// Answers the first line without trailing blanks. A missing file gives an empty text, which
// describe() reads as "not removable" or "no serial".
std::string readSmallFile(const fs::path &path)
{
    std::ifstream in(path);
    std::string line;
    if (in)
        std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

bool sameNoCase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, and bytes of UTF-8 names can be negative as
        // plain char.
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

// mountinfo escapes blanks, tabs, newlines and backslashes as \ooo.
std::string unescapeMount(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A full escape needs three more characters, so a cut one at the end is copied as it
        // stands. "/media/My\040Stick" becomes "/media/My Stick": octal 040 is 32, the blank.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits = text.substr(i + 1, 3);
            if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += char(std::stoi(digits, nullptr, 8));
                // Together with the loop's own step this passes over all four characters of the
                // escape.
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// One byte stays reserved for the closing zero, so a 260-byte field takes 259 bytes at most. A
// text that is too long leaves the field all zero and answers false.
bool copyText(char *field, std::size_t size, const std::string &text)
{
    std::memset(field, 0, size);
    if (text.size() >= size)
        return false;
    std::memcpy(field, text.data(), text.size());
    return true;
}

// A stable serial text for a device-roots folder: FNV-1a of its path.
std::string folderSerial(const std::string &path)
{
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : path) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    // "ZWROOT" and 16 hex digits make 22 characters, which with the closing zero fit in 32.
    char text[32];
    std::snprintf(text, sizeof text, "ZWROOT%016llX", static_cast<unsigned long long>(hash));
    return text;
}

// Gives one spelling for a folder reached through links or "..", so that scan() can tell repeats.
// When it cannot be resolved, the path is used as written.
std::string canonical(const std::string &path)
{
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::path(path), ec);
    return ec ? path : p.string();
}

bool isFolder(const std::string &path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// False when a root path does not fit, and the caller then drops the record. An empty card leaves
// the root of volume 2 empty, which means no memory card.
bool fillRecord(UDDEVICEINFO &record, const std::string &unit, const std::string &unitInstance,
                const std::string &card, const std::string &cardInstance, const std::string &serial,
                int32_t usbClass)
{
    std::memset(&record, 0, sizeof record);
    bool fits = copyText(record.volume[0].rootPath, UD_PATH_SIZE, unit)
        && copyText(record.volume[1].rootPath, UD_PATH_SIZE, unit)
        && copyText(record.volume[2].rootPath, UD_PATH_SIZE, card);
    // Instance and serial texts are only names: cut rather than drop a unit.
    copyText(record.volume[0].instance, UD_INSTANCE_SIZE, unitInstance.substr(0, UD_INSTANCE_SIZE - 1));
    copyText(record.volume[1].instance, UD_INSTANCE_SIZE, unitInstance.substr(0, UD_INSTANCE_SIZE - 1));
    copyText(record.volume[2].instance, UD_INSTANCE_SIZE, cardInstance.substr(0, UD_INSTANCE_SIZE - 1));
    // Cut to 511 bytes beforehand, the text always fits, so the answer of copyText needs no check
    // here or for the instances.
    copyText(record.usbSerial, UD_SERIAL_SIZE, serial.substr(0, UD_SERIAL_SIZE - 1));
    record.usbIdIndex = usbClass;
    return fits;
}

// The SDMMC folder counts only when no card volume was found, and only if it is a folder: a file
// of that name leaves the unit in class 4.
int32_t unitClass(const std::string &unit, const std::string &card)
{
    if (card.empty() && !PlugScanner::findNoCase(unit, "SDMMC").empty() && isFolder(PlugScanner::findNoCase(unit, "SDMMC")))
        return UD_CLASS_SPECIAL_SDMMC;
    return UD_CLASS_UNIT;
}

} // namespace

PlugScanner::PlugScanner(std::string mountInfoPath, std::string sysRoot)
    : m_mountInfoPath(std::move(mountInfoPath))
    , m_sysRoot(std::move(sysRoot))
{
}

// Splits each line at blanks and finds the "-" that ends the optional fields, as their number
// varies from line to line.
std::vector<PlugScanner::MountEntry> PlugScanner::parseMountInfo(const std::string &text)
{
    std::vector<MountEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        std::string field;
        while (fields >> field)
            parts.push_back(field);
        // id parent major:minor root mountpoint options [optional...] - fstype source superopts
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        // In "40 25 8:17 / /media/stick rw shared:7 - vfat /dev/sdb1 rw" the dash is part 7; with
        // no optional field it would be part 6, the lowest allowed. At least the type and source
        // must follow it.
        if (parts.size() < 7 || dash == parts.end() || dash - parts.begin() < 6 || parts.end() - dash < 3)
            continue;
        MountEntry entry;
        unsigned major = 0;
        unsigned minor = 0;
        char tail = 0;
        // The %c catches trailing text: "8:17" converts two values and passes, "8:17x" converts
        // three and "8" only one, so both are refused.
        if (std::sscanf(parts[2].c_str(), "%u:%u%c", &major, &minor, &tail) != 2)
            continue;
        entry.major = major;
        entry.minor = minor;
        // Decoded only now, after the split: a blank decoded earlier would have broken the field
        // in two.
        entry.root = unescapeMount(parts[3]);
        entry.mountPoint = unescapeMount(parts[4]);
        entry.fsType = *(dash + 1);
        entry.source = unescapeMount(*(dash + 2));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Walks down from base one name at a time and returns the path as spelled on disk, so callers can
// open it directly.
std::string PlugScanner::findNoCase(const std::string &base, const std::string &relative)
{
    fs::path current(base);
    std::istringstream parts(relative);
    std::string name;
    std::error_code ec;
    while (std::getline(parts, name, '/')) {
        if (name.empty())
            continue;
        // Dot names are refused, so the walk only goes down from base.
        if (name == "." || name == "..")
            return std::string();
        // The exact spelling comes first: it saves listing the folder and decides between names
        // that differ only in case.
        fs::path exact = current / name;
        if (fs::exists(exact, ec)) {
            current = exact;
            continue;
        }
        if (!fs::is_directory(current, ec))
            return std::string();
        bool found = false;
        // The error_code forms do not throw on a file system error; a folder that cannot be listed
        // ends the loop and counts as not found.
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            if (sameNoCase(it->path().filename().string(), name)) {
                current = it->path();
                found = true;
                break;
            }
        }
        if (!found)
            return std::string();
    }
    return current.string();
}

bool PlugScanner::hasIdentityFiles(const std::string &root)
{
    std::error_code ec;
    for (const char *file : kIdentityFiles) {
        const std::string path = findNoCase(root, file);
        // A folder that happens to bear the name does not count.
        if (!path.empty() && fs::is_regular_file(path, ec))
            return true;
    }
    return false;
}

bool PlugScanner::volumeSize(const char *path, uint64_t &freeBytes, uint64_t &totalBytes)
{
    Space space;
    const bool ok = volumeSpace(path, space);
    freeBytes = space.freeBytes;
    totalBytes = space.totalBytes;
    return ok;
}

bool PlugScanner::volumeSpace(const char *path, Space &space)
{
    // Cleared before the checks, so a failure leaves every count zero; volumeSize() relies on this
    // for its two answers.
    space = Space();
    struct statvfs info;
    struct stat node;
    if (!path || !*path || ::statvfs(path, &info) != 0 || ::stat(path, &node) != 0)
        return false;
    // statvfs counts blocks in units of f_frsize. Both factors are widened before multiplying:
    // 2,000,000 blocks of 4096 bytes are 8,192,000,000, more than 32 bits hold.
    space.freeBytes = uint64_t(info.f_bfree) * uint64_t(info.f_frsize);
    space.availableBytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    space.totalBytes = uint64_t(info.f_blocks) * uint64_t(info.f_frsize);
    space.blockBytes = uint64_t(info.f_frsize);
    space.volume = uint64_t(node.st_dev);
    space.availableFiles = uint64_t(info.f_favail);
    space.totalFiles = uint64_t(info.f_files);
    return true;
}

// Follows the device number into sysfs and fills the volume; false for a device that is neither
// removable nor on USB, or that sysfs does not know.
bool PlugScanner::describe(const MountEntry &mount, Volume &volume) const
{
    std::error_code ec;
    // For 8:17 this is the link dev/block/8:17, which resolves to the device's real folder, such
    // as one ending in sdb/sdb1.
    const fs::path link = fs::path(m_sysRoot) / "dev/block" / (std::to_string(mount.major) + ":" + std::to_string(mount.minor));
    fs::path device = fs::canonical(link, ec);
    if (ec)
        return false;
    fs::path disk = device;
    // A partition's folder holds a "partition" file and lies inside its disk's folder, so the
    // parent of sdb1 is sdb. An unpartitioned disk is its own device.
    if (fs::exists(device / "partition", ec))
        disk = device.parent_path();

    // USB ancestor: the folder that describes the USB device itself.
    fs::path usb;
    const fs::path sysRoot = fs::weakly_canonical(fs::path(m_sysRoot), ec);
    // Climbs to the nearest ancestor with idVendor. The sysfs root is made canonical above,
    // because the device path is canonical too and the two must compare equal to stop there.
    for (fs::path p = disk; !p.empty() && p != p.parent_path() && p != sysRoot; p = p.parent_path()) {
        if (fs::exists(p / "idVendor", ec)) {
            usb = p;
            break;
        }
    }
    // This flag belongs to the disk, not the partition. USB hard disks often report 0 here, which
    // is why a USB ancestor alone is enough below.
    const bool removable = readSmallFile(disk / "removable") == "1";
    if (!removable && usb.empty())
        return false;

    volume.mountPoint = mount.mountPoint;
    volume.disk = disk.filename().string();
    volume.part = device.filename().string();
    // Without USB the disk folder serves as the group, so partitions of one disk still belong
    // together.
    volume.usbPath = usb.empty() ? disk.string() : usb.string();
    volume.serial = usb.empty() ? std::string() : readSmallFile(usb / "serial");
    // Falls back to the name of the USB folder, which follows the port and so changes when the
    // device is plugged in elsewhere, or to the disk name.
    if (volume.serial.empty())
        volume.serial = usb.empty() ? volume.disk : usb.filename().string();
    return true;
}

std::vector<PlugScanner::Volume> PlugScanner::removableVolumes() const
{
    std::ifstream in(m_mountInfoPath);
    std::stringstream text;
    text << in.rdbuf();

    std::vector<Volume> volumes;
    std::set<std::pair<unsigned, unsigned>> seen;
    for (const MountEntry &mount : parseMountInfo(text.str())) {
        // Only the whole file system, once, even when it is bind-mounted again.
        if (mount.root != "/" || mount.major == 0)
            continue;
        // The first mount in the table wins. Mounts of a subfolder were passed over above, so they
        // cannot take the place of the full one.
        if (!seen.insert({mount.major, mount.minor}).second)
            continue;
        Volume volume;
        if (describe(mount, volume))
            volumes.push_back(std::move(volume));
    }
    return volumes;
}

// Mounted units come first, then the listed folders; `reported` holds the canonical unit roots, so
// a folder already found as a volume is not reported twice.
std::vector<UDDEVICEINFO> PlugScanner::scan(const char *deviceRoots) const
{
    std::vector<UDDEVICEINFO> records;
    std::set<std::string> reported;

    const std::vector<Volume> volumes = removableVolumes();
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const Volume &unit = volumes[i];
        if (!hasIdentityFiles(unit.mountPoint))
            continue;
        // The card is the one other volume of the same USB device without
        // identity files of its own.
        const Volume *card = nullptr;
        int others = 0;
        for (const Volume &other : volumes) {
            // The unit is told from the others by its address in `volumes`, so that list must not
            // change during the loops.
            if (&other == &unit || other.usbPath != unit.usbPath || hasIdentityFiles(other.mountPoint))
                continue;
            card = &other;
            ++others;
        }
        // With two or more candidates there is no telling which is the card, so the unit is
        // reported without one.
        if (others != 1)
            card = nullptr;
        const std::string cardRoot = card ? card->mountPoint : std::string();
        UDDEVICEINFO record;
        if (!fillRecord(record, unit.mountPoint, "USBSTOR#" + unit.disk + "#" + unit.serial + "&" + unit.part,
                        cardRoot, card ? "USBSTOR#" + card->disk + "#" + card->serial + "&" + card->part : std::string(),
                        unit.serial, unitClass(unit.mountPoint, cardRoot)))
            continue;
        // Reached only when the record was kept, so a unit dropped for its long path does not
        // block a listed folder.
        reported.insert(canonical(unit.mountPoint));
        records.push_back(record);
    }

    std::istringstream entries(deviceRoots ? deviceRoots : "");
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        std::string unit = entry;
        std::string card;
        // "/a|/b:/c" gives unit /a with card /b, then unit /c without a card.
        const std::size_t bar = entry.find('|');
        if (bar != std::string::npos) {
            unit = entry.substr(0, bar);
            card = entry.substr(bar + 1);
        }
        // Listed folders need no identity files; existing is enough. This also passes over empty
        // entries.
        if (!isFolder(unit))
            continue;
        // A card folder that does not exist costs only the card; the unit stays and may then be
        // classed by its SDMMC folder.
        if (!isFolder(card))
            card.clear();
        const std::string key = canonical(unit);
        if (!reported.insert(key).second)
            continue;
        // Made from the canonical path, so the serial stays the same from scan to scan however the
        // entry is spelled.
        const std::string serial = folderSerial(key);
        UDDEVICEINFO record;
        if (fillRecord(record, unit, "ZWROOT#unit#" + serial, card, card.empty() ? std::string() : "ZWROOT#card#" + serial,
                       serial, unitClass(unit, card)))
            records.push_back(record);
    }
    return records;
}
