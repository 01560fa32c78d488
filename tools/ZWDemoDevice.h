// ZWDemoDevice: writes the files of a demo device folder, for the tests and
// for the run command, where no real device exists.
//
// A demo car unit: identity file (Windows-1252, CR LF), Unit.xml with its
// power reading, navigation settings naming the map folders, map
// containers on the unit and on its memory card (the "SDMMC" folder of the
// unit) and the map list MAP/MapLoad.xml. A demo phone: the navigation app's profile files and a map. A
// log book of trips, stored scrambled as a device stores it. Every file is
// written to a temporary name and renamed into place.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class ZWDemoDevice
{
public:
    // One entry of a map container: its 9-byte name, 7-byte extension and
    // data.
    struct ContainerEntry
    {
        QByteArray name;
        QByteArray extension;
        QByteArray data;
    };

    // One trip of a log book: its length text (metres) and the times of its
    // first and last address.
    struct Trip
    {
        QString length;
        QDateTime start;
        QDateTime end;
    };

    // Identity of the demo unit, as its readers must report it. The tests'
    // unit keeps product id 783, one the address-book page refuses; the
    // unit the generator program writes for tools/run.sh has 784, a model
    // with the address-book feature, so its demo can sync.
    static constexpr const char *kUnitSerial = "0783A1B2C3D4";
    static constexpr const char *kRunUnitSerial = "0784A1B2C3D4";
    static constexpr const char *kUnitModelName = "Roadster";
    static constexpr const char *kUnitModelNumber = "R500";
    static constexpr const char *kUnitFirmware = "5.10.2";
    static constexpr const char *kUnitMapVersion = "2013.20";
    static constexpr const char *kPhoneSerial = "0795PH0NE001";
    // The unit's map list (MAP/MapLoad.xml) as written, LF line ends.
    static constexpr const char *kUnitMapLoad =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mapload>\n"
        "    <version>2</version>\n"
        "    <mapfilelist>\n"
        "        <mapfile name=\"NorthAmerica\" type=\"TNDB_DETAILED_MAP\"/>\n"
        "        <mapfile name=\"NamedPlaces\" type=\"TNDB_DETAILED_MAP\"/>\n"
        "        <mapfile name=\"Alerts\" type=\"POI_MAP\"/>\n"
        "    </mapfilelist>\n"
        "</mapload>\n";

    // Writes the demo unit into `folder` (created when missing), with the
    // serial number given (kUnitSerial unless set). False with `error` set
    // when a file cannot be written.
    static bool writeUnit(const QString &folder, QString *error = nullptr, const char *serial = kUnitSerial);
    // Adds the unit's settings, database and user files that a backup
    // selects or passes over: *.set and *.tmp files and others in APP, files
    // without a dot, hidden files, subfolders and a name with accents and
    // Cyrillic letters.
    static bool writeUnitUserFiles(const QString &folder, QString *error = nullptr);
    // Writes the demo phone into `folder`.
    static bool writePhone(const QString &folder, QString *error = nullptr);

    // A map container: header, count and directory, then the entries' data,
    // big-endian when `bigEndian` (the .img kind), else little-endian.
    static QByteArray mapContainer(const QList<ContainerEntry> &entries, bool bigEndian);
    // A map container holding the description entry "CVG_MAP.MSF".
    static QByteArray mapFile(const QByteArray &description, bool bigEndian);

    // A log book holding one AbItem per trip (type "Trip", a Length, a
    // start and an end address with their local times), as plain .abx XML
    // with CR LF line ends.
    static QByteArray logBook(const QList<Trip> &trips);
    // `bytes` combined byte by byte with the log-book scramble byte
    // (zepAbxReader::kScrambleByte); applied twice it gives `bytes` back.
    static QByteArray scrambled(QByteArray bytes);
    // Writes logBook(trips) scrambled to `path` (its folder created).
    static bool writeLogBook(const QString &path, const QList<Trip> &trips, QString *error = nullptr);

private:
    static bool put(const QString &path, const QByteArray &bytes, QString *error);
};
