// One entry written as the text of an AbItem element.
#include "zepAddress.h"

#include "zepAbxXml.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QXmlStreamWriter>

namespace {
// Builds the AbItem text of one entry in two stages: the street line and the time stamp are first
// converted into the forms the element needs, then the elements are written in a fixed order into
// a byte buffer that is returned as a string. Values pass through the zepAbxXml helpers, which
// remove what XML cannot carry.
constexpr qint64 kFileTimeOfEpoch = 116444736000000000LL;
// Stamps count 100-nanosecond steps from 1601, ten million to the second; the constant above is
// the count at the start of 1970.
constexpr qint64 kFileTimePerSecond = 10000000LL;
} // namespace

QString zepAddress::toAbItemXml()
{
    using zepAbxXml::writeAttribute;
    using zepAbxXml::writeText;

    address1 = address1.trimmed();
    // "12 Main  Street" gives "12" and "Main Street": runs of blanks shrink to one. An empty
    // address gives two empty texts.
    QStringList words = address1.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString streetNumber = words.isEmpty() ? QString() : words.takeFirst();
    const QString street = words.join(QLatin1Char(' ')).trimmed();

    // Before 1970 the second is negative; no stamp can overflow the sum.
    const quint64 epoch = quint64(kFileTimeOfEpoch);
    // The values are unsigned, so the smaller is always subtracted from the larger and the sign is
    // set afterwards; a stamp of 0 gives -11644473600.
    const qint64 seconds = timestamp >= epoch ? qint64((timestamp - epoch) / kFileTimePerSecond)
                                              : -qint64((epoch - timestamp) / kFileTimePerSecond);
    const QString timeText = zepAbxXml::timeText(QDateTime::fromSecsSinceEpoch(seconds));

    QByteArray buffer;
    {
        // The inner block ends the writer before the buffer is read.
        QXmlStreamWriter writer(&buffer);
        writer.setAutoFormatting(true);
        writer.writeStartElement(QStringLiteral("AbItem"));
        writeAttribute(writer, "type", addressType != 0 ? QStringLiteral("POI") : QStringLiteral("Contact"));
        writeAttribute(writer, "active", QString());
        writeText(writer, "name", name);
        writeText(writer, "category", QString());
        writeText(writer, "company", QString());
        writeText(writer, "time", timeText);
        writeText(writer, "sym", QString());
        writeText(writer, "HomePhone", addressType == 0 ? phone : QString());
        writeText(writer, "WorkPhone", addressType == 1 ? phone : QString());
        writeText(writer, "MobilePhone", QString());
        writeText(writer, "Notes", QString());
        // Stays open for its two attributes; starting AbAddress closes it.
        writer.writeEmptyElement(QStringLiteral("TourInfo"));
        writeAttribute(writer, "image_id", QStringLiteral("0"));
        writeAttribute(writer, "tour_id", QStringLiteral("0"));
        writer.writeStartElement(QStringLiteral("AbAddress"));
        writeAttribute(writer, "type", addressType == 1 ? QStringLiteral("Work") : QStringLiteral("Home"));
        writer.writeEmptyElement(QStringLiteral("pos"));
        // Twelve decimals keep the position far finer than the two used for the identity.
        writeAttribute(writer, "lat", QString::number(latitude, 'f', 12));
        writeAttribute(writer, "lon", QString::number(longitude, 'f', 12));
        writeText(writer, "name", name);
        writeText(writer, "sym", QString());
        writeText(writer, "State", state);
        writeText(writer, "City", city);
        writeText(writer, "Street", street);
        writeText(writer, "StreetNumber", streetNumber);
        writeText(writer, "ZipCode", zip);
        writeText(writer, "Postype", QStringLiteral("1"));
        // Ends AbAddress; the next call ends AbItem.
        writer.writeEndElement();
        writer.writeEndElement();
    }
    return QString::fromUtf8(buffer);
}
