// The device-info document of zepPnd, its mileage figures and the unit's
// advertisement statistics.
//
// Files beside a resolved device path (the layout beside the database, the
// log book beside the .abx book) are found through zepDevicePath as well,
// since a unit may spell their names in any case.
#include "zepPnd.h"

#include "zepAddressBook.h"
#include "zepAds.h"
#include "zepCUDSException.h"
#include "zepDevicePath.h"
#include "zepMilageReport.h"
#include "zepTraceFalse.h"
#include "zepUtility.h"

#include <QFileInfo>
#include <QPair>
#include <QXmlStreamWriter>

#include <limits>

namespace {

// Region codes of a detailed map and their names, applied in this order; a
// '|' keeps a name of several words together through the split at spaces.
const char *const kRegionNames[][2] = {
    {"PRT", "Portugal"}, {"US48", "United|States|48"}, {"CANADA", "Canada"},
    {"MEXICO", "Mexico"}, {"AK", "Alaska"},            {"HI", "Hawaii"},
    {"PR", "Puerto|Rico"}, {"CAN", "Canada"},          {"MEX", "Mexico"},
};

// A byte count held as a double, truncated; a value no unsigned 64-bit
// integer holds (negative, not a number, too large) is clamped.
QString bytesText(double bytes)
{
    if (!(bytes > 0))
        return QStringLiteral("0");
    if (bytes >= 18446744073709551616.0)
        return QString::number(std::numeric_limits<quint64>::max());
    return QString::number(quint64(bytes));
}

void writeMemory(QXmlStreamWriter &xml, const char *name, const double sums[3], double freeBytes, double totalBytes,
                 bool withValues)
{
    xml.writeStartElement(QLatin1String(name));
    if (withValues) {
        xml.writeTextElement(QStringLiteral("mapsize"), bytesText(sums[0]));
        // No file counts towards the guides.
        xml.writeTextElement(QStringLiteral("guidesize"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("poisize"), bytesText(sums[2]));
        xml.writeTextElement(QStringLiteral("freespace"), bytesText(freeBytes));
        xml.writeTextElement(QStringLiteral("totalspace"), bytesText(totalBytes));
    }
    xml.writeEndElement();
}

// The file named `name` in the folder of `path`, found case-insensitively.
QString besides(const QString &path, const QString &name)
{
    return zepDevicePath::resolve(QFileInfo(path).path() + QLatin1Char('/') + name);
}

} // namespace

bool zepPnd::readMileage(double &totalDistance, double &avgSpeed, double &topSpeed, double &longestTripDistance,
                         double &longestTripTime, double &avgTripDistance, double &avgTripTime)
{
    totalDistance = avgSpeed = topSpeed = longestTripDistance = 0;
    longestTripTime = avgTripDistance = avgTripTime = 0;
    QString path;
    const int kind = determineAddressBookName(path);
    zepMilageReport report;
    if (kind == 1) {
        const QString layout = besides(path, QStringLiteral("uds-test.bin"));
        if (!QFileInfo(path).isFile())
            return false;
        report.readSavedRoute(path, layout);
    } else if (kind == 2) {
        const QString logBook = besides(path, QStringLiteral("LogBook.abx"));
        if (!QFileInfo(logBook).isFile())
            return false;
        report.readSavedRoute(logBook);
    } else {
        return false;
    }
    if (!(report.totalDistance > 0))
        return false;
    totalDistance = report.totalDistance;
    avgSpeed = report.avgSpeed;
    topSpeed = report.topSpeed;
    longestTripDistance = report.longestTripDistance;
    longestTripTime = report.longestTripTime;
    avgTripDistance = report.avgTripDistance;
    avgTripTime = report.avgTripTime;
    return true;
}

QString zepPnd::getAdsData()
{
    const QString path =
        zepDevicePath::resolve(zepUtility::normalizePath(QStringLiteral("%1/USR/AdPerformanceData.bin").arg(m_UnitDrive)));
    if (m_UnitDrive.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    zepAds ads;
    return ads.getAdsXml(path);
}

QString zepPnd::mileageText(double value)
{
    return QString::asprintf("%g", value);
}

bool zepPnd::readDeviceXml(QString &xml)
{
    traceEnter(QStringLiteral("readDeviceXml"));
    if (!isConnected()) {
        reportError(QStringLiteral("PND is not connected!"), false, 0);
        return traceFalse(*this);
    }
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.writeStartElement(QStringLiteral("PndContent"));

    out.writeStartElement(QStringLiteral("UnitInfo"));
    out.writeTextElement(QStringLiteral("model"), getPndModel());
    out.writeTextElement(QStringLiteral("serialnumber"), getSerialNumber());
    out.writeTextElement(QStringLiteral("appversion"), getSoftwareVersion());
    out.writeTextElement(QStringLiteral("osversion"), getOSVersion());
    if (m_IsVantrix)
        out.writeTextElement(QStringLiteral("deviceid"), m_VantrixDeviceId);
    out.writeEndElement();

    double figures[7];
    const bool mileage = readMileage(figures[0], figures[1], figures[2], figures[3], figures[4], figures[5], figures[6]);
    static const char *const kFigureNames[7] = {"totaldistancedriven", "avgspeed", "topspeed", "longesttripdistance",
                                                "longesttriptime", "avgtripdistance", "avgtriptime"};
    out.writeStartElement(QStringLiteral("MileageReport"));
    for (int i = 0; i < 7; ++i)
        out.writeTextElement(QLatin1String(kFigureNames[i]), mileage ? mileageText(figures[i]) : QStringLiteral("N/A"));
    out.writeEndElement();

    // Sizes of map, guide and POI files, [0] on the unit and [1] on the card.
    double sums[2][3] = {{0, 0, 0}, {0, 0, 0}};
    int storage = 0;
    QList<QPair<QString, QString>> regions;
    for (const zepMapInfo &record : std::as_const(m_MapRecords)) {
        QString path = record.img_directory;
        if (path.contains(QLatin1String("/HDD")))
            storage = 0;
        else if (path.contains(QLatin1String("/SDMMC")))
            storage = 1;
        path.replace(QLatin1String("/HDD"), m_UnitDrive);
        path.replace(QLatin1String("/SDMMC"), m_SDDrive);
        path = zepDevicePath::resolve(zepUtility::normalizePath(path));
        // Only files on the device's own drives count (a record read from
        // a document may name any path).
        const QFileInfo file(path);
        if ((zepDevicePath::isInside(m_UnitDrive, path) || zepDevicePath::isInside(m_SDDrive, path)) && file.isFile())
            sums[storage][record.map_type.contains(QLatin1String("POI_MAP")) ? 2 : 0] += double(file.size());

        if (record.map_type == QLatin1String("TNDB_DETAILED_MAP")) {
            QString names = record.img_regions;
            for (const auto &pair : kRegionNames)
                names.replace(QLatin1String(pair[0]), QLatin1String(pair[1]));
            const QStringList parts = names.split(QLatin1Char(' '), Qt::KeepEmptyParts);
            for (QString part : parts)
                regions.append({part.replace(QLatin1Char('|'), QLatin1Char(' ')), record.version});
        }
    }
    writeMemory(out, "DeviceMemory", sums[0], m_UnitFreeSpace, m_UnitTotalSize, true);
    writeMemory(out, "SDMemory", sums[1], m_SDFreeSpace, m_SDTotalSize, m_SDTotalSize > 0);

    out.writeStartElement(QStringLiteral("LoadedMaps"));
    for (const auto &region : std::as_const(regions)) {
        out.writeStartElement(QStringLiteral("map"));
        out.writeTextElement(QStringLiteral("name"), region.first);
        out.writeTextElement(QStringLiteral("version"), region.second);
        out.writeEndElement();
    }
    out.writeEndElement();

    QString path;
    const int kind = determineAddressBookName(path);
    int count = 0;
    try {
        zepAddressBook book;
        if (kind == 1)
            count = book.getUDSAddressCount(path, besides(path, QStringLiteral("uds-test.bin")));
        else if (kind == 2)
            count = book.getXMLAddressCount(path);
    } catch (const zepCUDSException &) {
        // A database that breaks while it is walked has no count to give.
        count = 0;
    }
    out.writeStartElement(QStringLiteral("AddressInfo"));
    out.writeTextElement(QStringLiteral("totaladdresses"), QString::number(qMax(count, 0)));
    out.writeEndElement();
    // Not writeEndDocument: it ends the text with a line break.
    out.writeEndElement();

    const QString text = QString::fromUtf8(bytes);
    if (traceListened()) {
        zepUtility utility;
        writeLog(QStringLiteral("----Device Info XML----\r\n") + utility.prettyPrintXml(text));
    }
    xml = text;
    traceReturn(QStringLiteral("true"));
    return true;
}
