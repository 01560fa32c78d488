// Painting, style options, tooltips and check-box presses of the
// address-book tree's cells, and the shortening of names.
#include "ZWPOITreeDelegate.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWToolTip.h"
#include "ZWTreeResources.h"
#include "ZWTreeWidget.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

namespace {

// Draws the cells of the address-book tree, answers the mouse over them and collects the rows the
// user ticks or unticks. The work is split by the columns below: pictures and expanding, the name
// with its status icon, and the check box. A press in the box goes from editorEvent() to
// checkRow() or uncheckRow(), which update the store and keep pending marks as row keys in two
// sync and two unsync lists. Tooltips read the sync lists, and clearSync() writes the marks out
// and empties all four.
constexpr int kTypeColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kSyncColumn = 2;
// The status icon and the check box keep this much room to the cell edge.
constexpr int kStatusMargin = 4;
constexpr int kElideMargin = 8;
// Put in front of a child's name as plain text. layoutName() measures the same string, so a change
// of its length carries over to the room left for the name.
const QString kChildIndent = QStringLiteral("     ");
const QString kSuffix = QStringLiteral("...");

// The check box's press area: 21 x 20 centred in the cell (inclusive edges).
QRect checkBoxRect(const QRect &cell)
{
    // For a cell from 0 to 99 across and 0 to 29 down this gives left 39 and top 5, so the area
    // runs from (39, 5) to (59, 24). right() and bottom() of a QRect are the last pixels inside
    // it, which is why 20 and 19 are added for 21 x 20.
    const int left = cell.left() + (cell.right() - cell.left() - 20) / 2;
    const int top = cell.top() + (cell.bottom() - cell.top() - 19) / 2;
    return QRect(QPoint(left, top), QPoint(left + 20, top + 19));
}

// A cell without a check state gives an invalid QVariant, whose toInt() is 0, and so counts as
// Qt::Unchecked.
Qt::CheckState checkStateOf(const QModelIndex &index)
{
    return Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
}

// The cast is valid only for mouse events, so callers must test the event type first.
QPoint eventPos(QEvent *event)
{
    return static_cast<QMouseEvent *>(event)->position().toPoint();
}

} // namespace

// ---- Delegate ----

ZWPOITreeDelegate::ZWPOITreeDelegate(QObject *parent, const QString &connectionName)
    : QStyledItemDelegate(parent)
    , m_connectionName(connectionName)
    , m_ctrlMgr(ZWCtrlMgr::getInstance())
{
    // Comes before the loads, which read their pictures from resource paths; an image loaded
    // before its resource is registered would stay null.
    initTreeResources();
    m_validateImage.load(QStringLiteral(":/Resources/u256.png"));
    m_errorImage.load(QStringLiteral(":/Resources/error.png"));
    m_rowImage.load(QStringLiteral(":/Resources/u6.png"));
    m_selectedImage.load(QStringLiteral(":/Resources/strips_selected2.png"));
    m_checkOnImage.load(QStringLiteral(":/Resources/check_on.png"));
    m_checkOffImage.load(QStringLiteral(":/Resources/check_off.png"));
    m_bothImage.load(QStringLiteral(":/Resources/state_both.png"));
    // Every cell's style options may take one: read once, not per cell.
    m_collapsedArrow = QIcon(QStringLiteral(":/Resources/drop-up.png"));
    m_expandedArrow = QIcon(QStringLiteral(":/Resources/drop-down.png"));
}

ZWPOITreeDelegate::~ZWPOITreeDelegate() = default;

// The view is the QObject parent and is not stored separately. The result is null when the parent
// is not a ZWTreeWidget, which is why the helpers below test it.
ZWTreeWidget *ZWPOITreeDelegate::tree() const
{
    return qobject_cast<ZWTreeWidget *>(parent());
}

// Without a view each row gets 0, so keys can tell rows apart only while the delegate belongs to a
// tree.
quint64 ZWPOITreeDelegate::keyOf(const QModelIndex &item) const
{
    ZWTreeWidget *view = tree();
    return view ? view->keyOf(item) : 0;
}

// The lists hold keys because a QModelIndex must not be kept once rows are added or removed. Keys
// are turned into indexes only when asked for, and the result should be used at once for the same
// reason.
QList<QModelIndex> ZWPOITreeDelegate::itemsOf(const ItemList &list) const
{
    ZWTreeWidget *view = tree();
    return view ? view->itemsOfKeys(list) : QList<QModelIndex>();
}

QList<QModelIndex> ZWPOITreeDelegate::syncList() const
{
    return itemsOf(m_syncList);
}

QList<QModelIndex> ZWPOITreeDelegate::syncCategoryList() const
{
    return itemsOf(m_syncCategoryList);
}

QList<QModelIndex> ZWPOITreeDelegate::unsyncList() const
{
    return itemsOf(m_unsyncList);
}

QList<QModelIndex> ZWPOITreeDelegate::unsyncCategoryList() const
{
    return itemsOf(m_unsyncCategoryList);
}

QSize ZWPOITreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index);
}

int ZWPOITreeDelegate::validateState(const QModelIndex &item) const
{
    ZWTreeWidget *view = tree();
    // Categories have no validation state of their own, so they give 0 and get no icon, as does a
    // row whose id is not set.
    if (!view || view->itemType(item) != ZWTreeWidget::ET_POIItem)
        return 0;
    const QVariant id = view->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole);
    if (!id.isValid())
        return 0;
    // Asked at every paint of every shown row: one value, through a kept
    // statement.
    ZWDBProxy proxy(m_connectionName);
    const qint64 state = proxy.SelectNumber(QStringLiteral("addressbooks"), QStringLiteral("needValidate"),
                                            QStringLiteral("id"), id)
                             .value_or(0);
    // Only 1 and -1 have an icon. A missing row has already become 0 through value_or(), and any
    // other stored number, such as 2, is turned into 0 here.
    return state == 1 || state == -1 ? int(state) : 0;
}

QString ZWPOITreeDelegate::elideText(const QFont &font, int width, const QString &text, const QString &suffix)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The suffix is paid for first. With a width of 100 and a suffix 9 wide, 91 pixels remain for
    // the name.
    const int available = width - metrics.horizontalAdvance(suffix);
    // No room even for the suffix: the suffix alone still says "cut".
    if (available <= 0)
        return suffix;
    // A font may report an average width of 0; the lower bound of 1 keeps the division below
    // valid.
    const int average = qMax(1, metrics.averageCharWidth());
    // A first guess that saves measuring from the first character on. With 91 pixels and an
    // average of 6 it is 15 characters; if each is really 7 wide, the loop below shrinks 15 (105)
    // to 13 (91), which fits. A guess that is too short grows instead, one character at a time.
    int length = qBound(0, available / average, int(text.size()));
    if (length < text.size() && metrics.horizontalAdvance(text.left(length + 1)) < available) {
        ++length;
        while (length < text.size() && metrics.horizontalAdvance(text.left(length + 1)) < available)
            ++length;
    } else {
        while (length > 0 && metrics.horizontalAdvance(text.left(length)) > available)
            --length;
    }
    QString result = text.left(length);
    if (result != text)
        result += suffix;
    return result;
}

QFont ZWPOITreeDelegate::nameFont(const QFont &optionFont)
{
    QFont font(QStringLiteral("Arial"));
    // The point size takes the option font's pixel size; a font given in
    // points keeps its size.
    if (optionFont.pixelSize() > 0)
        font.setPointSize(optionFont.pixelSize());
    else
        font.setPointSizeF(optionFont.pointSizeF());
    return font;
}

// Points into the delegate's own images, so the pointer is good while the delegate lives and must
// not be deleted. Null means no icon, which callers test before they take any room for one.
const QImage *ZWPOITreeDelegate::statusImage(int state) const
{
    if (state == 1)
        return &m_validateImage;
    if (state == -1)
        return &m_errorImage;
    return nullptr;
}

void ZWPOITreeDelegate::layoutName(QTextDocument *document, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QString name = index.data(Qt::DisplayRole).toString();
    // The name gives way to the status icon. In a cell 200 wide, an icon of 16 and the margin of 4
    // leave 180 for the text.
    int textWidth = option.rect.width();
    if (const QImage *icon = statusImage(validateState(index)))
        textWidth -= icon->width() + kStatusMargin;
    const QFont font = nameFont(option.font);
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(font);
    document->setTextWidth(textWidth);
    // A child's indent takes room of its own, so its shortened name still
    // ends in the suffix instead of wrapping out of the cell.
    const bool child = index.parent().isValid();
    const int indent = child ? QFontMetrics(font).horizontalAdvance(kChildIndent) : 0;
    // Continuing with 180, a child whose indent measures 20 has 180 - 8 - 20 = 152 pixels for its
    // name, while a top-level row has 172.
    const QString shown = elideText(font, textWidth - kElideMargin - indent, name, kSuffix);
    if (child)
        document->setPlainText(kChildIndent + shown);
    else
        // Names come from the user and from devices: shown as typed.
        document->setHtml(shown.toHtmlEscaped());
}

void ZWPOITreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    // The background goes first and the selection strip over it, so what the columns draw
    // afterwards lies on top of both.
    painter->drawImage(cell, m_rowImage);
    if (option.state & QStyle::State_Selected)
        painter->drawImage(cell, m_selectedImage);

    if (index.column() == kNameColumn) {
        if (const QImage *icon = statusImage(validateState(index))) {
            const QPoint at(cell.right() - icon->width() - kStatusMargin,
                            cell.top() + (cell.height() - icon->height()) / 2);
            painter->drawImage(at, *icon);
        }
        QTextDocument document;
        layoutName(&document, option, index);
        // The document draws from (0, 0), so the painter is moved to the cell's corner and clipped
        // to its size. Restoring it before the grid lines matters, because those are given in the
        // view's coordinates.
        painter->save();
        painter->translate(cell.topLeft());
        const QRect clip(0, 0, cell.width(), cell.height());
        painter->setClipRect(clip);
        document.drawContents(painter, clip);
        painter->restore();
        painter->save();
        painter->setPen(QColor(Qt::lightGray));
        painter->drawLine(cell.left() - 1, cell.top(), cell.left() - 1, cell.bottom());
        painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        painter->restore();
        return;
    }

    if (index.column() == kSyncColumn) {
        // The ticked image sets the size for all three states; drawing into this rectangle scales
        // the others to it, so the box does not jump when its state changes.
        const QRect box(cell.left() + (cell.width() - m_checkOnImage.width()) / 2,
                        cell.top() + (cell.height() - m_checkOnImage.height()) / 2, m_checkOnImage.width(),
                        m_checkOnImage.height());
        const Qt::CheckState state = checkStateOf(index);
        const QImage &image =
            state == Qt::Checked ? m_checkOnImage : (state == Qt::PartiallyChecked ? m_bothImage : m_checkOffImage);
        painter->drawImage(box, image);
        return;
    }

    painter->save();
    painter->setPen(QColor(Qt::lightGray));
    painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    painter->restore();
    QStyleOptionViewItem copy(option);
    // Keeps the base painting one pixel away from the grid line just drawn at the right edge.
    copy.rect.setRight(copy.rect.right() - 1);
    // Without this flag the base class draws no focus frame around the current cell.
    copy.state &= ~QStyle::State_HasFocus;
    // The base class calls initStyleOption() for the cell, so the picture's place, size and arrow
    // are settled there and not here.
    QStyledItemDelegate::paint(painter, copy, index);
}

void ZWPOITreeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // Must run first: it fills in the features, icon and text that the lines below test and
    // change.
    QStyledItemDelegate::initStyleOption(option, index);
    // The Type column is pictures only: its cell has no room beside the
    // picture for the type number or category name its display text holds.
    if (index.column() == kTypeColumn) {
        option->text.clear();
        option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
    if (option->features & QStyleOptionViewItem::HasCheckIndicator)
        option->rect.translate(5, 0);
    if (!(option->features & QStyleOptionViewItem::HasDecoration))
        return;
    option->decorationAlignment = Qt::AlignHCenter | Qt::AlignVCenter;

    // The base turns a pixmap decoration into the option's icon as well.
    const int kind = index.data(Qt::DecorationRole).userType();
    if (kind != QMetaType::QIcon && kind != QMetaType::QPixmap)
        return;
    const bool expanded = option->state & QStyle::State_Open;
    const QIcon::Mode mode = !(option->state & QStyle::State_Enabled)
                                 ? QIcon::Disabled
                                 : ((option->state & QStyle::State_Selected) ? QIcon::Selected : QIcon::Normal);
    const QIcon::State state = expanded ? QIcon::On : QIcon::Off;
    const QIcon &arrow = expanded ? m_expandedArrow : m_collapsedArrow;
    QRect &rect = option->rect;

    if (index.parent().isValid()) {
        // Moves the left edge so that the picture sits near the middle: in a cell from 0 to 99 it
        // goes to (99 - 27) / 2 = 36.
        rect.setLeft(rect.left() + (rect.right() - rect.left() - 27) / 2);
        // A decoration size of 20 x 20 asks for 23 x 23. actualSize() may return less than that
        // but never more, so a small picture is not enlarged.
        option->decorationSize = option->icon.actualSize(option->decorationSize * 1.15, mode, state);
        return;
    }

    ZWTreeWidget *view = tree();
    const int type = view ? view->itemType(index) : 0;
    // Asked of the row's first column, because in item models the children conventionally hang
    // there and not under the other cells.
    const bool children = index.model()->hasChildren(index.siblingAtColumn(0));
    option->decorationPosition = QStyleOptionViewItem::Left;
    rect.setLeft(rect.left() + (rect.right() - rect.left() - 21) / 2);
    // A top-level row with children shows the arrow in place of its own picture. Without children
    // a category still shows the arrow, while a POI keeps its picture and is moved further right:
    // in a cell from 0 to 99 the edge goes from 39 to 39 + (99 - 39 - 43) / 2 = 47.
    if (children) {
        option->icon = arrow;
    } else if (rect.left() > 0 && type) {
        if (type == ZWTreeWidget::ET_POIItem)
            rect.setLeft(rect.left() + (rect.right() - rect.left() - 43) / 2);
        else if (type == ZWTreeWidget::ET_CategoryItem)
            option->icon = arrow;
    }
    const bool lonePOI = !children && type == ZWTreeWidget::ET_POIItem;
    // From 20 x 20, the picture of a childless POI asks for 23 x 23 and an arrow for 16 x 16.
    option->decorationSize = option->icon.actualSize(option->decorationSize * (lonePOI ? 1.15 : 0.8), mode, state);
}

// ---- Clicks and tooltips ----

bool ZWPOITreeDelegate::childInList(const QModelIndex &category, const ItemList &list, const QModelIndex &except) const
{
    // Looks at direct children only and stops at the first one whose key is on the list. The row
    // passed as except is skipped, so a row being changed does not count for its own category.
    const QAbstractItemModel *rows = category.model();
    for (int i = 0; i < rows->rowCount(category); ++i) {
        const QModelIndex child = rows->index(i, 0, category);
        if (child != except && list.contains(keyOf(child)))
            return true;
    }
    return false;
}

void ZWPOITreeDelegate::checkRow(const QModelIndex &item)
{
    ZWTreeWidget *view = tree();
    const QAbstractItemModel *rows = item.model();
    const QModelIndex category = item.parent();
    if (category.isValid()) {
        const quint64 key = keyOf(item);
        if (m_unsyncList.contains(key)) {
            // Ticking takes back an earlier untick instead of adding a second mark. A row that was
            // unticked and is ticked again thus ends on neither list.
            m_unsyncList.removeAll(key);
            // The category's own mark lasts while another of its children is still on the list.
            // With two children unticked, ticking the first again keeps it and ticking the second
            // removes it.
            if (!childInList(category, m_unsyncList, item)) {
                m_unsyncCategoryList.removeAll(keyOf(category));
                view->setExpanded(category, true);
            }
        } else {
            if (!m_syncCategoryList.contains(keyOf(category))) {
                m_syncCategoryList.append(keyOf(category));
                view->setExpanded(category, true);
            }
            m_syncList.append(key);
        }
        WriteLog(1, "[ZWPOITreeDelegate][editorEvent]item->data(3,ZWTreeWidget::EP_IndexPoiRole)");
        // The first argument selects the update. As used in this class, 1 and 2 belong to ticking,
        // with a category id and a POI id, and 3 and 4 to unticking in the same order, so the
        // number and the kind of id must be changed together.
        m_ctrlMgr->UpdateSyncCloumnFormDB(2, view->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole).toInt(),
                                          m_connectionName);
        return;
    }

    const quint64 key = keyOf(item);
    const int children = rows->rowCount(item);
    if (children > 0) {
        if (m_unsyncCategoryList.contains(key))
            m_unsyncCategoryList.removeAll(key);
        else if (!m_syncCategoryList.contains(key))
            m_syncCategoryList.append(key);
    }
    // Children are collected first and changed in one call after the loop, so the loop reads their
    // states as they were before the press.
    QList<QModelIndex> marked;
    for (int i = 0; i < children; ++i) {
        const QModelIndex child = rows->index(i, 0, item);
        // Ticked and partially ticked children keep their state. Of three children that are
        // unticked, ticked and partial, only the first gets a mark.
        if (view->checkState(child) != Qt::Unchecked)
            continue;
        const quint64 childKey = keyOf(child);
        if (m_unsyncList.contains(childKey))
            m_unsyncList.removeAll(childKey);
        else
            m_syncList.append(childKey);
        marked << child;
    }
    view->setCheckStates(marked, Qt::Checked);
    view->setExpanded(item, true);
    // The stored id sits under a different role for a category than for a POI, so the row type
    // decides both the role and the kind of update.
    if (view->itemType(item) == ZWTreeWidget::ET_CategoryItem) {
        WriteLog(1, "[ZWPOITreeDelegate][editorEvent]set POIs of category sync to 1item->data(0,ZWTreeWidget::EPC_IndexRole)");
        m_ctrlMgr->UpdateSyncCloumnFormDB(1, view->getCategoryItemData(item, ZWTreeWidget::EPC_IndexRole).toInt(),
                                          m_connectionName);
    } else {
        WriteLog(1, "[ZWPOITreeDelegate][editorEvent]set the root layer's POI sync to 1");
        m_ctrlMgr->UpdateSyncCloumnFormDB(2, view->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole).toInt(),
                                          m_connectionName);
    }
}

void ZWPOITreeDelegate::uncheckRow(const QModelIndex &item)
{
    ZWTreeWidget *view = tree();
    const QAbstractItemModel *rows = item.model();
    const QModelIndex category = item.parent();
    if (category.isValid()) {
        const quint64 key = keyOf(item);
        if (m_syncList.contains(key)) {
            // The mirror of checkRow(): a pending tick is taken back, and only a row without one
            // gets an untick mark.
            m_syncList.removeAll(key);
            if (!childInList(category, m_syncList, item)) {
                m_syncCategoryList.removeAll(keyOf(category));
                view->setExpanded(category, true);
            }
        } else {
            if (!m_unsyncCategoryList.contains(keyOf(category))) {
                m_unsyncCategoryList.append(keyOf(category));
                view->setExpanded(category, true);
            }
            m_unsyncList.append(key);
        }
        // Set before the children are counted below; otherwise this row would still count as
        // ticked and its category could never lose its tick.
        view->setCheckState(item, Qt::Unchecked);
        bool checkedLeft = false;
        // Only fully ticked children keep the category ticked, partially ticked ones do not. The
        // loop ends at the first ticked child.
        for (int i = 0; i < rows->rowCount(category) && !checkedLeft; ++i)
            checkedLeft = view->checkState(rows->index(i, 0, category)) == Qt::Checked;
        if (!checkedLeft)
            view->setCheckState(category, Qt::Unchecked);
        WriteLog(1, "[ZWPOITreeDelegate][editorEvent]item->data(3,ZWTreeWidget::EP_IndexPoiRole");
        m_ctrlMgr->UpdateSyncCloumnFormDB(4, view->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole).toInt(),
                                          m_connectionName);
        return;
    }

    const quint64 key = keyOf(item);
    const int children = rows->rowCount(item);
    if (m_syncCategoryList.contains(key))
        m_syncCategoryList.removeAll(key);
    else if (children > 0 && !m_unsyncCategoryList.contains(key))
        m_unsyncCategoryList.append(key);
    QList<QModelIndex> unmarked;
    for (int i = 0; i < children; ++i) {
        const QModelIndex child = rows->index(i, 0, item);
        // Partially ticked children are passed over as well, so unticking a category leaves them
        // partial and puts no mark on them.
        if (view->checkState(child) != Qt::Checked)
            continue;
        const quint64 childKey = keyOf(child);
        if (m_syncList.contains(childKey))
            m_syncList.removeAll(childKey);
        else
            m_unsyncList.append(childKey);
        unmarked << child;
    }
    view->setCheckStates(unmarked, Qt::Unchecked);
    view->setExpanded(item, true);
    if (view->itemType(item) == ZWTreeWidget::ET_CategoryItem) {
        WriteLog(1, "[ZWPOITreeDelegate][editorEvent]item->data(0,ZWTreeWidget::EPC_IndexRole)");
        m_ctrlMgr->UpdateSyncCloumnFormDB(3, view->getCategoryItemData(item, ZWTreeWidget::EPC_IndexRole).toInt(),
                                          m_connectionName);
    } else {
        WriteLog(1, "[ZWPOITreeDelegate][editorEvent]set the root POI sync to 0");
        m_ctrlMgr->UpdateSyncCloumnFormDB(4, view->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole).toInt(),
                                          m_connectionName);
    }
    // For a top-level row the tick goes last, after its children and the store. A child row has
    // set its own above and returned.
    view->setCheckState(item, Qt::Unchecked);
}

void ZWPOITreeDelegate::showTip(const QPoint &pos, const QRect &area, const QString &text) const
{
    ZWTreeWidget *view = tree();
    // An empty text means there is nothing to say, for instance over the status place of a valid
    // row without pending marks, and no balloon is asked for.
    if (!view || text.isEmpty())
        return;
    // The event is in viewport coordinates; the balloon's anchor is the tree.
    const int headerHeight = view->header()->isHidden() ? 0 : view->header()->height();
    // An area that starts at 12 in the viewport starts at 42 in the tree when the header is 30
    // high; a hidden header adds nothing.
    const QRect target = area.translated(0, headerHeight);
    const QPoint at = view->viewport()->mapTo(view, pos);
    ZWToolTip::showText(view, view->window(), at, text, 0, &target);
}

// Sorts the event by column. A true result tells the view that the event is used up, false leaves
// it to the view, and the first two columns return what the base class decides after their own
// work is done.
bool ZWPOITreeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    ZWTreeWidget *view = tree();
    // The pressed row, as its first column stands for it.
    const QModelIndex item = view && view->itemType(index) ? index.siblingAtColumn(0) : QModelIndex();
    const QEvent::Type type = event->type();

    if (index.column() == kTypeColumn) {
        if (type == QEvent::MouseButtonPress && view)
            view->setExpanded(index, !view->isExpanded(index));
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    if (index.column() == kNameColumn) {
        if (type == QEvent::MouseMove && item.isValid()) {
            // The same place where paint() puts the status icon, but measured with the validate
            // image for both states, so the two have to be changed together.
            const QRect status(option.rect.right() - m_validateImage.width() - kStatusMargin,
                               option.rect.top() + (option.rect.height() - m_validateImage.height()) / 2,
                               m_validateImage.width(), m_validateImage.height());
            const QPoint pos = eventPos(event);
            if (status.contains(pos)) {
                QStringList lines;
                const int state = validateState(item);
                if (state == 1)
                    lines << tr("Address needs to be validated.");
                else if (state == -1)
                    lines << tr("There was an error validating\n the address. Please double \ncheck for mistakes.");
                const quint64 key = keyOf(item);
                // The key is looked up in both sync lists because the row may be a category or a
                // POI. This line can appear alone or below the validation text.
                if (m_syncCategoryList.contains(key) || m_syncList.contains(key))
                    lines << tr(" POI Needs to be synced.");
                // Both texts in one balloon: a second balloon would replace the first.
                showTip(pos, status, lines.join(QLatin1Char('\n')));
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    if (index.column() != kSyncColumn || !item.isValid()
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove))
        return false;
    const QRect box = checkBoxRect(option.rect);
    const QPoint pos = eventPos(event);
    // A press beside the box changes no tick; returning false leaves it to the view as an ordinary
    // press on the row.
    if (!box.contains(pos))
        return false;
    const Qt::CheckState state = checkStateOf(index);

    if (type == QEvent::MouseMove) {
        if (state == Qt::Checked)
            showTip(pos, box, tr(" Address needs to be synced."));
        else if (state == Qt::PartiallyChecked)
            showTip(pos, box, tr(" Address synced."));
        return true;
    }

    view->clearSelection();
    // A partial tick stands for an address already synced, as the tooltip above says, so a press
    // only makes the row current and changes neither marks nor store.
    if (state == Qt::PartiallyChecked) {
        view->setCurrentIndex(index);
        return true;
    }
    if (state == Qt::Checked) {
        uncheckRow(item);
        view->setCurrentIndex(index);
        return true;
    }
    // An empty category has no POI to sync, so it gets no tick, no mark and no update.
    if (!item.parent().isValid() && view->itemType(item) == ZWTreeWidget::ET_CategoryItem
        && !model->hasChildren(item)) {
        WriteLog(1, "[ZWPOITreeDelegate][editorEvent]--the %s no childItem need not set checked state",
                 item.siblingAtColumn(kNameColumn).data().toString().toUtf8().constData());
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    checkRow(item);
    // checkRow() handles the marks, the children and the store but leaves the tick of the pressed
    // row to this line. uncheckRow() sets that itself, so its branch above has no such call.
    view->setCheckState(item, Qt::Checked);
    view->setCurrentIndex(index);
    // Reports the press as handled, so the base class does not toggle the check state once more.
    return true;
}

// ---- Writing the collected marks ----

void ZWPOITreeDelegate::clearSync()
{
    // The keys are turned into indexes before the loop, which reads each row's id from the tree.
    const QList<QModelIndex> marked = syncList();
    WriteLog(1, "[ZWPOITreeDelegate][clearSync]m_syncList size : %d", int(marked.size()));
    // May be null, but then both lists come back empty and neither loop touches it.
    ZWTreeWidget *view = tree();
    for (const QModelIndex &item : marked) {
        const QVariant id = view->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole);
        WriteLog(1, "[ZWPOITreeDelegate][clearSync] set id : %d sync to 1", id.toInt());
        ZWDBProxy proxy(m_connectionName);
        proxy.m_strTable = QStringLiteral("addressbooks");
        proxy.Update(QStringLiteral("sync"), 1, QStringLiteral("id"), id);
    }
    // Cleared only after the loop, because the rows to write were found through this list. The
    // category marks have no write of their own: their children's rows carry the sync value.
    m_syncList.clear();
    m_syncCategoryList.clear();
    // The list is returned by value and the range-based loop keeps that copy until it ends.
    for (const QModelIndex &item : unsyncList()) {
        ZWDBProxy proxy(m_connectionName);
        proxy.m_strTable = QStringLiteral("addressbooks");
        proxy.Update(QStringLiteral("sync"), 0, QStringLiteral("id"),
                     view->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole));
    }
    // With all four lists empty, the next press in a check box starts a new set of marks.
    m_unsyncList.clear();
    m_unsyncCategoryList.clear();
}
