// A restore of a backup and an install's Restore action stopped dead at
// each of their commit points in turn (and killed with SIGKILL at random
// moments), some of their files new to the unit: every file is whole (its
// old bytes or its new ones, or still missing), a backup taken then leaves
// the temporary copies out, and the next run of the operation leaves none.
// Look-alikes of temporary names planted on a unit and its card survive
// any number of connections.
//
// Three random rounds of each run by default; ZW_KILL_ROUNDS=30 runs thirty
// (the slow form, kept out of the default run). The kill moment is drawn
// from the length of an uninterrupted run measured in the same round.
#include "zwtest.h"

#include "cmdfixture.h"
#include "zepInstallAction.h"
#include "zepReplacingFile.h"
#include "zwFolderHandle.h"
#include "zwkillchild.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>

#include <sys/wait.h>
#include <unistd.h>

using cmdtest::DemoRig;

namespace {

constexpr int kFiles = 6;
constexpr qint64 kFileBytes = 3 * 1024 * 1024;

int rounds()
{
    const int wanted = qEnvironmentVariableIntValue("ZW_KILL_ROUNDS");
    return wanted > 0 ? wanted : 3;
}

QByteArray content(char fill)
{
    return QByteArray(kFileBytes, fill);
}

QString fileName(int i)
{
    return QStringLiteral("Big%1.dat").arg(i);
}

// Every file below `folder` with a temporary name of ours.
QStringList leftovers(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (zepReplacingFile::isTemporaryName(QFileInfo(path).fileName()))
            out << path;
    }
    return out;
}

// The commit point the child stops at, counted by the folder handle's hook.
int g_stopAt = 0;
int g_points = 0;

void stopAtPoint(const char *)
{
    if (++g_points == g_stopAt)
        _exit(9);
}

using zwtest::inChild;

// The USR files hold their old or new bytes, whole; the odd ones, new to
// the unit, may still be missing.
bool whole(const QString &folder, QString *bad)
{
    for (int i = 0; i < kFiles; ++i) {
        const QString path = folder + QLatin1Char('/') + fileName(i);
        const QByteArray bytes = insttest::Fixture::read(path);
        if (i % 2 == 1 && !QFileInfo::exists(path))
            continue;
        if (bytes != content('o') && bytes != content('n')) {
            *bad = fileName(i);
            return false;
        }
    }
    return true;
}

// The names in a backup archive, as zipinfo lists them.
QStringList archived(const QString &archive)
{
    QProcess list;
    list.start(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
    if (!list.waitForFinished(30000))
        return {QStringLiteral("(zipinfo did not finish)")};
    return QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct Tally
{
    int killedWithLeftover = 0;
};

} // namespace

class TestKilled : public QObject
{
    Q_OBJECT

    // The unit's USR files with old bytes, the odd ones missing (new to
    // the unit).
    static bool reset(const QString &usr)
    {
        for (int i = 0; i < kFiles; ++i) {
            const QString path = usr + QLatin1Char('/') + fileName(i);
            if (i % 2 == 1 ? QFileInfo::exists(path) && !QFile::remove(path)
                           : !insttest::Fixture::write(path, content('o')))
                return false;
        }
        return true;
    }

    // After a stopped run: the files whole, a backup without our copies,
    // and the next run (which sweeps the folders it writes) leaving none.
    template <typename Run>
    void afterTheStop(DemoRig &rig, Run run, Tally &tally)
    {
        const QString usr = rig.unitRoot + QStringLiteral("/USR");
        QString bad;
        QVERIFY2(whole(usr, &bad), qPrintable(bad));
        if (!leftovers(rig.unitRoot).isEmpty())
            ++tally.killedWithLeftover;

        const QString archive = rig.fx.path(QStringLiteral("before.mbk"));
        QVERIFY(rig.pnd.saveBackup(archive));
        for (const QString &name : archived(archive))
            QVERIFY2(!zepReplacingFile::isTemporaryName(QFileInfo(name).fileName()), qPrintable(name));

        QVERIFY(inChild(-1, run) >= 0);
        QCOMPARE(leftovers(rig.unitRoot), QStringList());
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(insttest::Fixture::read(usr + QLatin1Char('/') + fileName(i)) == content('n'));
    }

    // One round: `run` replacing the USR files killed at a random moment.
    template <typename Run>
    void round(DemoRig &rig, Run run, Tally &tally)
    {
        const QString usr = rig.unitRoot + QStringLiteral("/USR");
        QVERIFY(reset(usr));
        const qint64 length = inChild(-1, run);
        QVERIFY(length > 0);
        QVERIFY(reset(usr));
        const qint64 at = qint64(QRandomGenerator::global()->bounded(quint64(length)));
        QVERIFY(inChild(at, run) >= 0);
        afterTheStop(rig, run, tally);
    }

    template <typename Run>
    void allRounds(DemoRig &rig, Run run, const char *name)
    {
        Tally tally;
        for (int i = 0; i < rounds(); ++i) {
            round(rig, run, tally);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%s: %d of %d killed rounds left a temporary sibling", name, tally.killedWithLeftover, rounds());
    }

    // `run` stopped before its first change to a folder, then its second,
    // and so on until a run gets through without reaching the point.
    template <typename Run>
    void everyPoint(DemoRig &rig, Run run, const char *name)
    {
        const QString usr = rig.unitRoot + QStringLiteral("/USR");
        Tally tally;
        int point = 1;
        for (;; ++point) {
            QVERIFY(reset(usr));
            const pid_t child = fork();
            if (child == 0) {
                g_stopAt = point;
                g_points = 0;
                zwFolderHandle::beforeChange = stopAtPoint;
                _exit(run() ? 0 : 1);
            }
            QVERIFY(child > 0);
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            afterTheStop(rig, run, tally);
            if (QTest::currentTestFailed())
                return;
            if (WEXITSTATUS(status) != 9)
                break;
        }
        // Every file new to the unit leaves a copy at one point at least.
        QVERIFY2(tally.killedWithLeftover >= kFiles / 2, qPrintable(QString::number(tally.killedWithLeftover)));
        qInfo("%s: %d of %d commit points left a temporary copy", name, tally.killedWithLeftover, point - 1);
    }

private slots:
    // Our leftovers planted as a killed write leaves them, in folders the
    // program writes, and look-alikes of them on the unit and the card: a
    // backup leaves ours out, the connection removes ours, and every
    // look-alike survives any number of connections.
    void plantedLeftovers()
    {
        DemoRig rig;
        const QString unit = rig.unitRoot;
        const QString card = rig.cardRoot;
        const QString outside = rig.fx.path(QStringLiteral("outside.txt"));
        QVERIFY(insttest::Fixture::write(outside, "canary"));
        const QStringList ours{QStringLiteral("SYS/RestorePoint.txt.zwpart~0123abcd"),
                               QStringLiteral("MAP/Europe.img.zwpart~89abcdef"),
                               QStringLiteral("usr/AddrBook.abx.zwpart~00000000")};
        const QStringList kept{QStringLiteral("MAP/MapLoad.xml.backup"),       QStringLiteral("MAP/MapLoad.xml.before"),
                               QStringLiteral("usr/AddrBook.abx.backup"),      QStringLiteral("SYS/RestorePoint.txt.backup"),
                               QStringLiteral("MAP/Europe.img.20240101"),      QStringLiteral("usr/UGDS.BIN.20231231"),
                               QStringLiteral("MAP/MAPLOAD.XML.BACKUP"),       QStringLiteral("USR/Settings.ini.0123abcd"),
                               QStringLiteral("MAP/MapLoad.xml.QwErTy"),       QStringLiteral("MAP/Europe.img.ZWPART~0123ABCD")};
        const QStringList keptOnCard{QStringLiteral("Music/song.mp3.deadbeef"), QStringLiteral("ROUTE.GPX.20240101"),
                                     QStringLiteral("MAP/Map.img.20240101")};
        for (const QString &name : ours + kept)
            QVERIFY(insttest::Fixture::write(unit + QLatin1Char('/') + name, "left"));
        for (const QString &name : keptOnCard)
            QVERIFY(insttest::Fixture::write(card + QLatin1Char('/') + name, "left"));
        QVERIFY(insttest::Fixture::write(card + QStringLiteral("/MAP/Map.img.zwpart~abcdef01"), "left"));
        QVERIFY(QFile::link(outside, unit + QStringLiteral("/MAP/MapLoad.xml.zwpart~11111111")));

        const QString archive = rig.fx.path(QStringLiteral("planted.mbk"));
        QVERIFY(rig.pnd.saveBackup(archive));
        for (const QString &name : archived(archive))
            QVERIFY2(!zepReplacingFile::isTemporaryName(QFileInfo(name).fileName()), qPrintable(name));

        for (int connection = 0; connection < 3; ++connection) {
            zepPnd again;
            QVERIFY(again.pndConnect(unit));
        }
        for (const QString &name : ours)
            QVERIFY2(!QFileInfo::exists(unit + QLatin1Char('/') + name), qPrintable(name));
        QVERIFY(!QFileInfo::exists(card + QStringLiteral("/MAP/Map.img.zwpart~abcdef01")));
        for (const QString &name : kept)
            QCOMPARE(insttest::Fixture::read(unit + QLatin1Char('/') + name), QByteArray("left"));
        for (const QString &name : keptOnCard)
            QCOMPARE(insttest::Fixture::read(card + QLatin1Char('/') + name), QByteArray("left"));
        QVERIFY(QFileInfo(unit + QStringLiteral("/MAP/MapLoad.xml.zwpart~11111111")).isSymLink());
        QCOMPARE(insttest::Fixture::read(outside), QByteArray("canary"));
    }

    void killedRestore()
    {
        DemoRig rig;
        const QString usr = rig.unitRoot + QStringLiteral("/USR");
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(insttest::Fixture::write(usr + QLatin1Char('/') + fileName(i), content('n')));
        const QString archive = rig.fx.path(QStringLiteral("unit.mbk"));
        QVERIFY(rig.pnd.saveBackup(archive));
        const QString unit = rig.unitRoot;
        auto restore = [unit, archive] {
            zepPnd pnd;
            return pnd.pndConnect(unit) && pnd.restoreBackup(archive);
        };
        allRounds(rig, restore, "restore");
        everyPoint(rig, restore, "restore");
    }

    void killedInstall()
    {
        DemoRig rig;
        const QString package = rig.fx.package;
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(insttest::Fixture::write(package + QStringLiteral("/USR/") + fileName(i), content('n')));
        const QString unit = rig.unitRoot;
        const QString card = rig.cardRoot;
        auto install = [unit, card, package] {
            zepInstallAction action(zepInstallAction::Restore, QStringLiteral("USR"), QStringLiteral("\\HDD\\USR"));
            action.setRoots(package, unit, card);
            return action.execute();
        };
        allRounds(rig, install, "install");
        everyPoint(rig, install, "install");
    }
};

ZW_TEST(TestKilled)
#include "tst_killed.moc"
