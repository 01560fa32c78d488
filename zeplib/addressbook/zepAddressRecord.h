// zepAddressRecord: one entry of a device address book as a flat record.
//
// This is what crosses the library boundary: the readers of the device
// database and of the .abx file hand out lists of these, and the facade
// passes one to every insert, update and delete. The record has no
// behaviour; its identity (`uid`) is computed by zepAddress::identityOf.
#pragma once

#include <QString>
#include <QtGlobal>

struct zepAddressRecord
{
    qint32 reserved0 = 0;    // no meaning; 0 in every record made here
    qint32 reserved1 = 0;    // no meaning; 0
    QString name;
    qint32 reserved2 = 0;    // no meaning; 0
    QString uid;             // 32 lower-case hex digits, see zepAddress::identityOf
    QString address1;        // house number and street
    QString address2;
    QString city;
    QString state;           // a code where zepAddressBook::abreviateState knows one
    QString zip;
    QString phone;
    quint64 timestamp = 0;   // FILETIME: 100 ns units since 1601-01-01 UTC
    qint32 iconId = 0;       // POI category
    qint32 addressType = 0;  // 0 home, 1 business
    double latitude = 0;     // degrees, positive north
    double longitude = 0;    // degrees, positive east
};
