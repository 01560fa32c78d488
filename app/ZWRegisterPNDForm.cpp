// The register-device dialog.
#include "ZWRegisterPNDForm.h"

#include "WriteLog.h"
#include "ZWAppResources.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogBoxRunner.h"
#include "ZWMessageBox.h"
#include "ZWTitleBar.h"
#include "ui_registerPndDialog.h"

namespace {
constexpr int kNoWindowButtons = 0x1000;
} // namespace

ZWRegisterPNDForm::ZWRegisterPNDForm(const QString &user, const ZWUserProfile::DEVINFO &dev, QWidget *parent)
    : ZWDialogBase(parent), ui(new Ui::registerPndDialog), m_dev(dev), m_user(user)
{
    initAppResources();
    // Closing the dialog must never end the tray program.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_nFrameStyle = SmallFrame;
    setFixedSize(550, 200);
    setModal(true);
    ui->setupUi(this);

    m_titleBar = new ZWTitleBar(this, tr("Register ") + m_dev.sModel, kNoWindowButtons);
    m_titleBar->setFixedHeight(42);
    ui->titleLayout->insertWidget(0, m_titleBar);

    placeHint();

    ui->btnRegister->setFocus(Qt::OtherFocusReason);
    ui->btnCancel->hide();
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnRegister, &QPushButton::clicked, this, &ZWRegisterPNDForm::slotsRegister);
    connect(ui->nameLineEdit, &QLineEdit::textChanged, this, &ZWRegisterPNDForm::setEnableButton);

    const QString before = ui->nameLineEdit->text();
    ui->nameLineEdit->setText(m_dev.sName);
    // An empty name changes nothing in the empty field: OK must follow it too.
    if (ui->nameLineEdit->text() == before)
        setEnableButton();
}

void ZWRegisterPNDForm::placeHint()
{
    // The hint stands beside the question where both fit on one line, else
    // on a line of its own under it (the Spanish question is longer): never
    // wrapped in its small type. The dialog grows to hold that line.
    ui->label->setWordWrap(false);
    const QMargins margins = ui->verticalLayout_2->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    const int need = ui->label_3->sizeHint().width() + ui->horizontalLayout_2->spacing() + ui->label->sizeHint().width();
    if (need <= room)
        return;
    ui->horizontalLayout_2->removeWidget(ui->label);
    ui->verticalLayout_2->insertWidget(1, ui->label);
    layout()->activate();
    setFixedHeight(qMax(height(), layout()->totalMinimumSize().height()));
}

ZWRegisterPNDForm::~ZWRegisterPNDForm()
{
    delete ui;
}

void ZWRegisterPNDForm::setEnableButton()
{
    const bool named = !ui->nameLineEdit->text().isEmpty();
    ui->btnRegister->setEnabled(named);
    ui->btnRegister->setStyleSheet(named ? QStringLiteral("color:rgb(100, 100, 100)") : QStringLiteral("color: white "));
}

void ZWRegisterPNDForm::showMessage(const QString &text)
{
    // Over the dialog, which stays in sight behind it.
    ZWMessageBox box(this, text, ZWMessageBox::NOTICE_TYPE);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    ZWDialogBoxRunner::run(box);
}

void ZWRegisterPNDForm::slotsRegister()
{
    ui->btnRegister->setEnabled(false);
    m_dev.sName = ui->nameLineEdit->text();
    WriteLog(1, "[ZWRegisterPNDForm][slotsRegister]%s", m_dev.sSn.toLatin1().constData());
    if (ZWCtrlMgr::getInstance()->RegDev(m_user, m_dev)) {
        if (m_user != QLatin1String("default"))
            showMessage(tr("<p align=center><font size=4><br><br><br>Registration Successful."));
        accept();
    } else {
        showMessage(tr("<p align=center><font size=4><br><br><br>Registration Unsuccessful.<br>Please check your "
                       "Internet<br>connection and try again."));
        reject();
    }
    ui->btnRegister->setEnabled(true);
}
