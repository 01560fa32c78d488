// The main window's device commands: registering the connected devices the
// signed-in user has not registered, renaming a device, removing devices
// (each rebuilds the device column and selects a device), and the devices
// dialog.
#include "ZW2MainDlg.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDialogBoxRunner.h"
#include "ZWDevicesListWidget.h"
#include "ZWDialogRunner.h"
#include "ZWListWidget.h"
#include "ZWMessageBox.h"
#include "ZWRegisterPNDForm.h"
#include "ZWToolButton.h"

#include <memory>

QVector<ZWUserProfile::DEVINFO> ZW2MainDlg::GetUnregDevList(const QString &user)
{
    QVector<ZWUserProfile::DEVINFO> left = m_ctrl->GetDevList();
    if (const ZWUserProfile *profile = m_ctrl->GetUserProfile(user)) {
        for (const ZWUserProfile::DEVINFO &registered : profile->vDevices) {
            for (int i = 0; i < left.size(); ++i) {
                if (left.at(i).sSn == registered.sSn) {
                    left.remove(i);
                    break;
                }
            }
        }
    }
    return left;
}

bool ZW2MainDlg::RegUnregDevs(const QString &user)
{
    const QVector<ZWUserProfile::DEVINFO> unregistered = GetUnregDevList(user);
    for (const ZWUserProfile::DEVINFO &dev : unregistered) {
        auto dialog = std::make_unique<ZWRegisterPNDForm>(user, dev, this);
        if (ZWDialogRunner::run(*dialog) == QDialog::Rejected)
            return false;
    }
    return true;
}

void ZW2MainDlg::slotsSysAddNewDev()
{
    WriteLog(1, "[ZW2MainDlg][slotsSysAddNewDev]");
    const QString user = activeUserName();
    ZWUserProfile::DEVINFO selected;
    if (const ZWUserProfile *profile = m_ctrl->pActProfile) {
        if (const QListWidgetItem *item = m_devList->currentItem()) {
            const QString sn = item->data(Qt::WhatsThisRole).toString();
            for (const ZWUserProfile::DEVINFO &dev : profile->vDevices) {
                if (dev.sSn == sn) {
                    selected = dev;
                    break;
                }
            }
        }
    }
    if (selected.bConnected) {
        showBox(parentWidget(), tr("<p align=center><font size=4><br><br><br>Your device is already registered."),
                ZWMessageBox::NOTICE_TYPE);
        return;
    }

    const QVector<ZWUserProfile::DEVINFO> unregistered = GetUnregDevList(user);
    if (unregistered.isEmpty()) {
        showBox(parentWidget(), tr("<p align=center><font size=4><br><br><br>Please connect your device."),
                ZWMessageBox::NOTICE_TYPE);
    } else {
        for (const ZWUserProfile::DEVINFO &dev : unregistered) {
            auto dialog = std::make_unique<ZWRegisterPNDForm>(user, dev, this);
            if (ZWDialogRunner::run(*dialog) == QDialog::Rejected)
                break;
        }
    }
    AddDev2List();
    SetCurDev(m_ctrl->GetConnectedDevIndex(user));
}

void ZW2MainDlg::slotsModifyDevName(ZWUserProfile::DEVINFO dev, QString name)
{
    WriteLog(1, "[ZW2MainDlg][slotsModifyDevName]%s", dev.sSn.toLatin1().constData());
    // A device keeps the name it has rather than none: its page tells the user.
    if (!ZWCtrlMgr::isDeviceName(name)) {
        WriteLog(1, "[ZW2MainDlg][slotsModifyDevName]an empty name is not stored");
        return;
    }
    if (m_nameBand)
        m_nameBand->setText(QStringLiteral("%1 ").arg(name));

    const ZWUserProfile *profile = m_ctrl->pActProfile;
    if (profile) {
        // A failed update is not reported: the window shows the new name all the same.
        ZWDBProxy account(profile->sUser);
        if (!account.UpdateRecord(QStringLiteral("serial"), {QStringLiteral("name")}, {name}, {QStringLiteral("sn")},
                                  {dev.sSn}))
            WriteLog(1, "[ZW2MainDlg][slotsModifyDevName]the name was not stored");
    }
    for (int row = 0; row < m_devList->count(); ++row) {
        QListWidgetItem *item = m_devList->item(row);
        if (item->data(Qt::WhatsThisRole).toString() == dev.sSn)
            item->setData(Qt::UserRole, name);
    }
    if (profile)
        m_ctrl->SetDevName(profile->sUser, dev.sSn, name);
}

void ZW2MainDlg::slotsRemoveDev(QString user, QVector<ZWUserProfile::DEVINFO> &devs)
{
    WriteLog(1, "[ZW2MainDlg][slotsRemoveDev]");
    // The name is the user's own text and goes into rich text: shown as
    // typed, and as the device is named now.
    const QString which = devs.size() == 1 ? m_ctrl->GetDevName(user, devs.first()).toHtmlEscaped() : tr("select");
    const QString text =
        QStringLiteral("%1 %2 %3").arg(tr("<p align=center><font size=4><br>Remove "), which, tr(" profile?"));
    {
        ZWMessageBox box(this, text, ZWMessageBox::YES_NO_TYPE);
        box.setAttribute(Qt::WA_QuitOnClose, false);
        if (ZWDialogBoxRunner::run(box) != QDialog::Accepted)
            return;
    }

    // A copy: the caller's list may be a profile's own, which the removal changes.
    const QVector<ZWUserProfile::DEVINFO> chosen = devs;
    for (const ZWUserProfile::DEVINFO &dev : chosen) {
        m_ctrl->RemoveDev(user, dev);
        m_ctrl->deleteAllPOIBaseSN(dev.sSn, user);
    }
    AddDev2List();
    const ZWUserProfile *profile = m_ctrl->GetUserProfile(user);
    SetCurDev(profile ? int(profile->vDevices.size()) - 1 : -1);
    emit RemoveDevComplete();
}

void ZW2MainDlg::slotsManageAllDev()
{
    QVector<ZWUserProfile::DEVINFO> devices;
    if (const ZWUserProfile *profile = m_ctrl->pActProfile)
        devices = profile->vDevices;
    // Removals confirmed there come back through slotsRemoveDev.
    auto dialog = std::make_unique<ZWDevicesListWidget>(activeUserName(), devices, this);
    ZWDialogRunner::run(*dialog);
}
