// The fixed address lists of the address-book forms and the models behind
// their combo boxes, shared by the page's POI panes and the add-to-address-
// book dialog: the state, province and Brazilian state codes, and the
// make-or-empty rule of a list's model, and the fields-to-fill-in rule of
// their checks before a save. GUI thread (the models are widgets'
// models).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QObject;
class QStandardItemModel;

namespace ZWAddressLists {

// The codes in list order: the United States' states and territories, the
// Canadian provinces ("LB" and "NL" both stand for Newfoundland and
// Labrador) and the Brazilian states.
QList<QString> usStateCodes();
QList<QString> caProvinceCodes();
QList<QString> brStateCodes();

// The four lists of an edition's forms, each replaced: with Brazil the one
// country brazilName and the Brazilian states, otherwise usName and caName
// with the states and the provinces; the lists not used are left empty. The
// names come translated in the caller's context.
void loadCountryState(bool brazil, const QString &brazilName, const QString &usName, const QString &caName,
                      QList<QString> &countries, QList<QString> &usStates, QList<QString> &caProvinces,
                      QList<QString> &brStates);

// model, made on first use with owner as its parent, otherwise emptied; a
// list keeps its one model for its owner's life.
QStandardItemModel *freshModel(QStandardItemModel *&model, QObject *owner);
// One row per text, in order.
void appendRows(QStandardItemModel *model, const QList<QString> &texts);

// The captions of the (value, caption) fields whose value is empty, in
// order: what a save still needs. A field that shows its caption holds the
// empty value; a typed value equal to its caption is a value.
QStringList missingFields(const QList<QPair<QString, QString>> &fields);
// The box that asks for them: heading, then each caption and "<br>".
QString missingFieldsText(const QString &heading, const QStringList &missing);

} // namespace ZWAddressLists
