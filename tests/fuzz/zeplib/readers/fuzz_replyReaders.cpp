// libFuzzer target for the document readers: any bytes, taken as UTF-8 text,
// go through the Open of every reader. Each must give true or false, never
// crash, hang, leak or overflow; a true result must keep its promises (the
// geocoder readers hold at least one record).
//
// Build and run (the corpus folder is kept between runs):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_replyReaders
//   mkdir -p build/fuzz/corpus-readers
//   build/fuzz/tests/fuzz/fuzz_replyReaders build/fuzz/corpus-readers tests/fuzz/zeplib/readers/seeds \
//       -max_total_time=300 -max_len=8192 -rss_limit_mb=1024
#include "AddressGeoCodeInfoXML.h"
#include "CheckContentPurchaseUpdatesXML.h"
#include "CheckDeviceInfoXml.h"
#include "CheckSWUpdatesXML.h"
#include "ContentAvailableXML.h"
#include "CheckWebContentUpdatesXML.h"
#include "CheckZWUpdatesXML.h"
#include "GeoConverAddressXML.h"
#include "LoginAuthorizeXML.h"
#include "RegisterUnitXML.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
template <typename Reader>
Reader openTwice(const QString &text)
{
    Reader reader;
    reader.Open(text);
    reader.Open(text);
    return reader;
}

template <typename Reader>
void openGeocoder(const QString &text)
{
    Reader reader;
    if (reader.Open(text) && reader.InfoList.isEmpty())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    openTwice<CheckSWUpdatesXML>(text);
    openTwice<CheckZWUpdatesXML>(text);
    openTwice<CheckContentPurchaseUpdatesXML>(text);
    openTwice<CheckWebContentUpdatesXML>(text);
    openTwice<CheckSpecifiedContentUpdatesXML>(text);
    openTwice<CheckDeviceInfoXml>(text);
    openTwice<LoginAuthorizeXML>(text);
    openTwice<RegisterUnitXML>(text);
    openGeocoder<AddressGeoCodeInfoXML>(text);
    openGeocoder<GeoConverAddressXML>(text);
    return 0;
}
