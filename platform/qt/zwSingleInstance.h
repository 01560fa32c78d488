// The single-instance lock of ZwTray: the stand-in for the shared-memory
// segment "SingleInstanceIdentify" and the window message a second start
// posts to the running instance.
//
// The lock is a local server named "SingleInstanceIdentify" plus the user id,
// in the user's private runtime folder with user-only access. Taking it is
// serialised by a lock file beside it, so two starts at once leave one owner;
// a name left by an owner that died (SIGKILL) answers no connection and is
// removed and taken over. A second start connects and, unless it is a
// tray-only start, sends the show-window message (0x409).
//
// The runtime folder is per login, so the owner also holds a lock on
// "ZwTray.lock" in the program folder (flock, released by the system when
// the process ends, however it ends) and writes its server's path there: a
// start from another login over the same program folder finds the lock
// taken, is a second start, and hands over through that path. A program
// folder without a lock file to be had (missing, read-only) leaves only the
// runtime folder's guard.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class zwSingleInstance : public QObject
{
    Q_OBJECT

public:
    // The message a second normal start sends: WM_USER + 9.
    static constexpr int ShowMainWindowMsg = 0x409;

    explicit zwSingleInstance(QObject *parent = nullptr);
    ~zwSingleInstance() override;

    // "SingleInstanceIdentify" followed by the numeric user id.
    static QString lockName();
    // Full path of the server socket; empty when the runtime folder is missing
    // or not private to this user (owned by us, no group or other access).
    static QString serverPath();
    // "<program folder>/ZwTray.lock".
    static QString programLockPath();

    // Becomes the running instance. True: this object now holds the lock and
    // listens until it is destroyed or release() is called. False: another
    // instance runs, or the lock cannot be taken at all (no private runtime
    // folder, server cannot listen); the caller then behaves as a second
    // start. GUI thread; blocks only for local socket calls (a few ms).
    bool acquire();
    bool isOwner() const;
    // Stops listening and removes the name; nothing when not the owner.
    void release();

    // Second start: connects to the running instance (this login's, else
    // the one the program folder's lock names) and, when `message` is not 0,
    // sends it. True when an instance answered (and got the message).
    static bool notifyRunning(int message, int timeoutMs = 2000);

signals:
    // A later start asked this instance to show its window (0x409).
    void messageReceived(int message);

private:
    void onNewConnection();

    QLocalServer *m_server = nullptr;
    int m_programLock = -1; // held while this object owns the program folder
};
