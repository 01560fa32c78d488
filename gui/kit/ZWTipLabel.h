// A tooltip window that draws hover_shadow.png behind its text.
//
// The frameless tooltip-type counterpart of the balloon, driven through the
// ZWToolTip tip-label functions; no window of the program shows one. At
// most one exists (ZWTipLabel::instance). It hides when its expiry timer
// runs out and, after hideTipDelayed, after a short delay.
#pragma once

#include <QBasicTimer>
#include <QLabel>
#include <QPointer>
#include <QRect>

class ZWTipLabel : public QLabel
{
    Q_OBJECT

public:
    ZWTipLabel(const QString &text, QWidget *widget);
    ~ZWTipLabel() override;

    // Sets the text and resizes to it; restarts the expiry timer.
    void reuseTip(const QString &text);
    // Hides after the hide delay (300 ms).
    void hideTipDelayed();
    // Hides now and deletes itself later.
    void hideTipNow();
    // Places the label near pos on the screen that holds pos.
    void placeTip(const QPoint &pos, QWidget *widget);
    // The area (global coordinates) outside which a mouse move hides it.
    void setTipRect(QWidget *widget, const QRect &rect);
    QRect tipRect() const { return m_rect; }

    static ZWTipLabel *instance;

public slots:
    void styleSheetParentDestroyed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QBasicTimer m_hideTimer;
    QBasicTimer m_expireTimer;
    QPointer<QWidget> m_widget;
    QRect m_rect;
    QWidget *m_styleSheetParent = nullptr;
};
