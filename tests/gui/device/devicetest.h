// Helpers of the device page tests: the control manager over the test's
// program folder, the content rows written by the sqlite3 shell, a profile
// lent to the manager, the recording stand-ins and the screenshot folder.
#pragma once

#include "kittest.h"
#include "zwtest.h"

#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWUserProfile.h"
#include "zwprofilelender.h"
#include "zwctrlmgraccess.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>
#include <QtTest>

#include <optional>

namespace devicetest {

// The program's manager, its device watcher driven by hand.
inline ZWCtrlMgr *mgr()
{
    return ZWCtrlMgrTestAccess::handWatched();
}

inline QString deviceDbPath()
{
    return mgr()->appDir() + QStringLiteral("/data/device.db");
}

// The file at path holds text that is no database for the life of the
// object; its own bytes are put back after. damaged() tells whether both
// the read and the overwrite went through.
class DamagedDatabase
{
public:
    explicit DamagedDatabase(const QString &path) : m_path(path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        m_saved = file.readAll();
        m_read = true;
        file.close();
        m_damaged = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                    && file.write(QByteArray("this is no database\n").repeated(400)) > 0;
    }
    ~DamagedDatabase()
    {
        QFile back(m_path);
        if (m_read && back.open(QIODevice::WriteOnly))
            back.write(m_saved);
    }
    DamagedDatabase(const DamagedDatabase &) = delete;
    DamagedDatabase &operator=(const DamagedDatabase &) = delete;

    bool damaged() const { return m_damaged; }

private:
    QString m_path;
    QByteArray m_saved;
    bool m_read = false;
    bool m_damaged = false;
};

// Runs sql through the sqlite3 shell on the database at path and returns
// its output; *ok tells whether the shell ran and succeeded.
inline QString sqliteOn(const QString &path, const QString &sql, bool *ok = nullptr)
{
    bool dummy = false;
    bool &done = ok ? *ok : dummy;
    done = false;
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    if (!shell.waitForStarted(10000))
        return QString();
    shell.write(sql.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(30000) || shell.exitCode() != 0) {
        qWarning("sqlite3: %s", shell.readAllStandardError().constData());
        return QString();
    }
    done = true;
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

// The same on data/device.db. Writes need that no page holds the database.
inline QString sqlite(const QString &sql, bool *ok = nullptr)
{
    return sqliteOn(deviceDbPath(), sql, ok);
}

// Runs the script at path on data/device.db.
inline bool loadScript(const QString &path)
{
    QFile script(path);
    if (!script.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    sqlite(QString::fromUtf8(script.readAll()), &ok);
    return ok;
}

// The rows of content.sql, put back as they were.
inline bool loadContent()
{
    return loadScript(zwtest::path("ZW_CONTENT_SQL"));
}

// The rows of device.sql (the device page's tables), put back as they were.
inline bool loadDevice()
{
    return loadScript(zwtest::path("ZW_DEVICE_SQL"));
}

// user's account database (table serial as the program makes it, with the
// "subs" column of later versions), written by the shell and open under the
// connection named user, as the program keeps it. rows: SQL values lists.
inline bool accountDatabase(const QString &user, const QStringList &rows)
{
    const QString path = mgr()->appDir() + QStringLiteral("/account_%1.db").arg(user);
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS serial(sn varchar primary key, name varchar, "
                                 "pndtoken varchar, subs varchar);\nDELETE FROM serial;\n");
    for (const QString &row : rows)
        sql += QStringLiteral("INSERT INTO serial VALUES(%1);\n").arg(row);
    bool ok = false;
    sqliteOn(path, sql, &ok);
    if (!ok)
        return false;
    QSqlDatabase db;
    return !ZWDBProxy::openDatabase(path, &db, user).isValid();
}

inline void setSiteHost(const QString &host)
{
    QSettings settings(mgr()->appSettingsPath(), QSettings::IniFormat);
    if (host.isEmpty())
        settings.remove(QStringLiteral("WebLinks/SiteHost"));
    else
        settings.setValue(QStringLiteral("WebLinks/SiteHost"), host);
}

inline ZWUserProfile::DEVINFO device(const QString &sn)
{
    ZWUserProfile::DEVINFO dev;
    dev.sSn = sn;
    dev.sName = QStringLiteral("Unit ") + sn;
    dev.sModel = QStringLiteral("Plinthor 5");
    return dev;
}

// A profile in the manager's list for the life of the object.
class LentProfile
{
public:
    // active: also the manager's active profile while lent.
    LentProfile(const QString &user, const QVector<ZWUserProfile::DEVINFO> &devices, bool active = false)
    {
        m_profile.sUser = user;
        m_profile.vDevices = devices;
        m_lent.emplace(&m_profile, active);
    }
    ZWUserProfile &profile() { return m_profile; }
    LentProfile(const LentProfile &) = delete;
    LentProfile &operator=(const LentProfile &) = delete;

private:
    ZWUserProfile m_profile;
    std::optional<ZWProfileLender> m_lent;
};

// What the page asked to show in message boxes, answering each with answer.
struct BoxRecorder
{
    struct Box
    {
        QString text;
        int type = -1;
        QWidget *parent = nullptr;
    };
    QList<Box> boxes;
    int answer = 0;
};

inline QString screenshotDir()
{
    const QString dir = zwtest::path("ZW_BINARY_DIR", "/screenshots/device");
    QDir().mkpath(dir);
    return dir;
}

} // namespace devicetest
