// Reader of the device-info document: the mileage figures, the memory of the
// unit and of its card, the loaded maps and the address count of a device.
//
// The document is what zepPnd::readDeviceXml writes for a connected device,
// and the reader is the contract that writer must keep:
//   <any root>                  (the writer names it PndContent)
//     <MileageReport>           totaldistancedriven, avgspeed, topspeed,
//                               longesttripdistance, longesttriptime,
//                               avgtripdistance, avgtriptime
//     <DeviceMemory>            mapsize, guidesize, poisize, freespace,
//                               totalspace
//     <SDMemory>                the same five; empty for a unit without card
//     <LoadedMaps>              <map><name/><version/></map> per map
//     <AddressInfo>             totaladdresses
// The five sections are direct children of the root, in any order, each
// present even when it has nothing to say; every figure is the text of a
// child element (never an attribute). Other children of the root, such as
// UnitInfo, are passed over. Nothing is converted: a figure is kept exactly
// as written (leading zeros, blanks), and a missing figure is an empty text.
#pragma once

#include "XMLParserBase.h"

#include <QVector>

// One map loaded on the device.
struct LoadedMapInfo
{
    QString name;
    QString version;
};

// The figures of one device-info document, each the text of its element.
struct DEVICEXMLINFO
{
    QString totaldistancedriven;
    QString avgspeed;
    QString topspeed;
    QString longesttripdistance;
    QString longesttriptime;
    QString avgtripdistance;
    QString avgtriptime;
    QString mapsize;
    QString guidesize;
    QString poisize;
    QString freespace;
    QString totalspace;
    QString sdmapsize;
    QString sdguidesize;
    QString sdpoisize;
    QString sdfreespace;
    QString sdtotalspace;
    QVector<LoadedMapInfo> LoadedMaps; // in document order
    QString totaladdresses;
};

class CheckDeviceInfoXml : public XMLParserBase
{
public:
    CheckDeviceInfoXml() = default;

    // Logs the whole document first ("[CheckDeviceInfoXml][Open]<document>",
    // cut at the program log's line limit), readable or not. Then reads the
    // sections in the order MileageReport, DeviceMemory, SDMemory,
    // LoadedMaps, AddressInfo (their order in the document does not matter)
    // into DeviceInfo, appending to LoadedMaps. True when all five were
    // found. False for text that is not a readable document (DeviceInfo
    // untouched) or at the first missing section, with the sections before
    // it already in DeviceInfo: on false the caller should take nothing.
    bool Open(const QString &document) override;

    DEVICEXMLINFO DeviceInfo;
    // Serial number of the device the document belongs to; set by the
    // caller, not used by the reading.
    QString SN;
};
