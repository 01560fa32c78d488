// The address-book page's Save buttons. In viewing a pane's Save button
// reads "Edit" and only opens the pane for editing; in editing it stores
// the pane: a new POI as its template row (SN "1") plus one copy per
// registered device, a change by id over the template and every copy, a
// new category as a row of poicategories, an existing category's memo.
// Every stored POI gets sync 1 and a new time stamp; the tree follows.
//
// A POI's save is one transaction of the control manager's (changePOI,
// addPOI): the tree follows only once it is stored. One that fails shows a
// box naming the cause (a full disk by name) and leaves the pane editing
// what the user typed, so nothing is lost; a category's save likewise.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWCaptionField.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWMessageBox.h"
#include "ZWTreeWidget.h"

#include "ui_addPOICategoryForm.h"
#include "ui_addPOIForm.h"
#include "ui_addressBookForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSqlError>
#include <QEvent>
#include <QStandardItemModel>
#include <QPersistentModelIndex>

namespace {
// Table names and the key column as the database knows them; they go to ZWDBProxy by value, so a
// renamed table or column has to be changed here too.
const QString kAddressBooks = QStringLiteral("addressbooks");
const QString kCategories = QStringLiteral("poicategories");
const QString kId = QStringLiteral("id");

// A text as the database keeps it: an empty text, never NULL.
QVariant textValue(const QString &text)
{
    // Qt binds a QVariant holding a null QString as SQL NULL, while one holding "" is bound as a
    // text. So textValue(QString()) gives "" and textValue("abc") gives "abc".
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// For log lines only: characters outside Latin-1 are lost or replaced. The array is returned by
// value and lives until the end of the calling statement, long enough for WriteLog to read its
// constData().
QByteArray latin1(const QVariant &value)
{
    return value.toString().toLatin1();
}

// The check state that shows a stored sync value in the Sync column.
Qt::CheckState shownSync(int sync)
{
    // Only the exact value 1 shows as checked; 0 and any other number show as unchecked.
    return sync == 1 ? Qt::Checked : Qt::Unchecked;
}
} // namespace

// Builds the text of the failure box. The full disk is tested first because the user can cure it;
// other errors are quoted, with a general sentence when the error carries no words at all.
QString ZWAddressBookWidget::localStoreFaultText(const QSqlError &error)
{
    if (ZWDBProxy::isDiskFull(error))
        return tr("<p align=center><font size=4><br><br>There is not enough space on this computer to save your "
                  "changes. Free some space on its disk and try again.");
    // SQLite's own words where there are any, not the driver's.
    const QString words = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
    // The box text is rich text, so a "<" or "&" in the database's message must be escaped or it
    // would be read as markup.
    const QString cause = words.trimmed().toHtmlEscaped();
    return tr("<p align=center><font size=4><br><br>Your changes could not be saved on this computer: %1")
        .arg(cause.isEmpty() ? tr("the address book did not take them.") : cause);
}

// For callers that only got a failed result back from a write, here or inside the control manager.
// The error is taken from ZWDBProxy's static record, so call this straight after the failed write.
void ZWAddressBookWidget::showStoreFailure()
{
    showStoreFailure(ZWDBProxy::lastFailedWrite());
}

void ZWAddressBookWidget::showStoreFailure(const QSqlError &error)
{
    // The log gets the full error text in UTF-8, driver part included; the user gets the shorter
    // wording of localStoreFaultText.
    WriteLog(1, "[ZWAddressBookWidget][save]--the address book did not take the change: %s",
             error.text().toUtf8().constData());
    runBox(localStoreFaultText(error), ZWMessageBox::INFO_TYPE);
}

// The country to compare and to store. In the Brazil case the list is not asked at all; otherwise
// the chosen entry's user data counts, not its visible text.
QString ZWAddressBookWidget::countryValue() const
{
    if (isBrazil())
        return m_paneCountry;
    // currentData is invalid when nothing is selected or the entry carries no data. The pane's own
    // country then stands in, so a POI's country is not emptied by a list that has no match for
    // it.
    const QVariant chosen = m_poiUi->cbCountryType->currentData(Qt::UserRole);
    return chosen.isValid() ? chosen.toString() : m_paneCountry;
}

// Compares the pane with the tree's copy of the POI, without reading the database. The fields are
// read the same way as in modifyPOI, so a field stored there should be compared here too, or an
// edit to it alone would be dropped as unchanged.
bool ZWAddressBookWidget::poiUnchanged(const QModelIndex &item) const
{
    QWidget *pane = editionPOIPane();
    // Both sides are compared as text: a list index 2 equals a stored 2 or "2", and a null text
    // equals an empty one.
    const auto same = [&](const QVariant &value, int role) {
        return value.toString() == m_tree->getPOIItemData(item, role).toString();
    };
    const auto list = [&](const char *name) { return pane->findChild<QComboBox *>(QLatin1String(name)); };
    return same(poiValue("edtName"), ZWTreeWidget::EP_NamePoiRole)
           && same(poiValue("edtAddress1"), ZWTreeWidget::EP_Address1PoiRole)
           && same(poiValue("edtAddress2"), ZWTreeWidget::EP_Address2PoiRole)
           && same(poiValue("edtCity"), ZWTreeWidget::EP_CityPoiRole)
           && same(list("cbStateType")->currentText(), ZWTreeWidget::EP_StatePoiRole)
           && same(countryValue(), ZWTreeWidget::EP_CountryPoiRole)
           && same(poiValue("edtZipCode"), ZWTreeWidget::EP_ZipCodePoiRole)
           && same(poiValue("edtPhone"), ZWTreeWidget::EP_PhonePoiRole)
           && same(list("cbPOIType")->currentIndex(), ZWTreeWidget::EP_PoiTypePoiRole)
           && same(list("cbPOICategory")->currentIndex(), ZWTreeWidget::EP_CategoryPoiRole);
}

// Entry point for both panes. A posted event is owned by Qt and delivered once control is back in
// the event loop, so the Show handling runs after the save has unwound, not in the middle of it.
void ZWAddressBookWidget::save(int sender)
{
    if (sender == SWID_POI)
        savePOI();
    else if (sender == SWID_POICategory)
        saveCategory();
    else
        QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
}

// ---------------------------------------------------------------- POIs

void ZWAddressBookWidget::savePOI()
{
    WriteLog(1, "[ZWAddressBookWidget][save]--SWID_POI");
    // This proxy serves the input check below; the POI itself is written through addPOI or
    // changePOI on the control manager.
    ZWDBProxy proxy(m_connectionName);
    proxy.m_strTable = kAddressBooks;
    QWidget *pane = editionPOIPane();
    const QString saveText = pane->findChild<QPushButton *>(QStringLiteral("btnSave"))->text();
    // The button's caption is the state of the pane. It is compared in translated form, so whoever
    // sets it must use the same tr() texts; a caption that is neither of the two stores nothing.
    if (saveText != tr("Save")) {
        if (saveText == tr("Edit")) {
            WriteLog(1, "[ZWAddressBookWidget][save]--edit current poi");
            refreshPOIbtn(1);
        }
        QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
        return;
    }
    WriteLog(1, "[ZWAddressBookWidget][save]--the country item value= %s", countryValue().toLatin1().constData());
    // Nothing changed: nothing is written (no stamp, no sync mark, no new
    // validation) and the pane goes back to viewing.
    if (m_modifyMode) {
        // Done before the input check, so closing an entry that was not edited brings up none of
        // that check's warnings.
        const QModelIndex shown = m_tree->currentItem();
        if (m_tree->itemType(shown) == ZWTreeWidget::ET_POIItem && poiUnchanged(shown)) {
            WriteLog(1, "[ZWAddressBookWidget][save]--nothing changed, nothing written");
            refreshPOIbtn(0);
            QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
            return;
        }
    }
    // A true answer means the save is refused: it ends here with nothing written and no Show event
    // posted.
    if (showWarringMsgIfNeed(&proxy))
        return;

    // insertPOI shows its own failure box and returns nothing, so the Show event follows whether
    // or not the POI was stored.
    if (!m_modifyMode) {
        insertPOI();
        QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
        return;
    }
    // Fetched afresh: a plain QModelIndex is only good until the model changes, so none is carried
    // over from the test above.
    const QModelIndex item = m_tree->currentItem();
    if (m_tree->itemType(item) != ZWTreeWidget::ET_POIItem) {
        // Nothing to change: the pane lost its entry (a refill took it).
        WriteLog(1, "[ZWAddressBookWidget][save]--modify poi without a current poi");
        QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
        return;
    }
    modifyPOI(item);
}

// Works in a fixed order: collect the differences between pane and tree item, write them in one
// changePOI call, copy them into the item, then move the row if its category changed. The tree's
// values are not set before the write has succeeded, so a failure leaves the old ones in place.
void ZWAddressBookWidget::modifyPOI(const QModelIndex &shown)
{
    // The row moves when its name or category changes, and when a search
    // view ends: it is followed.
    QPersistentModelIndex item(shown);
    WriteLog(1, "[ZWAddressBookWidget][save]--SWID_POI-modify poi");
    QWidget *pane = editionPOIPane();
    QComboBox *states = pane->findChild<QComboBox *>(QStringLiteral("cbStateType"));
    QComboBox *types = pane->findChild<QComboBox *>(QStringLiteral("cbPOIType"));
    QComboBox *categories = pane->findChild<QComboBox *>(QStringLiteral("cbPOICategory"));

    const QVariant id = m_tree->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole);
    // Captures item by reference, so it reads the live row: after the write-back below it returns
    // the new values, and after item is reassigned it reads the moved row.
    const auto role = [&](int r) { return m_tree->getPOIItemData(item, r); };
    // Measures against the tree's values. Once the roles are written back it would find no
    // difference, which is why the results needed later are kept in bools beforehand.
    const auto differs = [&](const QVariant &value, int r) { return value != role(r); };
    // What the save stores (every row of the POI) and the item's values
    // that follow once it is stored.
    QStringList columns;
    // Runs parallel to columns: the value at position i belongs to the column name at position i.
    // Adding through change keeps the two the same length.
    QList<QVariant> values;
    QList<QPair<int, QVariant>> roles;
    // Role 0 means that the item does not get this value from here: either the tree is not given
    // the column at all, as with uid, or another line sets its role, as with poitype and
    // poicategory.
    const auto change = [&](const char *column, const QVariant &value, int r) {
        columns << QLatin1String(column);
        values << value;
        if (r)
            roles << qMakePair(r, value);
    };

    // The address as stored: a caption put back into an empty street 2 is
    // no change of the address.
    const QString street1 = poiValue("edtAddress1");
    // Only the two street lines, the city and the state count as the address. A new zip code,
    // country or phone alone is stored without setting needValidate and without touching uid.
    const bool addressChanged = differs(street1, ZWTreeWidget::EP_Address1PoiRole)
                                || differs(poiValue("edtAddress2"), ZWTreeWidget::EP_Address2PoiRole)
                                || differs(poiValue("edtCity"), ZWTreeWidget::EP_CityPoiRole)
                                || differs(states->currentText(), ZWTreeWidget::EP_StatePoiRole);
    const QString name = poiValue("edtName");
    const bool nameChanged = differs(name, ZWTreeWidget::EP_NamePoiRole);
    // A changed address empties uid and asks for validation. The rename branch below leaves uid
    // alone in that case, so the column is listed at most once per save.
    if (addressChanged) {
        change("needValidate", QStringLiteral("1"), 0);
        change("uid", QStringLiteral(""), 0);
        WriteLog(1, "[ZWAddressBookWidget][save]--id %d--addressbook  %s be modify, set needValidate to 1", id.toInt(),
                 street1.toLatin1().constData());
    }

    QString newUid;
    if (nameChanged) {
        WriteLog(1, "[ZWAddressBookWidget][save]--modify poi name to %s form %s ", name.toLatin1().constData(),
                 latin1(role(ZWTreeWidget::EP_NamePoiRole)).constData());
        change("name", textValue(name), ZWTreeWidget::EP_NamePoiRole);
        if (!addressChanged) {
            // Same place, new name: the identity follows the name at the
            // stored position.
            WriteLog(1, "[ZWAddressBookWidget][save]--modify name only****");
            // The position is read from the table, not from the tree item. If no row answers,
            // newUid stays empty and uid is not among the changes.
            ZWDBProxy row(m_connectionName);
            row.Select(kAddressBooks, kId, id);
            if (row.m_query.next()) {
                const double lat = row.value(QStringLiteral("lat")).toDouble();
                const double lon = row.value(QStringLiteral("lon")).toDouble();
                WriteLog(1, "[ZWAddressBookWidget][save]--latitude=%f and longitude=%f", lat, lon);
                // The identity is computed from the name and both coordinates, so the same place
                // under another name gets another uid.
                newUid = m_ctrl->getMD5(name, lat, lon);
                change("uid", newUid, 0);
                WriteLog(1, "[ZWAddressBookWidget][save]--the %s change UID to %s", name.toLatin1().constData(),
                         newUid.toLatin1().constData());
            }
        }
    }

    struct Field
    {
        const char *column;
        QString value;
        int role;
    };
    // The fields whose column and tree role hold the same text. Name, type and category are
    // handled apart because each brings further changes with it.
    const Field fields[] = {
        {"address1", street1, ZWTreeWidget::EP_Address1PoiRole},
        {"address2", poiValue("edtAddress2"), ZWTreeWidget::EP_Address2PoiRole},
        {"city", poiValue("edtCity"), ZWTreeWidget::EP_CityPoiRole},
        {"state", states->currentText(), ZWTreeWidget::EP_StatePoiRole},
        {"country", countryValue(), ZWTreeWidget::EP_CountryPoiRole},
        {"zipCode", poiValue("edtZipCode"), ZWTreeWidget::EP_ZipCodePoiRole},
        {"phone", poiValue("edtPhone"), ZWTreeWidget::EP_PhonePoiRole},
    };
    // Remembered here because the zip field is reset only after the store, when differs can no
    // longer tell that it changed.
    bool zipChanged = false;
    for (const Field &field : fields) {
        if (!differs(field.value, field.role))
            continue;
        change(field.column, textValue(field.value), field.role);
        zipChanged = zipChanged || field.role == ZWTreeWidget::EP_ZipCodePoiRole;
    }

    // The list index becomes the stored type: 0 gives 0, 1 gives 0 (1 - 1), 2 gives 1 (2 - 1).
    // Within this range type is written at each save, changed or not.
    const int t = types->currentIndex();
    if (t >= 0 && t <= 2)
        change("type", t == 0 ? 0 : t - 1, ZWTreeWidget::EP_TypePoiRole);
    // The database keeps the id that transferPOIidformPOItype returns, the tree keeps the list
    // index. The two values differ in meaning, so the role is added separately with t.
    if (differs(t, ZWTreeWidget::EP_PoiTypePoiRole)) {
        change("poitype", m_ctrl->transferPOIidformPOItype(t, m_connectionName), 0);
        roles << qMakePair(int(ZWTreeWidget::EP_PoiTypePoiRole), QVariant(t));
    }
    const int c = categories->currentIndex();
    // The category number is the index in the list, and anything below 1 means the root. toInt()
    // reads a missing role as 0, so such an item counts as being at the root.
    const bool categoryChanged = c != role(ZWTreeWidget::EP_CategoryPoiRole).toInt();
    QPersistentModelIndex target;
    if (categoryChanged) {
        WriteLog(1, "[ZWAddressBookWidget][save] iCurrentCategopty = %d ", c);
        // The row is looked up by the category's text. It may not be found; target then stays
        // invalid and the POI is placed at the root of the tree below.
        target = m_tree->findCategory(categories->currentText());
        change("poicategory", c, 0);
    }

    // All of it, with the new stamp and sync 1, or nothing.
    if (!m_ctrl->changePOI(id, columns, values, addressChanged || nameChanged, newUid, m_ctrl->timestampViaDll(),
                           m_connectionName)) {
        // Returning here skips the tree update, the button change and the Show event. newUid was
        // non-empty in the call only for a rename without an address change whose row was found.
        showStoreFailure();
        return;
    }
    // Setting the name can move the row in the tree; item is persistent and stays on it for the
    // remaining roles. as_const keeps the loop from detaching, and so copying, the list.
    for (const auto &[r, value] : std::as_const(roles))
        m_tree->setPOIItemData(item, value, r);
    // A caption left in the zip field goes with its update.
    if (zipChanged)
        ZWCaptionField::setValue(editionField("edtZipCode"), poiValue("edtZipCode"));
    if (t == 0)
        types->setCurrentIndex(1);
    // The item now needs validation, matching the needValidate value just stored, so the validate
    // icon is switched on and the tree repainted.
    if (addressChanged) {
        m_tree->viewport()->update();
        onEnableValidateIcon(true);
    }

    if (categoryChanged) {
        // Read after the roles were written, so a POI renamed in the same save is logged under its
        // new name.
        const QByteArray poiName = latin1(role(ZWTreeWidget::EP_NamePoiRole));
        if (!target.isValid() || c < 1) {
            if (!target.isValid())
                WriteLog(1, "[ZWAddressBookWidget][save] move the %s to root category** ", poiName.constData());
            else
                WriteLog(1, "[ZWAddressBookWidget][save] move the child  %s POI to root category ", poiName.constData());
            // An invalid parent index stands for the root. The steps below use the returned index,
            // since the row now has another parent.
            const QModelIndex moved = movePOIItem(item, QModelIndex(), c);
            m_tree->setPOIItemData(moved, 1, ZWTreeWidget::EP_SyncPoiRole);
            const int sync = m_tree->getPOIItemData(moved, ZWTreeWidget::EP_SyncPoiRole).toInt();
            WriteLog(1, "[ZWAddressBookWidget][save]--modify poi--sync ==%d", sync);
            m_tree->setCheckState(moved, shownSync(sync));
            m_tree->setCurrentItem(moved);
            WriteLog(1, "[ZWAddressBookWidget][save]--modify poi--set sync to 1(Qt::Checked)");
            m_tree->viewport()->update();
            return;
        }
        WriteLog(1, "[ZWAddressBookWidget][save] iCurrentCategopty = %d**after ", c);
        WriteLog(1, "[ZWAddressBookWidget][save] move to others category ");
        WriteLog(1, "[ZWAddressBookWidget][save] move to **%s** category ",
                 categories->currentText().toLatin1().constData());
        // The assignment also redirects the role lambda, so the sync value read further down comes
        // from the row in its new category.
        item = movePOIItem(item, target, c);
        m_tree->setExpanded(target, true);
        m_tree->setCurrentItem(item);
    }

    // Reached with or without a move to another category. The value is read back before the box is
    // set, so the check mark shows what the item really holds.
    m_tree->setPOIItemData(item, 1, ZWTreeWidget::EP_SyncPoiRole);
    const int sync = role(ZWTreeWidget::EP_SyncPoiRole).toInt();
    WriteLog(1, "[ZWAddressBookWidget][save]--modify poi--sync ==%d", sync);
    m_tree->setCheckState(item, shownSync(sync));
    WriteLog(1, "[ZWAddressBookWidget][save]--modify poi--set sync to 1(Qt::Checked)");
    m_tree->viewport()->update();
    refreshPOIbtn(0);
    QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
}

// Clears the check mark of a category that has lost its last POI. Call it after the move: with one
// child left the count is still 1 before it and 0 after. logFormat must contain exactly one %s,
// for the category's text in column 1.
void ZWAddressBookWidget::uncheckEmptied(const QModelIndex &category, const char *logFormat)
{
    // The root is an invalid index and has no check box, so a POI leaving the root needs nothing
    // here.
    if (!category.isValid() || m_tree->model()->rowCount(category) > 0)
        return;
    WriteLog(1, logFormat, category.siblingAtColumn(1).data().toString().toLatin1().constData());
    m_tree->setCheckState(category, Qt::Unchecked);
}

// Moves one POI's row and returns its new index; the database must already hold the new number, as
// nothing is written there. An invalid category moves the row to the root.
QModelIndex ZWAddressBookWidget::movePOIItem(const QModelIndex &item, const QModelIndex &category, int number)
{
    // Taken before the move, because afterwards the item's parent is the new category. It is
    // persistent since the move can shift rows, the old category's included.
    const QPersistentModelIndex from(item.parent());
    m_tree->setPOIItemData(item, number, ZWTreeWidget::EP_CategoryPoiRole);
    const QModelIndex moved = m_tree->moveItem(item, category);
    uncheckEmptied(from, "[ZWAddressBookWidget][save] the category: %s no child must set uncheck");
    return moved;
}

void ZWAddressBookWidget::insertPOI()
{
    WriteLog(1, "[ZWAddressBookWidget][save]--SWID_POI-new poi");
    QWidget *pane = editionPOIPane();
    QComboBox *categories = pane->findChild<QComboBox *>(QStringLiteral("cbPOICategory"));
    const int c = categories->currentIndex();
    const int t = pane->findChild<QComboBox *>(QStringLiteral("cbPOIType"))->currentIndex();
    // The index is -1 when the list has no selection; then nothing is stored and no tree row is
    // added.
    if (c >= 0) {
        // The stamp and the fields are read once into locals, so that the database rows and the
        // tree item built later get the same values.
        const QString stamp = m_ctrl->timestampViaDll();
        const QString name = poiValue("edtName");
        const QString street1 = poiValue("edtAddress1");
        const QString street2 = poiValue("edtAddress2");
        const QString city = poiValue("edtCity");
        const QString state = pane->findChild<QComboBox *>(QStringLiteral("cbStateType"))->currentText();
        const QString country = countryValue();
        const QString zip = poiValue("edtZipCode");
        const QString phone = poiValue("edtPhone");
        // Same mapping as in modifyPOI for 0 to 2: 0 and 1 give 0, 2 gives 1. Here every other
        // index, -1 included, gives 1 as well.
        const int type = t == 0 || t == 1 ? 0 : 1;
        // Fills the columns for which a new POI has no text yet. The list handed to addPOI carries
        // no column names, so its order decides where each value goes.
        const QVariant empty = textValue(QString());
        // The template row and every device's copy together; the id is
        // taken in the same transaction.
        const int id = m_ctrl->addPOI({0, m_ctrl->transferPOIidformPOItype(t, m_connectionName), textValue(name), 1,
                                       textValue(street1), textValue(street2), textValue(city), textValue(state),
                                       textValue(country), textValue(zip), textValue(phone), c, type, empty, empty,
                                       textValue(stamp), 0, 1, QStringLiteral("1"), empty},
                                      m_connectionName);
        WriteLog(1, "[ZWAddressBookWidget][save]--getMaxid= %d", id);
        // 0 means that nothing was stored. m_modifyMode stays false on this path, so the next Save
        // tries again to add the POI instead of changing another one.
        if (id == 0) {
            WriteLog(1, "[ZWAddressBookWidget][save]--insert to POI faile");
            showStoreFailure();
        } else {
            // Stays invalid for the root (c of 0) and for a category the tree does not show; the
            // two are told apart by c below.
            QModelIndex category;
            if (c >= 1)
                category = m_tree->findCategory(categories->currentText());
            QModelIndex item;
            if (c < 1 || category.isValid()) {
                if (c < 1)
                    WriteLog(1, "[ZWAddressBookWidget][save]--save POI on root layer");
                else
                    m_tree->setExpanded(category, true);
                // An invalid parent would put the row at the root, so this is reached only for c
                // below 1 or a category that was found. The type role gets the list index t, not
                // the id that was stored.
                item = m_tree->addPOIItem(category,
                                          {{ZWTreeWidget::EP_IndexPoiRole, id},
                                           {ZWTreeWidget::EP_NamePoiRole, name},
                                           {ZWTreeWidget::EP_PoiTypePoiRole, t},
                                           {ZWTreeWidget::EP_Address1PoiRole, street1},
                                           {ZWTreeWidget::EP_Address2PoiRole, textValue(street2)},
                                           {ZWTreeWidget::EP_CityPoiRole, city},
                                           {ZWTreeWidget::EP_StatePoiRole, state},
                                           {ZWTreeWidget::EP_CountryPoiRole, country},
                                           {ZWTreeWidget::EP_ZipCodePoiRole, textValue(zip)},
                                           {ZWTreeWidget::EP_PhonePoiRole, textValue(phone)},
                                           {ZWTreeWidget::EP_CategoryPoiRole, c},
                                           {ZWTreeWidget::EP_SyncPoiRole, 1},
                                           {ZWTreeWidget::EP_TypePoiRole, type}},
                                          shownSync(1));
            }
            // The POI now exists, so a further Save must change it rather than add a second one.
            m_modifyMode = true;
            if (item.isValid()) {
                const int sync = m_tree->getPOIItemData(item, ZWTreeWidget::EP_SyncPoiRole).toInt();
                WriteLog(1, "[ZWAddressBookWidget][save]--igetPOIItemData ==%d", sync);
                m_tree->setCurrentItem(item);
            } else {
                // The category has no row in the tree: the refill shows the
                // new POI where the database keeps it (a refill already
                // pending reads it too).
                if (m_tree->isFilled())
                    m_tree->refill();
                // There is no index for the new row on this path, so the POI is selected by its
                // id.
                m_tree->makeCurrentPOI(id);
            }
        }
    }
    WriteLog(1, "[ZWAddressBookWidget][addPOICategory]enable category btn");
    // Reached on success and on failure alike, so the add button is usable again even when nothing
    // was stored.
    m_ui->btnAddPOI->setEnabled(true);
}

// ---------------------------------------------------------------- categories

void ZWAddressBookWidget::saveCategory()
{
    // The first click turns the pane from viewing to editing by changing the caption; the second
    // finds "Save" and stores. Refused and failed saves return early and leave the caption alone,
    // so the next click tries again.
    WriteLog(1, "[ZWAddressBookWidget][save]--SWID_POICategory");
    const QString saveText = m_catUi->btnSave->text();
    if (saveText == tr("Edit")) {
        WriteLog(1, "[ZWAddressBookWidget][save]--edit current category");
        m_catUi->btnSave->setText(tr("Save"));
        m_catUi->btnClear->setEnabled(true);
        // The pane shows "Note:" before the memo; editing starts from the
        // memo alone. A text shorter than the caption stays whole. The memo
        // is the user's text: set as plain text, so markup in it stays text.
        QTextEdit *memo = m_catUi->edtPOICatMemo;
        const QString plain = memo->toPlainText();
        // The caption is cut by its length, not searched for: "Note:hello" has 10 characters, 10 -
        // 5 leaves the last 5, "hello". "Note:" alone leaves an empty memo.
        memo->setPlainText(plain.right(plain.size() - tr("Note:").size()));
        memo->selectAll();
        memo->setFocus(Qt::OtherFocusReason);
        memo->setReadOnly(false);
        QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
        return;
    }
    if (saveText != tr("Save")) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
        return;
    }

    WriteLog(1, "[ZWAddressBookWidget][save]--save new category");
    QLineEdit *nameField = m_catUi->edtPOICatName;
    const QString name = nameField->text();
    // The placeholder in the name field counts as no name. This test comes before the mode is
    // looked at, so it holds for an existing category too.
    if (name == tr("new category name") || name.isEmpty()) {
        runBox(tr("<p align=center><font size=4><br><br>Please input Category name."), ZWMessageBox::INFO_TYPE);
        // An empty field gets its placeholder back, and all of it is selected so that typing
        // replaces it.
        if (nameField->text().isEmpty())
            nameField->setText(tr("new category name"));
        nameField->selectAll();
        nameField->setFocus(Qt::OtherFocusReason);
        return;
    }

    {
        // Update and Insert are not told a table and use m_strTable, so it has to be set first.
        // The inner block ends the proxy and its query before the closing steps.
        ZWDBProxy proxy(m_connectionName);
        proxy.m_strTable = kCategories;
        const QString memoText = m_catUi->edtPOICatMemo->toPlainText();
        // For an existing category only the memo is written; text typed into the name field is not
        // stored.
        if (m_modifyMode) {
            WriteLog(1, "[ZWAddressBookWidget][save]--SWID_POICategory-modify category");
            const QModelIndex item = m_tree->currentItem();
            if (item.isValid()) {
                const QVariant id = m_tree->getCategoryItemData(item, ZWTreeWidget::EPC_IndexRole);
                // The tree item takes the memo only after the database did, so the two cannot part
                // when the write fails.
                if (proxy.Update(QStringLiteral("memo"), textValue(memoText), kId, id)) {
                    m_tree->setCategoryItemData(item, textValue(memoText), ZWTreeWidget::EPC_MemoRole);
                } else {
                    // The pane keeps the memo typed.
                    showStoreFailure();
                    return;
                }
                m_modifyMode = true;
                refreshPOICategoryForm(item);
            }
        } else {
            WriteLog(1, "[ZWAddressBookWidget][save]--SWID_POICategory-new category");
            proxy.Select(kCategories, QStringLiteral("name"), name.trimmed());
            // The table is asked before an id is taken. A name already there is refused with a
            // box, and the name is selected for retyping.
            if (proxy.m_query.next()) {
                runBox(tr("<p align=center><font size=4><br><br>An entry with that name already exists. Please use a "
                          "different name."),
                       ZWMessageBox::INFO_TYPE);
                nameField->selectAll();
                nameField->setFocus(Qt::OtherFocusReason);
                QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
                return;
            }
            QComboBox *categories = editionPOIPane()->findChild<QComboBox *>(QStringLiteral("cbPOICategory"));
            // POIs find their category row by its text, so a second list entry with the same text
            // could not be told from the first. The match is for the whole name, with case.
            if (categories->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
                const int id = m_ctrl->getMaxid(m_connectionName, 0);
                // A memo field still holding just its caption means no memo: it is stored as an
                // empty text, not as the word "Note:".
                const QString memo = memoText == tr("Note:") ? QString() : memoText;
                if (!proxy.Insert({id, name, textValue(memo), 0}, false)) {
                    showStoreFailure();
                    return;
                }
                const QModelIndex item = m_tree->addCategoryItem(id, name, textValue(memo));
                // Appended last, so the earlier categories keep their positions; a POI stores such
                // a position in poicategory, and inserting in between would shift them.
                m_categoryModel->appendRow(new QStandardItem(name));
                // From here the pane belongs to a stored category, and the next Save updates its
                // memo instead of inserting it again.
                m_modifyMode = true;
                m_tree->setCurrentItem(item);
            }
        }
    }
    WriteLog(1, "[ZWAddressBookWidget][addPOICategory]enable category btn");
    // Refused and failed saves have returned before this point, so the add button is not enabled
    // by them, unlike in insertPOI.
    m_ui->btnAddPOICategory->setEnabled(true);
    QCoreApplication::postEvent(this, new QEvent(QEvent::Show));
}
