// ZWPreferencesForm: the preferences dialog: the daily update check, the
// language of the user interface, the units of distances and the automatic
// validation of new addresses (the automatic backup box is kept hidden).
//
// The main window's Edit > Preferences and the tray menu open it for one
// use and run it modally. It reads the values through the control manager
// when it opens; OK writes every one of them back through the manager's
// setters (which store them in data/zw2.conf and broadcast the change),
// changed or not, and accepts. Cancel, Escape and closing write nothing.
// GUI thread only.
#pragma once

#include "ZWDialogBase.h"

class ZWCtrlMgr;
class ZWTitleBar;
namespace Ui {
class preferencesDialog;
}

class ZWPreferencesForm : public ZWDialogBase
{
    Q_OBJECT

public:
    explicit ZWPreferencesForm(QWidget *parent);
    ~ZWPreferencesForm() override;

    ZWTitleBar *titleBar() const { return m_titleBar; }

public slots:
    // In order: the language of the chosen row's text (none for a text of
    // no language), the update option, the units, the backup and the
    // validation flags; then accept().
    void onOk();

protected:
    // A language change translates the form's texts again (not the rows of
    // the lists, not the title bar).
    bool event(QEvent *event) override;

private:
    Ui::preferencesDialog *ui = nullptr;
    ZWTitleBar *m_titleBar = nullptr;
    ZWCtrlMgr *m_ctrl = nullptr;
    QString m_sku;
};
