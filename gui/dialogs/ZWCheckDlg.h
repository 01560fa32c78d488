// ZWCheckDlg: the modal "Checking for Updates." window. It checks every
// device it was given, then the program itself, through the control
// manager, advancing its bar by one per check, sends the tray the flags it
// found and, when all checks succeeded, opens the update list (ZWUpdateDlg).
//
// The results live in the manager's device records and own-update record,
// not here. The manager's periodic update-check thread is stopped for the
// dialog's whole life and started again (without an immediate check) by its
// destructor, so a manual check never overlaps a periodic one.
//
// The checks are web calls that wait in local event loops on the GUI
// thread, so Cancel and timer ticks still arrive while one runs; a device
// check that runs is finished before Cancel closes the dialog. GUI thread.
#pragma once

#include "ZWDialogBase.h"
#include "ZWUserProfile.h"

#include <QString>
#include <QVector>

class QTimer;
class ZWCtrlMgr;
namespace Ui {
class checkUpdateDialog;
}

class ZWCheckDlg : public ZWDialogBase
{
    Q_OBJECT

public:
    // sUser: the signed-in user every check is made for; vDevices: that
    // user's registered devices, checked in this order. bShowUi: a failure
    // shows a message and success opens the update list; false (the quiet
    // check) shows neither. The checks start when exec() runs; the dialog
    // ends with accept() (checks done) or reject() (failure or Cancel).
    ZWCheckDlg(QString sUser, QVector<ZWUserProfile::DEVINFO> vDevices, QWidget *parent, bool bShowUi);
    // Releases the web-service locks and restarts the periodic update
    // thread.
    ~ZWCheckDlg() override;

    // The OR of the flags found so far.
    int flags() const { return m_nFlags; }

signals:
    void ShowUpdate();
    void UpdateProcUi(const int &nVal);

private slots:
    void onCancel();
    void slotsShowUpdate();
    void advanceProgress();
    void rejectTimer();
    void slotsUpdateProcUi(const int &nVal);

private:
    // A check failed: the message (or the quiet pause), then reject().
    void failure();
    void raiseProgress();

    QVector<ZWUserProfile::DEVINFO> m_vDevices;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
    QTimer *m_pCheckTimer = nullptr;  // no Qt parent
    QTimer *m_pCancelTimer = nullptr; // no Qt parent; made by Cancel
    QString m_sUser;
    int m_nFlags = 0;
    bool m_bShowUi = true;
    Ui::checkUpdateDialog *m_pUi = nullptr;
    bool m_bCancelled = false;
    bool m_bIdle = true; // false exactly while a device check runs
};
