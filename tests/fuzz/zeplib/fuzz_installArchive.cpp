// libFuzzer target for install archives: any bytes given to the install
// wizard as its main archive must be read or refused cleanly, never crash,
// hang, leak or allocate without bound; a refused archive keeps no records.
//
// Build and run on demand:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_installArchive
//   mkdir -p build/fuzz/corpus-install
//   build/fuzz/tests/fuzz/fuzz_installArchive build/fuzz/corpus-install -max_total_time=300 -max_len=65536
#include "zepInstallFileGroup.h"
#include "zepInstallWizard.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QCoreApplication *g_app = nullptr;
QTemporaryDir *g_dir = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static int qtArgc = 1;
    static char name[] = "fuzz_installArchive";
    static char *qtArgv[] = {name, nullptr};
    g_app = new QCoreApplication(qtArgc, qtArgv);
    g_dir = new QTemporaryDir;
    // No msg.ini in the program folder: no log file is written.
    qputenv("ZW_PROGRAM_DIR", g_dir->path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = g_dir->filePath(QStringLiteral("main.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    zepInstallWizard wizard;
    const bool read = wizard.readMainAcrchive(path);
    if (!read && (!wizard.fileGroups().isEmpty() || !wizard.productIds().isEmpty()))
        std::abort();
    // Counted lists stop at the end of the data: never more records than
    // the bytes could hold.
    qsizetype records = wizard.fileGroups().size() + wizard.productIds().size() + wizard.softwareVersions().size();
    for (const zepInstallFileGroup *group : wizard.fileGroups())
        records += group->preActions().size() + group->postActions().size() + group->versions().size();
    if (size_t(records) > size + 1)
        std::abort();
    return 0;
}
