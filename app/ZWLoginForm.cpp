// The login dialog.
#include "ZWLoginForm.h"

#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogBoxRunner.h"
#include "ZWMessageBox.h"
#include "ZWWebAddr.h"
#include "ui_loginForm.h"

#include <QGridLayout>

namespace {
const char *const kDefaultUser = "default";
const char *const kLoginRefused = "1001::Login Failed";
constexpr int kNetworkTimeoutMs = 1000;
} // namespace

ZWLoginForm::ZWLoginForm(QWidget *parent, const QString &user, int mode)
    : ZWDialogBase(parent), ui(new Ui::loginForm), m_settings(ZWConfigureMgr::getInstance()), m_parent(parent),
      m_nLoginMode(mode)
{
    // Closing the dialog must never end the tray program.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_settings->setValue(QStringLiteral("onLogin"), QStringLiteral("true"), 2);
    setFixedSize(560, 440);
    ui->setupUi(this);
    ui->lblCreateProfile_2->hide();
    // Longer translations of the field names must not be cut off.
    // Polished first, so the size comes from the font the style sheet gives.
    for (QWidget *w : {static_cast<QWidget *>(ui->label_2), static_cast<QWidget *>(ui->label_3)}) {
        w->ensurePolished();
        w->setMinimumWidth(w->sizeHint().width());
    }
    // The margins are fixed. The link row spanning two of the three field
    // columns made the grid share the automatic log-in line's width out
    // twice, so the field columns took more than their widest line and left
    // a longer field name too little room: it spans all three.
    ui->gridLayout->removeItem(ui->horizontalLayout_3);
    ui->gridLayout->addLayout(ui->horizontalLayout_3, 12, 1, 1, 3);

    QString heading;
    switch (m_nLoginMode) {
    case GeneralLogin:
    case KnownUser:
        heading = tr("Log In");
        break;
    case AddNewUser:
        heading = tr("Log into your Zephrane User Account to add it to Stashwell.");
        break;
    default:
        break;
    }
    if (!heading.isEmpty()) {
        QMargins margins = ui->gridLayout->contentsMargins();
        margins.setTop(20);
        margins.setBottom(0);
        ui->gridLayout->setContentsMargins(margins);
        ui->label->setText(heading);
        ui->label_5->hide();
    }

    ZWCtrlMgr *ctrl = ZWCtrlMgr::getInstance();
    for (const ZWUserProfile *profile : ctrl->vProfiles) {
        if (profile && profile->sUser != QLatin1String(kDefaultUser))
            ui->comboEmail->addItem(profile->sUser);
    }

    connect(ui->btnLogin, &QPushButton::clicked, this, &ZWLoginForm::slotsLogin);
    connect(ui->btnLogin_2, &QPushButton::clicked, this, &ZWLoginForm::slotsReject);

    for (QLabel *link : {ui->lblForgetPassword, ui->lblCreateProfile}) {
        link->installEventFilter(this);
        link->setMouseTracking(true);
    }

    if (!user.isEmpty() && user != QLatin1String(kDefaultUser)) {
        const int index = ui->comboEmail->findText(user, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            ui->comboEmail->setCurrentIndex(index);
    }
}

ZWLoginForm::~ZWLoginForm()
{
    disconnect(ui->btnLogin, nullptr, this, nullptr);
    disconnect(ui->btnLogin_2, nullptr, this, nullptr);
    m_settings->setValue(QStringLiteral("onLogin"), QStringLiteral("false"), 2);
    m_settings = nullptr;
    delete ui;
}

bool ZWLoginForm::event(QEvent *event)
{
    // The dialog lives for one sign-in and does not re-translate itself.
    return QWidget::event(event);
}

void ZWLoginForm::showMessage(const QString &text)
{
    // Over the dialog, which stays in sight behind it.
    ZWMessageBox box(this, text, ZWMessageBox::INFO_TYPE);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    ZWDialogBoxRunner::run(box);
}

void ZWLoginForm::slotsLogin()
{
    const QString user = ui->comboEmail->currentText();
    const QString password = ui->edtPassword->text();
    if (user.isEmpty() || password.isEmpty()) {
        showMessage(tr("<p align=center><font size=4>One or more of the required fields are missing."));
        return;
    }

    ui->btnLogin->setEnabled(false);
    ui->btnLogin_2->setEnabled(false);

    ZWCtrlMgr *ctrl = ZWCtrlMgr::getInstance();
    QString message;
    if (!ctrl->isConnectedToNetwork(kNetworkTimeoutMs)) {
        WriteLog(1, "[ZWLoginForm][slotsLogin]no internet connection");
        message = tr("<p align=center><font size=4><br><br>Unable to log in. Please check your Internet connection "
                     "and try again.");
    } else {
        const bool remember = ui->chkRememberPass->checkState() != Qt::Unchecked;
        QString error;
        if (ctrl->UserLogin(user, password, error, remember, true)) {
            accept();
            return; // the buttons stay disabled: the dialog is done
        }
        message = error == QLatin1String(kLoginRefused)
                      ? tr("<p align=center><font size=4>No combination of this e-mail address and password "
                           "exists.<br><br>Please check your user name and password and try again.")
                      : tr("<p align=center><font size=4>Server is busy. Please try again.");
    }
    showMessage(message);
    ui->btnLogin->setEnabled(true);
    ui->btnLogin_2->setEnabled(true);
}

void ZWLoginForm::slotsReject()
{
    if (m_nLoginMode != GeneralLogin) {
        reject();
        return;
    }
    ZWCtrlMgr *ctrl = ZWCtrlMgr::getInstance();
    ctrl->SignOutAll();
    ctrl->SetActUser(QLatin1String(kDefaultUser));
    accept();
}

bool ZWLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool forgotten = watched == ui->lblForgetPassword;
    if (forgotten || watched == ui->lblCreateProfile) {
        if (event->type() == QEvent::MouseButtonPress)
            onLinkClicked(GetWebAddr(forgotten ? QStringLiteral("ForgetPassword") : QStringLiteral("CreateAccount")));
        else
            trackLinkCursor(event);
    }
    return QObject::eventFilter(watched, event);
}
