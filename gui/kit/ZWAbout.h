// The About box: program name, version, the maker's web address and rights
// notice, and OK. A click on the address opens the About page
// (GetWebAddr("About")); the pointer over it is a pointing hand. GUI thread.
#pragma once

#include "ZWDialogBase.h"

namespace Ui {
class aboutDialog;
}

class ZWAbout : public ZWDialogBase
{
    Q_OBJECT

public:
    // versionText replaces the form's version line. The caller fixes the
    // size, switches quit-on-close off and runs exec(); OK accepts.
    ZWAbout(QWidget *parent, const QString &versionText);
    ~ZWAbout() override;

protected:
    // Watches the address label; never consumes an event.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::aboutDialog *ui = nullptr;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
};
