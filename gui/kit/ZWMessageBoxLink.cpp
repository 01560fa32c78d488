// The link message box over the form msgLinkDialog.
#include "ZWMessageBoxLink.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ui_msgLinkDialog.h"

#include <QPushButton>

// Sets up a modal-style text box whose form also carries a link browser. Type 0 alone gets a fixed
// size and a button. Clicks on links in the text go to onLinkClicked() of the base.
ZWMessageBoxLink::ZWMessageBoxLink(QWidget *parent, const QString &text, int type)
    : ZWDialogBase(parent), ui(new Ui::msgLinkDialog), m_nType(type)
{
    // Closing this box as the last open window must not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    ui->setupUi(this);
    ui->textLink->setAttribute(Qt::WA_TranslucentBackground, true);
    ui->msg->setText(text);

    QFont font(QStringLiteral("Arial"), 12);
    m_pCtrlMgr = ZWCtrlMgr::getInstance();
    if (m_nType == 0) {
        WriteLog(1, "[ZWMessageBoxLink][ZWMessageBoxLink]--login message box");
        font.setWeight(QFont::Bold);
        setFixedSize(490, 360);
        auto *ok = new QPushButton(tr("OK"), this);
        ok->setObjectName(QStringLiteral("btnRegister"));
        ok->setFont(font);
        ui->buttonBox->addButton(ok, QDialogButtonBox::AcceptRole);
    }

    connect(ui->msg, &QLabel::linkActivated, this, &ZWMessageBoxLink::onLinkClicked);
    // The signal clicked() fires for a button of any role, so whatever is added to the button box
    // accepts.
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &QDialog::accept);
}

ZWMessageBoxLink::~ZWMessageBoxLink()
{
    delete ui;
}
