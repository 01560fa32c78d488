// Name checks for folder, file and connection names made from user names.
#include "ZWLocalNames.h"

bool ZWLocalNames::isSafeName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // The backslash is refused on every platform, and so are tab (0x09) and DEL (0x7F).
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

bool ZWLocalNames::isReservedConnection(const QString &name)
{
    // "device_tmp" and "device_2.0" are the connections ZWDataMigration opens for its target and
    // source.
    static const char *const fixed[] = {"device", "device_tmp", "device_2.0", "qt_sql_default_connection"};
    for (const char *f : fixed) {
        // Case is ignored, so "Device" is refused as well, and below "anna_ab" like "anna_AB".
        if (name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    }
    return name.endsWith(QLatin1String("_AB"), Qt::CaseInsensitive);
}

bool ZWLocalNames::isUsableUserName(const QString &name)
{
    return isSafeName(name) && !isReservedConnection(name);
}
