// The balloon label: timers, the application-wide hide filter and painting.
#include "CTipLabel.h"

#include "WriteLog.h"
#include "ZWKitResources.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTimerEvent>
#include <QToolTip>

// Cleared by the destructor and also when the removal timer fires, so it does not point at a
// balloon that is only waiting for deleteLater.
CTipLabel *CTipLabel::instance = nullptr;

namespace {
constexpr int kRemovalDelayMs = 250;
}

CTipLabel::CTipLabel(const QString &text, QWidget *parent, const QPoint &globalTopLeft, int width, int height)
    : QLabel(parent, Qt::FramelessWindowHint)
{
    initKitResources();
    // The old balloon's destructor clears instance, so the new pointer must be stored after the
    // delete.
    delete instance;
    instance = this;

    ensurePolished();
    setFont(QFont(QStringLiteral("Arial"), 13));
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    setIndent(1);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(width, height);
    setStyleSheet(QStringLiteral("border-image:url(:/Resources/hover_shadow.png);color: rgb(255, 255, 255);"));
    setText(text);
    qApp->installEventFilter(this);
    // Precise: a coarse timer may end a display up to 5 % early.
    m_displayTimer.start(displayTime(text), Qt::PreciseTimer, this);
    setPalette(QToolTip::palette());
    // Converts the global corner to parent coordinates: with the parent at (300, 200) and pos() at
    // (0, 0), a corner of (340, 250) moves the label to (40, 50).
    const QPoint here = parent ? parent->mapToGlobal(pos()) : pos();
    move(pos() + globalTopLeft - here);
    show();
    raise();
}

CTipLabel::~CTipLabel()
{
    if (instance == this)
        instance = nullptr;
    m_displayTimer.stop();
    m_removalTimer.stop();
}

int CTipLabel::displayTime(const QString &text)
{
    // 150 units give 1000 + 40 * 50 = 3000 ms.
    return 1000 + 40 * qMax(0, int(text.size()) - 100);
}

void CTipLabel::hideTip()
{
    hide();
    m_removalTimer.start(kRemovalDelayMs, Qt::PreciseTimer, this);
}

bool CTipLabel::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        WriteLog(1, "[CTipLabel][eventFilter]OTHER EVENT hideTip");
        hideTip();
        break;
    case QEvent::Leave:
        hideTip();
        break;
    default:
        break;
    }
    // False passes the event on: the filter only watches, and the click that hides the balloon
    // still goes to its target.
    return false;
}

void CTipLabel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_displayTimer.timerId()) {
        // QBasicTimer repeats until stopped, so both branches stop their timer to act once.
        m_displayTimer.stop();
        hideTip();
    } else if (event->timerId() == m_removalTimer.timerId()) {
        m_removalTimer.stop();
        if (instance == this)
            instance = nullptr;
        deleteLater();
    } else {
        QLabel::timerEvent(event);
    }
}

void CTipLabel::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLabel::paintEvent paints the text on the same
        // widget.
        QPainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    }
    QLabel::paintEvent(event);
}
