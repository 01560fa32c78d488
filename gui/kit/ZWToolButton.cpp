// The tool box's tab button: rotated text, count label and drag signals.
#include "ZWToolButton.h"

#include "ZWToolTip.h"

#include <QApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {
// Draws a push button whose text may be turned a quarter turn, with a count in its bottom-right
// corner. The stored orientation drives both the size hint and the painting, so the layout
// reserves the same turned shape that the painter fills. A width of 30 separates narrow tabs from
// wide ones and picks the count's font, colour and margins. Pointer moves over the count raise a
// red hint through ZWToolTip, and an entering address-book drag ends in a signal, not in a drop.
const QString kPoiMime = QStringLiteral("text/zw-poi");
constexpr int kNarrowTab = 30;

// Changes only the palette object passed in, which the caller must still set on a widget. All
// covers the active, inactive and disabled groups.
void fillWindowText(QPalette &palette, const QColor &colour)
{
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(colour));
}
} // namespace

ZWToolButton::ZWToolButton(QWidget *parent) : QPushButton(parent)
{
    setObjectName(tr("QToobBoxExButton"));
    setBackgroundRole(QPalette::Window);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setFocusPolicy(Qt::NoFocus);
    m_orientation = Horizontal;

    auto *spacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);

    m_countLabel = new QLabel(this);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    m_countLabel->setFont(font);
    QPalette pal = m_countLabel->palette();
    fillWindowText(pal, QColor(255, 255, 255, 255));
    m_countLabel->setPalette(pal);
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 3, 10);
    m_layout->addItem(spacer);
    m_layout->addWidget(m_countLabel);

    // Tracking delivers moves while no button is held; the count hint in mouseMoveEvent depends on
    // them, over the label too.
    setMouseTracking(true);
    m_countLabel->setMouseTracking(true);
    m_bDrop = false;
    setAcceptDrops(false);
    m_bMore = false;
}

ZWToolButton::~ZWToolButton() = default;

void ZWToolButton::setOrientation(int orientation)
{
    m_orientation = orientation;
    if (orientation == Horizontal)
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    else if (orientation == Vertical)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

// Reads m_bDrop at the moment of the call, so a change of that flag takes effect with the next
// call here.
void ZWToolButton::setSelected(bool selected)
{
    m_selected = selected;
    setAcceptDrops(!selected && m_bDrop);
    update();
}

void ZWToolButton::setCountVisible(bool visible)
{
    m_countLabel->setVisible(visible);
}

int ZWToolButton::count() const
{
    bool ok = false;
    const int value = m_countLabel->text().toInt(&ok, 10);
    return ok ? value : 0;
}

// An empty or non-numeric label counts as 0 and gets the one-digit size. A tab 30 wide showing 12
// gets 14 points, one 67 wide showing 7 gets 36.
void ZWToolButton::updateCountFont()
{
    const bool narrow = width() <= kNarrowTab;
    const bool single = count() < 10;
    const int points = narrow ? (single ? 18 : 14) : (single ? 36 : 32);
    QFont font(QStringLiteral("Arial"), points);
    font.setBold(true);
    m_countLabel->setFont(font);
}

// Measures the button lying flat and swaps the sides at the end for a vertical one. With a
// 16-pixel icon and a text of 60 by 15, w is 26 + 60 = 86 and h is max(24, 23) = 24, so a vertical
// tab asks for 24 by 86.
QSize ZWToolButton::sizeHint() const
{
    int w = 8;
    int h = 8;
    if (!icon().isNull()) {
        const int m = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        w = m + 10;
        h = m + 8;
    }
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    w += text.width();
    h = qMax(h, text.height() + 8);
    if (m_orientation == Vertical)
        return QSize(h, w);
    return QSize(w, h);
}

QSize ZWToolButton::minimumSizeHint() const
{
    if (icon().isNull())
        return QSize(-1, -1);
    const int m = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return QSize(m + 8, m + 8);
}

void ZWToolButton::initButtonOption(QStyleOptionButton *option) const
{
    option->initFrom(this);
    option->features = QStyleOptionButton::None;
    if (isFlat())
        option->features |= QStyleOptionButton::Flat;
    if (menu())
        option->features |= QStyleOptionButton::HasMenu;
    if (autoDefault() || isDefault())
        option->features |= QStyleOptionButton::AutoDefaultButton;
    if (isDefault())
        option->features |= QStyleOptionButton::DefaultButton;
    if (isDown() || (menu() && menu()->isVisible()))
        option->state |= QStyle::State_Sunken;
    if (isChecked())
        option->state |= QStyle::State_On;
    if (!isFlat() && !isDown())
        option->state |= QStyle::State_Raised;
    option->text = text();
    option->icon = icon();
    option->iconSize = iconSize();
    // The style lays out a horizontal button, so a tab of 30 by 120 is described as 120 by 30;
    // paintEvent turns the painter to match.
    if (m_orientation == Vertical)
        option->rect = QRect(option->rect.topLeft(), option->rect.size().transposed());
    if (m_selected)
        option->state |= QStyle::State_Selected;
}

void ZWToolButton::initVerticalOption(QStyleOptionButton *option) const
{
    option->initFrom(this);
    if (m_orientation == Vertical)
        option->rect = QRect(option->rect.topLeft(), option->rect.size().transposed());
    if (m_selected)
        option->state |= QStyle::State_Selected;
    if (isDown())
        option->state |= QStyle::State_Sunken;
    option->text = text();
    option->icon = icon();
}

void ZWToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    if (m_orientation == Vertical) {
        // Together with the shift below, this maps (x, y) to (y, height - x). In a tab of 30 by
        // 120, (0, 0) lands at the bottom-left corner (0, 120) and (120, 30) at the top-right
        // corner (30, 0).
        painter.rotate(-90);
        painter.translate(-height(), 0);
    }
    QStyleOptionButton option;
    initButtonOption(&option);

    QPalette pal = palette();
    QColor colour = m_selected ? QColor(187, 187, 187) : QColor(138, 139, 142);
    if (width() > kNarrowTab)
        colour = QColor(149, 209, 238);
    fillWindowText(pal, colour);
    // A palette change makes the label ask for a repaint, so writing it on each paint could keep
    // the button painting without end.
    if (m_countLabel->palette() != pal)
        m_countLabel->setPalette(pal);

    painter.drawControl(QStyle::CE_PushButton, option);
}

void ZWToolButton::showEvent(QShowEvent *event)
{
    // Uses the one-digit size whatever the count, replacing a size that updateCountFont chose
    // before the tab was shown.
    QFont font(QStringLiteral("Arial"), width() <= kNarrowTab ? 18 : 36);
    font.setBold(true);
    m_countLabel->setFont(font);
    if (width() > kNarrowTab)
        m_layout->setContentsMargins(0, 0, 5, 5);
    QPushButton::showEvent(event);
}

void ZWToolButton::mouseMoveEvent(QMouseEvent *event)
{
    // Takes one entry off the application's stack of override cursors at each move; with an empty
    // stack it does nothing.
    QApplication::restoreOverrideCursor();
    const int labelWidth = m_countLabel->width();
    const int labelHeight = m_countLabel->height();
    const int top = height() - labelHeight - 11;
    // Both corners are inclusive: with a button 150 high and a label 30 high, the area covers rows
    // 109 to 139.
    const QRect countRect(QPoint(0, top), QPoint(labelWidth - 1, height() - 11));
    const QPoint pos = event->position().toPoint();
    if (countRect.contains(pos) && !m_countLabel->text().isEmpty()) {
        QFont font(QStringLiteral("Arial"), 13);
        font.setPixelSize(19);
        ZWToolTip::setFont(font);
        const int d = width() > kNarrowTab ? 0 : 10;
        const QPoint global = mapToGlobal(QPoint(labelWidth - 11, top - d));
        const QString text = m_countLabel->text() + tr(" POI Needs to be synced.\n\n\n");
        ZWToolTip::showRedTip(QPoint(global.x() - 40, global.y() - 100), text, nullptr);
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void ZWToolButton::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(kPoiMime)) {
        if (m_bMore)
            emit showMore();
        else
            emit showOther();
    }
    // Not accepted: the drag only opens pages, it never drops here.
    event->ignore();
}

void ZWToolButton::dropEvent(QDropEvent *event)
{
    if (!m_bMore)
        qDebug("received some data drop to the button");
    event->ignore();
}
