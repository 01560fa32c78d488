// The trust rule for the program's own files: what passes (the user's or
// root's, no write for others, a plain file or folder all the way down
// from the root), what is refused and how that is told, without ever
// opening (a FIFO is never waited on). Another user is played through the
// owner seam, or is real (nobody) where the test runs as root.
#include "zwtest.h"

#include "zwforeign.h"
#include "zwtestfiles.h"
#include "zwPluginLibrary.h"
#include "zwTrust.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace trusttest {
std::string native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

void setMode(const QString &path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A socket bound at `path`; the descriptor (-1 on failure).
int bindSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ? fd : -1;
}

std::vector<std::string> g_logged;
void logged(const char *line)
{
    g_logged.push_back(line);
}
} // namespace trusttest

class TestTrust : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_root = m_dir->filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/data")));
        trusttest::setMode(m_root, 0755);
        trusttest::setMode(m_root + QStringLiteral("/data"), 0700);
        QVERIFY(zwWriteFile(m_root + QStringLiteral("/data/zw2.conf"), "[General]\n"));
        trusttest::setMode(m_root + QStringLiteral("/data/zw2.conf"), 0644);
    }
    void cleanup()
    {
        zwOwnerSeam = nullptr;
        zwTrustLog = nullptr;
        trusttest::g_logged.clear();
    }

    // Each way an entry, or a folder on its way, can fail the rule; the
    // refusal names the entry at fault and the one asked for.
    void rule_data()
    {
        QTest::addColumn<QString>("change"); // what is done to `at` first
        QTest::addColumn<QString>("at");     // relative to the root; "" the root
        QTest::addColumn<QString>("asked");  // relative to the root
        QTest::addColumn<bool>("folder");    // a folder is asked for
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("faulted"); // the entry named, relative to the root
        const QString file = QStringLiteral("data/zw2.conf");
        const int none = int(zwTrustFault::None);
        const int open = int(zwTrustFault::OpenToOthers);
        const int other = int(zwTrustFault::OtherOwner);
        QTest::newRow("as installed") << "" << "" << file << false << none << "";
        QTest::newRow("the root itself") << "" << "" << "" << true << none << "";
        QTest::newRow("a folder") << "" << "" << "data" << true << none << "";
        QTest::newRow("the root shared with a group") << "0775" << "" << file << false << open << "";
        QTest::newRow("the root open to all with the sticky bit") << "1777" << "" << file << false << open << "";
        QTest::newRow("the root another user's") << "foreign" << "" << file << false << other << "";
        QTest::newRow("a folder on the way open to all") << "0777" << "data" << file << false << open << "data";
        QTest::newRow("a folder on the way another user's") << "foreign" << "data" << file << false << other << "data";
        QTest::newRow("a folder on the way a link") << "link" << "data" << file << false << int(zwTrustFault::Link)
                                                    << "data";
        QTest::newRow("a file on the way") << "file" << "data" << file << false << int(zwTrustFault::NotFolder) << "data";
        QTest::newRow("the file open to its group") << "0664" << file << file << false << open << file;
        QTest::newRow("the file another user's") << "foreign" << file << file << false << other << file;
        QTest::newRow("the file a link to one of the user's") << "link" << file << file << false
                                                              << int(zwTrustFault::Link) << file;
        QTest::newRow("the file a FIFO") << "fifo" << file << file << false << int(zwTrustFault::NotRegular) << file;
        QTest::newRow("the file a socket") << "socket" << file << file << false << int(zwTrustFault::NotRegular) << file;
        QTest::newRow("a folder asked as a file") << "" << "" << "data" << false << int(zwTrustFault::Folder) << "data";
        QTest::newRow("a file asked as a folder") << "" << "" << file << true << int(zwTrustFault::NotFolder) << file;
        QTest::newRow("missing") << "" << "" << "data/none.ini" << false << int(zwTrustFault::Missing)
                                 << "data/none.ini";
        QTest::newRow("missing below a folder open to all") << "0777" << "data" << "data/none.ini" << false << open
                                                            << "data";
        QTest::newRow("a way out") << "" << "" << "data/../data/zw2.conf" << false << int(zwTrustFault::Unreadable)
                                   << "data/../data/zw2.conf";
    }
    void rule()
    {
        QFETCH(QString, change);
        QFETCH(QString, at);
        QFETCH(QString, asked);
        QFETCH(bool, folder);
        QFETCH(int, fault);
        QFETCH(QString, faulted);
        const QString entry = at.isEmpty() ? m_root : m_root + QLatin1Char('/') + at;
        QTemporaryDir elsewhere;
        int socket = -1;
        const auto unbind = qScopeGuard([&socket] {
            if (socket >= 0)
                ::close(socket);
        });
        if (change == QLatin1String("foreign")) {
            zwtest::giveToAnother(entry);
        } else if (change == QLatin1String("link") || change == QLatin1String("file") || change == QLatin1String("fifo")
                   || change == QLatin1String("socket")) {
            // What was there moves aside (still the user's, 0700 or 0644).
            QVERIFY(QFile::rename(entry, elsewhere.filePath(QStringLiteral("moved"))));
            if (change == QLatin1String("link")) {
                QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("moved")), entry));
            } else if (change == QLatin1String("file")) {
                QVERIFY(zwWriteFile(entry, "x"));
                trusttest::setMode(entry, 0600);
            } else if (change == QLatin1String("fifo")) {
                QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
            } else {
                socket = trusttest::bindSocket(entry);
                QVERIFY(socket >= 0);
            }
        } else if (!change.isEmpty()) {
            trusttest::setMode(entry, mode_t(change.toUInt(nullptr, 8)));
        }
        const QString path = asked.isEmpty() ? m_root : m_root + QLatin1Char('/') + asked;
        zwTrustRefusal why;
        const bool trusted =
            zwTrustedBelow(trusttest::native(m_root), trusttest::native(path), folder ? zwTrustKind::Folder : zwTrustKind::File, why);
        QCOMPARE(trusted, fault == int(zwTrustFault::None));
        QCOMPARE(int(why.fault), fault);
        if (trusted)
            return;
        QCOMPARE(QString::fromStdString(why.asked), path);
        QCOMPARE(QString::fromStdString(why.path), faulted.isEmpty() ? m_root : m_root + QLatin1Char('/') + faulted);
        if (fault == int(zwTrustFault::OpenToOthers))
            QCOMPARE(why.mode, unsigned(change.toUInt(nullptr, 8)));
        if (fault == int(zwTrustFault::OtherOwner))
            QVERIFY(why.owner != ::geteuid());
    }

    // The root is the program folder, the config or the data folder that
    // holds the path: a config folder open to others refuses what is in it
    // (an autostart entry another user could write there).
    void rootFound_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("program folder") << "ZW_PROGRAM_DIR";
        QTest::newRow("config folder") << "XDG_CONFIG_HOME";
        QTest::newRow("data folder") << "XDG_DATA_HOME";
    }
    void rootFound()
    {
        QFETCH(QString, variable);
        const QByteArray name = variable.toLatin1();
        const QByteArray saved = qgetenv(name.constData());
        const auto restore = qScopeGuard([name, saved] { qputenv(name.constData(), saved); });
        qputenv(name.constData(), QFile::encodeName(m_root));
        const std::string file = trusttest::native(m_root + QStringLiteral("/data/zw2.conf"));
        zwTrustRefusal why;
        QVERIFY(zwTrusted(file, zwTrustKind::File, why));
        trusttest::setMode(m_root, 0777);
        QVERIFY(!zwTrusted(file, zwTrustKind::File, why));
        QCOMPARE(why.fault, zwTrustFault::OpenToOthers);
        QCOMPARE(QString::fromStdString(why.path), m_root);
    }

    // A tree: every entry down to the depth asked, the first refused one
    // named; what lies deeper is not judged.
    void tree()
    {
        const QString deep = m_root + QStringLiteral("/Plugins/imageformats");
        QVERIFY(QDir().mkpath(deep));
        trusttest::setMode(m_root + QStringLiteral("/Plugins"), 0755);
        trusttest::setMode(deep, 0755);
        QVERIFY(zwWriteFile(deep + QStringLiteral("/libqpng.so"), "elf"));
        trusttest::setMode(deep + QStringLiteral("/libqpng.so"), 0644);
        const std::string plugins = trusttest::native(m_root + QStringLiteral("/Plugins"));
        zwTrustRefusal why;
        QVERIFY(zwTrustedTree(trusttest::native(m_root), plugins, 2, why));
        QVERIFY(zwWriteFile(deep + QStringLiteral("/libevil.so"), "elf"));
        zwtest::giveToAnother(deep + QStringLiteral("/libevil.so"));
        QVERIFY(zwTrustedTree(trusttest::native(m_root), plugins, 1, why));
        QVERIFY(!zwTrustedTree(trusttest::native(m_root), plugins, 2, why));
        QCOMPARE(why.fault, zwTrustFault::OtherOwner);
        QCOMPARE(QString::fromStdString(why.path), deep + QStringLiteral("/libevil.so"));
        QCOMPARE(why.asked, plugins);
        // A missing tree is missing, not refused.
        QVERIFY(!zwTrustedTree(trusttest::native(m_root), trusttest::native(m_root + QStringLiteral("/skins")), 2, why));
        QCOMPARE(why.fault, zwTrustFault::Missing);
    }

    // The line names what was asked for, the entry at fault, its owner and
    // its mode; each refusal is told once, on standard error and to the
    // log hook; a missing file is no refusal.
    void toldOnce()
    {
        const QString file = m_root + QStringLiteral("/data/zw2.conf");
        trusttest::setMode(file, 0666);
        zwTrustRefusal why;
        QVERIFY(!zwTrustedBelow(trusttest::native(m_root), trusttest::native(file), zwTrustKind::File, why));
        const QString text = QString::fromStdString(zwTrustText(why));
        QCOMPARE(text, QStringLiteral("Not using %1: others may write it (owner %2, mode 0666)")
                           .arg(file, QString::fromStdString(zwOwnerName(::geteuid()))));
        zwTrustRefusal above = why;
        above.path = trusttest::native(m_root + QStringLiteral("/data"));
        QCOMPARE(QString::fromStdString(zwTrustText(above)),
                 QStringLiteral("Not using %1: others may write %2/data (owner %3, mode 0666)")
                     .arg(file, m_root, QString::fromStdString(zwOwnerName(::geteuid()))));
        const QByteArray saved = qgetenv("ZW_PROGRAM_DIR");
        const auto restore = qScopeGuard([saved] { qputenv("ZW_PROGRAM_DIR", saved); });
        qputenv("ZW_PROGRAM_DIR", QFile::encodeName(m_root));
        zwTrustLog = trusttest::logged;
        QCOMPARE(zwUsable(trusttest::native(file)), zwUse::Refused);
        QCOMPARE(zwUsable(trusttest::native(file)), zwUse::Refused);
        QCOMPARE(trusttest::g_logged, std::vector<std::string>{text.toStdString()});
        QCOMPARE(zwUsable(trusttest::native(m_root + QStringLiteral("/data/none.ini"))), zwUse::Missing);
        trusttest::setMode(file, 0600);
        QCOMPARE(zwUsable(trusttest::native(file)), zwUse::Usable);
        QCOMPARE(trusttest::g_logged.size(), size_t(1));
    }

    // The program's own plug-in loader (the storage providers a device
    // layout names) loads a library of Plugins/ only when it passes the
    // rule: one another user owns, one others may write, or a link to one,
    // is never loaded, as its marker shows; the user's own is.
    void pluginLoader_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("the user's own") << "own" << true;
        QTest::newRow("another user's") << "foreign" << false;
        QTest::newRow("open to others") << "open" << false;
        QTest::newRow("a link to the user's own") << "link" << false;
        QTest::newRow("the folder open to others") << "folder" << false;
    }
    void pluginLoader()
    {
        QFETCH(QString, kind);
        QFETCH(bool, loaded);
        const QByteArray saved = qgetenv("ZW_PROGRAM_DIR");
        const QString marker = m_dir->filePath(QStringLiteral("marker"));
        const auto restore = qScopeGuard([saved] {
            qputenv("ZW_PROGRAM_DIR", saved);
            qunsetenv("ZW_PLANTED_MARKER");
        });
        qputenv("ZW_PROGRAM_DIR", QFile::encodeName(m_root));
        qputenv("ZW_PLANTED_MARKER", QFile::encodeName(marker));
        const QString plugins = m_root + QStringLiteral("/Plugins");
        QVERIFY(QDir().mkpath(plugins));
        trusttest::setMode(plugins, kind == QLatin1String("folder") ? 0777 : 0755);
        const QString library = plugins + QStringLiteral("/zepvstg.so");
        const QString copy = m_dir->filePath(QStringLiteral("zepvstg.so"));
        QVERIFY(QFile::copy(zwtest::path("ZW_PLANTED_PLUGIN"), kind == QLatin1String("link") ? copy : library));
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(copy, library));
        else
            trusttest::setMode(library, kind == QLatin1String("open") ? 0777 : 0755);
        if (kind == QLatin1String("foreign"))
            zwtest::giveToAnother(library);
        void *module = zwLoadPlugin("zepvstg.so");
        const auto unload = qScopeGuard([module] { zwFreePlugin(module); });
        QCOMPARE(module != nullptr, loaded);
        QCOMPARE(QFile::exists(marker), loaded);
    }
};

ZW_TEST(TestTrust)
#include "tst_zwTrust.moc"
