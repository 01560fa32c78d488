// Reading and writing one AbAddress element.
#include "zepAbAddress.h"

#include "zepAbxXml.h"

#include <QXmlStreamReader>

using namespace zepAbxXml;

zepAbAddress::zepAbAddress(QObject *parent)
    : QObject(parent)
{
}

zepAbAddress::~zepAbAddress() = default;

void zepAbAddress::clear()
{
    for (QString *text : {&name, &sym, &Country, &State, &City, &Settlement, &Street, &StreetNumber, &ZipCode,
                          &Phone, &PosType, &Attribs, &DriverName, &Distance, &type, &latitude, &longitude})
        text->clear();
}

bool zepAbAddress::read(QXmlStreamReader &reader)
{
    clear();
    if (!reader.isStartElement() && lowerName(reader) == QLatin1String("abaddress"))
        return false;
    takeAttribute(reader, "type", type);
    reader.readNext();
    // Flat walk: a known name is taken at whatever depth it stands.
    while (!(reader.isEndElement() && lowerName(reader) == QLatin1String("abaddress"))) {
        if (reader.atEnd() || reader.hasError())
            break;
        if (reader.isStartElement()) {
            const LowerName element = lowerName(reader);
            QString *text = nullptr;
            if (element == QLatin1String("name"))
                text = &name;
            else if (element == QLatin1String("time"))
                time = readTime(reader.readElementText());
            else if (element == QLatin1String("sym"))
                text = &sym;
            else if (element == QLatin1String("country"))
                text = &Country;
            else if (element == QLatin1String("state"))
                text = &State;
            else if (element == QLatin1String("city"))
                text = &City;
            else if (element == QLatin1String("settlement"))
                text = &Settlement;
            else if (element == QLatin1String("street"))
                text = &Street;
            else if (element == QLatin1String("streetnumber"))
                text = &StreetNumber;
            else if (element == QLatin1String("zipcode"))
                text = &ZipCode;
            else if (element == QLatin1String("phone"))
                text = &Phone;
            else if (element == QLatin1String("postype"))
                text = &PosType;
            else if (element == QLatin1String("attribs"))
                text = &Attribs;
            else if (element == QLatin1String("drivername"))
                text = &DriverName;
            else if (element == QLatin1String("distance"))
                text = &Distance;
            else if (element == QLatin1String("pos")) {
                takeAttribute(reader, "lat", latitude);
                takeAttribute(reader, "lon", longitude);
            }
            if (text)
                *text = reader.readElementText();
        }
        reader.readNext();
    }
    return true;
}

bool zepAbAddress::write(Writer &writer) const
{
    writer.writeStartElement("AbAddress");
    writeAttribute(writer, "type", type);
    writer.writeEmptyElement("pos");
    writeAttribute(writer, "lat", latitude);
    writeAttribute(writer, "lon", longitude);
    writeText(writer, "name", name);
    writeText(writer, "sym", sym);
    writeText(writer, "time", timeText(time));
    writeText(writer, "Country", Country);
    writeText(writer, "State", State);
    writeText(writer, "City", City);
    writeText(writer, "Settlement", Settlement);
    writeText(writer, "Street", Street);
    writeText(writer, "StreetNumber", StreetNumber);
    writeText(writer, "ZipCode", ZipCode);
    writeText(writer, "Phone", Phone);
    writeText(writer, "PosType", PosType);
    writeText(writer, "Attribs", Attribs);
    writeText(writer, "DriverName", DriverName);
    writeText(writer, "Distance", Distance);
    writer.writeEndElement();
    return true;
}
