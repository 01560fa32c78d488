// Writing one AbAddress element.
#include "zepAbAddress.h"

#include "zepAbxXml.h"

using namespace zepAbxXml;

// Empties an address's texts and puts the address out as one XML element. The order of the calls
// in write() is the order of the pieces in kAddress of zepAbxByteReader.cpp, so both have to
// change together.
zepAbAddress::zepAbAddress(QObject *parent)
    : QObject(parent)
{
}

zepAbAddress::~zepAbAddress() = default;

void zepAbAddress::clear()
{
    // A text member left out of this list would keep its old value through clear().
    for (QString *text : {&name, &sym, &Country, &State, &City, &Settlement, &Street, &StreetNumber, &ZipCode,
                          &Phone, &PosType, &Attribs, &DriverName, &Distance, &type, &latitude, &longitude})
        text->clear();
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
    // The time stands after sym here but before it in zepAbItem::write(); the byte reader's two
    // piece lists follow that difference.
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
