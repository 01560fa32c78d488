// The map-list delegate drawn on the row strip.
#include "ZWListViewDel.h"

#include "ZWDBProxy.h"
#include "ZWKitResources.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

ZWListViewDel::ZWListViewDel(QObject *parent) : QSqlRelationalDelegate(parent)
{
    initKitResources();
}

ZWListViewDel::~ZWListViewDel() = default;

void ZWListViewDel::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view shares this painter between rows, so the font set below must be undone before
    // returning.
    painter->save();
    painter->drawPixmap(option.rect, QPixmap(QStringLiteral(":/Resources/u6.png")));

    const QString name = index.data(Qt::DisplayRole).toString();
    // The leading space is both drawn and measured; the database lookup below uses the bare name.
    const QString shown = QLatin1Char(' ') + name;
    const QFont big(QStringLiteral("Arial"), 12);
    painter->setFont(big);
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter, shown);

    // Runs on each paint of a row, so repaints and scrolling repeat the query.
    ZWDBProxy proxy(QStringLiteral("device"));
    proxy.Select(QStringLiteral("SubMap"), QStringLiteral("name"), name);
    if (proxy.m_query.next()) {
        const QString detail = proxy.m_query.value(3).toString();
        const int textWidth = QFontMetrics(big).horizontalAdvance(shown);
        QRect rect = option.rect;
        // Detail starts 10 pixels after the name: a row at left 0 with an 80 pixel name puts it at
        // 90.
        rect.setLeft(rect.left() + textWidth + 10);
        painter->setFont(QFont(QStringLiteral("Arial"), 8));
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, detail);
    }
    painter->restore();
}
