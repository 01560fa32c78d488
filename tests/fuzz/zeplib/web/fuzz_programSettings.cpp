// libFuzzer target for the program's own files in its folder: version.conf,
// webaddr.ini, geoaddr.ini, data/zw2.conf, msg.ini, profiles/conf.conf and
// skins/stylesheet.css, in this order in the input, cut by the line
// "--8<--" (fuzzsupport.h); an empty part leaves its file out. Each is read
// by the routines that read it: the edition, the service and geocoder
// addresses with the URLs made from them, the web settings, the package
// program switch, the trace switch and log level, the settings manager's
// values, profiles and style sheet. Nothing may crash, leak or hang; the
// edition is never empty, a geocoder URL keeps its path and a service URL
// is http or https or names the scheme the file gave.
//
// Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_programSettings
//   mkdir -p build/fuzz/corpus-settings
//   build/fuzz/tests/fuzz/fuzz_programSettings build/fuzz/corpus-settings tests/fuzz/zeplib/web/seeds-settings \
//       -max_total_time=300 -max_len=4096
#include "../../fuzzsupport.h"
#include "ZWConfigureMgr.h"
#include "ZWLogFile.h"
#include "zepInstallAction.h"
#include "zepUtility.h"
#include "zepWebInterface.h"

#include <cstdint>

namespace {

enum Part { Version, WebAddr, GeoAddr, AppConf, MsgIni, ProfilesConf, StyleSheet, PartCount };

const char *const kFiles[PartCount] = {"version.conf",       "webaddr.ini",        "geoaddr.ini",
                                       "data/zw2.conf",      "msg.ini",            "profiles/conf.conf",
                                       "skins/stylesheet.css"};

QString g_program;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt("fuzz_programSettings");
    g_program = fuzz::scratch().filePath(QStringLiteral("program"));
    QDir().mkpath(g_program);
    qputenv("ZW_PROGRAM_DIR", g_program.toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> files = fuzz::parts(data, size, PartCount);
    QDir(g_program).removeRecursively();
    QDir().mkpath(g_program + QStringLiteral("/profiles/alice"));
    for (int i = 0; i < PartCount; ++i) {
        if (!files[i].isEmpty())
            fuzz::writeFile(g_program + QLatin1Char('/') + QLatin1String(kFiles[i]), files[i]);
    }

    fuzz::check(!zepUtility::getSKU().isEmpty(), "an empty edition");

    zepWebInterface web;
    const QString host = web.getWebIP();
    const QString path = QStringLiteral("/ZWWebService/Service.asmx");
    const QUrl service = zepWebInterface::serviceUrlFor(host, path);
    if (host.contains(QStringLiteral("://")))
        fuzz::check(service.scheme() == QUrl(host).scheme(), "a service URL with another scheme");
    else
        fuzz::check(service.scheme().isEmpty() || service.scheme() == QLatin1String("http"), "a host text gives a scheme");
    const QString geoPath = QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2");
    const QUrl geocoder = web.geocoderUrl(geoPath);
    fuzz::check(geocoder.path() == geoPath, "a geocoder URL with another path");
    zepInstallAction::packageProgramsAllowed();

    readLogLevel();
    fuzz::check(logSwitchPresent() == !files[MsgIni].isEmpty(), "the trace switch does not follow msg.ini");
    fuzz::check(zepBase::traceEnabled() == !files[MsgIni].isEmpty(), "the library trace does not follow msg.ini");

    ZWConfigureMgr *settings = ZWConfigureMgr::getInstance();
    settings->getValue(QStringLiteral("UpdateTime"), 0);
    settings->getValue(QStringLiteral("Language"), 2, QStringLiteral("General"));
    settings->getValue(QStringLiteral("ServiceHost"), 0, QStringLiteral("WebService"));
    const QStringList profiles = settings->GetProfileList();
    fuzz::check(profiles == QStringList{QStringLiteral("alice")}, "the profile list is not the profile folders");
    settings->getProfileValue(QStringLiteral("alice"), QStringLiteral("UserName"));
    settings->GetStyleSheet();
    return 0;
}
