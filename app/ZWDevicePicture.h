// Which picture a device gets in the main window's column: the screen
// diagonal of its unit ("3.5", "4.3", "4.7", "5", "7", or "blank" when it is
// not known), read from ScreenSize.ini or the built-in table of our units.
#pragma once

#include <QString>

class ZWDevicePicture
{
public:
    ZWDevicePicture() = delete;

    // The size for a unit: ScreenSize.ini in programDir (group "Size", key
    // the product id in decimal) when it names the id, whatever the table
    // says; else the first table row that matches (a product-id row by equal
    // id, a name row by a fragment of model, ignoring case); else "blank".
    // Logs the size it settled on.
    static QString screenSize(const QString &programDir, int pid, const QString &model);
    // The table alone.
    static QString tableSize(int pid, const QString &model);
    static int tableRows();

    // ":/Resources/devices_<size>": ".png" added gives the normal picture,
    // "_d.png" the picture of the selected device.
    static QString pictureBase(const QString &size);
};
