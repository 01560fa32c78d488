// Another user's file or folder in a test: really another owner's where the
// test runs as root (nobody, 65534), else played through the owner seam of
// platform/ (zwOwner.h), which every check of an owner goes through.
#pragma once

#include "zwOwner.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace zwtest {

// The entry the seam gives away (by its inode, which a rename keeps).
inline ino_t &foreignInode()
{
    static ino_t inode = 0;
    return inode;
}

// Makes `path` another user's. The seam, when set, is the test's to unset
// (zwOwnerSeam = nullptr) when it ends; it covers one entry at a time.
inline void giveToAnother(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::geteuid() == 0 && ::lchown(native.constData(), 65534, 65534) == 0)
        return;
    struct stat status {};
    ::lstat(native.constData(), &status);
    foreignInode() = status.st_ino;
    zwOwnerSeam = [](const struct stat &st, uid_t owner) { return st.st_ino == foreignInode() ? owner + 1 : owner; };
}

} // namespace zwtest
