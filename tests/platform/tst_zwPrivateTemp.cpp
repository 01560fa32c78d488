// The private temporary folder held by the process: checked once, then
// reached through its descriptor, so another user swapping a folder of
// theirs in at its name (a helper thread, over and over) gets nothing
// written there; held again when its name changes or the folder is gone,
// at the same descriptor number; never a link, a file or another user's: the
// user's own folder beside such a name is held instead.
#include "zwtest.h"

#include "zwFolderHandle.h"
#include "zwforeign.h"
#include "zwPrivateTemp.h"
#include "zwfolderswap.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString heldTemp()
{
    return QFile::decodeName(zwPrivateTempPath().c_str());
}

int folderMode(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestPrivateTemp : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_saved;

    QString name() const { return m_temp->filePath(QStringLiteral("Stashwell")); }

private slots:
    void initTestCase() { m_saved = qgetenv("TMPDIR"); }
    void init()
    {
        m_temp = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
    }
    void cleanup()
    {
        qputenv("TMPDIR", m_saved);
        zwOwnerSeam = nullptr;
    }

    // Made 0700 at the first use, handed out as the path through the
    // folder held, the same folder on every call.
    void heldOnce()
    {
        QCOMPARE(QFile::decodeName(zwPrivateTempName().c_str()), name());
        const QString path = heldTemp();
        QVERIFY2(path.startsWith(QLatin1String("/proc/self/fd/")), qPrintable(path));
        QCOMPARE(QFileInfo(path).canonicalFilePath(), name());
        QCOMPARE(folderMode(name()), 0700);
        QCOMPARE(heldTemp(), path);
        zwFolderHandle own;
        QVERIFY(zwHoldPrivateTemp(own));
        QVERIFY(own.path() != path.toStdString());
        QVERIFY(writeText(QString::fromStdString(own.entryPath("x")), "x"));
        QVERIFY(QFile::exists(name() + QStringLiteral("/x")));
        // A mode the user opened meanwhile is tightened again.
        QVERIFY(QFile::setPermissions(name(), QFileDevice::Permissions(0x7755)));
        QCOMPARE(heldTemp(), path);
        QCOMPARE(folderMode(name()), 0700);
    }

    // Another user's folder swapped in at the name and back, over and
    // over, while files are written through the path: every file lands in
    // the folder held, none in theirs.
    void swappedNameWritesNothingThere()
    {
        const QString path = heldTemp();
        zwtest::FolderSwapper swapper(name());
        QVERIFY(QDir().mkpath(swapper.theirs));
        QVERIFY(writeText(swapper.theirs + QStringLiteral("/planted"), "theirs"));
        swapper.giveAway();
        swapper.start();
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(heldTemp(), path);
            QVERIFY(writeText(path + QStringLiteral("/f%1").arg(i), "ours"));
        }
        QVERIFY(swapper.stop() > 0);
        QCOMPARE(zwtest::tree(swapper.theirs), QStringList{QStringLiteral("planted")});
        QCOMPARE(QDir(name()).entryList(QDir::Files).size(), 300);
    }

    // Removed (a desktop empties its runtime folder), or another TMPDIR:
    // held anew at the same number, so earlier paths lead there.
    void heldAgain_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("the folder removed") << true;
        QTest::newRow("another name") << false;
    }
    void heldAgain()
    {
        QFETCH(bool, removed);
        const QString path = heldTemp();
        QTemporaryDir other;
        if (removed)
            QVERIFY(QDir(name()).removeRecursively());
        else
            qputenv("TMPDIR", QFile::encodeName(other.path()));
        const QString wanted = removed ? name() : other.filePath(QStringLiteral("Stashwell"));
        QCOMPARE(heldTemp(), path);
        QCOMPARE(QFileInfo(path).canonicalFilePath(), wanted);
        QCOMPARE(folderMode(wanted), 0700);
    }

    // What stands at the name and is not a private folder of the user's
    // (another user took it first in a TMPDIR others may write) is never
    // held, entered or changed: the user's own folder beside it is, under
    // a name no one else could know, and a later run holds that one again
    // rather than making another.
    void nameTaken_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to a folder") << "link";
        QTest::newRow("a file") << "file";
        QTest::newRow("another user's folder") << "foreign";
    }
    void nameTaken()
    {
        QFETCH(QString, kind);
        QTemporaryDir elsewhere;
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere.path(), name()));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(writeText(name(), "x"));
        } else {
            QVERIFY(QDir().mkdir(name()));
            QVERIFY(QFile::setPermissions(name(), QFileDevice::Permissions(0x7777)));
            zwtest::giveToAnother(name());
        }
        // Another user's folder of the same form: never taken for ours (the
        // seam plays one owner at a time).
        const bool decoyed = kind != QLatin1String("foreign");
        const QString decoy = name() + QStringLiteral("-aaaaaa");
        if (decoyed) {
            QVERIFY(QDir().mkdir(decoy));
            QVERIFY(QFile::setPermissions(decoy, QFileDevice::Permissions(0x7777)));
            zwtest::giveToAnother(decoy);
        }
        const QString path = heldTemp();
        QVERIFY(!path.isEmpty());
        const QString held = QFileInfo(path).canonicalFilePath();
        const QString shown = QFile::decodeName(zwPrivateTempName().c_str());
        QCOMPARE(QFileInfo(shown).canonicalFilePath(), held);
        QVERIFY2(shown.startsWith(name() + QLatin1Char('-')) && shown.size() == name().size() + 7, qPrintable(shown));
        QVERIFY(shown != decoy);
        QCOMPARE(folderMode(shown), 0700);
        QVERIFY(writeText(path + QStringLiteral("/x"), "ours"));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        if (kind == QLatin1String("foreign"))
            QCOMPARE(folderMode(name()), 0777);
        if (decoyed) {
            QVERIFY(QDir(decoy).isEmpty());
            QCOMPARE(folderMode(decoy), 0777);
        }

        // The next run (the name asked anew): the same folder of the user's.
        QTemporaryDir other;
        qputenv("TMPDIR", QFile::encodeName(other.path()));
        QVERIFY(!heldTemp().isEmpty());
        qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
        QCOMPARE(heldTemp(), path);
        QCOMPARE(QFile::decodeName(zwPrivateTempName().c_str()), shown);
        QVERIFY(QFile::exists(shown + QStringLiteral("/x")));
        QCOMPARE(QDir(m_temp->path()).entryList({QStringLiteral("Stashwell-*")}, QDir::AllEntries | QDir::Hidden).size(),
                 decoyed ? 2 : 1);
    }

    // A TMPDIR where no folder can be made holds nothing, and says why.
    void noFolderCanBeMade()
    {
        const QString file = m_temp->filePath(QStringLiteral("plain"));
        QVERIFY(writeText(file, "x"));
        qputenv("TMPDIR", QFile::encodeName(file));
        errno = 0;
        QCOMPARE(heldTemp(), QString());
        QCOMPARE(errno, ENOTDIR);
        zwFolderHandle own;
        QVERIFY(!zwHoldPrivateTemp(own));
    }
};

ZW_TEST(TestPrivateTemp)
#include "tst_zwPrivateTemp.moc"
