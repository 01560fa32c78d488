// Replacing a file: what killed writes left beside a target (this class's
// names and QSaveFile's) goes at the target's next write, nothing else does;
// a file on a drive is never written off it, also when a link is planted
// after the caller's check.
#include "zwtest.h"

#include "zepReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <atomic>
#include <thread>

namespace {
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool replace(zepReplacingFile &out, const QByteArray &bytes)
{
    return out.open() && out.file().write(bytes) == bytes.size() && out.commit();
}

// The state of the hook below: a folder swapped for a link to another.
QString g_swapped;
QString g_linkTo;
int g_swaps = 0;

void swapForLink(const char *)
{
    if (g_swapped.isEmpty())
        return;
    QDir(g_swapped).removeRecursively();
    QFile::link(g_linkTo, g_swapped);
    g_swapped.clear();
    ++g_swaps;
}
} // namespace

class TestZepReplacingFile : public QObject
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

    void cleanup()
    {
        zwFolderHandle::beforeOpen = nullptr;
        g_swapped.clear();
    }

    // Siblings planted beside MapLoad.xml; the next write of it (or a
    // removeLeftoversOf) takes exactly the ones that are provably its own.
    void leftoversOfTheTarget_data()
    {
        QTest::addColumn<bool>("throughWrite");
        QTest::newRow("next write") << true;
        QTest::newRow("removeLeftoversOf") << false;
    }
    void leftoversOfTheTarget()
    {
        QFETCH(bool, throughWrite);
        const QString folder = at(QStringLiteral("sweep%1").arg(throughWrite));
        const QString target = folder + QStringLiteral("/MapLoad.xml");
        QVERIFY(writeAll(target, "old"));
        QVERIFY(writeAll(at(QStringLiteral("outside.txt")), "canary"));
        const QStringList ours{QStringLiteral("MapLoad.xml.AbCdEf"), QStringLiteral("MapLoad.xml.0123abcd"),
                               QStringLiteral("MapLoad.xml.qwerty")};
        const QStringList kept{QStringLiteral("MapLoad.xml.AbCdE"), QStringLiteral("MapLoad.xml.AbCdE1"),
                               QStringLiteral("MapLoad.xml.0123ABCD"), QStringLiteral("Other.xml.AbCdEf"),
                               QStringLiteral("mapload.xml.AbCdEf"), QStringLiteral("MapLoad.xml.AbCdEf.x")};
        for (const QString &name : ours + kept)
            QVERIFY(writeAll(folder + QLatin1Char('/') + name, "left"));
        // Not plain files: a link (to a file off the folder) and a folder.
        QVERIFY(QFile::link(at(QStringLiteral("outside.txt")), folder + QStringLiteral("/MapLoad.xml.LiNkEd")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/MapLoad.xml.FoLdEr")));

        if (throughWrite) {
            zepReplacingFile out(target, folder);
            out.sweepFirst();
            QVERIFY(replace(out, "new"));
            QCOMPARE(readAll(target), QByteArray("new"));
        } else {
            QStringList removed = zepReplacingFile::removeLeftoversOf(target);
            removed.sort();
            QStringList expected;
            for (const QString &name : ours)
                expected << folder + QLatin1Char('/') + name;
            expected.sort();
            QCOMPARE(removed, expected);
        }
        for (const QString &name : ours)
            QVERIFY2(!QFileInfo::exists(folder + QLatin1Char('/') + name), qPrintable(name));
        for (const QString &name : kept)
            QCOMPARE(readAll(folder + QLatin1Char('/') + name), QByteArray("left"));
        QVERIFY(QFileInfo(folder + QStringLiteral("/MapLoad.xml.LiNkEd")).isSymLink());
        QVERIFY(QFileInfo(folder + QStringLiteral("/MapLoad.xml.FoLdEr")).isDir());
        QCOMPARE(readAll(at(QStringLiteral("outside.txt"))), QByteArray("canary"));
    }

    // The pattern taken for QSaveFile's is the one Qt draws its names from.
    void qtTemporaryNamesAreRecognised()
    {
        const QString target = at(QStringLiteral("qt/RestorePoint.txt"));
        QVERIFY(writeAll(target, "old"));
        for (int i = 0; i < 20; ++i) {
            QTemporaryFile temporary(target + QStringLiteral(".XXXXXX"));
            QVERIFY(temporary.open());
            QVERIFY2(zepReplacingFile::isLeftoverOf(QFileInfo(temporary.fileName()), target),
                     qPrintable(temporary.fileName()));
            QVERIFY2(zepReplacingFile::isLeftover(QFileInfo(temporary.fileName())), qPrintable(temporary.fileName()));
        }
    }

    // The drive-wide rule: ours beside any existing file; QSaveFile's only
    // beside the files saved on units that way, even when the first write
    // of one was killed.
    void leftoverOnAUnit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("leftover");
        QTest::newRow("ours") << "Any.dat.0123abcd" << true << true;
        QTest::newRow("ours without its file") << "Any.dat.0123abcd" << false << false;
        QTest::newRow("save file of another file") << "Settings.ini.backup" << true << false;
        QTest::newRow("restore point") << "RestorePoint.txt.XyZabc" << false << true;
        QTest::newRow("map list") << "MapLoad.xml.XyZabc" << true << true;
        QTest::newRow("address book") << "AddrBook.abx.XyZabc" << true << true;
        QTest::newRow("log book, other case") << "LOGBOOK.ABX.XyZabc" << true << true;
        QTest::newRow("seven letters") << "AddrBook.abx.XyZabcd" << true << false;
    }
    void leftoverOnAUnit()
    {
        QFETCH(QString, name);
        QFETCH(bool, targetExists);
        QFETCH(bool, leftover);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString folder = at(QStringLiteral("unit-") + tag);
        const QString path = folder + QLatin1Char('/') + name;
        QVERIFY(writeAll(path, "left"));
        if (targetExists)
            QVERIFY(writeAll(path.left(path.lastIndexOf(QLatin1Char('.'))), "file"));
        QCOMPARE(zepReplacingFile::isLeftover(QFileInfo(path)), leftover);
        QCOMPARE(zepReplacingFile::removeLeftovers(folder).contains(path), leftover);
        QCOMPARE(QFileInfo::exists(path), !leftover);
    }

    // A write under way is no leftover: the device monitor connects (and
    // sweeps) while a sync writes the unit's book.
    void writeUnderWayIsKept()
    {
        const QString folder = at(QStringLiteral("busy"));
        const QString target = folder + QStringLiteral("/AddrBook.abx");
        QVERIFY(writeAll(target, "old"));
        zepReplacingFile out(target, folder);
        QVERIFY(out.open());
        QVERIFY(out.file().write("new") == 3);
        const QStringList written = QDir(folder).entryList({QStringLiteral("AddrBook.abx.*")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        QVERIFY(zepReplacingFile::isLeftover(QFileInfo(folder + QLatin1Char('/') + written.first())));
        QStringList swept;
        std::thread sweep([&] {
            swept = zepReplacingFile::removeLeftovers(folder) + zepReplacingFile::removeLeftoversOf(target);
        });
        sweep.join();
        QCOMPARE(swept, QStringList());
        zepReplacingFile second(target, folder);
        second.sweepFirst();
        QVERIFY(second.open());
        second.cancel();
        QVERIFY2(out.commit(), qPrintable(out.errorString()));
        QCOMPARE(readAll(target), QByteArray("new"));
        // Once it is done with, the same name counts as a leftover again.
        QVERIFY(writeAll(folder + QLatin1Char('/') + written.first(), "left"));
        QCOMPARE(zepReplacingFile::removeLeftovers(folder), QStringList{folder + QLatin1Char('/') + written.first()});
    }

    // Nor is one just starting: a sweep that lists the folder the moment
    // the temporary file appears leaves it (writes one after another while
    // another thread sweeps without pause).
    void writeStartingIsKept()
    {
        const QString folder = at(QStringLiteral("starting"));
        const QString target = folder + QStringLiteral("/AddrBook.abx");
        QVERIFY(writeAll(target, "old"));
        std::atomic<bool> done{false};
        QStringList swept;
        std::thread sweep([&] {
            while (!done.load())
                swept += zepReplacingFile::removeLeftovers(folder);
        });
        QStringList failed;
        for (int i = 0; i < 2000 && failed.size() < 5; ++i) {
            zepReplacingFile out(target, folder);
            if (!replace(out, QByteArray::number(i)))
                failed << QStringLiteral("write %1: %2").arg(i).arg(out.errorString());
        }
        done.store(true);
        sweep.join();
        QCOMPARE(failed, QStringList());
        QCOMPARE(swept, QStringList());
    }

    // A QSaveFile opened through openSaveFile drops its target's leftovers.
    void saveFileSweepsFirst()
    {
        const QString target = at(QStringLiteral("save/backup.mbk"));
        QVERIFY(writeAll(target + QStringLiteral(".KiLlEd"), "left"));
        QSaveFile file(target);
        QVERIFY(zepReplacingFile::openSaveFile(file, QIODevice::WriteOnly));
        QVERIFY(file.write("whole") == 5 && file.commit());
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".KiLlEd")));
        QCOMPARE(readAll(target), QByteArray("whole"));
    }

    // The folder's real place off the drive (a link there before the
    // write), or a link planted after the caller's check: refused, and
    // nothing is made or changed where the link leads.
    void neverOffTheDrive_data()
    {
        QTest::addColumn<bool>("afterTheCheck");
        QTest::newRow("link there before") << false;
        QTest::newRow("link planted after the check") << true;
    }
    void neverOffTheDrive()
    {
        QFETCH(bool, afterTheCheck);
        const QString drive = at(QStringLiteral("drive%1").arg(afterTheCheck));
        const QString outside = at(QStringLiteral("beside%1").arg(afterTheCheck));
        const QString sys = drive + QStringLiteral("/SYS");
        QVERIFY(writeAll(outside + QStringLiteral("/RestorePoint.txt"), "canary"));
        QVERIFY(writeAll(sys + QStringLiteral("/RestorePoint.txt"), "old"));
        if (afterTheCheck) {
            g_swapped = sys;
            g_linkTo = outside;
            g_swaps = 0;
            zwFolderHandle::beforeOpen = swapForLink;
        } else {
            QVERIFY(QDir(sys).removeRecursively());
            QVERIFY(QFile::link(outside, sys));
        }
        zepReplacingFile out(sys + QStringLiteral("/RestorePoint.txt"), drive);
        QVERIFY(!out.open());
        QVERIFY(!out.errorString().isEmpty());
        if (afterTheCheck)
            QCOMPARE(g_swaps, 1);
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("RestorePoint.txt")});
        QCOMPARE(readAll(outside + QStringLiteral("/RestorePoint.txt")), QByteArray("canary"));
    }

    // A link that stays on the drive still leads to its folder; a link at
    // the target itself is replaced, never written through.
    void linksOnTheDrive()
    {
        const QString drive = at(QStringLiteral("own"));
        QVERIFY(writeAll(drive + QStringLiteral("/real/file.txt"), "old"));
        QVERIFY(writeAll(at(QStringLiteral("own-canary.txt")), "canary"));
        QVERIFY(QFile::link(drive + QStringLiteral("/real"), drive + QStringLiteral("/alias")));
        QVERIFY(QFile::link(at(QStringLiteral("own-canary.txt")), drive + QStringLiteral("/real/link.txt")));
        zepReplacingFile through(drive + QStringLiteral("/alias/file.txt"), drive);
        QVERIFY(replace(through, "new"));
        QCOMPARE(readAll(drive + QStringLiteral("/real/file.txt")), QByteArray("new"));
        zepReplacingFile overLink(drive + QStringLiteral("/real/link.txt"), drive);
        QVERIFY(replace(overLink, "new"));
        QVERIFY(!QFileInfo(drive + QStringLiteral("/real/link.txt")).isSymLink());
        QCOMPARE(readAll(at(QStringLiteral("own-canary.txt"))), QByteArray("canary"));
    }

    // The target's mode is kept; a dropped write leaves nothing beside it.
    void modeKeptAndCancelClean()
    {
        const QString target = at(QStringLiteral("mode/file.txt"));
        QVERIFY(writeAll(target, "old"));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        {
            zepReplacingFile out(target);
            QVERIFY(replace(out, "new"));
        }
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QCOMPARE(QFile::permissions(target) & others, QFileDevice::Permissions());
        {
            zepReplacingFile dropped(target);
            QVERIFY(dropped.open());
            QVERIFY(dropped.file().write("half") == 4);
        }
        QCOMPARE(QDir(at(QStringLiteral("mode"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("file.txt")});
        QCOMPARE(readAll(target), QByteArray("new"));
    }
};

ZW_TEST(TestZepReplacingFile)
#include "tst_zepReplacingFile.moc"
