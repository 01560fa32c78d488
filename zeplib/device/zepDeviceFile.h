// zepDeviceFile: the size bound of each kind of file read whole from a
// device, and the one read that keeps to it.
//
// A device file is outside input: a reader takes at most its kind's bound
// and refuses a longer file unread, with its own error, so no file makes
// the program hold more than a small multiple of the bound. Each bound is
// far above the largest real file of its kind (a few kB each).
#pragma once

#include "zepXmlEncoding.h"

#include <QByteArray>
#include <QString>

class QFile;

class zepDeviceFile
{
public:
    // SYS/USBTRANS/Unit_ID.dat: some twenty "key = value" lines.
    static constexpr qint64 kUnitIdLimit = 64 * 1024;
    // APP/Unit.xml: the unit's state, a handful of elements.
    static constexpr qint64 kUnitXmlLimit = 1024 * 1024;
    // APP/wince_vehiclenav.ini: the navigation settings.
    static constexpr qint64 kNavigationIniLimit = 1024 * 1024;
    // SYS/RestorePoint.txt and the computer's profiles of a unit: one
    // record per map file, plain or enveloped.
    static constexpr qint64 kRestorePointLimit = 4 * 1024 * 1024;
    // The phone app's DeviceProfile.xml and BrindleInfo.xml.
    static constexpr qint64 kPhoneProfileLimit = 1024 * 1024;
    // MAP/MapLoad.xml: one short element per map.
    static constexpr qint64 kMapListLimit = 1024 * 1024;

    enum class Read {
        Ok,        // `bytes` holds the whole file
        Failed,    // the file could not be read (`reason` says why)
        TooLarge,  // longer than the bound; `bytes` is empty
    };
    // Reads the open `file` from where it stands to its end, at most
    // `limit` bytes: never more than limit + 1 bytes are taken into memory,
    // whatever size the file claims. `reason` gets the file's error text or
    // tooLargeText() with the size the file claims (every caller's message
    // names the file).
    static Read read(QFile &file, qint64 limit, QByteArray &bytes, QString *reason = nullptr);
    // "the file is <size> bytes, more than its limit of <limit> bytes";
    // without a size past the limit (a file that claims less than it
    // holds) "the file is larger than its limit of <limit> bytes".
    static QString tooLargeText(qint64 size, qint64 limit);

    // The encoding of a device's XML file that neither marks nor declares
    // one and is no UTF-8: windows-1252, the code page of the units and of
    // the Windows tools that write their files.
    static const zepXmlEncoding::Choice &undeclaredEncoding();
};
