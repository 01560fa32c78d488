// The device column's tooltip and its missing context menu.
#include "ZWListWidget.h"

#include "ZWCtrlMgr.h"
#include "ZWToolTip.h"
#include "ZWTreeWidget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

ZWListWidget::ZWListWidget(QWidget *parent) : QListWidget(parent), m_ctrl(ZWCtrlMgr::getInstance())
{
    setAttribute(Qt::WA_MouseTracking);
    setAcceptDrops(true);
    m_dragHold.setSingleShot(true);
    m_dragHold.setInterval(kDragHoldMs);
    connect(&m_dragHold, &QTimer::timeout, this, [this] {
        if (m_heldRow >= 0 && m_heldRow != currentRow())
            emit dragHeld(m_heldRow, m_dragSource);
    });
}

ZWListWidget::~ZWListWidget() = default;

void ZWListWidget::mouseMoveEvent(QMouseEvent *event)
{
    QApplication::restoreOverrideCursor();
    const QPoint pos = event->position().toPoint();
    QListWidgetItem *under = itemAt(pos);
    if (!under)
        return;
    // The item's rows at the cursor; the tip closes outside this square.
    const QRect itemRect = visualItemRect(under);
    const int top = itemRect.top();
    const int end = itemRect.bottom() + 1;
    const QRect area(QPoint(0, top), QPoint(end - top, end));

    const QString name = under->data(Qt::UserRole).toString();
    const QString user = m_ctrl->pActProfile ? m_ctrl->pActProfile->sUser : QString();
    if (name != m_ctrl->GetActDevName(user))
        ZWToolTip::showText(this, parentWidget(), pos, name, 0, &area);
}

void ZWListWidget::contextMenuEvent(QContextMenuEvent *)
{
}

void ZWListWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Only entries of a device's tree: the moves of such a drag come here.
    if (!event->mimeData()->hasFormat(ZWTreeWidget::poiMimeType())) {
        event->ignore();
        return;
    }
    event->accept();
    holdOver(indexAt(event->position().toPoint()).row(), event->source());
}

void ZWListWidget::dragMoveEvent(QDragMoveEvent *event)
{
    holdOver(indexAt(event->position().toPoint()).row(), event->source());
    // Nothing lands on the column.
    event->ignore();
}

void ZWListWidget::dragLeaveEvent(QDragLeaveEvent *)
{
    holdOver(-1, nullptr);
}

void ZWListWidget::dropEvent(QDropEvent *event)
{
    holdOver(-1, nullptr);
    event->ignore();
}

void ZWListWidget::holdOver(int row, QObject *source)
{
    // The hold starts anew on each other picture and ends off the pictures.
    if (row == m_heldRow && (row < 0 || m_dragHold.isActive()))
        return;
    m_heldRow = row;
    m_dragSource = source;
    if (row < 0 || row == currentRow())
        m_dragHold.stop();
    else
        m_dragHold.start();
}
