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
    // The root: `root`, links in its own path followed once, here; with a
    // drive, the real root must lie on it. Nothing is opened until the
    // first reach().
    zepFolderChain(const QString &root, const QString &drive);

    // The folder `names` (single names, none empty, "." or "..") below the
    // root, the root itself for none; missing folders are made on the way
    // with `create`. Null with errno set when it cannot be reached: ELOOP
    // for a link leading out of the root (or nowhere), EXDEV for a root off
    // the drive, ENOENT for a root that does not exist.
    const zwFolderHandle *reach(const QStringList &names, bool create);

private:
    bool openRoot();
    // The folder the link at names[0..depth] leads to, opened into `into`.
    bool followLink(const QStringList &names, int depth, zwFolderHandle &into);

    QString m_Root;
    QString m_Drive;
    QString m_RealRoot;
    zwFolderHandle m_Held;
    bool m_Tried = false;
    int m_RootError = 0;
    // The folders of the last walk, one per name of m_Names.
    std::vector<std::unique_ptr<zwFolderHandle>> m_Chain;
    QStringList m_Names;
};
