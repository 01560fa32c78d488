// BackupProgressbar: backs up, or restores, each listed unit in turn on a
// worker thread behind a progress bar, then reports one line per unit in a
// message box and accepts itself.
//
// It is what the message box's "Backup Data" and "Restore from Backup"
// buttons run (installAsBackupRunner). The worker touches no widget: every
// change it wants is posted to the GUI thread. The dialog is released only
// after its worker has returned (release(), used by runModal), so Cancel in
// the first second never frees it under the worker.
#pragma once

#include "ZWDialogBase.h"
#include "ZWUserProfile.h"

#include <QMutex>
#include <QVector>
#include <QWaitCondition>

#include <atomic>

class ZWCtrlMgr;
class ZWThread;
namespace Ui {
class backingupPNDDialog;
}

class BackupProgressbar : public ZWDialogBase
{
    Q_OBJECT

public:
    enum Mode { BackupMode = 0, RestoreMode = 1 };

    // Copies devices and starts the worker at once.
    BackupProgressbar(QVector<ZWUserProfile::DEVINFO> devices, int mode, QWidget *parent = nullptr);
    // Stops the worker and waits for it when it still runs (only when the
    // dialog is destroyed early, for instance with its parent).
    ~BackupProgressbar() override;

    // Runs a dialog for devices modally over parent and releases it.
    static void runModal(const QVector<ZWUserProfile::DEVINFO> &devices, int mode, QWidget *parent);
    // Makes runModal the runner of the message box's backup buttons.
    static void installAsBackupRunner();

    // Deletes the dialog now when its worker has returned, else as soon as
    // it returns (the dialog leaves its parent meanwhile). Call it once,
    // instead of delete.
    void release();

    // The pause before the first unit and the one after each unit (one
    // second each); tests change them. Cancel cuts a pause short.
    static void setPauseMs(int ms) { setPauseMs(ms, ms); }
    static void setPauseMs(int firstMs, int afterUnitMs);

    // The text of one unit's result line; a failure names its cause
    // (ZWCtrlMgr::FailureCode) when one is known, with the unit's backup
    // archive `backup` where the cause is about it or its folder.
    static QString resultLine(int mode, const QString &model, bool ok, quint32 cause = 0,
                              const QString &backup = QString());
    // A restore's report of the lines of its units.
    static QString restoreReport(const QString &lines);

signals:
    void ShowMsg(QString sMsg);

private slots:
    void slotShowMsg(QString sMsg);
    void onCancel();

private:
    static void worker(void *self);
    void work();
    // Waits ms; a cancel cuts it short.
    void pause(int ms);

    Ui::backingupPNDDialog *ui = nullptr;
    const QVector<ZWUserProfile::DEVINFO> m_devices;
    const int m_nMode;
    std::atomic<bool> m_bCancel{false};
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
    ZWThread *m_pThread = nullptr;
    bool m_bReported = false; // GUI thread: the first report is the one shown

    QMutex m_pauseLock;
    QWaitCondition m_wake;
};
