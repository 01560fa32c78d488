// The "Other Devices" popup of the tool box's device-container arrangement.
// An address-book drag ("text/zw-poi") over an entry triggers that entry, so
// its page opens while the user is still dragging.
#pragma once

#include <QMenu>
#include <QMimeData>
#include <QRect>

class ZWPopupMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ZWPopupMenu(QWidget *parent);
    ~ZWPopupMenu() override;

signals:
    // Never emitted by the menu; the tool box relays it.
    void dropMimeDataTo(QString, const QMimeData *);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Geometry of the entry under the last drag position.
    QRect m_lastActionRect;
};
