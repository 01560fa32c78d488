// The address-book page's four lists of each POI pane: state or province,
// country, POI type and category.
//
// The country and state lists are fixed by the edition ("Brazil", compared
// exactly, or the United States and Canada); the type and category lists
// come from the page's address-book database. Each model is made once with
// the page as parent and afterwards only cleared and refilled, so the lists
// keep their models for the page's life; a refill leaves each list at its
// first row, and whoever shows an entry selects its values again.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWAddressLists.h"
#include "ZWDBProxy.h"

#include "ui_addPOIBrazilForm.h"
#include "ui_addPOIForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QStandardItemModel>

using ZWAddressLists::appendRows;
using ZWAddressLists::freshModel;

bool ZWAddressBookWidget::isBrazil() const
{
    return m_sku == QLatin1String("Brazil");
}

void ZWAddressBookWidget::loadCountryState()
{
    WriteLog(1, "[ZWAddressBookWidget][loadCountryState]");
    ZWAddressLists::loadCountryState(isBrazil(), tr("Brazil"), tr("United States"), tr("Canada"), m_countryNames,
                                     m_usStates, m_caProvinces, m_brStates);
}

void ZWAddressBookWidget::setupCountryStateTypeModel()
{
    WriteLog(1, "[ZWAddressBookWidget][setupCountryStateTypeModel]");
    loadCountryState();
    freshModel(m_countryModel, this);
    if (isBrazil()) {
        // The Brazil pane shows a fixed country line; the POI pane's lists
        // stay as they are.
        freshModel(m_stateModel, this);
        m_brazilUi->cbStateType->clear();
        appendRows(m_stateModel, m_brStates);
        m_brazilUi->cbStateType->setModel(m_stateModel);
        return;
    }
    m_poiUi->cbCountryType->clear();
    for (const QString &name : std::as_const(m_countryNames)) {
        WriteLog(1, "[ZWAddressBookWidget][setupCountryStateTypeModel]%s", name.toLatin1().constData());
        m_countryModel->appendRow(new QStandardItem(name));
    }
    m_poiUi->cbCountryType->setModel(m_countryModel);
    // A POI stores the untranslated name: the rows find it by their user data.
    m_poiUi->cbCountryType->setItemData(0, QStringLiteral("United States"), Qt::UserRole);
    m_poiUi->cbCountryType->setItemData(1, QStringLiteral("Canada"), Qt::UserRole);

    freshModel(m_stateModel, this);
    m_poiUi->cbStateType->clear();
    appendRows(m_stateModel, m_usStates);
    m_poiUi->cbStateType->setModel(m_stateModel);
}

QList<QString> ZWAddressBookWidget::statesOf(const QString &stored) const
{
    if (stored == QLatin1String("United States"))
        return ZWAddressLists::usStateCodes();
    if (stored == QLatin1String("Canada"))
        return ZWAddressLists::caProvinceCodes();
    if (stored == QLatin1String("Brazil"))
        return ZWAddressLists::brStateCodes();
    return isBrazil() ? m_brStates : m_usStates;
}

void ZWAddressBookWidget::fillStates(QComboBox *list, const QList<QString> &states)
{
    freshModel(m_stateModel, this);
    list->clear();
    appendRows(m_stateModel, states);
    list->setModel(m_stateModel);
}

void ZWAddressBookWidget::showBrazilPaneCountry(const QString &stored)
{
    m_paneCountry = stored.isEmpty() ? QStringLiteral("Brazil") : stored;
    QString shown = m_paneCountry;
    if (m_paneCountry == QLatin1String("United States"))
        shown = tr("United States");
    else if (m_paneCountry == QLatin1String("Canada"))
        shown = tr("Canada");
    else if (m_paneCountry == QLatin1String("Brazil"))
        shown = tr("Brazil");
    m_brazilUi->edtCountryName->setText(shown);
    fillStates(m_brazilUi->cbStateType, statesOf(m_paneCountry));
}

void ZWAddressBookWidget::onPOICountryIndexChanged(int)
{
    const QString country = m_poiUi->cbCountryType->currentText();
    WriteLog(1, "[ZWAddressBookWidget][onPOICountryIndexChanged]country = %s", country.toLatin1().constData());
    freshModel(m_stateModel, this);
    m_poiUi->cbStateType->clear();
    appendRows(m_stateModel, country == tr("Canada") ? m_caProvinces : m_usStates);
    setPOICountryOrProvince(country);
    m_poiUi->cbStateType->setModel(m_stateModel);
}

void ZWAddressBookWidget::setPOICountryOrProvince(QString sCountryName)
{
    WriteLog(1, "[ZWAddressBookWidget][setPOICountryOrProvince]");
    m_poiUi->edtState->clear();
    m_poiUi->edtState->setText(sCountryName == tr("Canada") ? tr("Province") : tr("State"));
}

void ZWAddressBookWidget::setupPOITypeModel()
{
    WriteLog(1, "[ZWAddressBookWidget][setupPOITypeModel]");
    freshModel(m_poiTypeModel, this);
    m_poiUi->btnShare->hide();
    m_poiUi->cbPOIType->clear();
    m_brazilUi->cbPOIType->clear();
    m_poiTypeModel->appendRow(new QStandardItem(tr("Address Icon")));
    {
        ZWDBProxy proxy(m_connectionName);
        proxy.SelectAll(QStringLiteral("poitypes"));
        while (proxy.m_query.next()) {
            // Type names are the source texts of their translations.
            const QByteArray name = proxy.value(QStringLiteral("name")).toString().toLocal8Bit();
            m_poiTypeModel->appendRow(new QStandardItem(QCoreApplication::translate("POIClass", name.constData())));
        }
    }
    m_poiUi->cbPOIType->setModel(m_poiTypeModel);
    m_brazilUi->cbPOIType->setModel(m_poiTypeModel);
}

void ZWAddressBookWidget::setupPOICategoryModel()
{
    WriteLog(1, "[ZWAddressBookWidget][setupPOICategoryModel]");
    freshModel(m_categoryModel, this);
    m_poiUi->cbPOICategory->clear();
    m_brazilUi->cbPOICategory->clear();
    m_categoryModel->appendRow(new QStandardItem(tr("Add to Category")));
    {
        ZWDBProxy proxy(m_connectionName);
        proxy.SelectAll(QStringLiteral("poicategories"));
        while (proxy.m_query.next())
            m_categoryModel->appendRow(new QStandardItem(proxy.value(QStringLiteral("name")).toString()));
    }
    m_poiUi->cbPOICategory->setModel(m_categoryModel);
    m_brazilUi->cbPOICategory->setModel(m_categoryModel);
}

void ZWAddressBookWidget::onPOITypeIndexChanged(int)
{
    WriteLog(1, "[ZWAddressBookWidget][onPOITypeIndexChanged]");
    const int index = isBrazil() ? m_brazilUi->cbPOIType->currentIndex() : m_poiUi->cbPOIType->currentIndex();
    WriteLog(1, "[ZWAddressBookWidget][onPOITypeIndexChanged]iPOITypeIndex = %d", index);
}

void ZWAddressBookWidget::onPOICategoryIndexChanged(int)
{
    WriteLog(1, "[ZWAddressBookWidget][onPOICategoryIndexChanged]");
}
