// Connecting zepPnd to the attached device on a given unit drive: find its
// record through the scan, take drives and sizes, identify the unit (phone
// profile, restore point, identity file, computer-side profile, in that
// order) and run the support test.
#include "zepPnd.h"

#include "zepDevicePath.h"
#include "zepReplacingFile.h"
#include "zepTraceFalse.h"
#include "zepUsbDeviceLibrary.h"
#include "zepUtility.h"

#include <QFileInfo>

namespace {

bool isConnectable(int usbIdIndex)
{
    return usbIdIndex == UD_CLASS_UNIT || usbIdIndex == UD_CLASS_SPECIAL || usbIdIndex == UD_CLASS_SPECIAL_SDMMC;
}

} // namespace

namespace {
// The folders this program writes its own files in: the identity file, the
// restore point, the map list and the address books on the unit, and the
// card's map folder. Installs and restores sweep the folders they write at
// their next run; a walk of the whole card at every connection would cost
// too much and would meet user files in every folder.
constexpr const char *kUnitFolders[] = {"", "SYS", "SYS/USBTRANS", "MAP", "uds", "usr", "AddressBook"};
constexpr const char *kCardFolders[] = {"", "MAP"};

// Removes what killed writes of this program left in those folders (links
// not followed); returns the paths removed.
QStringList sweepLeftovers(const QString &unit, const QString &card)
{
    QStringList removed;
    auto sweep = [&removed](const QString &drive, const auto &folders) {
        if (zepUtility::normalizePath(drive).isEmpty())
            return;
        for (const char *name : folders) {
            const QString folder = zepDevicePath::resolve(drive + QLatin1Char('/') + QLatin1String(name));
            removed += zepReplacingFile::removeLeftovers(drive, folder);
        }
    };
    sweep(unit, kUnitFolders);
    // The card is often a folder of the unit: its root then is one more.
    if (!card.isEmpty())
        sweep(card, kCardFolders);
    removed.removeDuplicates();
    return removed;
}
} // namespace

bool zepPnd::pndConnect(QString argument)
{
    reset();
    const QStringList parts = argument.split(QLatin1Char('|'));
    traceEnter(QStringLiteral("pndConnect"), argument);

    QString drive;
    if (parts.size() == 2) {
        writeLog(QStringLiteral("ActualDrive=%1\r\nUSBSerialNumber=%2").arg(parts.at(0), parts.at(1)));
        m_UsbInstance = parts.at(1);
        drive = parts.at(0);
    } else {
        m_UsbInstance = QStringLiteral("--No Usb Instance--");
        drive = argument;
    }

    if (drive.trimmed().isEmpty()) {
        reportError(QStringLiteral("No Drive/Volume passed to pndConnect! Cannot connect to PND!"), false, 0);
        return traceFalse(*this);
    }

    {
        zepUsbDeviceLibrary library;
        const QList<zepUsbDevice> table =
            scanDevices(library, QStringLiteral("Can't Load 'plugscout.dll' module"), false);

        if (table.isEmpty()) {
            writeLog(QStringLiteral("No PND devices Connected to System"));
        } else {
            QString drives;
            for (const zepUsbDevice &device : table)
                drives += device.unitPath + QStringLiteral(", ");
            writeLog(QStringLiteral("Found %1 PND(s). Logical Drives=%2").arg(table.size()).arg(drives));
        }

        for (const zepUsbDevice &device : table) {
            writeLog(QStringLiteral("Zephrane USB Device detected: Index=%1\r\n"
                                    "    -%2=PND Unit\r\n"
                                    "    -%3=PND SD Card Slot")
                         .arg(device.usbIdIndex)
                         .arg(device.unitPath, device.cardPath));
            traceCardPresence(device.cardPath);
        }

        m_IsConnected = false;
        bool normalised = false;
        for (const zepUsbDevice &device : table) {
            if (!isConnectable(device.usbIdIndex)) {
                writeLog(QStringLiteral("Invalid USB Device....Unknown USB Device: Index=%1").arg(device.usbIdIndex));
                continue;
            }
            if (!normalised) {
                drive = zepUtility::normalizePath(drive);
                normalised = true;
            }
            if (zepUtility::normalizePath(device.unitPath).toLower() != drive.toLower())
                continue;

            writeLog(QStringLiteral("Found PND on Logical Drive %1").arg(drive));
            m_IsConnected = false;
            m_UnitDrive = device.unitPath;
            m_SDDrive = device.cardPath;
            m_UsbInstance = device.usbSerial;
            m_UnitTotalSize = 0;
            m_UnitFreeSpace = 0;
            if (getDriveSize(device.unitPath, m_UnitTotalSize, m_UnitFreeSpace))
                writeLog(QStringLiteral("  %1: TotalSize=%2   FreeSpace=%3")
                             .arg(device.unitPath, sizeText(m_UnitTotalSize), sizeText(m_UnitFreeSpace)));
            m_SDTotalSize = 0;
            m_SDFreeSpace = 0;
            if (!m_SDDrive.isEmpty() && getDriveSize(device.cardPath, m_SDTotalSize, m_SDFreeSpace))
                writeLog(QStringLiteral("  %1: TotalSize=%2   FreeSpace=%3")
                             .arg(device.cardPath, sizeText(m_SDTotalSize), sizeText(m_SDFreeSpace)));

            identifyUnit();

            m_UnitDrive = device.unitPath;
            m_SDDrive = device.cardPath;
            if (device.usbIdIndex == UD_CLASS_SPECIAL_SDMMC) {
                // The card storage is the unit's own SDMMC folder, joined as
                // a folder of the mount path.
                m_SDDrive = zepDevicePath::resolve(m_UnitDrive + QStringLiteral("/SDMMC"));
            }
            m_UsbInstance = device.usbSerial;
        }
    } // unloads the library

    if (m_IsConnected) {
        for (const QString &leftover : sweepLeftovers(m_UnitDrive, m_SDDrive))
            writeLog(QStringLiteral("Removed the leftover %1").arg(leftover));
        writeLog(QStringLiteral(">pndConnect(%1)-UnitDrive=%2").arg(drive, m_UnitDrive));
        writeLog(QStringLiteral(">pndConnect(%1)-SDDrive=%2").arg(drive, m_SDDrive));
        writeLog(QStringLiteral(">pndConnect(%1)-IS CONNECTED!").arg(drive));
    } else {
        writeLog(QStringLiteral(">pndConnect(%1)-IS NOT CONNECTED!").arg(drive));
    }
    traceReturn(QStringLiteral("m_IsConnected=%1").arg(m_IsConnected ? 1 : 0));
    return m_IsConnected;
}

void zepPnd::identifyUnit()
{
    if (readVantrixInfo()) {
        m_IsConnected = true;
        return;
    }
    const QString restorePoint = zepDevicePath::resolve(QStringLiteral("%1/SYS/RestorePoint.txt").arg(m_UnitDrive));
    if (QFileInfo::exists(restorePoint)) {
        writeLog(QStringLiteral("Restore Point DOES Exist!!"));
        readRestorePoint(restorePoint);
        m_IsConnected = validzephrane();
        return;
    }
    if (unitIDExist()) {
        if (readUnitIDDat()) {
            saveProfile();
            m_IsConnected = validzephrane();
        } else if (readProfile() && readUnitIDDat()) {
            m_IsConnected = validzephrane();
        }
        return;
    }
    if (readProfile() && readUnitIDDat())
        m_IsConnected = validzephrane();
}
