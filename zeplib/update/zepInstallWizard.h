// zepInstallWizard: installs one unpacked install package onto the
// attached device.
//
// Use: construct, setPnd(device), readMainAcrchive(<package>/<main
// archive>), execute(), delete. The wizard reads the package's main archive
// (header, version lists, file groups), checks that the package suits the
// device (product id 1249, software version 1250, power 1251; a missing
// device copy 1248; a unit no longer attached 1056), checks that what they
// write fits the free space of the unit, the card and the computer
// (zepSpaceCheck: 1092 on the unit or card, 0x4F2 on the computer, with how
// much is needed and free; nothing is written then), runs the file groups
// that suit the device in order and stops at the first that fails: with the
// cause zepFailure reads from its failed write (the unit gone, read-only or
// full), else 1261 when its error says "Write Error", else 1262. Library
// messages leave through sysmessage, the trace
// through log/LogChanged, progress through TimeRemaining("zepInstallWizard",
// reg, seconds, percent): reg 1 when copying starts, 2 while it runs (not
// within the first 6 s, at most every 2 s), 3 after a successful run.
//
// An archive that ends early or holds records the installer cannot walk is
// refused (readMainAcrchive false), never installed from what was read.
//
// The wizard lives on its creator's thread (the install thread) and does
// all its work there; it takes no lock. The clock (milliseconds, monotonic)
// may be given for tests; by default it is the process's steady clock.
#pragma once

#include "zepBase.h"
#include "zepInstallAction.h"
#include "zepMFCArchive.h"

#include <QList>
#include <QStringList>

#include <functional>

class zepInstallFileGroup;
class zepInstallVersion;
class zepPnd;

using zepInstallClock = std::function<qint64()>;

// Keeps the machine from sleeping while an install copies: at most one
// keep-awake nudge per 30 s, alternating (+1, +1) and (-1, -1).
class zepMouseMove : public QObject
{
    Q_OBJECT
public:
    explicit zepMouseMove(QObject *parent, zepInstallClock clock = zepInstallClock());
    ~zepMouseMove() override;
    void nudge();

private:
    zepInstallClock m_Clock;
    qint64 m_Started = 0;
    bool m_Direction = false;
};

class zepInstallWizard : public zepBase
{
    Q_OBJECT
public:
    explicit zepInstallWizard(zepInstallClock clock = zepInstallClock());
    ~zepInstallWizard() override;

    // Takes a copy of the device (its getObject/readObject form); the
    // given object stays the caller's. False only for a null device.
    bool setPnd(zepPnd *device);
    // Reads the main archive at `path`; its folder becomes the package
    // folder. False for a missing, short or unreadable archive, with
    // nothing kept of it.
    bool readMainAcrchive(QString path);
    // Runs the checks and the suitable groups. True when the package suits
    // the device and every group run succeeded (also when none was run).
    bool execute();
    // Bytes the groups that suit the device will copy.
    quint64 getTotalCopySize();
    // Drops everything read from an archive.
    void init();

    // Compares MD5s of "copy\t<from>\t<to>" install-log lines; traces only.
    void verifyMD5(QStringList lines);
    // One file copy through the wizard's own action.
    bool testCopy(QString source, QString destination);

    // The device checks, as execute() applies them.
    // First five characters of the serial as a decimal number, else 0.
    static int productIdOf(const QString &serial);
    // Some record's lowNumerator text is a substring of `productIdText`.
    static bool productIdSuits(const QList<zepInstallVersion *> &ids, const QString &productIdText);
    // Some record accepts `version`.
    static bool softwareSuits(const QList<zepInstallVersion *> &versions, double version);
    // Mode 1: power above 66; mode 2: exactly 100; other modes: any.
    static bool powerSuits(int mode, const QString &power);
    // A group's product-id prefixes (comma parts; an empty part matches
    // all) and, when it checks versions, every record accepting `version`.
    // Traces its decision when `trace` is set.
    bool groupSelected(zepInstallFileGroup *group, const QString &productIdText, double version, bool trace);

    // The progress estimate after `elapsedMs` of copying: seconds left at
    // the rate so far (0 without a rate or when nothing is left) and percent
    // done (at most 100; 100 when nothing was predicted).
    struct Estimate
    {
        quint64 remaining = 0;
        quint64 percent = 0;
    };
    static Estimate estimate(quint64 copied, quint64 total, qint64 elapsedMs);

    QString packageFolder() const { return m_PackageFolder; }
    bool checkSoftware() const { return m_CheckSoftware; }
    int powerMode() const { return m_PowerMode; }
    const QList<zepInstallVersion *> &productIds() const { return m_ProductIds; }
    const QList<zepInstallVersion *> &softwareVersions() const { return m_SoftwareVersions; }
    const QList<zepInstallFileGroup *> &fileGroups() const { return m_FileGroups; }
    quint64 copiedBytes() const { return m_CopiedBytes; }

signals:
    void TimeRemaining(QString classname, int reg, int seconds, int percent);

public slots:
    void onProgressUpdate(qint64 size, qint64 current, qint64 totalsize);
    void onUpdateProgress(quint64 size, quint64 totalsize);

private:
    struct DeviceValues
    {
        QString productIdText;
        QString softwareText;
        double software = 0;
        QString unitDrive;
        QString sdDrive;
    };
    DeviceValues deviceValues();
    // The groups that suit the device, in order, each given its context.
    void eachSelectedGroup(const DeviceValues &device, const std::function<void(zepInstallFileGroup &)> &visit);
    // Whether what the suitable groups write fits the device's and the
    // computer's free space; false after the 1092 report when not.
    bool spaceFits(const DeviceValues &device);
    static QString notConnectedText();
    // Reports the failed group with the code that names its cause.
    void reportGroupFailure(zepInstallFileGroup &group);
    void progress(quint64 size);
    void clearRecords();
    bool refuseArchive(const QString &text);
    void readVersions(QList<zepInstallVersion *> &list);
    qint64 now() const { return m_Clock(); }

    zepInstallClock m_Clock;
    zepPnd *m_Pnd = nullptr;
    QString m_PackageFolder;
    QString m_Power;
    zepMFCArchive m_Archive;
    bool m_CheckSoftware = false;
    int m_PowerMode = 0;
    QList<zepInstallVersion *> m_ProductIds;
    QList<zepInstallVersion *> m_SoftwareVersions;
    QList<zepInstallVersion *> m_OtherVersions[3];
    QList<zepInstallFileGroup *> m_FileGroups;
    quint64 m_TotalCopySize = 0;
    quint64 m_CopiedBytes = 0;
    qint64 m_ReportTimer = 0;
    qint64 m_StartTimer = 0;
    zepMouseMove *m_Mouse = nullptr;
    zepInstallAction m_TestAction;
};
