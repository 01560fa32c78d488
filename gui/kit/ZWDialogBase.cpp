// The dialog base: frameless translucent window, frame picture, links, and
// the control manager's dialog mark.
#include "ZWDialogBase.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWKitResources.h"
#include "zwUrlOpener.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QWindow>

ZWDialogBase::ZWDialogBase(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)
{
    initKitResources();
    m_nFrameStyle = LargeFrame;
    setFixedSize(520, 400);
    setAttribute(Qt::WA_TranslucentBackground, true);

    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(QColor(255, 0, 0, 200)));
    setPalette(pal);

    m_counted = ZWCtrlMgr::getInstance();
    m_counted->bDialogOpen.open();
}

ZWDialogBase::~ZWDialogBase()
{
    if (m_counted)
        m_counted->bDialogOpen.close();
}

void ZWDialogBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPixmap picture;
    if (m_nFrameStyle == LargeFrame)
        picture.load(QStringLiteral(":/Resources/u34.png"));
    else if (m_nFrameStyle == SmallFrame)
        picture.load(QStringLiteral(":/Resources/u29.png"));
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture, picture.rect());
}

void ZWDialogBase::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        widenButtons();
        // The window manager places and stacks a dialog by its transient
        // parent: the window that opened it, never the main window behind.
        if (QWidget *opener = parentWidget() ? parentWidget()->window() : nullptr) {
            if (windowHandle() && opener->windowHandle())
                windowHandle()->setTransientParent(opener->windowHandle());
        }
        centreOverOpener();
        // The forms' placeholder title is no name for a window: the
        // program's own, as the main window translates it, takes its place.
        if (windowTitle().isEmpty() || windowTitle() == QLatin1String("Dialog")) {
            static const char *const context = "ZW2MainDlg";
            static const char *const title = "Zephrane Stashwell";
            setWindowTitle(QCoreApplication::translate(context, title));
        }
    }
    QDialog::showEvent(event);
}

void ZWDialogBase::widenButtons()
{
    // The forms size their buttons for the English words; the style
    // sheet's padding and a longer translation ("Cancelar") need more.
    // Picture buttons (a title bar's) keep the size their picture gives.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->isHidden() || button->text().trimmed().isEmpty())
            continue;
        const int need = button->sizeHint().width();
        if (button->width() >= need)
            continue;
        button->setMaximumWidth(qMax(button->maximumWidth(), need));
        button->setMinimumWidth(need);
    }
}

void ZWDialogBase::centreOverOpener()
{
    const QWidget *opener = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = opener && opener->isVisible() ? opener->screen() : this->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect over = opener && opener->isVisible() ? opener->frameGeometry() : room;
    QRect placed(QPoint(0, 0), frameGeometry().size());
    placed.moveCenter(over.center());
    // Within the screen, its top-left corner first.
    placed.moveRight(qMin(placed.right(), room.right()));
    placed.moveBottom(qMin(placed.bottom(), room.bottom()));
    placed.moveLeft(qMax(placed.left(), room.left()));
    placed.moveTop(qMax(placed.top(), room.top()));
    move(placed.topLeft());
}

void ZWDialogBase::onLinkClicked(const QString &url)
{
    const QUrl address(url);
    if (!zwUrlOpener::isAllowed(address)) {
        WriteLog(1, "[ZWDialogBase][onLinkClicked]not a web address, not opened: %s", url.toUtf8().constData());
        return;
    }
    zwDesktopUrlOpener().openUrl(address);
}

void ZWDialogBase::trackLinkCursor(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
        QApplication::restoreOverrideCursor();
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        break;
    case QEvent::Leave:
        QApplication::restoreOverrideCursor();
        break;
    default:
        break;
    }
}
