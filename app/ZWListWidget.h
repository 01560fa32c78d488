// The main window's device column: one picture per device registered to
// the active user. Hovering a device other than the active one shows its
// name in the program's tooltip; the column has no context menu.
// GUI thread only.
#pragma once

#include <QListWidget>

class ZWCtrlMgr;

class ZWListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit ZWListWidget(QWidget *parent = nullptr);
    ~ZWListWidget() override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ZWCtrlMgr *m_ctrl;
};
