// The program's one typed message and choice box.
//
// A caller builds it with a parent, a translated rich text and a type code,
// runs exec() and reads the result: 1 accepted, 0 rejected (Escape too). The
// type fixes the size, the buttons and what they do; a code without a layout
// gives the bare 520 x 400 box that only Escape closes.
//
// BACKUP_RESTORE_TYPE starts the backup or restore of the connected devices
// through the runner that the backup dialog installs (setBackupRunner);
// RETRY_CONNECT_TYPE and DISCONNECT_DEVICE_TYPE call the parent's
// CheckPNDConnect() and CheckPNDDisonnect() when the parent is a
// ZWDeviceCheckOwner (else those buttons do nothing); WAIT_DEVICE_TYPE enables OK on
// the first device change reported for the active device; AUTOCLOSEUI_TYPE
// accepts itself after 3 s. GUI thread only.
#pragma once

#include "ZWDialogBase.h"
#include "ZWUserProfile.h"

#include <QVector>

#include <functional>

class QPushButton;
class QTimer;
class ZWDeviceCheckOwner;
namespace Ui {
class msgDialog;
}

class ZWMessageBox : public ZWDialogBase
{
    Q_OBJECT

public:
    // Every code with a layout. The codes no caller builds (1, 6, 7, 12,
    // 17, 20, 22) keep their layouts for callers that pass them.
    enum MsgType {
        INFO_TYPE = 0,
        REGISTER_TYPE = 1, // Register Now accepts, Register Later rejects
        RESULT_LIST_TYPE = 2,
        HELP_TYPE = 3,
        NOTICE_TYPE = 4,
        DEVICE_HELP_TYPE = 5,
        REGISTER_HINT_TYPE = 6, // REGISTER_TYPE's buttons above a hint
        ACTIVE_BACKUP_OLD_TYPE = 7, // ACTIVE_BACKUP_TYPE's older column
        RETRY_CONNECT_TYPE = 8,
        CONFIRM_TYPE = 9,
        RETRY_NAMED_TYPE = 12, // RETRY_TYPE with both buttons "btnRegister"
        SHORT_NOTICE_TYPE = 13,
        YES_NO_TYPE = 14,
        BACKUP_RESTORE_TYPE = 15,
        RETRY_TYPE = 16,
        GREETING_TYPE = 17, // as WELCOME_TYPE
        UPDATE_REQUIRED_TYPE = 18,
        WELCOME_TYPE = 19,
        ACTIVE_BACKUP_TYPE = 20, // backup of the active device only
        WAIT_DEVICE_TYPE = 21,
        LINK_NOTICE_TYPE = 22, // the label opens its links itself
        AUTOCLOSEUI_TYPE = 23,
        DISCONNECT_DEVICE_TYPE = 24,
    };

    // Runs the backup (mode 0) or restore (mode 1) dialog modally over
    // parent for its own copy of devices and returns when it has ended.
    using BackupRunner =
        std::function<void(const QVector<ZWUserProfile::DEVINFO> &devices, int mode, QWidget *parent)>;
    // The backup dialog installs itself here; an empty runner (the default)
    // makes the backup and restore buttons log and accept the box.
    static void setBackupRunner(BackupRunner runner);

    ZWMessageBox(QWidget *parent, const QString &text, int type);
    ~ZWMessageBox() override;

    int type() const { return m_nType; }

private slots:
    void slotsBackUp();
    void slotsRestore();
    void BroardcastDevChange(int nStyle, const QString &sSn);

private:
    void applyLayout(QFont font);
    // Lets a text that is taller than its place in the fixed box take
    // room from the margins above and below it.
    void fitMessage();
    QPushButton *makeButton(const QString &text, const char *name, const QFont &font);
    // A row of the form's button layout: spacing, buttons, spacing.
    void fillRow(int spacing, const QList<QPushButton *> &buttons);
    // The column of the backup layouts.
    void buildBackupColumn(QPushButton *backup, QPushButton *restore, QPushButton *cancel);
    bool backupExists(const QString &baseName) const;
    bool anyRegisteredBackup() const;
    void runBackup(const QVector<ZWUserProfile::DEVINFO> &devices, int mode);
    // The connected device that is the active profile's active one, if any.
    QVector<ZWUserProfile::DEVINFO> activeDevice() const;
    // Click on button calls the parent's device check, when it has one.
    void callOwner(QPushButton *button, void (ZWDeviceCheckOwner::*check)());

    Ui::msgDialog *ui = nullptr;
    int m_nType = 0;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
};
