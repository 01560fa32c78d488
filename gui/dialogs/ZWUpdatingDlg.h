// ZWUpdatingDlg: runs a list of update jobs one after the other. Each job
// is downloaded, then unpacked and installed onto its device by the control
// manager's facade instance; the dialog shows the stage, the job, a bar and
// the time left, lets the user cancel while nothing is being installed,
// answers every library message code (asking to reconnect, retry or give
// up), shows the completion messages and goes on with the next job. An
// update of this program unpacks its setup program and, when the setting
// allows it, starts it and ends the program.
//
// It is driven by the manager's relayed facade signals, all on the GUI
// thread; message boxes run modally inside its slots, so later signals are
// handled in their nested event loops. Texts from web replies and devices
// (the jobs' descriptions) are shown as plain text, escaped in boxes.
// GUI thread.
#pragma once

#include "ZWDeviceCheckOwner.h"
#include "ZWDialogBase.h"

#include <QString>
#include <QVector>

#include <functional>

class ZWCtrlMgr;
class ZWMessageBox;
namespace Ui {
class updatingDialog;
}

// One update job. Producers set nStatus 1; only the progress dialog changes
// it afterwards.
struct UPDATEINFO
{
    int nStatus = 1;  // 1..9: download (1-3), unpacking (4-6), installation (7-9)
    int type = 0;     // ZWCtrlMgr::ZW_UPDATE, SW_UPDATE or CONTENT_UPDATE
    QString sDLKey;   // the download key handed to DownloadUpdates / InstallUpdates
    QString sDesc;    // shown for the job and in its completion messages
    QString sSn;      // the job's device; empty for this program
};

class ZWUpdatingDlg : public ZWDialogBase, public ZWDeviceCheckOwner
{
    Q_OBJECT

public:
    // Builds the dialog and starts the first job: its download, or its
    // installation when no download starts, or the request to reconnect
    // when neither does (declined, the dialog closes itself once shown).
    ZWUpdatingDlg(QVector<UPDATEINFO> vUpdates, QWidget *parent);
    // Aborts the facade's download and installation.
    ~ZWUpdatingDlg() override;

    // The jobs with their states, and the index of the current one (-1
    // before the first).
    const QVector<UPDATEINFO> &updates() const { return m_vUpdates; }
    int currentIndex() const { return m_nUpdateIdx; }

    // What ends the program two seconds after its setup program was
    // started: QCoreApplication::quit by default; tests record instead. An
    // empty handler puts the default back.
    static void setQuitHandler(std::function<void()> handler);

    // The picture dialog's text after a software update outside the
    // Brazil edition: the job's description (rich text already) and the
    // request to press RESET, in the current language.
    static QString resetPictureText(const QString &desc);

signals:
    void closeUI();

public slots:
    // A reconnect box's Retry: accepts it when the job's device is connected.
    void CheckPNDConnect() override;
    // A disconnect box's OK: accepts it once the job's device is gone.
    void CheckPNDDisonnect() override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onCancel();
    void onYes();
    void onNo();
    void onOk();
    void onCheckLevel();
    void OnHttpTimeRemain(int reg, int seconds, int percent);
    void OnUnzipTimeRemain(int reg, int seconds, int percent);
    void OnInstallTimeRemain(int reg, int seconds, int percent);
    void LibraryMessages(QString CodeDescription, quint32 LibCode);
    void ReCheckUpdate();
    void onCloseUI();

private:
    // The current job, or null when there is none.
    UPDATEINFO *job();
    bool inRange() const;
    QString timeText(int seconds) const;
    QString stepText(int step, int of) const;
    // Runs a box of type with text over the dialog; its result. A
    // reconnect box stands in m_pMsgBox while it runs.
    int runBox(int type, const QString &text);
    // The box text naming the cause `code` (ZWCtrlMgr::FailureCode), with
    // the amounts of room the library's text tells.
    QString causeBox(quint32 code, const QString &libraryText) const;
    // The request of a job whose installation could not start; true when
    // the user reconnected.
    bool reconnectRequest();
    // Makes the job's device active (no update-check restart), then
    // installs or downloads the job again; without a current job logs
    // sizeLine and accepts.
    void reInstall(const char *sizeLine);
    void reDownload(const char *sizeLine);
    void makeJobDeviceActive();
    // 0x2FF: a script thread has finished.
    void scriptFinished();
    void completionMessage();
    void nextJob();
    void selfUpdate();

    Ui::updatingDialog *m_pUi = nullptr;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
    QVector<UPDATEINFO> m_vUpdates;
    int m_nUpdateIdx = -1;
    bool m_bStop = false;        // stopped: no further stage or job starts
    bool m_bInstallReady = false; // 0x2E4 or 0x2E8 came: the own setup may go
    bool m_bDeviceFault = false; // 0x4E0 and 0x4EE are ignored
    bool m_bCloseOnShow = false;
    // The cancel question is open: a stage that ends meanwhile is held
    // (m_bHeld) and goes on only when the user answers No.
    bool m_bAsking = false;
    bool m_bHeld = false;
    ZWMessageBox *m_pMsgBox = nullptr;
};
