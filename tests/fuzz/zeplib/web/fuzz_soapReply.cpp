// libFuzzer target for the routines that take a SOAP reply apart and show
// it: arbitrary text must give a result text or none and a flat map, never
// a crash, a leak or a loop without end. A found result is flattened as the
// SOAP call does it, and a result text is never blank. The result is also
// read as a device-info document, and the reply and result are formatted
// for the trace as the web client and the device object do it.
// No reader may grow a text beyond what the reply holds (entities are not
// expanded: the result and every value are at most the reply's length),
// and the trace form stays within a fixed multiple of the reply. A reply
// zepXmlGuard refuses (a document type, too many attributes) gives neither
// a result nor a map.
//
// Build and run (the corpus folder is kept between runs):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_soapReply
//   mkdir -p build/fuzz/corpus-soap
//   build/fuzz/tests/fuzz/fuzz_soapReply build/fuzz/corpus-soap tests/fuzz/zeplib/web/seeds \
//       -max_total_time=300 -max_len=16384 -rss_limit_mb=1024
#include "../../fuzzsupport.h"
#include "CheckDeviceInfoXml.h"
#include "zepHttp.h"
#include "zepUtility.h"
#include "zepXmlGuard.h"

#include <QHash>
#include <QString>

#include <cstdint>

namespace {
void checkValues(const QHash<QString, QString> &map, qsizetype bound)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        fuzz::check(it.value().size() <= bound, "a map value longer than its reply");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString result;
    const bool found = zepHttp::getXmlElementText(xml, QStringLiteral("Result"), result);
    fuzz::check(found != result.trimmed().isEmpty(), "a found result is blank, or a blank one found");
    fuzz::check(result.size() <= xml.size(), "a result longer than its reply");
    // Only a reply the outside-XML check refuses gives no map, and nothing
    // of it is read.
    const bool refused = zepXmlGuard::check(xml) != zepXmlGuard::Refusal::None;
    fuzz::check(!refused || !found, "a result found in a refused reply");
    QHash<QString, QString> map{{QStringLiteral("stale"), QString()}};
    fuzz::check(zepHttp::parseXmlToMap(xml, map) != refused, "a reply gives no map, or a refused one a map");
    fuzz::check(!refused || map.isEmpty(), "a refused reply left entries");
    checkValues(map, xml.size());
    if (found) {
        QHash<QString, QString> inner{{QStringLiteral("stale"), QString()}};
        zepHttp::parseXmlToMap(result, inner);
        fuzz::check(!inner.contains(QStringLiteral("stale")) || result.contains(QStringLiteral("stale"))
                        || result.contains(QStringLiteral("STALE"), Qt::CaseInsensitive),
                    "a value of an earlier map stays");
        checkValues(inner, result.size());
        CheckDeviceInfoXml info;
        if (info.Open(result)) {
            for (const LoadedMapInfo &m : info.DeviceInfo.LoadedMaps)
                fuzz::check(m.name.size() + m.version.size() <= result.size(), "a map text longer than its document");
        }
    }
    zepUtility utility;
    const qsizetype bound = 64 * xml.size() + 1024;
    fuzz::check(utility.prettyPrintXml(xml).size() <= bound, "the trace form grows faster than its reply");
    if (found)
        fuzz::check(utility.prettyPrintXml(result).size() <= 64 * result.size() + 1024,
                    "the trace form grows faster than its result");
    return 0;
}
