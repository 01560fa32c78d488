// Writing the demo unit and the demo phone.
#include "ZWDemoDevice.h"

#include "zepAbxReader.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QtEndian>

namespace {

// Writes the file trees of a demo unit and a demo phone. The content of each file is built in
// memory and handed to put, which makes the folder and replaces the file as a whole. Map files
// pass from description through mapFile to mapContainer, which adds a directory in front of the
// data; a log book passes from logBook through scrambled. Writing stops at the first file that
// fails, with error set by put and the earlier files left in place.
void putNumber(QByteArray &out, quint32 value, bool bigEndian)
{
    char raw[4];
    if (bigEndian)
        qToBigEndian(value, raw);
    else
        qToLittleEndian(value, raw);
    out.append(raw, 4);
}

QByteArray windows1252(const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName("windows-1252");
    // Without the codec, Latin-1 steps in; it gives the same bytes for the accented letters used
    // in this document.
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

// Joins the arguments as they are into KEY=value lines ending in CR LF, so an argument must not
// contain a line break. The chain starts with a QByteArray because two plain literals cannot be
// added.
QByteArray description(const char *name, const char *version, const char *type, const char *regions,
                       const char *pois)
{
    return QByteArray("IMG_NAME=") + name + "\r\nVERSION=" + version + "\r\nVENDOR_ID=NQ\r\nREGION_ID=1\r\n"
           + "MAP_TYPE=" + type + "\r\nIMG_REGIONS=" + regions + "\r\nPOI_COUNT=" + pois + "\r\n";
}

} // namespace

// Lays the file out as an 8-byte head, one 24-byte directory record per entry (9 for the name, 7
// for the extension, 4 each for offset and size) and then the data blocks without gaps. bigEndian
// affects only the numbers, not the names or the data.
QByteArray ZWDemoDevice::mapContainer(const QList<ContainerEntry> &entries, bool bigEndian)
{
    QByteArray head;
    // The byte order can be seen in the first four bytes: 4D 41 50 31 when big-endian, 31 50 41 4D
    // when little-endian.
    putNumber(head, 0x4D415031u, bigEndian);
    putNumber(head, quint32(entries.size()), bigEndian);
    // Offsets count from the start of the file, so the directory size must be known before its
    // first record is written. Two entries give 8 + 48 = 56.
    const quint32 dataStart = quint32(8 + 24 * entries.size());
    QByteArray directory;
    QByteArray data;
    for (const ContainerEntry &entry : entries) {
        // Fills up with zero bytes and cuts what is too long, which keeps each record at 24 bytes.
        // A name of nine or more characters leaves no zero at its end.
        directory += entry.name.leftJustified(9, '\0', true);
        directory += entry.extension.leftJustified(7, '\0', true);
        // Must come before the data is appended, because the current length of data is where this
        // entry begins.
        putNumber(directory, dataStart + quint32(data.size()), bigEndian);
        putNumber(directory, quint32(entry.data.size()), bigEndian);
        data += entry.data;
    }
    return head + directory + data;
}

// Puts a 64-byte filler entry in front, so the description is not the first block: the filler lies
// at offset 56 and the description at 120. The zero byte added to the text is counted in the
// entry's size.
QByteArray ZWDemoDevice::mapFile(const QByteArray &text, bool bigEndian)
{
    return mapContainer({{"TRE", "IDX", QByteArray(64, '\x5a')}, {"CVG_MAP", "MSF", text + '\0'}}, bigEndian);
}

bool ZWDemoDevice::put(const QString &path, const QByteArray &bytes, QString *error)
{
    // The result is not looked at; if the folder could not be made, opening the file fails and
    // reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place only on commit. A failed or short
    // write returns before that, so a file already at path keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool ZWDemoDevice::writeUnit(const QString &folder, QString *error, const char *serial)
{
    const QString root = QDir(folder).absolutePath();
    // The arg call with several values fills the markers in one pass, so a percent sign in the
    // serial is not taken for a marker. The owner's accented letters are the reason for the
    // conversion to windows-1252 below.
    const QString identity = QStringLiteral("[Unit Identity]\r\n"
                                            "Serial Number=%1\r\n"
                                            "Firmware Version=%2\r\n"
                                            "Model Name=%3\r\n"
                                            "Model Number=%4\r\n"
                                            "OS Version=6.0.1\r\n"
                                            "Vendor ID=NQ\r\n"
                                            "Owner=Zo\u00eb D\u00e9mo\r\n")
                                 .arg(QLatin1String(serial), QLatin1String(kUnitFirmware),
                                      QLatin1String(kUnitModelName), QLatin1String(kUnitModelNumber));
    // The three image paths are device paths with the ending .img. The files written below have
    // the same base names in the matching MAP folders, but end in .imi, .mgi and .poi.
    const QByteArray settings = "[GENERAL]\r\nLanguage=en-US\r\n"
                                "[NIMBRA_IMAGES]\r\n"
                                "; images the navigation loads\r\n"
                                "Map1=\\HDD\\MAP\\NorthAmerica.img\r\n"
                                "Map2=\\HDD\\MAP\\NamedPlaces.img\r\n"
                                "Alerts=\\SDMMC\\MAP\\P_PA\\Alerts.img\r\n"
                                "[ROUTING]\r\nAvoidTolls=0\r\n";
    return put(root + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"), windows1252(identity), error)
           && put(root + QStringLiteral("/APP/Unit.xml"),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Unit><Battery><PowerStatus>AC</PowerStatus>"
                  "</Battery></Unit>\r\n",
                  error)
           && put(root + QStringLiteral("/APP/wince_vehiclenav.ini"), settings, error)
           && put(root + QStringLiteral("/MAP/NorthAmerica.imi"),
                  mapFile(description("North America", kUnitMapVersion, "TNDB_DETAILED_MAP", "US CA MX",
                                      "1250000"),
                          false),
                  error)
           && put(root + QStringLiteral("/MAP/NamedPlaces.mgi"),
                  mapFile(description("North America Named Places", "2013.20", "TNDB_DETAILED_MAP", "US CA",
                                      "0"),
                          false),
                  error)
           && put(root + QStringLiteral("/SDMMC/MAP/P_PA/Alerts.poi"),
                  mapFile(description("Premium Alerts", "3.1", "POI_MAP", "US", "48000"), false), error)
           && put(root + QStringLiteral("/MAP/MapLoad.xml"), kUnitMapLoad, error);
}

bool ZWDemoDevice::writeUnitUserFiles(const QString &folder, QString *error)
{
    const QString root = QDir(folder).absolutePath();
    // A mixture of names on purpose: with and without an extension, with a leading dot, in
    // subfolders, and one in Cyrillic. Texts such as "hidden", "no dot" and "not a .dat" say what
    // is special about a file. The two blocks of repeated letters give files of exactly 3000 and
    // 9000 bytes.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("APP/Display.set"), "[DISPLAY]\r\nBrightness=80\r\n"},
        {QStringLiteral("APP/VehicleNav.set"), "[NAV]\r\nVoice=Anna\r\n"},
        {QStringLiteral("APP/TapvaneSettings.tmp"), "[FAVOURITES]\r\nHome=1\r\n"},
        {QStringLiteral("APP/Route.TMP"), "last route\r\n"},
        {QStringLiteral("APP/README"), "no dot\r\n"},
        {QStringLiteral("APP/.hidden.set"), "hidden\r\n"},
        {QStringLiteral("APP/Voices/Anna.set"), "[VOICE]\r\nSpeed=2\r\n"},
        {QStringLiteral("UDS/Places.edb"), QByteArray(3000, 'u')},
        {QStringLiteral("UDS/.journal.edb"), "hidden\r\n"},
        {QStringLiteral("UDS/LOCK"), "no dot\r\n"},
        {QStringLiteral("UDS/Index/Names.idx"), QByteArray(9000, 'i')},
        {QStringLiteral("USR/Favourites.dat"), "home|work\r\n"},
        {QStringLiteral("USR/notes"), "no dot\r\n"},
        {QStringLiteral("USR/Trips/2013/Trip1.log"), "trip\r\n"},
        {QStringLiteral("USR/Zo\u00eb \u0414\u043e\u0440\u043e\u0433\u0430.txt"), "accents and Cyrillic\r\n"},
        {QStringLiteral("SYS/USBTRANS/Counters.dat"), "trips=12\r\n"},
        {QStringLiteral("SYS/USBTRANS/readme.txt"), "not a .dat\r\n"},
    };
    for (const auto &file : files) {
        if (!put(root + QLatin1Char('/') + file.first, file.second, error))
            return false;
    }
    return true;
}

bool ZWDemoDevice::writePhone(const QString &folder, QString *error)
{
    // The Map element in the profile repeats this path below folder, followed by maps, where
    // USA.imi is written. A change to one needs the same change in the other.
    const QString files = QDir(folder).absolutePath() + QStringLiteral("/Android/data/com.dravik.Vantrix/files");
    const QByteArray profile = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                          "<Profile>\n"
                                          "  <Device>\n"
                                          "    <ModelName>Pixel Demo</ModelName>\n"
                                          "    <ModelNumber>PD-7</ModelNumber>\n"
                                          "    <SerialNumber>")
                               + kPhoneSerial
                               + "</SerialNumber>\n"
                                 "    <Name>2.4.1</Name>\n"
                                 "    <Map>Android/data/com.dravik.Vantrix/files/maps</Map>\n"
                                 "  </Device>\n"
                                 "</Profile>\n";
    return put(files + QStringLiteral("/DeviceProfile.xml"), profile, error)
           && put(files + QStringLiteral("/BrindleInfo.xml"),
                  "<?xml version=\"1.0\"?>\n<BrindleInfo><DeviceId>BR-55501</DeviceId></BrindleInfo>\n", error)
           && put(files + QStringLiteral("/maps/USA.imi"),
                  mapFile(description("USA", "2014.10", "TNDB_DETAILED_MAP", "US", "900000"), false), error);
}

// Trips are numbered from 1 in the order of the list. An empty list still gives a complete
// document, with no item in the root element.
QByteArray ZWDemoDevice::logBook(const QList<Trip> &trips)
{
    // Gives local time without an offset, so the same trip reads differently on a machine in
    // another time zone.
    auto stamp = [](const QDateTime &time) { return time.toLocalTime().toString(Qt::ISODate).toLatin1(); };
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<zepAddressBook version=\"1\">\r\n";
    int number = 0;
    for (const Trip &trip : trips) {
        ++number;
        out += "  <AbItem type=\"Trip\" active=\"1\">\r\n"
               "    <name>Trip " + QByteArray::number(number) + "</name>\r\n"
               "    <time>" + stamp(trip.start) + "</time>\r\n"
               "    <Length>" + trip.length.toUtf8() + "</Length>\r\n";
        // The start time is written twice, once for the trip itself and once in its Start address.
        // Both addresses have the same fixed position in every trip.
        const QByteArray ends[2][2] = {{"Start", stamp(trip.start)}, {"End", stamp(trip.end)}};
        for (const auto &end : ends) {
            // The driver's name is given as UTF-8 bytes to agree with the encoding the document
            // declares.
            out += "    <AbAddress type=\"" + end[0] + "\">\r\n"
                   "      <pos lat=\"33.100000000000\" lon=\"-117.300000000000\"/>\r\n"
                   "      <time>" + end[1] + "</time>\r\n"
                   "      <DriverName>Zo\xc3\xab</DriverName>\r\n"
                   "    </AbAddress>\r\n";
        }
        out += "  </AbItem>\r\n";
    }
    return out + "</zepAddressBook>\r\n";
}

// XOR with a fixed byte undoes itself, so a second call restores the original. The constant comes
// from zepAbxReader, which keeps writer and reader in step. The argument is a copy, and the
// caller's bytes do not change.
QByteArray ZWDemoDevice::scrambled(QByteArray bytes)
{
    for (char &byte : bytes)
        byte = char(quint8(byte) ^ zepAbxReader::kScrambleByte);
    return bytes;
}

bool ZWDemoDevice::writeLogBook(const QString &path, const QList<Trip> &trips, QString *error)
{
    return put(path, scrambled(logBook(trips)), error);
}
