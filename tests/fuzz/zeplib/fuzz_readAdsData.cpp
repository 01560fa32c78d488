// libFuzzer target for the advertisement-statistics reader: arbitrary bytes
// as AdPerformanceData.bin must give either an empty text or a well-formed
// "Ads" document with 16 profile records, never a crash or a leak.
//
// Build and run (the corpus folder is kept between runs):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_readAdsData
//   mkdir -p build/fuzz/corpus-ads && cp tests/fixtures/device/ads/*.bin build/fuzz/corpus-ads/
//   build/fuzz/tests/fuzz/fuzz_readAdsData build/fuzz/corpus-ads -max_total_time=300 -max_len=1024
#include "zepAds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir &folder()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/zwfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/zwfuzz-XXXXXX"));
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder().filePath(QStringLiteral("AdPerformanceData.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    zepAds ads;
    const QString xml = ads.getAdsXml(path);
    if (xml.isEmpty()) {
        if (!ads.profiles().isEmpty())
            std::abort();
        return 0;
    }
    if (ads.profiles().size() != zepAds::kProfileCount)
        std::abort();
    QXmlStreamReader reader(xml);
    int profiles = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("AdProfileData"))
            ++profiles;
    }
    if (reader.hasError() || profiles != zepAds::kProfileCount)
        std::abort();
    return 0;
}
