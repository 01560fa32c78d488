// The previous generation's settings: the stand-in for its registry key
// "HKEY_CURRENT_USER\SOFTWARE\DRAVIK INTERNATIONAL CORP.".
//
// The key is the INI file $XDG_CONFIG_HOME/Stashwell/previous.ini. Each
// section names a subkey below the maker's key, written as in the registry
// ("[Zephrane_ZW\Preferences]"; '/' is accepted too); each "name = text" line
// is a value. Section and value names match without regard to case, as in the
// registry. Values are taken literally, blanks around them trimmed; lines
// starting with ';' or '#' are comments. The file is read once, when the
// object is made; clear() removes it, which clears the whole key.
#pragma once

#include <QHash>
#include <QString>

class zwPreviousSettings
{
public:
    // $XDG_CONFIG_HOME/Stashwell/previous.ini (~/.config when unset).
    static QString defaultPath();

    explicit zwPreviousSettings(const QString &path = defaultPath());

    // Whether the file was there (and could be read).
    bool exists() const { return m_exists; }
    const QString &path() const { return m_path; }

    // Whether the subkey holds the value; `key` as in "Zephrane_ZW\Preferences".
    bool contains(const QString &key, const QString &name) const;
    // The value's text; empty when missing.
    QString value(const QString &key, const QString &name) const;

    // Removes the file: every value and subkey of the maker's key. True when
    // the file is gone afterwards.
    bool clear();

private:
    static QString normalKey(const QString &key, const QString &name);

    QString m_path;
    bool m_exists = false;
    QHash<QString, QString> m_values; // "subkey/name", lower case
};
