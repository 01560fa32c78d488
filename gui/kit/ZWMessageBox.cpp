// The typed message box: one layout per type code over the form msgDialog.
#include "ZWMessageBox.h"

#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDeviceCheckOwner.h"
#include "ui_msgDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// One runner for the whole process, built empty on first use; runBackup tests it before each call.
ZWMessageBox::BackupRunner &backupRunner()
{
    static ZWMessageBox::BackupRunner runner;
    return runner;
}
} // namespace

void ZWMessageBox::setBackupRunner(BackupRunner runner)
{
    backupRunner() = std::move(runner);
}

// The order matters: setupUi creates the widgets, the text and the manager pointer must be in
// place before applyLayout, which reads the manager for some types, and fitMessage comes last
// because it measures the text against the finished buttons and size.
ZWMessageBox::ZWMessageBox(QWidget *parent, const QString &text, int type)
    : ZWDialogBase(parent), ui(new Ui::msgDialog), m_nType(type)
{
    // Closing a box must never end the tray program.
    setAttribute(Qt::WA_QuitOnClose, false);
    ui->setupUi(this);

    QFont font(QStringLiteral("Arial"), 12, QFont::Normal);
    ui->msg->setText(text);
    m_pCtrlMgr = ZWCtrlMgr::getInstance();
    applyLayout(font);
    fitMessage();

    connect(ui->msg, &QLabel::linkActivated, this, &ZWMessageBox::onLinkClicked);
    // A click on any button in the button box accepts, so the layouts that put their OK there
    // connect nothing themselves.
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &QDialog::accept);
}

ZWMessageBox::~ZWMessageBox()
{
    delete ui;
}

// The box owns the button at first; adding it to a layout may move it to another parent. The name
// need not be unique: several layouts give two buttons the same one.
QPushButton *ZWMessageBox::makeButton(const QString &text, const char *name, const QFont &font)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setFont(font);
    return button;
}

// Puts the same spacing before the first and after the last button, so the row stays centred; a
// larger number leaves the buttons less width.
void ZWMessageBox::fillRow(int spacing, const QList<QPushButton *> &buttons)
{
    ui->Layout->addSpacing(spacing);
    for (QPushButton *button : buttons)
        ui->Layout->addWidget(button);
    ui->Layout->addSpacing(spacing);
}

// Looks only at the direct parent. With no parent, or one that is no ZWDeviceCheckOwner, the
// button stays unconnected. The click does not close the box; that is left to the owner's check.
void ZWMessageBox::callOwner(QPushButton *button, void (ZWDeviceCheckOwner::*check)())
{
    QWidget *parent = parentWidget();
    auto *owner = dynamic_cast<ZWDeviceCheckOwner *>(parent);
    if (!owner)
        return;
    // The parent as context: the connection ends with it.
    connect(button, &QPushButton::clicked, parent, [owner, check] { (owner->*check)(); });
}

// Builds the buttons, size and connections for m_nType. The font is a copy that the lambdas share
// by reference, so bold() affects only buttons made after it and must be called first.
// REGISTER_TYPE and REGISTER_HINT_TYPE skip it and keep the normal weight.
void ZWMessageBox::applyLayout(QFont font)
{
    const auto bold = [&font]() { font.setWeight(QFont::Bold); };
    // The bottom margin of 70 is also the reserve fitMessage draws on: it may take 50 of it for a
    // long text.
    const auto narrowMargins = [this]() { ui->gridLayout->setContentsMargins(50, 0, 50, 70); };
    // One OK button that accepts, in a row of spacing n.
    const auto okRow = [&](int spacing) {
        QPushButton *ok = makeButton(tr("OK"), "btnRegister", font);
        fillRow(spacing, {ok});
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    };
    // Two buttons in a row of spacing 55: the first accepts, the second rejects.
    const auto choiceRow = [&](const QString &first, const char *firstName, const QString &second,
                               const char *secondName) {
        QPushButton *a = makeButton(first, firstName, font);
        QPushButton *b = makeButton(second, secondName, font);
        fillRow(55, {a, b});
        connect(a, &QPushButton::clicked, this, &QDialog::accept);
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
    };

    switch (m_nType) {
    case INFO_TYPE: {
        bold();
        setFixedSize(490, 360);
        ui->buttonBox->addButton(makeButton(tr("OK"), "btnRegister", font), QDialogButtonBox::AcceptRole);
        break;
    }
    case REGISTER_TYPE:
        // This case sets no size, so the box keeps the 520 x 400 of ZWDialogBase. Register Now
        // gives the caller Accepted, Register Later Rejected.
        choiceRow(tr("Register Now"), "btnRegister", tr("Register Later"), "btnRegister");
        break;
    // HELP_TYPE and DEVICE_HELP_TYPE share this layout and differ only in height: 400 here, 440
    // and 460 there.
    case RESULT_LIST_TYPE:
        bold();
        setFixedSize(360, 400);
        okRow(70);
        narrowMargins();
        break;
    case HELP_TYPE:
        bold();
        setFixedSize(360, 440);
        okRow(70);
        narrowMargins();
        break;
    case NOTICE_TYPE:
        bold();
        setFixedSize(490, 360);
        okRow(130);
        narrowMargins();
        break;
    case DEVICE_HELP_TYPE:
        bold();
        setFixedSize(360, 460);
        okRow(70);
        narrowMargins();
        break;
    case REGISTER_HINT_TYPE: {
        setFixedSize(550, 450);
        ui->msg->setAlignment(Qt::AlignTop);
        // The form's spacer would otherwise hold room between text and buttons; fixed at 1 x 1 it
        // leaves that room to the taller column below.
        ui->verticalSpacer->changeSize(1, 1, QSizePolicy::Fixed, QSizePolicy::Fixed);
        QPushButton *now = makeButton(tr("Register Now"), "btnRegister", font);
        QPushButton *later = makeButton(tr("Register Later"), "btnRegister", font);
        // Both buttons expand sideways, so they share the row's width whatever the length of their
        // translated texts.
        for (QPushButton *b : {now, later})
            b->setSizePolicy(QSizePolicy::Expanding, b->sizePolicy().verticalPolicy());
        // Created without a parent; adding it to ui->Layout below hands it to the box, which then
        // deletes it with its contents.
        auto *column = new QWidget;
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        auto *row = new QHBoxLayout;
        row->addSpacing(5);
        row->addWidget(now);
        row->addSpacing(30);
        row->addWidget(later);
        row->addSpacing(5);
        columnLayout->addLayout(row);
        // One label per line of the hint. Each copies the message's palette and font so that the
        // hint looks like part of the text.
        for (const QString &hint : {tr("<font size=4>You may register at any point in the Accounts"), tr("<font size=4>menu.")}) {
            auto *label = new QLabel(hint);
            label->setPalette(ui->msg->palette());
            label->setFont(ui->msg->font());
            label->setAlignment(Qt::AlignCenter);
            columnLayout->addWidget(label);
        }
        column->setFixedSize(440, 100);
        ui->Layout->addWidget(column);
        // The slots these once called exist nowhere: the buttons answer as
        // REGISTER_TYPE's do, and the caller decides.
        connect(now, &QPushButton::clicked, this, &QDialog::accept);
        connect(later, &QPushButton::clicked, this, &QDialog::reject);
        break;
    }
    case ACTIVE_BACKUP_OLD_TYPE: {
        bold();
        setFixedSize(440, 380);
        QPushButton *backup = makeButton(tr("Backup Data"), "btnBackup", font);
        QPushButton *restore = makeButton(tr("Restore from Backup"), "btnRestore0", font);
        QPushButton *cancel = makeButton(tr("Cancel"), "btnCancel", font);
        ui->buttonBox->addButton(makeButton(tr("OK"), "btnRegister", font), QDialogButtonBox::AcceptRole);
        // The OK in the button box is hidden with it, so the three column buttons are the ones the
        // user sees.
        ui->buttonBox->hide();
        (new QPushButton(this))->hide();
        buildBackupColumn(backup, restore, cancel);
        // Here the serial that decides on Restore is read from the configuration;
        // ACTIVE_BACKUP_TYPE takes it from the active profile.
        const QString activeSn = ZWConfigureMgr::getInstance()->getValue(QStringLiteral("activeSN"), 2);
        restore->setEnabled(!activeSn.isEmpty() && backupExists(activeSn));
        // The slots these once called exist nowhere: the box runs the
        // backup or restore of the active device itself.
        connect(backup, &QPushButton::clicked, this, &ZWMessageBox::slotsBackUp);
        connect(restore, &QPushButton::clicked, this, &ZWMessageBox::slotsRestore);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        break;
    }
    case RETRY_CONNECT_TYPE: {
        bold();
        setFixedSize(600, 250);
        QPushButton *retry = makeButton(tr("Retry"), "btnRegister", font);
        QPushButton *cancel = makeButton(tr("Cancel"), "btnRegister", font);
        fillRow(55, {retry, cancel});
        // Retry keeps the box open while the owner checks; Cancel closes it directly.
        callOwner(retry, &ZWDeviceCheckOwner::CheckPNDConnect);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        break;
    }
    case CONFIRM_TYPE:
        bold();
        setFixedSize(450, 250);
        choiceRow(tr("OK"), "btnRegister", tr("Cancel"), "btnRegister");
        break;
    // Differs from RETRY_TYPE only in the object name of Cancel, btnRegister here and btnCancel
    // there.
    case RETRY_NAMED_TYPE:
        bold();
        setFixedSize(600, 250);
        choiceRow(tr("Retry"), "btnRegister", tr("Cancel"), "btnRegister");
        break;
    case SHORT_NOTICE_TYPE:
        bold();
        setFixedSize(490, 220);
        okRow(130);
        narrowMargins();
        break;
    case YES_NO_TYPE:
        bold();
        setFixedSize(450, 250);
        choiceRow(tr("Yes"), "btnRegister", tr("No"), "btnRegister");
        break;
    case BACKUP_RESTORE_TYPE:
    case ACTIVE_BACKUP_TYPE: {
        bold();
        setFixedSize(440, 380);
        QPushButton *backup = makeButton(tr("Backup Data"), "btnBackup", font);
        QPushButton *restore = makeButton(tr("Restore from Backup"), "btnRestore0", font);
        QPushButton *cancel = makeButton(tr("Cancel"), "btnCancel", font);
        buildBackupColumn(backup, restore, cancel);
        // One backup file of any registered device is enough here, and files are looked up by
        // product number. The other type needs the file named after the active serial; without a
        // profile or serial Restore stays disabled.
        if (m_nType == BACKUP_RESTORE_TYPE) {
            restore->setEnabled(anyRegisteredBackup());
        } else {
            const ZWUserProfile *profile = m_pCtrlMgr->pActProfile;
            restore->setEnabled(profile && !profile->sActSn.isEmpty() && backupExists(profile->sActSn));
        }
        connect(backup, &QPushButton::clicked, this, &ZWMessageBox::slotsBackUp);
        connect(restore, &QPushButton::clicked, this, &ZWMessageBox::slotsRestore);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        break;
    }
    case RETRY_TYPE:
        bold();
        setFixedSize(600, 250);
        choiceRow(tr("Retry"), "btnRegister", tr("Cancel"), "btnCancel");
        break;
    case GREETING_TYPE:
    case WELCOME_TYPE:
        bold();
        setFixedSize(500, 350);
        okRow(130);
        narrowMargins();
        break;
    case UPDATE_REQUIRED_TYPE:
        bold();
        setFixedSize(600, 300);
        choiceRow(tr("Yes"), "btnRegister", tr("No"), "btnRegister");
        break;
    case WAIT_DEVICE_TYPE: {
        bold();
        setFixedSize(490, 360);
        // The name matters: BroardcastDevChange finds this button by it to enable it, and this
        // layout makes just one button so named.
        QPushButton *ok = makeButton(tr("OK"), "btnRegister", font);
        ok->setEnabled(false);
        ui->buttonBox->addButton(ok, QDialogButtonBox::AcceptRole);
        connect(m_pCtrlMgr, &ZWCtrlMgr::BroardcastDevChange, this, &ZWMessageBox::BroardcastDevChange);
        break;
    }
    case LINK_NOTICE_TYPE:
        bold();
        setFixedSize(400, 300);
        okRow(130);
        break;
    case AUTOCLOSEUI_TYPE: {
        bold();
        setFixedSize(490, 360);
        WriteLog(1, "[ZWMessageBox][ZWMessageBox]--AUTOCLOSEUI_TYPE");
        auto *timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("autoCloseTimer"));
        timer->setSingleShot(true);
        // The three seconds run from construction, not from the moment the box shows, and the
        // timeout needs a running event loop. As a child of the box the timer dies with it, so it
        // cannot fire into a deleted dialog.
        timer->setInterval(3000);
        connect(timer, &QTimer::timeout, this, &QDialog::accept);
        timer->start();
        break;
    }
    case DISCONNECT_DEVICE_TYPE: {
        bold();
        setFixedSize(490, 360);
        QPushButton *ok = makeButton(tr("OK"), "btnRegister", font);
        fillRow(130, {ok});
        // The click only starts the owner's check, so the box stays up while the device is still
        // plugged in.
        callOwner(ok, &ZWDeviceCheckOwner::CheckPNDDisonnect);
        break;
    }
    default:
        // The bare box: the base's size, the text and no button.
        break;
    }
}

// Makes room for a text taller than its label, in three steps: bottom margin, top margin, box
// height. For example, margins of 0 above and 70 below, a text 60 too tall and a line spacing of
// 18 give 78 missing. The bottom gives 50 and stays at 20, the top has nothing to give, and the
// box grows by the last 28.
void ZWMessageBox::fitMessage()
{
    // Equal minimum and maximum mean a fixed size; a box that can be resized is left alone.
    if (minimumSize() != maximumSize())
        return;
    // Without this a long text runs on under the buttons: the box's size
    // is fixed and the label gets only what the layout leaves it. The room
    // below the buttons goes first, so the text keeps its place.
    constexpr int kLeastMargin = 20;
    // Between the text and the buttons: a line of the label's font, so
    // the last line does not sit on the button row.
    const int kGap = ui->msg->fontMetrics().lineSpacing();
    // Forces the layout to run now, before the box is shown; until then the label's width and
    // height are not the ones it will get.
    ui->gridLayout->activate();
    QMargins margins = ui->gridLayout->contentsMargins();
    int missing = ui->msg->heightForWidth(ui->msg->width()) - ui->msg->height();
    if (missing <= 0)
        return;
    // The gap is added only once the text is known not to fit, so a text that just fits changes
    // nothing.
    missing += kGap;
    const int fromBottom = qMin(missing, qMax(0, margins.bottom() - kLeastMargin));
    margins.setBottom(margins.bottom() - fromBottom);
    missing -= fromBottom;
    // The inner qMax keeps a margin already below 20 as it is: a top margin of 0 would otherwise
    // give -20 and push the margin up.
    const int fromTop = qMin(missing, qMax(0, margins.top() - kLeastMargin));
    margins.setTop(margins.top() - fromTop);
    missing -= fromTop;
    ui->gridLayout->setContentsMargins(margins);
    ui->gridLayout->invalidate();
    // A text longer still (a report line per unit) gets a taller box rather
    // than lines hidden behind the buttons.
    if (missing > 0)
        setFixedHeight(height() + missing);
}

// Stacks the three buttons in one column under a top-aligned text. The buttons, made as children
// of the box, move to the column, and the column moves to the box once it is added to ui->Layout.
void ZWMessageBox::buildBackupColumn(QPushButton *backup, QPushButton *restore, QPushButton *cancel)
{
    ui->msg->setAlignment(Qt::AlignTop);
    ui->verticalSpacer->changeSize(1, 1, QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui->gridLayout->invalidate();
    ui->Layout->setSizeConstraint(QLayout::SetNoConstraint);
    ui->Layout->setGeometry(QRect(0, 0, 440, 300));

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(2);
    columnLayout->setContentsMargins(0, 0, 0, 1);
    // Empty labels serve as the space between buttons, so the distance follows the label height
    // and not a pixel count.
    const auto gap = [columnLayout](int labels) {
        for (int i = 0; i < labels; ++i)
            columnLayout->addWidget(new QLabel);
    };
    columnLayout->addWidget(backup);
    gap(2);
    columnLayout->addWidget(restore);
    gap(2);
    columnLayout->addWidget(cancel);
    gap(1);
    column->resize(350, 400);
    column->setGeometry(0, 0, 440, 300);
    ui->Layout->addWidget(column);
}

// A base name of 4711 stands for Backups/4711.mbk under the application folder. A missing folder
// answers false, and the file's content is not looked at.
bool ZWMessageBox::backupExists(const QString &baseName) const
{
    const QString folder = m_pCtrlMgr->appDir() + QStringLiteral("/Backups");
    return QFileInfo(folder).isDir() && QFileInfo::exists(folder + QLatin1Char('/') + baseName + QStringLiteral(".mbk"));
}

bool ZWMessageBox::anyRegisteredBackup() const
{
    const ZWUserProfile *profile = m_pCtrlMgr->pActProfile;
    if (!profile)
        return false;
    // Devices are matched by their product number in decimal, so two units with the same number
    // share one file name.
    for (const ZWUserProfile::DEVINFO &dev : profile->vDevices) {
        if (backupExists(QString::number(dev.nPid)))
            return true;
    }
    return false;
}

void ZWMessageBox::runBackup(const QVector<ZWUserProfile::DEVINFO> &devices, int mode)
{
    // The box turns fully transparent instead of hiding, since hiding a dialog would end its
    // exec() before the runner is done.
    setWindowOpacity(0.0);
    if (backupRunner())
        backupRunner()(devices, mode, this);
    else
        WriteLog(1, "[ZWMessageBox][runBackup]no backup dialog in this program, mode %d", mode);
    // Accepts with or without a runner and looks at no result, so Accepted tells the caller that a
    // button was chosen, not that the backup succeeded.
    accept();
}

// Mode 0 stands for backup and mode 1 for restore. The type decides the devices: the manager's
// whole list, or just the active one.
void ZWMessageBox::slotsBackUp()
{
    if (m_nType == BACKUP_RESTORE_TYPE)
        runBackup(m_pCtrlMgr->GetDevList(), 0);
    else if (m_nType == ACTIVE_BACKUP_TYPE || m_nType == ACTIVE_BACKUP_OLD_TYPE)
        runBackup(activeDevice(), 0);
}

void ZWMessageBox::slotsRestore()
{
    // Uses the same full device list as the backup, so the runner tells the two apart by the mode
    // alone.
    if (m_nType == BACKUP_RESTORE_TYPE)
        runBackup(m_pCtrlMgr->GetDevList(), 1);
    else if (m_nType == ACTIVE_BACKUP_OLD_TYPE)
        runBackup(activeDevice(), 1);
}

// Empty when there is no active profile or when no listed device has its serial; runBackup passes
// an empty list on like any other.
QVector<ZWUserProfile::DEVINFO> ZWMessageBox::activeDevice() const
{
    QVector<ZWUserProfile::DEVINFO> active;
    if (const ZWUserProfile *profile = m_pCtrlMgr->pActProfile) {
        for (const ZWUserProfile::DEVINFO &dev : m_pCtrlMgr->GetDevList()) {
            if (dev.sSn == profile->sActSn)
                active.append(dev);
        }
    }
    return active;
}

// Connected only by the WAIT_DEVICE_TYPE layout; the type test keeps a direct call on another box
// from enabling its btnRegister button.
void ZWMessageBox::BroardcastDevChange(int nStyle, const QString &sSn)
{
    if (m_nType != WAIT_DEVICE_TYPE)
        return;
    // Kept in a variable so that the pointer from constData() stays valid for the log calls.
    const QByteArray sn = sSn.toLatin1();
    if (nStyle == DEV_IN)
        WriteLog(1, "[ZWMessageBox][BroardcastDevChange]the %s receive DEV_IN singal", sn.constData());
    else if (nStyle == DEV_OFF)
        WriteLog(1, "[ZWMessageBox][BroardcastDevChange]the %s receive DEV_OFF singal", sn.constData());

    // Read anew on each report, so a change of the active profile while the box is open is taken
    // into account.
    const ZWUserProfile *profile = m_pCtrlMgr->pActProfile;
    if (!profile) {
        WriteLog(1, "[ZWMessageBox][BroardcastDevChange]no active profile");
        return;
    }
    WriteLog(1, "[ZWMessageBox][BroardcastDevChange]active SN: %s", profile->sActSn.toLatin1().constData());
    // Reports about other devices leave OK as it is. Once enabled, it is not disabled again here.
    if (sSn == profile->sActSn) {
        if (auto *ok = findChild<QPushButton *>(QStringLiteral("btnRegister")))
            ok->setEnabled(true);
    }
}
