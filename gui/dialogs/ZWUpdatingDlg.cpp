// The update progress dialog: the job sequence, the stage labels, the
// library message table, the reconnect requests and this program's own
// update.
#include "ZWUpdatingDlg.h"

#include "WriteLog.h"
#include "ZWCheckDlg.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogBoxRunner.h"
#include "ZWFailureText.h"
#include "ZWMessageBox.h"
#include "ZWPicDialog.h"
#include "ui_updatingDialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include <memory>

namespace {
// The delays are in milliseconds. The first is handed to the network test in ReCheckUpdate(), the
// second keeps a cancelled dialog visible in onCloseUI(), the third lies between starting the
// setup program and ending this one in selfUpdate().
constexpr int kNetworkProbeMs = 1000;
constexpr int kCloseDelayMs = 1000;
constexpr int kQuitDelayMs = 2000;

// Returns a reference to one handler shared by the whole program, so setQuitHandler() can assign
// through it. The static is created on the first call and stays empty until it is set;
// selfUpdate() then falls back to QCoreApplication::quit().
std::function<void()> &quitHandler()
{
    static std::function<void()> handler;
    return handler;
}

QByteArray logText(const QString &text)
{
    return text.toUtf8();
}

// Job texts come from web replies and units: shown as text, never as markup.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The four-digit language id the setup program takes after /L.
QString languageId(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("040c");
    case 2:
        return QStringLiteral("000a");
    case 3:
        return QStringLiteral("0416");
    // Index 0 and any index without a case of its own end here, so the setup program gets an id
    // whatever GetLanguageIndex() returns.
    default:
        return QStringLiteral("0009");
    }
}
} // namespace

void ZWUpdatingDlg::setQuitHandler(std::function<void()> handler)
{
    quitHandler() = std::move(handler);
}

// Prepares the widgets, connects the signals and then starts the first job at once, before the
// dialog is shown. From there the dialog is driven by the control manager's signals: the stage
// slots record the progress in nStatus, and code 0x2FF leads to scriptFinished(), which picks the
// next stage or job.
ZWUpdatingDlg::ZWUpdatingDlg(QVector<UPDATEINFO> vUpdates, QWidget *parent)
    : ZWDialogBase(parent), m_pUi(new Ui::updatingDialog), m_vUpdates(std::move(vUpdates))
{
    m_pCtrlMgr = ZWCtrlMgr::getInstance();
    // Without this, closing the dialog while no other window is visible would let Qt end the
    // program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setModal(true);
    m_pUi->setupUi(this);
    setFixedSize(588, 230);
    // Plain text lets the stage slots set sDesc as it is. The message boxes build markup around
    // the same text and therefore pass it through escaped().
    m_pUi->label_4->setTextFormat(Qt::PlainText);

    // This program's own update counts as a single step, "(1/1)"; any other job counts download,
    // unzip and install, so it starts at "(1/3)".
    const bool ownFirst = !m_vUpdates.isEmpty() && m_vUpdates.first().type == ZWCtrlMgr::ZW_UPDATE;
    m_pUi->perLabel->setText(ownFirst ? stepText(1, 1) : stepText(1, 3));
    m_pUi->progressBar->setRange(0, 100);
    m_pUi->progressBar->setValue(0);
    m_pUi->progressBar->setTextVisible(true);
    // The bar draws its percent inside itself: the form's 12 px would let
    // the text run out over the bar's edge onto the buttons.
    m_pUi->progressBar->ensurePolished();
    m_pUi->progressBar->setMaximumHeight(QWIDGETSIZE_MAX);
    // The bar was polished first so that fontMetrics() measures the styled font. A font 14 px high
    // gives a bar of 16 px; one 8 px high gives 10, which qMax raises to 12.
    m_pUi->progressBar->setFixedHeight(qMax(12, m_pUi->progressBar->fontMetrics().height() + 2));
    m_pUi->btnYes->hide();
    m_pUi->btnNo->hide();
    m_pUi->label_6->hide();
    m_pUi->label_7->hide();

    // Connected before the first job starts below, so that signals sent while it is starting are
    // not missed.
    connect(m_pCtrlMgr, &ZWCtrlMgr::DownloadTimeRemaining, this, &ZWUpdatingDlg::OnHttpTimeRemain);
    connect(m_pCtrlMgr, &ZWCtrlMgr::UnzipTimeRemaining, this, &ZWUpdatingDlg::OnUnzipTimeRemain);
    connect(m_pCtrlMgr, &ZWCtrlMgr::InstallTimeRemaining, this, &ZWUpdatingDlg::OnInstallTimeRemain);
    connect(m_pCtrlMgr, &ZWCtrlMgr::LibraryMessages, this, &ZWUpdatingDlg::LibraryMessages);
    connect(m_pUi->btnAbort, &QPushButton::clicked, this, &ZWUpdatingDlg::onCancel);
    connect(m_pUi->btnYes, &QPushButton::clicked, this, &ZWUpdatingDlg::onYes);
    connect(m_pUi->btnNo, &QPushButton::clicked, this, &ZWUpdatingDlg::onNo);

    // With no jobs nothing is started and no stage signal is to be expected; job() has to return
    // null then, and the slots allow for that.
    if (m_vUpdates.isEmpty())
        return;
    // Set before anything can open a box: reconnectRequest() and makeJobDeviceActive() below rely
    // on job(), and so does CheckPNDConnect() while a box is open.
    m_nUpdateIdx = 0;
    const UPDATEINFO &first = m_vUpdates.first();
    // The Windows 7 step (disconnect the unit while downloading) has no
    // counterpart here.
    if (m_pCtrlMgr->DownloadUpdates(first.sDLKey)) {
        WriteLog(1, "[ZWUpdatingDlg][ZWUpdatingDlg]download");
    } else {
        WriteLog(1, "[ZWUpdatingDlg][ZWUpdatingDlg]install");
        // Reached when DownloadUpdates() returned false: the job is then tried as an install
        // straight away. nextJob() uses the same order for the later jobs.
        if (!m_pCtrlMgr->InstallUpdates(first.sDLKey)) {
            if (reconnectRequest()) {
                WriteLog(1, "[ZWUpdatingDlg][ZWUpdatingDlg] PND re-connected re-install!!!");
                makeJobDeviceActive();
                m_pCtrlMgr->InstallUpdates(first.sDLKey);
            } else {
                // Queued, so onCloseUI() runs from the event loop after showEvent() has returned.
                // The connection is made just for this case, where the user declined to reconnect
                // the unit.
                connect(this, &ZWUpdatingDlg::closeUI, this, &ZWUpdatingDlg::onCloseUI, Qt::QueuedConnection);
                WriteLog(1, "[ZWUpdatingDlg][ZWUpdatingDlg]PND re-connected re-install cancle");
                // The dialog is not running yet, so a reject() here would be lost. The flag makes
                // showEvent() ask for the closing instead.
                m_bCloseOnShow = true;
            }
        }
    }
    WriteLog(1, "[ZWUpdatingDlg][ZWUpdatingDlg]dlwnloadKey: %s", logMasked(first.sDLKey));
}

ZWUpdatingDlg::~ZWUpdatingDlg()
{
    WriteLog(1, "[ZWUpdatingDlg][~ZWUpdatingDlg()]");
    // However the dialog ends, a running download or install is stopped with it, because nobody
    // would be left to take the following stage.
    m_pCtrlMgr->abortDownload();
    m_pCtrlMgr->abortInstall();
    // Frees just the struct of widget pointers; the widgets themselves are children of the dialog
    // and go with it.
    delete m_pUi;
}

// Returns a pointer into m_vUpdates, so it stays good as long as the list is not changed. It is
// null before the first job and after the last one; callers test for that or have checked
// inRange() first.
UPDATEINFO *ZWUpdatingDlg::job()
{
    return inRange() ? &m_vUpdates[m_nUpdateIdx] : nullptr;
}

bool ZWUpdatingDlg::inRange() const
{
    return m_nUpdateIdx >= 0 && m_nUpdateIdx < m_vUpdates.size();
}

QString ZWUpdatingDlg::stepText(int step, int of) const
{
    return QStringLiteral("(%1/%2)").arg(step).arg(of);
}

// Shows the two largest units and drops the rest: 3725 seconds give 3725 / 3600 = 1 hour and 125 /
// 60 = 2 minutes, "1 hour 2 minutes", without the 5 seconds. 125 seconds give "2 minutes 5
// seconds".
QString ZWUpdatingDlg::timeText(int seconds) const
{
    const auto count = [](int n, const QString &unit) { return QStringLiteral("%1 %2").arg(QString::number(n), unit); };
    const auto append = [](const QString &text, int n, const QString &unit) {
        return QStringLiteral("%1 %2 %3").arg(text, QString::number(n), unit);
    };
    // The limits belong to the smaller unit: exactly 3600 is shown as "60 minutes 0 second", and
    // exactly 60 as "60 seconds".
    if (seconds > 3600) {
        const int hours = seconds / 3600;
        const int minutes = (seconds % 3600) / 60;
        return append(count(hours, hours == 1 ? tr("hour") : tr("hours")), minutes,
                      minutes > 1 ? tr("minutes") : tr("minute"));
    }
    if (seconds > 60) {
        const int minutes = seconds / 60;
        const int rest = seconds % 60;
        // One blank between the parts, also after "1 minute".
        const QString text = count(minutes, minutes == 1 ? tr("minute") : tr("minutes"));
        return append(text, rest, rest > 1 ? tr("seconds") : tr("second"));
    }
    return count(seconds, seconds > 1 ? tr("seconds") : tr("second"));
}

// Runs a box on top of this dialog and returns its result once it is closed; the callers take 1 as
// the user's yes. Signals are still delivered while it is open, so the state a slot depends on has
// to be set before the call.
int ZWUpdatingDlg::runBox(int type, const QString &text)
{
    ZWMessageBox box(this, text, type);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    // Just these two kinds wait for a unit to come or go. They are remembered in m_pMsgBox,
    // through which CheckPNDConnect() and CheckPNDDisonnect() can close them without a click.
    const bool kept = type == ZWMessageBox::RETRY_CONNECT_TYPE || type == ZWMessageBox::DISCONNECT_DEVICE_TYPE;
    // A box opened by a message that arrives while this one runs must not
    // leave this one unreachable for its Retry.
    ZWMessageBox *outer = m_pMsgBox;
    if (kept)
        m_pMsgBox = &box;
    const int result = ZWDialogBoxRunner::run(box);
    // The box lives on this stack frame, so the pointer must not outlast it. Restoring the outer
    // box rather than null keeps that one within reach of the device checks.
    if (kept)
        m_pMsgBox = outer;
    return result;
}

// Builds the text for a failure with a known cause. The sizes needed and free are read out of the
// library's own message and passed on with the program's language, so the text can name them in
// the user's format.
QString ZWUpdatingDlg::causeBox(quint32 code, const QString &libraryText) const
{
    const ZWCtrlMgr::SpaceShortage shortage = ZWCtrlMgr::spaceShortage(libraryText);
    ZWFailureText::Room room;
    room.needed = shortage.needed;
    room.free = shortage.free;
    room.locale = m_pCtrlMgr->languageLocale();
    return tr("<p align=center><font size=4>") + QStringLiteral("<br><br>")
           + ZWFailureText::text(code, ZWFailureText::Update, room);
}

// Asks the user to reconnect the unit and returns true for a retry. It starts nothing itself: the
// caller makes the unit active and installs again.
bool ZWUpdatingDlg::reconnectRequest()
{
    const QString text = tr("<p align=center><font size=4>")
                         + QStringLiteral("<p align=center><font size=4>%1")
                               .arg(tr("Device update has been interrupted. Please check that your device is "
                                       "connected and try again."));
    const bool accepted = runBox(ZWMessageBox::RETRY_CONNECT_TYPE, text) == 1;
    // Done for both answers: a retry has to begin from a stopped install, and a refusal must not
    // leave one running.
    m_pCtrlMgr->abortInstall();
    return accepted;
}

// Selects the unit of the current job in the control manager before a stage is repeated, since
// another unit may have become the active one in the meantime. Without a job it does nothing;
// without a profile it just logs.
void ZWUpdatingDlg::makeJobDeviceActive()
{
    const UPDATEINFO *current = job();
    if (!current)
        return;
    if (const ZWUserProfile *profile = m_pCtrlMgr->pActProfile)
        m_pCtrlMgr->SetActDev(profile->sUser, current->sSn, false);
    else
        WriteLog(1, "[ZWUpdatingDlg][makeJobDeviceActive]no active profile");
}

// Repeats the install of the current job without a new download. When the index is past the end
// there is nothing to repeat: sizeLine, the caller's log text for that case, is written and the
// dialog ends as done.
void ZWUpdatingDlg::reInstall(const char *sizeLine)
{
    if (!inRange()) {
        WriteLog(1, "%s", sizeLine);
        accept();
        return;
    }
    makeJobDeviceActive();
    m_pCtrlMgr->InstallUpdates(job()->sDLKey);
}

// The counterpart of reInstall() for data that cannot be used: the job starts over from its
// download.
void ZWUpdatingDlg::reDownload(const char *sizeLine)
{
    if (!inRange()) {
        WriteLog(1, "%s", sizeLine);
        accept();
        return;
    }
    makeJobDeviceActive();
    m_pCtrlMgr->DownloadUpdates(job()->sDLKey);
}

// ---------------------------------------------------------------- stages

void ZWUpdatingDlg::OnHttpTimeRemain(int reg, int seconds, int percent)
{
    // The three stage slots share one scheme: reg 1 starts a stage, 2 reports progress, 3 ends it.
    // Other values are dropped here, so the default branch below stands for 3.
    if (reg < 1 || reg > 3)
        return;
    m_pUi->btnAbort->setEnabled(true);
    UPDATEINFO *current = job();
    switch (reg) {
    case 1:
        setWindowOpacity(1.0);
        m_pUi->btnAbort->show();
        if (current)
            current->nStatus = 1;
        m_pUi->progressBar->setValue(0);
        m_pUi->label_4->setText(current ? current->sDesc : QString());
        m_pUi->label_3->setText(tr("  -Downloading "));
        m_pUi->perLabel->setText(current && current->type == ZWCtrlMgr::ZW_UPDATE ? stepText(1, 1) : stepText(1, 3));
        break;
    case 2:
        if (current)
            current->nStatus = 2;
        WriteLog(1, "[ZWUpdatingDlg][OnHttpTimeRemain] %d", seconds);
        m_pUi->label_3->setText(QStringLiteral("%1%2").arg(tr("Download Time Remaining: "), timeText(seconds)));
        m_pUi->progressBar->setValue(percent);
        WriteLog(1, "[ZWUpdatingDlg][OnHttpTimeRemain]percent: %s", logText(m_pUi->progressBar->text()).constData());
        break;
    default:
        // scriptFinished() looks for this status: the 0x2FF that follows then starts the install.
        // Code 0x2C2 sets the same status.
        if (current)
            current->nStatus = ZWCtrlMgr::UPDATE_DOWNLOADED;
        m_pUi->label_3->setText(QStringLiteral("%1 0 %2 ").arg(tr("Download Time Remaining:"), tr("second")));
        m_pUi->progressBar->setValue(100);
        break;
    }
}

// Works as the download slot does, with the statuses 4, 5 and 6 and step "(2/3)". The abort button
// is enabled again, since an unzip can still be cancelled.
void ZWUpdatingDlg::OnUnzipTimeRemain(int reg, int seconds, int percent)
{
    if (reg < 1 || reg > 3)
        return;
    UPDATEINFO *current = job();
    switch (reg) {
    case 1:
        setWindowOpacity(1.0);
        if (current)
            current->nStatus = 4;
        m_pUi->progressBar->setValue(0);
        m_pUi->label_4->setText(current ? current->sDesc : QString());
        m_pUi->label_3->setText(tr("  -Unzipping "));
        m_pUi->perLabel->setText(stepText(2, 3));
        m_pUi->btnAbort->setEnabled(true);
        WriteLog(1, "[ZWUpdatingDlg][OnUnzipTimeRemain]Unzip name: %s", logText(m_pUi->label_4->text()).constData());
        break;
    case 2:
        if (current)
            current->nStatus = 5;
        m_pUi->label_3->setText(QStringLiteral("%1%2").arg(tr("Unzip Time Remaining: "), timeText(seconds)));
        m_pUi->progressBar->setValue(percent);
        WriteLog(1, "[ZWUpdatingDlg][OnUnzipTimeRemain]percent: %s", logText(m_pUi->progressBar->text()).constData());
        break;
    default:
        if (current)
            current->nStatus = 6;
        m_pUi->label_3->setText(QStringLiteral("%1 0 %2").arg(tr("Unzip Time Remaining: "), tr("second")));
        m_pUi->progressBar->setValue(100);
        break;
    }
}

// Follows the same scheme with the statuses 7, 8 and 9 and step "(3/3)". Status 9 is the one that
// lets scriptFinished() report the job as complete and go on to the next.
void ZWUpdatingDlg::OnInstallTimeRemain(int reg, int seconds, int percent)
{
    if (reg < 1 || reg > 3)
        return;
    // Nothing can be cancelled while the unit is being written.
    m_pUi->btnAbort->hide();
    // The note stays up until nextJob() hides it; the abort button comes back when the next
    // download reports its start.
    m_pUi->label_7->show();
    UPDATEINFO *current = job();
    switch (reg) {
    case 1:
        setWindowOpacity(1.0);
        if (current)
            current->nStatus = 7;
        m_pUi->progressBar->setValue(0);
        m_pUi->label_4->setText(current ? current->sDesc : QString());
        m_pUi->label_3->setText(tr("  -Installing "));
        m_pUi->perLabel->setText(stepText(3, 3));
        break;
    case 2:
        if (current)
            current->nStatus = 8;
        m_pUi->label_3->setText(QStringLiteral("%1%2").arg(tr("Install Time Remaining: "), timeText(seconds)));
        m_pUi->progressBar->setValue(percent);
        break;
    default:
        if (current)
            current->nStatus = 9;
        m_pUi->label_3->setText(QStringLiteral("%1 0 %2").arg(tr("Install Time Remaining: "), tr("second")));
        m_pUi->progressBar->setValue(100);
        break;
    }
}

// ------------------------------------------------------- library messages

void ZWUpdatingDlg::LibraryMessages(QString CodeDescription, quint32 LibCode)
{
    // Turns the library's codes into status changes, questions and the end of the dialog. In the
    // failure cases the box comes first and the aborts follow the answer; flags that must hold
    // back other messages are set before the box, because messages keep arriving while it is open.
    WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  ErrCode:%d", int(LibCode));
    const QString prefix = tr("<p align=center><font size=4>");
    const UPDATEINFO *current = job();
    // Chooses the wording of the retry questions below: the device text for program and device
    // software, the map text for the rest, also when there is no current job.
    const bool software = current
                          && (current->type == ZWCtrlMgr::ZW_UPDATE || current->type == ZWCtrlMgr::SW_UPDATE);

    switch (LibCode) {
    case 0x2C2:
        if (UPDATEINFO *j = job())
            j->nStatus = ZWCtrlMgr::UPDATE_DOWNLOADED;
        m_pUi->progressBar->setValue(100);
        // 706 is the code of this case in decimal: 2 * 256 + 12 * 16 + 2.
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  ZWCtrlMgr::UPDATE_DOWNLOADED  Complete: %d", 706);
        break;
    // Marks the job as installed, which the next 0x2FF needs to move on, and then shares the step
    // of 0x2E8.
    case 0x2E4:
        if (UPDATEINFO *j = job())
            j->nStatus = 9;
        m_pUi->progressBar->setValue(100);
        [[fallthrough]];
    case 0x2E8:
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]0x2E8");
        // scriptFinished() requires this flag before it hands this program's own update to
        // selfUpdate(); other kinds of job do not depend on it.
        m_bInstallReady = true;
        break;
    case 0x2FF:
        scriptFinished();
        break;
    case 0x400:
        runBox(ZWMessageBox::NOTICE_TYPE, QStringLiteral("Initialized pndLIB.Dll failed."));
        reject();
        break;
    // m_bStop is set ahead of the box so that a 0x2FF arriving while it is open starts no further
    // stage. m_bDeviceFault silences the general failure codes 0x4E0 and 0x4EE, which would ask
    // about the same fault again.
    case 0x4E1:
        // The unit's product id is not among the package's: a unit that is
        // gone is told as 0x420, so this one is there and the wrong one.
        m_bStop = true;
        m_bDeviceFault = true;
        runBox(ZWMessageBox::NOTICE_TYPE, prefix + tr("This update is not meant for your device."));
        m_pCtrlMgr->abortInstall();
        m_pCtrlMgr->abortDownload();
        reject();
        break;
    case 0x420:
        // Set before the question for the same reason as above, but without m_bStop, because a
        // retry carries on with this job.
        m_bDeviceFault = true;
        if (runBox(ZWMessageBox::RETRY_CONNECT_TYPE,
                   prefix
                       + QStringLiteral("<p align=center><font size=4>%1")
                             .arg(tr("Device update has been interrupted. Please check that your device is "
                                     "connected and try again.")))
            == 1) {
            m_pCtrlMgr->abortInstall();
            // Cleared before the install is repeated; otherwise a later 0x4E0 of the new attempt
            // would be ignored and the user would not be asked.
            m_bDeviceFault = false;
            WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]0x4E1 or 0x420  re-install!!!");
            reInstall("[ZWUpdatingDlg][LibraryMessages]0x4E1 or 0x420 m_vUpdates.size() <= m_nUpdateIdx!!!");
        } else {
            m_pCtrlMgr->abortInstall();
            reject();
        }
        break;
    case 0x442:
        runBox(ZWMessageBox::NOTICE_TYPE, tr("<p align=center><font size=4><br><br><br>PND needs to be update."));
        m_pCtrlMgr->abortInstall();
        m_pCtrlMgr->abortDownload();
        reject();
        break;
    case 0x443:
    case 0x444: {
        m_bStop = true;
        m_bDeviceFault = true;
        // 0x443 is the library's missing card, and what update scripts send
        // when the maps find no room: the unit tells which.
        const bool cardMissing = LibCode == 0x443 && !ZWCtrlMgr::spaceShortage(CodeDescription).known()
                                 && !m_pCtrlMgr->hasMemoryCard();
        // The card text needs all three conditions: code 0x443, no sizes in the message and no
        // card in the unit. A 0x443 that names sizes, or one with a card present, gets the text
        // for a full device, as does any 0x444; hence the fixed FailDeviceFull instead of LibCode.
        runBox(ZWMessageBox::NOTICE_TYPE,
               cardMissing
                   ? tr("<p align=center><font size=4><br><br>Please insert your SD card into your<br><br>GPS device.")
                   : causeBox(ZWCtrlMgr::FailDeviceFull, CodeDescription));
        m_pCtrlMgr->abortInstall();
        reject();
        break;
    }
    // The named failures share this switch with the library's numbers, so a new one must differ
    // from every other case value or the switch will not compile.
    case ZWCtrlMgr::FailDeviceReadOnly:
    case ZWCtrlMgr::FailDeviceFull:
    case ZWCtrlMgr::FailComputerFull:
        // Nothing a retry would change: the user acts first.
        m_bStop = true;
        m_bDeviceFault = true;
        runBox(ZWMessageBox::NOTICE_TYPE, causeBox(LibCode, CodeDescription));
        m_pCtrlMgr->abortInstall();
        m_pCtrlMgr->abortDownload();
        reject();
        break;
    // The data itself is bad, so installing it again would fail again: a retry stops both stages
    // and downloads the job anew.
    case 0x4C0:
    case ZWCtrlMgr::FailDamaged:
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  4C0 ");
        if (runBox(ZWMessageBox::RETRY_TYPE,
                   LibCode == 0x4C0 ? prefix + tr("Downloaded data was corrupted while downloading, please try again.")
                                    : causeBox(LibCode, CodeDescription))
            == 1) {
            m_pCtrlMgr->abortDownload();
            m_pCtrlMgr->abortInstall();
            WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  4C0-check download content ");
            WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]0x4C0 re-download!!!");
            reDownload("[ZWUpdatingDlg][LibraryMessages]0x4C0 m_vUpdates.size() <= m_nUpdateIdx!!!");
            if (const UPDATEINFO *j = job())
                WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]0x4C0 dlwnloadKey: %s", logMasked(j->sDLKey));
        } else {
            m_pCtrlMgr->abortDownload();
            m_pCtrlMgr->abortInstall();
            reject();
        }
        break;
    case 0x4C4:
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  abort download  0x4C4 ");
        break;
    case 0x4E0:
    case 0x4EE:
        // A message with a cause of its own came first and has told the user already; a second
        // question about the same fault is left out.
        if (m_bDeviceFault) {
            WriteLog(1, "[ZWUpdatingDlg][LibraryMessages] receive 0X420/0x443/0x444 message first so ingnore the "
                        "0X4E0 message.");
            break;
        }
        if (runBox(ZWMessageBox::RETRY_TYPE,
                   prefix
                       + (software ? tr("A problem has occurred and your device was not able to be updated. Would you "
                                        "like to retry this update or cancel?")
                                   : tr("The map upgrading process encountered an error. Would you like to retry or "
                                        "cancel this action?")))
            == 1) {
            m_pCtrlMgr->abortInstall();
            // Unlike the other retries this one does not repeat the job: it closes the dialog and
            // runs the whole check for updates again.
            ReCheckUpdate();
        } else {
            m_pCtrlMgr->abortInstall();
            reject();
        }
        break;
    case 0x4E2:
        runBox(ZWMessageBox::NOTICE_TYPE,
               tr("<p align=center><font size=4><br><br><br>PND has incorrect software for Update."));
        m_pCtrlMgr->abortInstall();
        m_pCtrlMgr->abortDownload();
        reject();
        break;
    case 0x4E3:
        runBox(ZWMessageBox::INFO_TYPE,
               prefix + tr("Device power is too low for updating.<br><br>Please recharge and try updating again."));
        m_pCtrlMgr->abortInstall();
        m_pCtrlMgr->abortDownload();
        reject();
        break;
    case 0x4ED:
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]0x4ED");
        // This kind of box is kept in m_pMsgBox, so CheckPNDConnect() can close it when the job's
        // unit is found. The retry installs the same job again without a new check or download.
        if (runBox(ZWMessageBox::RETRY_CONNECT_TYPE,
                   prefix
                       + (software ? tr("<p align=center><font size=4>A problem has occurred and your device was not "
                                        "able to be updated. Would you like to retry this update or cancel?")
                                   : tr("<p align=center><font size=4>The map upgrading process encountered an error. "
                                        "Would you like to retry or cancel this action?")))
            == 1) {
            m_pCtrlMgr->abortInstall();
            WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]0x4ED re-install!!!");
            reInstall("[ZWUpdatingDlg][LibraryMessages]0x4ED m_vUpdates.size() <= m_nUpdateIdx!!!");
        } else {
            m_pCtrlMgr->abortInstall();
            reject();
        }
        break;
    default:
        // Every other code (progress, 0x410, 0x430, 0x450, 0x4A0, 0x4B0,
        // 0x4C1, 0x4C2, ...) changes nothing.
        break;
    }
}

// Decides what follows when the library reports a script as finished. A downloaded job goes to its
// install, an installed one (status 9) to its closing message and the next job; with any other
// status nothing happens.
void ZWUpdatingDlg::scriptFinished()
{
    UPDATEINFO *current = job();
    // Stopped by the user: no stage starts any more, not even the next job.
    if (!current || m_bStop)
        return;
    // The user is being asked whether to stop: the next stage (install
    // after download, the next job after an install) waits for the answer.
    if (m_bAsking) {
        WriteLog(1, "[ZWUpdatingDlg][scriptFinished]held while the cancel question is open");
        // One flag is enough: several finishes during the question lead to a single call from
        // onNo(), which judges by the status the job has then. onYes() drops it.
        m_bHeld = true;
        return;
    }
    if (current->nStatus == ZWCtrlMgr::UPDATE_DOWNLOADED) {
        // This program's own update does not go through the unit. Until the ready flag is set it
        // takes the ordinary InstallUpdates() path below.
        if (current->type == ZWCtrlMgr::ZW_UPDATE && m_bInstallReady) {
            selfUpdate();
            return;
        }
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]InstallUpdates");
        // Started: the install reports from here on through its own signals and messages.
        if (m_pCtrlMgr->InstallUpdates(current->sDLKey))
            return;
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]InstallUpdates fail!!!");
        const QString text = QStringLiteral("%1<br>%2").arg(
            tr("<p align=center><font size=4>Please connect your device.<br>"), escaped(current->sDesc));
        const int result = runBox(ZWMessageBox::RETRY_CONNECT_TYPE, text);
        // Clears the failed attempt before either answer is acted on, so that reInstall() starts
        // afresh.
        m_pCtrlMgr->abortInstall();
        if (result != 1) {
            reject();
        } else if (inRange()) {
            WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]m_vUpdates.size() > m_nUpdateIdx!!!");
            reInstall("");
        } else {
            WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]m_vUpdates.size() <= m_nUpdateIdx!!!");
            accept();
        }
    } else if (current->nStatus == 9) {
        // The order matters: the message reads the current job, and nextJob() moves the index on.
        // The boxes hold this call until they are closed, so the next job waits for the user.
        completionMessage();
        nextJob();
    }
}

// desc goes into markup unchanged, so the caller has to escape it first, as completionMessage()
// does.
QString ZWUpdatingDlg::resetPictureText(const QString &desc)
{
    const QString reset = QStringLiteral("<p align=center><font size=4>%1").arg(tr(
        "To complete your software update, please locate and press the RESET button on the rear of your "
        "device. If your device does not have a RESET button or it can not be located, disconnect your "
        "device from the USB connection and promptly reconnect it. This process is required to ensure "
        "proper initialization of your device."));
    return QStringLiteral("%1<br><br>%2").arg(desc, reset);
}

// Tells the user what to do with the unit after a finished install. It needs a current job, which
// scriptFinished() has checked. Device software and content have their own messages; another type
// passes without a box.
void ZWUpdatingDlg::completionMessage()
{
    const UPDATEINFO *current = job();
    const QString desc = escaped(current->sDesc);
    const QString initiated =
        tr("<p align=center><font size=4>Installation has been initiated. Please unplug and wait for your device to "
           "restart. After restarting, please connect your device again to complete the installation process.<br>");
    if (current->type == ZWCtrlMgr::SW_UPDATE) {
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  ZWCtrlMgr::SW_UPDATE");
        // Units of this SKU get the text about unplugging and waiting; the others get the picture
        // dialog with the RESET instructions.
        if (m_pCtrlMgr->GetSKU() == QLatin1String("Brazil")) {
            runBox(ZWMessageBox::WAIT_DEVICE_TYPE, QStringLiteral("%1<br>%2").arg(desc, initiated));
        } else {
            ZWPicDialog picture(this, resetPictureText(desc));
            ZWDialogBoxRunner::run(picture);
        }
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  SW update Complete!");
    } else if (current->type == ZWCtrlMgr::CONTENT_UPDATE) {
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  ZWCtrlMgr::CONTENT_UPDATE");
        runBox(ZWMessageBox::NOTICE_TYPE,
               QStringLiteral("<br><br>%1<br>%2").arg(desc, tr("<p align=center><font size=4>Map update has completed.<br>")));
        runBox(ZWMessageBox::WAIT_DEVICE_TYPE, QStringLiteral("%1<br>%2").arg(desc, initiated));
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  Content Map update Complete!");
    }
}

// Moves to the following job and starts it, or ends the dialog with accept() after the last. With
// three jobs the index goes from 2 to 3, which inRange() refuses because the size is 3.
void ZWUpdatingDlg::nextJob()
{
    ++m_nUpdateIdx;
    if (!inRange()) {
        accept();
        return;
    }
    // Clears what the finished job left on the form, since a job that goes straight to its install
    // reports no download start to do so.
    m_pUi->label_7->hide();
    m_pUi->progressBar->setValue(0);
    m_pUi->label_4->clear();
    m_pUi->label_3->clear();
    m_pUi->perLabel->clear();
    setWindowOpacity(1.0);
    WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  download next one");
    const QString key = job()->sDLKey;
    // The install is tried just when the download returns false, as in the constructor. Either one
    // returning true means signals will follow.
    if (m_pCtrlMgr->DownloadUpdates(key) || m_pCtrlMgr->InstallUpdates(key))
        return;
    // Nothing started: no signal would ever move the dialog on.
    if (reconnectRequest()) {
        makeJobDeviceActive();
        m_pCtrlMgr->InstallUpdates(key);
    } else {
        reject();
    }
}

// Unpacks and starts the setup program of this program's own update. Each path ends the dialog, so
// jobs placed after this one in the list are not run. Just the path where the setup was started
// also ends the program.
void ZWUpdatingDlg::selfUpdate()
{
    WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  ZWCtrlMgr::ZW_UPDATE");
    const QString folder = ZWCtrlMgr::selfUpdateFolder();
    if (folder.isEmpty() || !m_pCtrlMgr->unZipFile(folder + QStringLiteral("/Zw_Setup.zip"), folder)) {
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]  ZWCtrlMgr::ZW_UPDATE***unzip the ZW failed***");
        runBox(ZWMessageBox::NOTICE_TYPE, QStringLiteral("UnZip file error."));
        reject();
        return;
    }
    WriteLog(1, "[ZWUpdatingDlg][LibraryMessagesn] ZW upzip is available");
    // The language id is filled in at the end: index 1 gives /L040c. The whole text is handed to
    // startProgram() as one list entry, so it is not divided at its blank here.
    const QString argument = QStringLiteral("/z\"\"ZwTray\" /L%1\"").arg(languageId(m_pCtrlMgr->GetLanguageIndex()));
    WriteLog(1, "[ZWUpdatingDlg][LibraryMessagesn] langPrim:%s", argument.toLatin1().constData());
    // The folder is reached through its descriptor: the setup program is
    // started in it by a name no other user can change.
    const QString setup = QStringLiteral("Zw_Setup.exe");
    const QString program = QStringLiteral("./") + setup;
    const QString shown = ZWCtrlMgr::shownPath(folder + QLatin1Char('/') + setup);
    WriteLog(1, "[ZWUpdatingDlg][LibraryMessagesn] install ZW path:%s", logText(shown).constData());

    // The archive was checked only against the MD5 its server named, so
    // its program runs only where the user's settings allow it.
    if (!m_pCtrlMgr->IsStartDownloadedSetup()) {
        // The user is shown where the unpacked program lies and can start it by hand. The download
        // did its part, so the dialog ends with accept().
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]setup program not started (StartDownloadedSetup is off)");
        runBox(ZWMessageBox::NOTICE_TYPE,
               tr("<p align=center><font size=4><br><br>The Stashwell update has been downloaded, but its setup "
                  "program was not started.<br><br>%1")
                   .arg(escaped(shown)));
        accept();
        return;
    }
    // Unpacked from the download whose MD5 its server named: a program
    // whatever mode the archive gave it.
    if (!ZWCtrlMgr::makeSetupRunnable(folder, setup)
        || !m_pCtrlMgr->startProgram(program, {argument}, folder)) {
        WriteLog(1, "[ZWUpdatingDlg][LibraryMessages]setup program could not be started");
        runBox(ZWMessageBox::NOTICE_TYPE,
               tr("<p align=center><font size=4><br><br>The setup program of the Stashwell update could not be "
                  "started.<br><br>%1")
                   .arg(escaped(shown)));
        accept();
        return;
    }
    // The dialog may be destroyed before the two seconds are over. The timer is therefore tied to
    // the application object, and the function captures nothing of the dialog.
    accept();
    // The setup program replaces this one: the program ends shortly after.
    QTimer::singleShot(kQuitDelayMs, QCoreApplication::instance(), [] {
        if (quitHandler())
            quitHandler()();
        else
            QCoreApplication::quit();
    });
}

// ------------------------------------------------------------- buttons

void ZWUpdatingDlg::onCancel()
{
    // Just asks; the running stage carries on behind the question. The flag makes scriptFinished()
    // hold the following stage until onNo() or onYes() has answered.
    m_bAsking = true;
    m_pUi->btnYes->show();
    m_pUi->btnNo->show();
    m_pUi->label_6->show();
    m_pUi->btnAbort->hide();
    m_pUi->label_2->hide();
    m_pUi->label_3->hide();
    m_pUi->label_4->hide();
    m_pUi->perLabel->hide();
    m_pUi->progressBar->hide();
}

void ZWUpdatingDlg::onNo()
{
    m_pUi->btnYes->hide();
    m_pUi->btnNo->hide();
    m_pUi->label_6->hide();
    m_pUi->btnAbort->show();
    m_pUi->label_2->show();
    m_pUi->label_3->show();
    m_pUi->label_4->show();
    m_pUi->perLabel->show();
    m_pUi->progressBar->show();
    // Has to be cleared before the held call is made up for, or scriptFinished() would hold it
    // again and the dialog would stand still.
    m_bAsking = false;
    if (m_bHeld) {
        m_bHeld = false;
        scriptFinished();
    }
}

void ZWUpdatingDlg::onYes()
{
    m_pUi->label_6->hide();
    m_pUi->btnYes->hide();
    m_pUi->btnNo->hide();
    // Set before the aborts, so a 0x2FF that arrives during or after them finds the flag and
    // starts nothing.
    m_bStop = true;
    m_bAsking = false;
    m_bHeld = false;
    m_pCtrlMgr->abortDownload();
    m_pCtrlMgr->abortInstall();
    reject();
}

void ZWUpdatingDlg::onOk()
{
    close();
}

void ZWUpdatingDlg::onCheckLevel() {}

// -------------------------------------------------------- device checks

void ZWUpdatingDlg::CheckPNDConnect()
{
    WriteLog(1, "[ZWUpdatingDlg][CheckPNDConnect]entry");
    // Closes the waiting box as accepted once the unit of the current job is in the device list.
    // Another unit does not count: the serials have to match. With no such box open m_pMsgBox is
    // null and nothing happens.
    const QString wanted = job() ? job()->sSn : QString();
    for (const ZWUserProfile::DEVINFO &dev : m_pCtrlMgr->GetDevList()) {
        WriteLog(1, "[ZWUpdatingDlg][CheckPNDConnect]activeSN=%s", dev.sSn.toLatin1().constData());
        WriteLog(1, "[ZWUpdatingDlg][CheckPNDConnect]current=%s", wanted.toLatin1().constData());
        if (dev.sSn == wanted) {
            WriteLog(1, "[ZWUpdatingDlg][CheckPNDConnect]accept");
            if (m_pMsgBox)
                m_pMsgBox->accept();
            return;
        }
    }
}

// The reverse of CheckPNDConnect(): one match means the job's unit is still there and ends the
// search, so the box is accepted after the whole list has been gone through without a match.
void ZWUpdatingDlg::CheckPNDDisonnect()
{
    WriteLog(1, "[ZWUpdatingDlg][CheckPNDDisonnect]entry");
    const QString wanted = job() ? job()->sSn : QString();
    for (const ZWUserProfile::DEVINFO &dev : m_pCtrlMgr->GetDevList()) {
        WriteLog(1, "[ZWUpdatingDlg][CheckPNDDisonnect]activeSN=%s", dev.sSn.toLatin1().constData());
        WriteLog(1, "[ZWUpdatingDlg][CheckPNDDisonnect]current=%s", wanted.toLatin1().constData());
        if (dev.sSn == wanted) {
            WriteLog(1, "[ZWUpdatingDlg][CheckPNDDisonnect]the PND connect to USB still!!");
            return;
        }
    }
    WriteLog(1, "[ZWUpdatingDlg][CheckPNDDisonnect]accept");
    if (m_pMsgBox)
        m_pMsgBox->accept();
}

// ------------------------------------------------------------ re-check

void ZWUpdatingDlg::ReCheckUpdate()
{
    WriteLog(1, "[ZWUpdatingDlg][ReCheckUpdate]entry");
    // Cut off first: messages the control manager sends during the new check must not open boxes
    // or start jobs from this dialog, which is on its way out.
    disconnect(m_pCtrlMgr, &ZWCtrlMgr::LibraryMessages, this, &ZWUpdatingDlg::LibraryMessages);
    // Hides the dialog and sets its result, but this function goes on. The object has to stay
    // alive until the check below has returned.
    reject();
    if (m_pCtrlMgr->isConnectedToNetwork(kNetworkProbeMs)) {
        QString user;
        QVector<ZWUserProfile::DEVINFO> devices;
        if (const ZWUserProfile *profile = m_pCtrlMgr->pActProfile) {
            user = profile->sUser;
            devices = profile->vDevices;
        }
        // Created without a parent because this dialog is hidden by now. User and devices are
        // taken from the active profile; without one the check runs with an empty user and no
        // devices.
        auto check = std::make_unique<ZWCheckDlg>(user, devices, nullptr, true);
        check->setAttribute(Qt::WA_QuitOnClose, false);
        ZWDialogBoxRunner::run(*check);
        // The check dialog is destroyed before the time is recorded. The time is set just on this
        // path, not when the network could not be reached.
        check.reset();
        m_pCtrlMgr->SetUpdateTime();
        WriteLog(1, "[ZWUpdatingDlg][ReCheckUpdate]end");
    } else {
        runBox(ZWMessageBox::NOTICE_TYPE, tr("<p align=center><font size=4><br><br>Unable to Check for updates. Please "
                                             "check your Internet connection and try again."));
    }
}

void ZWUpdatingDlg::onCloseUI()
{
    WriteLog(1, "[ZWUpdatingDlg][onCloseUI]");
    // Shown for a moment, so the user sees the request was taken.
    QTimer::singleShot(kCloseDelayMs, this, [this] {
        reject();
        WriteLog(1, "[ZWUpdatingDlg][onCloseUI] finish");
    });
}

void ZWUpdatingDlg::showEvent(QShowEvent *event)
{
    // Completes the refusal noted in the constructor: the signal is queued, the dialog still
    // appears, and onCloseUI() rejects it a second later.
    if (m_bCloseOnShow) {
        emit closeUI();
        WriteLog(1, "[ZWUpdatingDlg][showEvent]close updateing UI...");
    }
    ZWDialogBase::showEvent(event);
}
