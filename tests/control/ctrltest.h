// Set-up shared by the control manager tests: the test program's own
// program folder emptied before each test (msg.ini and the log stay), the
// device scanner beside it, demo units in a temporary folder listed in
// $ZW_DEVICE_ROOTS, profiles with their account databases, and readers of
// the program log and of the databases through the sqlite3 shell.
#pragma once

#include "DevMonitorThread.h"
#include "USBMonitor.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWDemoDevice.h"
#include "zwsqliteshell.h"
#include "zwtest.h"
#include "zwtestfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace ctrltest {

inline QString programDir()
{
    return ZWConfigureMgr::programDir();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    return zwWriteFile(path, bytes);
}

inline QByteArray readFile(const QString &path)
{
    return zwReadFile(path, QByteArray("<missing>"));
}

// Output of the sqlite3 shell for input on db ("<error> ..." on failure).
inline QByteArray sqlite3(const QString &db, const QByteArray &input)
{
    return zwSqlite3(db, input);
}

// md5sum's digest of a file.
inline QByteArray md5sum(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("md5sum"), {path});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().split(' ').value(0);
}

// Lines the program log gained since construction.
class LogTail
{
public:
    LogTail() : m_start(QFileInfo(path()).size()) {}
    static QString path() { return programDir() + QStringLiteral("/Stashwell.log"); }
    QByteArray text() const
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(m_start);
        return f.readAll();
    }
    // Whether the pieces occur in this order.
    bool inOrder(const QList<QByteArray> &pieces, QByteArray *missing = nullptr) const
    {
        const QByteArray all = text();
        qsizetype at = 0;
        for (const QByteArray &piece : pieces) {
            at = all.indexOf(piece, at);
            if (at < 0) {
                if (missing)
                    *missing = piece;
                return false;
            }
            at += piece.size();
        }
        return true;
    }

private:
    qint64 m_start;
};

struct Rig
{
    QTemporaryDir units;
    QStringList roots; // folders listed in $ZW_DEVICE_ROOTS

    Rig()
    {
        clean();
        QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), programDir() + QStringLiteral("/libplugscout.so"));
        qunsetenv("ZW_DEVICE_ROOTS");
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      + QStringLiteral("/autostart/ZwTray.desktop"));
    }

    ~Rig()
    {
        qunsetenv("ZW_DEVICE_ROOTS");
        for (const QString &name : QSqlDatabase::connectionNames())
            ZWDBProxy::removeDatabase(name);
        clean();
    }

    // Empties the program folder, keeping msg.ini and the log.
    static void clean()
    {
        const QDir dir(programDir());
        for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry == QLatin1String("msg.ini") || entry.startsWith(QLatin1String("Stashwell")))
                continue;
            const QString path = dir.filePath(entry);
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }

    QString path(const QString &relative) const { return programDir() + QLatin1Char('/') + relative; }
    QString deviceDb() const { return path(QStringLiteral("data/device.db")); }

    // A demo unit folder <units>/<name> reporting `serial`; listed in the
    // device roots (the folder is looked at only while it exists).
    QString addUnit(const QString &name, const QString &serial)
    {
        const QString root = units.path() + QLatin1Char('/') + name;
        ZWDemoDevice::writeUnit(root);
        const QString id = root + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat");
        QByteArray bytes = readFile(id);
        bytes.replace(ZWDemoDevice::kUnitSerial, serial.toLatin1());
        writeFile(id, bytes);
        if (!roots.contains(root))
            roots << root;
        qputenv("ZW_DEVICE_ROOTS", roots.join(QLatin1Char(':')).toUtf8());
        return root;
    }
    QString unitPath(const QString &name) const { return units.path() + QLatin1Char('/') + name; }
    // Pulls a unit out (its folder moves aside) or plugs it back in.
    void unplug(const QString &name) const
    {
        QDir().mkpath(units.path() + QStringLiteral("/.out"));
        QDir().rename(unitPath(name), units.path() + QStringLiteral("/.out/") + name);
    }
    void plug(const QString &name) const
    {
        QDir().rename(units.path() + QStringLiteral("/.out/") + name, unitPath(name));
    }

    // profiles/<user>/AccountSN.db with a users row (password) and serial
    // rows "sn|name|pndtoken"; conf.conf with the given keys.
    void addProfile(const QString &user, const QStringList &serials, const QString &password = QStringLiteral("947"),
                    const QByteArray &conf = QByteArray())
    {
        const QString folder = path(QStringLiteral("profiles/") + user);
        QDir().mkpath(folder);
        QByteArray sql = accountSchema() + "insert into users(id, password) values(1, '"
                         + password.toUtf8().replace('\'', "''") + "');\n";
        for (const QString &row : serials) {
            const QStringList f = row.split(QLatin1Char('|'));
            sql += "insert into serial(sn, name, pndtoken) values('" + f.value(0).toUtf8() + "', '"
                   + f.value(1).toUtf8() + "', '" + f.value(2).toUtf8() + "');\n";
        }
        QVERIFY2(!sqlite3(folder + QStringLiteral("/AccountSN.db"), sql).startsWith("<error>"), sql.constData());
        if (!conf.isEmpty())
            writeFile(folder + QStringLiteral("/conf.conf"), conf);
    }

    static QByteArray accountSchema()
    {
        return accountDBStatements().join(QStringLiteral(";\n")).toUtf8() + ";\n";
    }

    // data/device.db with the program's tables and the given statements.
    void makeDeviceDb(const QByteArray &rows) const
    {
        QDir().mkpath(path(QStringLiteral("data")));
        const QByteArray sql = deviceDBStatements().join(QStringLiteral(";\n")).toUtf8() + ";\n" + rows;
        QVERIFY2(!sqlite3(deviceDb(), sql).startsWith("<error>"), sql.constData());
    }

    // A manager whose watcher is driven by hand, with short waits.
    static std::unique_ptr<ZWCtrlMgr> manager(int settleMs = 20, int failMs = 20)
    {
        ZWCtrlMgr::Options options;
        options.watcherMode = zwDeviceWatcher::Mode::Manual;
        options.settleMs = settleMs;
        options.failDelayMs = failMs;
        return std::make_unique<ZWCtrlMgr>(options);
    }
};

inline QStringList serials(const QVector<ZWUserProfile::DEVINFO> &devs)
{
    QStringList out;
    for (const auto &d : devs)
        out << d.sSn;
    return out;
}

} // namespace ctrltest
