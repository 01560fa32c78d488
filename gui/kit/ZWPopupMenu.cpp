// The device-container popup and its reaction to address-book drags.
#include "ZWPopupMenu.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QMimeData>

// Lets a drag open menu entries without a click: entering accepts the address-book format, moving
// triggers the entry under the pointer, and dropping just closes the menu without reading the
// data.
ZWPopupMenu::ZWPopupMenu(QWidget *parent) : QMenu(parent)
{
    setAcceptDrops(true);
}

ZWPopupMenu::~ZWPopupMenu() = default;

void ZWPopupMenu::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(QStringLiteral("text/zw-poi"))) {
        qDebug("something has drag entered the menu...");
        event->accept();
    } else {
        event->ignore();
    }
}

void ZWPopupMenu::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint pos = event->position().toPoint();
    QAction *entry = actionAt(pos);
    setActiveAction(entry);
    const QRect rect = entry ? actionGeometry(entry) : QRect();
    // Move events repeat while the pointer stays over one entry, so it triggers only when the
    // rectangle changes. Passing over a spot without an entry stores a null rectangle and rearms
    // it.
    if (rect != m_lastActionRect) {
        m_lastActionRect = rect;
        if (entry)
            entry->trigger();
    }
    event->accept();
}

void ZWPopupMenu::dragLeaveEvent(QDragLeaveEvent *)
{
    qDebug("something has left from the menu...");
}

void ZWPopupMenu::dropEvent(QDropEvent *event)
{
    qDebug("something has dropped the menu...");
    event->accept();
    hide();
}
