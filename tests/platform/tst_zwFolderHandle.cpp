// A folder reached without following links: a link anywhere on the way, or
// at the entry opened, is refused; a link is renamed over or removed as the
// link, never through it.
#include "zwtest.h"

#include "zwFolderHandle.h"
#include "zwforeign.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The bytes live in a temporary, so the callers below use constData() only within the same full
// expression; a pointer kept longer would dangle.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Opens by name and so follows links, which the checks on "outside" and on held paths rely on. A
// file that can't be opened gives "(missing)", so it is told apart from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Makes the parent folders first; a failed mkpath is not checked, as the open then fails and gives
// false. An existing file is emptied and rewritten.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// The tests share one tree, built once, and run in the order declared, so what one leaves behind
// the next one finds: entries() turns unit/a/link.txt into a plain file for good, and
// belowAHeldFolder() leaves unit/made/x/y. A new test should use names of its own or tidy up after
// itself.
class TestFolderHandle : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Canonical path of m_dir, set in initTestCase(). With a link left in it, each open would stop
    // with ELOOP before it reached the part under test.
    QString m_real;

    QString at(const QString &name) const { return m_real + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The walk starts at "/": the test folder's own path without links.
        m_real = QFileInfo(m_dir.path()).canonicalFilePath();
        // "unit" is the tree worked in and "outside" the place its links lead to. The text
        // "canary" must survive each test: if it changes, something was written through a link.
        QVERIFY(writeAll(at(QStringLiteral("unit/a/file.txt")), "inside"));
        QVERIFY(writeAll(at(QStringLiteral("outside/file.txt")), "canary"));
        QVERIFY(QFile::link(at(QStringLiteral("outside")), at(QStringLiteral("unit/linked"))));
        QVERIFY(QFile::link(at(QStringLiteral("outside/file.txt")), at(QStringLiteral("unit/a/link.txt"))));
    }

    void opens_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        // Error 0 stands for an open that succeeds.
        QTest::newRow("plain folders") << "unit/a" << 0;
        QTest::newRow("a folder link") << "unit/linked" << ELOOP;
        // "outside" has no "deeper", so a walk that followed the link would end in ENOENT; ELOOP
        // shows that it stopped at the link.
        QTest::newRow("a link on the way") << "unit/linked/deeper" << ELOOP;
        QTest::newRow("a file") << "unit/a/file.txt" << ENOTDIR;
        QTest::newRow("missing") << "unit/none" << ENOENT;
        // Plain resolution would lead to the existing unit/a, so EINVAL shows that the ".." itself
        // is refused.
        QTest::newRow("dot-dot") << "unit/a/../a" << EINVAL;
    }
    void opens()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        zwFolderHandle folder;
        // Cleared so that a number left by an earlier call can't pass for this one's.
        errno = 0;
        const bool opened = folder.open(native(at(path)).constData());
        QCOMPARE(opened, error == 0);
        QCOMPARE(folder.isOpen(), opened);
        if (!opened)
            QCOMPARE(errno, error);
    }

    void relativePathRefused()
    {
        zwFolderHandle folder;
        QVERIFY(!folder.open("unit/a"));
        // EINVAL, not ENOENT: the path is refused for not starting at "/", not because a lookup
        // failed.
        QCOMPARE(errno, EINVAL);
    }

    // Entries of an opened folder: a link is never written through.
    void entries()
    {
        zwFolderHandle folder;
        QVERIFY(folder.open(native(at(QStringLiteral("unit/a"))).constData()));
        struct stat status {};
        QVERIFY(folder.stat("link.txt", status));
        // The entry itself is described; had the link been followed, the mode would be that of a
        // regular file.
        QVERIFY(S_ISLNK(status.st_mode));

        // With O_TRUNC, following the link would empty outside/file.txt at the open itself, before
        // any write; the canary check at the end would show it.
        QCOMPARE(folder.openFile("link.txt", O_WRONLY | O_TRUNC), -1);
        QCOMPARE(errno, ELOOP);
        // A link counts as an entry that exists, wherever it leads.
        QCOMPARE(folder.createNew("link.txt", 0600), -1);
        QCOMPARE(errno, EEXIST);

        const int fd = folder.createNew("new.tmp", 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "new", 3), ssize_t(3));
        ::close(fd);
        QVERIFY(folder.rename("new.tmp", "link.txt"));
        QCOMPARE(readAll(at(QStringLiteral("unit/a/link.txt"))), QByteArray("new"));
        // The text alone proves little, since a write through the link would read back as "new"
        // too. That the name is no longer a link shows the link was replaced.
        QVERIFY(!QFileInfo(at(QStringLiteral("unit/a/link.txt"))).isSymLink());

        // The rename used up the first link, so removal gets a fresh one.
        QVERIFY(QFile::link(at(QStringLiteral("outside/file.txt")), at(QStringLiteral("unit/a/again.txt"))));
        QVERIFY(folder.remove("again.txt"));
        // isSymLink() looks at the entry itself, so false here means the link is gone.
        QVERIFY(!QFileInfo(at(QStringLiteral("unit/a/again.txt"))).isSymLink());
        QCOMPARE(readAll(at(QStringLiteral("outside/file.txt"))), QByteArray("canary"));
    }

    // Folders below a held one: reached, made, listed, moved between and
    // removed without following a link; a move never replaces an entry.
    void belowAHeldFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("create");
        QTest::addColumn<int>("error");
        QTest::newRow("existing") << "a" << false << 0;
        // An empty relative path opens the held folder again.
        QTest::newRow("itself") << "" << false << 0;
        QTest::newRow("made on the way") << "made/x/y" << true << 0;
        QTest::newRow("a folder link") << "linked" << false << ELOOP;
        // Following the link would make outside/new, which the test looks for after each row.
        QTest::newRow("made below a folder link") << "linked/new" << true << ELOOP;
        QTest::newRow("missing, not made") << "none/x" << false << ENOENT;
        // The path stays inside "unit" and is refused all the same.
        QTest::newRow("dot-dot") << "a/.." << false << EINVAL;
    }
    void belowAHeldFolder()
    {
        QFETCH(QString, relative);
        QFETCH(bool, create);
        QFETCH(int, error);
        zwFolderHandle unit;
        QVERIFY(unit.open(native(at(QStringLiteral("unit"))).constData()));
        zwFolderHandle below;
        errno = 0;
        // openBelow() starts from the folder "unit" holds; "create" decides whether missing
        // folders are made on the way.
        QCOMPARE(below.openBelow(unit, native(relative).constData(), create), error == 0);
        if (error)
            QCOMPARE(errno, error);
        QVERIFY(!QFileInfo::exists(at(QStringLiteral("outside/new"))));
        QCOMPARE(readAll(at(QStringLiteral("outside/file.txt"))), QByteArray("canary"));
    }

    void changesBelowAHeldFolder()
    {
        zwFolderHandle unit;
        QVERIFY(unit.open(native(at(QStringLiteral("unit"))).constData()));
        QVERIFY(unit.makeFolder("box"));
        QVERIFY(unit.makeFolder("box")); // there already
        // "linked" leads to a folder but is not one, so unlike the second "box" it does not count
        // as there already.
        QVERIFY(!unit.makeFolder("linked"));
        QCOMPARE(errno, EEXIST);
        zwFolderHandle box;
        QVERIFY(box.openBelow(unit, "box", false));
        QVERIFY(writeAll(at(QStringLiteral("unit/box/one.txt")), "one"));
        QVERIFY(writeAll(at(QStringLiteral("unit/two.txt")), "two"));
        std::vector<std::string> names;
        QVERIFY(box.list(names));
        // Only the entry's bare name is listed: no "." or "..", and not two.txt, which still lies
        // in "unit".
        QCOMPARE(names, std::vector<std::string>{"one.txt"});
        QVERIFY(!unit.moveTo("two.txt", box, "one.txt"));
        QCOMPARE(errno, EEXIST);
        QCOMPARE(readAll(at(QStringLiteral("unit/box/one.txt"))), QByteArray("one"));
        // This also shows that the refused move left its source in place.
        QVERIFY(unit.moveTo("two.txt", box, "two.txt"));
        QCOMPARE(readAll(at(QStringLiteral("unit/box/two.txt"))), QByteArray("two"));
        QVERIFY(!unit.removeFolder("box"));
        QCOMPARE(errno, ENOTEMPTY);
        // The link is judged as a link, so the answer is ENOTDIR whatever the folder behind it
        // holds.
        QVERIFY(!unit.removeFolder("linked"));
        QCOMPARE(errno, ENOTDIR);
        QVERIFY(QFileInfo(at(QStringLiteral("unit/linked"))).isSymLink());
        QVERIFY(box.remove("one.txt") && box.remove("two.txt"));
        // Works only now that both files are gone; "box" is still open, which does not prevent the
        // removal.
        QVERIFY(unit.removeFolder("box"));
    }

    // A file made locked: a second lock on it (another descriptor, as a
    // sweep takes) is refused until the maker closes it.
    void createdLocked()
    {
        zwFolderHandle folder;
        QVERIFY(folder.open(native(at(QStringLiteral("unit/a"))).constData()));
        const int fd = folder.createLocked("locked.tmp", 0600);
        QVERIFY(fd >= 0);
        QVERIFY(folder.holds("locked.tmp", fd));
        // The taken name is reported at once, with no wait for the lock on it.
        QCOMPARE(folder.createLocked("locked.tmp", 0600), -1);
        QCOMPARE(errno, EEXIST);
        // A separate open in the same process: the lock has to belong to the open file, as one
        // kept per process would not conflict here.
        const int other = folder.openFile("locked.tmp", O_RDONLY);
        QVERIFY(other >= 0);
        // With false the call must return rather than wait: this same thread holds the lock, so
        // waiting would never end.
        QVERIFY(!zwFolderHandle::lockFile(other, false));
        zwFolderHandle::closeFile(fd);
        QVERIFY(zwFolderHandle::lockFile(other, false));
        zwFolderHandle::closeFile(other);
        QVERIFY(folder.remove("locked.tmp"));
    }

    // The hook runs after the caller's checks and before the walk: a folder
    // swapped for a link right then is refused.
    void linkPlantedBeforeTheWalk()
    {
        // Static, because the hook's lambda captures nothing and still needs both paths.
        static QString unit;
        static QString outside;
        unit = at(QStringLiteral("swapped"));
        outside = at(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(unit));
        zwFolderHandle::beforeOpen = [](const char *) {
            QDir(unit).removeRecursively();
            QFile::link(outside, unit);
        };
        // The hook is shared by all handles. Without the guard, a check failing early would leave
        // it set, and later opens would go on replacing the folder.
        auto unhook = qScopeGuard([] { zwFolderHandle::beforeOpen = nullptr; });
        zwFolderHandle folder;
        QVERIFY(!folder.open(native(unit).constData()));
        QCOMPARE(errno, ELOOP);
        // Shows that the hook did run, and that the refused open left the link as it was.
        QVERIFY(QFileInfo(unit).isSymLink());
    }

    // A path through a folder held ("/proc/self/fd/<n>/...") is walked from
    // the descriptor: the folder's name moved and another folder put in its
    // place changes nothing; links below it are refused as anywhere.
    void heldPaths_data()
    {
        QTest::addColumn<QString>("below");
        QTest::addColumn<int>("error");
        QTest::newRow("the folder itself") << "" << 0;
        QTest::newRow("a folder below") << "/a" << 0;
        // Only the held folder has "linked". A walk by name would reach the replacement, which
        // lacks it, and give ENOENT instead.
        QTest::newRow("a link below") << "/linked" << ELOOP;
        QTest::newRow("a file below") << "/a/file.txt" << ENOTDIR;
    }
    void heldPaths()
    {
        QFETCH(QString, below);
        QFETCH(int, error);
        const QString name = at(QStringLiteral("held"));
        QVERIFY(writeAll(name + QStringLiteral("/a/file.txt"), "ours"));
        QVERIFY(QFile::link(at(QStringLiteral("outside")), name + QStringLiteral("/linked")));
        zwFolderHandle held;
        QVERIFY(held.open(native(name).constData()));
        // Taken before the rename, so it has to go on leading to the folder opened, not to
        // whatever takes over its name.
        const QString path = QString::fromStdString(held.path());
        QVERIFY(zwFolderHandle::isHeldPath(native(path + below).constData()));
        QVERIFY(QDir().rename(name, name + QStringLiteral(".moved")));
        // The replacement has the same a/file.txt, so opening by name would succeed too; only the
        // text, "ours" or "theirs", tells the two apart.
        QVERIFY(writeAll(name + QStringLiteral("/a/file.txt"), "theirs"));
        // Each row builds the same names again; a "linked" or "held.moved" left over would make
        // the next row's link or rename fail.
        const auto tidy = qScopeGuard([name] {
            QDir(name).removeRecursively();
            QDir(name + QStringLiteral(".moved")).removeRecursively();
        });
        zwFolderHandle folder;
        errno = 0;
        QCOMPARE(folder.open(native(path + below).constData()), error == 0);
        if (error != 0) {
            QCOMPARE(errno, error);
            return;
        }
        // What is read there is ours, whatever stands at the name now.
        const QString file = below.isEmpty() ? QStringLiteral("/a/file.txt") : QStringLiteral("/file.txt");
        // For "" the folder opened is the held one and the file is a/file.txt below it; for "/a"
        // it is file.txt directly.
        QCOMPARE(readAll(QString::fromStdString(folder.path()) + file), QByteArray("ours"));
    }

    void heldPathNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("held");
        // The test opens no descriptor 7: the path is judged by its form alone.
        QTest::newRow("a descriptor") << "/proc/self/fd/7" << true;
        QTest::newRow("below one") << "/proc/self/fd/7/a/b" << true;
        QTest::newRow("no number") << "/proc/self/fd/" << false;
        // The digits must run up to a slash or the end of the path.
        QTest::newRow("not a number") << "/proc/self/fd/7x/a" << false;
        QTest::newRow("another process") << "/proc/1/fd/7" << false;
        QTest::newRow("a name") << "/tmp/x" << false;
    }
    void heldPathNames()
    {
        QFETCH(QString, path);
        QFETCH(bool, held);
        QCOMPARE(zwFolderHandle::isHeldPath(native(path).constData()), held);
    }

    // A held path through a file, not a folder, is refused.
    void heldPathOfAFile()
    {
        // A plain open, as the handle itself refuses to open a file.
        const int fd = ::open(native(at(QStringLiteral("unit/a/file.txt"))).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        zwFolderHandle folder;
        QVERIFY(!folder.open(zwFolderHandle::descriptorPath(fd).c_str()));
        QCOMPARE(errno, ENOTDIR);
        ::close(fd);
    }

    // Taking another handle over keeps the descriptor's number, so a path
    // made earlier leads to the new folder.
    void takeOverKeepsTheNumber()
    {
        zwFolderHandle first;
        QVERIFY(first.open(native(at(QStringLiteral("unit"))).constData()));
        // A copy made before the takeover, to be compared and read through afterwards.
        const std::string path = first.path();
        zwFolderHandle second;
        QVERIFY(second.open(native(at(QStringLiteral("outside"))).constData()));
        QVERIFY(first.takeOver(second));
        // The handle taken from is left empty, so the folder has one owner.
        QVERIFY(!second.isOpen());
        QCOMPARE(first.path(), path);
        // The old path now reads the file in "outside", though it was made while "first" held
        // "unit".
        QCOMPARE(readAll(QString::fromStdString(path) + QStringLiteral("/file.txt")), QByteArray("canary"));
    }

    // Only a plain file of the user's is opened; what is opened is that
    // file (owned by another user: really when root, else by the seam).
    void ownFileForReading_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("the user's file") << "own" << 0;
        QTest::newRow("another user's file") << "foreign" << EPERM;
        QTest::newRow("a link to the user's file") << "link" << ELOOP;
        QTest::newRow("a FIFO") << "fifo" << EINVAL;
        QTest::newRow("nothing") << "none" << ENOENT;
    }
    void ownFileForReading()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        const QString folder = at(QStringLiteral("own"));
        // The rows share this folder, so the x.mbk of the row before has to go.
        QDir(folder).removeRecursively();
        QVERIFY(writeAll(folder + QStringLiteral("/mine.mbk"), "mine"));
        const QString name = folder + QStringLiteral("/x.mbk");
        // Clears the owner seam even when a check fails, or later tests would see a foreign owner.
        const auto unseam = qScopeGuard([] { zwOwnerSeam = nullptr; });
        if (kind == QLatin1String("own") || kind == QLatin1String("foreign")) {
            QVERIFY(writeAll(name, "x"));
            if (kind == QLatin1String("foreign"))
                zwtest::giveToAnother(name);
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(folder + QStringLiteral("/mine.mbk"), name));
        } else if (kind == QLatin1String("fifo")) {
            // The FIFO has no writer, and a plain blocking open for reading would wait for one:
            // the call must refuse it without hanging. For "none" no branch applies, and x.mbk
            // stays missing.
            QCOMPARE(::mkfifo(native(name).constData(), 0600), 0);
        }
        zwFolderHandle held;
        QVERIFY(held.open(native(folder).constData()));
        errno = 0;
        const int fd = held.openOwnForReading("x.mbk");
        QCOMPARE(fd >= 0, error == 0);
        if (fd < 0)
            QCOMPARE(errno, error);
        // Reached with -1 in the refused rows as well.
        zwFolderHandle::closeFile(fd);
    }

    // The folder itself locked: a second lock on it, by another open of
    // the folder, is refused until the first goes.
    void folderLock()
    {
        zwFolderHandle first;
        zwFolderHandle second;
        QVERIFY(first.open(native(at(QStringLiteral("unit"))).constData()));
        // Opened separately, not shared with "first", so the two locks can conflict within one
        // process.
        QVERIFY(second.open(native(at(QStringLiteral("unit"))).constData()));
        QVERIFY(first.lockFolder(false));
        QVERIFY(!second.lockFolder(false));
        QCOMPARE(errno, EWOULDBLOCK);
        // Closing the handle is what gives up the lock; there is no separate unlock.
        first.close();
        QVERIFY(second.lockFolder(false));
    }
};

ZW_TEST(TestFolderHandle)
#include "tst_zwFolderHandle.moc"
