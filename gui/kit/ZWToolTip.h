// The program's tooltips.
//
// showText builds the balloon (a CTipLabel inside the anchor's window, just
// above the anchor); showRedTip shows the toolkit's own tooltip with a red
// background that stays for every later standard tooltip. The remaining
// functions serve the ZWTipLabel window, which the program does not use.
// GUI thread only.
#pragma once

#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

class ZWToolTip
{
public:
    ZWToolTip() = delete;

    // Shows text in a balloon above anchor (which must have a parent widget)
    // inside the top-level window of window. pos is the cursor position in
    // the anchor's coordinates: outside the anchor nothing happens and a
    // current balloon stays. width, when not 0, is the anchor area's width;
    // rect, when given, stands for the anchor area (in the anchor's
    // coordinates). A new balloon replaces the current one.
    static void showText(QWidget *anchor, QWidget *window, const QPoint &pos, const QString &text, int width = 0,
                         const QRect *rect = nullptr);

    // Makes the standard tooltip's inactive background red (255, 0, 0, 200)
    // for the rest of the process and shows text at globalPos.
    static void showRedTip(const QPoint &globalPos, const QString &text, QWidget *widget, const QRect &rect);
    static void showRedTip(const QPoint &globalPos, const QString &text, QWidget *widget);

    // The application font of the class "ZWTipLabel".
    static void setFont(const QFont &font);
    static QFont font();

    // The ZWTipLabel window: shown near globalPos, kept on the screen, hidden
    // when the cursor leaves rect (in widget's coordinates) when one is given.
    static void showTipLabel(const QPoint &globalPos, const QString &text, QWidget *widget = nullptr,
                             const QRect &rect = QRect());
    static void hideTipLabel();
    static bool isTipLabelVisible();
    static QString tipLabelText();
    static QPalette palette();
    static void setPalette(const QPalette &palette);
};
