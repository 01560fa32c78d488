// libFuzzer target for the download list: any script text, enveloped as a
// download key (or, when the first byte is odd, the bytes taken as the key
// itself), walked by GetHttpLinks on a copy of a demo unit's values must
// give a list or the envelope's checksum failure, never a crash, hang or
// leak; every entry has the "address | local file" form.
//
// Build and run on demand:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_httpLinks
//   mkdir -p build/fuzz/corpus-links
//   build/fuzz/tests/fuzz/fuzz_httpLinks build/fuzz/corpus-links -max_total_time=300 -max_len=8192
#include "zepCmdProcessor.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QCoreApplication *g_app = nullptr;
QTemporaryDir *g_dir = nullptr;
zepPnd *g_device = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static int qtArgc = 1;
    static char name[] = "fuzz_httpLinks";
    static char *qtArgv[] = {name, nullptr};
    g_app = new QCoreApplication(qtArgc, qtArgv);
    g_dir = new QTemporaryDir;
    // No msg.ini in the program folder: no log file is written.
    qputenv("ZW_PROGRAM_DIR", g_dir->path().toUtf8());
    qputenv("TMPDIR", g_dir->path().toUtf8());
    // The demo unit's identity, as a device copy that is not connected.
    g_device = new zepPnd;
    g_device->setUnitInfo(QStringLiteral("0783A1B2C3D4"), QStringLiteral("5.10.2"), QStringLiteral("2013.20"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);
    zepCmdProcessor proc;
    proc.setPnd(g_device);
    proc.setPndParams(QString(), g_dir->path() + QStringLiteral("/UNIT"), g_dir->path() + QStringLiteral("/CARD"),
                      QString(), QString(), QString());
    const bool raw = data[0] & 1;
    QStringList links;
    try {
        links = proc.GetHttpLinks(raw ? text : zepKeyContainer().encode(text));
    } catch (const char *failure) {
        if (!raw || QByteArray(failure) != QByteArray(zepKeyContainer::ChecksumFailure))
            std::abort();
        return 0;
    }
    for (const QString &entry : links) {
        if (!entry.contains(QStringLiteral(" | ")))
            std::abort();
    }
    return 0;
}
