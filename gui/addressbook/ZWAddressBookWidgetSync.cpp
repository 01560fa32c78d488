// The address-book page's Sync command: the gates that refuse a sync (a
// device model without the address-book feature, a device software update
// that must come first, a device that is not connected), the user's
// confirmation, the synchronisation run (SyncFlow, with its own worker and
// progress dialog), the reports in their order, the tree filled again and
// the device's entry count stored.
//
// GUI thread. The periodic update check is stopped for the command (its
// thread also uses the device); the command does not start it again.
#include "ZWAddressBookWidget.h"

#include "SyncFlow.h"
#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWMessageBox.h"
#include "ZWTreeWidget.h"

#include "ui_addressBookForm.h"

#include <QPointer>

namespace {
constexpr int kSoftwareUpdate = 2; // CheckDevSoftwareUpdate: an update exists
constexpr int kCheckFailed = 128;  // CheckDevSoftwareUpdate: the check failed
} // namespace

void ZWAddressBookWidget::onSync()
{
    WriteLog(1, "[ZWAddressBookWidget][onSync]");
    m_ui->btnSync1->setEnabled(false);
    // No pause: the GUI thread does not sleep. The update check's thread
    // also reaches the device; it stays stopped after the command.
    m_ctrl->exitUpdateThread();

    syncWithDevice();

    m_ui->btnSync1->setEnabled(m_devInfo.bConnected);
}

void ZWAddressBookWidget::syncWithDevice()
{
    if (isUnsupportedPND()) {
        runBoxOver(this,
                   QStringLiteral("<p align=center><font size=4>%1<br><br>%2")
                       .arg(tr("Your device does not support the address book feature of Stashwell."),
                            tr("All Stashwell addresses will not sync to this device.")),
                   ZWMessageBox::INFO_TYPE);
        return;
    }
    if (checkWhetherNeedupdatePNDFirst())
        return;

    m_syncStatus.m_pndDisconnected = false;
    m_syncStatus.m_deviceFault = ZWDeviceFault::None;
    m_syncStatus.m_localStoreFailed = false;
    m_syncStatus.m_localStoreFull = false;
    m_syncStatus.m_tempFolderFailed = false;
    m_syncStatus.m_serverBusy = false;
    m_syncStatus.m_geoServiceAvailable = true;
    m_syncStatus.m_internetAvailable = true;

    if (!m_devInfo.bConnected) {
        runBox(deviceFaultText(ZWDeviceFault::NotConnected), ZWMessageBox::INFO_TYPE);
        return;
    }
    // The device's name is the user's own text: shown as typed, and as the
    // device is named now (its page renames it).
    const QString name = m_ctrl->GetDevName(m_userProfile, m_devInfo).toHtmlEscaped();
    const QString question = QStringLiteral("<p align=center><font size=4>%1<br><br>")
                                 .arg(tr("Sync addresses to ") + name + QLatin1Char('?'));
    if (runBox(question, ZWMessageBox::CONFIRM_TYPE) != 1)
        return;

    m_syncStatus.m_syncFailedNames.clear();
    SyncFlow flow(this, &m_syncStatus, m_connectionName);
    // A run that stopped answers false too; only one that never started
    // (the first read failed) ends here.
    if (!flow.SyncProgress() && !flow.started()) {
        // The device's address book could not be read: a confirmed Sync
        // must not end without a word, and the word names the fault.
        WriteLog(1, "[ZWAddressBookWidget][syncWithDevice]the device's address book could not be read");
        runBox(deviceFaultText(m_syncStatus.m_deviceFault), ZWMessageBox::INFO_TYPE);
        return;
    }

    // Each applies by itself: a run can show several of these boxes.
    if (!m_syncStatus.m_internetAvailable)
        runBox(QStringLiteral("<p align=left><font size=4><br><br>%1")
                   .arg(tr("Unable to validate addresses. Please check your internet connection and try again.")),
               ZWMessageBox::RESULT_LIST_TYPE);
    if (m_syncStatus.m_serverBusy)
        runBox(tr("<p align=center><font size=4>Server is busy. Please try again."), ZWMessageBox::RESULT_LIST_TYPE);
    if (m_syncStatus.m_pndDisconnected)
        runBoxOver(this, deviceFaultText(m_syncStatus.m_deviceFault), ZWMessageBox::INFO_TYPE);
    if (m_syncStatus.m_localStoreFailed)
        runBoxOver(this, syncStoreFaultText(m_syncStatus.m_localStoreFull, m_syncStatus.m_tempFolderFailed),
                   ZWMessageBox::INFO_TYPE);
    if (!m_syncStatus.m_geoServiceAvailable)
        runBox(QStringLiteral("<p align=left><font size=4><br><br>%1<br>%2")
                   .arg(tr("A server error has prevented your newly added address(es) from syncing/validating at "
                           "this time."),
                        tr("Please try again in 24 hours.")),
               ZWMessageBox::RESULT_LIST_TYPE);
    refreshZWTree();
    if (!m_syncStatus.m_syncFailedNames.isEmpty())
        showValidatedMsg(m_syncStatus.m_syncFailedNames);
    else if (!flow.isStopped() && !m_syncStatus.m_serverBusy && m_syncStatus.m_geoServiceAvailable
             && m_syncStatus.m_internetAvailable)
        runBox(tr("<p align=center><font size=4><br><br>Sync has been completed."), ZWMessageBox::INFO_TYPE);
    // The run knows what the device holds when it went to the end of its
    // second pass; otherwise the device is read for it.
    if (flow.deviceEntryCount() >= 0)
        m_ctrl->setDevicePoiNumber(m_devInfo.sSn, flow.deviceEntryCount());
    else
        SavePOInumOfPND();
}

QString ZWAddressBookWidget::deviceFaultText(ZWDeviceFault::Kind fault)
{
    QString text;
    switch (fault) {
    case ZWDeviceFault::NotConnected:
        text = tr("<p align=center><font size=4><br><br>Please connect your device.");
        break;
    case ZWDeviceFault::Disconnected:
        text = tr("<p align=center><font size=4><br><br>Device was disconnected during Sync. Please connect and "
                  "try again.");
        break;
    case ZWDeviceFault::Damaged:
        text = tr("<p align=center><font size=4><br><br>The address book on your device is damaged and could not "
                  "be read. Sync has stopped.");
        break;
    case ZWDeviceFault::ReadOnly:
        text = tr("<p align=center><font size=4><br><br>Your device is read-only: addresses cannot be written to "
                  "it. Sync has stopped.");
        break;
    case ZWDeviceFault::Full:
        text = tr("<p align=center><font size=4><br><br>There is not enough space left on your device. Sync has "
                  "stopped.");
        break;
    case ZWDeviceFault::Busy:
        text = tr("<p align=center><font size=4><br><br>The address book on your device is in use by another "
                  "program. Close that program and try again.");
        break;
    case ZWDeviceFault::ComputerFull:
    case ZWDeviceFault::ComputerFailed:
        text = syncStoreFaultText(fault == ZWDeviceFault::ComputerFull, true);
        break;
    case ZWDeviceFault::None:
        break;
    }
    return text;
}

QString ZWAddressBookWidget::syncStoreFaultText(bool diskFull, bool tempFolder)
{
    if (diskFull)
        return tr("<p align=center><font size=4><br><br>There is not enough space on this computer. Sync has "
                  "stopped. Free some space on its disk and try again.");
    if (tempFolder)
        return tr("<p align=center><font size=4><br><br>The temporary folder on this computer could not be "
                  "written to. Sync has stopped. Check the folder and try again.");
    return tr("<p align=center><font size=4><br><br>The address book on this computer could not be read or "
              "written. Sync has stopped.");
}

bool ZWAddressBookWidget::isUnsupportedPND() const
{
    switch (m_devInfo.nPid) {
    case 783:
    case 786:
    case 807:
    case 780:
        return true;
    default:
        return false;
    }
}

bool ZWAddressBookWidget::checkWhetherNeedupdatePNDFirst()
{
    WriteLog(1, "[ZWAddressBookWidget][checkWhetherNeedupdatePNDFirst]");
    m_ctrl->SetWaitCursor(true);
    // Without internet the sync goes on untested.
    if (!m_ctrl->isConnectedToNetwork(1000)) {
        m_ctrl->SetWaitCursor(false);
        return false;
    }
    QString unused;
    const int result = m_ctrl->CheckDevSoftwareUpdate(m_userProfile, m_devInfo, unused);
    m_ctrl->SetWaitCursor(false);
    WriteLog(1, "[ZWAddressBookWidget][checkWhetherNeedupdatePNDFirst]result = %d", result);
    if (result == kSoftwareUpdate) {
        runBox(QStringLiteral("<p align=center><font size=4>%1")
                   .arg(tr("A software update is required in order to sync address books.")),
               ZWMessageBox::INFO_TYPE);
        m_ui->btnSync1->setEnabled(m_devInfo.bConnected);
        emit CheckforUpdate(m_devInfo);
        return true;
    }
    if (result == kCheckFailed) {
        runBoxOver(this, tr("<p align=center><font size=4>Server is busy. Please try again."),
                   ZWMessageBox::INFO_TYPE);
        m_ui->btnSync1->setEnabled(m_devInfo.bConnected);
        return true;
    }
    return false;
}

void ZWAddressBookWidget::refreshZWTree()
{
    WriteLog(1, "[ZWAddressBookWidget][refreshZWTree]");
    setupPOICategoryModel();
    // A large book is read off the GUI thread: it must not stop the window
    // after its Sync.
    m_tree->refill(QString());
    m_tree->makeFirstRowCurrent();
    m_ui->btnSync1->setEnabled(m_devInfo.bConnected);
}

void ZWAddressBookWidget::SavePOInumOfPND()
{
    WriteLog(1, "[ZWAddressBookWidget][SavePOInumOfPND]");
    // The user's input is held back until the count is known: no other use
    // of the device starts before.
    int count = 0;
    const QPointer<ZWAddressBookWidget> self(this);
    const bool read = SyncFlow::countDeviceEntries(m_ctrl, &count);
    if (!self)
        return;
    if (read)
        m_ctrl->setDevicePoiNumber(m_devInfo.sSn, count);
    else
        WriteLog(1, "[ZWAddressBookWidget][SavePOInumOfPND]the device's address book could not be read");
}
