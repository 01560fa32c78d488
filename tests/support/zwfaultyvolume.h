// Makes a unit folder act as a volume that refuses writes, through the
// folder handle's refusal hook (zwFolderHandle::refuseChange), which every
// write on a unit goes through: while a FaultyVolume lives, each change in a
// folder at or below its root fails, with EROFS for a read-only unit, or,
// for a unit pulled out, with ENODEV from the first change of an entry
// whose name starts with a given text on; at that change the folder is
// moved away, so its identity files are gone as a pulled unit's are. The
// destructor puts the folder back and the hook off. One at a time, on any
// thread (the hook runs where the write runs).
#pragma once

#include "zwFolderHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace zwtest {

class FaultyVolume
{
public:
    enum Fault { ReadOnly, Unplugged };

    FaultyVolume(const QString &root, Fault fault, const QString &unplugAt = QString())
    {
        std::lock_guard<std::mutex> lock(mutex());
        state().root = QFileInfo(root).absoluteFilePath();
        state().fault = fault;
        state().unplugAt = unplugAt;
        state().pulled = false;
        zwFolderHandle::refuseChange = &refuse;
    }
    ~FaultyVolume()
    {
        zwFolderHandle::refuseChange = nullptr;
        std::lock_guard<std::mutex> lock(mutex());
        if (state().pulled)
            QDir().rename(away(), state().root);
    }
    FaultyVolume(const FaultyVolume &) = delete;
    FaultyVolume &operator=(const FaultyVolume &) = delete;

    // Whether the unit was pulled out.
    bool unplugged() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return state().pulled;
    }

private:
    struct State
    {
        QString root;
        Fault fault = ReadOnly;
        QString unplugAt;
        bool pulled = false;
    };
    static State &state()
    {
        static State s;
        return s;
    }
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static QString away() { return state().root + QStringLiteral(".pulled"); }

    static int refuse(int folder, const char *name)
    {
        const QString held = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(folder)).symLinkTarget();
        std::lock_guard<std::mutex> lock(mutex());
        const State &s = state();
        const auto below = [&held](const QString &root) {
            return held == root || held.startsWith(root + QLatin1Char('/'));
        };
        if (!below(s.root) && !(s.pulled && below(away())))
            return 0;
        if (s.fault == ReadOnly)
            return EROFS;
        if (!s.pulled) {
            if (!QFile::decodeName(name).startsWith(s.unplugAt))
                return 0;
            state().pulled = QDir().rename(s.root, away());
        }
        return ENODEV;
    }
};

} // namespace zwtest
