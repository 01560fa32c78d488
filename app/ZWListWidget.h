// The main window's device column: one picture per device registered to
// the active user. Hovering a device other than the active one shows its
// name in the program's tooltip; the column has no context menu.
//
// A drag of address-book entries (ZWTreeWidget's payload) held over another
// device's picture for kDragHoldMs asks for that device's pages
// (dragHeld), so the drag can end on its tree; nothing is ever dropped on
// the column itself. GUI thread only.
#pragma once

#include <QListWidget>
#include <QPointer>
#include <QTimer>

class ZWCtrlMgr;

class ZWListWidget : public QListWidget
{
    Q_OBJECT

public:
    // How long a drag stays over a picture before its device is asked for.
    static constexpr int kDragHoldMs = 500;

    explicit ZWListWidget(QWidget *parent = nullptr);
    ~ZWListWidget() override;

signals:
    // A drag from `source` (the object that started it) was held over the
    // picture in `row`, which is not the current one.
    void dragHeld(int row, QObject *source);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void holdOver(int row, QObject *source);

    ZWCtrlMgr *m_ctrl;
    QTimer m_dragHold;
    int m_heldRow = -1;
    QPointer<QObject> m_dragSource;
};
