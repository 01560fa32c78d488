// The one main of every test program: runs the classes registered with ZW_TEST,
// or only those named in $ZW_TEST_CLASS, or all but those named in
// $ZW_TEST_SKIP_CLASS (comma-separated; CTest entries that split a program).
//
// Each run has a private temporary folder of its own (0700), short and under
// the system's temporary folder whatever the depth of the checkout or the
// home folder: $TMPDIR names it, so the program's own <temp>/Stashwell, the
// tests' QTemporaryDirs and the sockets in them stay clear of other runs and
// of the 108-byte limit of a socket's path; $XDG_RUNTIME_DIR is its run/
// (0700). It is removed at the end, or by a later run once the run that
// made it has died.
#include "zwtest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#ifdef ZW_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

namespace {
std::vector<std::pair<const char *, zwtest::Factory>> &registry()
{
    static std::vector<std::pair<const char *, zwtest::Factory>> tests;
    return tests;
}
} // namespace

int zwtest::registerTest(const char *name, Factory factory)
{
    registry().emplace_back(name, factory);
    return int(registry().size());
}

namespace {
constexpr char kPrivatePrefix[] = "zwt-";
constexpr char kOwnerLock[] = "owner.lock";
// Room left in a socket's path for what the tests put below the folder.
constexpr qsizetype kLongestBase = 32;

// The system's temporary folder: $TMPDIR when it is short enough, else /tmp.
QString systemTemporaryFolder()
{
    const QString given = qEnvironmentVariable("TMPDIR");
    const QFileInfo info(given);
    if (!given.isEmpty() && info.isAbsolute() && info.isDir() && given.size() <= kLongestBase)
        return QDir::cleanPath(given);
    return QStringLiteral("/tmp");
}

// Removes the private folders of earlier runs that ended without removing
// their own: only those whose owner lock is held by no live program.
void removeAbandoned(const QString &base, const QString &own)
{
    const uint user = QFileInfo(own).ownerId();
    QDirIterator it(base, {QLatin1String(kPrivatePrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString folder = it.next();
        if (folder == own || QFileInfo(folder).ownerId() != user)
            continue;
        const QString lockPath = folder + QLatin1Char('/') + QLatin1String(kOwnerLock);
        if (!QFileInfo::exists(lockPath))
            continue; // made just now, its lock still to come: not ours to judge
        QLockFile lock(lockPath);
        // Judged by its holder alone, never by the lock's age.
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) {
            lock.unlock();
            QDir(folder).removeRecursively();
        }
    }
}

// The run's private folder, set as $TMPDIR and $XDG_RUNTIME_DIR; ends the
// program when it cannot be made.
class PrivateTemporaryFolder
{
public:
    PrivateTemporaryFolder()
        : m_base(systemTemporaryFolder())
        , m_folder(m_base + QLatin1Char('/') + QLatin1String(kPrivatePrefix) + QStringLiteral("XXXXXX"))
    {
        const QString runtime = m_folder.path() + QStringLiteral("/run");
        if (!m_folder.isValid() || !QDir().mkdir(runtime)
            || !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner)) {
            std::fprintf(stderr, "No private temporary folder under %s.\n", qPrintable(m_base));
            std::exit(1);
        }
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }

    // Once the application stands (the lock names it): holds the folder's
    // owner lock and clears what crashed or killed runs left.
    void hold()
    {
        m_lock = std::make_unique<QLockFile>(m_folder.path() + QLatin1Char('/') + QLatin1String(kOwnerLock));
        m_lock->tryLock(0);
        removeAbandoned(m_base, m_folder.path());
    }

private:
    QString m_base;
    QTemporaryDir m_folder;
    // Let go before the folder is removed with everything in it.
    std::unique_ptr<QLockFile> m_lock;
};
} // namespace

int main(int argc, char **argv)
{
    PrivateTemporaryFolder temporary;
    TestApp app(argc, argv);
    temporary.hold();
    const QStringList only = qEnvironmentVariable("ZW_TEST_CLASS").split(',', Qt::SkipEmptyParts);
    const QStringList skip = qEnvironmentVariable("ZW_TEST_SKIP_CLASS").split(',', Qt::SkipEmptyParts);
    // A renamed or removed class must not drop out of a split run unseen.
    int failed = 0;
    for (const QString &named : only + skip) {
        const bool known = std::any_of(registry().begin(), registry().end(),
                                       [&](const auto &entry) { return named == QLatin1String(entry.first); });
        if (!known) {
            qWarning("No test class %s in this program", qPrintable(named));
            ++failed;
        }
    }
    for (const auto &[name, factory] : registry()) {
        if ((!only.isEmpty() && !only.contains(QLatin1String(name))) || skip.contains(QLatin1String(name)))
            continue;
        std::unique_ptr<QObject> test(factory());
        if (QTest::qExec(test.get(), argc, argv) != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
