// The control manager's settings, language and autostart operations. Every
// call opens its INI file anew and reads or writes one key; nothing is
// cached, so a change made anywhere is seen by the next call (version.conf,
// which installations rewrite, through a snapshot: see zwIniSnapshot).
#include "ZWCtrlMgr.h"

#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "zwAutostart.h"
#include "zwIniSnapshot.h"
#include "zwTrust.h"

#include <QDateTime>
#include <QSettings>
#include <QTranslator>

namespace {
struct Language
{
    const char *code;
    const char *folder;
    const char *file;
};

// Index order is the user interface's: French before Spanish.
constexpr Language kLanguages[] = {
    {"en-US", "/en-US", "zw2_en"},
    {"fr-CA", "/fr-CA", "zw2_fr"},
    {"es-MX", "/es-MX", "zw2_es"},
    {"pt-BR", "/pt-BR", "zw2_pt"},
};
constexpr int kLanguageCount = int(sizeof kLanguages / sizeof kLanguages[0]);

QString readText(const QString &file, const QString &key, const QString &fallback = QString())
{
    if (!ZWConfigureMgr::usable(file))
        return fallback;
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

bool readFlag(const QString &file, const QString &key)
{
    return readText(file, key) == QLatin1String("true");
}

void store(const QString &file, const QString &key, const QString &value)
{
    if (!ZWConfigureMgr::usable(file))
        return;
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(key, value);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QString readVersionConf(const QString &key, const QString &fallback)
{
    zwIniSnapshot version(ZWConfigureMgr::programDir() + QStringLiteral("/version.conf"));
    return version.settings().value(key, fallback).toString();
}

// The language's catalogue in the program folder's language folder, without
// its ".qm".
QString cataloguePath(const Language &language)
{
    return ZWConfigureMgr::programDir() + QLatin1String(language.folder) + QLatin1Char('/') + QLatin1String(language.file);
}

// Loads the language's catalogue into `translator`: only one that passes
// the trust rule (Qt would run whatever rules it holds). A failed load
// leaves the translator empty, as QTranslator's own does.
bool loadCatalogue(QTranslator &translator, const Language &language)
{
    const QString path = cataloguePath(language) + QStringLiteral(".qm");
    if (zwUsable(QFile::encodeName(path).toStdString()) == zwUse::Usable)
        return translator.load(path);
    (void)translator.load(nullptr, 0);
    return false;
}

// A key of version.conf whose empty value counts as missing.
QString readVersionConfNonEmpty(const QString &key, const QString &fallback)
{
    const QString text = readVersionConf(key, fallback);
    return text.isEmpty() ? fallback : text;
}
} // namespace

int ZWCtrlMgr::GetBubbleType()
{
    return readText(m_profilesConf, QStringLiteral("bubbleType")).toInt();
}

QString ZWCtrlMgr::GetActiveLogin()
{
    return readText(m_profilesConf, QStringLiteral("activeLogin"));
}

bool ZWCtrlMgr::IsAutoValidate()
{
    return readFlag(m_appSettings, QStringLiteral("AutoValidate"));
}

bool ZWCtrlMgr::IsRunStartUp()
{
    return readFlag(m_appSettings, QStringLiteral("RunStartUp"));
}

bool ZWCtrlMgr::IsAutoBackup()
{
    return readFlag(m_appSettings, QStringLiteral("AutoBackup"));
}

bool ZWCtrlMgr::IsUnitKilo()
{
    return readText(m_appSettings, QStringLiteral("units")) == QLatin1String("un-kilo");
}

bool ZWCtrlMgr::IsCheckUpdateOn()
{
    return readText(m_appSettings, QStringLiteral("UpdateOption")) != QLatin1String("op-never");
}

void ZWCtrlMgr::SetUpdateTime()
{
    store(m_appSettings, QStringLiteral("UpdateTime"),
          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void ZWCtrlMgr::SetAutoValidate(bool on)
{
    store(m_appSettings, QStringLiteral("AutoValidate"), flagText(on));
}

void ZWCtrlMgr::SetAutoBackup(bool on)
{
    store(m_appSettings, QStringLiteral("AutoBackup"), flagText(on));
}

void ZWCtrlMgr::SetUnits(int nOpt)
{
    if (nOpt == 0)
        store(m_appSettings, QStringLiteral("units"), QStringLiteral("un-mile"));
    else if (nOpt == 1)
        store(m_appSettings, QStringLiteral("units"), QStringLiteral("un-kilo"));
    emit BroadcastUnitChange(nOpt);
}

void ZWCtrlMgr::SetUpdateOption(int nOpt)
{
    if (nOpt == 1)
        store(m_appSettings, QStringLiteral("UpdateOption"), QStringLiteral("op-24h"));
    else if (nOpt == 0 || nOpt == 2)
        store(m_appSettings, QStringLiteral("UpdateOption"), QStringLiteral("op-never"));
    emit BroardcastCheckUpdateChange(nOpt);
}

bool ZWCtrlMgr::IsStartDownloadedSetup()
{
    return readFlag(m_appSettings, QStringLiteral("StartDownloadedSetup"));
}

namespace {
// The index of the language stored in the settings file; 0 (English) for
// none or an unknown code.
int storedLanguage(const QString &settings)
{
    const QString code = readText(settings, QStringLiteral("Language"));
    for (int i = 0; i < kLanguageCount; ++i)
        if (code == QLatin1String(kLanguages[i].code))
            return i;
    return 0;
}
} // namespace

int ZWCtrlMgr::GetLanguageIndex()
{
    return storedLanguage(m_appSettings);
}

bool ZWCtrlMgr::loadStoredLanguage()
{
    const int index = storedLanguage(ZWConfigureMgr::programDir() + QStringLiteral("/data/zw2.conf"));
    return index != 0 && loadCatalogue(*appTranslator(), kLanguages[index]);
}

QLocale ZWCtrlMgr::languageLocale()
{
    // The codes are BCP 47 names ("fr-CA"), which QLocale reads.
    return QLocale(QLatin1String(kLanguages[GetLanguageIndex()].code));
}

int ZWCtrlMgr::GetLanguageID()
{
    QSettings ini(m_appSettings, QSettings::IniFormat);
    const QString code = ini.value(QStringLiteral("Language")).toString();
    int id = 0;
    if (!code.isEmpty()) {
        ini.beginGroup(QStringLiteral("Language"));
        id = ini.value(code, 0).toInt();
        ini.endGroup();
    }
    WriteLog(1, "[ZWCtrlMgr][GetLanguageID] the %s ID is %d", code.toUtf8().constData(), id);
    return id;
}

QString ZWCtrlMgr::GetVersion()
{
    return readVersionConf(QStringLiteral("Version"), QStringLiteral("2.5"));
}

QString ZWCtrlMgr::GetSKU()
{
    return readVersionConfNonEmpty(QStringLiteral("SKU"), QStringLiteral("NA"));
}

QString ZWCtrlMgr::IsShowMileageReport()
{
    return readVersionConfNonEmpty(QStringLiteral("ShowMileageReport"), QStringLiteral("true"));
}

void ZWCtrlMgr::SetRunStartUp(bool on)
{
    // The launcher starts ZwTray of the same folder in its tray-only mode.
    zwAutostart::set(on, m_appDir + QStringLiteral("/launchZW"));
    store(m_appSettings, QStringLiteral("RunStartUp"), flagText(on));
}

void ZWCtrlMgr::ChangeLanguage(int index)
{
    const bool known = index >= 0 && index < kLanguageCount;
    if (known) {
        const Language &language = kLanguages[index];
        QTranslator trial;
        // Another language whose file does not load leaves everything as it
        // was; a failed load would empty the translator.
        if (index != 0 && !loadCatalogue(trial, language)) {
            WriteLog(1, "[ZWCtrlMgr][ChangeLanguage] %s failed to load", qPrintable(cataloguePath(language)));
            return;
        }
        // English is the source text: without its file the translator is
        // left empty.
        if (!loadCatalogue(*appTranslator(), language))
            WriteLog(1, "[ZWCtrlMgr][ChangeLanguage] %s not loaded, English texts", qPrintable(cataloguePath(language)));
        store(m_appSettings, QStringLiteral("Language"), QLatin1String(language.code));
    }
    renameStartMenuShortcut(QLatin1String(known ? kLanguages[index].code : kLanguages[0].code));
    emit BroardcastLangChange(index);
    emit BroadcastUnitChange(0);
}

bool ZWCtrlMgr::renameStartMenuShortcut(const QString &code)
{
    WriteLog(1, "[ZWCtrlMgr][renameStartMenuShortcut] %s", code.toUtf8().constData());
    WriteLog(1, "[ZWCtrlMgr][renameStartMenuShortcut]end");
    return true;
}

QTranslator *ZWCtrlMgr::appTranslator()
{
    static QTranslator *translator = new QTranslator;
    return translator;
}
