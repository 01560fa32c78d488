// Install actions: path resolution, the file operations of each kind, the
// chunked file copy and the install log.
#include "zepInstallAction.h"

#include "zepDevicePath.h"
#include "zepMFCArchive.h"
#include "zepDeviceFiles.h"
#include "zepFailure.h"
#include "zepReplacingFile.h"
#include "zepSpaceCheck.h"
#include "zepUtility.h"
#include "zwCopyRange.h"
#include "zwTrust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <QSettings>
#include <QTextCodec>

#include <cerrno>
#include <new>
#include <optional>
#include <vector>

namespace {

// A literal holds one backslash, so this matches "\HDD" with capital letters, at any position in a
// path. With the unit drive "/media/u", Normalize turns "\HDD\maps" into "/media/u\maps" before
// the path is cleaned.
const QString kUnitPlaceholder = QStringLiteral("\\HDD");
const QString kSdPlaceholder = QStringLiteral("\\SDMMC Card");
// Limit for a started program to finish, 30 seconds; runProgram kills it after that.
constexpr int kProgramWaitMs = 30000;

// An empty result means there is nothing to report: the kind either has its own branch in
// execute() or is unknown. Callers test for empty before they call reportError.
QString notImplementedText(int kind)
{
    const char *name = nullptr;
    switch (kind) {
    case zepInstallAction::NOTHING: name = "NOTHING"; break;
    case zepInstallAction::COPY_FILE: name = "COPY_FILE"; break;
    case zepInstallAction::EXECUTE_FILE: name = "EXECUTE_FILE"; break;
    case zepInstallAction::REBOOT: name = "REBOOT"; break;
    case zepInstallAction::IS_SHELL_BUSY: name = "IS_SHELL_BUSY"; break;
    case zepInstallAction::EXECUTE_BATCH: name = "EXECUTE_BATCH"; break;
    case zepInstallAction::FORMATTING: name = "FORMATTING"; break;
    case zepInstallAction::LOCK_MAP: name = "LOCK_MAP"; break;
    default: return QString();
    }
    return QStringLiteral("%1 command has NOT been Implemented in this version!!").arg(QLatin1String(name));
}

} // namespace

zepInstallAction::zepInstallAction()
    : zepBase(nullptr)
{
    setObjectName(QStringLiteral("zepInstallAction"));
    traceEnter(QStringLiteral("zepInstallAction-Object()"), QString());
}

// Both paths are kept as given, placeholders included. They are resolved only when an operation
// calls Normalize, so setRoots can still follow construction.
zepInstallAction::zepInstallAction(int kind, QString source, QString destination)
    : zepBase(nullptr)
    , m_Kind(kind)
    , m_Source(source)
    , m_Destination(destination)
{
    setObjectName(QStringLiteral("zepInstallAction"));
    traceEnter(QStringLiteral("zepInstallAction-Object"),
               QStringLiteral("%1, %2, %3").arg(QString::number(kind), source, destination));
}

zepInstallAction::~zepInstallAction()
{
    m_LogLines.clear();
}

// Must run before any path is resolved. With an empty drive, Normalize refuses a path that holds
// that drive's placeholder. With an empty package folder or unit drive used as prefix, a path
// without placeholder is resolved on its own, with no root to hold it in.
void zepInstallAction::setRoots(QString packageFolder, QString unitDrive, QString sdDrive)
{
    m_PackageFolder = packageFolder;
    m_UnitDrive = unitDrive;
    m_SDDrive = sdDrive;
}

void zepInstallAction::ReadData(zepMFCArchive &archive)
{
    if (!archive.readRecordHeader(QStringLiteral("CAction")))
        reportError(QStringLiteral("Action.ReadData Error: PID is not correct!"), false, 0);
    // Kind, source and destination are read in sequence from the archive, so these three reads
    // have to keep this order.
    m_Kind = archive.readInt();
    m_Source = archive.readString();
    m_Destination = archive.readString();
}

// Turns a path from the package into one on this computer: a placeholder is replaced by its drive,
// and a path without one is put below prefix. A refusal shows in m_RefusedText, which each call
// clears first, so callers must test it after every call and before the next one. A successful
// call also changes what writeDrive() returns.
QString zepInstallAction::Normalize(QString prefix, QString path)
{
    m_RefusedText.clear();
    QString root;
    QString joined;
    if (path.contains(kUnitPlaceholder)) {
        if (m_UnitDrive.isEmpty()) {
            // Left unreplaced the path would name "/HDD/..." on this computer.
            m_RefusedText = QStringLiteral("Normalize Error: Unit Drive not found");
        } else {
            root = m_UnitDrive;
            // Here path is the function's own copy, so replacing in it leaves the caller's
            // m_Source or m_Destination untouched.
            joined = path.replace(kUnitPlaceholder, m_UnitDrive);
        }
    } else if (path.contains(kSdPlaceholder)) {
        if (m_SDDrive.isEmpty()) {
            m_RefusedText = QStringLiteral("Normalize Error: SD Drive not found");
        } else {
            root = m_SDDrive;
            joined = path.replace(kSdPlaceholder, m_SDDrive);
        }
    } else {
        // With prefix "/pkg" and path "EXE_GROUP" the result is "/pkg/EXE_GROUP". A path with a
        // leading slash gives a double slash here, which goes through normalizePath below.
        root = prefix;
        // Plain concatenation would glue a mount path to the first name.
        joined = prefix.isEmpty() ? path : prefix + QLatin1Char('/') + path;
    }
    if (m_RefusedText.isEmpty()) {
        const QString clean = zepUtility::normalizePath(joined);
        // Set before the containment check, so a path refused by onRoot has already changed the
        // root. A missing drive leaves the root of the previous call in place.
        m_NormalizedRoot = root;
        // Without a root there is no folder the path must stay in, so it is only resolved;
        // otherwise onRoot also checks that it stays inside.
        return root.isEmpty() ? zepDevicePath::resolve(clean) : onRoot(root, clean);
    }
    reportError(m_RefusedText, false, 0);
    return QString();
}

// Both signals of a refusal are set here: the empty return value and m_RefusedText. Normalize
// passes them on, and executeRestore calls this directly for each target below the destination.
QString zepInstallAction::onRoot(const QString &root, const QString &path)
{
    // Links are followed: a name on the unit that leads off it is outside.
    const QString resolved = zepDevicePath::resolveOnDrive(root, path);
    if (resolved.isEmpty()) {
        m_RefusedText = QStringLiteral("Normalize Error: %1 is outside %2").arg(path, zepUtility::normalizePath(root));
        reportError(m_RefusedText, false, 0);
    }
    return resolved;
}

// The answer depends on the latest Normalize call, not on a particular path. Code that writes or
// deletes must therefore normalize the path concerned last, or save this value before it
// normalizes another one. m_DestinationDrive serves only when that root is empty.
QString zepInstallAction::writeDrive() const
{
    return m_NormalizedRoot.isEmpty() ? m_DestinationDrive : m_NormalizedRoot;
}

// Makes a refused path look like a failed copy to whoever reads the last error. The number is 0
// because no system call failed. It always returns false, so callers can end with "return
// refuse()".
bool zepInstallAction::refuse()
{
    m_LastCopyError = m_RefusedText;
    m_LastCopyErrno = 0;
    return false;
}

void zepInstallAction::writeInstallLog(QString text)
{
    // Kept in memory even with tracing off; only the file depends on traceEnabled().
    m_LogLines.append(text);
    if (!traceEnabled())
        return;
    const QString dir = zepUtility::getAppDir();
    QFile file(dir + QStringLiteral("/zepInstallAction.log"));
    // A log that cannot be opened is passed over, so logging never stops an install action.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // The log file is Windows-1252 with CR LF line ends. A character outside that code page is
    // lost in the file but stays intact in m_LogLines.
    QTextCodec *codec = QTextCodec::codecForName("Windows-1252");
    file.write(codec->fromUnicode(text + QStringLiteral("\r\n")));
}

// Prints Qt's permission flags as six hexadecimal digits, not the octal mode of chmod. A file with
// mode 0644 that belongs to the current user gives "006644": owner, user, group and other, one
// digit each.
QString zepInstallAction::permissionText(const QString &path)
{
    return QStringLiteral("%1").arg(uint(QFile::permissions(path)), 6, 16, QLatin1Char('0'));
}

// Adds bits and removes none, so group and other keep the access they had. FileCopy uses it only
// where no drive is known; on a drive the zepDeviceFiles version does this work.
void zepInstallAction::makeOwnerWritable(const QString &path)
{
    // FAT volumes refuse chmod; the removal or replacement that follows
    // tells whether it mattered.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// Single exit for the failures FileCopy detects itself. A destinationError of 0 stands for a
// failure that did not come from writing, such as an unreadable source, and leaves m_LastCopyErrno
// at 0. Any other number is passed through zepFailure::errorAt together with the destination
// folder.
bool zepInstallAction::copyFailed(const QString &text, int destinationError, const QString &destination)
{
    m_LastCopyError = text;
    m_LastCopyErrno = destinationError != 0 ? zepFailure::errorAt(destinationError, destination) : 0;
    reportError(text, false, 1248);
    return false;
}

// Copies one file through a zepReplacingFile that is committed only after the last byte, so every
// earlier failure returns without a commit. The overwrite and source checks come before anything
// is created. The drive is taken from writeDrive(), so the caller must have normalized the
// destination last.
bool zepInstallAction::FileCopy(QString source, QString destination, bool overwrite)
{
    try {
        // Halves doubled backslashes before the path is cleaned: two become one. The replacement
        // does not look at its own output again, so four become two.
        source.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        destination.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        source = zepUtility::normalizePath(source);
        destination = zepUtility::normalizePath(destination);

        const bool destinationExists = QFileInfo::exists(destination);
        if (destinationExists && !overwrite)
            return copyFailed(QStringLiteral("%1 exists but overwriteflg is set to FALSE.").arg(destination));
        if (!QFileInfo::exists(source))
            return copyFailed(QStringLiteral("%1 does not exist").arg(source));
        // Besides being created when missing, the folder is what copyFailed gets with a write
        // error, since the destination itself may not exist yet.
        const QString folder = QFileInfo(destination).absolutePath();
        // Empty when the destination lies under no known root; plain Qt calls are used then.
        // Otherwise the zepDeviceFiles calls work from this drive.
        const QString drive = writeDrive();
        // On a drive, made from its root without following links.
        if (!QFileInfo::exists(folder) && drive.isEmpty())
            QDir().mkpath(folder);
        else if (!QFileInfo::exists(folder))
            zepDeviceFiles::makePath(drive, folder);

        // The source first: a copy that cannot read creates nothing.
        QFile in(source);
        // Unbuffered: each block is one read and one write system call.
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return copyFailed(QStringLiteral("Could not open %1: %2").arg(source, zepUtility::failureReason(in)));
        if (destinationExists && drive.isEmpty())
            makeOwnerWritable(destination);
        else if (destinationExists)
            zepDeviceFiles::makeOwnerWritable(drive, destination);
        // A link is written through, to the file it names.
        const QFileInfo existing(destination);
        // Not synced file by file: the install syncs the device once at its
        // end (zepInstallWizard::execute).
        zepReplacingFile out(existing.isSymLink() ? existing.symLinkTarget() : destination, drive);
        // What a killed run left in the folders this run writes goes first.
        out.sweepFirst(&m_Swept);
        if (!out.open(QIODevice::Unbuffered))
            return copyFailed(QStringLiteral("Could not open %1: %2").arg(destination, out.errorString()),
                              out.errorNumber(), folder);

        // Progress is still told chunk by chunk.
        const qint64 total = in.size();
        // Bytes handed to the new file; reported trails it and counts the bytes already told
        // through copyProgress.
        qint64 written = 0;
        qint64 reported = 0;
        // Sends whole chunks only, unless all is set. After two and a half chunks, report(false)
        // emits two signals and holds back the half; report(true) emits that half as a shorter
        // last step. An empty file emits no signal.
        auto report = [&](bool all) {
            while (written - reported >= CopyChunk || (all && written > reported)) {
                const qint64 n = qMin(CopyChunk, written - reported);
                reported += n;
                emit copyProgress(n, reported, total);
            }
        };
        // Inside the kernel, as cp copies, where the two file systems allow
        // it; otherwise in blocks of many chunks through a buffer (no more
        // system calls than cp makes that way).
        bool inKernel = true;
        for (;;) {
            // Works on the raw handles, past QFile. Both files are open unbuffered, so no data can
            // wait in a QFile buffer and get out of step with the handle's position.
            const qint64 n = zwCopyRange(in.handle(), out.file().handle(), KernelCopyBlock);
            // Falling back is allowed only before the first byte has moved. Once part of the file
            // is written, the same error is a real failure and ends the copy below.
            if (n < 0 && written == 0 && zwCopyRangeUnsupported(errno)) {
                inKernel = false;
                break;
            }
            if (n < 0) {
                // Saved at once, because building the message may call functions that change
                // errno.
                const int error = errno;
                return copyFailed(QStringLiteral("Action.FileCopy Write Error: %1").arg(qt_error_string(error)), error,
                                  folder);
            }
            if (n == 0)
                break;
            written += n;
            report(false);
        }
        // Stays empty when the kernel did the copy, so no block is allocated and the loop below is
        // skipped.
        std::vector<char> buffer(inKernel ? 0 : static_cast<size_t>(CopyBlock));
        while (!inKernel) {
            const qint64 n = in.read(buffer.data(), CopyBlock);
            if (n < 0)
                return copyFailed(QStringLiteral("Action.FileCopy Write Error: %1").arg(zepUtility::failureReason(in)));
            if (n == 0)
                break;
            // A write may take less than it was offered. With 10 bytes read and 6 accepted, the
            // next round offers the remaining 4 from offset 6. A result of 0 counts as a failure,
            // since the loop would otherwise never end.
            for (qint64 done = 0; done < n;) {
                const qint64 w = out.file().write(buffer.data() + done, n - done);
                if (w <= 0) {
                    const int error = errno;
                    return copyFailed(
                        QStringLiteral("Action.FileCopy Write Error: %1").arg(zepUtility::failureReason(out.file())),
                        error, folder);
                }
                done += w;
                written += w;
                report(false);
            }
        }
        // The remainder below one chunk is still untold here, whichever of the two ways copied the
        // data.
        report(true);
        in.close();
        if (!out.commit()) {
            // A destination that is still there after a failed commit could not be replaced, so
            // the message shows its permissions. Without one, the failure is told as a write
            // error.
            if (QFileInfo::exists(destination))
                return copyFailed(QStringLiteral("Can not delete %1 - Permission:%2")
                                      .arg(destination, permissionText(destination)),
                                  out.errorNumber(), folder);
            return copyFailed(QStringLiteral("Action.FileCopy Write Error: %1").arg(out.errorString()),
                              out.errorNumber(), folder);
        }
        return true;
    } catch (...) {
        // A failed allocation of the block buffer ends here too, so callers get false instead of
        // an exception.
        reportError(QStringLiteral("Unknown Action.Filecopy Exeception"), false, 1248);
        return false;
    }
}

// Runs the action and returns false when it was refused or failed. Kinds without a handler return
// true, so they do not count as failures: the known ones are reported first, an unknown number
// passes silently.
bool zepInstallAction::execute()
{
    switch (m_Kind) {
    case Delete:
        return executeDelete();
    case Rename:
        return executeRename();
    case Backup:
        return executeBackup();
    case Restore:
        return executeRestore();
    case LAUNCH_EXE:
        return executeLaunch();
    default:
        break;
    }
    const QString text = notImplementedText(m_Kind);
    if (!text.isEmpty())
        reportError(text, false, 0);
    return true;
}

// The install log line is written before the attempt and so appears for failed removals too; the
// outcome goes only into trace. The path must belong to the root that writeDrive() currently
// returns.
void zepInstallAction::deleteFile(const QString &path, QString &trace)
{
    writeInstallLog(QStringLiteral("delete\t%1").arg(path));
    // Removed in its folder reached from the drive without links.
    if (zepDeviceFiles::remove(writeDrive(), path))
        trace += QStringLiteral("    Deleting %1...\r\n").arg(path);
    else
        trace += QStringLiteral("    NOT NOT Deleting %1...permission:%2\r\n").arg(path, permissionText(path));
}

namespace {

// A Delete path with a wildcard: the folder and the name pattern.
void splitPattern(const QString &path, QString &folder, QString &pattern)
{
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    pattern = path.mid(slash + 1);
}

// The bytes a plain file takes; nothing for folders, links, missing paths.
quint64 plainFileSize(const QString &path)
{
    const QFileInfo info(path);
    // isFile() follows links, so a link to a file needs the second test to count as 0.
    return info.isFile() && !info.isSymLink() ? quint64(info.size()) : 0;
}

// The size of the file a copy to `path` replaces, when there is one.
std::optional<quint64> replacedSize(const QString &path)
{
    const QFileInfo info(path);
    // An empty file gives 0 and a missing one gives no value, so the space check can tell a
    // replacement from a new file.
    return info.isFile() && !info.isSymLink() ? std::optional<quint64>(quint64(info.size())) : std::nullopt;
}

} // namespace

// Handles a folder, a plain file or a wildcard, in that order. Only a refused path gives false; a
// removal that fails or finds nothing is written to the trace and the result stays true.
bool zepInstallAction::executeDelete()
{
    QString trace = QStringLiteral("**|Delete\t%1\r\n").arg(m_Source);
    const QString path = Normalize(m_UnitDrive, m_Source);
    if (!m_RefusedText.isEmpty()) {
        writeLog(trace);
        return refuse();
    }
    const QFileInfo info(path);
    // A link to a folder is kept out of this branch, so the files it leads to are not deleted.
    // Links to files are kept out of the next branch in the same way.
    if (info.isDir() && !info.isSymLink()) {
        // Deletes the listed files one by one; the folder itself is not passed to deleteFile.
        for (const QString &file : zepDeviceFiles::listFiles(writeDrive(), path))
            deleteFile(file, trace);
    } else if (info.isFile() && !info.isSymLink()) {
        writeInstallLog(QStringLiteral("delete\t%1").arg(path));
        if (zepDeviceFiles::remove(writeDrive(), path))
            trace += QStringLiteral("    Deleting %1...").arg(path);
        else
            trace += QStringLiteral("    NOT NOT Deleting %1...permission:%2\r\n").arg(path, permissionText(path));
    } else if (path.contains(QLatin1Char('*'))) {
        QString folder;
        QString pattern;
        splitPattern(path, folder, pattern);
        if (pattern.contains(QLatin1Char('*'))) {
            writeInstallLog(QStringLiteral("delete\t%1").arg(path));
            if (!QFileInfo(folder).isDir()) {
                writeLog(trace);
                reportError(QStringLiteral("Action.Execute.Delete Error: %1 does not exist").arg(path), false, 0);
            }
            // The pattern ignores case, as on FAT.
            for (const QString &entry : zepDeviceFiles::listMatching(writeDrive(), folder, pattern))
                deleteFile(entry, trace);
        } else {
            trace += QStringLiteral("Filename does not contain Wildcard...exiting DELETE command!\r\n");
        }
    } else {
        trace += QStringLiteral("    Could NOT find file/path %1...NO DELETION TOOK PLACE!\r\n").arg(path);
    }
    writeLog(trace);
    return true;
}

bool zepInstallAction::executeRename()
{
    writeLog(QStringLiteral("**|Rename\t%1\t%2").arg(m_Source, m_Destination));
    const QString from = Normalize(m_UnitDrive, m_Source);
    if (!m_RefusedText.isEmpty())
        return refuse();
    // Saved now, because the next Normalize call replaces the root. Source and target can lie on
    // different drives, for example one on the unit and one on the SD card.
    const QString fromDrive = writeDrive();
    const QString to = Normalize(m_UnitDrive, m_Destination);
    if (!m_RefusedText.isEmpty())
        return refuse();
    writeInstallLog(QStringLiteral("rename\t%1\t%2").arg(from, to));
    bool result = true;
    if (!QFileInfo::exists(from)) {
        reportError(QStringLiteral("Action.Execute.Rename_File Error: %1 does not exist").arg(from), false, 1248);
        result = false;
    }
    // An existing target stays: rename never replaces a file. Both ends
    // are reached from their drives without links.
    zepDeviceFiles::move(fromDrive, from, writeDrive(), to);
    writeLog(QStringLiteral("    Renamed %1 ->%2...").arg(from, to));
    return result;
}

// Copies from the unit into the package folder and overwrites an older backup of the same name.
// Placeholders in the paths take precedence over these two default roots.
bool zepInstallAction::executeBackup()
{
    writeLog(QStringLiteral("**|Backup\t%1\t%2").arg(m_Source, m_Destination));
    QString from;
    QString to;
    if (!copyEnds(from, to))
        return refuse();
    bool result = true;
    if (!QFileInfo::exists(from)) {
        reportError(QStringLiteral("Action.Execute.Backup Error: %1 does not exist").arg(from), false, 1248);
        result = false;
    }
    writeInstallLog(QStringLiteral("copy\t%1\t%2").arg(from, to));
    if (FileCopy(from, to, true)) {
        writeLog(QStringLiteral("    Copying %1 ->%2...").arg(from, to));
    } else {
        reportError(QStringLiteral("Action.Execute.Backup copy Error: %1 does not exist").arg(from), false, 1248);
        result = false;
    }
    return result;
}

bool zepInstallAction::restoreFile(const QString &file, const QString &target)
{
    writeLog(QStringLiteral("    Copying %1 to %2").arg(file, target));
    writeInstallLog(QStringLiteral("copy\t%1\t%2").arg(file, target));
    return FileCopy(file, target, true);
}

// Resolves both ends for Backup and Restore, which use the same two roots in opposite directions.
// The destination comes last on purpose: writeDrive() then returns its root, which FileCopy and
// executeRestore rely on. False means m_RefusedText holds the reason.
bool zepInstallAction::copyEnds(QString &from, QString &to)
{
    // Any kind other than Backup is treated as Restore, so this must not be called for other
    // kinds.
    const bool backup = m_Kind == Backup;
    from = Normalize(backup ? m_UnitDrive : m_PackageFolder, m_Source);
    if (!m_RefusedText.isEmpty())
        return false;
    to = Normalize(backup ? m_PackageFolder : m_UnitDrive, m_Destination);
    return m_RefusedText.isEmpty();
}

// Restores one file or a whole folder tree. A tree stops at the first file that fails or is
// refused, and files copied before it stay on the device. A source that is neither file nor folder
// counts as success with nothing to copy.
bool zepInstallAction::executeRestore()
{
    QString from;
    QString to;
    if (!copyEnds(from, to))
        return refuse();
    const QFileInfo info(from);
    if (info.isDir()) {
        zepUtility walker;
        const QFileInfoList files = walker.listFiles(from);
        for (const QFileInfo &file : files) {
            const QString path = file.filePath();
            QString target = path;
            // Moves the file's place below the source to the same place below the destination:
            // with from "/pkg/maps" and to "/u/maps", "/pkg/maps/eu/a.bin" becomes
            // "/u/maps/eu/a.bin".
            target.replace(from, to);
            // Folders already on the device keep their own letter case; a
            // link below the destination may not lead off its drive.
            const QString drive = writeDrive();
            if (!drive.isEmpty()) {
                // Checked again for each file, because copyEnds has checked only the top folder.
                // An empty result comes with m_RefusedText set, which refuse() then hands on.
                target = onRoot(drive, target);
                if (target.isEmpty())
                    return refuse();
            } else {
                target = zepDevicePath::resolve(target);
            }
            if (!QFileInfo::exists(path)) {
                reportError(QStringLiteral("Action.Execute.Restore Error: %1 does not exist").arg(from), false, 0);
                return false;
            }
            if (!restoreFile(path, target))
                return false;
        }
        return true;
    }
    if (info.isFile())
        return restoreFile(from, to);
    return true;
}

// Returns the full path of the program to start, or an empty string with m_RefusedText set. Lying
// inside the package is not enough: the path must be strictly below EXE_GROUP, and the folder
// itself is refused as well.
QString zepInstallAction::launchPath()
{
    const QString folder = Normalize(m_PackageFolder, QStringLiteral("EXE_GROUP"));
    if (!m_RefusedText.isEmpty())
        return QString();
    // A second Normalize call clears the refusal text, which is why the first result was tested
    // before this line.
    const QString path = zepUtility::normalizePath(Normalize(m_PackageFolder, QStringLiteral("/EXE_GROUP/%1").arg(m_Source))).trimmed();
    if (!m_RefusedText.isEmpty())
        return QString();
    // Only programs of the package's program folder run.
    if (!zepDevicePath::isInside(folder, path) || path == folder) {
        m_RefusedText = QStringLiteral("Normalize Error: %1 is outside %2").arg(path, folder);
        reportError(m_RefusedText, false, 0);
        return QString();
    }
    return path;
}

// Package programs are off unless the setting is exactly "true". A missing key reads as an empty
// string, and "True" or "1" do not switch it on either. The file is checked with zwUsable before
// any setting is read from it.
bool zepInstallAction::packageProgramsAllowed()
{
    const QString path = zepUtility::getAppDir() + QStringLiteral("/data/zw2.conf");
    if (zwUsable(QFile::encodeName(path).toStdString()) != zwUse::Usable)
        return false;
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("AllowPackagePrograms")).toString() == QLatin1String("true");
}

// Only a refused path gives false. A missing program, or one that is switched off, returns true
// and lets the install go on, and what the program prints does not change the result.
bool zepInstallAction::executeLaunch()
{
    const QString program = launchPath();
    if (!m_RefusedText.isEmpty())
        return refuse();
    if (!QFileInfo::exists(program))
        return true;
    if (!packageProgramsAllowed()) {
        reportError(QStringLiteral("LAUNCH_EXE of %1 refused: package programs are switched off "
                                   "(AllowPackagePrograms in data/zw2.conf)")
                        .arg(program),
                    false, 0);
        return true;
    }
    shellOutput(program, m_Destination);
    return true;
}

QString zepInstallAction::shellOutput(QString program, QString argument)
{
    writeInstallLog(QStringLiteral("shellOutput(%1)").arg(program));
    // The argument is passed as one piece, even when it contains spaces, and an empty one is
    // passed as an empty argument.
    return runProgram(program, {argument});
}

QString zepInstallAction::shellOutput(QString commandLine)
{
    writeInstallLog(QStringLiteral("shellOutput(%1)").arg(commandLine));
    // Splits at spaces outside double quotes: "a b" c gives the program a b with the one argument
    // c. An empty command line leaves no program, so nothing starts and the output is empty.
    QStringList args = QProcess::splitCommand(commandLine);
    const QString program = args.isEmpty() ? QString() : args.takeFirst();
    return runProgram(program, args);
}

// Blocks until the program ends or the time limit passes, then logs and returns its standard
// output. Error output and the exit code are not looked at, and a program that cannot start gives
// an empty string.
QString zepInstallAction::runProgram(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (process.waitForStarted() && !process.waitForFinished(kProgramWaitMs)) {
        process.kill();
        // Waits for the killed process to be gone before its output is read; whatever it printed
        // until then is kept.
        process.waitForFinished();
    }
    QByteArray output = process.readAllStandardOutput();
    // The text ends at the first zero byte, as a C string does, so anything after it is dropped.
    const qsizetype zero = output.indexOf('\0');
    if (zero >= 0)
        output.truncate(zero);
    const QString text = QString::fromUtf8(output);
    writeInstallLog(text);
    return text;
}

// Gives the bytes a Backup or Restore has to copy. A refused or missing source and every other
// kind give 0, so 0 alone does not tell an error from an empty copy.
qint64 zepInstallAction::getCopySize()
{
    if (m_Kind == Backup) {
        const QString from = Normalize(m_UnitDrive, m_Source);
        if (!m_RefusedText.isEmpty())
            return 0;
        // The result is not needed, only the effects: a refused destination is reported and its
        // root becomes the one writeDrive() returns. The size is still returned in that case.
        Normalize(m_PackageFolder, m_Destination);
        const QFileInfo info(from);
        if (!info.exists()) {
            reportError(QStringLiteral("Action.Execute.Backup Error: %1 does not exist").arg(from), false, 0);
            return 0;
        }
        return info.size();
    }
    if (m_Kind == Restore) {
        const QString from = Normalize(m_PackageFolder, m_Source);
        if (!m_RefusedText.isEmpty())
            return 0;
        Normalize(m_UnitDrive, m_Destination);
        const QFileInfo info(from);
        if (info.isDir()) {
            zepUtility walker;
            return walker.getDirSize(from);
        }
        if (info.isFile())
            return info.size();
        return 0;
    }
    return 0;
}

// Lists what executeDelete would remove, by the same three cases, so that planSpace counts the
// same files. The path must come from the latest Normalize call because the listing uses
// writeDrive(). Links and missing paths without a wildcard give an empty list.
QStringList zepInstallAction::deletedFiles(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return zepDeviceFiles::listFiles(writeDrive(), path);
    if (info.isFile() && !info.isSymLink())
        return {path};
    QString folder;
    QString pattern;
    splitPattern(path, folder, pattern);
    if (!path.contains(QLatin1Char('*')) || !pattern.contains(QLatin1Char('*')))
        return {};
    return zepDeviceFiles::listMatching(writeDrive(), folder, pattern);
}

// Pairs each source file with its target and copies nothing. Targets below a folder are only
// resolved here, not checked against the drive; executeRestore makes that check before it writes.
// A missing source gives an empty list.
QList<std::pair<QString, QString>> zepInstallAction::restoreFiles(const QString &from, const QString &to)
{
    QList<std::pair<QString, QString>> files;
    const QFileInfo info(from);
    if (info.isDir()) {
        zepUtility walker;
        for (const QFileInfo &file : walker.listFiles(from)) {
            QString target = file.filePath();
            target.replace(from, to);
            files.append({file.filePath(), zepDevicePath::resolve(target)});
        }
    } else if (info.isFile()) {
        files.append({from, to});
    }
    return files;
}

// Adds the action's effect on free space to the running plan without changing any file: copies
// count as writes, deletions as removals. A refused path adds nothing, and kinds that neither copy
// nor delete are left out.
void zepInstallAction::planSpace(zepSpaceCheck &space)
{
    QString from;
    QString to;
    switch (m_Kind) {
    case Backup:
        if (copyEnds(from, to))
            space.write(space.volume(to), plainFileSize(from), replacedSize(to));
        return;
    case Restore:
        if (copyEnds(from, to)) {
            // Taken once from the top of the destination; every file of the restore is counted
            // against this volume.
            const int volume = space.volume(to);
            for (const auto &[file, target] : restoreFiles(from, to))
                space.write(volume, plainFileSize(file), replacedSize(target));
        }
        return;
    case Delete: {
        const QString path = Normalize(m_UnitDrive, m_Source);
        if (!m_RefusedText.isEmpty())
            return;
        const int volume = space.volume(path);
        for (const QString &file : deletedFiles(path))
            space.remove(volume, plainFileSize(file));
        return;
    }
    default:
        return;
    }
}

bool zepInstallAction::preview()
{
    switch (m_Kind) {
    case Delete: {
        const QString path = Normalize(m_UnitDrive, m_Source);
        if (!m_RefusedText.isEmpty())
            break;
        const QFileInfo info(path);
        if (info.isDir()) {
            zepUtility walker;
            const QFileInfoList files = walker.listFiles(path);
            for (const QFileInfo &file : files) {
                writeInstallLog(QStringLiteral("delete\t%1").arg(file.filePath()));
                makeOwnerWritable(file.filePath());
            }
        } else if (info.isFile()) {
            writeInstallLog(QStringLiteral("delete\t%1").arg(path));
        }
        break;
    }
    case Rename:
    case Backup: {
        // Rename and Backup share this branch because both start on the unit. They differ in the
        // destination root, the unit for Rename and the package folder for Backup, and in the word
        // written to the log.
        const bool rename = m_Kind == Rename;
        writeLog(QStringLiteral("**|%1\t%2\t%3")
                     .arg(rename ? QStringLiteral("Rename") : QStringLiteral("Backup"), m_Source, m_Destination));
        const QString from = Normalize(m_UnitDrive, m_Source);
        if (!m_RefusedText.isEmpty())
            break;
        const QString to = Normalize(rename ? m_UnitDrive : m_PackageFolder, m_Destination);
        if (!m_RefusedText.isEmpty())
            break;
        writeInstallLog(QStringLiteral("%1\t%2\t%3").arg(rename ? QStringLiteral("rename") : QStringLiteral("copy"), from, to));
        break;
    }
    case Restore: {
        QString from;
        QString to;
        if (copyEnds(from, to)) {
            for (const auto &[file, target] : restoreFiles(from, to))
                writeInstallLog(QStringLiteral("copy\t%1\t%2").arg(file, target));
        }
        break;
    }
    case LAUNCH_EXE:
        reportError(QStringLiteral("LAUNCH_EXE command has NOT been Implemented in this version!!"), false, 0);
        break;
    default: {
        const QString text = notImplementedText(m_Kind);
        if (!text.isEmpty())
            reportError(text, false, 0);
        break;
    }
    }
    return true;
}

// Passes the same number as step, amount done and total, so every call looks like a complete copy
// of n bytes to the receiver.
void zepInstallAction::onWrite(qint64 n)
{
    emit copyProgress(n, n, n);
}
