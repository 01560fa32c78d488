// Reading AdPerformanceData.bin and writing its "Ads" document.
#include "zepAds.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

// The quint32 parameter widens the narrow date fields, so that they are written as numbers and not
// taken for characters.
void element(QXmlStreamWriter &xml, const char *name, quint32 value)
{
    xml.writeTextElement(QLatin1String(name), QString::number(value));
}

} // namespace

zepAds::zepAds(QObject *parent)
    : zepBase(parent)
{
}

zepAds::~zepAds()
{
    qDeleteAll(m_Profiles);
}

// Returns the object to its state before any read. The list owns its profiles, so they are deleted
// before the pointers are dropped.
void zepAds::clear()
{
    m_StartTime = zepAdStartTime();
    mapVersion = deviceStartUpCount = mapVisitCount = poiSearchCount = 0;
    adListVisitCount = adDetailVisitCount = arrivalCount = 0;
    qDeleteAll(m_Profiles);
    m_Profiles.clear();
}

// Fills the members in the exact order the file stores them; moving, adding or retyping one read
// shifts every value behind it. A false return leaves all figures cleared, since nothing is stored
// before the version is accepted.
bool zepAds::readAdsData(QString path)
{
    // A second read must not leave the first file's profiles in front.
    clear();
    path = QDir::cleanPath(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() < kMinimumSize)
        return false;
    writeLog(QStringLiteral(">readAdsData() - Reading %1").arg(path));

    QByteArray bytes;
    QFile file(path);
    // A failed open is not handled here: the data stays empty, the version then reads as 0 and the
    // test below gives false.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();

    // A value the data runs out in the middle of reads 0, as do all after it.
    QDataStream in(bytes);
    // Fixes the stream's rules whatever Qt is in use. Byte order and precision are set apart from
    // it, because the stream's default is big-endian while this file is little-endian, and a
    // floating-point value takes 8 bytes here.
    in.setVersion(QDataStream::Qt_4_8);
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    qint32 version = 0;
    qint32 ignored = 0;
    // Takes up the single byte between the seconds and the milliseconds, so the fields after it
    // are read from their right places.
    quint8 filler = 0;
    in >> version;
    if (version != 1)
        return false;
    in >> ignored >> ignored;
    in >> m_StartTime.year >> m_StartTime.month >> m_StartTime.date >> m_StartTime.hour >> m_StartTime.minute
        >> m_StartTime.second >> filler >> m_StartTime.mSecond >> m_StartTime.gpsWeek >> m_StartTime.dummy
        >> m_StartTime.gpsSecond;
    in >> mapVersion >> deviceStartUpCount >> mapVisitCount >> poiSearchCount >> adListVisitCount
        >> adDetailVisitCount >> arrivalCount;
    // Always makes kProfileCount profiles: where the data ends early, the remaining ones are there
    // with zero counts.
    for (int i = 0; i < kProfileCount; ++i) {
        auto *profile = new zepAdProfileData;
        in >> profile->adImpressionCount >> profile->adDetailClickCount >> profile->adPhoneClickCount
            >> profile->nearestAdClickCount >> profile->showAdonMapClickCount >> profile->routetoAdClickCount;
        m_Profiles.append(profile);
    }
    return true;
}

// Reads the file anew on each call, replacing the figures held, and gives a null string when the
// read fails. The elements follow the file's order, with the skipped leading values and the filler
// byte left out.
QString zepAds::getAdsXml(QString path)
{
    if (!readAdsData(path))
        return QString();
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("Ads"));
    // Written as ordinary attributes; no element below uses either prefix.
    xml.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    xml.writeAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));

    xml.writeStartElement(QStringLiteral("StartTime"));
    element(xml, "Year", m_StartTime.year);
    element(xml, "Month", m_StartTime.month);
    element(xml, "Date", m_StartTime.date);
    element(xml, "Hour", m_StartTime.hour);
    element(xml, "Minute", m_StartTime.minute);
    element(xml, "Second", m_StartTime.second);
    element(xml, "mSecond", m_StartTime.mSecond);
    xml.writeTextElement(QStringLiteral("GPSWeek"), QString::number(m_StartTime.gpsWeek));
    element(xml, "Dummy", m_StartTime.dummy);
    // Fixed at three decimals, so 12.5 becomes "12.500".
    xml.writeTextElement(QStringLiteral("GPSSecond"), QString::asprintf("%.3f", m_StartTime.gpsSecond));
    xml.writeEndElement();

    element(xml, "MapVersion", mapVersion);
    element(xml, "DeviceStartUpCount", deviceStartUpCount);
    element(xml, "MapVisitCount", mapVisitCount);
    element(xml, "POISearchCount", poiSearchCount);
    element(xml, "AdListVisitCount", adListVisitCount);
    element(xml, "AdDetailVisitCount", adDetailVisitCount);
    element(xml, "ArrivalCount", arrivalCount);

    xml.writeStartElement(QStringLiteral("AdDetail"));
    // Bounded by the list as well as by the constant, so at() never goes past the profiles held.
    for (int i = 0; i < kProfileCount && i < m_Profiles.size(); ++i) {
        const zepAdProfileData *p = m_Profiles.at(i);
        xml.writeStartElement(QStringLiteral("AdProfileData"));
        element(xml, "AdImpressionCount", p->adImpressionCount);
        element(xml, "AdDetailClickCount", p->adDetailClickCount);
        element(xml, "AdPhoneClickCount", p->adPhoneClickCount);
        element(xml, "NearestAdClickCount", p->nearestAdClickCount);
        element(xml, "ShowAdonMapClickCount", p->showAdonMapClickCount);
        element(xml, "RoutetoAdClickCount", p->routetoAdClickCount);
        xml.writeEndElement();
    }
    // Closes AdDetail; the root is closed separately below.
    xml.writeEndElement();
    // Not writeEndDocument: it ends the text with a line break.
    xml.writeEndElement();
    return QString::fromUtf8(bytes);
}
