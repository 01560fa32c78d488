// ZWLoginForm: the login dialog, where a user signs in with the e-mail
// address and password of the web account.
//
// The opener (ZW2MainDlg::ShowLoginDlg) builds it for one use on the heap,
// runs it modally and deletes it; it then reads the control manager's
// active profile to learn who signed in. The dialog checks both fields,
// tests the internet connection, signs in through ZWCtrlMgr::UserLogin and
// shows every failure in the program's message box (through
// ZWDialogBoxRunner). Its two link labels open the web pages for a new
// account and a forgotten password. "onLogin" in profiles/conf.conf reads
// "true" exactly while a login dialog exists. GUI thread only.
#pragma once

#include "ZWDialogBase.h"

class ZWConfigureMgr;
namespace Ui {
class loginForm;
}

class ZWLoginForm : public ZWDialogBase
{
    Q_OBJECT

public:
    // Why the dialog opens; the mode decides the heading and Cancel.
    enum LoginMode {
        GeneralLogin = 0, // Cancel signs everybody out, makes "default" active and accepts
        AddNewUser = 1,   // Cancel rejects, nothing changes
        KnownUser = 4,    // Cancel rejects, nothing changes
    };

    // user: the name to preselect (empty or "default" for none); it must
    // match a listed profile exactly.
    ZWLoginForm(QWidget *parent, const QString &user, int mode);
    ~ZWLoginForm() override;

    int loginMode() const { return m_nLoginMode; }

public slots:
    // The Login button: the sign-in attempt; accepts on success, otherwise
    // shows why and stays open with the fields as typed.
    void slotsLogin();
    // The Cancel button (Escape and closing the window reject in every mode).
    void slotsReject();

protected:
    bool event(QEvent *event) override;
    // The two link labels: any mouse button opens their page; the pointing
    // hand while the mouse is over them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The message box over the dialog, which is made invisible meanwhile.
    void showMessage(const QString &text);

    Ui::loginForm *ui = nullptr;
    ZWConfigureMgr *m_settings = nullptr;
    QWidget *m_parent = nullptr;
    int m_nLoginMode = GeneralLogin;
};
