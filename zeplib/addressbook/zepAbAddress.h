// zepAbAddress: one AbAddress element of an .abx file in memory.
//
// Every member is the text the file held (nothing is converted to a
// number); `time` is the "time" child as a local date-time. An item owns
// its addresses: they are made with the item as parent.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace zepAbxXml {
class Writer;
}

class zepAbAddress : public QObject
{
    Q_OBJECT
public:
    // Every text empty, time invalid.
    explicit zepAbAddress(QObject *parent = nullptr);
    ~zepAbAddress() override;

    // Empties every text member; the time keeps its value.
    void clear();
    // Writes one AbAddress element: attribute type, the empty element pos
    // (lat, lon), then name, sym, time, Country ... Distance, each also when
    // empty. Always true.
    bool write(zepAbxXml::Writer &writer) const;

    QString name;
    QDateTime time;
    QString sym;
    QString Country;
    QString State;
    QString City;
    QString Settlement;
    QString Street;
    QString StreetNumber;
    QString ZipCode;
    QString Phone;
    QString PosType;
    QString Attribs;
    QString DriverName;
    QString Distance;
    QString type;       // attribute "type": "Home", "Work", ...
    QString latitude;   // attribute "lat" of "pos"
    QString longitude;  // attribute "lon" of "pos"
};
