// A restore of a backup and an install's Restore action killed with SIGKILL
// at random moments, then the unit connected again: every file is whole
// (its old bytes or its new ones) and no temporary sibling is left; a
// backup taken before the connection does not take one in.
//
// Three rounds of each run by default; ZW_KILL_ROUNDS=30 runs thirty (the
// slow form, kept out of the default run). The kill moment is drawn from the
// length of an uninterrupted run measured in the same round.
#include "zwtest.h"

#include "cmdfixture.h"
#include "zepInstallAction.h"
#include "zepReplacingFile.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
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

// Every name below `folder` that looks like a replaced file's temporary
// sibling, beside an existing file.
QStringList leftovers(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (zepReplacingFile::isLeftover(QFileInfo(path)))
            out << path;
    }
    return out;
}

// Runs `body` in a child; with `killAfterUs` >= 0 kills it that many
// microseconds after the start. Returns the run's length in microseconds,
// or -1 when an unkilled child did not exit with 0.
template <typename Body>
qint64 inChild(qint64 killAfterUs, Body body)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0)
        _exit(body() ? 0 : 1);
    if (child < 0)
        return -1;
    if (killAfterUs >= 0) {
        // The kill moment itself, not a wait for an outcome.
        ::usleep(useconds_t(killAfterUs));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    const qint64 took = clock.nsecsElapsed() / 1000;
    if (killAfterUs < 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return -1;
    return took;
}

// The USR files hold their old or new bytes, whole.
bool whole(const QString &folder, QString *bad)
{
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray bytes = insttest::Fixture::read(folder + QLatin1Char('/') + fileName(i));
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

    // One round: the unit's USR files with old bytes, `run` replacing them
    // with new ones killed at a random moment, then a connection.
    template <typename Run>
    void round(DemoRig &rig, Run run, Tally &tally)
    {
        const QString usr = rig.unitRoot + QStringLiteral("/USR");
        auto reset = [&] {
            for (int i = 0; i < kFiles; ++i)
                QVERIFY(insttest::Fixture::write(usr + QLatin1Char('/') + fileName(i), content('o')));
        };
        reset();
        const qint64 length = inChild(-1, run);
        QVERIFY(length > 0);
        reset();
        const qint64 at = qint64(QRandomGenerator::global()->bounded(quint64(length)));
        QVERIFY(inChild(at, run) >= 0);
        QString bad;
        QVERIFY2(whole(usr, &bad), qPrintable(bad));
        if (!leftovers(rig.unitRoot).isEmpty())
            ++tally.killedWithLeftover;

        // A backup before the connection leaves them out.
        const QString archive = rig.fx.path(QStringLiteral("before.mbk"));
        QVERIFY(rig.pnd.saveBackup(archive));
        for (const QString &name : archived(archive))
            QVERIFY2(!zepReplacingFile::isLeftover(QFileInfo(rig.unitRoot + QLatin1Char('/') + name)), qPrintable(name));

        zepPnd again;
        QVERIFY(again.pndConnect(rig.unitRoot));
        QCOMPARE(leftovers(rig.unitRoot), QStringList());
        QVERIFY2(whole(usr, &bad), qPrintable(bad));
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
        qInfo("%s: %d of %d killed rounds left a temporary sibling before the connection", name,
              tally.killedWithLeftover, rounds());
    }

private slots:
    // Leftovers planted as a killed write leaves them (QSaveFile's names of
    // earlier versions too): a backup leaves them out and the next
    // connection removes them; look-alikes that are not provably ours stay.
    void plantedLeftovers()
    {
        DemoRig rig;
        const QString unit = rig.unitRoot;
        const QString outside = rig.fx.path(QStringLiteral("outside.txt"));
        QVERIFY(insttest::Fixture::write(outside, "canary"));
        QVERIFY(insttest::Fixture::write(unit + QStringLiteral("/USR/Settings.ini"), "settings"));
        QVERIFY(insttest::Fixture::write(unit + QStringLiteral("/USR/AddrBook.abx"), "book"));
        const QStringList ours{QStringLiteral("SYS/RestorePoint.txt.AbCdEf"), QStringLiteral("MAP/MapLoad.xml.QwErTy"),
                               QStringLiteral("USR/AddrBook.abx.ZxCvBn"), QStringLiteral("USR/Settings.ini.0123abcd")};
        const QStringList kept{QStringLiteral("USR/Settings.ini.backup"), QStringLiteral("USR/Other.txt.AbCdEf")};
        for (const QString &name : ours + kept)
            QVERIFY(insttest::Fixture::write(unit + QLatin1Char('/') + name, "left"));
        QVERIFY(QFile::link(outside, unit + QStringLiteral("/MAP/MapLoad.xml.LiNkEd")));

        const QString archive = rig.fx.path(QStringLiteral("planted.mbk"));
        QVERIFY(rig.pnd.saveBackup(archive));
        const QStringList names = archived(archive);
        for (const QString &name : ours)
            QVERIFY2(!names.contains(name), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(names.contains(name), qPrintable(name));

        zepPnd again;
        QVERIFY(again.pndConnect(unit));
        for (const QString &name : ours)
            QVERIFY2(!QFileInfo::exists(unit + QLatin1Char('/') + name), qPrintable(name));
        for (const QString &name : kept)
            QCOMPARE(insttest::Fixture::read(unit + QLatin1Char('/') + name), QByteArray("left"));
        QVERIFY(QFileInfo(unit + QStringLiteral("/MAP/MapLoad.xml.LiNkEd")).isSymLink());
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
    }
};

ZW_TEST(TestKilled)
#include "tst_killed.moc"
