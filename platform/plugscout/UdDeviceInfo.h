/* The device record and entry points of the USB device library
 * libplugscout.so, as the device discovery of the device library reads them.
 *
 * The library is loaded by file name from the program folder at each scan;
 * UDCount scans and answers the number of devices, UDDevice(i) copies record i
 * of that scan, GetFreeSpaceOnVolume answers the sizes of a volume. Texts in a
 * record are 8-bit (UTF-8 here), zero-terminated, zero-filled to their size;
 * integers are little-endian as the machine is. */
#ifndef ZW_UDDEVICEINFO_H
#define ZW_UDDEVICEINFO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define UD_PATH_SIZE 260
#define UD_INSTANCE_SIZE 256
#define UD_SERIAL_SIZE 512
#define UD_VOLUME_COUNT 3

/* Device classes (usbIdIndex). */
#define UD_CLASS_TESSIK 0
#define UD_CLASS_ULVOR 1
#define UD_CLASS_DATATRAVELER 2
#define UD_CLASS_OTHER_LINE 3
#define UD_CLASS_UNIT 4          /* unit with a memory-card slot */
#define UD_CLASS_SPECIAL 5       /* special unit without a card slot */
#define UD_CLASS_SPECIAL_SDMMC 6 /* no slot; card storage in the unit's SDMMC folder */

typedef struct UDVOLUMEINFO {
    char rootPath[UD_PATH_SIZE];
    char instance[UD_INSTANCE_SIZE];
} UDVOLUMEINFO;

/* Volume 0 is not read by the system; volume 1 is the unit's own storage,
 * volume 2 the memory card (empty root when there is none). */
typedef struct UDDEVICEINFO {
    UDVOLUMEINFO volume[UD_VOLUME_COUNT];
    char usbSerial[UD_SERIAL_SIZE];
    int32_t usbIdIndex;
} UDDEVICEINFO;

#ifdef __cplusplus
static_assert(sizeof(UDVOLUMEINFO) == 516, "volume entry layout");
static_assert(sizeof(UDDEVICEINFO) == 2064, "device record layout");
static_assert(offsetof(UDDEVICEINFO, volume[1].rootPath) == 516, "unit root offset");
static_assert(offsetof(UDDEVICEINFO, volume[1].instance) == 776, "unit instance offset");
static_assert(offsetof(UDDEVICEINFO, volume[2].rootPath) == 1032, "card root offset");
static_assert(offsetof(UDDEVICEINFO, volume[2].instance) == 1292, "card instance offset");
static_assert(offsetof(UDDEVICEINFO, usbSerial) == 1548, "serial offset");
static_assert(offsetof(UDDEVICEINFO, usbIdIndex) == 2060, "class offset");
#endif

/* Scans and answers the number of devices found (0 or more). */
typedef int32_t (*UDCountFn)(void);
/* Copies record `index` of the last scan into *record; an index outside the
 * scan (or a scan never run) gives an all-zero record. */
typedef void (*UDDeviceFn)(int32_t index, UDDEVICEINFO *record);
/* Sizes of the volume holding `rootPath` (free bytes, not the caller's quota).
 * Answers 1 and fills both counts on success; 0 with both counts 0 otherwise. */
typedef int32_t (*GetFreeSpaceOnVolumeFn)(const char *rootPath, uint64_t *freeBytes, uint64_t *totalBytes);

#ifdef __cplusplus
}
#endif

#endif
