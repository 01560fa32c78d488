// ZwUpdateDemo: the demo unit, update package and download keys of the
// end-to-end update tests (a script run on the command processor, and the
// facade's download and install runs).
//
// Construction makes, under one temporary folder: a program folder
// ($ZW_PROGRAM_DIR, with msg.ini and libplugscout.so, so the real device
// scan runs), a private temporary folder ($TMPDIR, so <temp>/Stashwell is
// ours), and the demo unit of tools' generator (with MAP/MapLoad.xml and
// its card folder SDMMC) listed in $ZW_DEVICE_ROOTS. start() builds the
// package DemoMaps.zip (with `zip`) and serves it from the stand-in web
// server on 127.0.0.1 (ETag = MD5), under three paths: the good one, one
// whose ETag names another digest, one that stalls after 64 KiB. The
// destructor stops the server and restores the environment.
//
//     ZwUpdateDemo demo;
//     QVERIFY2(demo.start(), qPrintable(demo.errorString()));
//     zepPnd pnd; QVERIFY(pnd.pndConnect(demo.unitRoot()));
//     ZwUpdateEvents events; events.attach(&proc);   // or the facade's own
//     proc.setPnd(&pnd); proc.startInstall(demo.key());
//     QVERIFY(ZwUpdateDemo::waitForEnd(&proc));
//     QCOMPARE(events.list(), ZwUpdateDemo::installEvents());
//     QCOMPARE(demo.unitTree(), demo.unitTreeAfterInstall());
//
// Used by one thread (the test's); every wait is bounded.
#pragma once

#include "WebStandIn.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class zepCmdProcessor;
class zepPnd;

class ZwUpdateDemo
{
public:
    // `unitFolder`: where the demo unit goes (a mounted FAT volume, say);
    // by default the folder "UNIT" of the demo's own temporary folder.
    explicit ZwUpdateDemo(const QString &unitFolder = QString());
    ~ZwUpdateDemo();
    ZwUpdateDemo(const ZwUpdateDemo &) = delete;
    ZwUpdateDemo &operator=(const ZwUpdateDemo &) = delete;

    // Builds the package and starts the server; false with errorString().
    bool start();
    QString errorString() const { return m_Error; }

    QString root() const { return m_Root.path(); }
    QString programFolder() const { return m_Program; }
    QString unitRoot() const { return m_Unit; }
    QString cardRoot() const { return m_Card; }
    // <TMPDIR>/Stashwell, what the scripts' <wintemp> names.
    QString tempFolder() const { return m_Tmp + QStringLiteral("/Stashwell"); }
    QString packageZip() const { return m_Zip; }
    WebStandIn &web() { return m_Web; }

    // The plain script of the demo key for a package address.
    static QString script(const QString &packageUrl);
    // Enveloped keys: the good package; one whose download fails its
    // checksum (1216, then 767; nothing installed); one whose download
    // stalls so an abort meets it (1220, then 767).
    QString key() const;
    QString brokenKey() const;
    QString stallingKey() const;
    QString packageUrl() const;

    // The name and type the script adds to the map list.
    static constexpr const char *kMapName = "DemoLakes";
    static constexpr const char *kMapType = "TNDB_DETAILED_MAP";

    // Relative path -> lower-case MD5 of every file below the unit.
    QMap<QString, QString> unitTree() const;
    static QMap<QString, QString> tree(const QString &folder);
    // The tree as it was made (before any run).
    QMap<QString, QString> unitTreeBefore() const { return m_TreeBefore; }
    // The tree with the restore point that the script writes before it
    // downloads: what a run whose download fails or is aborted leaves.
    QMap<QString, QString> unitTreeWithRestorePoint() const;
    // After an install run: the installed map files, the copied extras,
    // the new map list and the restore point (its value "*": the envelope
    // differs on every write; check it with restorePointMatches()).
    QMap<QString, QString> unitTreeAfterInstall() const;
    // Empty when the trees hold the same files with the same digests (an
    // expected "*" takes any content); else the differences, one a line.
    static QString treeDifference(const QMap<QString, QString> &actual, const QMap<QString, QString> &expected);
    // MapLoad.xml after the install run.
    static QByteArray mapLoadAfterInstall();
    // Whether <unit>/SYS/RestorePoint.txt is one line of Base64 whose
    // envelope opens to the restore-point document of `pnd` (connected to
    // the unit) and whose header digest is the MD5 of its cipher text.
    bool restorePointMatches(zepPnd &pnd, QString *why) const;

    // What a processor run reports (ZwUpdateEvents), progress stage 2
    // left out: "S:<code>:<text>" for sysmessage, "T:<class>:<stage>".
    static QStringList downloadEvents();
    static QStringList installEvents();
    // Library message codes (ZwUpdateEvents::codes()) of a run whose
    // download fails its checksum, and of one aborted during the download;
    // their texts carry the HTTP object's failure text.
    static QStringList brokenCodes();
    static QStringList abortedCodes();
    // The facade's LibraryMessages for the same runs as "<code>:<text>",
    // stage-2 codes (705, 707, 721, 723, 737, 739) left out.
    static QStringList downloadLibraryMessages();
    static QStringList installLibraryMessages();

    // Spins the event loop until the processor's thread has finished (at
    // most `ms`), then delivers what it queued.
    static bool waitForEnd(zepCmdProcessor *proc, int ms = 60000);

private:
    bool makePackage();

    QTemporaryDir m_Root;
    QString m_Program, m_Tmp, m_Unit, m_Card, m_Staging, m_Zip, m_Error;
    QMap<QString, QString> m_TreeBefore;
    QByteArray m_SavedTmp, m_SavedRoots, m_SavedProgram;
    bool m_HadTmp = false, m_HadRoots = false, m_HadProgram = false;
    WebStandIn m_Web;
};

// Records a processor's library messages and progress in the order they
// reach the test's thread.
class ZwUpdateEvents
{
public:
    ZwUpdateEvents();
    void attach(zepCmdProcessor *proc);
    // Without progress stage 2 unless `withProgress`.
    QStringList list(bool withProgress = false) const;
    QStringList messages() const; // "code:text" of sysmessage only
    QStringList codes() const;    // the codes of messages()

private:
    std::unique_ptr<QObject> m_Context;
    QStringList m_All;
};
