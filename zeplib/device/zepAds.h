// zepAds: the advertisement statistics a unit keeps in USR/AdPerformanceData.bin,
// read into memory and written as the "Ads" XML document.
//
// The file is 452 bytes, little-endian, without padding: a version (1), two
// ignored words, the start time, seven counters and 16 ad profile records of
// six counters each. A file of at least 100 bytes is read even when it is
// shorter than that: every field that does not lie wholly inside the file
// reads 0. Nothing is reported as an error; a file that cannot be used gives
// false and an empty document.
#pragma once

#include "zepBase.h"

#include <QList>

struct zepAdStartTime
{
    quint16 year = 0;
    quint8 month = 0;
    quint8 date = 0;
    quint8 hour = 0;
    quint8 minute = 0;
    quint8 second = 0;
    quint32 mSecond = 0;
    qint32 gpsWeek = 0;
    quint32 dummy = 0;
    double gpsSecond = 0;
};

struct zepAdProfileData
{
    quint32 adImpressionCount = 0;
    quint32 adDetailClickCount = 0;
    quint32 adPhoneClickCount = 0;
    quint32 nearestAdClickCount = 0;
    quint32 showAdonMapClickCount = 0;
    quint32 routetoAdClickCount = 0;
};

class zepAds : public zepBase
{
    Q_OBJECT
public:
    // The size of a complete file and the least size that is read at all.
    static constexpr qint64 kFileSize = 452;
    static constexpr qint64 kMinimumSize = 100;
    static constexpr int kProfileCount = 16;

    explicit zepAds(QObject *parent = nullptr);
    ~zepAds() override;

    // Reads the file at `path` into the object, replacing what an earlier
    // read held. True when the file has at least kMinimumSize bytes and
    // version 1; otherwise false and the object holds zero values and no
    // profiles. A file that cannot be opened reads as empty.
    bool readAdsData(QString path);
    // readAdsData(path), then the "Ads" document (UTF-8, declaration, no
    // line breaks); an empty text when readAdsData gave false.
    QString getAdsXml(QString path);

    const zepAdStartTime &startTime() const { return m_StartTime; }
    const QList<zepAdProfileData *> &profiles() const { return m_Profiles; }

    quint32 mapVersion = 0;
    quint32 deviceStartUpCount = 0;
    quint32 mapVisitCount = 0;
    quint32 poiSearchCount = 0;
    quint32 adListVisitCount = 0;
    quint32 adDetailVisitCount = 0;
    quint32 arrivalCount = 0;

private:
    void clear();

    zepAdStartTime m_StartTime;
    QList<zepAdProfileData *> m_Profiles;  // owned
};
