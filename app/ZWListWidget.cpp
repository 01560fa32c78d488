// The device column's tooltip and its missing context menu.
#include "ZWListWidget.h"

#include "ZWCtrlMgr.h"
#include "ZWToolTip.h"

#include <QApplication>
#include <QMouseEvent>

ZWListWidget::ZWListWidget(QWidget *parent) : QListWidget(parent), m_ctrl(ZWCtrlMgr::getInstance())
{
    setAttribute(Qt::WA_MouseTracking);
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
