// The tooltip window drawn with hover_shadow.png.
#include "ZWTipLabel.h"

#include "ZWKitResources.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QToolTip>

// Keeps one current tooltip in instance and lets it remove itself. The constructor replaces the
// previous tip, watches the whole application's events and calls reuseTip(), which sizes the label
// and starts its expiry. Input events or a timer lead to hideTipNow(), which gives up instance and
// schedules deletion. placeTip() works from the current size, so it belongs after the text is set.
ZWTipLabel *ZWTipLabel::instance = nullptr;

namespace {
constexpr int kHideDelayMs = 300;
constexpr int kMinExpiryMs = 10000;
} // namespace

ZWTipLabel::ZWTipLabel(const QString &text, QWidget *widget)
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassGraphicsProxyWidget)
{
    initKitResources();
    // The old tip's destructor clears instance, so the new pointer must be stored after the
    // delete.
    delete instance;
    instance = this;
    setObjectName(QStringLiteral("ToolLabel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    ensurePolished();
    setMargin(6);
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    setIndent(1);
    setWordWrap(true);
    qApp->installEventFilter(this);
    if (widget) {
        m_styleSheetParent = widget;
        connect(widget, &QObject::destroyed, this, &ZWTipLabel::styleSheetParentDestroyed);
        setStyleSheet(widget->styleSheet());
    }
    // The text comes last so that its size is measured with the margin, wrapping and style sheet
    // set above.
    reuseTip(text);
}

ZWTipLabel::~ZWTipLabel()
{
    // A tip awaiting deletion may go after a newer one has taken over, whose pointer must survive.
    if (instance == this)
        instance = nullptr;
}

void ZWTipLabel::styleSheetParentDestroyed()
{
    m_styleSheetParent = nullptr;
    setStyleSheet(QString());
}

void ZWTipLabel::reuseTip(const QString &text)
{
    setText(text);
    QFontMetrics metrics(font());
    QSize extra(1, 0);
    // Room for the picture's rounded edge and tail.
    if (metrics.descent() < 2)
        extra.rheight() += 2;
    resize(sizeHint() + extra);
    m_hideTimer.stop();
    // Up to 225 characters the 10 s minimum holds; 300 characters give 40 * 300 + 1000 = 13000 ms.
    m_expireTimer.start(qMax(kMinExpiryMs, 40 * int(text.size()) + 1000), this);
}

void ZWTipLabel::hideTipDelayed()
{
    // A running delay is not restarted, so continued mouse movement cannot keep the tip open.
    if (!m_hideTimer.isActive())
        m_hideTimer.start(kHideDelayMs, this);
}

void ZWTipLabel::hideTipNow()
{
    m_hideTimer.stop();
    m_expireTimer.stop();
    hide();
    if (instance == this)
        instance = nullptr;
    // This is reached from the tip's own event filter and timer handler, so deletion waits for the
    // event loop.
    deleteLater();
}

void ZWTipLabel::placeTip(const QPoint &pos, QWidget *)
{
    QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(pos, size());
    QPoint p = pos + QPoint(2, 16);
    // A tip that would cross the right edge flips to the other side: on an area 1920 wide, a 200
    // wide tip at x 1800 moves from 1802 to 1598.
    if (p.x() + width() > area.right() + 1)
        p.rx() -= 4 + width();
    if (p.y() + height() > area.bottom() + 1)
        p.ry() -= 24 + height();
    // The inner qMax keeps the bounds in order when the tip is wider than the screen; it then
    // starts at the left edge.
    p.setX(qBound(area.left(), p.x(), qMax(area.left(), area.right() + 1 - width())));
    p.setY(qBound(area.top(), p.y(), qMax(area.top(), area.bottom() + 1 - height())));
    move(p);
}

void ZWTipLabel::setTipRect(QWidget *widget, const QRect &rect)
{
    m_widget = widget;
    // The rectangle is stored in global coordinates because the filter compares it with global
    // mouse positions. A null one turns off hiding by movement.
    m_rect = (widget && !rect.isNull()) ? QRect(widget->mapToGlobal(rect.topLeft()), rect.size()) : QRect();
}

void ZWTipLabel::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before QLabel opens its own on the same widget.
        QPainter painter(this);
        painter.drawPixmap(rect(), QPixmap(QStringLiteral(":/Resources/hover_shadow.png")));
    }
    QLabel::paintEvent(event);
}

void ZWTipLabel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_hideTimer.timerId() || event->timerId() == m_expireTimer.timerId())
        hideTipNow();
    else
        QLabel::timerEvent(event);
}

bool ZWTipLabel::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        hideTipNow();
        break;
    case QEvent::MouseMove:
        if (!m_rect.isNull() && !m_rect.contains(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()))
            hideTipDelayed();
        break;
    default:
        break;
    }
    return false;
}
