// The tray icon and its balloons, behind a small interface.
//
// The main window owns one for the whole run. The program uses
// ZWSystemTrayIcon (QSystemTrayIcon, which needs a tray host on the desktop);
// offscreen tests, where no tray exists, use ZWRecordingTrayIcon, which
// records what the window asks of it. Both report clicks through the same
// two signals. GUI thread only.
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QMenu;
class QRect;

class ZWTrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit ZWTrayIcon(QObject *parent = nullptr) : QObject(parent) {}
    ~ZWTrayIcon() override = default;

    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // The menu shown on a right click; not owned.
    virtual void setContextMenu(QMenu *menu) = 0;
    virtual QMenu *contextMenu() const = 0;
    // One balloon; a newer one replaces it. Nothing happens where the
    // desktop shows no balloons.
    virtual void showMessage(const QString &title, const QString &text, QSystemTrayIcon::MessageIcon icon,
                             int msecs) = 0;

signals:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void messageClicked();
};

class ZWSystemTrayIcon : public ZWTrayIcon
{
    Q_OBJECT

public:
    explicit ZWSystemTrayIcon(QObject *parent = nullptr);

    void setIcon(const QIcon &icon) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    void setContextMenu(QMenu *menu) override;
    QMenu *contextMenu() const override;
    void showMessage(const QString &title, const QString &text, QSystemTrayIcon::MessageIcon icon,
                     int msecs) override;

    // Where the tray host put the icon; empty while it is not docked.
    QRect geometry() const;

private:
    QSystemTrayIcon *m_icon;
};

class ZWRecordingTrayIcon : public ZWTrayIcon
{
    Q_OBJECT

public:
    struct Balloon
    {
        QString title;
        QString text;
        QSystemTrayIcon::MessageIcon icon;
        int msecs;
    };

    explicit ZWRecordingTrayIcon(QObject *parent = nullptr) : ZWTrayIcon(parent) {}

    void setIcon(const QIcon &icon) override { m_iconSet = icon; }
    void setVisible(bool visible) override { m_visible = visible; }
    bool isVisible() const override { return m_visible; }
    void setContextMenu(QMenu *menu) override { m_menu = menu; }
    QMenu *contextMenu() const override { return m_menu; }
    void showMessage(const QString &title, const QString &text, QSystemTrayIcon::MessageIcon icon,
                     int msecs) override
    {
        balloons.append({title, text, icon, msecs});
    }

    QIcon icon() const { return m_iconSet; }
    QList<Balloon> balloons;

private:
    QIcon m_iconSet;
    bool m_visible = false;
    QMenu *m_menu = nullptr;
};
