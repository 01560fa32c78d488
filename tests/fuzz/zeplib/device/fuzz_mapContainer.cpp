// libFuzzer target for the map containers (.IMG big-endian, the other kinds
// little-endian): the first byte picks the kind, the rest is the file. Its
// directory, every entry by name and the map record read from its
// description must come out or fail cleanly (a QString thrown for a corrupt
// container), never crash, leak, hang or allocate beyond the file: an entry
// holds no more bytes than the file has.
//
// Build and run (seeds: the containers of tests/fixtures/device/maps, each
// behind a kind byte, in seeds-maps):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_mapContainer
//   mkdir -p build/fuzz/corpus-maps
//   build/fuzz/tests/fuzz/fuzz_mapContainer build/fuzz/corpus-maps tests/fuzz/zeplib/device/seeds-maps \
//       -max_total_time=300 -max_len=4096 -rss_limit_mb=1024
#include "../../fuzzsupport.h"
#include "zepMapFile.h"
#include "zepMapInfo.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const kinds[] = {"img", "IMI", "mgi", "poi", "tpo", "mct"};
    const QString path = fuzz::scratch().filePath(QStringLiteral("map.%1").arg(QLatin1String(kinds[data[0] % 6])));
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    fuzz::writeFile(path, file);

    zepMapFile container(path);
    fuzz::check(container.isLittleEndian() == !(data[0] % 6 == 0), "the byte order does not follow the kind");
    if (container.readDirectory()) {
        fuzz::check(qsizetype(container.entries().size()) <= file.size() / 24 + 1, "more entries than the file holds");
        for (const zepMapDirEntry &entry : container.entries()) {
            try {
                const QByteArray bytes = container.readEntry(entry.name());
                fuzz::check(bytes.size() <= file.size(), "an entry larger than its file");
            } catch (const QString &) {
            }
        }
    }
    try {
        zepMapFile fresh(path);
        fresh.readEntryText(QStringLiteral("CVG_MAP.MSF"));
    } catch (const QString &failure) {
        fuzz::check(failure.startsWith(QLatin1String("ReadFile(")), "an exception of another form");
    }
    zepMapInfo record;
    if (record.readFromMapFile(path)) {
        zepMapInfo back;
        fuzz::check(back.fromStringList(record.toStringList()) && back == record, "a record does not copy");
    }
    return 0;
}
