// libFuzzer target for the files a device brings: a car unit's identity
// files (SYS/USBTRANS/Unit_ID.dat, APP/Unit.xml), its navigation settings
// (APP/wince_vehiclenav.ini) with the map container they lead to, its
// restore point (SYS/RestorePoint.txt, plain or enveloped), and the phone
// app's profile (DeviceProfile.xml, BrindleInfo.xml) with its map folder.
// The input holds seven files, Unit_ID.dat, Unit.xml, the navigation
// settings, the restore point, the map container, DeviceProfile.xml and
// BrindleInfo.xml, cut by the line "--8<--" (fuzzsupport.h); each is
// written into a scratch unit and phone, which are then identified as a
// connection does.
// Nothing may crash, leak or hang; the map records kept name a place on the
// device's own drives, no text the device object keeps is longer than the
// input could make it (no entity is expanded), and the device-info document
// written from all this is well-formed and read by the web layer's reader.
//
// Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_unitFiles
//   mkdir -p build/fuzz/corpus-unit
//   build/fuzz/tests/fuzz/fuzz_unitFiles build/fuzz/corpus-unit tests/fuzz/zeplib/device/seeds-unit \
//       -max_total_time=300 -max_len=8192 -rss_limit_mb=1024
#include "../../fuzzsupport.h"
#include "CheckDeviceInfoXml.h"
#include "zepPnd.h"

#include <QXmlStreamReader>

#include <cstdint>

namespace {

enum Part { UnitId, UnitXml, NavIni, RestorePoint, MapFile, Profile, Brindle, PartCount };

// Map records name their place in the device form.
void checkRecords(zepPnd &pnd)
{
    for (const zepMapInfo &record : pnd.mapRecords()) {
        fuzz::check(record.img_directory.startsWith(QLatin1String("/HDD/"))
                        || record.img_directory.startsWith(QLatin1String("/SDMMC/")),
                    "a map record off the device");
    }
}

// Each text the device object keeps comes from the input: at most its
// length, twice that where line ends become CR LF, and a number's two-
// decimal form (up to some 310 digits) where a version is formatted.
void checkBounded(zepPnd &pnd, qsizetype inputSize)
{
    const qsizetype bound = 2 * inputSize + 512;
    const QString texts[] = {pnd.getSoftwareVersion(), pnd.getOSVersion(), pnd.getSerialNumber(),
                             pnd.getPndModel(),        pnd.vantrixDeviceId(), pnd.unitIDText()};
    for (const QString &text : texts)
        fuzz::check(text.size() <= bound, "a device text longer than its input could make");
    const QMap<QString, QString> keys = pnd.unitIDKeys();
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        fuzz::check(it.key().size() <= bound && it.value().size() <= bound, "a key longer than its input could make");
    for (const zepMapInfo &r : pnd.mapRecords()) {
        for (const QString *text : {&r.img_name, &r.version, &r.vendor_id, &r.region_id, &r.map_type, &r.img_regions,
                                    &r.poi_count, &r.comments})
            fuzz::check(text->size() <= bound, "a map text longer than its input could make");
    }
}

void checkDocument(zepPnd &pnd)
{
    QString xml;
    fuzz::check(pnd.readDeviceXml(xml), "a connected device has no device-info document");
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    fuzz::check(!reader.hasError(), "the device-info document is not well-formed");
    CheckDeviceInfoXml info;
    fuzz::check(info.Open(xml), "the web layer refuses the device-info document");
}

void touchGetters(zepPnd &pnd)
{
    pnd.getSoftwareVersion();
    pnd.getOSVersion();
    pnd.getSerialNumber();
    pnd.getPndModel();
    pnd.getPndKey();
    pnd.getPower();
    pnd.getProductID();
    pnd.validzephrane();
    pnd.getMapVersion();
    pnd.getPhantomVersion();
    pnd.getMapVendorID();
    pnd.getMapNameVersion(QStringLiteral("europe"));
    QString contents;
    pnd.getContentsXml(contents);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt("fuzz_unitFiles");
    // No msg.ini in the program folder: no trace file; profiles stay below
    // the scratch folder.
    qputenv("ZW_PROGRAM_DIR", fuzz::scratch().path().toUtf8());
    qputenv("TMPDIR", fuzz::scratch().path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> files = fuzz::parts(data, size, PartCount);
    const QString unit = fuzz::freshFolder(QStringLiteral("UNIT"));
    const QString card = unit + QStringLiteral("/SDMMC");
    QDir().mkpath(card);
    fuzz::writeFile(unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"), files[UnitId]);
    if (!files[UnitXml].isEmpty())
        fuzz::writeFile(unit + QStringLiteral("/APP/Unit.xml"), files[UnitXml]);
    if (!files[NavIni].isEmpty())
        fuzz::writeFile(unit + QStringLiteral("/APP/wince_vehiclenav.ini"), files[NavIni]);
    fuzz::writeFile(unit + QStringLiteral("/MAP/base.imi"), files[MapFile]);
    fuzz::writeFile(card + QStringLiteral("/MAP/Base.IMI"), files[MapFile]);
    fuzz::writeFile(unit + QStringLiteral("/SYS/RestorePoint.txt"), files[RestorePoint]);
    {
        zepPnd pnd;
        fuzz::loadDevice(pnd, unit, card, true, false);
        fuzz::check(pnd.readUnitIDDat(), "a unit with its identity file is refused");
        checkRecords(pnd);
        checkBounded(pnd, qsizetype(size));
        touchGetters(pnd);
        checkDocument(pnd);
        pnd.createRestorePoint(true);
    }
    {
        zepPnd pnd;
        fuzz::loadDevice(pnd, unit, card, true, false);
        // A restore point's records may name any path; the document counts
        // only files on the drives.
        if (pnd.readRestorePoint(unit + QStringLiteral("/SYS/RestorePoint.txt"))) {
            checkBounded(pnd, qsizetype(size));
            touchGetters(pnd);
            checkDocument(pnd);
        }
    }

    const QString phone = fuzz::freshFolder(QStringLiteral("PHONE"));
    const QString appFiles = phone + QStringLiteral("/Android/data/com.dravik.Vantrix/files/");
    fuzz::writeFile(appFiles + QStringLiteral("DeviceProfile.xml"), files[Profile]);
    if (!files[Brindle].isEmpty())
        fuzz::writeFile(appFiles + QStringLiteral("BrindleInfo.xml"), files[Brindle]);
    fuzz::writeFile(appFiles + QStringLiteral("maps/base.imi"), files[MapFile]);
    {
        zepPnd pnd;
        fuzz::loadDevice(pnd, phone, QString(), true, true);
        if (pnd.readVantrixInfo()) {
            checkRecords(pnd);
            checkBounded(pnd, qsizetype(size));
            touchGetters(pnd);
            checkDocument(pnd);
        }
    }
    return 0;
}
