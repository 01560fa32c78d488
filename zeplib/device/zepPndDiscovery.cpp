// Device discovery of zepPnd: the scan through libplugscout.so, the listing
// of supported units, the unit/card order test and volume sizes.
#include "zepPnd.h"

#include "zepDevicePath.h"
#include "zepTraceFalse.h"
#include "zepUsbDeviceLibrary.h"
#include "zepUtility.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Resolved first because a unit may spell folder and file names in another case than the literals
// used here. It answers for files and folders alike.
bool exists(const QString &path)
{
    return QFileInfo::exists(zepDevicePath::resolve(path));
}

} // namespace

// Zero, a negative value and NaN fail the comparison and give "0"; a fraction is cut, not rounded,
// so 1536.9 gives "1536". Values must stay below 2^64, beyond which the cast has no defined
// result.
QString zepPnd::sizeText(double bytes)
{
    // Whole bytes: the double cut to an unsigned 64-bit number, no grouping.
    return QString::number(bytes > 0 ? quint64(bytes) : quint64(0));
}

// Presence is judged by whether getDriveSize can read the volume, so an empty path or a missing
// folder is logged as no card. The free figure is read only because the call needs it.
void zepPnd::traceCardPresence(const QString &cardPath)
{
    double total = 0;
    double free = 0;
    if (getDriveSize(cardPath, total, free))
        writeLog(QStringLiteral("      -SD Card IS present: Size=%1").arg(sizeText(total)));
    else
        writeLog(QStringLiteral("      -SD Card IS NOT present"));
}

// Returns copies of the library's records with unit and card paths already put in order, so the
// table stays usable after the library is gone. The caller owns the library and decides when it is
// unloaded.
QList<zepUsbDevice> zepPnd::scanDevices(zepUsbDeviceLibrary &library, const QString &loadFailure,
                                        bool announceLoad)
{
    QList<zepUsbDevice> table;
    int count = 0;
    if (!library.load()) {
        // The count stays 0 here, so a failed load gives an empty table, just as a scan that finds
        // nothing does.
        reportError(loadFailure, false, 0);
    } else {
        if (announceLoad)
            writeLog(QStringLiteral("  PlugscoutLib loaded successfully!"));
        count = library.count();
    }
    if (count > ScanTableSize) {
        // The table keeps its size; devices past it are not asked for.
        writeLog(QStringLiteral("Scan table full: %1 devices reported, the first %2 read")
                     .arg(count)
                     .arg(ScanTableSize));
        count = ScanTableSize;
    }
    for (int index = 0; index < count; ++index) {
        zepUsbDevice device = library.device(index);
        // A false answer means the card path holds what belongs on the unit, so the two are
        // exchanged. It also comes back when both paths are blank, where the exchange does no
        // harm.
        if (!isValidPndDrive(device.unitPath, device.cardPath))
            std::swap(device.unitPath, device.cardPath);
        table.append(device);
    }
    return table;
}

// Lists the unit paths of supported devices in scan order. Card paths are logged but not returned,
// and m_IsConnected is set as soon as one supported device turns up.
QStringList zepPnd::findUnits()
{
    traceEnter(QStringLiteral("findUnits"));
    // Runs before the loop, which sets m_IsConnected anew. The drive paths and sizes held so far
    // are not kept over a scan; readRestorePointFile has to save them around the same call.
    reset();

    QStringList units;
    {
        zepUsbDeviceLibrary library;
        const QList<zepUsbDevice> table =
            scanDevices(library, QStringLiteral("  Can't Load 'plugscout.dll' module"), true);
        if (table.isEmpty())
            writeLog(QStringLiteral(" -No Valid USB VID/PID"));

        for (const zepUsbDevice &device : table) {
            writeLog(QStringLiteral(" -usbIdIndex=%1").arg(device.usbIdIndex));
            switch (device.usbIdIndex) {
            case UD_CLASS_UNIT: {
                // Both paths go into one arg() call, so a "%1" or "%2" inside a path is not taken
                // for a placeholder.
                writeLog(QStringLiteral("   -(Detected) Zephrane GPS Product - Supported\r\n"
                                        "    -%1=PND Unit\r\n"
                                        "    -%2=PND SD Card Slot")
                             .arg(device.unitPath, device.cardPath));
                traceCardPresence(device.cardPath);
                units.append(device.unitPath);
                m_IsConnected = true;
                break;
            }
            case UD_CLASS_SPECIAL:
            case UD_CLASS_SPECIAL_SDMMC:
                // arg() fills both "%1" marks with the unit path, as these devices have no card
                // path to show.
                writeLog(QStringLiteral("   -(Detected) Special Zephrane GPS Product - Supported\r\n"
                                        "    -%1=PND Unit\r\n"
                                        "    -%1=NO SD SLOT on this DEVICE")
                             .arg(device.unitPath));
                units.append(device.unitPath);
                m_IsConnected = true;
                break;
            // The unsupported classes are only logged: they add no path and leave m_IsConnected
            // alone.
            case UD_CLASS_TESSIK:
                writeLog(QStringLiteral("   -(Detected) Tessik Product - not supported"));
                break;
            case UD_CLASS_ULVOR:
                writeLog(QStringLiteral("   -(Detected) Ulvor Product - not supported"));
                break;
            case UD_CLASS_DATATRAVELER:
                writeLog(QStringLiteral("   -(Detected) DataTraveler product - not supported"));
                break;
            case UD_CLASS_OTHER_LINE:
                writeLog(QStringLiteral("   -(Detected) Other product line - not supported"));
                break;
            default:
                break;
            }
        }
    } // unloads the library

    writeLog(QStringLiteral("findUnits()- Found %1 PND devices").arg(units.size()));
    writeLog(units.join(QStringLiteral("\r\n")));
    traceReturn(QString());
    return units;
}

// Tests whether the two paths are the right way round, not whether a device is supported. Only
// evidence found under cardPath turns the answer false. For example, a card path holding both APP
// and SYS/USBTRANS/Unit_ID.dat is really the unit, so scanDevices swaps the pair.
bool zepPnd::isValidPndDrive(QString unitPath, QString cardPath)
{
    traceEnter(QStringLiteral("isValidPndDrive"), QStringLiteral("%1,%2").arg(unitPath, cardPath));
    if (unitPath.trimmed().isEmpty() && cardPath.trimmed().isEmpty()) {
        writeLog(QStringLiteral("No Valid Drives to validate!!"));
        return traceFalse(*this);
    }

    static const QString phoneProfile = QStringLiteral("%1/Android/data/com.dravik.Vantrix/files/DeviceProfile.xml");
    // Without a card path there is no card to look at (the design looked at
    // the root of the current drive; here that would be the root folder).
    const bool hasCard = !cardPath.trimmed().isEmpty();
    // The order as given stands unless a check below speaks against it, so a blank card path
    // beside a filled unit path is valid.
    bool valid = true;
    bool decided = false;

    const QString cardPhone = zepUtility::normalizePath(phoneProfile.arg(cardPath));
    if (hasCard && exists(cardPhone)) {
        valid = false;
        decided = true;
    } else {
        writeLog(QStringLiteral("%1 does NOT exixt...checking for WinCE device").arg(cardPhone));
    }
    // Both the APP folder and the identity file must be there; either one alone leaves the order
    // as it is.
    if (!decided && hasCard
        && exists(zepUtility::normalizePath(QStringLiteral("%1/APP/").arg(cardPath)))
        && exists(zepUtility::normalizePath(QStringLiteral("%1/SYS/USBTRANS/").arg(cardPath)
                                            + QStringLiteral("/Unit_ID.dat")))) {
        valid = false;
        decided = true;
    }
    if (!decided) {
        const QString unitPhone = zepUtility::normalizePath(phoneProfile.arg(unitPath));
        if (!exists(unitPhone))
            writeLog(QStringLiteral("%1 does NOT exixt...checking for WinCE device").arg(unitPhone));
    }

    writeLog(QStringLiteral("isValidPndDrive(%1,%2) - %3")
                 .arg(unitPath, cardPath, valid ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    traceReturn(valid ? QStringLiteral("1") : QStringLiteral("0"));
    return valid;
}

bool zepPnd::getDriveSize(QString drive, double &totalBytes, double &freeBytes)
{
    traceEnter(QStringLiteral("getDriveSize"), drive);
    // Cleared before any check, so a caller sees 0 for both sizes whenever the call fails.
    totalBytes = 0;
    freeBytes = 0;
    if (drive.isEmpty()) {
        writeLog(QStringLiteral("directory Name is empty!"));
        return traceFalse(*this);
    }
    // The volume is the file system that holds the mount path (statvfs).
    const QString path = zepDevicePath::resolve(drive);
    const QStorageInfo volume(path);
    if (!QFileInfo::exists(path) || !volume.isValid() || !volume.isReady()) {
        return traceFalse(*this);
    }
    totalBytes = double(volume.bytesTotal());
    freeBytes = double(volume.bytesFree());
    writeLog(QStringLiteral("totalSize=%1\r\nbyteAvailable=%2").arg(sizeText(totalBytes), sizeText(freeBytes)));
    traceReturn(QStringLiteral("true"));
    return true;
}

// Compares the third "#"-separated part of the two instance strings, ignoring case, and swaps the
// paths when they differ. The instance strings are not swapped, so a second call on the same
// record would undo the first. The result is true with or without a swap.
bool zepPnd::orderVolumesByInstance(zepUsbDevice &device)
{
    if (device.usbIdIndex != UD_CLASS_UNIT)
        return true;
    auto third = [](const QString &instance) {
        const QStringList parts = instance.split(QLatin1Char('#'));
        // With "a#b#c7#d" the part compared is "c7"; a string of fewer than three parts is
        // compared whole.
        return parts.size() < 3 ? instance : parts.at(2);
    };
    if (third(device.unitInstance).compare(third(device.cardInstance), Qt::CaseInsensitive) != 0)
        std::swap(device.unitPath, device.cardPath);
    return true;
}
