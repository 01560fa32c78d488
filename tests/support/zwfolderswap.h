// Another local user at work on what the program keeps where others may
// write (a TMPDIR of theirs, a shared program folder): a helper thread swaps
// the folder (or file) at a name for one of theirs and back, over and over,
// between whatever checks and uses the program makes, until stop().
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace zwtest {

// The paths (relative, sorted) of every file and link below `folder`.
inline QStringList tree(const QString &folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

class FolderSwapper
{
public:
    // Ours at `name`; the caller makes theirs (a folder, or a file: any
    // entry is swapped alike) at `theirs`, beside it.
    explicit FolderSwapper(const QString &name)
        : name(name)
        , aside(name + QStringLiteral(".ours"))
        , theirs(name + QStringLiteral(".theirs"))
    {
    }
    ~FolderSwapper()
    {
        stop();
        QFile::remove(theirs);
        QDir(theirs).removeRecursively();
    }
    FolderSwapper(const FolderSwapper &) = delete;
    FolderSwapper &operator=(const FolderSwapper &) = delete;

    // Their folder and what it holds become another user's (nobody, 65534;
    // only root can give them away, others keep them), open to everyone.
    void giveAway() const
    {
        QDirIterator it(theirs, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList all{theirs};
        while (it.hasNext())
            all << it.next();
        for (const QString &path : all) {
            const QByteArray native = QFile::encodeName(path);
            QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
            if (::geteuid() == 0)
                (void)::chown(native.constData(), 65534, 65534);
        }
    }

    void start()
    {
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                if (::rename(QFile::encodeName(name).constData(), QFile::encodeName(aside).constData()) != 0)
                    continue;
                ::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(name).constData());
                ++m_swaps;
                ::rename(QFile::encodeName(name).constData(), QFile::encodeName(theirs).constData());
                ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(name).constData());
            }
        });
    }

    // Ends the swaps with ours at the name again; how many there were.
    int stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        return m_swaps.load();
    }

    const QString name;
    const QString aside;
    const QString theirs;

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swaps{0};
};

} // namespace zwtest
