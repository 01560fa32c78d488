// libFuzzer target for reading archives: arbitrary bytes are opened as an
// archive and extracted; whatever happens, nothing may appear outside the
// destination folder, and nothing may crash, leak or hang.
//
// Build and run (seeds: any small zip files, e.g. made with `zip -r`):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_zepUnzip
//   mkdir -p build/fuzz/corpus-unzip
//   build/fuzz/tests/fuzz/fuzz_zepUnzip build/fuzz/corpus-unzip <seeds> -max_total_time=300 -max_len=65536 -rss_limit_mb=2048
#include "zepUnzip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// box/archive.zip and box/dest/...; a link outside the box shows whether a
// write followed it.
struct Box
{
    QTemporaryDir dir;
    QString archive;
    QString dest;
    QString outside;
    Box()
    {
        archive = dir.filePath(QStringLiteral("archive.zip"));
        dest = dir.filePath(QStringLiteral("box/dest"));
        outside = dir.filePath(QStringLiteral("outside"));
    }
};

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_zepUnzip: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Box box;
    QDir(box.dir.filePath(QStringLiteral("box"))).removeRecursively();
    QDir(box.outside).removeRecursively();
    QDir().mkpath(box.dest);
    QDir().mkpath(box.outside);
    QFile::link(box.outside, box.dest + QStringLiteral("/link"));

    QFile file(box.archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    {
        zepUnzip unzip;
        if (unzip.setZipFile(box.archive)) {
            unzip.unzip(box.dest);
            QuaZipFileInfo64 info;
            if (unzip.findPartialFileName(QStringLiteral("a"), info))
                unzip.unzipFile(info.name, box.dir.filePath(QStringLiteral("box/dest/one")));
        }
    }

    const QStringList top = QDir(box.dir.filePath(QStringLiteral("box")))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    check(top == QStringList{QStringLiteral("dest")}, "an entry landed beside the destination");
    check(QDir(box.outside).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
          "an entry landed behind a link");
    const QStringList root = QDir(box.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    check(root.size() == 3, "an entry landed outside the box");
    return 0;
}
