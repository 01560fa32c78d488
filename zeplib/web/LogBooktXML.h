// LogBooktXML: reads the plain text of a unit's trip log book and keeps the
// events of the items dated within a range, for the mileage reports.
//
// The log book is an .abx document: a root (zepAddressBook on a unit) with
// AbItem children, each dated by its time element and holding AbAddress
// events (place, position, time, state, Attribs code, driver, distance).
// An item counts when the leading yyyy-MM-dd of its time lies within the
// range, both ends included, whatever zone designator follows. Every value
// is kept as the text found; only Attribs becomes an event code.
//
// The reader follows the rules of XMLParserBase: device text that declares
// a document type or nests too deep is refused like text that is not
// well-formed. Made, opened once and deleted by the report writer.
#pragma once

#include "XMLParserBase.h"

#include <QDate>
#include <QTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QDomElement;

// One AbAddress, its texts as found (sEvent is the derived code).
struct LogAddressInfo
{
    QString sPlace;
    QString sLat;
    QString sLon;
    QString sTime;
    QString sState;
    QString sEvent;
    QString sDriverName;
    QString sDistance;
};

struct DriverStateInfo
{
    QString sDriverName;
    QString sState;
    QString sDistance;
};

struct DriverEventInfo
{
    QString sDriverName;
    QString sEvent;
    QString sDistance;
};

// One kept AbItem: the three vectors have one entry per AbAddress each, in
// document order.
struct LogItemInfo
{
    QVector<DriverStateInfo> vStates;
    QVector<LogAddressInfo> vAddresses;
    QVector<DriverEventInfo> vEvents;
};

class LogBooktXML : public XMLParserBase
{
public:
    LogBooktXML(QDate from, QDate to);
    ~LogBooktXML() override;

    // True when the text is a readable document whose root has at least one
    // AbItem child; says nothing about the range (m_bHaveData does).
    bool Open(const QString &sXml) override;

    // The kept items (dated within the range, with at least one AbAddress)
    // and the distinct driver names of their events in order of first
    // appearance, compared exactly (the empty name included).
    QList<LogItemInfo> m_lstItems;
    QStringList m_lstDrivers;

    // True once any AbItem dated within the range was met, kept or not.
    bool haveData() const { return m_bHaveData; }

    // "OFF" for 2, "BK" for 1, "ON" for any other value of the Attribs text
    // read as a base-10 integer (text that is no number reads as 0).
    static QString GetEventCode(const QString &sAttribs);
    // The calendar date of the leading yyyy-MM-dd of an ISO 8601 date and
    // time; null when the text is no valid date and time. The computer's
    // zone plays no part: a time without designator that does not exist
    // locally (the hour a spring-forward change skips) is still valid.
    static QDate leadingDate(const QString &sTime);
    // The date and time of an event as the report shows them: a text with a
    // zone designator moved into the computer's zone, one without as
    // written (it is local already, even in a skipped hour). False, with
    // date and time untouched, when the text is no valid date and time.
    static bool reportDateTime(const QString &sTime, QDate &date, QTime &time);

private:
    void AbItemInfo(const QDomElement &item, QDate from, QDate to);
    void AbAddressInfo(const QDomElement &address, LogItemInfo &item);

    QDate m_dateFrom;
    QDate m_dateTo;
    bool m_bHaveData = false;
};
