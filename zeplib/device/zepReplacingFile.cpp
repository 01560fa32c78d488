// Replacing a file by renaming a complete new version over it.
#include "zepReplacingFile.h"

#include "zepDevicePath.h"
#include "zepFailure.h"
#include "zepUtility.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

namespace {
constexpr char kMark[] = ".zwpart~";
constexpr int kAttempts = 100;

// Removes the leftovers in the folder held; `folder` names it for the list.
QStringList sweep(const zwFolderHandle &held, const QString &folder)
{
    QStringList removed;
    std::vector<std::string> names;
    if (!held.list(names))
        return removed;
    for (const std::string &entry : names) {
        const QString name = QFile::decodeName(entry.c_str());
        if (!zepReplacingFile::isTemporaryName(name))
            continue;
        // A fifo of that name must not hold the sweep up.
        const int fd = held.openForReading(entry.c_str());
        if (fd < 0)
            continue;
        zwEntryStatus status;
        // A writer holds its file locked until it is renamed or removed.
        if (held.stat(entry.c_str(), status) && status.isFile() && zwFolderHandle::lockFile(fd, false)
            && held.holds(entry.c_str(), fd) && held.remove(entry.c_str()))
            removed << folder + QLatin1Char('/') + name;
        zwFolderHandle::closeFile(fd);
    }
    return removed;
}

// The real folder of `path`, when it lies on the drive (itself when
// `drive` is empty); empty otherwise.
QString folderOnDrive(const QString &drive, const QString &folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString root = drive.isEmpty() ? real : QFileInfo(drive).canonicalFilePath();
    return !real.isEmpty() && !root.isEmpty() && zepDevicePath::isInside(root, real) ? real : QString();
}
} // namespace

bool zepReplacingFile::isTemporaryName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^.+%1[0-9a-f]{8}$")
                                                .arg(QRegularExpression::escape(QLatin1String(kMark))));
    return pattern.match(name).hasMatch();
}

QStringList zepReplacingFile::removeLeftovers(const QString &drive, const QString &folder)
{
    const QString real = folderOnDrive(drive, folder);
    zwFolderHandle held;
    if (real.isEmpty() || QFileInfo(folder).isSymLink() || !held.open(QFile::encodeName(real).constData()))
        return QStringList();
    return sweep(held, real);
}

zepReplacingFile::zepReplacingFile(const QString &target, const QString &drive)
    : m_Target(target)
    , m_Drive(drive)
{
}

zepReplacingFile::zepReplacingFile(const QString &target, const zwFolderHandle &folder)
    : m_Target(target)
    , m_Held(&folder)
{
}

zepReplacingFile::~zepReplacingFile()
{
    cancel();
}

bool zepReplacingFile::open(QIODevice::OpenMode extra)
{
    const QFileInfo target(m_Target);
    const QString name = target.fileName();
    // Links before the folder are followed once, here, and the real folder
    // must be on the drive; from then on none is followed.
    const QString folder = m_Held ? target.absolutePath() : QFileInfo(target.absolutePath()).canonicalFilePath();
    int refused = 0;
    if (name.isEmpty() || folder.isEmpty())
        refused = ENOENT;
    else if (m_Held)
        refused = m_Folder.openBelow(*m_Held, "", false) ? 0 : errno;
    else if (folderOnDrive(m_Drive, folder).isEmpty())
        refused = ELOOP;
    else if (!m_Folder.open(QFile::encodeName(folder).constData()))
        refused = errno;
    if (refused)
        return failed(refused);
    const QByteArray entry = QFile::encodeName(name);
    zwEntryStatus status;
    const bool exists = m_Folder.stat(entry.constData(), status);
    // In a folder held, its name may lead elsewhere by now: only the entry counts.
    const bool byName = !m_Held;
    if (exists
        && (status.isFolder() || (byName && (target.isDir() || (target.exists() && !target.isWritable()))))) {
        m_Folder.close();
        return failed((byName && target.isDir()) || status.isFolder() ? EISDIR : EACCES);
    }
    if (m_SweepFirst && !(m_Swept && m_Swept->contains(folder))) {
        sweep(m_Folder, folder);
        if (m_Swept)
            m_Swept->insert(folder);
    }
    int createError = 0;
    for (int attempt = 0; attempt < kAttempts && m_Fd < 0; ++attempt) {
        m_Temporary = name + QLatin1String(kMark)
                      + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray temporary = QFile::encodeName(m_Temporary);
        m_Fd = m_Folder.createLocked(temporary.constData(), 0666);
        if (m_Fd < 0) {
            createError = errno;
            // Only a name another file holds is worth another try.
            if (createError != EEXIST)
                break;
            continue;
        }
        // Where the file could not be locked before its name appeared, a
        // sweep that got in between took it: the name no longer leads to
        // it, so draw another.
        if (!m_Folder.holds(temporary.constData(), m_Fd)) {
            createError = EEXIST;
            zwFolderHandle::closeFile(m_Fd);
            m_Fd = -1;
        }
    }
    if (m_Fd < 0 || !m_File.open(m_Fd, QIODevice::WriteOnly | extra, QFileDevice::DontCloseHandle)) {
        m_ErrorNumber = m_Fd < 0 ? createError : errno;
        m_Error = m_Fd < 0 ? qt_error_string(createError) : zepUtility::failureReason(m_File);
        if (m_Fd >= 0) {
            m_Folder.remove(QFile::encodeName(m_Temporary).constData());
            zwFolderHandle::closeFile(m_Fd);
            m_Fd = -1;
        }
        m_Temporary.clear();
        m_Folder.close();
        return false;
    }
    if (exists && status.isFile())
        zwFolderHandle::setMode(m_Fd, status.permissions());
    return true;
}

bool zepReplacingFile::commit(bool sync)
{
    if (m_Temporary.isEmpty())
        return false;
    bool written = m_File.flush();
    if (written && sync && !zwFolderHandle::syncFile(m_Fd)) {
        const int error = errno;
        cancel();
        return failed(error);
    }
    m_File.close();
    if (!written || m_File.error() != QFileDevice::NoError) {
        const int error = errno;
        m_Error = zepUtility::failureReason(m_File);
        // Told while the file still takes its room (a full volume).
        m_ErrorNumber = zepFailure::errorAt(error, QFileInfo(m_Target).absolutePath());
        cancel();
        return false;
    }
    const QByteArray name = QFile::encodeName(QFileInfo(m_Target).fileName());
    if (!m_Folder.rename(QFile::encodeName(m_Temporary).constData(), name.constData())) {
        const int error = errno;
        cancel();
        return failed(error);
    }
    m_Temporary.clear();
    zwFolderHandle::closeFile(m_Fd);
    m_Fd = -1;
    // Synced, the rename itself must reach the medium too: a unit pulled
    // right after could otherwise show the old file again.
    const bool renamed = !sync || m_Folder.sync();
    if (!renamed)
        m_Error = qt_error_string(errno);
    m_Folder.close();
    return renamed;
}

bool zepReplacingFile::failed(int error)
{
    m_ErrorNumber = error;
    m_Error = qt_error_string(error);
    return false;
}

void zepReplacingFile::cancel()
{
    if (m_Temporary.isEmpty())
        return;
    m_File.close();
    m_Folder.remove(QFile::encodeName(m_Temporary).constData());
    m_Temporary.clear();
    zwFolderHandle::closeFile(m_Fd);
    m_Fd = -1;
    m_Folder.close();
}
