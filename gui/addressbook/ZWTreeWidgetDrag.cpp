// The address-book tree's drag and drop between the trees of two device
// pages. The payload ("text/zw-poi", a QDataStream in the Qt 4.8 format so
// its bytes never depend on the Qt in use) carries the source tree's
// connection name and, per dragged item, a tag, an id and the category's
// name and memo. The receiving tree reads the rows by id from its own
// connection and copies them as new rows with sync 0; only the first
// record is used. A drag never leaves its own tree and never removes
// anything from it.
#include "ZWTreeWidget.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"

#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QSqlRecord>

namespace {
const QString kAddressBooks = QStringLiteral("addressbooks");
const QString kCategories = QStringLiteral("poicategories");
const QString kPOITag = QStringLiteral("POI");
const QString kCategoryTag = QStringLiteral("CATEGORY");
// The icon a top-level category drags with.
constexpr int kCategoryIcon = 30;

struct DropRecord
{
    QString tag;
    qint32 id = 0;
    QString name;
    QString memo;
};

// The records of a payload; false when it is not whole: every field of
// every record must be there, and at least one record.
bool readPayload(const QByteArray &bytes, QList<DropRecord> *records)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    QString owner;
    in >> owner;
    while (in.status() == QDataStream::Ok && !in.atEnd()) {
        DropRecord record;
        in >> record.tag >> record.id >> record.name >> record.memo;
        if (in.status() == QDataStream::Ok)
            records->append(record);
    }
    return in.status() == QDataStream::Ok && !records->isEmpty();
}
} // namespace

QString ZWTreeWidget::poiMimeType()
{
    return QStringLiteral("text/zw-poi");
}

QStringList ZWTreeWidget::mimeTypes() const
{
    WriteLog(1, "[ZWTreeWidget][mimeTypes]");
    return {poiMimeType()};
}

QMimeData *ZWTreeWidget::mimeData(const QList<QModelIndex> &items) const
{
    WriteLog(1, "[ZWTreeWidget][mimeData]items size = %d", int(items.size()));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << m_connectionName;
    for (const QModelIndex &item : items) {
        const QModelIndex category = item.parent();
        if (category.isValid() || itemType(item) == ET_POIItem) {
            // A POI without category names no category.
            WriteLog(1, "[ZWTreeWidget][mimeData] poi item");
            out << kPOITag << qint32(getPOIItemData(item, EP_IndexPoiRole).toInt());
            out << (category.isValid() ? getCategoryItemData(category, EPC_NameRole).toString() : QStringLiteral(""));
            out << (category.isValid() ? getCategoryItemData(category, EPC_MemoRole).toString() : QStringLiteral(""));
        } else {
            WriteLog(1, "[ZWTreeWidget][mimeData] category item");
            out << kCategoryTag << qint32(getCategoryItemData(item, EPC_IndexRole).toInt())
                << getCategoryItemData(item, EPC_NameRole).toString()
                << getCategoryItemData(item, EPC_MemoRole).toString();
        }
    }
    auto *data = new QMimeData;
    data->setData(poiMimeType(), bytes);
    return data;
}

QPixmap ZWTreeWidget::dragPixmap(const QModelIndex &item) const
{
    if (!itemType(item))
        return QPixmap();
    const int index = item.parent().isValid() || itemType(item) != ET_CategoryItem
                          ? getPOIItemData(item, EP_PoiTypePoiRole).toInt() - 1
                          : kCategoryIcon;
    if (index < 0 || index >= m_iconList.size())
        return QPixmap();
    const QPixmap &icon = m_iconList.at(index);
    QPixmap picture(icon.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, icon);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 150));
    painter.end();
    return picture;
}

void ZWTreeWidget::startDrag(Qt::DropActions)
{
    WriteLog(1, "[ZWTreeWidget][startDrag]");
    const QModelIndex item = currentItem();
    if (!item.isValid())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(selectedItems()));
    const QPixmap picture = dragPixmap(item);
    if (!picture.isNull())
        drag->setPixmap(picture);
    // The source keeps its entries whatever the target did.
    drag->exec(Qt::MoveAction);
    emit dragFinished();
}

void ZWTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
}

int ZWTreeWidget::storeDroppedCopy(const QSqlRecord &row, int category)
{
    // Every copy is a new entry with an id no row has.
    const int id = m_ctrlMgr->getMaxid(m_connectionName, 1);
    static const char *const kCopied[] = {"poitype", "name",  "address1", "address2", "city", "state", "country",
                                          "zipCode", "phone", "type",     "lon",      "lat",  "uid",   "SN"};
    QStringList columns{QStringLiteral("id"), QStringLiteral("sync"), QStringLiteral("poicategory")};
    QList<QVariant> values{id, 0, category};
    for (const char *column : kCopied) {
        columns << QLatin1String(column);
        values << row.value(QLatin1String(column));
    }
    ZWDBProxy proxy(m_connectionName);
    return proxy.InsertRecord(kAddressBooks, columns, values) ? id : 0;
}

QModelIndex ZWTreeWidget::addDroppedPOI(const QSqlRecord &row, int id, int category, const QModelIndex &parent)
{
    const auto v = [&row](const char *column) { return row.value(QLatin1String(column)); };
    return addPOIItem(parent,
                      {{EP_IndexPoiRole, id},
                       {EP_NamePoiRole, v("name")},
                       {EP_PoiTypePoiRole, m_ctrlMgr->transferToIDformPOIid(v("poitype"), v("type"), m_connectionName)},
                       {EP_Address1PoiRole, v("address1")},
                       {EP_Address2PoiRole, v("address2")},
                       {EP_CityPoiRole, v("city")},
                       {EP_StatePoiRole, v("state")},
                       {EP_CountryPoiRole, v("country")},
                       {EP_ZipCodePoiRole, v("zipCode")},
                       {EP_PhonePoiRole, v("phone")},
                       {EP_CategoryPoiRole, category},
                       {EP_SyncPoiRole, 0},
                       {EP_TypePoiRole, v("type")}},
                      Qt::Unchecked);
}

int ZWTreeWidget::storeDroppedCategory(const QString &name, const QString &memo)
{
    // The next free id, as every other new category gets: POIs without
    // category share the top level, so the count of its items is no id.
    const int id = m_ctrlMgr->getMaxid(m_connectionName, 0);
    ZWDBProxy proxy(m_connectionName);
    proxy.m_strTable = kCategories;
    // A text the payload left null is stored empty, as every memo is.
    const QString storedMemo = memo.isNull() ? QStringLiteral("") : memo;
    return proxy.Insert({id, name, storedMemo, 0}, false) ? id : 0;
}

QModelIndex ZWTreeWidget::addDroppedCategory(int id, const QString &name, const QString &memo)
{
    const QModelIndex category = addCategoryItem(id, name, memo);
    emit refreshCategory(name);
    return category;
}

bool ZWTreeWidget::dropMimeData(const QModelIndex &, int index, const QMimeData *data, Qt::DropAction action)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !data->hasFormat(poiMimeType()))
        return false;
    qDebug().noquote() << QStringLiteral("index=%1").arg(index);
    const QByteArray payload = data->data(poiMimeType());
    QList<DropRecord> records;
    if (!readPayload(payload, &records)) {
        WriteLog(1, "[ZWTreeWidget][dropMimeData]--damaged payload refused");
        return false;
    }
    // The copy finds its category among all of the tree's.
    whenFilled([this, payload] { dropPayload(payload); });
    return true;
}

bool ZWTreeWidget::dropPayload(const QByteArray &payload)
{
    QList<DropRecord> records;
    if (!readPayload(payload, &records))
        return false;
    const DropRecord &record = records.first();
    QModelIndex target = findCategory(record.name);
    const auto targetId = [this](const QModelIndex &category) {
        return getCategoryItemData(category, EPC_IndexRole).toInt();
    };

    if (record.tag == kPOITag) {
        WriteLog(1, "[ZWTreeWidget][dropMimeData]--drag POI");
        QSqlRecord row;
        {
            ZWDBProxy source(m_connectionName);
            source.Select(kAddressBooks, QStringLiteral("id"), record.id);
            if (!source.m_query.next())
                return true;
            row = source.m_query.record();
        }
        // A POI without category stays without one; any other finds its
        // category by name, or brings it along.
        int category = 0;
        QModelIndex parent;
        if (target.isValid()) {
            category = targetId(target);
            parent = target;
        } else if (!record.name.isEmpty()) {
            category = storeDroppedCategory(record.name, record.memo);
            if (category == 0)
                return true;
        }
        // Without a copy a new category shows with the next refill only.
        const int id = storeDroppedCopy(row, category);
        if (id == 0)
            return true;
        if (category != 0 && !parent.isValid())
            parent = addDroppedCategory(category, record.name, record.memo);
        const QModelIndex item = addDroppedPOI(row, id, category, parent);
        if (parent.isValid())
            setExpanded(parent, true);
        setCurrentItem(item);
        return true;
    }

    if (record.tag == kCategoryTag) {
        WriteLog(1, "[ZWTreeWidget][dropMimeData]--drag CATEGORY");
        if (!target.isValid()) {
            const int id = storeDroppedCategory(record.name, record.memo);
            if (id == 0)
                return true;
            target = addDroppedCategory(id, record.name, record.memo);
        }
        // Read whole before the copies: with one database for both pages
        // the copies may land in the very category being read.
        QList<QSqlRecord> rows;
        {
            ZWDBProxy source(m_connectionName);
            source.Select(kAddressBooks, QStringLiteral("poicategory"), record.id);
            while (source.m_query.next())
                rows.append(source.m_query.record());
        }
        const int category = targetId(target);
        for (const QSqlRecord &row : std::as_const(rows)) {
            // A copy that could not be stored gets no row; the others go on.
            if (const int id = storeDroppedCopy(row, category))
                addDroppedPOI(row, id, category, target);
        }
        setCurrentItem(target);
    }
    return true;
}
