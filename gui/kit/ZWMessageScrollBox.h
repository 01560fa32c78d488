// A message box for a message whose second part can be long: a rich-text
// heading, a scrolling rich-text body with the program's own scroll bar
// ("ZWScrollBar" in its container "ScrollParent"), a link to the
// address-validation page (GetWebAddr("AddressValidate")) and OK.
// Modal, run with exec(); OK accepts. GUI thread only.
#pragma once

#include "ZWDialogBase.h"

namespace Ui {
class msgScrollDialog;
}

class ZWMessageScrollBox : public ZWDialogBase
{
    Q_OBJECT

public:
    // flag 0: the validation result box, 520 x 480, or wider when the link's
    // address needs it. Any other flag: the quick-start heading, no OK, the
    // form's link and no size of its own.
    ZWMessageScrollBox(QWidget *parent, const QString &heading, const QString &body, int flag);
    ~ZWMessageScrollBox() override;

protected:
    // Watches the link label for the pointer; never consumes an event.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::msgScrollDialog *ui = nullptr;
};
