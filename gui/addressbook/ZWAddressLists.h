// The fixed address lists of the address-book forms and the models behind
// their combo boxes, shared by the page's POI panes and the add-to-address-
// book dialog: the state, province and Brazilian state codes, and the
// make-or-empty rule of a list's model. GUI thread (the models are widgets'
// models).
#pragma once

#include <QList>
#include <QString>

class QObject;
class QStandardItemModel;

namespace ZWAddressLists {

// The codes in list order: the United States' states and territories, the
// Canadian provinces ("LB" and "NL" both stand for Newfoundland and
// Labrador) and the Brazilian states.
QList<QString> usStateCodes();
QList<QString> caProvinceCodes();
QList<QString> brStateCodes();

// model, made on first use with owner as its parent, otherwise emptied; a
// list keeps its one model for its owner's life.
QStandardItemModel *freshModel(QStandardItemModel *&model, QObject *owner);
// One row per text, in order.
void appendRows(QStandardItemModel *model, const QList<QString> &texts);

} // namespace ZWAddressLists
