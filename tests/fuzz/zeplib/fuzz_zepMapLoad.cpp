// libFuzzer target for the device map list: arbitrary bytes are read as a
// map list and, when accepted, changed; a refused file must stay byte for
// byte as it was, and nothing may crash, leak or hang.
//
// Build and run (seeds: MapLoad.xml files, e.g. those of the demo device):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_zepMapLoad
//   mkdir -p build/fuzz/corpus-mapload
//   build/fuzz/tests/fuzz/fuzz_zepMapLoad build/fuzz/corpus-mapload <seeds> -max_total_time=300 -max_len=8192
#include "zepMapLoad.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MapLoad.xml"));
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(input);
    }

    // The first byte picks the change, the rest is the file.
    const int op = size ? data[0] % 3 : 0;
    const QString name = QString::fromUtf8(input.left(8).toHex());
    zepMapLoad maps;
    QString error;
    if (!maps.readMapList(path, error)) {
        const bool changed = maps.insertMapName(name, name) || maps.deleteMapName(name)
                             || maps.deleteMapType(name);
        if (changed || readAll(path) != input) {
            std::fprintf(stderr, "fuzz_zepMapLoad: a refused file was written\n");
            std::abort();
        }
        return 0;
    }
    switch (op) {
    case 0: maps.insertMapName(name, QStringLiteral("t")); break;
    case 1: maps.deleteMapName(QStringLiteral("a")); break;
    default: maps.deleteMapType(QStringLiteral("e")); break;
    }
    // What was written reads again.
    zepMapLoad again;
    if (readAll(path) != input && !again.readMapList(path, error) && error.startsWith(QLatin1String("Error"))) {
        std::fprintf(stderr, "fuzz_zepMapLoad: a rewritten list has no list\n");
        std::abort();
    }
    return 0;
}
