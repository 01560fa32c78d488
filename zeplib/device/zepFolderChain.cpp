// Walking a run of folders below one held folder, reusing the common part.
#include "zepFolderChain.h"

#include "zepDevicePath.h"
#include "zepFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

// Walks from one held root to nested folders and keeps the last walk's handles open for the next.
// reach() has openRoot() settle the root once, then opens each name relative to the handle above
// it; in an exact walk followLink() takes over at a link and starts again from the root. m_Names
// and m_Chain run in parallel and must change together.
zepFolderChain::zepFolderChain(const QString &root, const QString &drive, Walk walk)
    : m_Root(root)
    , m_Drive(drive)
    , m_Walk(walk)
{
}

QString zepFolderChain::deviceName(const zwFolderHandle &folder, const QString &name)
{
    if (folder.entry(zepFileName::encode(name).constData()) != zwFolderHandle::Entry::Missing)
        return name;
    std::vector<std::string> entries;
    if (!folder.list(entries))
        return name;
    QString match;
    for (const std::string &entry : entries) {
        const QString other = zepFileName::decode(entry);
        // The listing's order is not relied on; the smallest match wins, so "abc" finds "ABC"
        // before "Abc".
        if (other.compare(name, Qt::CaseInsensitive) == 0 && (match.isEmpty() || other < match))
            match = other;
    }
    return match.isEmpty() ? name : match;
}

bool zepFolderChain::openRoot()
{
    if (!m_Tried) {
        m_Tried = true;
        m_RealRoot = zepDevicePath::realPath(m_Root);
        const QString drive = m_Drive.isEmpty() ? m_RealRoot : zepDevicePath::realPath(m_Drive);
        // Tested before the drive: without a drive, a missing root leaves both empty and would
        // otherwise be reported as EXDEV.
        if (m_RealRoot.isEmpty())
            m_RootError = ENOENT;
        else if (drive.isEmpty() || !zepDevicePath::isInside(drive, m_RealRoot))
            m_RootError = EXDEV;
        else if (!m_Held.open(QFile::encodeName(m_RealRoot).constData()))
            m_RootError = errno;
    }
    // The first outcome is final, so a later call gets the stored error again and not whatever
    // errno has become since.
    errno = m_RootError;
    return m_RootError == 0;
}

bool zepFolderChain::followLink(const QStringList &names, int depth, zwFolderHandle &into)
{
    const QString real = QFileInfo(m_RealRoot + QLatin1Char('/') + names.mid(0, depth + 1).join(QLatin1Char('/')))
                             .canonicalFilePath();
    // A dangling link has no real place: it could be made to point anywhere.
    if (real.isEmpty() || !zepDevicePath::isInside(m_RealRoot, real)) {
        errno = ELOOP;
        return false;
    }
    const QString relative = QDir(m_RealRoot).relativeFilePath(real);
    return into.openBelow(m_Held, real == m_RealRoot ? "" : QFile::encodeName(relative).constData(), false);
}

const zwFolderHandle *zepFolderChain::reach(const QStringList &names, bool create)
{
    if (!openRoot())
        return nullptr;
    int kept = 0;
    // After a/b/c, a walk to a/b/d keeps two handles, closes c and opens only d.
    while (kept < int(m_Chain.size()) && kept < names.size() && m_Names.at(kept) == names.at(kept))
        ++kept;
    m_Chain.resize(size_t(kept));
    m_Names = names.mid(0, kept);
    for (int depth = kept; depth < names.size(); ++depth) {
        const zwFolderHandle &above = depth == 0 ? m_Held : *m_Chain.back();
        const bool device = m_Walk == Walk::Device;
        const QByteArray name = zepFileName::encode(device ? deviceName(above, names.at(depth)) : names.at(depth));
        auto next = std::make_unique<zwFolderHandle>();
        if (!next->openBelow(above, name.constData(), create)
            && (device || errno != ELOOP || !followLink(names, depth, *next)))
            return nullptr;
        m_Chain.push_back(std::move(next));
        // Stores the name as asked for, not the device's spelling, so that the next walk's
        // comparison matches. After a failure, the folders already reached stay usable.
        m_Names.append(names.at(depth));
    }
    return names.isEmpty() ? &m_Held : m_Chain.back().get();
}
