// Expandable header rows with arrow icons; texts in columns 1 to 5 only.
#include "ZWStyleItemDel.h"

#include "ZWKitResources.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTreeView>

namespace {
// Draws tree cells by filling the style option itself instead of using the base's version. Both
// paint() and sizeHint() go to the base class, which calls the virtual initStyleOption() on its
// own copy of the option, so painting and measuring agree. There the model's roles are turned into
// font, colours, check state, icon and text, while editorEvent() handles opening and closing rows
// in column 0, which gets no text.
constexpr int kFirstTextColumn = 1;
constexpr int kLastTextColumn = 5;
} // namespace

ZWStyleItemDel::ZWStyleItemDel(QObject *parent) : QStyledItemDelegate(parent)
{
    initKitResources();
}

ZWStyleItemDel::~ZWStyleItemDel() = default;

void ZWStyleItemDel::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QSize ZWStyleItemDel::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index);
}

bool ZWStyleItemDel::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (index.column() == 0 && event->type() == QEvent::MouseButtonPress) {
        // The view is found through the delegate's parent; with a parent of another kind the press
        // toggles nothing. The base still gets the event afterwards, so check boxes keep working.
        if (auto *view = qobject_cast<QTreeView *>(parent()))
            view->setExpanded(index, !view->isExpanded(index));
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void ZWStyleItemDel::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QVariant value = index.data(Qt::FontRole);
    if (value.isValid() && !value.isNull()) {
        // Attributes set in the item's font win, and those it leaves unset come from the view's
        // font. The metrics must follow, or the text would be measured with the old font.
        option->font = qvariant_cast<QFont>(value).resolve(option->font);
        option->fontMetrics = QFontMetrics(option->font);
    }
    value = index.data(Qt::TextAlignmentRole);
    if (value.isValid() && !value.isNull())
        option->displayAlignment = Qt::Alignment(value.toInt());
    value = index.data(Qt::ForegroundRole);
    if (value.canConvert<QBrush>())
        option->palette.setBrush(QPalette::Text, qvariant_cast<QBrush>(value));

    option->index = index;
    value = index.data(Qt::CheckStateRole);
    if (value.isValid() && !value.isNull()) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = static_cast<Qt::CheckState>(value.toInt());
    }

    value = index.data(Qt::DecorationRole);
    if (value.isValid() && !value.isNull()) {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationPosition = QStyleOptionViewItem::Right;
        switch (value.userType()) {
        case QMetaType::QPixmap: {
            const QPixmap pixmap = qvariant_cast<QPixmap>(value);
            option->icon = QIcon(pixmap);
            // The logical size is used, so a 32 x 32 pixmap with a device pixel ratio of 2 takes
            // 16 x 16 in the cell.
            option->decorationSize = pixmap.deviceIndependentSize().toSize();
            break;
        }
        case QMetaType::QColor: {
            // A colour becomes a filled swatch of the decoration size the view passed in.
            QPixmap pixmap(option->decorationSize);
            pixmap.fill(qvariant_cast<QColor>(value));
            option->icon = QIcon(pixmap);
            break;
        }
        case QMetaType::QIcon: {
            const bool open = option->state & QStyle::State_Open;
            // On a top-level row the model's icon serves only as the sign that an arrow is wanted;
            // its picture is not drawn. A top-level row whose decoration is a pixmap, colour or
            // image keeps that and gets no arrow.
            if (index.parent().isValid()) {
                option->icon = qvariant_cast<QIcon>(value);
            } else {
                option->decorationPosition = QStyleOptionViewItem::Left;
                option->icon = QIcon(open ? QStringLiteral(":/Resources/arrow_down.png")
                                          : QStringLiteral(":/Resources/arrow_up.png"));
            }
            QIcon::Mode mode = QIcon::Normal;
            if (!(option->state & QStyle::State_Enabled))
                mode = QIcon::Disabled;
            else if (option->state & QStyle::State_Selected)
                mode = QIcon::Selected;
            // The view's decoration size is the upper limit here; an icon with only smaller
            // pictures shrinks it, so no empty space is reserved.
            option->decorationSize =
                option->icon.actualSize(option->decorationSize, mode, open ? QIcon::On : QIcon::Off);
            break;
        }
        case QMetaType::QImage: {
            const QImage image = qvariant_cast<QImage>(value);
            option->icon = QIcon(QPixmap::fromImage(image));
            option->decorationSize = image.deviceIndependentSize().toSize();
            break;
        }
        default:
            break;
        }
    }

    // Leaving HasDisplay unset is what keeps the text of column 0, or of column 6 and up, from
    // being drawn.
    if (index.column() >= kFirstTextColumn && index.column() <= kLastTextColumn) {
        value = index.data(Qt::DisplayRole);
        if (value.isValid() && !value.isNull()) {
            option->features |= QStyleOptionViewItem::HasDisplay;
            option->text = displayText(value, option->locale);
            // This runs after the foreground role was applied, so white replaces the model's own
            // text colour on cells with children.
            if (index.model() && index.model()->hasChildren(index))
                option->palette.setBrush(QPalette::Text, QBrush(QColor(255, 255, 255)));
        }
    }

    // A missing background role yields an empty brush, which paints nothing.
    option->backgroundBrush = qvariant_cast<QBrush>(index.data(Qt::BackgroundRole));
}
