// Header texts and the read-only rule of the device pages' list model.
#include "ZWAddOnsModel.h"

ZWAddOnsModel::ZWAddOnsModel(QObject *parent)
    : QSqlQueryModel(parent)
{
}

QVariant ZWAddOnsModel::data(const QModelIndex &index, int role) const
{
    // A negative row or column, or an index without a model, ends here and never reaches the
    // query.
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    return QSqlQueryModel::data(index, role);
}

bool ZWAddOnsModel::setData(const QModelIndex &, const QVariant &, int)
{
    return false;
}

QVariant ZWAddOnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Both lists share these texts by section number. The content list hides its column 0, so its
    // visible name column, section 1, shows the second text.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return tr(" Loaded Maps");
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 1)
        return tr("Downloaded Content");
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QSqlQueryModel::headerData(section, orientation, role);
}
