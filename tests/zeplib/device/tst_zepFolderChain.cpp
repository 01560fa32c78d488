// A run of folders below one held folder: the walk to the next folder opens
// only the names after the part it shares with the last one, links leading
// out of the root are refused, and a folder checked once stays the one
// written into even when a link is planted at its name afterwards.
#include "zwtest.h"

#include "zepFolderChain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace {
QStringList g_opened;

void noteOpen(const char *path)
{
    g_opened << QString::fromUtf8(path);
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A new empty file `name` in the folder held.
bool touch(const zwFolderHandle *folder, const char *name)
{
    const int fd = folder ? folder->createNew(name, 0644) : -1;
    zwFolderHandle::closeFile(fd);
    return fd >= 0;
}

QStringList split(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}
} // namespace

class TestZepFolderChain : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_real;

    QString at(const QString &name) const { return m_real + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_real = QFileInfo(m_dir.path()).canonicalFilePath();
    }
    void cleanup() { zwFolderHandle::beforeOpen = nullptr; }

    // Each step: the folder reached, then the names the walk opened for it.
    void opensOnlyWhatChanged_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("same folder again") << QStringList{"a/b", "a/b", "a/b"} << QStringList{"<root>", "a", "b", "", ""};
        QTest::newRow("sibling folder") << QStringList{"a/b", "a/c"} << QStringList{"<root>", "a", "b", "c"};
        QTest::newRow("up, then down elsewhere")
            << QStringList{"a/b/c", "a", "x/y"} << QStringList{"<root>", "a", "b", "c", "", "x", "y"};
        QTest::newRow("the root itself") << QStringList{"", "a", ""} << QStringList{"<root>", "a", ""};
    }
    void opensOnlyWhatChanged()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, opened);
        const QString root = at(QStringLiteral("walk%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QVERIFY(QDir().mkpath(root));
        zepFolderChain chain(root, QString());
        g_opened.clear();
        zwFolderHandle::beforeOpen = noteOpen;
        QStringList seen;
        for (const QString &step : steps) {
            const qsizetype before = g_opened.size();
            const zwFolderHandle *folder = chain.reach(split(step), true);
            QVERIFY2(folder, qPrintable(step));
            QVERIFY(touch(folder, qPrintable(QStringLiteral("f%1").arg(seen.size()))));
            const QStringList now = g_opened.mid(before);
            seen << (now.isEmpty() ? QString() : now.join(QLatin1Char(',')));
        }
        zwFolderHandle::beforeOpen = nullptr;
        // The root is opened by its full path, once.
        for (QString &s : seen)
            s.replace(root, QStringLiteral("<root>"));
        QStringList flat;
        for (const QString &s : seen)
            flat << (s.isEmpty() ? QStringList{QString()} : s.split(QLatin1Char(',')));
        QCOMPARE(flat, opened);
        // Each file went into the folder of its step.
        for (int i = 0; i < steps.size(); ++i)
            QVERIFY2(QFileInfo::exists(root + QLatin1Char('/') + steps.at(i) + QStringLiteral("/f%1").arg(i)),
                     qPrintable(steps.at(i)));
    }

    // A link on the way is followed only to a folder inside the root.
    void links_data()
    {
        QTest::addColumn<QString>("target"); // of the link "root/l", "" for none
        QTest::addColumn<QString>("landsIn"); // where root/l/f.txt is made, "" when refused
        QTest::newRow("to a folder inside") << "root/real" << "root/real";
        QTest::newRow("to the root itself") << "root" << "root";
        QTest::newRow("to a folder outside") << "outside" << "";
        QTest::newRow("up and back in") << "root/../root/real" << "root/real";
        QTest::newRow("dangling") << "root/nothing" << "";
        QTest::newRow("to a file inside") << "root/file" << "";
    }
    void links()
    {
        QFETCH(QString, target);
        QFETCH(QString, landsIn);
        const QString base = at(QStringLiteral("links-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/root/real")));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/outside")));
        QVERIFY(writeAll(base + QStringLiteral("/root/file"), "file"));
        QVERIFY(QFile::link(base + QLatin1Char('/') + target, base + QStringLiteral("/root/l")));
        zepFolderChain chain(base + QStringLiteral("/root"), base + QStringLiteral("/root"));
        const zwFolderHandle *folder = chain.reach({QStringLiteral("l"), QStringLiteral("deeper")}, true);
        if (landsIn.isEmpty()) {
            QVERIFY(!folder);
            QVERIFY2(errno == ELOOP || errno == ENOTDIR, qPrintable(qt_error_string(errno)));
            QCOMPARE(QDir(base + QStringLiteral("/outside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
            return;
        }
        QVERIFY2(touch(folder, "f.txt"), qPrintable(qt_error_string(errno)));
        QVERIFY(QFileInfo::exists(base + QLatin1Char('/') + landsIn + QStringLiteral("/deeper/f.txt")));
        QVERIFY(QFileInfo(base + QStringLiteral("/root/l")).isSymLink());
    }

    // The root must exist and lie on the drive given.
    void rootRefused_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "drive/none" << ENOENT;
        QTest::newRow("off the drive") << "beside" << EXDEV;
        QTest::newRow("on the drive through a link off it") << "drive/away" << EXDEV;
    }
    void rootRefused()
    {
        QFETCH(QString, root);
        QFETCH(int, error);
        const QString base = at(QStringLiteral("roots"));
        QDir().mkpath(base + QStringLiteral("/drive"));
        QDir().mkpath(base + QStringLiteral("/beside"));
        QFile::link(base + QStringLiteral("/beside"), base + QStringLiteral("/drive/away"));
        zepFolderChain chain(base + QLatin1Char('/') + root, base + QStringLiteral("/drive"));
        QVERIFY(!chain.reach({QStringLiteral("made")}, true));
        QCOMPARE(errno, error);
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("/beside/made")));
    }

    // A folder swapped for a link after it was walked: the files still go
    // to the folder that was checked, never through the link.
    void linkPlantedAfterTheWalk()
    {
        const QString base = at(QStringLiteral("planted"));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/root/a")));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/outside")));
        zepFolderChain chain(base + QStringLiteral("/root"), QString());
        const zwFolderHandle *folder = chain.reach({QStringLiteral("a")}, true);
        QVERIFY(folder);
        QVERIFY(QDir().rename(base + QStringLiteral("/root/a"), base + QStringLiteral("/root/moved")));
        QVERIFY(QFile::link(base + QStringLiteral("/outside"), base + QStringLiteral("/root/a")));
        QCOMPARE(chain.reach({QStringLiteral("a")}, true), folder);
        QVERIFY(touch(folder, "f.txt"));
        QVERIFY(QFileInfo::exists(base + QStringLiteral("/root/moved/f.txt")));
        QCOMPARE(QDir(base + QStringLiteral("/outside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        // A walk that leaves the folder and comes back meets the link.
        QVERIFY(chain.reach({QStringLiteral("b")}, true));
        QVERIFY(!chain.reach({QStringLiteral("a")}, true));
        QCOMPARE(errno, ELOOP);
    }
};

ZW_TEST(TestZepFolderChain)
#include "tst_zepFolderChain.moc"
