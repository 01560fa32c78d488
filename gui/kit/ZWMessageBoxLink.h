// A message box whose form has a borderless rich-text browser for a link
// above the text. One layout (type 0, the login message box); no window of
// the program builds it yet. The text argument is shown in the label; the
// browser keeps the form's link to the maker's site. GUI thread only.
#pragma once

#include "ZWDialogBase.h"

namespace Ui {
class msgLinkDialog;
}

class ZWMessageBoxLink : public ZWDialogBase
{
    Q_OBJECT

public:
    // Type 0: 490 x 360 with a bold OK that accepts. Any other type: the
    // base's 520 x 400 without buttons.
    ZWMessageBoxLink(QWidget *parent, const QString &text, int type);
    ~ZWMessageBoxLink() override;

    int type() const { return m_nType; }

private:
    Ui::msgLinkDialog *ui = nullptr;
    int m_nType = 0;
    ZWCtrlMgr *m_pCtrlMgr = nullptr;
};
