// The settings manager over the program's INI files.
#include "ZWConfigureMgr.h"

#include "WriteLog.h"
#include "ZWLocalNames.h"
#include "ZWLogFile.h"
#include "ZWPrivateFiles.h"
#include "zwTrust.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {
// Reads and writes single settings as text in INI files below the program folder, each call
// building a new QSettings on the chosen file. A scope number or a profile name is first turned
// into a path, and an empty path ends the call; readValue and storeValue then ask usable before
// they touch the file. The path texts lie in one shared Paths object, which the static path
// getters have filled by completePaths before they read it. The style sheet goes another way: the
// whole skins folder is checked, then the sheet is read as plain bytes.
struct Paths
{
    QString program;
    QString profilesFile;
    QString profilesDir;
    QString appSettings;
};

Paths &paths()
{
    static Paths p;
    return p;
}

// Returns at once when program is set, so the four texts then stay as they are; while moduleDir
// has given an empty text, the next call derives them all again.
void completePaths()
{
    Paths &p = paths();
    if (!p.program.isEmpty())
        return;
    p.program = moduleDir();
    p.profilesFile = p.program + QStringLiteral("/profiles/conf.conf");
    p.profilesDir = p.program + QStringLiteral("/profiles");
    p.appSettings = p.program + QStringLiteral("/data/zw2.conf");
}

QString readValue(const QString &file, const QString &key, const QString &group)
{
    if (!ZWConfigureMgr::usable(file))
        return QString();
    QSettings ini(file, QSettings::IniFormat);
    if (!group.isEmpty())
        ini.beginGroup(group);
    // A missing key gives an invalid QVariant, whose toString is empty, so callers cannot tell a
    // missing value from a stored empty one.
    const QString value = ini.value(key).toString();
    if (!group.isEmpty())
        ini.endGroup();
    return value;
}

void storeValue(const QString &file, const QString &key, const QString &value, const QString &group)
{
    if (!ZWConfigureMgr::usable(file))
        return;
    QSettings ini(file, QSettings::IniFormat);
    if (!group.isEmpty())
        ini.beginGroup(group);
    ini.setValue(key, value);
    if (!group.isEmpty())
        ini.endGroup();
    // Writes the change out now, so that restrictFile below finds the file; left to the destructor
    // of ini, the write would come after that call.
    ini.sync();
    ZWPrivateFiles::restrictFile(file);
}
} // namespace

ZWConfigureMgr *ZWConfigureMgr::getInstance()
{
    completePaths();
    // Made once and not deleted, so the pointer stays good while other static objects are
    // destroyed at exit.
    static ZWConfigureMgr *instance = new ZWConfigureMgr;
    return instance;
}

QString ZWConfigureMgr::programDir()
{
    completePaths();
    return paths().program;
}

QString ZWConfigureMgr::profilesFilePath()
{
    completePaths();
    return paths().profilesFile;
}

QString ZWConfigureMgr::profilesDirPath()
{
    completePaths();
    return paths().profilesDir;
}

QString ZWConfigureMgr::appSettingsPath()
{
    completePaths();
    return paths().appSettings;
}

// Takes these values from scope 0 once; a later setValue changes the file but not the members.
ZWConfigureMgr::ZWConfigureMgr()
{
    m_language = getValue(QStringLiteral("Language"), 0);
    // Only the exact text "true" switches it on; "True", "1" or a missing key leave it false.
    m_runStartUp = getValue(QStringLiteral("RunStartUp"), 0) == QLatin1String("true");
    m_updateOption = getValue(QStringLiteral("UpdateOption"), 0);
}

QString ZWConfigureMgr::scopeFile(int scope) const
{
    switch (scope) {
    case 0:
        return appSettingsPath();
    case 1:
        return profilesDirPath();
    case 2:
        return profilesFilePath();
    default:
        return QString();
    }
}

QString ZWConfigureMgr::profileFile(const QString &profile)
{
    if (!ZWLocalNames::isSafeName(profile)) {
        WriteLog(1, "[ZWConfigureMgr]refused profile name %s", profile.toUtf8().constData());
        return QString();
    }
    // Both texts go in through one arg call, so a "%2" inside the folder path is not taken for a
    // placeholder, as it would be with chained calls.
    return QStringLiteral("%1/%2/conf.conf").arg(profilesDirPath(), profile);
}

bool ZWConfigureMgr::usable(const QString &file)
{
    // Tests against Refused instead of for Usable, so that a file that does not exist yet passes
    // and the first store can create it.
    return zwUsable(QFile::encodeName(file).toStdString()) != zwUse::Refused;
}

QString ZWConfigureMgr::getValue(const QString &key, int scope, const QString &group) const
{
    const QString file = scopeFile(scope);
    return file.isEmpty() ? QString() : readValue(file, key, group);
}

void ZWConfigureMgr::setValue(const QString &key, const QString &value, int scope, const QString &group)
{
    const QString file = scopeFile(scope);
    if (!file.isEmpty())
        storeValue(file, key, value, group);
}

QString ZWConfigureMgr::getProfileValue(const QString &profile, const QString &key, const QString &group) const
{
    const QString file = profileFile(profile);
    return file.isEmpty() ? QString() : readValue(file, key, group);
}

void ZWConfigureMgr::setProfileValue(const QString &profile, const QString &key, const QString &value,
                                     const QString &group)
{
    const QString file = profileFile(profile);
    if (!file.isEmpty())
        storeValue(file, key, value, group);
}

QStringList ZWConfigureMgr::GetProfileList() const
{
    return QDir(profilesDirPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString ZWConfigureMgr::GetStyleSheet() const
{
    // The sheet and the pictures it names: only from a skins folder no one
    // else could have put them in.
    const std::string skins = QFile::encodeName(programDir() + QStringLiteral("/skins")).toStdString();
    if (zwUsableTree(QFile::encodeName(programDir()).toStdString(), skins, 2) != zwUse::Usable)
        return QString();
    QFile file(programDir() + QStringLiteral("/skins/stylesheet.css"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    // The cut comes before the decoding, so bytes behind the first zero never reach fromUtf8.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QString css = QString::fromUtf8(bytes);
    // With the program in /opt/app, "url(./a.png)" becomes "url(/opt/app/skins/a.png)", so the
    // picture is found whatever the current directory is.
    css.replace(QStringLiteral("url(./"), QStringLiteral("url(%1/").arg(programDir() + QStringLiteral("/skins")),
                Qt::CaseInsensitive);
    return css;
}
