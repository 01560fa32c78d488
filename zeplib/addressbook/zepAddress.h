// zepAddress: one device address-book entry as an object, and the entry
// identity every reader, finder and .abx class of the address book uses.
//
// The object carries the fields of zepAddressRecord except `reserved0`, plus
// the line numbers of its item in an .abx file (set only by the item-wise
// .abx reader). It converts to and from the flat record and keeps no other
// state.
#pragma once

#include "zepAddressRecord.h"
#include "zepBase.h"

class zepAddress : public zepBase
{
    Q_OBJECT
public:
    // An empty entry: texts empty, numbers 0. Object name "zepAddress".
    zepAddress();
    ~zepAddress() override;

    // Copies fields 2 to 16 of `record` (everything but reserved0); the line
    // numbers stay as they are. Always true.
    bool fromRecord(const zepAddressRecord &record);
    // Copies the object's fields into fields 2 to 16 of `record`; its
    // reserved0 is left unchanged. Always true.
    bool toRecord(zepAddressRecord &record) const;

    // identityOf(name, latitude, longitude); stores nothing.
    QString identity() const;

    // The entry identity: the MD5 of the UTF-8 bytes of "%1.%2.%3" filled
    // by three successive QString::arg calls with the name, then the
    // latitude, then the longitude, each as QString::number(v, 'f', 2);
    // returned as 32 lower-case hex digits. Because the calls are
    // successive, a marker such as "%2" inside the name is filled by a
    // later call, as it always was; the device and the local store hold
    // identities made this way, so the rule must not change.
    static QString identityOf(const QString &name, double latitude, double longitude);
    // The text identityOf digests (for traces and tests).
    static QString identityText(const QString &name, double latitude, double longitude);

    // The entry as the text of one AbItem element (indented, no declaration):
    // type "POI" or "Contact", empty category, company and sym, the phone as
    // HomePhone or WorkPhone, TourInfo ids "0", and one address "Home" or
    // "Work" with address1 split into StreetNumber (first word) and Street.
    // Trims address1 in place. (zepAddressAbItemXml.cpp)
    QString toAbItemXml();

    qint32 reserved1 = 0;
    QString name;
    qint32 reserved2 = 0;
    QString uid;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString zip;
    QString phone;
    quint64 timestamp = 0;
    qint32 iconId = 0;
    qint32 addressType = 0;
    double latitude = 0;
    double longitude = 0;
    qint32 itemStartLine = 0;
    qint32 itemEndLine = 0;
};
