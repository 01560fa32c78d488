// Placement and size of the balloon; the red standard tooltip; the
// tip-label window's functions.
#include "ZWToolTip.h"

#include "CTipLabel.h"
#include "ZWTipLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

namespace {
// Works out the place and size of a balloon, and passes the other tooltip calls on to QToolTip,
// QApplication or the single ZWTipLabel. showText does its sums in global coordinates, starting
// from the anchor's parent, and hands the result to a new CTipLabel. The class holds no state
// itself: the red palette lives in QToolTip and the font in QApplication.
constexpr int kWrapWidth = 300;
constexpr int kLineHeight = 22;
constexpr int kNarrowText = 49;

// Climbs until no parent is left, so unlike QWidget::window() it goes on past a dialog that has a
// parent. Null gives null.
QWidget *topLevelOf(QWidget *widget)
{
    while (widget && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}
} // namespace

void ZWToolTip::showText(QWidget *anchor, QWidget *window, const QPoint &pos, const QString &text, int width,
                         const QRect *rect)
{
    if (!anchor || !anchor->parentWidget())
        return;
    QWidget *top = topLevelOf(window ? window : anchor);

    QPoint origin = anchor->pos();
    int areaHeight = anchor->height();
    if (rect) {
        origin += rect->topLeft();
        areaHeight = rect->height();
    }
    int areaWidth = width != 0 ? width : (rect ? rect->width() : anchor->width());
    const QPoint global = anchor->parentWidget()->mapToGlobal(origin);
    const int gx = global.x();
    const int gy = global.y();

    if (!QRect(0, 0, anchor->width(), anchor->height()).contains(pos))
        return;

    const QFontMetrics metrics(QFont(QStringLiteral("Arial"), 13));
    const QRect measured = metrics.boundingRect(QRect(0, 0, kWrapWidth, kLineHeight),
                                                Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    int tipWidth = measured.width();
    if (tipWidth <= kNarrowText)
        tipWidth += 4;
    // The division drops the remainder: a text measured at 22 gives 88 / 3 = 29, and 4 more make
    // 33.
    const int tipHeight = (4 * measured.height()) / 3 + 4;

    int x = gx + areaWidth / 2;
    // mapTo needs top to be an ancestor of the anchor's parent, so window must belong to the same
    // widget tree as anchor.
    const int left = anchor->parentWidget()->mapTo(top, origin).x();
    // Moves the balloon left until its right edge meets the window's, but not past the area's left
    // edge. With gx 1280, left 280, an area 80 wide, a tip of 100 and a window of 400, the sum 420
    // is too wide and x becomes 1300.
    if (left + areaWidth / 2 + tipWidth > top->width())
        x = qMax(gx, gx + top->width() - left - tipWidth);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The width of the available area, not its right edge, as designed.
        const int desktopWidth = screen->availableGeometry().width();
        if (x + tipWidth > desktopWidth)
            x = qMax(gx, desktopWidth - tipWidth - 2);
    }
    // The balloon's bottom lies a tenth of the area's height plus 10 below the area's top, so it
    // overlaps an area 40 high by 14 pixels.
    const int y = gy + areaHeight / 10 + 10 - tipHeight;

    new CTipLabel(text, top, QPoint(x, y), tipWidth, tipHeight);
}

void ZWToolTip::showRedTip(const QPoint &globalPos, const QString &text, QWidget *widget, const QRect &rect)
{
    QPalette pal = QToolTip::palette();
    // A tooltip window is not activated, so it draws with the inactive colours.
    pal.setBrush(QPalette::Inactive, QPalette::ToolTipBase, QBrush(QColor(255, 0, 0, 200)));
    QToolTip::setPalette(pal);
    QToolTip::showText(globalPos, text, widget, rect);
}

void ZWToolTip::showRedTip(const QPoint &globalPos, const QString &text, QWidget *widget)
{
    showRedTip(globalPos, text, widget, QRect());
}

void ZWToolTip::setFont(const QFont &font)
{
    QApplication::setFont(font, "ZWTipLabel");
}

QFont ZWToolTip::font()
{
    return QApplication::font("ZWTipLabel");
}

void ZWToolTip::showTipLabel(const QPoint &globalPos, const QString &text, QWidget *widget, const QRect &rect)
{
    if (text.isEmpty()) {
        hideTipLabel();
        return;
    }
    ZWTipLabel *label = ZWTipLabel::instance;
    if (label && label->isVisible())
        label->reuseTip(text);
    else
        label = new ZWTipLabel(text, widget);
    label->setTipRect(widget, rect);
    // Placed before it is shown, so that a new label does not first appear elsewhere.
    label->placeTip(globalPos, widget);
    label->show();
}

void ZWToolTip::hideTipLabel()
{
    if (ZWTipLabel::instance)
        ZWTipLabel::instance->hideTipDelayed();
}

bool ZWToolTip::isTipLabelVisible()
{
    return ZWTipLabel::instance && ZWTipLabel::instance->isVisible();
}

QString ZWToolTip::tipLabelText()
{
    return ZWTipLabel::instance ? ZWTipLabel::instance->text() : QString();
}

QPalette ZWToolTip::palette()
{
    return ZWTipLabel::instance ? ZWTipLabel::instance->palette() : QToolTip::palette();
}

void ZWToolTip::setPalette(const QPalette &palette)
{
    if (ZWTipLabel::instance)
        ZWTipLabel::instance->setPalette(palette);
}
