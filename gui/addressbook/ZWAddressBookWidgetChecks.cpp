// The address-book page's checks before a POI of its POI pane is stored:
// a name, street 1 and city, and no stored row with the same name and
// address. Each refusal shows its box and answers true; the save then
// writes nothing. A field that shows its caption counts as empty; a typed
// value equal to a caption is a value.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWAddressLists.h"
#include "ZWDBProxy.h"
#include "ZWMessageBox.h"
#include "ZWTreeWidget.h"

#include <QComboBox>
#include <QLineEdit>

bool ZWAddressBookWidget::IsAddressEmpty(QString street, QString City)
{
    const QStringList missing = ZWAddressLists::missingFields({{street, tr("Street 1")}, {City, tr("City")}});
    if (missing.isEmpty())
        return false;
    for (const QString &field : std::as_const(missing))
        WriteLog(1, "[ZWAddressBookWidget][IsAddressEmpty]--invalidate address field = %s ",
                 field.toLatin1().constData());
    runBoxOver(this, ZWAddressLists::missingFieldsText(tr("Please fill in the following field(s):<br><br>"), missing),
               ZWMessageBox::INFO_TYPE);
    return true;
}

bool ZWAddressBookWidget::IsPOIandCategoryChoose(int POItype, int CategoryType)
{
    WriteLog(1, "[ZWAddressBookWidget][IsPOIandCategoryChoose]entry");
    QStringList missing;
    if (POItype == 0)
        missing << tr("Address Icon");
    if (CategoryType == 0)
        missing << tr("Add to Category");
    if (missing.isEmpty()) {
        WriteLog(1, "[ZWAddressBookWidget][IsPOIandCategoryChoose]end");
        return false;
    }
    for (const QString &field : std::as_const(missing))
        WriteLog(1, "[ZWAddressBookWidget][IsPOIandCategoryChoose]--invalidate address field = %s ",
                 field.toLatin1().constData());
    runBoxOver(this, ZWAddressLists::missingFieldsText(tr("Please fill in the following field(s):<br><br>"), missing),
               ZWMessageBox::INFO_TYPE);
    return true;
}

bool ZWAddressBookWidget::showWarringMsgIfNeed(ZWDBProxy *m_sql)
{
    WriteLog(1, "[ZWAddressBookWidget][showWarringMsgIfNeed]");
    if (isBrazil())
        WriteLog(1, "[ZWAddressBookWidget][showWarringMsgIfNeed]Brzail SKU");
    QLineEdit *nameField = editionField("edtName");
    const QString name = poiValue("edtName");
    const QString street = poiValue("edtAddress1");
    const QString city = poiValue("edtCity");
    const QString state = editionPOIPane()->findChild<QComboBox *>(QStringLiteral("cbStateType"))->currentText();

    if (name.isEmpty()) {
        runBox(tr("<p align=center><font size=4><br><br>Please input Address Name."), ZWMessageBox::INFO_TYPE);
        nameField->selectAll();
        nameField->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (IsAddressEmpty(street, city))
        return true;
    if (!m_sql)
        return false;

    // Compared trimmed first; only when that finds nothing, as typed. The
    // rows of every serial count, but not those of the entry being edited
    // (its copies share its id): an entry is no duplicate of itself.
    QVariant editedId;
    if (m_modifyMode) {
        const QModelIndex item = m_tree->currentItem();
        if (m_tree->itemType(item) == ZWTreeWidget::ET_POIItem)
            editedId = m_tree->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole);
    }
    const auto nextOther = [&] {
        while (m_sql->m_query.next()) {
            if (!editedId.isValid() || m_sql->value(QStringLiteral("id")).toString() != editedId.toString())
                return true;
        }
        return false;
    };
    const QString table = QStringLiteral("addressbooks");
    m_sql->Select4filter(table, QStringLiteral("name"), name.trimmed(), QStringLiteral("address1"), street.trimmed(),
                         QStringLiteral("city"), city.trimmed(), QStringLiteral("state"), state.trimmed());
    bool found = nextOther();
    if (!found) {
        m_sql->Select4filter(table, QStringLiteral("name"), name, QStringLiteral("address1"), street,
                             QStringLiteral("city"), city, QStringLiteral("state"), state);
        found = nextOther();
    }
    // Only the first matching row counts, and only with the same street 2.
    if (!found || m_sql->value(QStringLiteral("address2")).toString() != poiValue("edtAddress2")) {
        WriteLog(1, "[ZWAddressBookWidget][showWarringMsgIfNeed]end");
        return false;
    }
    if (m_modifyMode) {
        const QString rowName = m_sql->value(QStringLiteral("name")).toString();
        const QString zip = m_sql->value(QStringLiteral("zipCode")).toString();
        const QString phone = m_sql->value(QStringLiteral("phone")).toString();
        WriteLog(1, "[ZWAddressBookWidget][showWarringMsgIfNeed]modify mode name=%s ZIPCODE=%s phone=%s",
                 rowName.toLatin1().constData(), zip.toLatin1().constData(), phone.toLatin1().constData());
        if (zip != poiValue("edtZipCode") || phone != poiValue("edtPhone"))
            return false;
    }
    runBox(tr("<p align=center><font size=4><br><br>An entry with that name and address already exists. Please use "
              "a different name and address."),
           ZWMessageBox::INFO_TYPE);
    return true;
}
