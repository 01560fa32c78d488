// The tray icon over QSystemTrayIcon.
#include "ZWTrayIcon.h"

#include <QRect>

// Forwards each call of the tray interface to one QSystemTrayIcon, a child of this object and so
// deleted with it. That icon's two signals are passed on as the interface's own, so listeners need
// only the base class. Visibility, menu and geometry are read back from Qt, with no copy kept
// here.
ZWSystemTrayIcon::ZWSystemTrayIcon(QObject *parent) : ZWTrayIcon(parent), m_icon(new QSystemTrayIcon(this))
{
    connect(m_icon, &QSystemTrayIcon::activated, this, &ZWTrayIcon::activated);
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, &ZWTrayIcon::messageClicked);
}

void ZWSystemTrayIcon::setIcon(const QIcon &icon)
{
    m_icon->setIcon(icon);
}

void ZWSystemTrayIcon::setVisible(bool visible)
{
    m_icon->setVisible(visible);
}

bool ZWSystemTrayIcon::isVisible() const
{
    return m_icon->isVisible();
}

void ZWSystemTrayIcon::setContextMenu(QMenu *menu)
{
    m_icon->setContextMenu(menu);
}

QMenu *ZWSystemTrayIcon::contextMenu() const
{
    return m_icon->contextMenu();
}

void ZWSystemTrayIcon::showMessage(const QString &title, const QString &text, QSystemTrayIcon::MessageIcon icon,
                                   int msecs)
{
    m_icon->showMessage(title, text, icon, msecs);
}

QRect ZWSystemTrayIcon::geometry() const
{
    return m_icon->geometry();
}
