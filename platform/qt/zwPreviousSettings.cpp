// Reader of the previous generation's settings file.
#include "zwPreviousSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "zwTrust.h"

// Parses the settings file once, in the constructor, into a hash; lookups read only that hash and
// never go back to the disk. Storing and looking up both build their hash key with normalKey(), so
// the spelling of a subkey or name cannot make them miss each other. clear() drops the hash along
// with the file, so the object reads as empty even when the removal fails.
QString zwPreviousSettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Stashwell/previous.ini");
}

// Backslashes are turned first so that the trimming below sees one kind of separator:
// "\Zephrane_ZW\Preferences\" with " Lang " gives "zephrane_zw/preferences/lang".
QString zwPreviousSettings::normalKey(const QString &key, const QString &name)
{
    QString subkey = key;
    subkey.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (subkey.startsWith(QLatin1Char('/')))
        subkey.remove(0, 1);
    while (subkey.endsWith(QLatin1Char('/')))
        subkey.chop(1);
    return (subkey + QLatin1Char('/') + name.trimmed()).toLower();
}

zwPreviousSettings::zwPreviousSettings(const QString &path) : m_path(path)
{
    QFile file(path);
    // Only a file no other user can have put there (zwTrust).
    if (zwUsable(QFile::encodeName(path).toStdString()) != zwUse::Usable || !file.open(QIODevice::ReadOnly))
        return;
    m_exists = true;

    QString section;
    const QString text = QString::fromUtf8(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        // Python's configparser writes "name = value"; "name: value" is its other form.
        int sep = int(line.indexOf(QLatin1Char('=')));
        const int colon = int(line.indexOf(QLatin1Char(':')));
        // The earlier separator splits the line, so the value may hold the other one: "a=b:c"
        // gives "b:c" and "a: b=c" gives "b=c".
        if (sep < 0 || (colon >= 0 && colon < sep))
            sep = colon;
        if (sep <= 0 || line.at(0).isSpace())
            continue; // continuation lines and lines without a name are not values
        // A repeated name in the same section replaces the earlier value.
        m_values.insert(normalKey(section, line.left(sep)), line.mid(sep + 1).trimmed());
    }
}

bool zwPreviousSettings::contains(const QString &key, const QString &name) const
{
    return m_values.contains(normalKey(key, name));
}

QString zwPreviousSettings::value(const QString &key, const QString &name) const
{
    return m_values.value(normalKey(key, name));
}

bool zwPreviousSettings::clear()
{
    m_values.clear();
    m_exists = false;
    // A file that is already gone counts as success.
    return !QFileInfo::exists(m_path) || QFile::remove(m_path);
}
