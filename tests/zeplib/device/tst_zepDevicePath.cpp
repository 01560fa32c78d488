// Case-insensitive resolution of device paths and their containment.
#include "devicetestsupport.h"
#include "zwtest.h"

#include "zepDevicePath.h"
#include "zwFolderHandle.h"

// Compares what the path functions return for folders built in temporary directories. resolve() is
// tested for spelling alone and isInside() on plain texts whose paths need not exist.
// resolveOnDrive() is tested for both together with symbolic links, first on a unit reached by
// name and then on one held open through zwFolderHandle. An empty result stands for a refused
// path.
class TestZepDevicePath : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // The names mix upper and lower case on purpose, so a result that merely repeats the
        // request can be told from one that took the spelling on disk.
        devtest::writeFile(m_dir.filePath(QStringLiteral("SYS/USBTRANS/Unit_ID.dat")), "x");
        devtest::writeFile(m_dir.filePath(QStringLiteral("app/.Hidden")), "x");
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << "SYS/USBTRANS/Unit_ID.dat" << "SYS/USBTRANS/Unit_ID.dat";
        QTest::newRow("other case") << "sys/UsbTrans/UNIT_ID.DAT" << "SYS/USBTRANS/Unit_ID.dat";
        QTest::newRow("backslashes") << "sys\\usbtrans\\unit_id.dat" << "SYS/USBTRANS/Unit_ID.dat";
        QTest::newRow("missing file") << "sys/usbtrans/RestorePoint.txt" << "SYS/USBTRANS/RestorePoint.txt";
        // Parts that exist take the spelling on disk. From the first one that is not found, the
        // rest stays as asked: Sys becomes SYS, while None/a.txt is kept.
        QTest::newRow("missing folder") << "Sys/None/a.txt" << "SYS/None/a.txt";
        // Directory listings leave out dot files unless told otherwise, so the lookup has to ask
        // for hidden entries too.
        QTest::newRow("hidden") << "APP/.hidden" << "app/.Hidden";
    }
    void resolve()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QCOMPARE(zepDevicePath::resolve(m_dir.path() + QLatin1Char('/') + asked),
                 m_dir.path() + QLatin1Char('/') + found);
    }

    void isInside_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("below") << "/media/u/UNIT" << "/media/u/UNIT/MAP" << true;
        QTest::newRow("itself") << "/media/u/UNIT/" << "/media/u/UNIT" << true;
        // A bare comparison of the beginnings would accept UNIT2 as part of UNIT; the match has to
        // end at a folder boundary.
        QTest::newRow("sibling prefix") << "/media/u/UNIT" << "/media/u/UNIT2/MAP" << false;
        // The path begins with the root as text but leads to /media/u/OTHER once the dots are
        // worked out.
        QTest::newRow("dotdot") << "/media/u/UNIT" << "/media/u/UNIT/../OTHER" << false;
        // An empty root contains nothing. Taken as a prefix it would match every path.
        QTest::newRow("empty root") << "" << "/MAP" << false;
        // This root already ends in its slash. Adding another would look for "//" and miss /etc.
        QTest::newRow("root folder") << "/" << "/etc" << true;
    }
    void isInside()
    {
        QFETCH(QString, root);
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QCOMPARE(zepDevicePath::isInside(root, path), inside);
    }

    // A unit with links (linkedUnit).
    void resolveOnDrive_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found"); // empty: refused
        QTest::addColumn<bool>("link");
        QTest::newRow("plain, other case") << "app/new.set" << "APP/new.set" << false;
        QTest::newRow("missing folders") << "NEW/deep/a.dat" << "NEW/deep/a.dat" << false;
        QTest::newRow("link off the unit") << "sys/usbtrans/Unit_ID.dat" << "" << true;
        // Neither x nor y.dat exists behind the link, so the refusal has to come from the link
        // above them and not from a look at the final target.
        QTest::newRow("link off the unit, missing file") << "SYS/x/y.dat" << "" << true;
        // A link that stays on the unit is accepted, and the result keeps the link's own name
        // instead of turning into APP/new.dat.
        QTest::newRow("link on the unit") << "Usr/new.dat" << "Usr/new.dat" << true;
        QTest::newRow("dangling link") << "Gone/a.dat" << "" << true;
        // Refused although no link is involved: the dots alone lead out of the unit.
        QTest::newRow("dotdot") << "APP/../../outside/a" << "" << false;
    }
    void resolveOnDrive()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QFETCH(bool, link);
        QTemporaryDir dir;
        const QString unit = linkedUnit(dir);
        QVERIFY(!unit.isEmpty());
        const QString path = unit + QLatin1Char('/') + asked;
        QCOMPARE(zepDevicePath::resolveOnDrive(unit, path),
                 found.isEmpty() ? QString() : unit + QLatin1Char('/') + found);
        // hasLink gets the resolved spelling, because a request such as "sys" would not name the
        // entry SYS on a case-sensitive file system.
        QCOMPARE(zepDevicePath::hasLink(unit, zepDevicePath::resolve(path)), link);
    }

    // The same unit held by its descriptor, then moved away and another
    // folder made at its name: what the held path leads to stays accepted,
    // and no link is, not even one that stays inside.
    void resolveOnDriveBelowAHeldFolder_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found"); // empty: refused
        QTest::newRow("plain, other case") << "app/a.set" << "APP/a.set";
        QTest::newRow("missing folders") << "NEW/deep/a.dat" << "NEW/deep/a.dat";
        QTest::newRow("link off the unit") << "sys/usbtrans/Unit_ID.dat" << "";
        // Accepted in the test by name, refused here. The link holds the full path of the old
        // name, so after the move it leads into the folder that took that name.
        QTest::newRow("link on the unit") << "Usr/new.dat" << "";
        QTest::newRow("dangling link") << "Gone/a.dat" << "";
        QTest::newRow("dotdot") << "APP/../../outside/a" << "";
    }
    void resolveOnDriveBelowAHeldFolder()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QTemporaryDir dir;
        const QString unit = linkedUnit(dir);
        QVERIFY(!unit.isEmpty());
        zwFolderHandle held;
        QVERIFY(held.open(QFile::encodeName(unit).constData()));
        // The root is taken from the open handle before the rename, and the paths below are built
        // on it. They follow the folder itself, wherever it is moved.
        const QString root = QString::fromStdString(held.path());
        QVERIFY(QDir().rename(unit, unit + QStringLiteral(".moved")));
        // Puts a folder with the same APP/a.set at the old name, so that name exists again but
        // belongs to a different folder.
        QVERIFY(devtest::writeFile(unit + QStringLiteral("/APP/a.set"), "theirs"));
        QCOMPARE(zepDevicePath::resolveOnDrive(root, root + QLatin1Char('/') + asked),
                 found.isEmpty() ? QString() : root + QLatin1Char('/') + found);
    }

private:
    // A unit in `dir` with links: "Sys" leads beside it, "Usr" to a folder
    // on it, "Gone" nowhere. Empty when it cannot be made.
    static QString linkedUnit(const QTemporaryDir &dir)
    {
        const QString unit = dir.filePath(QStringLiteral("UNIT"));
        // The order matters: writing APP/a.set creates the unit folder in which the links are then
        // placed. QFile::link takes the target first and the link's name second. "nothing" is not
        // created, which leaves Gone dangling.
        const bool made = devtest::writeFile(unit + QStringLiteral("/APP/a.set"), "x")
                          && devtest::writeFile(dir.filePath(QStringLiteral("outside/USBTRANS/Unit_ID.dat")), "x")
                          && QFile::link(dir.filePath(QStringLiteral("outside")), unit + QStringLiteral("/SYS"))
                          && QFile::link(unit + QStringLiteral("/APP"), unit + QStringLiteral("/Usr"))
                          && QFile::link(dir.filePath(QStringLiteral("nothing")), unit + QStringLiteral("/Gone"));
        return made ? unit : QString();
    }
};

ZW_TEST(TestZepDevicePath)
#include "tst_zepDevicePath.moc"
