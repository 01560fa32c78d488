// zepMapInfo: the record of one map or content file on a device.
//
// Ten texts in a fixed order (the list form and the device object's copy
// follow it); text 7 is never filled. readFromMapFile fills the record from
// the description entry "CVG_MAP.MSF" of a map container.
#pragma once

#include <QString>
#include <QStringList>

class zepMapInfo
{
public:
    static constexpr int kTextCount = 10;

    QString img_name;
    QString version;
    QString vendor_id;
    QString region_id;
    QString map_type;
    QString img_regions;
    QString img_directory;
    QString unused7;
    QString poi_count;
    QString comments;

    QStringList toStringList() const;
    // With exactly ten texts sets them in order and answers true; otherwise
    // leaves the record unchanged and answers false.
    bool fromStringList(const QStringList &list);

    // Fills the record from the map file at `path` (absolute). False when the
    // file is missing or is no readable map container; the record is then
    // unchanged. A container without a description still gives true.
    bool readFromMapFile(const QString &path);

    bool operator==(const zepMapInfo &other) const { return toStringList() == other.toStringList(); }
    bool operator!=(const zepMapInfo &other) const { return !(*this == other); }
};
