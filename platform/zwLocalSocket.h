// Local stream sockets named in a held folder: the hand-over between two
// starts of ZwTray. A socket is bound and reached through the folder's
// descriptor (zwFolderHandle::entryPath), so it is made in, and found in,
// the folder that was checked, and a folder path longer than a socket
// address holds still works. Plain C++, no Qt.
#pragma once

class zwFolderHandle;

// A socket listening as `name` in `folder`, its file 0600; -1 with errno
// (EADDRINUSE: something has the name already). The caller owns it.
int zwListenLocal(const zwFolderHandle &folder, const char *name, int backlog);

// A socket connected to the one listening as `name` in `folder`, when that
// is a socket the effective user owns and the process at its other end
// runs as that user; -1 with errno otherwise (EPERM for another user's).
// A full queue is waited on for at most `timeoutMs`. The caller owns it.
int zwConnectLocal(const zwFolderHandle &folder, const char *name, int timeoutMs);

// Whether the process at the other end of the connected socket `fd` runs
// as the effective user.
bool zwPeerIsOwnUser(int fd);

// Removes what is left as `name` in `folder` when it is a socket (of a
// listener that died); anything else there stays. True when one was removed.
bool zwRemoveLocal(const zwFolderHandle &folder, const char *name);
