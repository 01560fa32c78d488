// The backup and restore progress dialog and its worker.
#include "BackupProgressbar.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogBoxRunner.h"
#include "ZWFailureText.h"
#include "ZWMessageBox.h"
#include "ZWThread.h"
#include "ui_backingupPNDDialog.h"

#include <QDeadlineTimer>
#include <QPushButton>

namespace {
// Both pauses are process-wide and atomic, because setPauseMs can write them while a worker reads
// them. The worker loads each one just as that pause begins, so a change reaches a running dialog
// at its next pause.
std::atomic<int> g_firstPauseMs{1000};
std::atomic<int> g_afterUnitPauseMs{1000};

QString wrapped(const QString &text)
{
    return QStringLiteral("<br><br>") + text + QStringLiteral("<br><br>");
}
} // namespace

BackupProgressbar::BackupProgressbar(QVector<ZWUserProfile::DEVINFO> devices, int mode, QWidget *parent)
    : ZWDialogBase(parent), ui(new Ui::backingupPNDDialog), m_devices(std::move(devices)), m_nMode(mode),
      m_pCtrlMgr(ZWCtrlMgr::getInstance())
{
    // Without this, Qt could end the program when the dialog closes as the last visible window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(500, 230);
    setModal(false);
    ui->setupUi(this);
    ui->btnCancel->setText(tr("Cancel"));
    ui->btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // One step per unit. An empty list gives the range 0 to 0, which Qt draws as a busy bar.
    ui->progressBar->setRange(0, int(m_devices.size()));
    ui->progressBar->setValue(0);
    ui->label_3->setText(m_nMode == RestoreMode ? tr("Restoring data.") : tr("Backing up data. "));

    connect(ui->btnCancel, &QPushButton::clicked, this, &BackupProgressbar::onCancel);
    // Must be connected before the thread starts. The worker's emit is queued to the GUI thread,
    // while onCancel's runs the slot directly.
    connect(this, &BackupProgressbar::ShowMsg, this, &BackupProgressbar::slotShowMsg);

    m_pThread = new ZWThread(&BackupProgressbar::worker, this, 0, nullptr);
    m_pThread->start(QThread::InheritPriority);
}

BackupProgressbar::~BackupProgressbar()
{
    // The worker uses this object's devices, mutex and signals, so it must have ended before
    // anything is freed. The flag is looked at only between units and in pauses, so the wait can
    // last as long as the unit in hand.
    if (m_pThread->isRunning()) {
        m_bCancel.store(true);
        {
            QMutexLocker lock(&m_pauseLock);
            m_wake.wakeAll();
        }
        m_pThread->stop();
        m_pThread->wait();
    }
    delete m_pThread;
    delete ui;
}

void BackupProgressbar::runModal(const QVector<ZWUserProfile::DEVINFO> &devices, int mode, QWidget *parent)
{
    auto *dialog = new BackupProgressbar(devices, mode, parent);
    // exec() may return while the worker still runs, so the dialog lives on the heap and release()
    // decides when it is deleted.
    dialog->exec();
    dialog->release();
}

void BackupProgressbar::installAsBackupRunner()
{
    ZWMessageBox::setBackupRunner(&BackupProgressbar::runModal);
}

void BackupProgressbar::release()
{
    // Connected before the check, so an end in between is not missed; a
    // second deleteLater is harmless.
    connect(m_pThread, &QThread::finished, this, &QObject::deleteLater);
    if (m_pThread->isFinished() || !m_pThread->isRunning()) {
        deleteLater();
        return;
    }
    // The owner may go before the worker returns; the dialog must not.
    hide();
    setParent(nullptr, windowFlags());
}

void BackupProgressbar::setPauseMs(int firstMs, int afterUnitMs)
{
    g_firstPauseMs.store(firstMs);
    g_afterUnitPauseMs.store(afterUnitMs);
}

// The cause is turned into text only for a failure, and added only when that text is not empty.
QString BackupProgressbar::resultLine(int mode, const QString &model, bool ok, quint32 cause, const QString &backup)
{
    QString result;
    if (mode == RestoreMode)
        result = ok ? tr("Restore has been completed.") : tr("Restore error.");
    else
        result = ok ? tr("backup has been completed.") : tr("backup error.");
    ZWFailureText::Room known;
    known.backup = backup;
    const QString why = ok ? QString()
                           : ZWFailureText::text(cause, mode == RestoreMode ? ZWFailureText::Restore : ZWFailureText::Backup,
                                                 known);
    if (!why.isEmpty())
        result += QLatin1Char(' ') + why.toHtmlEscaped();
    // The model comes from the unit: shown as text, never as markup.
    return QStringLiteral("%1 %2").arg(model.toHtmlEscaped(), wrapped(result));
}

QString BackupProgressbar::restoreReport(const QString &lines)
{
    // The box has no margin at its top: a blank line keeps the first unit's
    // line clear of the frame, as the backup report's lines are.
    return QStringLiteral("<p align=center><font size=4><br>") + lines;
}

void BackupProgressbar::worker(void *self)
{
    static_cast<BackupProgressbar *>(self)->work();
}

// The deadline is fixed once, so a spurious wake-up does not lengthen the pause. A cancel already
// set returns at once.
void BackupProgressbar::pause(int ms)
{
    const QDeadlineTimer deadline(ms);
    QMutexLocker lock(&m_pauseLock);
    while (!m_bCancel.load() && !deadline.hasExpired())
        m_wake.wait(&m_pauseLock, deadline);
}

// Runs on the worker thread, so widgets are touched only through queued calls.
void BackupProgressbar::work()
{
    pause(g_firstPauseMs.load());
    const qsizetype count = m_devices.size();
    if (count == 1)
        QMetaObject::invokeMethod(this, [this] { ui->btnCancel->setEnabled(false); }, Qt::QueuedConnection);

    QString text;
    for (qsizetype i = 0;; ++i) {
        // Tested before each unit, so an empty list also ends here. With three units and a cancel
        // during the second, that one finishes, the bar goes to 2, the pause returns at once and
        // the report holds two lines.
        if (i == count || m_bCancel.load()) {
            m_pThread->stop();
            // The report stands over the dialog, which stays in sight.
            emit ShowMsg(m_nMode == RestoreMode ? restoreReport(text) : text);
            return;
        }
        const ZWUserProfile::DEVINFO &device = m_devices.at(i);
        quint32 cause = 0;
        const QString backup = m_pCtrlMgr->backupPath(device);
        if (m_nMode == RestoreMode) {
            const bool ok = m_pCtrlMgr->RestoreDevice(device, backup, &cause);
            text += resultLine(m_nMode, device.sModel, ok, cause, backup);
        } else {
            const bool ok = m_pCtrlMgr->BackupDevice(device, &cause);
            text = QStringLiteral("<p align=center><font size=4><br><br><br>") + text
                   + resultLine(m_nMode, device.sModel, ok, cause, backup);
        }
        const int value = int(i + 1);
        QMetaObject::invokeMethod(this, [this, value] { ui->progressBar->setValue(value); }, Qt::QueuedConnection);
        pause(g_afterUnitPauseMs.load());
    }
}

void BackupProgressbar::onCancel()
{
    m_bCancel.store(true);
    {
        // Taking the lock keeps the wake-up from falling between pause()'s test of the flag and
        // its wait, where it would be lost.
        QMutexLocker lock(&m_pauseLock);
        m_wake.wakeAll();
    }
    // A single unit is reported as failed at once. With several, the dialog stays until the
    // worker's report arrives.
    if (m_devices.size() == 1) {
        const QString line = resultLine(m_nMode, m_devices.at(0).sModel, false);
        emit ShowMsg(m_nMode == RestoreMode ? restoreReport(line) : line);
    }
}

void BackupProgressbar::slotShowMsg(QString sMsg)
{
    // One report per run: the worker's after a one-unit cancel is dropped.
    if (m_bReported) {
        WriteLog(1, "[BackupProgressbar][slotShowMsg]a later report is not shown");
        return;
    }
    // Set before the box opens, since its event loop can deliver the worker's queued report while
    // the box is still up.
    m_bReported = true;
    ZWMessageBox box(this, sMsg, ZWMessageBox::SHORT_NOTICE_TYPE);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    ZWDialogBoxRunner::run(box);
    // Ends the exec() in runModal, which then releases the dialog.
    accept();
}
