// The settings manager: the INI files under the program folder.
//
// data/zw2.conf (scope 0), profiles/conf.conf (scope 2) and one
// profiles/<user>/conf.conf per profile. Every read and write opens the file
// anew; nothing is cached between calls. Keys outside a group lie in the
// [General] section and flags are the texts "true" and "false". A file the
// trust rule refuses (zwTrust: a FIFO, a link, another user's, one others
// may write) reads as empty and is not written. Used on the GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class ZWConfigureMgr : public QObject
{
    Q_OBJECT

public:
    // The process-wide manager, created on first use; completes the path
    // texts while the program folder text is empty. Never fails.
    static ZWConfigureMgr *getInstance();

    // The program folder (forward slashes, no trailing slash) and the paths
    // built on it.
    static QString programDir();
    static QString profilesFilePath();
    static QString profilesDirPath();
    static QString appSettingsPath();

    // Whether a settings file may be read or written: missing, or passing
    // the trust rule (zwTrust; a refusal is told once).
    static bool usable(const QString &file);

    // The value of key (in group, when not empty) of the scope's file as
    // text; empty when the file, group or key is missing or the scope names
    // no file.
    QString getValue(const QString &key, int scope, const QString &group = QString()) const;
    // Stores value as text; the file is written when the call ends. A write
    // that cannot be stored is lost without a report.
    void setValue(const QString &key, const QString &value, int scope, const QString &group = QString());

    // The same on profiles/<profile>/conf.conf. A profile name that is not a
    // single safe folder name reads as empty and stores nothing.
    QString getProfileValue(const QString &profile, const QString &key, const QString &group = QString()) const;
    void setProfileValue(const QString &profile, const QString &key, const QString &value,
                         const QString &group = QString());

    // The names of the folders directly inside the profiles folder, sorted
    // by name; empty when there is none.
    QStringList GetProfileList() const;

    // skins/stylesheet.css up to its first zero byte, with every "url(./"
    // (any case) pointing into the program folder's skins folder; empty when
    // the file is missing or unreadable, or when the skins folder or any
    // entry in it fails the trust rule.
    QString GetStyleSheet() const;

signals:
    void CheckUpdate(const QString &sCheck);
    void ChangeLang(const QString &sLang);

private:
    ZWConfigureMgr();
    QString scopeFile(int scope) const;
    static QString profileFile(const QString &profile);

    QString m_language;
    QString m_updateOption;
    QString m_trayShow;
    QString m_units;
    bool m_autoBackup = false;
    bool m_trayApp = false;
    bool m_runStartUp = false;
    QString m_translationDir;
};
