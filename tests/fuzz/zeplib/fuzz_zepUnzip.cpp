// libFuzzer target for reading archives: arbitrary bytes are opened as an
// archive and extracted; whatever happens, nothing may appear outside the
// destination folder, no more may be written than the archive declares, an
// extraction that answers true leaves every entry on disk as the archive
// says, and nothing may crash, leak or hang.
//
// Build and run (seeds: small zip files, e.g. made with `zip -r`):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_zepUnzip
//   mkdir -p build/fuzz/corpus-unzip
//   build/fuzz/tests/fuzz/fuzz_zepUnzip build/fuzz/corpus-unzip tests/fuzz/zeplib/seeds-unzip \
//       -max_total_time=300 -max_len=65536 -rss_limit_mb=2048
#include "zepUnzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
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

// The bytes of every file below `folder`.
quint64 bytesBelow(const QString &folder)
{
    quint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            total += quint64(it.fileInfo().size());
    }
    return total;
}

// What the archive says is there: each path's last entry, a folder or a
// file of its size.
void checkEveryEntry(const zepUnzip &unzip, const QString &dest)
{
    QHash<QString, qint64> said; // -1: a folder
    for (const QuaZipFileInfo64 &info : unzip.entries()) {
        QString relative;
        if (!zepUnzip::safeEntryPath(info.name, &relative))
            continue;
        const bool folder = (info.externalAttr & 0x10) || info.name.endsWith(QLatin1Char('/'))
                            || info.name.endsWith(QLatin1Char('\\'));
        said.insert(relative, folder ? -1 : qint64(info.uncompressedSize));
    }
    for (auto it = said.cbegin(); it != said.cend(); ++it) {
        const QFileInfo there(dest + QLatin1Char('/') + it.key());
        check(it.value() < 0 ? there.isDir() : there.isFile() && there.size() == it.value(),
              "an extraction answered true without an entry on disk as declared");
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
            quint64 declared = 0;
            quint64 largest = 0;
            for (const QuaZipFileInfo64 &info : unzip.entries()) {
                declared += info.uncompressedSize;
                largest = qMax<quint64>(largest, info.uncompressedSize);
            }
            if (unzip.unzip(box.dest))
                checkEveryEntry(unzip, box.dest);
            check(bytesBelow(box.dest) <= declared, "an extraction wrote more than its archive declares");
            QuaZipFileInfo64 info;
            if (unzip.findPartialFileName(QStringLiteral("a"), info))
                unzip.unzipFile(info.name, box.dir.filePath(QStringLiteral("box/dest/one")));
            check(bytesBelow(box.dest) <= declared + largest, "an entry wrote more than it declares");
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
