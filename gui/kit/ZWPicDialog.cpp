// The picture dialog over the form ZWPicDialog.
#include "ZWPicDialog.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ui_ZWPicDialog.h"

// Shows an instruction whose OK button stays locked until the right device change arrives. The
// constructor disables OK and subscribes to the control manager; each report then makes the slot
// look up the serial number among the active profile's devices and unlock OK if that record says
// disconnected. Nothing locks it again afterwards.
ZWPicDialog::ZWPicDialog(QWidget *parent, const QString &text) : ZWDialogBase(parent), ui(new Ui::ZWPicDialog)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    ui->setupUi(this);
    m_pCtrlMgr = ZWCtrlMgr::getInstance();

    ui->btnOK->setFont(QFont(QStringLiteral("Arial"), 12));
    ui->msg->setText(text);
    ui->btnOK->setEnabled(false);
    ui->btnOK->setObjectName(QStringLiteral("btnRegister"));
    setFixedSize(600, 640);

    m_okClicked = connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    m_devChange = connect(m_pCtrlMgr, &ZWCtrlMgr::BroardcastDevChange, this, &ZWPicDialog::BroardcastDevChange);
}

ZWPicDialog::~ZWPicDialog()
{
    // By handle: safe even when the manager has gone first.
    disconnect(m_devChange);
    disconnect(m_okClicked);
    delete ui;
}

void ZWPicDialog::BroardcastDevChange(int nStyle, const QString &sSn)
{
    // The named array keeps the bytes behind constData() alive for both log calls.
    const QByteArray sn = sSn.toLatin1();
    if (nStyle == DEV_IN)
        WriteLog(1, "[ZWPicDialog][BroardcastDevChange]the %s receive DEV_IN singal", sn.constData());
    else if (nStyle == DEV_OFF)
        WriteLog(1, "[ZWPicDialog][BroardcastDevChange]the %s receive DEV_OFF singal", sn.constData());

    // Without a signed-in profile there is nothing to look up; OK stays as it is.
    const ZWUserProfile *profile = m_pCtrlMgr->pActProfile;
    if (!profile)
        return;
    for (const ZWUserProfile::DEVINFO &entry : profile->vDevices) {
        if (entry.sSn != sSn)
            continue;
        const ZWUserProfile::DEVINFO dev = entry;
        WriteLog(1, "[ZWPicDialog][BroardcastDevChange]the SN: %s connect is %d", dev.sSn.toLatin1().constData(),
                 dev.bConnected ? 1 : 0);
        // The stored flag decides, not nStyle, which is only logged. A DEV_OFF report that arrives
        // while the record still says connected therefore leaves OK disabled.
        if (!dev.bConnected) {
            WriteLog(1, "[ZWPicDialog][BroardcastDevChange]active is current PND");
            ui->btnOK->setEnabled(true);
        }
        // The serial number is taken as unique: the first match ends the search.
        return;
    }
}
