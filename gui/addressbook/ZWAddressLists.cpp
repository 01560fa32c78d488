// The fixed address codes, the list models and the fields-to-fill-in rule
// of the address-book forms.
#include "ZWAddressLists.h"

#include <QStandardItemModel>

namespace {
const char *const kUsStates[] = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DC", "DE", "FL", "GA",
                                 "HI", "ID", "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA",
                                 "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY",
                                 "NC", "ND", "OH", "OK", "OR", "PA", "PR", "RI", "SC", "SD", "TN",
                                 "TX", "UT", "VT", "VA", "VI", "WA", "WV", "WI", "WY"};
const char *const kCaProvinces[] = {"AB", "BC", "MB", "NB", "LB", "NL", "NS", "ON", "PE", "QC", "SK", "NT", "NU", "YT"};
// Some codes also stand in kUsStates, such as "AL", "MA" and "PA", so a code identifies a state
// only together with its country.
const char *const kBrStates[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MT", "MS", "PA",
                                 "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// N is deduced from the array itself, so a code added to a table needs no count changed; a plain
// pointer would not compile here.
template <size_t N>
QList<QString> codes(const char *const (&list)[N])
{
    QList<QString> out;
    out.reserve(int(N));
    for (const char *code : list)
        out.append(QString::fromLatin1(code));
    return out;
}
} // namespace

namespace ZWAddressLists {

QList<QString> usStateCodes()
{
    return codes(kUsStates);
}

QList<QString> caProvinceCodes()
{
    return codes(kCaProvinces);
}

QList<QString> brStateCodes()
{
    return codes(kBrStates);
}

void loadCountryState(bool brazil, const QString &brazilName, const QString &usName, const QString &caName,
                      QList<QString> &countries, QList<QString> &usStates, QList<QString> &caProvinces,
                      QList<QString> &brStates)
{
    // The names are references read after this clearing, so they must not refer to elements of
    // these lists.
    countries.clear();
    usStates.clear();
    caProvinces.clear();
    brStates.clear();
    if (brazil) {
        countries.append(brazilName);
        brStates = brStateCodes();
    } else {
        countries.append(usName);
        countries.append(caName);
        usStates = usStateCodes();
        caProvinces = caProvinceCodes();
    }
}

// model is the caller's own pointer and must start out null; owner counts only on the call that
// creates the model. Emptying in place keeps views attached to the same object.
QStandardItemModel *freshModel(QStandardItemModel *&model, QObject *owner)
{
    if (model)
        model->clear();
    else
        model = new QStandardItemModel(owner);
    return model;
}

// Adds below existing rows, so a refill goes through freshModel first. The model takes ownership
// of the items.
void appendRows(QStandardItemModel *model, const QList<QString> &texts)
{
    for (const QString &text : texts)
        model->appendRow(new QStandardItem(text));
}

// Only an empty value counts as missing; a single space passes. ("", "Name") and ("x", "City")
// give just "Name".
QStringList missingFields(const QList<QPair<QString, QString>> &fields)
{
    QStringList missing;
    for (const auto &[value, caption] : fields)
        if (value.isEmpty())
            missing << caption;
    return missing;
}

// No break is put after heading: "Fill in:<br>" with "Name" ends as "Fill in:<br>Name<br>".
QString missingFieldsText(const QString &heading, const QStringList &missing)
{
    QString text = QStringLiteral("<p align=center><font size=4><br><br>%1").arg(heading);
    for (const QString &field : missing)
        text += field + QStringLiteral("<br>");
    return text;
}

} // namespace ZWAddressLists
