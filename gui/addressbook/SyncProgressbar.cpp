// The progress dialog of the synchronisation, the search, the re-sorting
// and the validation of the address book.
#include "SyncProgressbar.h"

#include "WriteLog.h"
#include "ui_updatingPOIDialog.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

SyncProgressbar::SyncProgressbar(int total, const QString &title, QWidget *parent)
    : ZWDialogBase(parent), m_total(total), m_title(title)
{
    WriteLog(1, "[SyncProgressbar][SyncProgressbar]m_total = %d", total);
    // Fixed before the form's own resize, so the dialog keeps 550 x 300.
    setFixedSize(550, 300);
    setModal(true);
    // Closing it while the main window is hidden must not end the tray program.
    setAttribute(Qt::WA_QuitOnClose, false);
    ui = new Ui::updatingPOIDialog;
    ui->setupUi(this);

    ui->perLabel->setText(QStringLiteral("(%1/%2)").arg(0).arg(m_total));
    ui->perLabel->hide();
    ui->label_2->hide();

    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);
    ui->progressBar->setTextVisible(false);

    ui->label_3->setText(m_title);
}

SyncProgressbar::~SyncProgressbar()
{
    WriteLog(1, "[SyncProgressbar][~SyncProgressbar()]");
    delete ui;
}

int SyncProgressbar::percentShown(int total, int currentNumber)
{
    if (total <= 0)
        return 0;
    // 64 bits: a large count times 100 must not overflow.
    const qint64 percent = qint64(currentNumber) * 100 / total;
    if (percent <= 2)
        return 0;
    return percent > 100 ? 100 : int(percent);
}

void SyncProgressbar::OnProgressRemain(int total, int currentNumber)
{
    // Widgets belong to the GUI thread; the search threads call in directly.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "OnProgressRemain", Qt::QueuedConnection, Q_ARG(int, total),
                                  Q_ARG(int, currentNumber));
        return;
    }
    QMutexLocker lock(&m_mutex);
    m_latestTotal = total;
    m_latestCurrent = currentNumber;
    // The count label stays hidden: its text costs no repaint.
    ui->perLabel->setText(QStringLiteral("(%1/%2)").arg(currentNumber).arg(total));
    if (!m_shown.isValid() || currentNumber >= total || m_shown.elapsed() >= kRepaintMs) {
        showProgress();
        return;
    }
    if (!m_repaint) {
        m_repaint = new QTimer(this);
        m_repaint->setSingleShot(true);
        connect(m_repaint, &QTimer::timeout, this, [this] {
            QMutexLocker later(&m_mutex);
            showProgress();
        });
    }
    if (!m_repaint->isActive())
        m_repaint->start(int(kRepaintMs - m_shown.elapsed()));
}

void SyncProgressbar::showProgress()
{
    if (m_repaint)
        m_repaint->stop();
    m_shown.start();
    ui->progressBar->setValue(percentShown(m_latestTotal, m_latestCurrent));
    // Painted with the next paint event.
    update();
}

void SyncProgressbar::reject()
{
}
