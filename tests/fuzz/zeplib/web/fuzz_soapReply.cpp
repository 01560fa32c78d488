// libFuzzer target for the two routines that take SOAP replies apart:
// arbitrary text must give a result text or none and a flat map, never a
// crash, a leak or a loop without end. A found result is flattened as the
// SOAP call does it, and a result text is never blank.
//
// Build and run (the corpus folder is kept between runs):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_soapReply
//   mkdir -p build/fuzz/corpus-soap
//   build/fuzz/tests/fuzz/fuzz_soapReply build/fuzz/corpus-soap -max_total_time=300 -max_len=16384
#include "zepHttp.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString result;
    const bool found = zepHttp::getXmlElementText(xml, QStringLiteral("Result"), result);
    if (found == result.trimmed().isEmpty())
        std::abort();
    QHash<QString, QString> map;
    if (!zepHttp::parseXmlToMap(xml, map))
        std::abort();
    if (found) {
        QHash<QString, QString> inner{{QStringLiteral("stale"), QString()}};
        zepHttp::parseXmlToMap(result, inner);
        if (inner.contains(QStringLiteral("stale")) && !result.contains(QStringLiteral("stale")) &&
            !result.contains(QStringLiteral("STALE"), Qt::CaseInsensitive))
            std::abort();
    }
    return 0;
}
