// Map record: list form and reading from a map container's description.
#include "zepMapInfo.h"

#include "zepMapFile.h"
#include "zepUtility.h"

#include <QFileInfo>

// Converts a map record to and from a list of ten texts and fills it from the key=value
// description inside a map container. Both list methods share one field order, on which comparison
// and the stored copy in zepPnd rely, so they must change together.
QStringList zepMapInfo::toStringList() const
{
    return {img_name, version,       vendor_id, region_id, map_type,
            img_regions, img_directory, unused7,   poi_count, comments};
}

bool zepMapInfo::fromStringList(const QStringList &list)
{
    if (list.size() != kTextCount)
        return false;
    img_name = list.at(0);
    version = list.at(1);
    vendor_id = list.at(2);
    region_id = list.at(3);
    map_type = list.at(4);
    img_regions = list.at(5);
    img_directory = list.at(6);
    unused7 = list.at(7);
    poi_count = list.at(8);
    comments = list.at(9);
    return true;
}

bool zepMapInfo::readFromMapFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    QString description;
    try {
        zepMapFile container(path);
        description = container.readEntryText(QStringLiteral("CVG_MAP.MSF"));
    } catch (...) {
        // No field has been touched yet, so a container that throws leaves the record as it was.
        return false;
    }
    zepUtility utility;
    const QMap<QString, QString> keys = utility.parseKeyValues(description);
    // A key that is absent leaves its field alone; one that is present overwrites it, even with
    // empty text.
    const auto take = [&keys](const char *key, QString &field) {
        const auto it = keys.constFind(QLatin1String(key));
        if (it != keys.constEnd())
            field = it.value();
    };
    take("img_name", img_name);
    // The first key present wins: "version", then "img_version", then "msdk_version".
    if (keys.contains(QStringLiteral("version")))
        version = keys.value(QStringLiteral("version"));
    else if (keys.contains(QStringLiteral("img_version")))
        version = keys.value(QStringLiteral("img_version"));
    else if (keys.contains(QStringLiteral("msdk_version")))
        version = keys.value(QStringLiteral("msdk_version"));
    take("vendor_id", vendor_id);
    take("region_id", region_id);
    take("map_type", map_type);
    take("img_regions", img_regions);
    take("poi_count", poi_count);
    return true;
}
