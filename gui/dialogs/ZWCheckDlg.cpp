// The update check dialog: the checks one by one, the cancel poll and the
// hand-over to the update list.
#include "ZWCheckDlg.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogBoxRunner.h"
#include "ZWMessageBox.h"
#include "ZWUpdateDlg.h"
#include "ui_checkUpdateDialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {
constexpr int kFailedCheck = 128;
constexpr int kFailedCheckToo = 256;
constexpr int kQuietFailureMs = 1500;
constexpr int kCancelPollMs = 300;
} // namespace

ZWCheckDlg::ZWCheckDlg(QString sUser, QVector<ZWUserProfile::DEVINFO> vDevices, QWidget *parent, bool bShowUi)
    : ZWDialogBase(parent), m_vDevices(std::move(vDevices)), m_sUser(std::move(sUser)), m_nFlags(0),
      m_bShowUi(bShowUi), m_pUi(new Ui::checkUpdateDialog), m_bCancelled(false), m_bIdle(true)
{
    m_pCtrlMgr = ZWCtrlMgr::getInstance();
    m_pCtrlMgr->exitUpdateThread();
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(550, 200);
    setModal(true);
    m_pUi->setupUi(this);

    m_pUi->progressBar->setMinimum(0);
    m_pUi->progressBar->setMaximum(int(m_vDevices.size()) + 1);
    m_pUi->progressBar->setValue(0);

    connect(m_pUi->btnCancel, &QPushButton::clicked, this, &ZWCheckDlg::onCancel);
    connect(this, &ZWCheckDlg::ShowUpdate, this, &ZWCheckDlg::slotsShowUpdate);
    connect(this, &ZWCheckDlg::UpdateProcUi, this, &ZWCheckDlg::slotsUpdateProcUi);

    // The checks begin once exec() runs the event loop.
    m_pCheckTimer = new QTimer;
    m_pCheckTimer->setSingleShot(true);
    connect(m_pCheckTimer, &QTimer::timeout, this, &ZWCheckDlg::advanceProgress, Qt::DirectConnection);
    m_pCheckTimer->start(0);
}

ZWCheckDlg::~ZWCheckDlg()
{
    WriteLog(1, "[ZWCheckDlg][~ZWCheckDlg]");
    m_pCtrlMgr->releaseWebServiceLocks();
    disconnect(this, &ZWCheckDlg::ShowUpdate, this, &ZWCheckDlg::slotsShowUpdate);
    disconnect(m_pUi->btnCancel, &QPushButton::clicked, this, &ZWCheckDlg::onCancel);
    disconnect(this, &ZWCheckDlg::UpdateProcUi, this, &ZWCheckDlg::slotsUpdateProcUi);
    disconnect(m_pCheckTimer, &QTimer::timeout, this, &ZWCheckDlg::advanceProgress);
    delete m_pCheckTimer;
    delete m_pCancelTimer;
    m_pCtrlMgr->restratUpdateThread();
    delete m_pUi;
    WriteLog(1, "[ZWCheckDlg][~ZWCheckDlg]end");
}

void ZWCheckDlg::raiseProgress()
{
    m_pUi->progressBar->setValue(m_pUi->progressBar->value() + 1);
}

void ZWCheckDlg::advanceProgress()
{
    m_pCheckTimer->stop();
    if (m_bCancelled)
        return;
    // The checks wait in local event loops; the guard notices a dialog that
    // went with its parent meanwhile.
    const QPointer<ZWCheckDlg> self(this);
    const QVector<ZWUserProfile::DEVINFO> devices = m_vDevices;
    for (const ZWUserProfile::DEVINFO &dev : devices) {
        if (m_bCancelled)
            break;
        m_bIdle = false;
        const int flags = m_pCtrlMgr->CheckDevUpdate(m_sUser, dev.sSn);
        if (!self)
            return;
        m_bIdle = true;
        if (!m_bCancelled)
            raiseProgress();
        if (flags == kFailedCheck || flags == kFailedCheckToo) {
            failure();
            return;
        }
        m_nFlags |= flags;
    }

    // The program's own check runs even after a Cancel during the devices.
    QString scratch;
    const int own = m_pCtrlMgr->CheckZWUpdate(m_sUser, m_pCtrlMgr->GetVersion(), scratch);
    if (!self)
        return;
    if (own == kFailedCheck) {
        failure();
        return;
    }
    m_nFlags |= own;
    raiseProgress();
    QCoreApplication::processEvents();
    m_pCtrlMgr->BroadcastTrayUpdate(m_nFlags);
    emit ShowUpdate();
}

void ZWCheckDlg::failure()
{
    if (!m_bShowUi) {
        // The quiet check tells nothing; the dialog only stays a moment.
        QTimer::singleShot(kQuietFailureMs, this, &QDialog::reject);
        return;
    }
    ZWMessageBox box(this, tr("<p align=center><font size=4>Server is busy. Please try again."), ZWMessageBox::INFO_TYPE);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    // Over the dialog, which stays in sight behind it.
    ZWDialogBoxRunner::run(box);
    reject();
}

void ZWCheckDlg::slotsShowUpdate()
{
    if (m_bCancelled)
        return; // the cancel poll closes the dialog
    // The checks wrote what they found into the profile's records.
    if (const ZWUserProfile *profile = m_pCtrlMgr->GetUserProfile(m_sUser)) {
        for (const ZWUserProfile::DEVINFO &entry : profile->vDevices) {
            for (ZWUserProfile::DEVINFO &mine : m_vDevices) {
                if (mine.sSn == entry.sSn)
                    mine = entry;
            }
        }
    }
    if (m_bShowUi) {
        setWindowOpacity(0.0);
        // The list opens whatever was found; with nothing it shows the
        // installed versions.
        auto list = std::make_unique<ZWUpdateDlg>(m_sUser, m_vDevices, m_nFlags, nullptr);
        ZWDialogBoxRunner::run(*list);
    }
    accept();
}

void ZWCheckDlg::onCancel()
{
    WriteLog(1, "[ZWCheckDlg][onCancel]");
    m_bCancelled = true;
    if (m_pCancelTimer)
        return;
    m_pCancelTimer = new QTimer;
    m_pCancelTimer->setInterval(kCancelPollMs);
    connect(m_pCancelTimer, &QTimer::timeout, this, &ZWCheckDlg::rejectTimer, Qt::DirectConnection);
    m_pCancelTimer->start();
}

void ZWCheckDlg::rejectTimer()
{
    if (!m_bIdle)
        return; // a device check runs; the next tick looks again
    m_pCancelTimer->stop();
    reject();
    WriteLog(1, "[ZWCheckDlg][rejectTimer]");
}

void ZWCheckDlg::slotsUpdateProcUi(const int &nVal)
{
    m_pUi->progressBar->setValue(nVal);
}
