// The device-page tool box: page layout, sliding and the device container.
#include "QToolBoxEx.h"

#include "ZWMainDlgInterface.h"
#include "ZWPopupMenu.h"
#include "ZWToolButton.h"
#include "ZWWidget.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>

namespace {
constexpr int kSlideMs = 150;
constexpr int kSlideInMs = 250;
} // namespace

QToolBoxEx::QToolBoxEx(QWidget *parent, ZWMainDlgInterface *owner, int mode)
    : QWidget(parent), m_mode(mode), m_owner(owner)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (m_mode == DeviceContainer && parent)
        setMinimumSize(parent->width(), parent->height());

    m_popup = new ZWPopupMenu(this);
    m_popup->setMinimumWidth(200);
    connect(m_popup, &ZWPopupMenu::dropMimeDataTo, this, &QToolBoxEx::dropMimeDataTo);

    m_shadow = new QFrame(this);
    m_shadow->setObjectName(QStringLiteral("topShadow"));
    m_shadow->setFixedHeight(4);
    // Without tracking, mouseMoveEvent would come only while a button is held.
    setMouseTracking(true);
}

QToolBoxEx::~QToolBoxEx() = default;

ZWWidget *QToolBoxEx::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

QWidget *QToolBoxEx::content(int index) const
{
    ZWWidget *p = page(index);
    return p ? p->content() : nullptr;
}

int QToolBoxEx::indexOfTab(const QObject *tab) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i)->tabButton() == tab)
            return i;
    }
    return -1;
}

// index must be valid: unlike page(), this does no range check.
int QToolBoxEx::tabWidthOf(int index) const
{
    return m_pages.at(index)->tabButton()->width();
}

QSize QToolBoxEx::layoutSize() const
{
    return parentWidget() ? parentWidget()->size() : size();
}

void QToolBoxEx::mouseMoveEvent(QMouseEvent *)
{
    QApplication::restoreOverrideCursor();
}

// Adding a device page leaves m_currentIndex alone. In the container, once m_maxVisible pages
// exist, each further page sends the one being left into the popup, whose rows are the pages other
// than the open one, in page order. onaction relies on that order to turn a row into a page index.
void QToolBoxEx::addItem(QWidget *content, const QString &title, int tabWidth)
{
    auto *item = new ZWWidget(title, this, tabWidth);
    ZWToolButton *tab = item->tabButton();

    if (m_mode != DeviceContainer) {
        tab->setObjectName(QStringLiteral("devicePage_Tab"));
        tab->m_bDrop = false;
        tab->m_bMore = false;
        tab->setAcceptDrops(false);
        m_pages.append(item);
        if (m_pages.size() == 1)
            connect(tab, &ZWToolButton::showOther, this, &QToolBoxEx::onclicked);
        // The page has its size before its content comes (see setContent).
        sizePages();
        item->setContent(content);
        // The first page stays open whatever is added after it.
        ZWToolButton *first = m_pages.first()->tabButton();
        first->setSelected(true);
        m_currentTab = first;
        connect(tab, &QPushButton::clicked, this, &QToolBoxEx::onclicked);
        connect(tab, &ZWToolButton::dropMimeDataTo, this, &QToolBoxEx::dropMimeDataTo);
        return;
    }

    tab->setObjectName(QStringLiteral("deviceContainer_Tab"));
    const int n = int(m_pages.size());
    const int m = m_maxVisible;
    if (n < m) {
        m_pages.append(item);
        m_titles.append(tab->text());
        m_contents.append(content);
        item->setContent(content);
        tab->m_bMore = false;
        tab->m_bDrop = true;
        tab->setAcceptDrops(true);
        connect(tab, &ZWToolButton::showOther, this, &QToolBoxEx::onclicked);
        ZWToolButton *first = m_pages.first()->tabButton();
        first->setSelected(true);
        m_currentTab = first;
        connect(tab, &QPushButton::clicked, this, &QToolBoxEx::onclicked);
        if (ZWToolButton *old = page(m_currentIndex) ? page(m_currentIndex)->tabButton() : nullptr)
            old->setSelected(false);
        m_currentIndex = n;
        tab->setSelected(true);
        m_currentTab = tab;
        return;
    }

    // No page has a popup row yet, so the last two go in together: pages 0 and 1 with the default
    // maximum of 2. With a maximum of 1, i starts at -1 and that round is skipped.
    if (n == m) {
        for (int i = m - 2; i <= m - 1; ++i) {
            if (i < 0)
                continue;
            ZWToolButton *t = m_pages.at(i)->tabButton();
            auto *action = new QAction(t->text(), this);
            m_popup->addAction(action);
            connect(action, &QAction::triggered, this, &QToolBoxEx::onaction);
            makeOtherDevicesTab(i);
            m_pages.at(i)->hide();
            if (i == m - 1) {
                t->m_bMore = true;
                t->m_bDrop = true;
                t->setAcceptDrops(true);
                connect(t, &ZWToolButton::showMore, this, &QToolBoxEx::onmoreclicked);
            }
        }
    } else {
        ZWToolButton *t = m_pages.at(m_currentIndex)->tabButton();
        auto *action = new QAction(t->text(), this);
        const QList<QAction *> actions = m_popup->actions();
        // Puts the page being left back at its place in page order: with pages 0 to 2 and page 0
        // open, the rows are 1 and 2, and the new row goes before both.
        if (m_currentIndex < n - 1 && m_currentIndex < actions.size())
            m_popup->insertAction(actions.at(m_currentIndex), action);
        else
            m_popup->addAction(action);
        connect(action, &QAction::triggered, this, &QToolBoxEx::onaction);
        makeOtherDevicesTab(m_currentIndex);
        m_pages.at(m_currentIndex)->hide();
    }

    m_pages.append(item);
    m_titles.append(tab->text());
    tab->m_bMore = true;
    tab->m_bDrop = true;
    tab->setAcceptDrops(true);
    connect(tab, &ZWToolButton::showMore, this, &QToolBoxEx::onmoreclicked);
    ZWWidget *model = m_pages.at(m - 1);
    item->setFixedSize(model->size());
    item->move(layoutSize().width() - tabWidthOf(m - 1), 0);
    connect(tab, &QPushButton::clicked, this, &QToolBoxEx::onmoreclicked);
    item->setContent(content);
    m_contents.append(content);
    if (ZWToolButton *old = m_pages.at(m_currentIndex)->tabButton())
        old->setSelected(false);
    m_currentIndex = int(m_pages.size()) - 1;
    tab->setSelected(true);
    m_currentTab = tab;
}

void QToolBoxEx::makeOtherDevicesTab(int index)
{
    ZWToolButton *t = m_pages.at(index)->tabButton();
    t->setText(tr("Other Devices"));
    // Drops every receiver of clicked, so the tab no longer slides pages through onclicked and a
    // repeated call leaves a single onmoreclicked connection. The page's own title survives in
    // m_titles.
    disconnect(t, &QPushButton::clicked, nullptr, nullptr);
    connect(t, &QPushButton::clicked, this, &QToolBoxEx::onmoreclicked);
}

void QToolBoxEx::sizePages()
{
    const int n = int(m_pages.size());
    const QSize area = layoutSize();
    // Device pages leave room for all the other tabs: an area 800 wide with four 26-pixel tabs
    // gives 800 - 3 * 26 = 722. The container counts at most m_maxVisible tabs, so five pages with
    // a maximum of 2 get 774.
    const int k = m_mode == DeviceContainer ? qMin(n, m_maxVisible) : n;
    for (int i = 0; i < n; ++i)
        m_pages.at(i)->setFixedSize(area.width() - (k - 1) * tabWidthOf(i), area.height());
}

void QToolBoxEx::resizeEvent(QResizeEvent *event)
{
    const int n = int(m_pages.size());
    const int W = layoutSize().width();
    const bool container = m_mode == DeviceContainer;

    sizePages();

    const int oldWidth = event->oldSize().width();
    // The first resize has an old width of -1, so positions are worked out from scratch. With four
    // 26-pixel device tabs, width 800 and page 1 open, the pages land at 0, 26, 748 and 774.
    if (oldWidth < 0) {
        for (int i = 0; i < n; ++i) {
            const int bw = tabWidthOf(i);
            int x;
            if (!container)
                x = i <= m_currentIndex ? i * bw : W - (n - i) * bw;
            else if (n <= m_maxVisible)
                x = i * bw;
            else
                x = i == m_currentIndex ? 0 : W - bw;
            m_pages.at(i)->move(x, 0);
        }
    } else if (oldWidth > 0) {
        // Later resizes only shift the pages parked at the right, which keeps their distance to
        // that edge: growing from 800 to 900 moves a page from 748 to 848.
        const int delta = width() - oldWidth;
        const bool allButCurrent = container && n > m_maxVisible;
        for (int i = 0; i < n; ++i) {
            const bool atRight = allButCurrent ? i != m_currentIndex : i > m_currentIndex;
            if (atRight)
                m_pages.at(i)->move(m_pages.at(i)->x() + delta, 0);
        }
    }
    m_shadow->setFixedWidth(width());
    QWidget::resizeEvent(event);
}

void QToolBoxEx::slide(QWidget *page, const QPoint &start, const QPoint &end, int durationMs)
{
    // The animation deletes itself when it stops, so no pointer to it is kept.
    auto *animation = new QPropertyAnimation(page, "pos", this);
    animation->setDuration(durationMs);
    animation->setStartValue(start);
    animation->setEndValue(end);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QToolBoxEx::onclicked()
{
    auto *sender = qobject_cast<ZWToolButton *>(this->sender());
    const int i = indexOfTab(sender);
    const int c = m_currentIndex;
    // A failed sender cast also ends here, as index -1, before sender is used.
    if (i < 0 || i == c)
        return;

    sender->setSelected(true);
    if (m_currentTab)
        m_currentTab->setSelected(false);
    m_currentTab = sender;

    const int n = int(m_pages.size());
    const int Wb = width();
    const int duration = m_animated ? kSlideMs : 0;
    // Only the pages between the two tabs move. Going from page 3 back to page 1 with four
    // 26-pixel tabs and width 800 sends pages 2 and 3 from 52 and 78 to 748 and 774; going forward
    // runs the same positions in reverse.
    if (i < c) {
        for (int j = i + 1; j <= c; ++j) {
            const int bw = tabWidthOf(j);
            slide(m_pages.at(j), QPoint(j * bw, 0), QPoint(Wb - (n - j) * bw, 0), duration);
        }
    } else {
        for (int j = c + 1; j <= i; ++j) {
            const int bw = tabWidthOf(j);
            slide(m_pages.at(j), QPoint(Wb - (n - j) * bw, 0), QPoint(j * bw, 0), duration);
        }
    }
    m_currentIndex = i;

    // The owner is called last, when m_currentIndex and m_currentTab already name the new page, so
    // a query from it gets the new state.
    if (!m_owner)
        return;
    if (i == 0)
        m_owner->UnselectAllPOIcheck();
    else
        m_owner->setEditActionsEnabled(false, false, false, false);
}

void QToolBoxEx::onmoreclicked()
{
    auto *sender = qobject_cast<ZWToolButton *>(this->sender());
    // The open page's tab can be connected here too, because onaction restores its text but not
    // its click handler; its clicks do nothing.
    if (!sender || sender == m_currentTab)
        return;
    const int index = indexOfTab(sender);
    if (index < 0)
        return;
    const QWidget *p = m_pages.at(index);
    // A menu that was never shown has no width of its own yet.
    m_popup->adjustSize();
    // Sets the menu's right edge at the page's left edge: a page at 774 and a menu 200 wide give x
    // = 574 in this box.
    m_popup->popup(mapToGlobal(QPoint(p->x() - m_popup->width(), p->y())));
}

void QToolBoxEx::onaction()
{
    auto *chosen = qobject_cast<QAction *>(sender());
    QList<QAction *> actions = m_popup->actions();
    const int k = int(actions.indexOf(chosen));
    const int n = int(m_pages.size());
    const int c = m_currentIndex;
    if (k < 0 || c < 0 || c >= n)
        return;

    // The row of the page being left goes in before the chosen one comes out, because only with
    // both present does a row's number equal its page's. With page 2 of 0 to 3 open and page 0
    // chosen, removing first would leave 1 and 3 and put page 2 after 3.
    auto *back = new QAction(m_titles.value(c), this);
    connect(back, &QAction::triggered, this, &QToolBoxEx::onaction);
    actions.insert(qMin(c, int(actions.size())), back);
    actions.removeAll(chosen);
    m_popup->removeAction(chosen);
    // Deletion waits for the event loop because this slot runs inside the action's own triggered
    // signal.
    chosen->deleteLater();
    for (QAction *a : m_popup->actions())
        m_popup->removeAction(a);
    m_popup->addActions(actions);

    m_pages.at(c)->tabButton()->setText(tr("Other Devices"));
    // One other page stays visible for its "Other Devices" tab: the last page, or page n - 2 while
    // the last is open. Leaving the last page therefore hides n - 2 and keeps the last one shown;
    // leaving another page hides that page itself.
    if (c == n - 1)
        m_pages.at(n - 2)->hide();
    else
        m_pages.at(c)->hide();
    const int Wb = width();
    slide(m_pages.at(c), QPoint(0, 0), QPoint(Wb - tabWidthOf(qMin(1, n - 1)), 0), 0);

    // Rows skip the open page, so from row c on they are one behind: with c = 2, rows 0, 1 and 2
    // are pages 0, 1 and 3.
    const int next = k < c ? k : k + 1;
    if (next >= n)
        return;
    ZWToolButton *tab = m_pages.at(next)->tabButton();
    tab->setSelected(true);
    tab->setCountVisible(true);
    if (m_currentTab) {
        m_currentTab->setCountVisible(false);
        m_currentTab->setSelected(false);
    }
    m_currentTab = tab;
    m_currentIndex = next;
    m_pages.at(next)->show();
    if (next == n - 1)
        m_pages.at(n - 2)->show();
    // The tab read "Other Devices" while its page was in the popup, so its title is put back from
    // m_titles.
    tab->setText(m_titles.value(next));
    slide(m_pages.at(next), QPoint(Wb - tabWidthOf(next), 0), QPoint(0, 0), m_animated ? kSlideInMs : 0);
}
