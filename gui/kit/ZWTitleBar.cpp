// The drawn title bar: buttons by flags, dragging, maximise and restore.
#include "ZWTitleBar.h"

#include "TitleBarMoveLock.h"
#include "ZWKitResources.h"
#include "WriteLog.h"

#include <QDebug>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The owner's geometry before the last maximise, one for all bars.
QRect g_savedGeometry;
constexpr int kLockedValue = 11;
} // namespace

ZWTitleBar::ZWTitleBar(QWidget *owner, const QString &title, int flags)
    : QWidget(owner), m_owner(owner), m_flags(flags)
{
    setFixedHeight(26);

    // Taller than the bar on purpose: the windows set the bar to 42 after
    // construction and the frame then fills it.
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("tessikTitleBar"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setFixedHeight(42);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setMaximumSize(32, 32);

    m_title = new QLabel(this);
    // A title can carry a device's model name: it is never rich text.
    m_title->setTextFormat(Qt::PlainText);
    if (!title.isEmpty())
        setTitle(title);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->resize(m_title->width(), 42);

    m_dragLocked = titleBarMoveLock() == kLockedValue;
    setTitleBarMoveLock(0);

    auto makeButton = [this](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setMaximumSize(12, 12);
        button->setFlat(true);
        return button;
    };
    if (m_flags & MinimizeButton)
        m_btnMinimize = makeButton("btnMinimize");
    if (m_flags & MaximizeButton)
        m_btnMaximize = makeButton("btnMaximize");
    if (m_flags & CloseButton) {
        m_btnRestore = makeButton("btnRestore");
        m_btnClose = makeButton("btnClose");
    }

    auto *row = new QHBoxLayout(m_frame);
    row->addWidget(m_icon);
    row->addWidget(m_title);
    for (QPushButton *button : {m_btnMinimize, m_btnMaximize, m_btnRestore, m_btnClose}) {
        if (button)
            row->addWidget(button);
    }
    if (m_btnRestore)
        m_btnRestore->hide();
    row->setSpacing(7);
    row->setContentsMargins(0, 0, 5, 0);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    initKitResources();
    setIcon(QPixmap(QStringLiteral(":/Resources/logo_black.png")));

    // Explicit connections: connecting by name would warn for every slot
    // whose button the flags leave out.
    if (m_btnMaximize)
        connect(m_btnMaximize, &QPushButton::clicked, this, &ZWTitleBar::on_btnMaximize_clicked);
    if (m_btnRestore)
        connect(m_btnRestore, &QPushButton::clicked, this, &ZWTitleBar::on_btnRestore_clicked);
    if (m_btnMinimize)
        connect(m_btnMinimize, &QPushButton::clicked, this, &ZWTitleBar::on_btnMinimize_clicked);
    if (m_btnClose)
        connect(m_btnClose, &QPushButton::clicked, this, &ZWTitleBar::on_btnClose_clicked);
    setMouseTracking(true);
}

ZWTitleBar::~ZWTitleBar() = default;

void ZWTitleBar::setTitle(const QString &text)
{
    m_title->setText(text);
    m_title->setProperty("originalText", text);
    if (m_owner)
        m_owner->setWindowTitle(text);
}

void ZWTitleBar::setIcon(const QPixmap &pixmap)
{
    m_icon->setPixmap(pixmap);
    if (m_owner)
        m_owner->setWindowIcon(QIcon(pixmap));
}

void ZWTitleBar::setBackgroundColor(const QColor &colour)
{
    qDebug().noquote() << QStringLiteral("backGround %1, %2, %3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(colour));
    setPalette(pal);
    m_backgroundColor = colour;
}

QRect ZWTitleBar::savedGeometry()
{
    return g_savedGeometry;
}

bool ZWTitleBar::eventFilter(QObject *, QEvent *)
{
    // Nothing installs a bar as a filter; a filter that saw events would
    // swallow them all.
    return true;
}

void ZWTitleBar::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    m_pressed = true;
}

void ZWTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void ZWTitleBar::mouseDoubleClickEvent(QMouseEvent *)
{
    toggleMaximized();
}

void ZWTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag that began with a press on the bar moves the window: a
    // pointer passing over the bar must not carry the window along.
    if (m_windowState == 2 || m_dragLocked || !m_pressed || event->buttons() == Qt::NoButton)
        return;
    if (QWidget *window = parentWidget())
        window->move(event->globalPosition().toPoint() - m_pressPos);
}

void ZWTitleBar::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
}

void ZWTitleBar::on_btnMaximize_clicked(bool)
{
    toggleMaximized();
}

void ZWTitleBar::on_btnRestore_clicked(bool)
{
    toggleMaximized();
}

void ZWTitleBar::on_btnMinimize_clicked()
{
    if (!(m_flags & MinimizeButton) || !m_owner)
        return;
    if (m_owner->windowState() != Qt::WindowMinimized)
        m_owner->showMinimized();
}

void ZWTitleBar::on_btnClose_clicked()
{
    if (!(m_flags & CloseButton))
        return;
    WriteLog(1, "[ZWTitleBar][on_btnClose_clicked]");
    // Hidden, not closed: the main window lives on in the tray, a modal
    // dialog ends its loop with its current result.
    if (m_owner)
        m_owner->hide();
}

void ZWTitleBar::toggleMaximized()
{
    if (!(m_flags & MaximizeButton) || !m_owner)
        return;
    const bool restore = m_windowState == 2;
    if (restore) {
        m_windowState = 0;
        m_owner->setGeometry(g_savedGeometry);
    } else {
        g_savedGeometry = m_owner->geometry();
        m_windowState = 2;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            m_owner->setGeometry(screen->availableGeometry());
    }
    if (m_btnMaximize)
        m_btnMaximize->setVisible(restore);
    if (m_btnRestore)
        m_btnRestore->setVisible(!restore);
}
