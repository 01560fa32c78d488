// Install file groups: the record and its version gates, the run order of
// pre-actions, own copy and post-actions, the stop at the first failure,
// sizing, and the progress passed on.
#include "zwtest.h"

#include "installfixture.h"
#include "installpackage.h"
#include "zepInstallAction.h"
#include "zepInstallFileGroup.h"
#include "zepInstallVersion.h"
#include "zepMFCArchive.h"

#include <memory>

using insttest::Fixture;
using pkgtest::Action;
using pkgtest::Group;

namespace {

// The group as the archive reader makes it, from the writer's bytes.
std::unique_ptr<zepInstallFileGroup> readGroup(const Fixture &fx, const QByteArray &bytes, qint32 *after = nullptr)
{
    // Each call in a test uses the same group.bin, so a second group overwrites the bytes of the
    // first. That does no harm, because the first group has been read in full by then and the
    // archive is local to this call.
    const QString path = fx.path(QStringLiteral("group.bin"));
    Fixture::write(path, bytes);
    zepMFCArchive archive(path);
    auto group = std::make_unique<zepInstallFileGroup>();
    group->ReadData(archive);
    // The integer is taken from where ReadData stopped, so it matches what the caller appended
    // only if the reader consumed exactly one record.
    if (after)
        *after = archive.readInt();
    return group;
}

// Sends the group through the writer and the reader instead of setting fields directly, so the
// tests run on what a package would deliver. The context then ties the device paths to folders:
// the tests expect \HDD\MAP to end up as MAP below fx.unit.
std::unique_ptr<zepInstallFileGroup> makeGroup(Fixture &fx, const Group &g)
{
    pkgtest::Archive a;
    pkgtest::writeGroup(a, g);
    auto group = readGroup(fx, a.bytes);
    group->setContext(fx.package, fx.unit, fx.sd, QStringLiteral("5.20"), QStringLiteral("100"));
    return group;
}

} // namespace

// The test functions share no state. Each builds its own Fixture, so files left by one can't
// change the sizes, logs or errors another one checks.
class TestInstallFileGroup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with readsRecordVersions by the _data suffix, so the two must be renamed
    // together.
    void readsRecordVersions_data()
    {
        QTest::addColumn<int>("recordVersion");
        QTest::addColumn<bool>("otherTag");
        QTest::newRow("version 0") << 0 << false;
        QTest::newRow("version 1") << 1 << false;
        QTest::newRow("version 2") << 2 << false;
        QTest::newRow("version 7") << 7 << false;
        QTest::newRow("version 2, other class tag") << 2 << true;
    }

    // All rows fill the group the same way, and only the version decides what comes back: the
    // further flag and text from 1 on, the version check and its ranges from 2 on. Version 7 is
    // therefore expected to read just like version 2.
    void readsRecordVersions()
    {
        QFETCH(int, recordVersion);
        QFETCH(bool, otherTag);

        Fixture fx;
        Group g;
        g.name = "Maps";
        g.recordVersion = recordVersion;
        g.checkProductId = true;
        g.productIds = "40,77";
        g.source = "MAPS";
        g.destination = "\\HDD\\MAP";
        g.furtherFlag = true;
        g.furtherText = "note";
        g.checkVersion = true;
        g.versions = {pkgtest::range(200, 299), pkgtest::exact(215)};
        g.pre = {{2, "\\HDD\\MAP\\*.old", ""}};
        g.post = {{3, "\\HDD\\a", "\\HDD\\b"}, {8, "\\HDD\\c", "c"}};
        pkgtest::Archive a;
        pkgtest::writeGroup(a, g);
        // A marker behind the record. If a version gate reads a field too many or too few, the
        // next integer is no longer 4711.
        a.i32(4711);
        QByteArray bytes = a.bytes;
        // The replacement has the same length as the original, so only the tag differs and the
        // fields behind it stay at their offsets.
        if (otherTag)
            bytes.replace("CFileGroup", "CFileGrouq");

        qint32 after = 0;
        const auto group = readGroup(fx, bytes, &after);
        QCOMPARE(after, 4711);
        QCOMPARE(group->recordVersion(), recordVersion);
        QCOMPARE(group->groupName(), QStringLiteral("Maps"));
        QVERIFY(group->checkProductId());
        QCOMPARE(group->productIds(), QStringLiteral("40,77"));
        QCOMPARE(group->source(), QStringLiteral("MAPS"));
        QCOMPARE(group->destination(), QStringLiteral("\\HDD\\MAP"));
        QCOMPARE(group->furtherFlag(), recordVersion > 0);
        QCOMPARE(group->furtherText(), recordVersion > 0 ? QStringLiteral("note") : QString());
        QCOMPARE(group->checkVersion(), recordVersion > 1);
        QCOMPARE(group->versions().size(), recordVersion > 1 ? 2 : 0);
        QCOMPARE(group->preActions().size(), 1);
        QCOMPARE(group->preActions().at(0)->source(), QStringLiteral("\\HDD\\MAP\\*.old"));
        QCOMPARE(group->postActions().size(), 2);
        QCOMPARE(group->postActions().at(1)->kind(), 8);
        // A wrong tag is reported but doesn't end the read: the row with the other tag must pass
        // all the field checks above as well.
        QCOMPARE(group->lastError(),
                 otherTag ? QStringLiteral("FileGroup.ReadData Error: PID is not correct!") : QString());
    }

    void shortRecordStopsItsLists()
    {
        Fixture fx;
        pkgtest::Archive a;
        a.header("CFileGroup", true).str("").i32(0).str("G").boolean(false).str("").str("").str("");
        // The data ends right after this word, which stands where the first action list begins.
        // The reader must give up at the end of the data instead of trusting the number; one
        // started action is tolerated, and the second list has to stay empty.
        a.word(65535);
        const auto group = readGroup(fx, a.bytes);
        QVERIFY(group->preActions().size() <= 1);
        QCOMPARE(group->postActions().size(), 0);
    }

    void runsPreCopyPost()
    {
        Fixture fx;
        Fixture::write(fx.unit + QStringLiteral("/APP/settings.ini"), "device settings");
        Fixture::write(fx.unit + QStringLiteral("/MAP/old.img"), "old map");
        Fixture::write(fx.package + QStringLiteral("/MAPS/new.img"), "new map");
        Group g;
        g.source = "MAPS";
        g.destination = "\\HDD\\MAP";
        // Kind 8 saves a device file into the package folder, kind 2 deletes by pattern and kind 3
        // renames. The delete has to come before the group's own copy: run later, \*.img would
        // also take new.img, and the rename would find nothing.
        g.pre = {{8, "\\HDD\\APP\\settings.ini", "saved/settings.ini"}, {2, "\\HDD\\MAP\\*.img", ""}};
        g.post = {{3, "\\HDD\\MAP\\new.img", "\\HDD\\MAP\\current.img"}};
        const auto group = makeGroup(fx, g);
        // 15 bytes of settings.ini saved by the pre-action plus 7 bytes of new.img. Delete and
        // rename add nothing to the size.
        QCOMPARE(group->getCopySize(), qint64(15 + 7));

        QSignalSpy progress(group.get(), &zepInstallFileGroup::copyProgress);
        QVERIFY(group->execute());
        QCOMPARE(Fixture::read(fx.package + QStringLiteral("/saved/settings.ini")), QByteArray("device settings"));
        QVERIFY(!QFileInfo::exists(fx.unit + QStringLiteral("/MAP/old.img")));
        QCOMPARE(Fixture::read(fx.unit + QStringLiteral("/MAP/current.img")), QByteArray("new map"));
        // One signal for the file the pre-action saves and one for new.img, whose third argument
        // is its 7 bytes.
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(1).at(2).toLongLong(), qint64(7));
        const QStringList log = group->getLogLines();
        QCOMPARE(log.size(), 5);
        QVERIFY(log.at(0).startsWith(QStringLiteral("copy\t")));
        QVERIFY(log.at(1).startsWith(QStringLiteral("delete\t")));
        QVERIFY(log.at(3).startsWith(QStringLiteral("copy\t%1/MAPS/new.img").arg(fx.package)));
        QVERIFY(log.at(4).startsWith(QStringLiteral("rename\t")));

        // A second run adds its entries to the first run's.
        group->execute();
        QCOMPARE(group->getLogLines().size() > 5, true);
    }

    void failingPreActionStopsGroup()
    {
        Fixture fx;
        Fixture::write(fx.package + QStringLiteral("/MAPS/new.img"), "new map");
        Group g;
        g.source = "MAPS";
        g.destination = "\\HDD\\MAP";
        g.pre = {{3, "\\HDD\\none.ini", "\\HDD\\other.ini"}};
        g.post = {{8, "\\HDD\\x", "x"}};
        const auto group = makeGroup(fx, g);
        QVERIFY(!group->execute());
        // A failed pre-action leaves the error text empty, so callers have to go by the result of
        // execute.
        QCOMPARE(group->getErrorText(), QString());
        QVERIFY(!QFileInfo::exists(fx.unit + QStringLiteral("/MAP")));
        // The single entry comes from the failed rename; neither the copy nor the post-action got
        // as far as logging.
        QCOMPARE(group->getLogLines().size(), 1);
    }

    void failingCopyKeepsEarlierFiles()
    {
        Fixture fx;
        for (const char *name : {"a.img", "b.img", "c.img"})
            Fixture::write(fx.package + QStringLiteral("/MAPS/") + name, "x");
        // Writing a file below b.img turns that name into a folder on the device, so opening it as
        // a file fails. The copy goes by name: a.img is through, b.img fails and c.img is never
        // reached.
        Fixture::write(fx.unit + QStringLiteral("/MAP/b.img/in-the-way"), "x");
        Group g;
        g.source = "MAPS";
        g.destination = "\\HDD\\MAP";
        g.post = {{3, "\\HDD\\MAP\\a.img", "\\HDD\\MAP\\renamed.img"}};
        const auto group = makeGroup(fx, g);
        QVERIFY(!group->execute());
        QCOMPARE(group->getErrorText(), QStringLiteral("Could not open %1/MAP/b.img: Is a directory").arg(fx.unit));
        QCOMPARE(group->lastError(), group->getErrorText());
        // Nothing is rolled back. The file copied before the failure stays, and the post-action
        // that would rename it doesn't run.
        QVERIFY(QFileInfo::exists(fx.unit + QStringLiteral("/MAP/a.img")));
        QVERIFY(!QFileInfo::exists(fx.unit + QStringLiteral("/MAP/c.img")));
        QVERIFY(!QFileInfo::exists(fx.unit + QStringLiteral("/MAP/renamed.img")));
    }

    void emptySourceCopiesWholePackage()
    {
        Fixture fx;
        Fixture::write(fx.package + QStringLiteral("/one.txt"), "1");
        Fixture::write(fx.package + QStringLiteral("/deep/er/two.txt"), "22");
        Group g;
        g.source = "";
        g.destination = "\\HDD\\ALL";
        const auto group = makeGroup(fx, g);
        // 1 byte of one.txt plus 2 of two.txt in the nested folder. The group.bin written by
        // readGroup isn't counted, so it has to stay outside the package folder.
        QCOMPARE(group->getCopySize(), qint64(3));
        QVERIFY(group->execute());
        QCOMPARE(Fixture::read(fx.unit + QStringLiteral("/ALL/one.txt")), QByteArray("1"));
        QCOMPARE(Fixture::read(fx.unit + QStringLiteral("/ALL/deep/er/two.txt")), QByteArray("22"));
    }

    void missingSourceCopiesNothing()
    {
        Fixture fx;
        Fixture::write(fx.unit + QStringLiteral("/x.ini"), "x");
        Group g;
        g.source = "NONE";
        g.destination = "\\HDD\\MAP";
        // Deleting a missing file counts as done, while renaming one fails, so the third action is
        // not reached.
        g.pre = {{2, "\\HDD\\none", ""}, {3, "\\HDD\\none", "\\HDD\\b"}, {12, "none.exe", ""}};
        const auto group = makeGroup(fx, g);
        QCOMPARE(group->getCopySize(), qint64(0));
        // The Rename of a missing file fails; the group stops there.
        QVERIFY(!group->execute());
        // Without actions, a missing source folder alone is no failure: there is nothing to copy
        // and execute succeeds.
        Group plain;
        plain.source = "NONE";
        QVERIFY(makeGroup(fx, plain)->execute());
    }

    void destinationWithoutDriveIsReported()
    {
        Fixture fx;
        Group g;
        g.source = "NONE";
        g.destination = "\\SDMMC Card\\MAP";
        const auto group = makeGroup(fx, g);
        // Replaces the context set by makeGroup with one that has no SD folder, so the card's
        // drive name can't be resolved.
        group->setContext(fx.package, fx.unit, QString(), QString(), QString());
        // The size is 0 here just as for a missing source; only lastError tells the two apart.
        QCOMPARE(group->getCopySize(), qint64(0));
        QCOMPARE(group->lastError(), QStringLiteral("Normalize Error: SD Drive not found"));
        // Past the C++ escapes, the inputs hold two backslashes after C: and four between a and b.
        // Each run shrinks to one, and the parts are joined with a forward slash, giving
        // C:\pkg/a\b.
        QCOMPARE(group->Normalize(QStringLiteral("C:\\\\pkg"), QStringLiteral("a\\\\\\\\b")), QStringLiteral("C:\\pkg/a\\b"));
    }
};

ZW_TEST(TestInstallFileGroup)
#include "tst_installfilegroup.moc"
