// libFuzzer target for the device map list: arbitrary bytes are read as a
// map list and, when accepted, changed; a refused file must stay byte for
// byte as it was, and nothing may crash, leak or hang. No entry text is
// longer than the file (no entity is expanded), and a rewritten file is in
// an encoding the list is read in, well-formed, and reads back as the
// entries the change left.
//
// Build and run (seeds: MapLoad.xml files, the first byte picking the
// change):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_zepMapLoad
//   mkdir -p build/fuzz/corpus-mapload
//   build/fuzz/tests/fuzz/fuzz_zepMapLoad build/fuzz/corpus-mapload tests/fuzz/zeplib/seeds-maplist \
//       -max_total_time=300 -max_len=8192
#include "zepDeviceFile.h"
#include "zepMapLoad.h"
#include "zepXmlGuard.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_zepMapLoad: %s\n", what);
        std::abort();
    }
}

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
    const auto entries = [](const zepMapLoad &list) {
        QStringList out;
        for (const auto &item : list.items()) {
            if (item)
                out << item->name() + QLatin1Char('|') + item->type();
        }
        return out;
    };
    for (const QString &entry : entries(maps))
        check(entry.size() <= qsizetype(size) + 1, "an entry longer than its file");
    switch (op) {
    case 0: maps.insertMapName(name, QStringLiteral("t")); break;
    case 1: maps.deleteMapName(QStringLiteral("a")); break;
    default: maps.deleteMapType(QStringLiteral("e")); break;
    }
    const QByteArray written = readAll(path);
    if (written == input)
        return 0;
    // What was written is in the list's own encoding, well-formed, and
    // reads back as the list.
    QString text;
    QString reason;
    check(zepXmlGuard::decode(written, text, reason, zepXmlGuard::Nesting::Bounded, zepXmlGuard::DocumentTypes::Bare,
                              nullptr, &zepDeviceFile::undeclaredEncoding()),
          "a rewritten list is not in an encoding it is read in");
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    check(!reader.hasError(), "a rewritten list is not well-formed");
    zepMapLoad again;
    check(again.readMapList(path, error), "a rewritten list is refused");
    check(entries(again) == entries(maps), "a rewritten list reads back other entries");
    return 0;
}
