// Replacing a file by renaming a complete new version over it.
#include "zepReplacingFile.h"

#include "zepDevicePath.h"
#include "zepUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// "<file>.<8 lowercase hex>" (ours) or "<file>.<6 letters>" (QSaveFile's).
const QRegularExpression &temporarySuffix()
{
    static const QRegularExpression suffix(QStringLiteral("^(.+)\\.(?:([0-9a-f]{8})|[A-Za-z]{6})$"));
    return suffix;
}

// Files earlier versions saved on units through QSaveFile.
bool savedOnUnits(const QString &name)
{
    return name.compare(QLatin1String("RestorePoint.txt"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("MapLoad.xml"), Qt::CaseInsensitive) == 0
           || name.endsWith(QLatin1String(".abx"), Qt::CaseInsensitive);
}

bool plainFile(const QFileInfo &file)
{
    return !file.isSymLink() && file.isFile();
}

// Temporary files this process is writing right now: another thread's
// sweep (the device monitor connects while a sync writes) must not take
// them for leftovers.
QMutex g_writingLock;
QSet<QString> g_writing;

QString writingKey(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

void markWriting(const QString &key, bool writing)
{
    const QMutexLocker locker(&g_writingLock);
    if (writing)
        g_writing.insert(key);
    else
        g_writing.remove(key);
}

bool beingWritten(const QFileInfo &file)
{
    const QString key = file.canonicalFilePath();
    const QMutexLocker locker(&g_writingLock);
    return g_writing.contains(key);
}
} // namespace

bool zepReplacingFile::isLeftover(const QFileInfo &file)
{
    if (!plainFile(file))
        return false;
    const QRegularExpressionMatch match = temporarySuffix().match(file.fileName());
    if (!match.hasMatch())
        return false;
    if (match.capturedLength(2) == 0)
        return savedOnUnits(match.captured(1));
    const QFileInfo target(file.path() + QLatin1Char('/') + match.captured(1));
    return target.isFile() || target.isSymLink();
}

bool zepReplacingFile::isLeftoverOf(const QFileInfo &file, const QString &target)
{
    if (!plainFile(file))
        return false;
    const QFileInfo wanted(target);
    const QRegularExpressionMatch match = temporarySuffix().match(file.fileName());
    return match.hasMatch() && match.captured(1) == wanted.fileName()
           && QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(wanted.absolutePath());
}

QStringList zepReplacingFile::removeLeftovers(const QString &folder)
{
    QStringList removed;
    if (folder.isEmpty() || QFileInfo(folder).isSymLink())
        return removed;
    QStringList queue{QDir::cleanPath(folder)};
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const QDir dir(queue.at(i));
        const QStringList folders = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
        for (const QString &name : folders)
            queue << dir.filePath(name);
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (isLeftover(entry) && !beingWritten(entry) && QFile::remove(entry.filePath()))
                removed << entry.filePath();
        }
    }
    return removed;
}

QStringList zepReplacingFile::removeLeftoversOf(const QString &target)
{
    QStringList removed;
    const QFileInfo wanted(target);
    if (wanted.fileName().isEmpty())
        return removed;
    const QDir dir(wanted.absolutePath());
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isLeftoverOf(entry, target) && !beingWritten(entry) && QFile::remove(entry.filePath()))
            removed << entry.filePath();
    }
    return removed;
}

bool zepReplacingFile::openSaveFile(QSaveFile &file, QIODevice::OpenMode mode)
{
    removeLeftoversOf(file.fileName());
    return file.open(mode);
}

zepReplacingFile::zepReplacingFile(const QString &target, const QString &drive)
    : m_Target(target)
    , m_Drive(drive)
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
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    const QString drive = m_Drive.isEmpty() ? folder : QFileInfo(m_Drive).canonicalFilePath();
    int refused = 0;
    if (name.isEmpty() || folder.isEmpty())
        refused = ENOENT;
    else if (drive.isEmpty() || !zepDevicePath::isInside(drive, folder))
        refused = ELOOP;
    else if (!m_Folder.open(QFile::encodeName(folder).constData()))
        refused = errno;
    if (refused) {
        m_Error = qt_error_string(refused);
        return false;
    }
    const QByteArray entry = QFile::encodeName(name);
    struct stat status {};
    const bool exists = m_Folder.stat(entry.constData(), status);
    if (exists && (S_ISDIR(status.st_mode) || target.isDir() || (target.exists() && !target.isWritable()))) {
        m_Error = qt_error_string(target.isDir() || S_ISDIR(status.st_mode) ? EISDIR : EACCES);
        m_Folder.close();
        return false;
    }
    // What killed writes of this target left, removed in the folder held.
    if (m_SweepFirst) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString &other : names) {
            const QRegularExpressionMatch match = temporarySuffix().match(other);
            const QByteArray leftover = QFile::encodeName(other);
            struct stat found {};
            if (match.hasMatch() && match.captured(1) == name && m_Folder.stat(leftover.constData(), found)
                && S_ISREG(found.st_mode) && !beingWritten(QFileInfo(folder + QLatin1Char('/') + other)))
                m_Folder.remove(leftover.constData());
        }
    }
    int fd = -1;
    int createError = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        m_Temporary = QStringLiteral("%1.%2").arg(name).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                           QLatin1Char('0'));
        // Marked before it exists: a sweep on another thread that lists
        // the folder in between must not take it for a leftover.
        m_Writing = writingKey(folder, m_Temporary);
        markWriting(m_Writing, true);
        fd = m_Folder.createNew(QFile::encodeName(m_Temporary).constData(), 0666);
        if (fd >= 0)
            break;
        createError = errno;
        markWriting(m_Writing, false);
        // Only a name another file holds is worth another try.
        if (createError != EEXIST)
            break;
    }
    if (fd < 0 || !m_File.open(fd, QIODevice::WriteOnly | extra, QFileDevice::AutoCloseHandle)) {
        m_Error = fd < 0 ? qt_error_string(createError) : zepUtility::failureReason(m_File);
        if (fd >= 0) {
            ::close(fd);
            m_Folder.remove(QFile::encodeName(m_Temporary).constData());
            markWriting(m_Writing, false);
        }
        m_Temporary.clear();
        m_Folder.close();
        return false;
    }
    // A chmod refused by the volume (FAT) leaves the volume's own rights.
    if (exists && S_ISREG(status.st_mode))
        (void)::fchmod(fd, status.st_mode & 07777);
    return true;
}

bool zepReplacingFile::commit(bool sync)
{
    if (m_Temporary.isEmpty())
        return false;
    bool written = m_File.flush();
    if (written && sync && ::fsync(m_File.handle()) != 0) {
        m_Error = qt_error_string(errno);
        cancel();
        return false;
    }
    m_File.close();
    if (!written || m_File.error() != QFileDevice::NoError) {
        m_Error = zepUtility::failureReason(m_File);
        cancel();
        return false;
    }
    const QByteArray name = QFile::encodeName(QFileInfo(m_Target).fileName());
    if (!m_Folder.rename(QFile::encodeName(m_Temporary).constData(), name.constData())) {
        m_Error = qt_error_string(errno);
        cancel();
        return false;
    }
    m_Temporary.clear();
    markWriting(m_Writing, false);
    m_Folder.close();
    return true;
}

void zepReplacingFile::cancel()
{
    if (m_Temporary.isEmpty())
        return;
    m_File.close();
    m_Folder.remove(QFile::encodeName(m_Temporary).constData());
    m_Temporary.clear();
    markWriting(m_Writing, false);
    m_Folder.close();
}
