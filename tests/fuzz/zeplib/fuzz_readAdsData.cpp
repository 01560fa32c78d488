// libFuzzer target for the advertisement-statistics reader. Every field of
// AdPerformanceData.bin is read whatever its value, so the reader's own
// branches are only the size and version gates, which the fixtures already
// pass and fail: a target that only checks the record count gains nothing
// past them. This one therefore also
//  - decodes the file on its own (little-endian fields at fixed offsets, a
//    field the file ends in reads 0) and requires the object and every
//    element of the "Ads" document to carry exactly those values;
//  - reaches the file the way a unit does (zepPnd::getAdsData below a
//    scratch unit, the USR folder and file name in a letter case the first
//    byte picks) or as the second read of one object, whose first file's
//    values must not show through;
//  - mutates with the gates in mind (custom mutator): most inputs keep
//    version 1 and a size from 100 bytes up, so the mutations land in the
//    fields and the document instead of in the gates.
// Input: one mode byte, then the file.
//
// Build and run (the corpus folder is kept between runs):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_readAdsData
//   mkdir -p build/fuzz/corpus-ads
//   build/fuzz/tests/fuzz/fuzz_readAdsData build/fuzz/corpus-ads tests/fuzz/zeplib/seeds-ads \
//       -max_total_time=300 -max_len=1024
#include "../fuzzsupport.h"
#include "zepAds.h"
#include "zepPnd.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

// The file as the layout describes it, read independently of QDataStream.
struct Expected
{
    QByteArray bytes;
    template <typename T>
    T at(qsizetype offset) const
    {
        if (offset + qsizetype(sizeof(T)) > bytes.size())
            return T(0);
        T value;
        std::memcpy(&value, bytes.constData() + offset, sizeof(T)); // the build machines are little-endian
        return value;
    }
};

// Element names of the document in order with the texts they must hold.
QList<QPair<QString, QString>> expectedElements(const Expected &e)
{
    QList<QPair<QString, QString>> out;
    const auto add = [&out](const char *name, const QString &text) { out.append({QLatin1String(name), text}); };
    add("Year", QString::number(e.at<quint16>(12)));
    const char *const small[] = {"Month", "Date", "Hour", "Minute", "Second"};
    for (int i = 0; i < 5; ++i)
        add(small[i], QString::number(e.at<quint8>(14 + i)));
    add("mSecond", QString::number(e.at<quint32>(20)));
    add("GPSWeek", QString::number(e.at<qint32>(24)));
    add("Dummy", QString::number(e.at<quint32>(28)));
    add("GPSSecond", QString::asprintf("%.3f", e.at<double>(32)));
    const char *const counters[] = {"MapVersion",       "DeviceStartUpCount", "MapVisitCount", "POISearchCount",
                                    "AdListVisitCount", "AdDetailVisitCount", "ArrivalCount"};
    for (int i = 0; i < 7; ++i)
        add(counters[i], QString::number(e.at<quint32>(40 + 4 * i)));
    const char *const profile[] = {"AdImpressionCount",     "AdDetailClickCount",   "AdPhoneClickCount",
                                   "NearestAdClickCount",   "ShowAdonMapClickCount", "RoutetoAdClickCount"};
    for (int p = 0; p < zepAds::kProfileCount; ++p) {
        for (int i = 0; i < 6; ++i)
            add(profile[i], QString::number(e.at<quint32>(68 + 24 * p + 4 * i)));
    }
    return out;
}

void checkObject(const zepAds &ads, const Expected &e)
{
    fuzz::check(ads.profiles().size() == zepAds::kProfileCount, "not 16 profile records");
    fuzz::check(ads.startTime().year == e.at<quint16>(12) && ads.startTime().second == e.at<quint8>(18)
                    && ads.startTime().gpsWeek == e.at<qint32>(24),
                "a start-time field read at the wrong place");
    fuzz::check(ads.mapVersion == e.at<quint32>(40) && ads.arrivalCount == e.at<quint32>(64),
                "a counter read at the wrong place");
    const zepAdProfileData *last = ads.profiles().last();
    fuzz::check(ads.profiles().first()->adImpressionCount == e.at<quint32>(68)
                    && last->routetoAdClickCount == e.at<quint32>(68 + 24 * 15 + 20),
                "a profile read at the wrong place");
}

void checkDocument(const QString &xml, const Expected &e)
{
    const QList<QPair<QString, QString>> wanted = expectedElements(e);
    QXmlStreamReader reader(xml);
    int next = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (name == QLatin1String("Ads") || name == QLatin1String("StartTime") || name == QLatin1String("AdDetail")
            || name == QLatin1String("AdProfileData"))
            continue;
        fuzz::check(next < wanted.size() && wanted.at(next).first == name, "an element out of place");
        fuzz::check(reader.readElementText() == wanted.at(next).second, "an element holds another value");
        ++next;
    }
    fuzz::check(!reader.hasError() && next == wanted.size(), "the document is damaged or short");
}

// The name a unit may give the folder and the file.
QString unitPath(const QString &unit, uint8_t mode)
{
    const QString folder = mode & 2 ? QStringLiteral("usr") : QStringLiteral("USR");
    const QString name = mode & 4 ? QStringLiteral("adperformancedata.BIN") : QStringLiteral("AdPerformanceData.bin");
    return unit + QLatin1Char('/') + folder + QLatin1Char('/') + name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt("fuzz_readAdsData");
    qputenv("ZW_PROGRAM_DIR", fuzz::scratch().path().toUtf8());
    return 0;
}

// Most mutations keep the gates open: version 1 and at least 100 bytes.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 == 0 || maxSize < 1 + 100)
        return size;
    if (size < 1 + 100) {
        std::memset(data + size, 0, 1 + 100 - size);
        size = 1 + 100 + seed % 64;
        if (size > maxSize)
            size = maxSize;
    }
    const int32_t one = 1;
    std::memcpy(data + 1, &one, sizeof one);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const Expected e{QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))};
    const bool usable = e.bytes.size() >= zepAds::kMinimumSize && e.at<qint32>(0) == 1;

    QString xml;
    if (mode & 1) {
        const QString unit = fuzz::freshFolder(QStringLiteral("UNIT"));
        fuzz::writeFile(unitPath(unit, mode), e.bytes);
        zepPnd pnd;
        fuzz::loadDevice(pnd, unit, QString(), true);
        xml = pnd.getAdsData();
    } else {
        const QString path = fuzz::scratch().filePath(QStringLiteral("AdPerformanceData.bin"));
        fuzz::writeFile(path, e.bytes);
        zepAds ads;
        if (mode & 8) {
            // A full file of other values first; none of them may remain.
            QByteArray other(zepAds::kFileSize, char(0x5a));
            const int32_t one = 1;
            other.replace(0, 4, QByteArray(reinterpret_cast<const char *>(&one), 4));
            const QString otherPath = fuzz::scratch().filePath(QStringLiteral("other.bin"));
            fuzz::writeFile(otherPath, other);
            fuzz::check(ads.readAdsData(otherPath), "a full file is refused");
        }
        xml = ads.getAdsXml(path);
        if (usable)
            checkObject(ads, e);
        else
            fuzz::check(ads.profiles().isEmpty() && ads.mapVersion == 0, "a refused file leaves values");
    }
    fuzz::check(xml.isEmpty() != usable, "a usable file gives no document, or a refused one gives one");
    if (usable)
        checkDocument(xml, e);
    return 0;
}
