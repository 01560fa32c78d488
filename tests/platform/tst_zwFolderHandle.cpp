// A folder reached without following links: a link anywhere on the way, or
// at the entry opened, is refused; a link is renamed over or removed as the
// link, never through it.
#include "zwtest.h"

#include "zwFolderHandle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestFolderHandle : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_real;

    QString at(const QString &name) const { return m_real + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The walk starts at "/": the test folder's own path without links.
        m_real = QFileInfo(m_dir.path()).canonicalFilePath();
        QVERIFY(writeAll(at(QStringLiteral("unit/a/file.txt")), "inside"));
        QVERIFY(writeAll(at(QStringLiteral("outside/file.txt")), "canary"));
        QVERIFY(QFile::link(at(QStringLiteral("outside")), at(QStringLiteral("unit/linked"))));
        QVERIFY(QFile::link(at(QStringLiteral("outside/file.txt")), at(QStringLiteral("unit/a/link.txt"))));
    }

    void opens_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::newRow("plain folders") << "unit/a" << 0;
        QTest::newRow("a folder link") << "unit/linked" << ELOOP;
        QTest::newRow("a link on the way") << "unit/linked/deeper" << ELOOP;
        QTest::newRow("a file") << "unit/a/file.txt" << ENOTDIR;
        QTest::newRow("missing") << "unit/none" << ENOENT;
        QTest::newRow("dot-dot") << "unit/a/../a" << EINVAL;
    }
    void opens()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        zwFolderHandle folder;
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
        QCOMPARE(errno, EINVAL);
    }

    // Entries of an opened folder: a link is never written through.
    void entries()
    {
        zwFolderHandle folder;
        QVERIFY(folder.open(native(at(QStringLiteral("unit/a"))).constData()));
        struct stat status {};
        QVERIFY(folder.stat("link.txt", status));
        QVERIFY(S_ISLNK(status.st_mode));

        QCOMPARE(folder.openFile("link.txt", O_WRONLY | O_TRUNC), -1);
        QCOMPARE(errno, ELOOP);
        QCOMPARE(folder.createNew("link.txt", 0600), -1);
        QCOMPARE(errno, EEXIST);

        const int fd = folder.createNew("new.tmp", 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "new", 3), ssize_t(3));
        ::close(fd);
        QVERIFY(folder.rename("new.tmp", "link.txt"));
        QCOMPARE(readAll(at(QStringLiteral("unit/a/link.txt"))), QByteArray("new"));
        QVERIFY(!QFileInfo(at(QStringLiteral("unit/a/link.txt"))).isSymLink());

        QVERIFY(QFile::link(at(QStringLiteral("outside/file.txt")), at(QStringLiteral("unit/a/again.txt"))));
        QVERIFY(folder.remove("again.txt"));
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
        QTest::newRow("itself") << "" << false << 0;
        QTest::newRow("made on the way") << "made/x/y" << true << 0;
        QTest::newRow("a folder link") << "linked" << false << ELOOP;
        QTest::newRow("made below a folder link") << "linked/new" << true << ELOOP;
        QTest::newRow("missing, not made") << "none/x" << false << ENOENT;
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
        QVERIFY(!unit.makeFolder("linked"));
        QCOMPARE(errno, EEXIST);
        zwFolderHandle box;
        QVERIFY(box.openBelow(unit, "box", false));
        QVERIFY(writeAll(at(QStringLiteral("unit/box/one.txt")), "one"));
        QVERIFY(writeAll(at(QStringLiteral("unit/two.txt")), "two"));
        std::vector<std::string> names;
        QVERIFY(box.list(names));
        QCOMPARE(names, std::vector<std::string>{"one.txt"});
        QVERIFY(!unit.moveTo("two.txt", box, "one.txt"));
        QCOMPARE(errno, EEXIST);
        QCOMPARE(readAll(at(QStringLiteral("unit/box/one.txt"))), QByteArray("one"));
        QVERIFY(unit.moveTo("two.txt", box, "two.txt"));
        QCOMPARE(readAll(at(QStringLiteral("unit/box/two.txt"))), QByteArray("two"));
        QVERIFY(!unit.removeFolder("box"));
        QCOMPARE(errno, ENOTEMPTY);
        QVERIFY(!unit.removeFolder("linked"));
        QCOMPARE(errno, ENOTDIR);
        QVERIFY(QFileInfo(at(QStringLiteral("unit/linked"))).isSymLink());
        QVERIFY(box.remove("one.txt") && box.remove("two.txt"));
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
        QCOMPARE(folder.createLocked("locked.tmp", 0600), -1);
        QCOMPARE(errno, EEXIST);
        const int other = folder.openFile("locked.tmp", O_RDONLY);
        QVERIFY(other >= 0);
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
        static QString unit;
        static QString outside;
        unit = at(QStringLiteral("swapped"));
        outside = at(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(unit));
        zwFolderHandle::beforeOpen = [](const char *) {
            QDir(unit).removeRecursively();
            QFile::link(outside, unit);
        };
        auto unhook = qScopeGuard([] { zwFolderHandle::beforeOpen = nullptr; });
        zwFolderHandle folder;
        QVERIFY(!folder.open(native(unit).constData()));
        QCOMPARE(errno, ELOOP);
        QVERIFY(QFileInfo(unit).isSymLink());
    }
};

ZW_TEST(TestFolderHandle)
#include "tst_zwFolderHandle.moc"
