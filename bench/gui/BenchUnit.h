// What the GUI benches that run a Sync over a generated demo unit share:
// their output, their folders, the unit of either book kind, an empty local
// book and the signed-in user. Each bench names ZW_PLUGSCOUT_LIB (the unit
// scout's plug-in) in its CMake target.
#pragma once

#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDemoAddressBook.h"
#include "ZWDemoDevice.h"
#include "ZWDemoUnitFiles.h"
#include "ZWUserProfile.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

inline const QString kConnection = QStringLiteral("bench_AB");

// The store library prints its own progress: the figures go to the copy of
// the standard output returned, the rest to /dev/null. Null when the
// streams cannot be set so.
inline FILE *figuresOnly()
{
    std::fflush(stdout);
    FILE *out = fdopen(dup(STDOUT_FILENO), "w");
    const int sink = open("/dev/null", O_WRONLY);
    if (!out || sink < 0 || dup2(sink, STDOUT_FILENO) < 0)
        return nullptr;
    return out;
}

// The folders of a run, made before the QApplication (offscreen unless
// told otherwise): the program folder (ZW_PROGRAM_DIR) and the units'
// folder. Memory-backed where the machine has them, so that the disk's
// flushes do not hide the run's own cost; on the disk of the temporary
// folder (TMPDIR) with onDisk, where the flushes are what is measured.
class RunFolders
{
public:
    // name: the bench's, the start of the folders' names. unitsUnder: the
    // units' own file system, where they are not beside the program folder.
    explicit RunFolders(const char *name, bool onDisk = false, const QString &unitsUnder = QString())
        : m_program(base(name, onDisk)),
          m_units(unitsUnder.isEmpty() ? base(name, onDisk)
                                       : unitsUnder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-XXXXXX"))
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("ZW_PROGRAM_DIR", m_program.path().toUtf8());
    }

    // Once the QApplication is up: the unit scout's plug-in in the program
    // folder, and the one unit's root (ZW_DEVICE_ROOTS), which is returned.
    QString placeUnitRoot() const
    {
        QFile::copy(QStringLiteral(ZW_PLUGSCOUT_LIB), m_program.path() + QStringLiteral("/libplugscout.so"));
        const QString root = m_units.path() + QStringLiteral("/UNIT");
        qputenv("ZW_DEVICE_ROOTS", root.toUtf8());
        return root;
    }

private:
    static QString base(const char *name, bool onDisk)
    {
        const QString folder =
            !onDisk && QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        return folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-XXXXXX");
    }

    QTemporaryDir m_program;
    QTemporaryDir m_units;
};

// The demo unit at root, anew, with a book of `entries` entries: an .abx
// file or the unit's database.
inline bool makeUnit(const QString &root, bool abx, int entries)
{
    QDir(root).removeRecursively();
    if (!ZWDemoDevice::writeUnit(root))
        return false;
    if (abx)
        return ZWDemoUnitFiles::writeAbxBook(root, entries);
    return QDir().mkpath(root + QStringLiteral("/uds"))
           && ZWDemoAddressBook::writeUnitBook(QFile::encodeName(root).toStdString(), entries) == 0;
}

// An empty local address book under kConnection; true when it is open.
inline bool freshLocalBook(ZWCtrlMgr *mgr)
{
    ZWDBProxy::removeDatabase(kConnection);
    QFile::remove(mgr->appDir() + QStringLiteral("/data/") + kConnection + QStringLiteral(".db"));
    QDir().mkpath(mgr->appDir() + QStringLiteral("/data"));
    ZWDBProxy::initAddresDBEX(kConnection);
    return QSqlDatabase::contains(kConnection);
}

// Signs the user "bench" in with the demo unit (marked connected as told)
// as mgr's active profile; returns the unit's entry. The caller signs out
// (signOut) before profile goes.
inline ZWUserProfile::DEVINFO signIn(ZWCtrlMgr *mgr, ZWUserProfile &profile, bool connected)
{
    profile.sUser = QStringLiteral("bench");
    profile.bLogIn = true;
    profile.sActSn = QString::fromLatin1(ZWDemoDevice::kUnitSerial);
    ZWUserProfile::DEVINFO dev;
    dev.sSn = profile.sActSn;
    dev.sName = QStringLiteral("Bench unit");
    dev.bConnected = connected;
    profile.vDevices.append(dev);
    mgr->vProfiles.append(&profile);
    mgr->pActProfile = &profile;
    return dev;
}

inline void signOut(ZWCtrlMgr *mgr, ZWUserProfile &profile)
{
    mgr->pActProfile = nullptr;
    mgr->vProfiles.removeAll(&profile);
}

} // namespace bench
