// The screen size that picks a device's picture: the program folder's
// ScreenSize.ini first (group "Size", the decimal product id as key), then
// the built-in table, tried in order; "blank" when nothing matches.
#include "ZWDevicePicture.h"

#include "WriteLog.h"
#include "ZWConfigureMgr.h"

#include <QSettings>

#include <optional>

namespace {
// One rule of the table. The rows are tried from top to bottom and the first match decides, so
// their order is part of the data: the id rows stand before the name rows, and short general
// fragments such as "Lite", "Plus" and "Max" stand last so that a product name wins over them.
struct ScreenRow
{
    int byName; // 0: key is a decimal product id; 1: a model-name fragment
    const char *key;
    const char *size;
};

// Our units, by product id and by model name.
constexpr ScreenRow kScreenRows[] = {
    {0, "780", "4.3"},
    {0, "781", "4.3"},
    {0, "782", "4.3"},
    {0, "783", "4.3"},
    {0, "784", "4.3"},
    {0, "785", "4.3"},
    {0, "786", "4.3"},
    {0, "787", "4.3"},
    {0, "788", "4.3"},
    {0, "789", "4.3"},
    {0, "790", "3.5"},
    {0, "791", "3.5"},
    {0, "792", "3.5"},
    {0, "793", "3.5"},
    {0, "794", "3.5"},
    {0, "795", "3.5"},
    {0, "796", "3.5"},
    {0, "797", "3.5"},
    {0, "798", "3.5"},
    {0, "799", "3.5"},
    {0, "800", "5"},
    {0, "801", "5"},
    {0, "802", "5"},
    {0, "803", "5"},
    {0, "804", "5"},
    {0, "805", "5"},
    {0, "806", "5"},
    {0, "807", "5"},
    {0, "808", "5"},
    {0, "809", "5"},
    {0, "810", "4.7"},
    {0, "811", "4.7"},
    {0, "812", "4.7"},
    {0, "813", "4.7"},
    {0, "814", "4.7"},
    {0, "815", "4.7"},
    {0, "816", "4.7"},
    {0, "817", "4.7"},
    {0, "818", "4.7"},
    {0, "819", "4.7"},
    {0, "820", "7"},
    {0, "821", "7"},
    {0, "822", "7"},
    {0, "823", "7"},
    {0, "824", "7"},
    {0, "825", "7"},
    {0, "826", "7"},
    {0, "827", "7"},
    {0, "828", "7"},
    {0, "829", "7"},
    {0, "830", "4.3"},
    {0, "831", "4.3"},
    {0, "832", "4.3"},
    {0, "833", "4.3"},
    {0, "834", "4.3"},
    {0, "835", "4.3"},
    {0, "836", "4.3"},
    {0, "837", "4.3"},
    {0, "838", "4.3"},
    {0, "839", "4.3"},
    {1, "Roadster", "4.3"},
    {1, "Plinthor", "5"},
    {1, "Wayfarer", "3.5"},
    {1, "Cruiser", "4.7"},
    {1, "Voyager", "7"},
    {1, "Trekker", "4.3"},
    {1, "Compass", "3.5"},
    {1, "Meridian", "5"},
    {1, "Horizon", "7"},
    {1, "Drift", "4.3"},
    {1, "Pathway", "4.7"},
    {1, "Summit", "5"},
    {1, "Atlas", "7"},
    {1, "Beacon", "3.5"},
    {1, "Nomad", "4.3"},
    {1, "Pilot", "4.7"},
    {1, "Ranger", "5"},
    {1, "Scout", "3.5"},
    {1, "Tourer", "7"},
    {1, "Vista", "4.3"},
    {1, "Xtra", "4.7"},
    {1, "Lite", "3.5"},
    {1, "Plus", "4.3"},
    {1, "Max", "5"},
};
} // namespace

int ZWDevicePicture::tableRows()
{
    return int(sizeof kScreenRows / sizeof kScreenRows[0]);
}

// Product id 785 gives "4.3" whatever the model is called, because its id row comes before the
// name rows. An id outside the table falls through to the names: "Voyager Lite" gives "7", since
// "Voyager" stands above "Lite". An empty model can match by id only.
QString ZWDevicePicture::tableSize(int pid, const QString &model)
{
    const QString key = QString::number(pid);
    for (const ScreenRow &row : kScreenRows) {
        const QString rowKey = QLatin1String(row.key);
        // A name row matches anywhere inside the model, not just at whole words, so a new short
        // fragment can also catch longer names that happen to contain it.
        const bool match = row.byName ? model.contains(rowKey, Qt::CaseInsensitive) : rowKey == key;
        if (match)
            return QLatin1String(row.size);
    }
    return QStringLiteral("blank");
}

QString ZWDevicePicture::screenSize(const QString &programDir, int pid, const QString &model)
{
    const QString key = QString::number(pid);
    QString size = QStringLiteral("blank");
    const QString file = programDir + QStringLiteral("/ScreenSize.ini");
    // A file the trust rule refuses is not read (QSettings reads as it is made).
    std::optional<QSettings> ini;
    // When the file is refused, ini stays empty and the size comes from the table, just as when
    // the file has no entry for this id.
    if (ZWConfigureMgr::usable(file))
        ini.emplace(file, QSettings::IniFormat);
    // QSettings reads the part before the slash as the group, so id 785 is looked up as the key
    // 785 under [Size].
    const QString group = QStringLiteral("Size/") + key;
    if (ini && ini->contains(group)) {
        // The value is taken as written and not compared with the known sizes. It becomes part of
        // a resource path in pictureBase, so an entry has to name a size for which a picture
        // exists.
        size = ini->value(group, QStringLiteral("blank")).toString();
        WriteLog(1, "[ZW2MainDlg][AddDev2List]screen size read from ScreenSize.ini:%s", size.toUtf8().constData());
    } else {
        size = tableSize(pid, model);
    }
    WriteLog(1, "[ZW2MainDlg][addDevice]screen size:%s", size.toUtf8().constData());
    return size;
}

QString ZWDevicePicture::pictureBase(const QString &size)
{
    // The size goes into the path unchanged: "4.3" gives ":/Resources/devices_4.3" and "blank"
    // gives ":/Resources/devices_blank". The caller adds the ending.
    return QStringLiteral(":/Resources/devices_%1").arg(size);
}
