// The balloon of ZWToolTip::showText.
//
// A child label of the anchor's top-level window (drawn on top of its other
// children and clipped by it) that paints hover_shadow.png behind white
// Arial text. At most one exists: CTipLabel::instance. It hides after its
// display time or at a press, double click, key, wheel or leave anywhere in
// the program, and is destroyed 250 ms after hiding.
#pragma once

#include <QBasicTimer>
#include <QLabel>

class CTipLabel : public QLabel
{
    Q_OBJECT

public:
    // Destroys the current balloon, then shows this one with its top-left
    // corner at globalTopLeft, width x height pixels.
    CTipLabel(const QString &text, QWidget *parent, const QPoint &globalTopLeft, int width, int height);
    ~CTipLabel() override;

    // Hides the balloon now and (re)starts the 250 ms removal timer.
    void hideTip();

    // The display time for text: 1000 ms plus 40 ms for every UTF-16 unit
    // beyond 100.
    static int displayTime(const QString &text);

    // The one balloon, null when there is none.
    static CTipLabel *instance;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QBasicTimer m_displayTimer;
    QBasicTimer m_removalTimer;
};
