// Replacing a file by renaming a complete new version over it.
#include "zepReplacingFile.h"

#include "zepDevicePath.h"
#include "zepFailure.h"
#include "zepFileName.h"
#include "zepUtility.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

namespace {
constexpr char kMark[] = ".zwpart~";
constexpr int kAttempts = 100;
// The longest name most file systems take (NAME_MAX), in bytes.
constexpr long kNameLimit = 255;

// Removes the leftovers in the folder held; `folder` names it for the list.
QStringList sweep(const zwFolderHandle &held, const QString &folder)
{
    QStringList removed;
    std::vector<std::string> names;
    if (!held.list(names))
        return removed;
    for (const std::string &entry : names) {
        const QString name = zepFileName::decode(entry);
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
    const QString real = zepDevicePath::realPath(folder);
    const QString root = drive.isEmpty() ? real : zepDevicePath::realPath(drive);
    return !real.isEmpty() && !root.isEmpty() && zepDevicePath::isInside(root, real) ? real : QString();
}
} // namespace

bool zepReplacingFile::isTemporaryName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^.+%1[0-9a-f]{8}$")
                                                .arg(QRegularExpression::escape(QLatin1String(kMark))));
    return pattern.match(zepFileName::readable(name)).hasMatch();
}

QString zepReplacingFile::newTemporaryName(const QString &name, long nameMax)
{
    const QString mark = QLatin1String(kMark)
                         + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // A name the folder takes must not become one too long for it: then
    // its start goes before the mark. Never past 255 bytes, so never past
    // the 255 characters of a FAT name either.
    const qsizetype limit = qMin<long>(nameMax > 0 ? nameMax : kNameLimit, kNameLimit);
    const qsizetype room = qMax<qsizetype>(limit - mark.size(), 1);
    if (zepFileName::encode(name).size() <= room)
        return name + mark;
    const QString start = zepFileName::prefix(name, room);
    return (start.isEmpty() ? name.left(1) : start) + mark;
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
    , m_Name(QFileInfo(target).fileName())
{
}

zepReplacingFile::zepReplacingFile(const zwFolderHandle &folder, const QString &name, const QString &folderKey,
                                   Target target)
    : m_Given(&folder)
    , m_Name(name)
    , m_FolderKey(folderKey)
    , m_Known(target)
{
}

QFile &zepReplacingFile::file()
{
    if (!m_File.isOpen() && m_Fd >= 0)
        m_File.open(m_Fd, QIODevice::WriteOnly | m_Mode, QFileDevice::DontCloseHandle);
    return m_File;
}

bool zepReplacingFile::write(const char *data, qint64 size)
{
    if (m_Fd < 0 || !zwFolderHandle::writeFile(m_Fd, data, size)) {
        m_WriteError = m_Fd < 0 ? EBADF : errno;
        m_Error = qt_error_string(m_WriteError);
        m_ErrorNumber = zepFailure::errorAt(m_WriteError, m_FolderKey);
        return false;
    }
    return true;
}

zepReplacingFile::zepReplacingFile(const QString &target, const zwFolderHandle &folder)
    : m_Target(target)
    , m_Given(&folder)
    , m_Name(QFileInfo(target).fileName())
    , m_FolderKey(QFileInfo(target).absolutePath())
{
}

zepReplacingFile::~zepReplacingFile()
{
    cancel();
}

void zepReplacingFile::closeFolder()
{
    if (!m_Given)
        m_Folder.close();
}

bool zepReplacingFile::reachFolder(const QByteArray &entry, int &keepMode)
{
    zwEntryStatus status;
    bool exists = false;
    int refused = 0;
    if (m_Given) {
        exists = m_Known != Target::Absent && m_Given->stat(entry.constData(), status);
        if (m_Name.isEmpty())
            refused = ENOENT;
        else if (exists && status.isFolder())
            refused = EISDIR;
        else if (exists && !m_Given->writable(entry.constData()))
            refused = EACCES;
    } else {
        const QFileInfo target(m_Target);
        // Links before the folder are followed once, here, and the real
        // folder must be on the drive; from then on none is followed.
        m_FolderKey = zepDevicePath::realPath(target.absolutePath());
        if (m_Name.isEmpty() || m_FolderKey.isEmpty())
            refused = ENOENT;
        else if (folderOnDrive(m_Drive, m_FolderKey).isEmpty())
            refused = ELOOP;
        else if (!m_Folder.open(QFile::encodeName(m_FolderKey).constData()))
            refused = errno;
        exists = !refused && m_Folder.stat(entry.constData(), status);
        if (exists && (status.isFolder() || target.isDir() || (target.exists() && !target.isWritable())))
            refused = target.isDir() || status.isFolder() ? EISDIR : EACCES;
    }
    if (!refused) {
        keepMode = exists && status.isFile() ? int(status.permissions()) : -1;
        return true;
    }
    closeFolder();
    return failed(refused);
}

bool zepReplacingFile::open(QIODevice::OpenMode extra)
{
    int keepMode = -1;
    const QByteArray entry = zepFileName::encode(m_Name);
    if (!reachFolder(entry, keepMode))
        return false;
    const zwFolderHandle &in = folder();
    // Refused before anything is made: the rename would fail once all is
    // written.
    const long nameMax = in.nameMax();
    if (nameMax > 0 && entry.size() > nameMax) {
        closeFolder();
        return failed(ENAMETOOLONG);
    }
    if (m_SweepFirst && !(m_Swept && m_Swept->contains(m_FolderKey))) {
        sweep(in, m_FolderKey);
        if (m_Swept)
            m_Swept->insert(m_FolderKey);
    }
    int createError = 0;
    for (int attempt = 0; attempt < kAttempts && m_Fd < 0; ++attempt) {
        m_Temporary = newTemporaryName(m_Name, nameMax);
        const QByteArray temporary = zepFileName::encode(m_Temporary);
        bool lockedFirst = false;
        m_Fd = in.createLocked(temporary.constData(), 0666, &lockedFirst);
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
        if (!lockedFirst && !in.holds(temporary.constData(), m_Fd)) {
            createError = EEXIST;
            zwFolderHandle::closeFile(m_Fd);
            m_Fd = -1;
        }
    }
    if (m_Fd < 0) {
        m_ErrorNumber = createError;
        m_Error = qt_error_string(createError);
        m_Temporary.clear();
        closeFolder();
        return false;
    }
    m_Mode = extra;
    m_WriteError = 0;
    if (keepMode >= 0)
        zwFolderHandle::setMode(m_Fd, mode_t(keepMode));
    return true;
}

bool zepReplacingFile::commit(bool sync)
{
    if (m_Temporary.isEmpty())
        return false;
    const bool viaFile = m_File.isOpen();
    bool written = m_WriteError == 0 && (!viaFile || m_File.flush());
    if (written && sync && !zwFolderHandle::syncFile(m_Fd)) {
        const int error = errno;
        cancel();
        return failed(error);
    }
    m_File.close();
    if (!written || m_File.error() != QFileDevice::NoError) {
        const int error = m_WriteError ? m_WriteError : errno;
        if (m_WriteError == 0)
            m_Error = zepUtility::failureReason(m_File);
        // Told while the file still takes its room (a full volume).
        m_ErrorNumber = zepFailure::errorAt(error, m_FolderKey);
        cancel();
        return false;
    }
    if (!folder().rename(zepFileName::encode(m_Temporary).constData(), zepFileName::encode(m_Name).constData())) {
        const int error = errno;
        cancel();
        return failed(error);
    }
    m_Temporary.clear();
    zwFolderHandle::closeFile(m_Fd);
    m_Fd = -1;
    // Synced, the rename itself must reach the medium too: a unit pulled
    // right after could otherwise show the old file again.
    const bool renamed = !sync || folder().sync();
    if (!renamed) {
        m_ErrorNumber = errno;
        m_Error = qt_error_string(m_ErrorNumber);
    }
    closeFolder();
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
    folder().remove(zepFileName::encode(m_Temporary).constData());
    m_Temporary.clear();
    zwFolderHandle::closeFile(m_Fd);
    m_Fd = -1;
    closeFolder();
}
