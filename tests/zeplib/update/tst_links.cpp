// Symbolic links planted on the demo unit: a file linked to a file beside
// the unit, a folder linked to a folder beside it, and a link on the way to
// a target. Every script command and install action that writes, replaces,
// renames or removes refuses to reach through them; the files beside the
// unit keep their bytes (MD5 of every file there) and nothing new appears.
// A link that stays on the unit is still followed.
#include "zwtest.h"

#include "cmdfixture.h"
#include "zepDevicePath.h"
#include "zepInstallAction.h"
#include "zwFolderHandle.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>

using cmdtest::DemoRig;

namespace {

// Names and MD5s of everything below `folder` (links listed as links).
QStringList snapshot(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString entry = QDir(folder).relativeFilePath(path);
        if (info.isSymLink())
            entry += QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isFile())
            entry += QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(insttest::Fixture::read(path),
                                                                                    QCryptographicHash::Md5)
                                                               .toHex());
        out << entry;
    }
    out.sort();
    return out;
}

// A unit with links leading beside it, and the folder they lead to.
struct Planted
{
    DemoRig rig;
    QString outside;
    QString usr;

    explicit Planted(const QString &moved = QString())
    {
        outside = rig.fx.path(QStringLiteral("outside"));
        usr = rig.unitRoot + QStringLiteral("/USR");
        insttest::Fixture::write(outside + QStringLiteral("/canary.txt"), "file canary");
        insttest::Fixture::write(outside + QStringLiteral("/dir/inner.txt"), "folder canary");
        QDir().mkpath(usr);
        QFile::link(outside + QStringLiteral("/canary.txt"), usr + QStringLiteral("/Link.dat"));
        QFile::link(outside + QStringLiteral("/dir"), usr + QStringLiteral("/LinkDir"));
        // A link that stays on the unit.
        insttest::Fixture::write(usr + QStringLiteral("/own.txt"), "own");
        QFile::link(usr + QStringLiteral("/own.txt"), usr + QStringLiteral("/Own.lnk"));
        // Sources on the unit whose copies would pass through LinkDir.
        insttest::Fixture::write(rig.unitRoot + QStringLiteral("/Src/LinkDir/new.txt"), "through the link");
        insttest::Fixture::write(rig.unitRoot + QStringLiteral("/Src/Link.dat"), "over the link");
        // A unit folder moved beside the unit, a link in its place.
        if (!moved.isEmpty()) {
            QDir().rename(rig.unitRoot + QLatin1Char('/') + moved, outside + QLatin1Char('/') + moved);
            QFile::link(outside + QLatin1Char('/') + moved, rig.unitRoot + QLatin1Char('/') + moved);
        }
    }
};

bool runScript(DemoRig &rig, QString script)
{
    script.replace(QStringLiteral("%U"), rig.unitRoot);
    zepCmdProcessor proc;
    proc.setPnd(&rig.pnd);
    proc.startInstall(cmdtest::envelope(script));
    const bool ended = proc.wait(30000);
    cmdtest::drain();
    return ended;
}

// The hook's state: a unit folder moved beside the unit and a link put in
// its place, once, when the write opens its folder (after every check).
QString g_unitFolder;
QString g_movedTo;
int g_swaps = 0;

void moveAndLink(const char *)
{
    if (g_unitFolder.isEmpty())
        return;
    QDir().rename(g_unitFolder, g_movedTo);
    QFile::link(g_movedTo, g_unitFolder);
    g_unitFolder.clear();
    ++g_swaps;
}

// The hook's state for a swap at the n-th folder an action opens: the unit
// folder moved aside on the unit (a folder cannot leave its volume) and a
// link to a look-alike folder beside the unit put in its place.
int g_openAt = 0;
int g_opens = 0;
QString g_aside;
QString g_victim;

void swapAtOpen(const char *)
{
    if (++g_opens != g_openAt || g_unitFolder.isEmpty())
        return;
    QDir().rename(g_unitFolder, g_aside);
    QFile::link(g_victim, g_unitFolder);
    g_unitFolder.clear();
    ++g_swaps;
}

} // namespace

class TestLinks : public QObject
{
    Q_OBJECT

private slots:
    void scriptCommands_data()
    {
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("script");
        QTest::newRow("copy onto a file link") << "" << "copy|%U/APP/Unit.xml|%U/USR/Link.dat";
        QTest::newRow("copy into a folder link") << "" << "copy|%U/APP/Unit.xml|%U/USR/LinkDir/new.xml";
        QTest::newRow("copy with a link on the way") << "" << "copy|%U/APP/Unit.xml|%U/USR/LinkDir/deep/new.xml";
        QTest::newRow("copy out of a file link") << "" << "copy|%U/USR/Link.dat|%U/USR/copied.txt";
        QTest::newRow("copy with progress into a folder link") << "" << "copywprogress|%U/APP|%U/USR/LinkDir";
        QTest::newRow("copy with progress through links in the tree") << "" << "copywprogress|%U/Src|%U/USR";
        QTest::newRow("copy with progress onto a file link") << "" << "copywprogress|%U/Src/Link.dat|%U/USR/Link.dat";
        QTest::newRow("delete a folder link") << "" << "delete|%U/USR/LinkDir";
        QTest::newRow("delete below a folder link") << "" << "delete|%U/USR/LinkDir/inner.txt";
        QTest::newRow("rmdir a folder link") << "" << "rmdir|%U/USR/LinkDir";
        QTest::newRow("unzip into a folder link") << "" << "unzip|%U/Src/a.zip|%U/USR/LinkDir";
        QTest::newRow("restore point in a linked SYS") << "SYS" << "createrestorepoint";
        QTest::newRow("restore point deleted in a linked SYS") << "SYS" << "deleterestorepoint";
        QTest::newRow("map list in a linked MAP") << "MAP" << "insertmapname|Europe|ROAD_MAP";
        QTest::newRow("map list entry deleted in a linked MAP") << "MAP" << "deletemaptype|ROAD_MAP";
    }

    void scriptCommands()
    {
        QFETCH(QString, moved);
        QFETCH(QString, script);
        Planted p(moved);
        if (moved == QLatin1String("SYS"))
            insttest::Fixture::write(p.outside + QStringLiteral("/SYS/RestorePoint.txt"), "restore canary");
        if (script.startsWith(QLatin1String("unzip"))) {
            QProcess zip;
            zip.setWorkingDirectory(p.rig.unitRoot + QStringLiteral("/Src"));
            zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("a.zip"), QStringLiteral("Link.dat")});
            QVERIFY(zip.waitForFinished(10000) && zip.exitCode() == 0);
        }
        const QStringList before = snapshot(p.outside);
        QVERIFY(runScript(p.rig, script));
        QCOMPARE(snapshot(p.outside), before);
        QVERIFY(QFileInfo(p.usr + QStringLiteral("/Link.dat")).isSymLink());
        QVERIFY(QFileInfo(p.usr + QStringLiteral("/LinkDir")).isSymLink());
    }

    // A link whose target stays on the unit is written through.
    void linkOnTheUnitIsFollowed()
    {
        Planted p;
        QVERIFY(runScript(p.rig, QStringLiteral("copy|%U/Src/Link.dat|%U/USR/Own.lnk")));
        QCOMPARE(insttest::Fixture::read(p.usr + QStringLiteral("/own.txt")), QByteArray("over the link"));
        QVERIFY(QFileInfo(p.usr + QStringLiteral("/Own.lnk")).isSymLink());
    }

    // A unit folder swapped for a link to a folder beside the unit after
    // the target was checked: the write is refused and the moved folder
    // keeps its bytes.
    void linkPlantedAfterTheCheck_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("script");
        QTest::newRow("restore point") << "SYS" << "createrestorepoint";
        QTest::newRow("map list") << "MAP" << "insertmapname|Europe|ROAD_MAP";
        QTest::newRow("copy") << "APP" << "copy|%U/USR/own.txt|%U/APP/Unit.xml";
        QTest::newRow("install restore") << "APP" << "";
    }

    void linkPlantedAfterTheCheck()
    {
        QFETCH(QString, folder);
        QFETCH(QString, script);
        Planted p;
        const QString unitFolder = zepDevicePath::resolve(p.rig.unitRoot + QLatin1Char('/') + folder);
        const QStringList before = snapshot(unitFolder);
        QVERIFY(!before.isEmpty());
        g_unitFolder = unitFolder;
        g_movedTo = p.outside + QStringLiteral("/moved");
        g_swaps = 0;
        zwFolderHandle::beforeOpen = moveAndLink;
        auto unhook = qScopeGuard([] {
            zwFolderHandle::beforeOpen = nullptr;
            g_unitFolder.clear();
        });
        if (script.isEmpty()) {
            insttest::Fixture::write(p.rig.fx.package + QStringLiteral("/Unit.xml"), "new bytes");
            zepInstallAction action(zepInstallAction::Restore, QStringLiteral("Unit.xml"),
                                    QStringLiteral("\\HDD\\") + folder + QStringLiteral("\\Unit.xml"));
            action.setRoots(p.rig.fx.package, p.rig.unitRoot, p.rig.cardRoot);
            QVERIFY(!action.execute());
            QVERIFY2(action.getLastCopyError().startsWith(QStringLiteral("Could not open ")),
                     qPrintable(action.getLastCopyError()));
        } else {
            QVERIFY(runScript(p.rig, script));
        }
        QCOMPARE(g_swaps, 1);
        QVERIFY(QFileInfo(unitFolder).isSymLink());
        QCOMPARE(snapshot(g_movedTo), before);
    }

    // A unit folder swapped for a link to a folder beside the unit at the
    // first, second, ... folder an action opens, until the action gets
    // through before the swap: whenever it comes, nothing happens outside
    // the unit (the moved folder keeps its bytes, nothing appears beside).
    void swappedWhileEachActionRuns_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        using A = zepInstallAction;
        QTest::newRow("delete a file") << "USR/Work" << int(A::Delete) << "\\HDD\\USR\\Work\\a.txt" << "";
        QTest::newRow("delete a folder") << "USR/Work" << int(A::Delete) << "\\HDD\\USR\\Work" << "";
        QTest::newRow("delete by wildcard") << "USR/Work" << int(A::Delete) << "\\HDD\\USR\\Work\\*.txt" << "";
        QTest::newRow("rename into") << "USR/Work" << int(A::Rename) << "\\HDD\\USR\\own.txt"
                                     << "\\HDD\\USR\\Work\\own.txt";
        QTest::newRow("rename out of") << "USR/Work" << int(A::Rename) << "\\HDD\\USR\\Work\\a.txt"
                                       << "\\HDD\\USR\\x.txt";
        QTest::newRow("restore making folders") << "USR/Work" << int(A::Restore) << "tree"
                                                << "\\HDD\\USR\\Work";
        QTest::newRow("script delete") << "USR/Work" << -1 << "delete|%U/USR/Work" << "";
        QTest::newRow("script rmdir") << "USR/Work" << -1 << "rmdir|%U/USR/Work" << "";
        QTest::newRow("connection sweep") << "MAP" << -2 << "" << "";
    }

    void swappedWhileEachActionRuns()
    {
        QFETCH(QString, folder);
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        int point = 1;
        for (; point < 60; ++point) {
            Planted p;
            const QString unitFolder = p.rig.unitRoot + QLatin1Char('/') + folder;
            const QString victim = p.outside + QStringLiteral("/victim");
            for (const char *name : {"a.txt", "b.txt", "deep/c.txt", "Europe.img.zwpart~0123abcd"}) {
                QVERIFY(insttest::Fixture::write(unitFolder + QLatin1Char('/') + QLatin1String(name), "inside"));
                QVERIFY(insttest::Fixture::write(victim + QLatin1Char('/') + QLatin1String(name), "outside"));
            }
            insttest::Fixture::write(p.rig.fx.package + QStringLiteral("/tree/New/Deeper/n.txt"), "new bytes");
            const QStringList besideBefore = snapshot(p.outside);
            g_unitFolder = unitFolder;
            g_aside = p.rig.unitRoot + QStringLiteral("/Aside");
            g_victim = victim;
            g_swaps = 0;
            g_opens = 0;
            g_openAt = point;
            zwFolderHandle::beforeOpen = swapAtOpen;
            auto unhook = qScopeGuard([] {
                zwFolderHandle::beforeOpen = nullptr;
                g_unitFolder.clear();
            });
            if (kind == -2) {
                zepPnd again;
                again.pndConnect(p.rig.unitRoot);
            } else if (kind == -1) {
                QVERIFY(runScript(p.rig, source));
            } else {
                zepInstallAction action(kind, source, destination);
                action.setRoots(p.rig.fx.package, p.rig.unitRoot, p.rig.cardRoot);
                action.execute();
            }
            zwFolderHandle::beforeOpen = nullptr;
            if (g_swaps == 0)
                break;
            QVERIFY(QFileInfo(unitFolder).isSymLink());
            QVERIFY2(snapshot(p.outside) == besideBefore, qPrintable(QStringLiteral("swapped at open %1").arg(point)));
        }
        QVERIFY2(point > 1, "the action opened no folder");
        QVERIFY(point < 60);
    }

    void installActions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        using A = zepInstallAction;
        QTest::newRow("restore onto a file link") << int(A::Restore) << "Link.dat" << "\\HDD\\USR\\Link.dat";
        QTest::newRow("restore into a folder link") << int(A::Restore) << "Link.dat" << "\\HDD\\USR\\LinkDir\\x.dat";
        QTest::newRow("restore with a link on the way") << int(A::Restore) << "Link.dat" << "\\HDD\\USR\\LinkDir\\a\\b.dat";
        QTest::newRow("restore of a tree through links") << int(A::Restore) << "tree" << "\\HDD\\USR";
        QTest::newRow("delete a folder link") << int(A::Delete) << "\\HDD\\USR\\LinkDir" << "";
        QTest::newRow("delete below a folder link") << int(A::Delete) << "\\HDD\\USR\\LinkDir\\inner.txt" << "";
        QTest::newRow("rename into a folder link") << int(A::Rename) << "\\HDD\\USR\\own.txt" << "\\HDD\\USR\\LinkDir\\own.txt";
        QTest::newRow("rename out of a folder link") << int(A::Rename) << "\\HDD\\USR\\LinkDir\\inner.txt" << "\\HDD\\USR\\x.txt";
        QTest::newRow("backup through a file link") << int(A::Backup) << "\\HDD\\USR\\Link.dat" << "saved.dat";
    }

    void installActions()
    {
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        Planted p;
        const QString package = p.rig.fx.package;
        insttest::Fixture::write(package + QStringLiteral("/Link.dat"), "new bytes");
        insttest::Fixture::write(package + QStringLiteral("/tree/LinkDir/inner.txt"), "new bytes");
        insttest::Fixture::write(package + QStringLiteral("/tree/Link.dat"), "new bytes");
        const QStringList before = snapshot(p.outside);
        const QStringList packageBefore = snapshot(package);

        zepInstallAction action(kind, source, destination);
        action.setRoots(package, p.rig.unitRoot, p.rig.cardRoot);
        QVERIFY(!action.execute());
        QVERIFY2(action.getLastCopyError().startsWith(QStringLiteral("Normalize Error: ")),
                 qPrintable(action.getLastCopyError()));
        QCOMPARE(snapshot(p.outside), before);
        QCOMPARE(snapshot(package), packageBefore);
        QVERIFY(QFileInfo(p.usr + QStringLiteral("/Link.dat")).isSymLink());
        QCOMPARE(insttest::Fixture::read(p.usr + QStringLiteral("/own.txt")), QByteArray("own"));
    }
};

ZW_TEST(TestLinks)
#include "tst_links.moc"
