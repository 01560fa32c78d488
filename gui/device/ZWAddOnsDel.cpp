// Painting of the device pages' list cells.
#include "ZWAddOnsDel.h"

#include "ZWKitResources.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTableView>

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter;
} // namespace

ZWAddOnsDel::ZWAddOnsDel(QTableView *view, int nameCol)
    : QSqlRelationalDelegate(view)
    , m_pView(view)
    , m_nNameCol(nameCol)
{
    initKitResources();
    // Loaded once and kept for every paint. If the load fails the image stays null, drawImage then
    // paints nothing, and the cell shows without a row image.
    m_rowImage.load(QStringLiteral(":/Resources/u6.png"));
}

// Paints nothing when the cell is neither selected nor given a brush, so the row image drawn
// before it stays visible.
void ZWAddOnsDel::drawBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (option.showDecorationSelected && (option.state & QStyle::State_Selected)) {
        QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        // An enabled cell in a window without the focus takes the inactive highlight; a disabled
        // cell keeps the disabled one whatever the window does.
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        return;
    }
    const QVariant value = index.data(Qt::BackgroundRole);
    if (value.canConvert<QBrush>()) {
        const QPointF oldOrigin = painter->brushOrigin();
        // A textured brush starts at the corner of its own cell. The painter is shared by all
        // cells, so the old origin is put back afterwards.
        painter->setBrushOrigin(option.rect.topLeft());
        painter->fillRect(option.rect, qvariant_cast<QBrush>(value));
        painter->setBrushOrigin(oldOrigin);
    }
}

void ZWAddOnsDel::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    // The image goes first because all later drawing lies over it, the base delegate's included.
    painter->drawImage(cell, m_rowImage, QRect(0, 0, m_rowImage.width(), m_rowImage.height()));

    // Without a view the name is empty, matches neither list, and the cell falls through to the
    // base delegate.
    const QString viewName = m_pView ? m_pView->objectName() : QString();
    const QString text = index.data(Qt::DisplayRole).toString();

    if (index.column() == m_nNameCol && viewName == QLatin1String("mapsView")) {
        painter->save();
        drawBackground(painter, option, index);
        painter->setFont(QFont(QStringLiteral("Arial"), 12));
        painter->drawText(cell, kTextFlags, QStringLiteral("  %1").arg(text));
        // Set after the text is drawn, so grey colours only the line; restore() takes the pen and
        // font back.
        painter->setPen(QColor(Qt::lightGray));
        painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->restore();
        return;
    }

    if (index.column() == 0 && viewName == QLatin1String("loadedMapsView")) {
        painter->save();
        drawBackground(painter, option, index);
        painter->setFont(QFont(QStringLiteral("Arial"), 12));
        painter->drawText(cell, kTextFlags, QStringLiteral("  %1").arg(text));
        const QAbstractItemModel *model = m_pView->model();
        const QString version = model ? model->index(index.row(), 1).data(Qt::DisplayRole).toString() : QString();
        QRect versionRect = cell;
        // Measured while Arial 12 is still set, and before the smaller font replaces it. A name 80
        // pixels wide in a cell starting at 0 puts the version's left edge at 90.
        versionRect.setLeft(cell.left() + painter->fontMetrics().horizontalAdvance(text) + 10);
        painter->setFont(QFont(QStringLiteral("Arial"), 8));
        painter->drawText(versionRect, kTextFlags, version);
        painter->restore();
        return;
    }

    QSqlRelationalDelegate::paint(painter, option, index);
}
