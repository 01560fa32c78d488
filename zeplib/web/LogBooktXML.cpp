// The log-book reader: items of a date range and their events.
#include "LogBooktXML.h"

#include "WriteLog.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>

namespace {
// Walks a log book from AbItem to AbAddress and fills the item and driver lists on the way. Open
// parses the text and hands each AbItem to AbItemInfo, which drops items dated outside the
// constructor's range and lets AbAddressInfo fill a local record from the others. leadingDate, for
// the range test, and reportDateTime, for display, share the parser parseZoneFree. The bytes
// returned by this helper live until the end of the calling expression, so their constData may be
// an argument of a log call but must not be stored.
QByteArray text(const QString &value)
{
    return value.toUtf8();
}

// Whether an ISO date-time text ends in a zone designator (Z, +hh, +hh:mm,
// +hhmm, or the same with a minus).
bool hasZone(const QString &trimmed)
{
    static const QRegularExpression offset(QStringLiteral("[+-]\\d\\d(:?\\d\\d)?$"));
    constexpr qsizetype kTimeStart = 11; // after "yyyy-MM-ddT"
    // The search starts behind the date so that its hyphens cannot pass for an offset.
    // "2024-03-10T08:00:00-05:00" matches at "-05:00"; without that ending there is no match.
    return trimmed.size() > kTimeStart
           && (trimmed.endsWith(QLatin1Char('Z')) || offset.match(trimmed, kTimeStart).hasMatch());
}

// The text read with no local zone in the way: one without designator is
// read as UTC, where every wall-clock time exists. Null when invalid.
QDateTime parseZoneFree(const QString &trimmed)
{
    if (hasZone(trimmed))
        return QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    // Midnight UTC is filled in, so an item whose time element holds no clock time can still be
    // dated.
    if (trimmed.size() == 10) { // a date alone
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        return date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime();
    }
    // Example: "2024-03-10T02:30:00" stays 02:30 even where local clocks jump from 02:00 to 03:00
    // that night.
    return QDateTime::fromString(trimmed + QLatin1Char('Z'), Qt::ISODateWithMs);
}
} // namespace

// The range is stored unchecked; with from later than to, no date passes the test in AbItemInfo.
LogBooktXML::LogBooktXML(QDate from, QDate to) : m_dateFrom(from), m_dateTo(to)
{
    WriteLog(1, "[LogBooktXML][LogBooktXML]date From = %s ", text(from.toString(QStringLiteral("MM/dd/yyyy"))).constData());
    WriteLog(1, "[LogBooktXML][LogBooktXML]date To = %s ", text(to.toString(QStringLiteral("MM/dd/yyyy"))).constData());
}

LogBooktXML::~LogBooktXML()
{
    m_lstItems.clear();
    m_lstDrivers.clear();
}

bool LogBooktXML::Open(const QString &sXml)
{
    WriteLog(1, "[LogBooktXML][Open]");
    QDomDocument document;
    // A device's file: a document type that declares nothing is no harm.
    if (!parseDeviceDocument(sXml, document))
        return false;
    const QDomElement root = document.documentElement();
    WriteLog(1, "[LogBooktXML][Open]rootname = %s", text(root.tagName()).constData());
    WriteLog(1, "[LogBooktXML][Open]version = %s",
             text(GetItemAttribute(root, QStringLiteral("version"))).constData());
    const int items = forEachChild(root, QStringLiteral("AbItem"),
                                   [this](const QDomElement &item) { AbItemInfo(item, m_dateFrom, m_dateTo); });
    // Nothing kept refers to the tree: the records hold strings, not nodes.
    document.clear();
    return items > 0;
}

QString LogBooktXML::GetEventCode(const QString &sAttribs)
{
    // toInt trims, so " 2 " gives "OFF"; an empty or missing Attribs reads as 0 and ends in the
    // default.
    switch (toInt(sAttribs)) {
    case 2:
        return QStringLiteral("OFF");
    case 1:
        return QStringLiteral("BK");
    default:
        return QStringLiteral("ON");
    }
}

// Checks the whole text first, then takes the date from its first ten characters and not from the
// parsed value. "2024-03-10T23:30:00-05:00" gives 10 March, although it is already 11 March in
// UTC; "2024-03-10T25:00:00" gives null because its hour is invalid.
QDate LogBooktXML::leadingDate(const QString &sTime)
{
    const QString trimmed = sTime.trimmed();
    if (!parseZoneFree(trimmed).isValid())
        return QDate();
    // The date as written: a zone designator shifts nothing here.
    return QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
}

bool LogBooktXML::reportDateTime(const QString &sTime, QDate &date, QTime &time)
{
    const QString trimmed = sTime.trimmed();
    const QDateTime parsed = parseZoneFree(trimmed);
    if (!parsed.isValid())
        return false;
    // Example for a computer at UTC-5: "2024-01-15T03:30:00Z" is shown as 14 January 22:30, the
    // same text without the Z as 15 January 03:30. The date shown can therefore differ from the
    // one leadingDate gives.
    const QDateTime shown = hasZone(trimmed) ? parsed.toLocalTime() : parsed;
    date = shown.date();
    time = shown.time();
    return true;
}

// The item's own values are logged before the range test, so skipped items show up in the log too.
// Of these values only the time has a further use; name, Notes and Length go no further than the
// log.
void LogBooktXML::AbItemInfo(const QDomElement &item, QDate from, QDate to)
{
    WriteLog(1, "[LogBooktXML][AbItemInfo]type/active = -%s/%s-",
             text(GetItemAttribute(item, QStringLiteral("type"))).constData(),
             text(GetItemAttribute(item, QStringLiteral("active"))).constData());
    const QString name = GetItemText(item, QStringLiteral("name"));
    WriteLog(1, "[LogBooktXML][AbItemInfo]name = %s", text(name).constData());
    const QString time = GetItemText(item, QStringLiteral("time"));
    WriteLog(1, "[LogBooktXML][AbItemInfo]time = %s", text(time).constData());
    const QString notes = GetItemText(item, QStringLiteral("Notes"));
    WriteLog(1, "[LogBooktXML][AbItemInfo]Notes = %s", text(notes).constData());
    const QString length = GetItemText(item, QStringLiteral("Length"));
    WriteLog(1, "[LogBooktXML][AbItemInfo]Length = %s", text(length).constData());

    const QDate date = leadingDate(time);
    // An item without a readable time is passed over like one out of range; neither makes Open
    // fail.
    if (!date.isValid() || date < from || date > to)
        return;
    m_bHaveData = true;

    // Filled locally and appended only after at least one address was visited, so no item with
    // empty vectors enters m_lstItems.
    LogItemInfo kept;
    const int addresses = forEachChild(item, QStringLiteral("AbAddress"),
                                       [&](const QDomElement &address) { AbAddressInfo(address, kept); });
    if (addresses > 0)
        m_lstItems.append(kept);
}

// Adds one entry to each of the item's three vectors. There is no early return, so the same index
// in all three means the same event; a new exit or a conditional append would break that.
void LogBooktXML::AbAddressInfo(const QDomElement &address, LogItemInfo &item)
{
    const QDomElement pos = childElement(address, QStringLiteral("pos"));
    // Guards the log line only: an event without pos is still recorded.
    if (!pos.isNull()) {
        WriteLog(1, "[LogBooktXML][AbAddressInfo]lat/lon = -%s/%s-",
                 text(pos.attribute(QStringLiteral("lat"))).constData(),
                 text(pos.attribute(QStringLiteral("lon"))).constData());
    }
    LogAddressInfo info;
    info.sPlace = GetItemText(address, QStringLiteral("name"));
    WriteLog(1, "[LogBooktXML][AbAddressInfo]name = %s", text(info.sPlace).constData());
    info.sTime = GetItemText(address, QStringLiteral("time"));
    WriteLog(1, "[LogBooktXML][AbAddressInfo]time = %s", text(info.sTime).constData());
    info.sState = GetItemText(address, QStringLiteral("State"));
    WriteLog(1, "[LogBooktXML][AbAddressInfo]State = %s", text(info.sState).constData());
    const QString attribs = GetItemText(address, QStringLiteral("Attribs"));
    WriteLog(1, "[LogBooktXML][AbAddressInfo]Attribs = %s", text(attribs).constData());
    info.sDriverName = GetItemText(address, QStringLiteral("DriverName"));
    WriteLog(1, "[LogBooktXML][AbAddressInfo]DriverName = %s", text(info.sDriverName).constData());
    info.sDistance = GetItemText(address, QStringLiteral("Distance"));
    WriteLog(1, "[LogBooktXML][AbAddressInfo]Distance = %s \n", text(info.sDistance).constData());
    // A missing pos reads as a null element: both texts empty, each logged
    // by the base as a missing attribute.
    info.sLat = GetItemAttribute(pos, QStringLiteral("lat"));
    info.sLon = GetItemAttribute(pos, QStringLiteral("lon"));
    info.sEvent = GetEventCode(attribs);

    item.vAddresses.append(info);
    item.vStates.append({info.sDriverName, info.sState, info.sDistance});
    item.vEvents.append({info.sDriverName, info.sEvent, info.sDistance});
    // The list spans all kept items, and names differing only in case, such as "Lee" and "lee",
    // are two drivers.
    if (!m_lstDrivers.contains(info.sDriverName, Qt::CaseSensitive))
        m_lstDrivers.append(info.sDriverName);
}
