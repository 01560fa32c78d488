// The instruction dialog after a device software update: a text, a picture
// of the back of the device and OK. OK stays disabled until the control
// manager reports a change of a registered device of the active profile
// that is recorded as no longer connected. GUI thread only.
#pragma once

#include "ZWDialogBase.h"

namespace Ui {
class ZWPicDialog;
}

class ZWPicDialog : public ZWDialogBase
{
    Q_OBJECT

public:
    // text (rich text) replaces the form's instruction. Fixed at 600 x 640.
    ZWPicDialog(QWidget *parent, const QString &text);
    ~ZWPicDialog() override;

private slots:
    void BroardcastDevChange(int nStyle, const QString &sSn);

private:
    Ui::ZWPicDialog *ui = nullptr;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
    QMetaObject::Connection m_okClicked;
    QMetaObject::Connection m_devChange;
};
