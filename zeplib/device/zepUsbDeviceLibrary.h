// zepUsbDeviceLibrary: one scan through the USB device library.
//
// The library is "libplugscout.so" in the program folder (zepUtility::getAppDir),
// loaded by that file name only, never from a path taken from device data,
// and only when it passes the trust rule (zwTrust: the user's or root's,
// no one else may write it or the folder, a plain file): another user's
// library would run as this user.
// An object lives for one scan: construct (takes the process-wide scan lock,
// so scans on different threads never unload the library under each other),
// load(), count(), device() for each index, and let it go (unloads, unlocks).
// Records are decoded with every text bounded by its field, so a record
// without terminating zeros reads no further than its own bytes.
#pragma once

#include "plugscout/UdDeviceInfo.h"

#include <QLibrary>
#include <QString>

#include <memory>

// One device record, decoded (8-bit texts read as UTF-8).
struct zepUsbDevice
{
    QString unitPath;     // volume 1 root: the unit's own storage
    QString unitInstance; // volume 1 instance text
    QString cardPath;     // volume 2 root: the memory card, empty when none
    QString cardInstance; // volume 2 instance text
    QString usbSerial;    // USB serial text
    int usbIdIndex = -1;  // device class
};

class zepUsbDeviceLibrary
{
public:
    static const char *const FileName; // "libplugscout.so"

    zepUsbDeviceLibrary();
    ~zepUsbDeviceLibrary();

    zepUsbDeviceLibrary(const zepUsbDeviceLibrary &) = delete;
    zepUsbDeviceLibrary &operator=(const zepUsbDeviceLibrary &) = delete;

    // <program folder>/libplugscout.so
    static QString libraryPath();

    // Loads the library and resolves UDCount and UDDevice. False when it
    // cannot be loaded or is refused (errorString() says why); a library
    // that loads but lacks an entry point still answers true, and count()
    // then answers 0.
    bool load();
    QString errorString() const;

    // UDCount's answer, 0 when not loaded, an entry point is missing or the
    // library answers a negative number.
    int count();

    // Record `index` as UDDevice fills it.
    zepUsbDevice device(int index);

    static zepUsbDevice decode(const UDDEVICEINFO &record);

    void unload();

private:
    struct Lock;
    std::unique_ptr<Lock> m_lock;
    QLibrary m_library;
    UDCountFn m_count = nullptr;
    UDDeviceFn m_device = nullptr;
    QString m_refused; // why the trust rule refused the library
};
