// zepAbItem: one AbItem element of an .abx file in memory, and its
// conversion from and to the library's address entry.
//
// One item object is usually filled again and again (every item of a file in
// turn); each read (zepAbxParser, zepAbxByteReader) and each fromAddress
// starts with clear(), which keeps the time, so an AbItem without a "time"
// element keeps the time held before.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "zepAbAddress.h"

namespace zepAbxXml {
class Writer;
}
class zepAddress;

class zepAbItem : public QObject
{
    Q_OBJECT
public:
    // Every text empty, time invalid, no addresses.
    explicit zepAbItem(QObject *parent = nullptr);
    ~zepAbItem() override;

    // Empties the fourteen texts (type and active included) and the address
    // list, deleting the addresses it held; the time keeps its value.
    void clear();
    // Writes one AbItem element with every child, also the empty ones, and
    // its addresses in list order.
    void write(zepAbxXml::Writer &writer) const;

    // Rebuilds the item from `entry`: type "POI" (addressType != 0) or
    // "Contact", one address "Work" or "Home" with the phone, state, city,
    // zip, PosType "1", the position with 12 decimals, the time of the
    // entry's FILETIME as local time, and address1 split into StreetNumber
    // (up to the first blank) and the trimmed rest as Street.
    void fromAddress(const zepAddress &entry);
    // Empties `list` (without freeing what it held), then appends one new
    // entry made from the item's first address, or nothing when the item
    // has none. The caller owns what is appended. The entry's uid is
    // computed anew (zepAddress::identityOf); an invalid time gives the
    // time stamp 0.
    void toAddressList(QList<zepAddress *> &list) const;

    QString name;
    QString Category;
    QString Company;
    QDateTime time;
    QString sym;
    QString HomePhone;
    QString WorkPhone;
    QString MobilePhone;
    QString Notes;
    QString RouteMethod;
    QString imageId;  // attribute "image_id" of "TourInfo"
    QString tourId;   // attribute "tour_id" of "TourInfo"
    QString Length;   // trip length in metres in a log book
    QList<QPointer<zepAbAddress>> addresses;  // children of the item, file order
    QString type;     // attribute "type": "Contact", "POI", ...
    QString active;   // attribute "active"
};
