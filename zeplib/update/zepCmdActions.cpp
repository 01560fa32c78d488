// The action commands of zepCmdProcessor: download, wait, library
// messages, install, unzip, delete, rmdir, eject and the map list, and the
// confinement every path of an action passes.
//
// Scripts are outside input, so every path an action reads, writes or
// removes must lie on the unit, the card or the private temporary folder
// (zepUtility::privateTempFolder), resolved case-insensitively, with no
// link on the way leading off it; downloads land in the temporary folder
// only, which is reached through the folder held (by <wintemp> or by its
// name). A refused path fails as its command fails, with the command's own
// text and code.
#include "zepCmdProcessor.h"

#include "zepDeviceFiles.h"
#include "zepDevicePath.h"
#include "zepFailure.h"
#include "zepInstallAction.h"
#include "zepMapLoad.h"
#include "zepPnd.h"
#include "zepUnzip.h"
#include "zepUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

// --- confinement ---------------------------------------------------------------------

namespace {
QString rootOf(const QString &root)
{
    QString clean = zepUtility::normalizePath(root.trimmed());
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}
} // namespace

QString zepCmdProcessor::unitRoot()
{
    if (m_Pnd && m_Pnd->isConnected())
        return rootOf(m_Pnd->getUnitDrive());
    return rootOf(m_Params[1]);
}

QString zepCmdProcessor::cardRoot()
{
    if (m_Pnd && m_Pnd->isConnected())
        return rootOf(m_Pnd->getSDDrive());
    return rootOf(m_Params[2]);
}

QString zepCmdProcessor::confined(const QString &path, bool tempOnly, QString *confinedTo)
{
    QStringList roots;
    if (!tempOnly)
        roots << unitRoot() << cardRoot();
    const QString temp = zepUtility::privateTempFolder();
    roots << temp;
    QString clean = zepUtility::normalizePath(path);
    // A script that names the private temporary folder itself reaches it
    // through the folder held all the same.
    const QString named = zepUtility::privateTempFolderPath();
    const QString resolved = zepDevicePath::resolve(clean);
    if (!temp.isEmpty() && zepDevicePath::isInside(named, resolved))
        clean = temp + resolved.mid(named.size());
    for (const QString &root : std::as_const(roots)) {
        // "/" would hold everything.
        if (root.isEmpty() || root == QLatin1String("/"))
            continue;
        const QString resolved = zepDevicePath::resolveOnDrive(root, clean);
        if (!resolved.isEmpty()) {
            if (confinedTo)
                *confinedTo = root;
            return resolved;
        }
    }
    return QString();
}

QString zepCmdProcessor::outsideText(const QString &path, bool tempOnly)
{
    return tempOnly ? QStringLiteral("%1 is outside the temporary folder").arg(path)
                    : QStringLiteral("%1 is outside the unit, the card and the temporary folder").arg(path);
}

// --- download and control -----------------------------------------------------------

bool zepCmdProcessor::cmdHttp(const QStringList &f)
{
    if (f.size() != 3) {
        reportError(QStringLiteral("  cmd_HTTP Error: incorrect number of parameters"), false, 1216);
        m_RunFlag = false;
        return true;
    }
    const QString local = QDir::cleanPath(f.at(2));
    const QString target = confined(local, true);
    const QString scheme = QUrl(f.at(1)).scheme().toLower();
    QString failure;
    if (target.isEmpty())
        failure = outsideText(local, true);
    else if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        // Another scheme (file:, ...) would read this computer's files.
        failure = QStringLiteral("%1 is no http or https address").arg(f.at(1));
    if (!failure.isEmpty()) {
        reportError(QStringLiteral("  cmd_HTTP Error: %1").arg(failure), false, 1216);
        m_RunFlag = false;
        return false;
    }
    QString errorText;
    int errorCode = 0;
    if (downloadFile(f.at(1), target, errorText, errorCode))
        return true;
    // An abort that meets the header request ends it as a failed header;
    // it is still the user's abort.
    if (errorCode == 1218 && m_Abort.load())
        errorCode = 1220;
    // Aborted, a full disk here (the downloaded file could not be written),
    // or every other failure.
    const quint32 code = errorCode == 1220 || errorCode == zepFailure::kComputerFull ? quint32(errorCode) : 1216;
    reportError(QStringLiteral("  cmd_HTTP Error: %1").arg(errorText), false, code);
    m_RunFlag = false;
    return false;
}

bool zepCmdProcessor::cmdSleep(const QStringList &f)
{
    if (f.size() != 2) {
        setLog(QStringLiteral("  cmd_%1 Error: incorrect number of parameters").arg(f.at(0).toUpper()));
        return true;
    }
    // No number (or a negative one) waits not at all.
    const int seconds = f.at(1).toInt();
    if (seconds > 0)
        QThread::sleep(unsigned(seconds));
    m_RunFlag = true;
    return true;
}

bool zepCmdProcessor::cmdBuffsize(const QStringList &f)
{
    if (f.size() != 2) {
        setLog(QStringLiteral("  cmd_BUFFSIZE Error: incorrect number of parameters"));
        return true;
    }
    m_RunFlag = true;
    return true;
}

bool zepCmdProcessor::cmdWinmessage(const QStringList &f)
{
    if (f.size() < 3) {
        m_RunFlag = false;
        return true;
    }
    const QString field = f.at(1).toLower();
    const int hex = int(field.indexOf(QLatin1String("0x")));
    // A text that is no number gives 0, which only makes a trace entry.
    const quint32 code = hex >= 0 ? field.mid(hex + 2).toUInt(nullptr, 16) : field.toUInt(nullptr, 10);
    if (f.size() == 4) {
        if (m_DownloadOnly && code == 740)
            reportError(QStringLiteral("Download Complete!"), false, 706);
        else
            reportError(f.at(3), false, int(code));
    } else {
        reportError(QStringLiteral("WinMessage"), false, int(code));
    }
    m_RunFlag = true;
    return true;
}

// --- install and unzip --------------------------------------------------------------

bool zepCmdProcessor::cmdInstall(const QStringList &f)
{
    if (f.size() != 2) {
        reportError(QStringLiteral("  cmd_INSTALL Error: incorrect number of parameters"), false, 1248);
        m_RunFlag = false;
        return true;
    }
    const QString archive = QDir::cleanPath(f.at(1));
    const QString target = confined(archive);
    if (target.isEmpty()) {
        reportError(QStringLiteral("  cmd_INSTALL Error: %1").arg(outsideText(archive)), false, 1248);
        m_RunFlag = false;
        return false;
    }
    if (installPackage(target))
        return true;
    m_RunFlag = false;
    return false;
}

bool zepCmdProcessor::cmdUnzip(const QStringList &f)
{
    if (f.size() != 3) {
        reportError(QStringLiteral("  cmd_UNZIP Error: incorrect number of parameters"), false, 1232);
        m_RunFlag = false;
        return true;
    }
    const QString archive = QDir::cleanPath(f.at(1));
    const QString destination = QDir::cleanPath(f.at(2));
    const QString from = confined(archive);
    QString drive;
    const QString to = confined(destination, false, &drive);
    if (from.isEmpty() || to.isEmpty()) {
        reportError(QStringLiteral("  cmd_UNZIP Error: %1").arg(outsideText(from.isEmpty() ? archive : destination)),
                    false, 1232);
        m_RunFlag = false;
        return true;
    }
    zepUnzip unzip;
    unzip.setDrive(drive);
    connect(&unzip, &zepBase::LogChanged, this, &zepCmdProcessor::setLog);
    connect(&unzip, &zepUnzip::TimeRemaining, this, &zepCmdProcessor::OnTimeRemain);
    if (!unzip.setZipFile(from)) {
        reportError(QStringLiteral("  cmd_UNZIP Error: could not open %1").arg(archive), false, 1232);
        m_RunFlag = false;
    } else if (!unzip.unzip(to)) {
        // The cause when it is known: a damaged archive, or a write the
        // folder's volume refused or would refuse for want of room.
        const quint32 code =
            unzip.damaged() ? quint32(zepFailure::kDamaged)
                            : zepFailure::codeOf(unzip.writeErrno(),
                                                 drive.isEmpty() ? zepFailure::OnComputer : zepFailure::OnDevice, 1232);
        reportError(QStringLiteral("  cmd_UNZIP Error: %1").arg(unzip.errorString()), false, code);
        m_RunFlag = false;
    }
    // A failed unzip does not end the run.
    return true;
}

// --- files and folders --------------------------------------------------------------

bool zepCmdProcessor::cmdDelete(const QStringList &f)
{
    if (f.size() != 2) {
        setLog(QStringLiteral("  cmd_DELETE Error: incorrect number of parameters"));
        return true;
    }
    const QString path = QDir::cleanPath(f.at(1));
    QString root;
    const QString target = confined(path, false, &root);
    if (target.isEmpty()) {
        setLog(QStringLiteral("  cmd_DELETE Error: %1").arg(outsideText(path)));
        return true;
    }
    QStringList files;
    const QFileInfo info(target);
    if (info.isDir() && !info.isSymLink())
        files = zepDeviceFiles::listFiles(root, target);
    else if (info.isFile() && !info.isSymLink())
        files << target;
    // Folders stay; a file that cannot be removed is passed over.
    for (const QString &file : std::as_const(files)) {
        setLog(QStringLiteral("    Deleting %1...").arg(file));
        zepDeviceFiles::remove(root, file);
    }
    return true;
}

bool zepCmdProcessor::cmdRmdir(const QStringList &f)
{
    if (f.size() != 2) {
        reportError(QStringLiteral("  cmd_RMDIR Error: incorrect number of parameters"), false, 0);
        return true;
    }
    const QString path = QDir::cleanPath(f.at(1));
    QString root;
    const QString target = confined(path, false, &root);
    if (target.isEmpty()) {
        reportError(QStringLiteral("  cmd_RMDIR Error: %1").arg(outsideText(path)), false, 0);
        return true;
    }
    // Walked and removed from the drive's root without following links: a
    // link in the tree goes as the link.
    zepDeviceFiles::removeTree(root, target, [this](const QString &entry, bool isFolder) {
        setLog((isFolder ? QStringLiteral("    rmdir.deleting.directory %1...")
                         : QStringLiteral("    rmdir.deleting.file %1..."))
                   .arg(entry));
    });
    m_RunFlag = true;
    return true;
}

bool zepCmdProcessor::cmdEject(const QStringList &f)
{
    if (f.size() != 2) {
        setLog(QStringLiteral("  cmd_EJECT Error: incorrect number of parameters"));
        return true;
    }
    ejectDevice(QDir::cleanPath(f.at(1)));
    return true;
}

// --- map list -----------------------------------------------------------------------

bool zepCmdProcessor::cmdMapList(const QStringList &f)
{
    const QString command = f.at(0).toLower();
    const QString name = command.toUpper();
    const bool insert = command == QLatin1String("insertmapname");
    if (f.size() != (insert ? 3 : 2)) {
        reportError(QStringLiteral("  cmd_%1 Error: incorrect number of parameters").arg(name), false, 1089);
        m_RunFlag = false;
        return true;
    }
    const QString unit = unitRoot();
    const QString wanted = QDir::cleanPath(unit + QStringLiteral("/MAP/MapLoad.xml"));
    // Empty when MAP or the list is a link leading off the unit.
    const QString resolved = zepDevicePath::resolveOnDrive(unit, wanted);
    const QString file = resolved.isEmpty() ? wanted : resolved;
    zepMapLoad list;
    list.setDrive(unit);
    QString error;
    // Without a unit root the name would point at this computer's /MAP.
    if (unit.isEmpty() || resolved.isEmpty() || !list.readMapList(file, error)) {
        // The reason follows when the list was read and refused.
        reportError(QStringLiteral("  cmd_%1 Error: Could not Parse %2%3")
                        .arg(name, file, error.isEmpty() ? QString() : QStringLiteral(": ") + error),
                    false, 1089);
        m_RunFlag = false;
        return false;
    }
    bool written = false;
    if (insert)
        written = list.insertMapName(f.at(1), f.at(2));
    else if (command == QLatin1String("deletemapname"))
        written = list.deleteMapName(f.at(1));
    else
        written = list.deleteMapType(f.at(1));
    if (!written) {
        const QString why = list.writeError();
        reportError(QStringLiteral("  cmd_%1 Error: Could not write %2%3")
                        .arg(name, file, why.isEmpty() ? QString() : QStringLiteral(": ") + why),
                    false, 1089);
        m_RunFlag = false;
        return false;
    }
    return true;
}
