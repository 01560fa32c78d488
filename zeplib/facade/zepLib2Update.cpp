// Update operations of the facade: download and install runs of a download
// key on the two command threads, their aborts, the extraction of a
// downloaded archive and the two-way use of the key-container envelope.
//
// A start operation hands a fresh command thread everything the run needs
// (device copy, run parameters, the key) and returns once it has started;
// the run reports through the facade's slots. Nothing is changed under a
// running script: a start while its thread still runs is refused.
#include "zepLib2.h"

#include "zepCmdProcessor.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"
#include "zepTraceFalse.h"
#include "zepUnzip.h"
#include "zepUtility.h"

#include <QFile>

namespace {

// Device values where no device takes part (an update of this program).
const QString kFixedSerial = QStringLiteral("1111111111111");
const QString kFixedVersion = QStringLiteral("999.99");
const QString kPower = QStringLiteral("100");
const QString kSelfUpdateName = QStringLiteral("ZW-Update");

// The opened envelope as text: the bytes up to the first zero byte (the
// cipher's zero fill), decoded as UTF-8.
QString openedText(const QByteArray &plain)
{
    const int end = plain.indexOf('\0');
    return QString::fromUtf8(end < 0 ? plain : plain.left(end));
}

} // namespace

void zepLib2::renewThread(Run run)
{
    zepCmdProcessor *&thread = run == Run::Download ? m_DownloadThread : m_InstallThread;
    bool &ended = run == Run::Download ? m_DownloadEnded : m_InstallEnded;
    // The end message is the run's last act; a caller that starts the next
    // run on hearing it must not be refused while the thread returns.
    if (thread->isRunning() && ended)
        thread->wait(3000);
    if (thread->isRunning())
        return;
    unwireThread(run);
    thread->release();
    thread = new zepCmdProcessor();
    ended = false;
    wireThread(run);
}

bool zepLib2::openKeyValues(const QString &key, QHash<QString, QString> &values)
{
    try {
        zepKeyContainer container;
        values = container.parseKeyValues(openedText(container.decode(key)));
        return true;
    } catch (...) {
        writeLog(QStringLiteral("ERROR: the download key could not be opened (%1)").arg(exceptionText()));
        return false;
    }
}

QString zepLib2::encrypt(QString text, bool open)
{
    try {
        zepKeyContainer container;
        if (open)
            return openedText(container.decode(text));
        return container.encode(text);
    } catch (...) {
        writeLog(QStringLiteral("encrypt().Exception : %1").arg(exceptionText()));
        return QString();
    }
}

bool zepLib2::DownloadUpdates(QString key)
{
    traceEnter(QStringLiteral("DownloadUpdates"), QString());
    try {
        renewThread(Run::Download);
        if (m_DownloadThread->isRunning()) {
            writeLog(QStringLiteral("Download Thread is running....start refused"));
            return traceFalse(*this);
        }
        if (key.isEmpty()) {
            writeLog(QStringLiteral("ERROR: No downloadkey!!"));
            return traceFalse(*this);
        }
        writeLog(QStringLiteral("---- Decoded Download Script ----\r\n%1").arg(encrypt(key, true)));
        QHash<QString, QString> values;
        if (!openKeyValues(key, values)) {
            return traceFalse(*this);
        }

        if (values.value(QStringLiteral("downloadname")) == kSelfUpdateName) {
            writeLog(QStringLiteral("-->Downloading Stashwell Update"));
            // The folder the update dialog unpacks the setup program in, so
            // no setup program of an earlier download is left to start.
            const QString folder = zepUtility::selfUpdateFolder();
            if (!folder.isEmpty()) {
                for (const QString &file : {folder + QStringLiteral("/Zw_Install.dmg"),
                                            folder + QStringLiteral("/Zw_Setup.exe")}) {
                    if (!QFile::exists(file))
                        continue;
                    if (QFile::remove(file))
                        writeLog(QStringLiteral(" -Deleted %1!").arg(zepUtility::shownPath(file)));
                    else
                        writeLog(QStringLiteral(" -%1 exists but could not delete!").arg(zepUtility::shownPath(file)));
                }
            }
        }

        if (!m_Pnd->isConnected()) {
            writeLog(QStringLiteral("PND object is not connected....reading encrypted key!"));
            const QString serial = values.value(QStringLiteral("serialnumber"));
            // Each call clears the device object first: the last present key
            // decides.
            if (values.contains(QStringLiteral("mapversion")))
                m_Pnd->setUnitInfo(serial, kFixedVersion, values.value(QStringLiteral("mapversion")));
            if (values.contains(QStringLiteral("version")))
                m_Pnd->setUnitInfo(serial, kFixedVersion, values.value(QStringLiteral("version")));
            if (values.contains(QStringLiteral("unitversion")))
                m_Pnd->setUnitInfo(serial, values.value(QStringLiteral("unitversion")), QStringLiteral("0.0"));
        }

        m_DownloadThread->setPnd(m_Pnd);
        // A run without a link would end without a download and leave its
        // caller waiting for one.
        if (m_DownloadThread->GetHttpLinks(key).isEmpty()) {
            writeLog(QStringLiteral("No links found to download"));
            return traceFalse(*this);
        }
        m_DownloadThread->setPndParams(QString(), m_Pnd->getUnitDrive(), m_Pnd->getSDDrive(),
                                       m_Pnd->getSoftwareVersion(), kPower, m_Pnd->getSerialNumber());
        m_DownloadThread->startDownload(key);
        const bool started = m_DownloadThread->isRunning() || m_DownloadThread->isFinished();
        traceReturn(started ? QStringLiteral("true") : QStringLiteral("false"));
        return started;
    } catch (...) {
        writeLog(QStringLiteral("DownloadUpdates().Exception : %1").arg(exceptionText()));
        return traceFalse(*this);
    }
}

bool zepLib2::InstallUpdates(QString key)
{
    traceEnter(QStringLiteral("InstallUpdates"), QString());
    try {
        renewThread(Run::Install);
        if (m_InstallThread->isRunning()) {
            writeLog(QStringLiteral("Install Thread is running....start refused"));
            return traceFalse(*this);
        }
        writeLog(QStringLiteral("----------------Download Key---------------\r\n%1").arg(zepBase::maskedSecret(key)));
        if (key.isEmpty()) {
            reportError(QStringLiteral("No downloadkey!!"));
            return traceFalse(*this);
        }
        QHash<QString, QString> values;
        if (!openKeyValues(key, values)) {
            return traceFalse(*this);
        }

        if (values.value(QStringLiteral("downloadname")) == kSelfUpdateName) {
            writeLog(QStringLiteral("Download Key is for Stashwell Update"));
            m_InstallThread->setPndParams(QString(), QString(), QString(), kFixedVersion, kPower, kFixedSerial);
            m_Pnd->setUnitInfo(kFixedSerial, kFixedVersion, kFixedVersion);
        } else {
            writeLog(QStringLiteral("---- Decoded Download Script ----\r\n%1").arg(encrypt(key, true)));
            const QStringList units = m_Pnd->findUnits();
            if (units.isEmpty()) {
                reportError(QStringLiteral("No PND's found on USB Ports-b!!"));
                return traceFalse(*this);
            }
            bool connected = false;
            for (const QString &unit : units) {
                if (m_Pnd->pndConnect(unit)) {
                    connected = true;
                    break;
                }
            }
            if (!connected) {
                return traceFalse(*this);
            }
            m_InstallThread->setPndParams(QString(), m_Pnd->getUnitDrive(), m_Pnd->getSDDrive(),
                                          m_Pnd->getSoftwareVersion(), kPower, m_Pnd->getSerialNumber());
        }
        m_InstallThread->setPnd(m_Pnd);
        m_InstallThread->startInstall(key);
        const bool started = m_InstallThread->isRunning() || m_InstallThread->isFinished();
        traceReturn(started ? QStringLiteral("true") : QStringLiteral("false"));
        return started;
    } catch (...) {
        writeLog(QStringLiteral("InstallUpdates().Exception : %1").arg(exceptionText()));
        return traceFalse(*this);
    }
}

void zepLib2::abortRun(Run run)
{
    const bool download = run == Run::Download;
    traceEnter(download ? QStringLiteral("abortDownload") : QStringLiteral("abortInstall"), QString());
    try {
        zepCmdProcessor *thread = download ? m_DownloadThread : m_InstallThread;
        if (thread->isRunning()) {
            writeLog(download ? QStringLiteral("Download Thread is running....shutting down")
                              : QStringLiteral("Install Thread is running....shutting down"));
            thread->abortCmdProcess();
            thread->wait(3000);
            writeLog(download ? QStringLiteral("----Abort Download Complete!!!")
                              : QStringLiteral("----Abort Install Complete!!!"));
        }
    } catch (...) {
        writeLog(QStringLiteral("%1().Exception : %2")
                     .arg(download ? QStringLiteral("abortDownload") : QStringLiteral("abortInstall"),
                          exceptionText()));
    }
    traceReturn(QString());
}

void zepLib2::abortDownload()
{
    abortRun(Run::Download);
}

void zepLib2::abortInstall()
{
    abortRun(Run::Install);
}

bool zepLib2::unZipFile(QString zipPath, QString destination)
{
    zipPath = zepUtility::normalizePath(zipPath);
    destination = zepUtility::normalizePath(destination);
    traceEnter(QStringLiteral("unZipFile"), QStringLiteral("%1, %2").arg(zipPath, destination));
    bool ok = false;
    zepUnzip *unzip = nullptr;
    try {
        unzip = new zepUnzip(nullptr);
        if (!unzip->setZipFile(zipPath)) {
            reportError(QStringLiteral("  cmd_UNZIP Error: could not open %1").arg(zipPath));
        } else if (!unzip->unzip(destination)) {
            reportError(QStringLiteral("  cmd_UNZIP Error: %1").arg(unzip->errorString()));
        } else {
            ok = true;
        }
    } catch (...) {
        reportError(QStringLiteral("  Unknown exception thrown"));
        ok = false;
    }
    delete unzip;
    traceReturn(QString::number(int(ok)));
    return ok;
}
