// Script commands of zepCmdProcessor that measure free space, write and
// remove the unit's restore point and copy files, with their workers.
//
// Sizes are byte counts in doubles, as the volume query gives them; trace
// numbers use six significant digits ("3e+06"). Device paths resolve
// case-insensitively. Files that these commands replace are written to a
// temporary name beside them and renamed over them, so a failed write
// leaves the old file. The copy with progress runs a Restore install
// action; its chunk reports reach OnCopyProgress on the owner's thread.
#include "zepCmdProcessor.h"

#include "zepDevicePath.h"
#include "zepInstallAction.h"
#include "zepPnd.h"
#include "zepDeviceFiles.h"
#include "zepFailure.h"
#include "zepReplacingFile.h"
#include "zepUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

namespace {

QString sizeText(double bytes)
{
    return QString::number(bytes, 'g', 6);
}

double sumOfSizes(const QFileInfoList &files)
{
    double total = 0;
    for (const QFileInfo &file : files)
        total += double(file.size());
    return total;
}

} // namespace

// --- size tests -----------------------------------------------------------------

void zepCmdProcessor::checkDevice()
{
    const QString unit = m_Pnd ? m_Pnd->getUnitDrive() : QString();
    const QString card = m_Pnd ? m_Pnd->getSDDrive() : QString();
    const bool hasUnit = !unit.isEmpty() && QFileInfo::exists(zepDevicePath::resolve(unit));
    const bool hasCard = !card.isEmpty() && QFileInfo::exists(zepDevicePath::resolve(card));
    if (hasUnit && !hasCard)
        reportError(QStringLiteral("Can Not Detect SD Card!"), false, 1091);
    else if (!hasUnit)
        reportError(QStringLiteral("Pnd Device is not connected to USB Port!"), false, 1056);
}

int zepCmdProcessor::checkMapDriveSize(QString path, double size)
{
    const bool countMaps = size < 0;
    if (countMaps)
        size = -size;
    const QString resolved = devicePath(path);
    const QFileInfo info(resolved);
    if (!info.exists()) {
        checkDevice();
        return -1;
    }
    if (!info.isReadable())
        return -2;
    double total = 0;
    double available = 0;
    if (!m_Pnd || !m_Pnd->getDriveSize(resolved, total, available))
        return -1;
    if (countMaps) {
        zepUtility utility;
        available += sumOfSizes(utility.listFilesFiltered(
            resolved, {QStringLiteral("*.imi"), QStringLiteral("*.mgi"), QStringLiteral("*.poi")}));
    }
    if (size > available) {
        setLog(QStringLiteral("%1 is less than %2").arg(sizeText(available), sizeText(size)));
        return 1;
    }
    setLog(QStringLiteral("%1 is NOT less than %2").arg(sizeText(available), sizeText(size)));
    return 0;
}

int zepCmdProcessor::sizeOver(QString source, QString destination, bool wholeDrive)
{
    const QString from = devicePath(source);
    const QString to = devicePath(destination);
    if (!QFileInfo::exists(from) || !QFileInfo::exists(to)) {
        checkDevice();
        return -1;
    }
    double total = 0;
    double free = 0;
    double needed = 0;
    if (wholeDrive) {
        double sourceTotal = 0;
        double sourceFree = 0;
        if (m_Pnd)
            m_Pnd->getDriveSize(from, sourceTotal, sourceFree);
        needed = sourceTotal - sourceFree;
    } else {
        zepUtility utility;
        // "*.*" is every name with a dot in it.
        needed = sumOfSizes(utility.listFilesFiltered(from, {QStringLiteral("*.*")}));
    }
    if (m_Pnd)
        m_Pnd->getDriveSize(to, total, free);
    if (needed > free) {
        setLog(QStringLiteral("  SrceDrive %1 is greater than DestDrive %2").arg(source, destination));
        return 1;
    }
    setLog(QStringLiteral("  SrceDrive %1 is less than DestDrive %2").arg(source, destination));
    return 0;
}

bool zepCmdProcessor::cmdCheckMapDriveSize(const QStringList &f)
{
    if (f.size() != 3) {
        m_RunFlag = false;
        return true;
    }
    const QString path = QDir::cleanPath(f.at(1));
    const int result = checkMapDriveSize(path, f.at(2).toDouble());
    if (result == -1) {
        reportError(QStringLiteral("-Error Occurred, aborting thread!"), false, 1248);
        return false;
    }
    if (result == -2) {
        reportError(QStringLiteral("Drive %1 is not Readable").arg(path), false, 1091);
        return false;
    }
    m_RunFlag = result != 0;
    return true;
}

bool zepCmdProcessor::cmdCopySizeOver(const QStringList &f)
{
    if (f.size() != 3) {
        m_RunFlag = false;
        return true;
    }
    const QString source = QDir::cleanPath(f.at(1));
    const QString destination = QDir::cleanPath(f.at(2));
    const int result = sizeOver(source, destination, f.at(0).toLower() == QLatin1String("#ifdrivesizeover"));
    if (result == -1) {
        setLog(QStringLiteral("  -Error Occurred, aborting thread!"));
        return false;
    }
    m_RunFlag = result != 0;
    return true;
}

// --- restore point ----------------------------------------------------------------

QString zepCmdProcessor::restorePointPath()
{
    const QString unit = zepUtility::normalizePath(m_Pnd->getUnitDrive());
    // Empty when SYS or the file is a link leading off the unit.
    return zepDevicePath::resolveOnDrive(unit, unit + QStringLiteral("/SYS/RestorePoint.txt"));
}

bool zepCmdProcessor::createRestorePointFile()
{
    if (!m_Pnd || !m_Pnd->isConnected()) {
        reportError(QStringLiteral("Pnd is NOT connected!"), false, 1056);
        return false;
    }
    const QString path = restorePointPath();
    if (path.isEmpty())
        return false;
    const QString text = m_Pnd->createRestorePoint(true);
    // The unit's reader takes one Windows-1252 line; the old file is only
    // replaced once the new one is whole.
    zepReplacingFile file(path, zepUtility::normalizePath(m_Pnd->getUnitDrive()));
    file.sweepFirst();
    // A restore point that cannot be written stops the run with its cause:
    // without a word the update would wait for a download never started.
    const auto failed = [&](const QString &reason, int error) {
        const quint32 code =
            m_Pnd->isConnected() ? zepFailure::codeOf(error, zepFailure::OnDevice, 1248) : quint32(zepFailure::kNotConnected);
        reportError(QStringLiteral("%1 restorepoint could not be written: %2").arg(path, reason), false, code);
        return false;
    };
    // Unbuffered: a short write must show in write()'s count.
    if (!file.open(QIODevice::Unbuffered))
        return failed(file.errorString(), file.errorNumber());
    const QByteArray bytes = QTextCodec::codecForName("Windows-1252")->fromUnicode(text);
    if (file.file().write(bytes) != bytes.size()) {
        const int error = errno;
        const QString reason = zepUtility::failureReason(file.file());
        return failed(reason, zepFailure::errorAt(error, QFileInfo(path).absolutePath()));
    }
    if (!file.commit(true))
        return failed(file.errorString(), file.errorNumber());
    setLog(QStringLiteral("%1 restorepoint created").arg(path));
    return true;
}

bool zepCmdProcessor::deleteRestorePointFile()
{
    if (!m_Pnd || !m_Pnd->isConnected()) {
        reportError(QStringLiteral("Pnd is NOT connected!"), false, 1056);
        return false;
    }
    const QString path = restorePointPath();
    if (!path.isEmpty() && QFileInfo::exists(path))
        zepDeviceFiles::remove(zepUtility::normalizePath(m_Pnd->getUnitDrive()), path);
    if (path.isEmpty() || QFileInfo::exists(path)) {
        // The unit would still identify itself from the old file.
        reportError(QStringLiteral("%1 restorepoint could not be deleted")
                        .arg(path.isEmpty() ? m_Pnd->getUnitDrive() + QStringLiteral("/SYS/RestorePoint.txt") : path),
                    false, 1056);
        return false;
    }
    setLog(QStringLiteral("%1 restorepoint deleted").arg(path));
    return true;
}

bool zepCmdProcessor::restorePointExists()
{
    if (!m_Pnd || !m_Pnd->isConnected()) {
        reportError(QStringLiteral("Pnd is NOT connected!"), false, 1056);
        return false;
    }
    const QString path = restorePointPath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool zepCmdProcessor::cmdCreateRestorePoint(const QStringList &)
{
    m_RunFlag = createRestorePointFile();
    return true;
}

bool zepCmdProcessor::cmdDeleteRestorePoint(const QStringList &)
{
    m_RunFlag = deleteRestorePointFile();
    return true;
}

// --- copies -------------------------------------------------------------------------

bool zepCmdProcessor::copyFile(QString source, QString destination)
{
    source = zepUtility::normalizePath(source);
    destination = zepUtility::normalizePath(destination);
    const QString from = confined(source);
    QString drive;
    const QString to = confined(destination, false, &drive);
    if (from.isEmpty() || to.isEmpty()) {
        setLog(outsideText(from.isEmpty() ? source : destination));
        return false;
    }
    if (!QFileInfo(from).isFile())
        return false;
    // FileCopy writes beside the destination and renames over it only when
    // every byte arrived; its failure reason reaches the trace.
    zepInstallAction copier;
    copier.setDestinationDrive(drive);
    connect(&copier, &zepBase::log, this, &zepCmdProcessor::setLog);
    return copier.FileCopy(from, to, true);
}

bool zepCmdProcessor::cmdCopy(const QStringList &f)
{
    if (f.size() != 3) {
        reportError(QStringLiteral("  cmd_COPY Error: incorrect number of parameters"), false, 0);
        m_RunFlag = false;
        return true;
    }
    const QString source = zepUtility::normalizePath(f.at(1));
    const QString destination = zepUtility::normalizePath(f.at(2));
    const bool ok = copyFile(source, destination);
    setLog((ok ? QStringLiteral("   Copying %1 to %2 - Success") : QStringLiteral("   Copying %1 to %2 - Failed!"))
               .arg(source, destination));
    return true;
}

void zepCmdProcessor::setCopyClock(std::function<qint64()> clock)
{
    if (refuseWhileRunning(QStringLiteral("setCopyClock")))
        return;
    m_CopyClock = std::move(clock);
}

qint64 zepCmdProcessor::copyClock()
{
    if (m_CopyClock)
        return m_CopyClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void zepCmdProcessor::copyWithProgress(QString source, QString destination)
{
    source = zepUtility::normalizePath(source);
    destination = zepUtility::normalizePath(destination);
    const QString from = confined(source);
    QString drive;
    const QString to = confined(destination, false, &drive);
    if (from.isEmpty() || to.isEmpty()) {
        setLog(outsideText(from.isEmpty() ? source : destination));
        return;
    }
    const QFileInfo fromInfo(from);
    if (!fromInfo.exists())
        return;
    // A file copy replaces its destination through a temporary file; only a
    // file standing where a folder tree goes has to make way first.
    if (fromInfo.isDir() && QFileInfo(to).isFile())
        zepDeviceFiles::remove(drive, to);
    const QString folder = QFileInfo(to).absolutePath();
    if (!QFileInfo::exists(folder))
        zepDeviceFiles::makePath(drive, folder);

    zepInstallAction action(zepInstallAction::Restore, from, to);
    // Each file of a folder copy stays on the destination's drive too.
    action.setDestinationDrive(drive);
    connect(&action, &zepBase::log, this, &zepCmdProcessor::setLog);
    m_TotalCopySize = action.getCopySize();
    m_CopiedBytes = 0;
    const qint64 now = copyClock();
    m_CopyStarted = now;
    m_LastCopyReport = now;
    const quint64 generation = ++m_CopyGeneration;
    emit TimeRemaining(QStringLiteral("zepCopy"), 1, 0, 0);
    // Reports queued to the owner's thread that arrive after this copy
    // ended (or after the next one began) are dropped.
    const QMetaObject::Connection progress = connect(
        &action, &zepInstallAction::copyProgress, this, [this, generation](qint64 size, qint64 current, qint64 total) {
            if (m_CopyGeneration.load() == generation)
                OnCopyProgress(size, current, total);
        });
    action.execute();
    ++m_CopyGeneration;
    emit TimeRemaining(QStringLiteral("zepCopy"), 3, 0, 0);
    disconnect(progress);
}

void zepCmdProcessor::OnCopyProgress(qint64 size, qint64 current, qint64 totalsize)
{
    Q_UNUSED(current);
    Q_UNUSED(totalsize);
    const qint64 copied = (m_CopiedBytes += size);
    const qint64 now = copyClock();
    if (now - m_LastCopyReport.load() <= 2000)
        return;
    m_LastCopyReport = now;
    const quint64 seconds = quint64(std::max<qint64>(0, now - m_CopyStarted.load())) / 1000;
    const quint64 done = quint64(std::max<qint64>(0, copied));
    const quint64 total = quint64(std::max<qint64>(0, m_TotalCopySize.load()));
    // No rate yet, nothing predicted or more copied than predicted: the
    // copy is reported as near its end rather than dividing by zero.
    const quint64 rate = seconds ? done / seconds : 0;
    const quint64 remaining = (rate == 0 || done >= total) ? 0 : (total - done) / rate;
    const quint64 percent = (total == 0 || done >= total) ? 100 : done * 100 / total;
    const int remainingSeconds = int(std::min<quint64>(remaining, INT_MAX));
    setLog(QStringLiteral("Time Remaining:%1 seconds  Pct Complete: %2").arg(remainingSeconds).arg(percent));
    // The slot runs queued on the owner's loop already; it does not wait
    // there for further events.
    emit TimeRemaining(QStringLiteral("zepCopy"), 2, remainingSeconds, int(percent));
}

bool zepCmdProcessor::cmdCopyWProgress(const QStringList &f)
{
    if (f.size() != 3) {
        reportError(QStringLiteral("  cmd_COPY Error: incorrect number of parameters"), false, 0);
        m_RunFlag = false;
        return true;
    }
    const QString source = QDir::cleanPath(f.at(1));
    const QString destination = QDir::cleanPath(f.at(2));
    copyWithProgress(source, destination);
    setLog(QStringLiteral("   Copying w/Progress %1 to %2").arg(source, destination));
    return true;
}
