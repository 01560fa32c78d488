// The record a device notification carries from the watcher to the control
// manager. Here the notification comes from the device watcher of the
// platform layer; no registration thread is needed, so the class only
// scopes the record.
#pragma once

#include <QMetaType>
#include <QString>

class USBNotification
{
public:
    struct USBNOTIFYINFO
    {
        QString sDev;  // always empty
        int nType = 0; // 1 a device arrived, 0 a device was removed
    };
};

Q_DECLARE_METATYPE(USBNotification::USBNOTIFYINFO)
