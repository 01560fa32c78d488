// Writing and converting one AbItem element.
#include "zepAbItem.h"

#include "zepAbxXml.h"
#include "zepAddress.h"

using namespace zepAbxXml;

namespace {
// Moves an item between memory, its XML element and an address entry. fromAddress() clears the
// item and builds one child address from the entry; toAddressList() goes the other way and reads
// just the first address, plus the item's name. Times cross over as FILETIME, counted in 100 ns
// steps from 1601, through secondsOfFileTime() and fileTimeOf(), so fractions of a second are
// lost.
constexpr qint64 kFileTimeOfEpoch = 116444736000000000LL;
constexpr qint64 kFileTimePerSecond = 10000000LL;
// Seconds of the earliest FILETIME (1601) and of the latest a quint64 holds.
constexpr qint64 kFirstSecond = -kFileTimeOfEpoch / kFileTimePerSecond;
// Computed in quint64 because the largest FILETIME does not fit a qint64; the result is
// 1833029933770.
constexpr qint64 kLastSecond = qint64((~quint64(0) - quint64(kFileTimeOfEpoch)) / quint64(kFileTimePerSecond));

// Whole seconds since 1970 of a FILETIME, truncated toward zero.
qint64 secondsOfFileTime(quint64 fileTime)
{
    // The two branches take the smaller number from the larger, since an unsigned difference would
    // wrap: 15000000 units before 1970 give 15000000 / 10000000 = 1, returned as -1.
    if (fileTime >= quint64(kFileTimeOfEpoch))
        return qint64((fileTime - quint64(kFileTimeOfEpoch)) / quint64(kFileTimePerSecond));
    return -qint64((quint64(kFileTimeOfEpoch) - fileTime) / quint64(kFileTimePerSecond));
}

// FILETIME of a time; 0 for an invalid one or one a FILETIME cannot hold.
quint64 fileTimeOf(const QDateTime &time)
{
    if (!time.isValid())
        return 0;
    const qint64 seconds = time.toSecsSinceEpoch();
    if (seconds < kFirstSecond || seconds > kLastSecond)
        return 0;
    // Second 1 gives 11644473601 * 10000000 = 116444736010000000. The range check above keeps the
    // sum from going negative and the unsigned product from overflowing.
    return quint64(seconds + kFileTimeOfEpoch / kFileTimePerSecond) * quint64(kFileTimePerSecond);
}
} // namespace

zepAbItem::zepAbItem(QObject *parent)
    : QObject(parent)
{
}

zepAbItem::~zepAbItem() = default;

void zepAbItem::clear()
{
    for (QString *text : {&name, &Category, &Company, &sym, &HomePhone, &WorkPhone, &MobilePhone, &Notes,
                          &RouteMethod, &imageId, &tourId, &Length, &type, &active})
        text->clear();
    // The list owns its addresses; one item object read over a whole book
    // would otherwise keep every address of the book alive.
    for (const QPointer<zepAbAddress> &address : std::as_const(addresses))
        delete address.data();
    // Until here the list holds null pointers, as a QPointer drops its target once that is
    // deleted.
    addresses.clear();
}

void zepAbItem::write(Writer &writer) const
{
    // Names, order and nesting repeat kItemHead in zepAbxByteReader.cpp; a change on one side
    // alone makes that reader answer Other for newly written books.
    writer.writeStartElement("AbItem");
    writeAttribute(writer, "type", type);
    writeAttribute(writer, "active", active);
    writeText(writer, "name", name);
    writeText(writer, "Category", Category);
    writeText(writer, "Company", Company);
    writeText(writer, "time", timeText(time));
    writeText(writer, "sym", sym);
    writeText(writer, "HomePhone", HomePhone);
    writeText(writer, "WorkPhone", WorkPhone);
    writeText(writer, "MobilePhone", MobilePhone);
    writeText(writer, "Notes", Notes);
    writeText(writer, "RouteMethod", RouteMethod);
    writer.writeEmptyElement("TourInfo");
    writeAttribute(writer, "image_id", imageId);
    writeAttribute(writer, "tour_id", tourId);
    writeText(writer, "Length", Length);
    for (const QPointer<zepAbAddress> &address : addresses) {
        if (address)
            address->write(writer);
    }
    writer.writeEndElement();
}

void zepAbItem::fromAddress(const zepAddress &entry)
{
    clear();
    auto *address = new zepAbAddress(this);
    const bool business = entry.addressType != 0;
    type = business ? QStringLiteral("POI") : QStringLiteral("Contact");
    name = entry.name;
    address->name = entry.name;
    time = QDateTime::fromSecsSinceEpoch(secondsOfFileTime(entry.timestamp));
    address->time = time;
    if (business) {
        WorkPhone = entry.phone;
        address->type = QStringLiteral("Work");
    } else {
        HomePhone = entry.phone;
        address->type = QStringLiteral("Home");
    }
    address->Phone = entry.phone;
    address->latitude = QString::number(entry.latitude, 'f', 12);
    address->longitude = QString::number(entry.longitude, 'f', 12);
    address->State = entry.state;
    address->City = entry.city;
    address->ZipCode = entry.zip;
    address->PosType = QStringLiteral("1");
    // split() gives one piece even for an empty text, so takeFirst() has something to take. "12
    // Main St" becomes "12" and "Main St"; a single word goes wholly into StreetNumber.
    QStringList pieces = entry.address1.split(QLatin1Char(' '));
    address->StreetNumber = pieces.takeFirst();
    address->Street = pieces.join(QLatin1Char(' ')).trimmed();
    addresses.append(address);
}

void zepAbItem::toAddressList(QList<zepAddress *> &list) const
{
    list.clear();
    if (addresses.isEmpty() || !addresses.first())
        return;
    const zepAbAddress &first = *addresses.first();
    zepAddressRecord record;
    // The address's type decides here, in any letter case, and not the item's own type; other
    // texts give 0.
    record.addressType = first.type.toLower() == QLatin1String("work") ? 1 : 0;
    record.name = name;
    record.latitude = first.latitude.toDouble();
    record.longitude = first.longitude.toDouble();
    record.timestamp = fileTimeOf(first.time);
    record.city = first.City;
    record.state = first.State;
    record.phone = first.Phone;
    record.zip = first.ZipCode;
    record.uid = zepAddress::identityOf(record.name, record.latitude, record.longitude);
    // One pass, so a marker inside the house number never takes the street.
    record.address1 = QStringLiteral("%1 %2").arg(first.StreetNumber, first.Street);
    auto *entry = new zepAddress;
    entry->fromRecord(record);
    entry->itemStartLine = 0;
    entry->itemEndLine = 0;
    list.append(entry);
}
