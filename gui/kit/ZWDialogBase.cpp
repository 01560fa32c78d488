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
#include <QUrl>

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
