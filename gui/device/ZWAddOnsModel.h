// The read-only list model of the device pages' lists: the "Additional
// Content" page's content list and the "Device Information" page's loaded
// maps. A SQL query model over the local device database (connection
// "device") that adds the fixed header texts of both lists.
//
// The owner fills it with setQuery, passing a query prepared on "device"
// with its values bound and already executed, and does so again to refresh.
// Nothing can be written through it. GUI thread.
#pragma once

#include <QSqlQueryModel>

class ZWAddOnsModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    // An empty model, owned by parent.
    explicit ZWAddOnsModel(QObject *parent = nullptr);

    // The query's value; an empty variant for an invalid index.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Stores nothing; always false.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Horizontal display texts of sections 0 (" Loaded Maps") and 1
    // ("Downloaded Content"), translated; 0x81 (left, vertically centred) for
    // every alignment request; otherwise the base model's header (the
    // query's field name).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
