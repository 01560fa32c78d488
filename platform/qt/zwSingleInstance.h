// The single-instance lock of ZwTray: the stand-in for the shared-memory
// segment "SingleInstanceIdentify" and the window message a second start
// posts to the running instance.
//
// Two guards. "ZwTray.lock" in the program folder (flock, released by the
// system however the process ends) makes one program folder one running
// instance, whichever login started it; its owner writes its server's path
// there. The program folder, and data/ and profiles/ with all they hold
// (what the program writes), must pass the trust rule first (zwTrust: the
// user's or root's, no one else may write them, no link, FIFO or device):
// otherwise the start is refused, naming the entry, its owner and its mode,
// so no one else can plant a file there or move the lock aside. The local
// server "SingleInstanceIdentify" plus the user id, in the user's private
// runtime folder, is what a second start asks to show the window: its own
// login's, else the one the lock names. Taking the lock is serialised within
// a login by a lock file beside the socket; a name left by an owner that died
// answers no connection and is removed and taken over.
//
// The runtime folder is $XDG_RUNTIME_DIR when that is a folder of the
// user's that no one else may enter; otherwise (unset, a link or a folder
// another user made there, open to others) the private temporary folder
// (zwPrivateTemp), never Qt's fallback under a shared folder
// (/tmp/runtime-<user>), which another user can make first.
//
// Nothing another user can plant or hold changes what a start does. The
// lock is trusted only as a plain file of the user's with one name, made
// 0600 (zwOwnFile); anything else at its name refuses the start, which then
// neither runs unguarded nor hands over. A lock left readable to others by
// an earlier version is replaced first, so a lock someone took on it counts
// for nothing. A server is reached only in a folder of the user's that no
// one else may enter, when its socket is the user's and the process behind
// it runs as the user (zwLocalSocket), and the server hears only such
// processes. Sockets are made and reached through the held runtime folder,
// so a runtime folder path longer than a socket address holds works too.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class zwFolderHandle;

class zwSingleInstance : public QObject
{
    Q_OBJECT

public:
    // The message a second normal start sends: WM_USER + 9.
    static constexpr int ShowMainWindowMsg = 0x409;

    enum class Outcome
    {
        Owner,   // this start is the running instance
        Running, // another one of this user runs: handOver() reaches it
        Refused, // refusal() says what stands in the way
    };

    // What stands in the way of a start.
    enum class Fault
    {
        None,
        LockLink,            // the lock file is a symbolic link
        LockFolder,          // ... a folder
        LockNotRegular,      // ... a FIFO, a device or a socket
        LockOtherOwner,      // ... another user's
        LockHardLinked,      // ... a file with more names than one
        LockNotWritable,     // ... nothing that can be opened or made for writing
        RuntimeFolder,       // no runtime folder of the user's alone for the socket
        RuntimeLink,         // ... its name is a symbolic link
        RuntimeOtherOwner,   // ... another user's folder stands at its name
        Socket,              // the server's socket cannot be made
        ProgramFolderUntrusted, // the program folder, or an entry of data/ or profiles/, fails the trust rule
    };
    struct Refusal
    {
        Fault fault = Fault::None;
        QString path;   // the file or folder at fault
        QString reason; // the system's words, when it gave any
        QString mode;   // its mode in octal ("0775"), when the trust rule refused it
        QString owner;  // its owner's name, when the trust rule refused it
        int trust = 0;  // the trust rule's fault (zwTrustFault), when it refused it
    };

    explicit zwSingleInstance(QObject *parent = nullptr);
    ~zwSingleInstance() override;

    // "SingleInstanceIdentify" followed by the numeric user id.
    static QString lockName();
    // Full path of the server socket in the runtime folder (see above;
    // without links, it may be longer than a socket address holds); empty
    // when there is no runtime folder.
    static QString serverPath();
    // "<program folder>/ZwTray.lock".
    static QString programLockPath();

    // Becomes the running instance (listening until destroyed or release()),
    // finds the one that runs, or says what stands in the way. GUI thread;
    // blocks only for local socket calls (a few ms).
    Outcome acquire();
    bool isOwner() const;
    // After Refused: the fault, with the file or folder it concerns.
    const Refusal &refusal() const { return m_refusal; }
    // Stops listening and removes the name; nothing when not the owner.
    void release();

    // After Running: connects to the running instance (this login's, else
    // the one the program folder's lock names) and, when `message` is not
    // 0, sends it. True when an instance answered (and got the message).
    bool handOver(int message, int timeoutMs = 2000);

signals:
    // A later start asked this instance to show its window (0x409).
    void messageReceived(int message);

private:
    Outcome refuse(Fault fault, const QString &path, int error);
    // Owner when the program folder passes the trust rule, Refused otherwise.
    Outcome trustProgramFolder();
    void onNewConnection();

    QLocalServer *m_server = nullptr;
    std::unique_ptr<zwFolderHandle> m_runtime; // held while listening, and for a hand-over
    int m_programLock = -1;                    // held while this object owns the program folder
    QString m_recorded;                        // the server the held lock names
    Refusal m_refusal;
};
