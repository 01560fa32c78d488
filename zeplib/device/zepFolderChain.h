// zepFolderChain: the folders below one held folder, for a run that writes
// many files into them (an extraction).
//
// Each folder is reached from the root one name at a time without
// following a link (zwFolderHandle), and the folders of the last walk stay
// open: the files of one folder share its descriptor, and the walk to the
// next folder opens only the names after the part the two paths share.
// Every folder reached is the root or below it, checked once, when first
// walked.
//
// A link met on the way is followed once, where the walk meets it: its
// real folder must lie inside the root, and is then reached from the root
// by its real names. A link leading elsewhere (or nowhere) is refused.
// Walked the device's way, a name missing as given is the entry that
// equals it without regard to case (FAT's names are case-blind, so a unit
// copied onto ext4 reads as the unit does), and every link is refused.
// Names are bytes (zepFileName): one that is no UTF-8 is walked as such.
//
// One thread at a time; the handles it gives stay valid until its next
// reach() or its end.
#pragma once

#include "zwFolderHandle.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class zepFolderChain
{
public:
    enum class Walk {
        Exact,  // names as given; a link leading inside the root followed
        Device, // names case-blind; no link followed (ELOOP)
    };
    // The root: `root`, links in its own path followed once, here; with a
    // drive, the real root must lie on it. Nothing is opened until the
    // first reach().
    zepFolderChain(const QString &root, const QString &drive, Walk walk = Walk::Exact);

    // The folder `names` (single names, none empty, "." or "..") below the
    // root, the root itself for none; missing folders are made on the way
    // with `create`. Null with errno set when it cannot be reached: ELOOP
    // for a link leading out of the root (or nowhere), EXDEV for a root off
    // the drive, ENOENT for a root that does not exist.
    const zwFolderHandle *reach(const QStringList &names, bool create);
    // The entry of `folder` that `name` stands for on a device: `name`
    // when it is there as written, else the first entry in name order that
    // equals it without regard to case, else `name`.
    static QString deviceName(const zwFolderHandle &folder, const QString &name);

private:
    bool openRoot();
    // The folder the link at names[0..depth] leads to, opened into `into`.
    bool followLink(const QStringList &names, int depth, zwFolderHandle &into);

    QString m_Root;
    QString m_Drive;
    Walk m_Walk;
    QString m_RealRoot;
    zwFolderHandle m_Held;
    bool m_Tried = false;
    int m_RootError = 0;
    // The folders of the last walk, one per name of m_Names.
    std::vector<std::unique_ptr<zwFolderHandle>> m_Chain;
    QStringList m_Names;
};
