// The address entry object and the entry identity.
#include "zepAddress.h"

#include "zepMD5.h"

// Carries one address entry between the flat record and an object, field by field, and derives the
// identity of an entry from its name and position. The identity is computed afresh on each call,
// so it follows any change of those three fields.
zepAddress::zepAddress()
    : zepBase(nullptr)
{
    setObjectName(QStringLiteral("zepAddress"));
}

zepAddress::~zepAddress() = default;

// A field added to the record must be added here and in toRecord; otherwise a round trip through
// the object loses it without an error.
bool zepAddress::fromRecord(const zepAddressRecord &record)
{
    reserved1 = record.reserved1;
    name = record.name;
    reserved2 = record.reserved2;
    uid = record.uid;
    address1 = record.address1;
    address2 = record.address2;
    city = record.city;
    state = record.state;
    zip = record.zip;
    phone = record.phone;
    timestamp = record.timestamp;
    iconId = record.iconId;
    addressType = record.addressType;
    latitude = record.latitude;
    longitude = record.longitude;
    return true;
}

bool zepAddress::toRecord(zepAddressRecord &record) const
{
    record.reserved1 = reserved1;
    record.name = name;
    record.reserved2 = reserved2;
    record.uid = uid;
    record.address1 = address1;
    record.address2 = address2;
    record.city = city;
    record.state = state;
    record.zip = zip;
    record.phone = phone;
    record.timestamp = timestamp;
    record.iconId = iconId;
    record.addressType = addressType;
    record.latitude = latitude;
    record.longitude = longitude;
    return true;
}

QString zepAddress::identity() const
{
    return identityOf(name, latitude, longitude);
}

// Name "A%2" at 1 and 2 gives "A1.00.1.00.2.00", since the latitude fills both markers. Two
// decimals also mean that latitudes 48.123 and 48.124 give the same text.
QString zepAddress::identityText(const QString &name, double latitude, double longitude)
{
    // Three separate calls on purpose: each one fills the lowest marker left,
    // including one that came in with the name.
    return QStringLiteral("%1.%2.%3")
        .arg(name)
        .arg(QString::number(latitude, 'f', 2))
        .arg(QString::number(longitude, 'f', 2));
}

QString zepAddress::identityOf(const QString &name, double latitude, double longitude)
{
    zepMD5 md5;
    return md5.hashString(identityText(name, latitude, longitude));
}
