// Writing the demo unit's statistics file and its .abx books.
#include "ZWDemoUnitFiles.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

namespace {

// Builds the demo unit's statistics and address-book files as byte arrays in memory and writes
// them below a unit or phone folder. Content functions such as adsData and abxBook touch no disk,
// and their bytes go through put, which creates the folder and replaces the file in one step. The
// log book takes another path: its trips are handed to ZWDemoDevice, which scrambles and writes
// them. The contents are fixed apart from the entry count and name, so repeated runs give the same
// bytes.
bool put(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Without a successful commit QSaveFile drops its temporary file and leaves an existing file
    // at path as it was. The result of mkpath is not checked, as a missing folder makes open fail
    // here.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QDateTime utc(int day, int hour, int minute)
{
    return QDateTime(QDate(2014, 1, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

QByteArray ZWDemoUnitFiles::adsData()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    // QDataStream is big-endian by default. The integer widths below are part of the format: 12 +
    // 28 + 28 bytes, then 16 records of 24, make 452.
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out << qint32(1) << qint32(0) << qint32(0);
    out << quint16(2014) << quint8(1) << quint8(6) << quint8(8) << quint8(30) << quint8(15) << quint8(0)
        << quint32(250) << qint32(1774) << quint32(0) << double(116415.25);
    out << quint32(201320) << quint32(42) << quint32(7) << quint32(12) << quint32(3) << quint32(2) << quint32(9);
    // Record 0 holds 100 to 105 and record 15 holds 1600 to 1605, so no value occurs in two
    // records.
    for (quint32 i = 0; i < 16; ++i) {
        const quint32 base = 100 * (i + 1);
        out << base << base + 1 << base + 2 << base + 3 << base + 4 << base + 5;
    }
    return bytes;
}

bool ZWDemoUnitFiles::writeAdsData(const QString &unitFolder, QString *error)
{
    return put(QDir(unitFolder).absolutePath() + QStringLiteral("/USR/AdPerformanceData.bin"), adsData(), error);
}

// The name goes into the XML unescaped, so it must not contain markup characters. Entry 4 of the
// default book is a Contact (4 % 3 = 1) called "Entry 4", at latitude 33.100004 and street number
// 5.
QByteArray ZWDemoUnitFiles::abxBook(int entries, const QByteArray &name)
{
    static const char *const kTypes[] = {"POI", "Contact", "Home"};
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"1\">\n";
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += QByteArray("    <AbItem type=\"") + kTypes[i % 3] + "\" active=\"1\">\n"
               "        <name>" + name + " " + n + "</name>\n"
               "        <AbAddress type=\"Work\">\n"
               "            <pos lat=\"33." + QByteArray::number(100000 + i) + "\" lon=\"-117.300000\"/>\n"
               "            <name>" + name + " " + n + "</name>\n"
               "            <Street>Demo Street</Street>\n"
               "            <StreetNumber>" + QByteArray::number(i + 1) + "</StreetNumber>\n"
               "            <City>Carlsbad</City>\n"
               "            <State>California</State>\n"
               "            <ZipCode>92008</ZipCode>\n"
               "        </AbAddress>\n"
               "    </AbItem>\n";
    }
    // Written whatever the count, so a book of 0 entries still holds this one item.
    out += "    <AbItem type=\"Route\" active=\"1\">\n"
           "        <name>Coast</name>\n"
           "        <AbAddress><pos lat=\"33.1\" lon=\"-117.3\"/></AbAddress>\n"
           "        <AbAddress><pos lat=\"33.2\" lon=\"-117.4\"/></AbAddress>\n"
           "    </AbItem>\n"
           "</zepAddressBook>\n";
    return out;
}

QList<ZWDemoDevice::Trip> ZWDemoUnitFiles::demoTrips()
{
    // The last trip runs from 12:30 back to 12:00.
    return {{QStringLiteral("16093.44"), utc(6, 8, 0), utc(6, 8, 15)},
            {QStringLiteral("16093.44"), utc(6, 17, 0), utc(6, 17, 15)},
            {QString(), utc(7, 9, 0), utc(7, 10, 0)},
            {QStringLiteral("8046.72"), utc(8, 12, 30), utc(8, 12, 0)}};
}

bool ZWDemoUnitFiles::writeAbxBook(const QString &unitFolder, int entries, QString *error)
{
    const QString root = QDir(unitFolder).absolutePath();
    // The length 8 is given because the bytes contain NULs, at which QByteArray would otherwise
    // stop after "UGDS". The chain ends at the first failure, so error names that file and those
    // written before it stay.
    return put(root + QStringLiteral("/USR/UGDS.BIN"), QByteArray("UGDS\0\0\0\1", 8), error)
           && put(root + QStringLiteral("/AddressBook/AddrBook.abx"), abxBook(entries), error)
           && writeLogBook(root, error);
}

bool ZWDemoUnitFiles::writeLogBook(const QString &unitFolder, QString *error)
{
    return ZWDemoDevice::writeLogBook(QDir(unitFolder).absolutePath() + QStringLiteral("/AddressBook/LogBook.abx"),
                                      demoTrips(), error);
}

bool ZWDemoUnitFiles::writePhoneBook(const QString &phoneFolder, int entries, QString *error)
{
    const QString root = QDir(phoneFolder).absolutePath();
    // The different name tells phone entries ("Phone entry 0") from those of the unit's book
    // ("Entry 0").
    return put(root + QStringLiteral("/USR/UGDS.BIN"), QByteArray("UGDS\0\0\0\1", 8), error)
           && put(root + QStringLiteral("/AddressBook/AddrBook.abx"), abxBook(entries, "Phone entry"), error);
}
