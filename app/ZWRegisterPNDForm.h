// ZWRegisterPNDForm: the register-device dialog, which registers one
// connected device to a user under a name the user chooses.
//
// The main window opens one for each connected device the signed-in user
// has not registered yet (ZW2MainDlg::RegUnregDevs), builds it for one use
// on the heap, runs it modally and deletes it. OK registers the device
// through ZWCtrlMgr::RegDev with the name as typed and reports the result
// in the program's message box: Accepted after a registration, Rejected
// after a failed one or Escape. There is no Cancel or close button.
// GUI thread only.
#pragma once

#include "ZWDialogBase.h"
#include "ZWUserProfile.h"

class ZWTitleBar;
namespace Ui {
class registerPndDialog;
}

class ZWRegisterPNDForm : public ZWDialogBase
{
    Q_OBJECT

public:
    // dev is copied; its sName (the model for an unnamed device) is the
    // name offered.
    ZWRegisterPNDForm(const QString &user, const ZWUserProfile::DEVINFO &dev, QWidget *parent);
    ~ZWRegisterPNDForm() override;

    const ZWUserProfile::DEVINFO &device() const { return m_dev; }
    ZWTitleBar *titleBar() const { return m_titleBar; }

public slots:
    // OK: registers the device and closes with the result.
    void slotsRegister();
    // OK is enabled (grey text) exactly while a name is typed.
    void setEnableButton();

private:
    // The message box over the main window; the dialog stays invisible,
    // since it closes right after.
    void showMessage(const QString &text);
    // The "(Can be changed later.)" hint beside the question, or under it
    // when both do not fit on one line.
    void placeHint();

    Ui::registerPndDialog *ui = nullptr;
    ZWTitleBar *m_titleBar = nullptr;
    ZWUserProfile::DEVINFO m_dev;
    QString m_user;
};
