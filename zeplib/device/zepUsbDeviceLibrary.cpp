// Loading libplugscout.so for one scan and decoding its device records.
#include "zepUsbDeviceLibrary.h"

#include "zepUtility.h"
#include "zwTrust.h"

#include <QFile>
#include <QMutex>

#include <cstring>

// Opens the scan library, asks it for its device count and records, and turns each record into Qt
// strings. The constructor takes the process-wide lock, load() checks and maps the library, and
// the destructor unmaps it before the lock goes. count() and device() work through two function
// pointers that are null outside a successful load, so calling them early gives empty results.
const char *const zepUsbDeviceLibrary::FileName = "libplugscout.so";

namespace {
// Recursive, so a second object made on the thread that already holds the lock does not block on
// itself.
QRecursiveMutex &scanMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

// A text that fills its field has no zero, and its length is then the field size.
QString field(const char *text, std::size_t size)
{
    const void *end = std::memchr(text, 0, size);
    const std::size_t length = end ? std::size_t(static_cast<const char *>(end) - text) : size;
    return QString::fromUtf8(text, qsizetype(length));
}
} // namespace

struct zepUsbDeviceLibrary::Lock
{
    QMutexLocker<QRecursiveMutex> locker{&scanMutex()};
};

zepUsbDeviceLibrary::zepUsbDeviceLibrary()
    : m_lock(new Lock)
{
}

zepUsbDeviceLibrary::~zepUsbDeviceLibrary()
{
    unload();
}

QString zepUsbDeviceLibrary::libraryPath()
{
    return zepUtility::getAppDir() + QLatin1Char('/') + QLatin1String(FileName);
}

bool zepUsbDeviceLibrary::load()
{
    unload();
    m_refused.clear();
    const std::string path = QFile::encodeName(libraryPath()).toStdString();
    zwTrustRefusal why;
    // A missing file passes on to QLibrary, whose own error text then explains the failure.
    if (!zwTrusted(path, zwTrustKind::File, why) && why.fault != zwTrustFault::Missing) {
        zwReportUntrusted(why);
        m_refused = QString::fromStdString(zwTrustText(why));
        return false;
    }
    m_library.setFileName(libraryPath());
    if (!m_library.load())
        return false;
    m_count = reinterpret_cast<UDCountFn>(m_library.resolve("UDCount"));
    m_device = reinterpret_cast<UDDeviceFn>(m_library.resolve("UDDevice"));
    return true;
}

QString zepUsbDeviceLibrary::errorString() const
{
    return m_refused.isEmpty() ? m_library.errorString() : m_refused;
}

int zepUsbDeviceLibrary::count()
{
    if (!m_count || !m_device)
        return 0;
    const int n = m_count();
    return n < 0 ? 0 : n;
}

zepUsbDevice zepUsbDeviceLibrary::device(int index)
{
    UDDEVICEINFO record;
    // Without an entry point the zeroed record is decoded as it is: empty texts and a usbIdIndex
    // of 0, not -1.
    std::memset(&record, 0, sizeof record);
    if (m_device)
        m_device(index, &record);
    return decode(record);
}

zepUsbDevice zepUsbDeviceLibrary::decode(const UDDEVICEINFO &record)
{
    zepUsbDevice device;
    device.unitPath = field(record.volume[1].rootPath, UD_PATH_SIZE);
    device.unitInstance = field(record.volume[1].instance, UD_INSTANCE_SIZE);
    device.cardPath = field(record.volume[2].rootPath, UD_PATH_SIZE);
    device.cardInstance = field(record.volume[2].instance, UD_INSTANCE_SIZE);
    device.usbSerial = field(record.usbSerial, UD_SERIAL_SIZE);
    device.usbIdIndex = record.usbIdIndex;
    return device;
}

void zepUsbDeviceLibrary::unload()
{
    // Cleared before unloading, since they point into the library's code.
    m_count = nullptr;
    m_device = nullptr;
    if (m_library.isLoaded())
        m_library.unload();
}
