// The private temporary folder held by the process: checked once, then
// reached through its descriptor, so another user swapping a folder of
// theirs in at its name (a helper thread, over and over) gets nothing
// written there; held again when its name changes or the folder is gone,
// at the same descriptor number; never a link, a file or another user's.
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

    // What stands at a new name and is not a private folder of the user's
    // is never held: nothing is handed out, nothing there is changed.
    void refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("a link to a folder") << "link" << ELOOP;
        QTest::newRow("a file") << "file" << ENOTDIR;
        QTest::newRow("another user's folder") << "foreign" << EPERM;
    }
    void refused()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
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
        errno = 0;
        QCOMPARE(heldTemp(), QString());
        QCOMPARE(errno, error);
        zwFolderHandle own;
        QVERIFY(!zwHoldPrivateTemp(own));
        if (kind == QLatin1String("foreign"))
            QCOMPARE(folderMode(name()), 0777);
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }
};

ZW_TEST(TestPrivateTemp)
#include "tst_zwPrivateTemp.moc"
