// A device object's fields written in its copy format, so tests can set up a
// device object without a device scan.
#pragma once

#include "zepPnd.h"

#include <QDataStream>
#include <QIODevice>

namespace devtest {

struct PndFields
{
    bool connected = false;
    QString unitDrive, sdDrive, appVersion, power = QStringLiteral("100"), modelName, modelNumber, usbInstance,
        serial, osVersion, mapVersion, vendorId, unitIdText;
    double unitFree = 0, unitTotal = 0, sdFree = 0, sdTotal = 0;
    bool vantrix = false;
    QString vantrixId;
    QStringList mapFolders;
    QMap<QString, QString> keys;
    QList<QStringList> records;

    // The copy format: a QDataStream pinned to Qt 4.8, fields in this order.
    QByteArray bytes() const
    {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << connected << unitDrive << sdDrive << appVersion << power << modelName << modelNumber
            << usbInstance << serial << osVersion << mapVersion << vendorId << unitIdText;
        out << unitFree << unitTotal << sdFree << sdTotal << vantrix << vantrixId << mapFolders << keys;
        out << qint32(records.size());
        for (const QStringList &r : records)
            out << r;
        return data;
    }

    void load(zepPnd &pnd) const { pnd.readObject(bytes()); }
};

// A map record's list form from its main texts.
inline QStringList record(const QString &name, const QString &version, const QString &type,
                          const QString &directory = QString(), const QString &vendor = QString())
{
    return {name, version, vendor, QString(), type, QString(), directory, QString(), QString(), QString()};
}

} // namespace devtest
