// The address-book page's validation of its addresses and its threaded
// search passes: each a modal progress dialog over a worker thread, ended by
// the worker's ProcessingFinish (CloseProgressBar) or, for the validation,
// by Cancel; then the validation's report.
//
// Everything here runs on the GUI thread. The validation worker changes the
// page's database through its own connection and shares only its atomic
// flags with the page; the page takes the worker's results after its run()
// has returned. The GUI thread never waits on a worker at work: after a
// Cancel the report waits with the event loop running.
#include "ZWAddressBookWidget.h"

#include "ProgressSearchFirstPOIThread.h"
#include "ProgressSearchedPOIThread.h"
#include "SyncProgressbar.h"
#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWFilterEdit.h"
#include "ZWMessageBox.h"
#include "ZWMessageScrollBox.h"
#include "ZWTreeWidget.h"
#include "ui_updatingPOIDialog.h"

#include <QEventLoop>
#include <QPointer>
#include <QPushButton>

namespace {
// Template rows (SN "1") whose address awaits validation.
int rowsToValidate(const QString &connection)
{
    ZWDBProxy proxy(connection);
    proxy.Select2filter(QStringLiteral("addressbooks"), QStringLiteral("needValidate"), 1, QStringLiteral("SN"),
                        QStringLiteral("1"));
    int count = 0;
    while (proxy.m_query.next())
        ++count;
    return count;
}

// The progress dialog of a threaded run: no warning line.
SyncProgressbar *progressDialog(int total, const QString &title, QWidget *page)
{
    auto *dialog = new SyncProgressbar(total, title, page);
    dialog->ui->label->setText(QString());
    return dialog;
}
} // namespace

void ZWAddressBookWidget::setScrollBoxRunner(ScrollBoxRunner runner)
{
    m_scrollBoxRunner = std::move(runner);
}

int ZWAddressBookWidget::runBoxOver(QWidget *parent, const QString &richText, int type)
{
    if (m_boxRunner)
        return m_boxRunner(parent, richText, type);
    ZWMessageBox box(parent, richText, type);
    // Closing it while the main window is hidden must not end the tray program.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    return box.exec();
}

// ---------------------------------------------------------------- validation

void ZWAddressBookWidget::onValidate()
{
    WriteLog(1, "[ZWAddressBookWidget][onValidate]");
    if (m_progressDialog || m_validateThread) {
        // Still waiting for the end of a cancelled run.
        WriteLog(1, "[ZWAddressBookWidget][Validate_procressBar]a validation runs already");
        return;
    }
    if (m_ctrl->CheckEmptyInDB(m_connectionName))
        return;
    m_syncStatus.m_serverBusy = false;
    m_syncStatus.m_geoServiceAvailable = true;
    m_syncStatus.m_internetAvailable = true;

    const QPointer<ZWAddressBookWidget> self(this);
    Validate_procressBar();
    if (!self)
        return;
    // Cancel ends the dialog at once; the report follows the worker's end.
    if (m_validateThread) {
        QEventLoop loop;
        connect(m_validateThread, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        if (!self)
            return;
    }

    onEnableValidateIcon(m_ctrl->haveValidateItme(m_connectionName));
    if (!m_syncStatus.m_internetAvailable) {
        runBox(QStringLiteral("<p align=left><font size=4><br><br>%1")
                   .arg(tr("Unable to validate addresses. Please check your internet connection and try again.")),
               ZWMessageBox::RESULT_LIST_TYPE);
    } else if (!m_syncStatus.m_geoServiceAvailable) {
        runBox(QStringLiteral("<p align=left><font size=4><br><br>%1<br>%2")
                   .arg(tr("A server error has prevented your newly added address(es) from syncing/validating at "
                           "this time."),
                        tr("Please try again in 24 hours.")),
               ZWMessageBox::RESULT_LIST_TYPE);
    } else if (m_syncStatus.m_serverBusy) {
        runBox(tr("<p align=center><font size=4>Server is busy. Please try again."), ZWMessageBox::RESULT_LIST_TYPE);
    } else if (!m_validateFailedNames.isEmpty()) {
        showValidatedMsg(m_validateFailedNames);
    } else if (rowsToValidate(m_connectionName) == 0) {
        runBox(tr("<p align=center><font size=4><br><br>All addresses have been validated."), ZWMessageBox::INFO_TYPE);
    }
    // Rows left after a Cancel with nothing failed: no message.
}

void ZWAddressBookWidget::Validate_procressBar()
{
    WriteLog(1, "[ZWAddressBookWidget][Validate_procressBar]");
    delete m_progressDialog;
    m_progressDialog = nullptr;
    m_validateFailedNames.clear();
    // Fresh flags: a worker of an earlier page or run keeps its own.
    m_validateFlags = std::make_shared<ProgressValidateThread::Flags>();

    m_progressDialog = progressDialog(rowsToValidate(m_connectionName), tr("Validating addresses."), this);
    m_validateFlags->m_progressDialogShown = true;
    m_validateThread = new ProgressValidateThread(m_connectionName, m_validateFlags);

    // The worker sends its progress as the page's Processing, emitted on the
    // worker; the page's receivers (the dialog) get it queued.
    connect(m_validateThread, &ProgressValidateThread::Processing, this, &ZWAddressBookWidget::Processing,
            Qt::DirectConnection);
    if (!connect(m_validateThread, &ProgressPageThread::ProcessingFinish, this, &ZWAddressBookWidget::CloseProgressBar))
        WriteLog(1, "[ZWAddressBookWidget][Validate_procressBar]connect ProcessingFinish failed");
    if (!connect(this, &ZWAddressBookWidget::Processing, m_progressDialog, &SyncProgressbar::OnProgressRemain))
        WriteLog(1, "[ZWAddressBookWidget][Validate_procressBar]connect Processing failed");
    if (!connect(m_progressDialog->ui->btnCancel, &QPushButton::clicked, this, &ZWAddressBookWidget::OnPressCancleBtn))
        WriteLog(1, "[ZWAddressBookWidget][Validate_procressBar]connect OnPressCancleBtn failed");

    m_validateThread->start(QThread::InheritPriority);
    m_progressDialog->exec();
}

void ZWAddressBookWidget::OnPressCancleBtn()
{
    WriteLog(1, "[ZWAddressBookWidget][OnPressCancleBtn]");
    if (m_validateFlags) {
        m_validateFlags->m_validateCancelled = true;
        m_validateFlags->m_progressDialogShown = false;
    }
    // No pause here: the GUI thread does not sleep. The dialog's own button
    // is still on the stack, so the dialog is hidden now (which ends its
    // exec) and deleted once the event loop is back.
    if (SyncProgressbar *dialog = m_progressDialog) {
        m_progressDialog = nullptr;
        dialog->hide();
        dialog->deleteLater();
    }
    // run() has no event loop: the flag ends it.
    if (m_validateThread)
        m_validateThread->exit(0);
}

void ZWAddressBookWidget::CloseProgressBar()
{
    WriteLog(1, "[ZWAddressBookWidget][CloseProgressBar]");
    if (m_validateFlags)
        m_validateFlags->m_progressDialogShown = false;
    delete m_progressDialog;
    m_progressDialog = nullptr;
    if (m_searchDialog) {
        m_tree->setSearchProgress(nullptr);
        delete m_searchDialog;
        m_searchDialog = nullptr;
    }
    // A worker whose run() is at its end goes; a worker still at work stays
    // until its own ProcessingFinish.
    if (m_validateThread && m_validateThread->workDone()) {
        m_validateThread->wait();
        m_validateFailedNames = m_validateThread->failedNames();
        m_syncStatus.m_serverBusy = m_validateFlags->m_serverBusy;
        m_syncStatus.m_geoServiceAvailable = m_validateFlags->m_geoServiceAvailable;
        m_syncStatus.m_internetAvailable = m_validateFlags->m_internetAvailable;
        delete m_validateThread;
        m_validateThread = nullptr;
    }
    const auto release = [](auto *&thread) {
        if (thread && thread->workDone()) {
            thread->wait();
            delete thread;
            thread = nullptr;
        }
    };
    release(m_searchedThread);
    release(m_searchFirstThread);
}

void ZWAddressBookWidget::showValidatedMsg(QList<QString> list_VaildFail)
{
    WriteLog(1, "[ZWAddressBookWidget][showValidatedMsg]");
    const QString heading = QStringLiteral("<p align=left><font size=4>%1")
                                .arg(tr("The address(es) listed below appear to be invalid. Please double check the "
                                        "entry for errors.<br>If the problem persists the address may not be in our "
                                        "database.<br>To report an address that does not appear to be listed, follow "
                                        "this address:<br>"));
    // The names are the user's own texts: shown as typed, never as markup.
    QString body = QStringLiteral("<p align=left><font size=4>");
    for (const QString &name : std::as_const(list_VaildFail))
        body += name.toHtmlEscaped() + QStringLiteral("<br>");
    ZWMessageScrollBox box(parentWidget(), heading, body, false);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    if (m_scrollBoxRunner)
        m_scrollBoxRunner(box);
    else
        box.exec();
}

// ---------------------------------------------------------------- threaded search

void ZWAddressBookWidget::SearchFirst_procressBar(QString name)
{
    WriteLog(1, "[ZWAddressBookWidget][SearchFirst_procressBar]");
    if (m_searchDialog)
        return;
    m_searchText = name;
    if (name.isEmpty() || name == ZWTreeWidget::placeholderText())
        return;
    m_searchFirstThread = new ProgressSearchFirstPOIThread(m_tree, m_searchText);
    runSearchPass(m_searchDialog, m_searchFirstThread, tr("re-sorting all POIs"));
}

void ZWAddressBookWidget::Search_procressBar(QString name)
{
    Q_UNUSED(name) // the search box's text is searched
    WriteLog(1, "[ZWAddressBookWidget][Search_procressBar]");
    if (m_searchDialog) {
        m_tree->setSearchProgress(nullptr);
        delete m_searchDialog;
        m_searchDialog = nullptr;
    }
    m_searchText = m_searchBox->currentText();
    m_searchedThread = new ProgressSearchedPOIThread(m_tree, m_searchText);
    runSearchPass(m_searchDialog, m_searchedThread, tr("Search  -progressing"));
}

ProgressSearchPOIThread *ZWAddressBookWidget::searchThread() const
{
    if (m_searchedThread)
        return m_searchedThread;
    return m_searchFirstThread;
}

void ZWAddressBookWidget::runSearchPass(SyncProgressbar *&dialog, ProgressSearchPOIThread *thread,
                                        const QString &title)
{
    dialog = progressDialog(100, title, this);
    dialog->ui->btnCancel->hide();
    dialog->ui->label_2->hide();
    // The tree's passes report their progress to the dialog.
    m_tree->setSearchProgress(dialog);
    if (!connect(thread, &ProgressPageThread::ProcessingFinish, this, &ZWAddressBookWidget::CloseProgressBar))
        WriteLog(1, "[ZWAddressBookWidget][runSearchPass]connect ProcessingFinish failed");
    if (!connect(this, &ZWAddressBookWidget::Processing, dialog, &SyncProgressbar::OnProgressRemain))
        WriteLog(1, "[ZWAddressBookWidget][runSearchPass]connect Processing failed");
    thread->start(QThread::InheritPriority);
    dialog->exec();
}

// ---------------------------------------------------------------- the page's end

void ZWAddressBookWidget::releaseWorkers()
{
    if (m_validateFlags)
        m_validateFlags->m_validateCancelled = true;
    for (QThread *thread : std::initializer_list<QThread *>{m_validateThread, m_searchedThread, m_searchFirstThread}) {
        if (!thread)
            continue;
        disconnect(thread, nullptr, this, nullptr);
        // Not waited for: the worker may be in a web request. Once its run()
        // has returned it deletes itself (a delete before that event arrives
        // drops it).
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        if (thread->isFinished())
            delete thread;
    }
    m_validateThread = nullptr;
    m_searchedThread = nullptr;
    m_searchFirstThread = nullptr;
}
