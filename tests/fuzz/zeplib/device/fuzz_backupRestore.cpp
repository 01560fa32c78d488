// libFuzzer target for the backup restore: an archive, written onto a
// scratch unit whose identity says product 0783, with a link to a folder
// outside the unit and a file that is a link to an outside file.
// The first byte picks the form of the rest: odd, the archive's bytes as
// they stand; even, entries the target zips itself (so the names and the
// identity entry are reached past the zip structure): files cut by the
// line "--8<--" (fuzzsupport.h), each a name line and the content; bit 1
// flags the names as UTF-8, otherwise they are IBM866.
// Whatever happens, nothing outside the unit changes, the unit's identity
// file stays as it was, an identity of another product leaves the unit as
// it was, no temporary sibling stays behind, and nothing crashes, leaks or
// hangs.
//
// Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_backupRestore
//   mkdir -p build/fuzz/corpus-restore
//   build/fuzz/tests/fuzz/fuzz_backupRestore build/fuzz/corpus-restore tests/fuzz/zeplib/device/seeds-restore \
//       -max_total_time=300 -max_len=16384 -rss_limit_mb=1024
#include "../../fuzzsupport.h"
#include "zepPnd.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QRegularExpression>
#include <QTextCodec>

#include <cstdint>

namespace {

const QByteArray kIdentity = QByteArrayLiteral("Serial Number=0783A1B2C3D4\r\nModel Name=Roadster\r\n");

bool buildArchive(const QString &path, const QList<QByteArray> &files, bool utf8)
{
    QuaZip zip(path);
    if (utf8)
        zip.setUtf8Enabled(true);
    else
        zip.setFileNameCodec("IBM866");
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QTextCodec *codec = QTextCodec::codecForName("IBM866");
    for (const QByteArray &file : files) {
        const qsizetype eol = file.indexOf('\n');
        const QByteArray rawName = eol < 0 ? file : file.left(eol);
        const QString name = utf8 ? QString::fromUtf8(rawName) : codec->toUnicode(rawName);
        if (name.isEmpty())
            continue;
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        entry.write(eol < 0 ? QByteArray() : file.mid(eol + 1));
        entry.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt("fuzz_backupRestore");
    qputenv("ZW_PROGRAM_DIR", fuzz::scratch().path().toUtf8());
    qputenv("TMPDIR", fuzz::scratch().path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString box = fuzz::freshFolder(QStringLiteral("box"));
    const QString unit = box + QStringLiteral("/UNIT");
    const QString outside = box + QStringLiteral("/outside");
    fuzz::writeFile(unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"), kIdentity);
    fuzz::writeFile(unit + QStringLiteral("/USR/Favourites.dat"), QByteArrayLiteral("old"));
    fuzz::writeFile(outside + QStringLiteral("/canary.dat"), QByteArrayLiteral("canary"));
    QFile::link(outside, unit + QStringLiteral("/USR/linked"));
    QFile::link(outside + QStringLiteral("/canary.dat"), unit + QStringLiteral("/USR/canary.dat"));
    const QStringList outsideBefore = fuzz::listing(outside);
    const QStringList unitBefore = fuzz::listing(unit);

    const QString archive = box + QStringLiteral("/backup.mbk");
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] & 1)
        fuzz::writeFile(archive, rest);
    else if (!buildArchive(archive, fuzz::parts(data + 1, size - 1, 64), data[0] & 2))
        return 0;

    zepPnd pnd;
    fuzz::loadDevice(pnd, unit, QString(), true);
    pnd.readUnitIDDat();
    const bool restored = pnd.restoreBackup(archive);

    fuzz::check(fuzz::listing(outside) == outsideBefore, "the restore changed something outside the unit");
    const QStringList unitAfter = fuzz::listing(unit);
    fuzz::check(unitAfter.contains(unitBefore.filter(QStringLiteral("/SYS/USBTRANS/Unit_ID.dat")).value(0)),
                "the identity file was changed");
    if (!restored && pnd.lastError().startsWith(QLatin1String("Can not restore backup with ID=")))
        fuzz::check(unitAfter == unitBefore, "a backup of another product changed the unit");
    static const QRegularExpression sibling(QStringLiteral("\\.[0-9a-fA-F]{8}( = |$)"));
    for (const QString &line : unitAfter)
        fuzz::check(!line.contains(sibling) || unitBefore.contains(line), "a temporary sibling stayed behind");
    return 0;
}
