// libFuzzer target for the install run of an update script: the script is
// enveloped as a download key and run by the interpreter in install mode
// over a scratch unit and card inside a temporary folder, with the device
// copy connected. Input: the script, then (cut by the line "--8<--",
// fuzzsupport.h) a file placed as <wintemp>/pkg.zip for unzip and install
// lines, then the unit's MAP/MapLoad.xml.
// The run must end, and nothing outside the unit, the card and the private
// temporary folder may change: an outside folder with a canary file, the
// scratch folder's and the working folder's own entries and the program
// folder are compared before and after. Nothing may crash or leak.
// No traffic leaves the machine: every request goes to a loopback proxy
// address where nothing listens, and "sleep"/"delay" lines are dropped.
//
// Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_installRun
//   mkdir -p build/fuzz/corpus-run
//   build/fuzz/tests/fuzz/fuzz_installRun build/fuzz/corpus-run tests/fuzz/zeplib/update/seeds-run \
//       -max_total_time=300 -max_len=4096 -rss_limit_mb=1536
#include "../../fuzzsupport.h"
#include "zepCmdProcessor.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"
#include "zepUtility.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QTcpServer>

#include <cstdint>

namespace {

QString g_box;

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// The script without the lines that would wait.
QString withoutWaits(const QString &script)
{
    QStringList kept;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString command = line.trimmed().split(QLatin1Char('|')).at(0).trimmed().toLower();
        if (command != QLatin1String("sleep") && command != QLatin1String("delay"))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt("fuzz_installRun");
    g_box = fuzz::scratch().path();
    // No msg.ini and no data/zw2.conf in the program folder: no trace file,
    // and package programs stay off.
    QDir().mkpath(g_box + QStringLiteral("/program"));
    qputenv("ZW_PROGRAM_DIR", (g_box + QStringLiteral("/program")).toUtf8());
    QDir().mkpath(g_box + QStringLiteral("/tmp"));
    qputenv("TMPDIR", (g_box + QStringLiteral("/tmp")).toUtf8());
    // A loopback port that was free a moment ago: requests are refused there.
    QTcpServer probe;
    fuzz::check(probe.listen(QHostAddress::LocalHost), "no loopback port");
    const quint16 port = probe.serverPort();
    probe.close();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> files = fuzz::parts(data, size, 3);
    const QString unit = fuzz::freshFolder(QStringLiteral("UNIT"));
    const QString card = fuzz::freshFolder(QStringLiteral("CARD"));
    const QString outside = fuzz::freshFolder(QStringLiteral("outside"));
    // The folder held, reached through its descriptor.
    const QString temp = zepUtility::privateTempFolder();
    fuzz::check(!temp.isEmpty() && QFileInfo(temp).canonicalFilePath().startsWith(g_box),
                "no private temporary folder in the box");
    QDir(temp).removeRecursively();
    fuzz::writeFile(unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"),
                    QByteArrayLiteral("Serial Number=0783A1B2C3D4\r\nFirmware Version=5.10.2\r\n"));
    fuzz::writeFile(unit + QStringLiteral("/APP/Unit.xml"), QByteArrayLiteral("<Unit><PowerStatus>AC</PowerStatus></Unit>"));
    fuzz::writeFile(unit + QStringLiteral("/USR/old.dat"), QByteArrayLiteral("old"));
    fuzz::writeFile(unit + QStringLiteral("/MAP/MapLoad.xml"), files[2]);
    fuzz::writeFile(card + QStringLiteral("/MAP/readme.txt"), QByteArrayLiteral("card"));
    fuzz::writeFile(temp + QStringLiteral("/pkg.zip"), files[1]);
    fuzz::writeFile(outside + QStringLiteral("/canary.txt"), QByteArrayLiteral("canary"));
    const QStringList outsideBefore = fuzz::listing(outside);
    const QStringList boxBefore = entries(g_box);
    // Relative paths would land in the working folder (libFuzzer's corpus
    // folders are relative to it, so it stays where it is).
    const QStringList cwdBefore = entries(QDir::currentPath());

    zepPnd device;
    fuzz::loadDevice(device, unit, card, true);
    {
        zepCmdProcessor proc;
        proc.setPnd(&device);
        proc.setPndParams(QString(), unit, card, QString(), QString(), QString());
        proc.startInstall(zepKeyContainer().encode(withoutWaits(QString::fromUtf8(files[0]))));
        fuzz::check(proc.wait(QDeadlineTimer(60000)), "an install run does not end");
    }
    // The run's signals were posted to this thread.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    fuzz::check(fuzz::listing(outside) == outsideBefore, "the run changed a folder outside the unit");
    fuzz::check(entries(g_box) == boxBefore, "the run made an entry beside the unit");
    fuzz::check(entries(QDir::currentPath()) == cwdBefore, "the run wrote into the working folder");
    fuzz::check(entries(g_box + QStringLiteral("/program")).isEmpty(), "the run wrote into the program folder");
    return 0;
}
