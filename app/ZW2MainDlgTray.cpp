// The main window's tray balloons and the clicks on the tray icon.
#include "ZW2MainDlg.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWTrayIcon.h"
#include "ZepDLLInterface.h"

#include <QMenu>

namespace {
constexpr int kBalloonMs = 10000;
} // namespace

void ZW2MainDlg::ontrayShow(eTrayMsgType indType)
{
    m_trayIcon->setVisible(true);
    const int kind = int(indType);
    const bool always = kind == TRAY_DEV_DISCONNECTED || kind == TRAY_DEV_CONNECTED || kind == TRAY_LOGIN_SUCCESS;
    if (!always && isVisible())
        return;

    ZepDLLInterface().setConfValue(QStringLiteral("bubbleType"), QString::number(kind));

    QString text;
    switch (kind) {
    case TRAY_DEV_UP_TO_DATE: {
        const ZWUserProfile *profile = m_ctrl->GetUserProfile(m_ctrl->GetActiveLogin());
        if (!profile || profile->vDevices.isEmpty()) {
            WriteLog(1, "[ontrayShow]No PND data--so don't show bulloon.");
            return;
        }
        text = tr("Your device is up to date.");
        break;
    }
    case TRAY_SW_UPDATE:
        text = tr("Software Update Available.");
        break;
    case TRAY_MAP_UPDATE:
        text = tr("Map update available.");
        break;
    case TRAY_DEV_DISCONNECTED:
        text = tr("Device is disconnected.");
        break;
    case TRAY_DEV_CONNECTED:
        text = tr("Device is connected.");
        break;
    case TRAY_LOGIN_SUCCESS:
        text = tr("Login successful.");
        break;
    default:
        return; // recorded, but no balloon
    }
    m_trayIcon->showMessage(tr("Zephrane Stashwell"), text, QSystemTrayIcon::Information, kBalloonMs);
}

void ZW2MainDlg::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Context && reason != QSystemTrayIcon::Trigger)
        return;
    // While a dialog of the program is open the tray menu stays closed.
    if (m_ctrl->GetSubWidgetStatus()) {
        if (QMenu *menu = m_trayIcon->contextMenu())
            menu->hide();
    }
}

void ZW2MainDlg::trayMessageClicked()
{
    const int kind = m_ctrl->GetBubbleType();
    WriteLog(1, "[ZW2MainDlg][trayMessageClicked]type1 = %d", kind);
    // The kind recorded last, which may be older than the balloon clicked.
    if (kind == TRAY_SW_UPDATE || kind == TRAY_MAP_UPDATE)
        slotsManualCheckUpdate();
}
