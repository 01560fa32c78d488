// The address-book page's editor panes and their states: the pane follows
// the tree's current item and selection (a selection also ends a search
// view), panes are filled from tree items, and the states no pane, viewing
// a POI, editing a POI, new POI, viewing a category and new category set
// the enabling, captions, colours and the main window's edit actions.
//
// The POI fields show their captions ("Name", "Street 1" ...) as ordinary
// text while they hold no value; an entry's own empty value shows as an
// empty field, never as its caption.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWCaptionField.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWFilterEdit.h"
#include "ZWMainDlgInterface.h"
#include "ZWTreeWidget.h"

#include "ui_addPOIBrazilForm.h"
#include "ui_addPOICategoryForm.h"
#include "ui_addPOIForm.h"
#include "ui_addressBookForm.h"

#include <QFontMetrics>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {
// The category name's length limit.
constexpr int kCategoryNameLimit = 40;

// For log lines with %s. The bytes live until the end of the calling statement, so constData() may
// be passed straight to WriteLog; characters outside Latin-1 are lost.
QByteArray latin1(const QVariant &value)
{
    return value.toString().toLatin1();
}
} // namespace

// Each row joins the field's object name in both panes, its key in the main window's copied fields
// and its role in the tree. Copy and paste go by the key, so the name field is stored under "name"
// and the others under their object names.
const ZWAddressBookWidget::POITextField ZWAddressBookWidget::kPOITextFields[6] = {
    {"edtName", "name", ZWTreeWidget::EP_NamePoiRole},
    {"edtAddress1", "edtAddress1", ZWTreeWidget::EP_Address1PoiRole},
    {"edtAddress2", "edtAddress2", ZWTreeWidget::EP_Address2PoiRole},
    {"edtCity", "edtCity", ZWTreeWidget::EP_CityPoiRole},
    {"edtPhone", "edtPhone", ZWTreeWidget::EP_PhonePoiRole},
    {"edtZipCode", "edtZipCode", ZWTreeWidget::EP_ZipCodePoiRole}};

// A result of 0 means that the name is not in the table. poiValue relies on this and then reads
// the field itself instead of the tree.
int ZWAddressBookWidget::poiRoleOf(const char *name)
{
    for (const POITextField &field : kPOITextFields) {
        if (qstrcmp(field.name, name) == 0)
            return field.role;
    }
    return 0;
}

// Both panes exist side by side and use the same object names for their common widgets, so most of
// the code looks a widget up by name in the pane returned here.
QWidget *ZWAddressBookWidget::editionPOIPane() const
{
    return isBrazil() ? m_brazilPane : m_poiPane;
}

// findChild gives null for a name that the pane does not hold, and callers use the result
// unchecked. A name passed here must therefore exist in both forms.
QLineEdit *ZWAddressBookWidget::editionField(const char *name) const
{
    return editionPOIPane()->findChild<QLineEdit *>(QLatin1String(name));
}

// The caption of the Save button is the record of the state: refreshPOIbtn writes "Edit" for
// viewing and "Save" for editing or a new entry. Changing the caption in one place only would make
// poiValue read from the wrong source.
bool ZWAddressBookWidget::poiPaneViewing() const
{
    return editionPOIPane()->findChild<QPushButton *>(QStringLiteral("btnSave"))->text() == tr("Edit");
}

// Gives the real value of a POI field: from the tree while an entry is viewed, from the field in
// the editing and new states, where a shown caption counts as no value.
QString ZWAddressBookWidget::poiValue(const char *name) const
{
    const QModelIndex shown = m_tree->currentItem();
    const int role = poiRoleOf(name);
    // While viewing, a field may show its value shortened.
    if (poiPaneViewing() && m_tree->itemType(shown) == ZWTreeWidget::ET_POIItem && role) {
        const QString stored = m_tree->getPOIItemData(shown, role).toString();
        // A role without data converts to a null string; callers get an empty string that is not
        // null.
        return stored.isNull() ? QStringLiteral("") : stored;
    }
    return ZWCaptionField::value(editionField(name));
}

// Does nothing without a main window. The four flags are positional, in the order copy, paste,
// cut, select all.
void ZWAddressBookWidget::setEditActions(bool copy, bool paste, bool cut, bool selectAll)
{
    if (m_mainDlg)
        m_mainDlg->setEditActionsEnabled(copy, paste, cut, selectAll);
}

void ZWAddressBookWidget::refreshValidateIcon()
{
    // The rows are counted again only once the book has changed: a search
    // or a selection, which change nothing, never counts them.
    const qint64 stamp = ZWDBProxy::changeStamp(m_connectionName);
    // A negative stamp is not trusted even if it equals the remembered one: with -1 stored and -1
    // read the rows are counted again, while 7 and 7 reuse the last answer.
    if (stamp < 0 || stamp != m_validateStamp) {
        m_validatePending = m_ctrl->haveValidateItme(m_connectionName);
        // The stamp was read before the count. A change that slips in between leaves an older
        // stamp here, so the next call counts again instead of keeping a stale answer.
        m_validateStamp = stamp;
    }
    // Done without a new count too, so that the icon follows the remembered answer whatever state
    // it was in.
    onEnableValidateIcon(m_validatePending);
}

void ZWAddressBookWidget::showPOIPane(QWidget *pane)
{
    // A pane already on screen keeps its edit actions. Resetting them here would take away Copy or
    // Paste in the middle of an edit.
    if (pane->isVisible())
        return;
    pane->show();
    setEditActions(false, false, false, true);
}

// ---------------------------------------------------------------- following the tree

void ZWAddressBookWidget::onPOISelectChanged(const QModelIndex &current, const QModelIndex &previous)
{
    WriteLog(1, "[ZWAddressBookWidget][onPOISelectChanged]");
    // This ends the new-entry states, in which addPOI and addPOICategory have disabled their own
    // button.
    m_ui->btnAddPOI->setEnabled(true);
    m_ui->btnAddPOICategory->setEnabled(true);
    m_ui->btnDelete->setEnabled(true);
    if (!current.isValid()) {
        WriteLog(1, "[ZWAddressBookWidget][onPOISelectChanged] no focus item");
        // With no current item in the tree this hides nothing and just refreshes the validate
        // icon, so a pane opened for a new entry can stay.
        onHideDetailUI(false);
        return;
    }
    // Filling the pane again for the same item would put it back to viewing and drop what was
    // typed.
    if (current == previous)
        return;

    // A POI may also stand in the root layer, so having no parent is not enough to make an item a
    // category.
    const bool category = !current.parent().isValid() && m_tree->itemType(current) != ZWTreeWidget::ET_POIItem;
    if (category) {
        if (!m_catPane->isVisible())
            m_catPane->show();
        m_ui->stackedWidget->setCurrentWidget(m_catPane);
        m_catUi->edtPOICatNum->show();
        m_catUi->btnShare->hide();
        // The pane is filled after it has become the stack's page, and comes up read-only with its
        // button reading "Edit".
        refreshPOICategoryForm(current);
    } else {
        if (current.parent().isValid())
            WriteLog(1, "[ZWAddressBookWidget][onPOISelectChanged]reflash POI");
        else
            WriteLog(1, "[ZWAddressBookWidget][onPOISelectChanged]reflash POI in root layer");
        QWidget *pane = editionPOIPane();
        showPOIPane(pane);
        m_ui->stackedWidget->setCurrentWidget(pane);
        m_poiUi->btnShare->hide();
        // Puts the pane into the viewing state as well, which ends an edit of the previous entry
        // without storing it.
        refreshPOIForm(current);
    }
    // From here the pane stands for a stored entry: the duplicate check then leaves out the
    // current item's own rows. addPOI and addPOICategory set it back to false.
    m_modifyMode = true;

    // A new current item ends a search view: what the search hid comes back.
    if (!m_tree->hasHiddenItems())
        return;
    WriteLog(1, "[ZWAddressBookWidget][onPOISelectChanged]before item name = %s ",
             latin1(m_tree->getPOIItemData(m_tree->currentItem(), ZWTreeWidget::EP_NamePoiRole)).constData());
    m_ctrl->SetWaitCursor(true);
    m_tree->clearSelection();
    m_tree->showHiddenItems();
    // Leaves the rest to onItemPress, which makes the item current again after the selection was
    // cleared here and puts the placeholder back into the search box.
    m_searchCleared = true;
    m_ctrl->SetWaitCursor(false);
}

void ZWAddressBookWidget::endSearchText()
{
    // Not a search of its own: the tree shows everything already.
    const QSignalBlocker quiet(m_searchBox);
    // The placeholder stands for "no search". Elsewhere on the page the same text is set with the
    // box's signals on; here they stay blocked until the function returns.
    m_searchBox->setEditText(ZWTreeWidget::placeholderText());
}

void ZWAddressBookWidget::onItemSelectionChanged()
{
    const int selected = int(m_tree->selectedItems().size());
    WriteLog(1, "[ZWAddressBookWidget][onItemSelectionChanged]--uselected size = %d", selected);
    // An empty selection hides the panes even if the tree still has a current item.
    onHideDetailUI(selected == 0);
}

// Shows or hides panes but does not fill them; filling belongs to onPOISelectChanged. The stack's
// current page is not changed here either.
void ZWAddressBookWidget::onHideDetailUI(bool hide)
{
    WriteLog(1, "[ZWAddressBookWidget][onHideDetailUI]");
    if (hide) {
        WriteLog(1, "[ZWAddressBookWidget][onHideDetailUI] no item!! must disable detail info");
        m_catPane->hide();
        m_poiPane->hide();
        m_brazilPane->hide();
        m_ui->btnDelete->setEnabled(false);
        // With no pane on screen there is nothing to copy, paste, cut or select.
        setEditActions(false, false, false, false);
    } else if (const QModelIndex item = m_tree->currentItem(); item.isValid()) {
        // A valid current item is needed to show a pane. Without one the panes and the Delete
        // button stay as they are.
        if (m_tree->itemType(item) == ZWTreeWidget::ET_CategoryItem) {
            WriteLog(1, "[ZWAddressBookWidget][onHideDetailUI] ZWTreeWidget::ET_CategoryItem");
            if (!m_catPane->isVisible())
                m_catPane->show();
        } else {
            WriteLog(1, "[ZWAddressBookWidget][onHideDetailUI] ZWTreeWidget::ET_POIItem");
            showPOIPane(editionPOIPane());
        }
        m_ui->btnDelete->setEnabled(true);
    }
    // Reached on every path, so a change of selection also brings the icon up to date.
    refreshValidateIcon();
}

void ZWAddressBookWidget::onItemPress(const QModelIndex &)
{
    // Acts once after a search view has ended; other presses return here.
    if (!m_searchCleared)
        return;
    const QModelIndex current = m_tree->currentItem();
    WriteLog(1, "[ZWAddressBookWidget][onItemPress]item name = %s ",
             latin1(m_tree->getPOIItemData(current, ZWTreeWidget::EP_NamePoiRole)).constData());
    // Setting the item that is already current is deliberate: onPOISelectChanged cleared the
    // selection when it ended the search view.
    m_tree->setCurrentItem(current);
    m_searchCleared = false;
    m_searchBox->setEditText(ZWTreeWidget::placeholderText());
}

void ZWAddressBookWidget::onRefreshCategory(QString name)
{
    WriteLog(1, "[ZWAddressBookWidget][onRefreshCategory]");
    // The new category goes to the end because the list row is used as the category id: with rows
    // 0 to 4 present, it becomes row 5. The model takes ownership of the item.
    m_categoryModel->appendRow(new QStandardItem(name));
}

// Writes the texts in column 1 of a category's children to the log and changes neither the
// selection nor the tree. Items of another type are ignored.
void ZWAddressBookWidget::setSelectedInCategory(const QModelIndex &item)
{
    WriteLog(1, "[ZWAddressBookWidget][setSelectedInCategory]ENTRY");
    if (m_tree->itemType(item) != ZWTreeWidget::ET_CategoryItem)
        return;
    const QAbstractItemModel *rows = m_tree->model();
    WriteLog(1, "[ZWAddressBookWidget][setSelectedInCategory]total = %d ", rows->rowCount(item));
    for (int i = 0; i < rows->rowCount(item); ++i)
        WriteLog(1, "[ZWAddressBookWidget][setSelectedInCategory]item name = %s ",
                 rows->index(i, 1, item).data().toString().toLatin1().constData());
}

// ---------------------------------------------------------------- filling the panes

void ZWAddressBookWidget::refreshPOIForm(const QModelIndex &item)
{
    WriteLog(1, "[ZWAddressBookWidget][refreshPOIForm]");
    // Viewing comes first: from this call on poiValue reads the tree, and the fields are disabled
    // before they are filled.
    refreshPOIbtn(0);
    // Black marks real values; gray is kept for the captions of a new entry.
    setEditlineColor(1);
    const auto text = [&](int role) { return m_tree->getPOIItemData(item, role).toString(); };
    const auto number = [&](int role) { return m_tree->getPOIItemData(item, role).toInt(); };

    // The two layouts differ only in the country: a list here, a fixed line there.
    QWidget *pane = editionPOIPane();
    // Looking the widgets up by name lets one body fill both layouts.
    const auto field = [&](const char *name) { return pane->findChild<QLineEdit *>(QLatin1String(name)); };
    const auto list = [&](const char *name) { return pane->findChild<QComboBox *>(QLatin1String(name)); };
    const bool brazil = isBrazil();

    for (const char *name : {"edtName", "edtAddress1", "edtAddress2", "edtCity"})
        ZWCaptionField::setValue(field(name), text(poiRoleOf(name)));
    const QString country = text(ZWTreeWidget::EP_CountryPoiRole);
    if (brazil) {
        // The entry's own country and its states, whatever the edition.
        showBrazilPaneCountry(country);
    } else {
        // A new country refills the state list before the state is chosen.
        const int countryIndex = m_poiUi->cbCountryType->findData(country, Qt::UserRole,
                                                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A country that is not found gives -1, which leaves the list without a choice.
        m_poiUi->cbCountryType->setCurrentIndex(countryIndex);
        WriteLog(1, "[ZWAddressBookWidget][refreshPOIForm]sCountry id = %d", countryIndex);
        // A country the list does not hold is kept, with its own states.
        m_paneCountry = country;
        // Going from one unlisted country to another keeps the index at -1, and a combo box
        // reports no change then. The states are therefore filled here directly, before the state
        // is looked up below.
        if (countryIndex < 0)
            fillStates(m_poiUi->cbStateType, statesOf(country));
    }
    WriteLog(1, "[ZWAddressBookWidget][refreshPOIForm]sCountry= %s", country.toLatin1().constData());
    QComboBox *states = list("cbStateType");
    // The comparison is exact and case-sensitive. A state missing from the list gives -1 and shows
    // no choice instead of a wrong one.
    states->setCurrentIndex(
        states->findText(text(ZWTreeWidget::EP_StatePoiRole), Qt::MatchExactly | Qt::MatchCaseSensitive));
    for (const char *name : {"edtZipCode", "edtPhone"})
        ZWCaptionField::setValue(field(name), text(poiRoleOf(name)));
    WriteLog(1, "[ZWAddressBookWidget][refreshPOIForm]Address Name: %s",
             text(ZWTreeWidget::EP_NamePoiRole).toLatin1().constData());
    // The stored type is itself the row of the icon list; no lookup by text is needed.
    list("cbPOIType")->setCurrentIndex(number(ZWTreeWidget::EP_PoiTypePoiRole));

    QComboBox *categories = list("cbPOICategory");
    const int category = number(ZWTreeWidget::EP_CategoryPoiRole);
    // The query runs just when the list is about to change, which spares a read of the store for
    // entries of the same category.
    if (category != categories->currentIndex()) {
        WriteLog(1, "[ZWAddressBookWidget][refreshPOIForm] need change");
        // The name serves the log only: the row is the category's id.
        ZWDBProxy proxy(m_connectionName);
        proxy.Select(QStringLiteral("poicategories"), QStringLiteral("id"), category);
        if (proxy.m_query.next()) {
            const QString name = proxy.value(QStringLiteral("name")).toString();
            WriteLog(1, "[ZWAddressBookWidget][refreshPOIForm]--category name= %s", name.toLatin1().constData());
            WriteLog(1, "[ZWAddressBookWidget][refreshPOIForm]--category id on %s = %d",
                     brazil ? "uiAddPOIBrazilForm" : "uiAddPOIForm",
                     categories->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
    }
    // Works only while row i of the list is category i, the order that deletion keeps by
    // renumbering.
    categories->setCurrentIndex(category);
}

void ZWAddressBookWidget::refreshPOICategoryForm(const QModelIndex &item)
{
    WriteLog(1, "[ZWAddressBookWidget][refreshPOICategoryForm]");
    setEditlineColor(1);
    const QString name = m_tree->getCategoryItemData(item, ZWTreeWidget::EPC_NameRole).toString();
    m_catUi->edtPOICatName->setText(name);
    // The memo is the user's text inside rich text: escaped, so it shows as
    // typed. Both parts are filled at once, so a memo holding "%1" stays.
    const QString memo = m_tree->getCategoryItemData(item, ZWTreeWidget::EPC_MemoRole).toString();
    // The multi-argument arg() replaces both places in one pass; two chained calls would look for
    // place markers inside the inserted memo.
    m_catUi->edtPOICatMemo->setText(QStringLiteral("<font color=gray>%1</font><font color=black>%2</font>")
                                        .arg(tr("Note:"), memo.toHtmlEscaped()));
    const int children = m_tree->model()->rowCount(item);
    m_catUi->edtPOICatNum->setText(QString::number(children));
    m_catUi->edtPOICatName->setReadOnly(true);
    m_catUi->edtPOICatMemo->setReadOnly(true);
    WriteLog(1, "[ZWAddressBookWidget][refreshPOICategoryForm]category name : %s", name.toLatin1().constData());
    WriteLog(1, "[ZWAddressBookWidget][refreshPOICategoryForm]the category account :%d", children);
    // clear() reads this caption to choose between going back to the entry and starting afresh. It
    // is disabled here because viewing has nothing to cancel.
    m_catUi->btnClear->setText(tr("Cancel"));
    m_catUi->btnClear->setEnabled(false);
    m_catUi->btnSave->setText(tr("Edit"));
}

// ---------------------------------------------------------------- states

void ZWAddressBookWidget::refreshPOIbtn(int mode)
{
    // The mode is the index: 0 is viewing a stored entry, 1 is editing it and 2 is entering a new
    // one.
    static const char *const kLines[] = {"[ZWAddressBookWidget][refreshPOIbtn]edit poi",
                                         "[ZWAddressBookWidget][refreshPOIbtn]save poi",
                                         "[ZWAddressBookWidget][refreshPOIbtn]new poi"};
    // Also guards the array access below; another mode leaves both panes untouched.
    if (mode < 0 || mode > 2)
        return;
    WriteLog(1, "%s", kLines[mode]);
    // The three values give mode 0 disabled, "Cancel", "Edit"; mode 1 enabled, "Cancel", "Save";
    // mode 2 enabled, "Clear", "Save".
    const bool enabled = mode != 0;
    const QString clearText = mode == 2 ? tr("Clear") : tr("Cancel");
    const QString saveText = mode == 0 ? tr("Edit") : tr("Save");
    // Both panes are switched, so the one not on screen does not keep an older state.
    for (QWidget *pane : {m_poiPane, m_brazilPane}) {
        for (const char *name : {"frameHome", "cbPOICategory", "cbPOIType"})
            pane->findChild<QWidget *>(QLatin1String(name))->setEnabled(enabled);
        auto *clearButton = pane->findChild<QPushButton *>(QStringLiteral("btnClear"));
        clearButton->setText(clearText);
        clearButton->setEnabled(enabled);
        // This caption is what poiPaneViewing tests, so writing it also moves poiValue from the
        // tree to the fields.
        pane->findChild<QPushButton *>(QStringLiteral("btnSave"))->setText(saveText);
    }
    m_editing = enabled;

    if (mode == 1) {
        // Viewing may show the fields shortened: editing starts from the
        // whole stored values.
        const QModelIndex item = m_tree->currentItem();
        const auto text = [&](int role) { return m_tree->getPOIItemData(item, role).toString(); };
        for (QWidget *pane : {m_poiPane, m_brazilPane}) {
            const auto field = [&](const char *name) { return pane->findChild<QLineEdit *>(QLatin1String(name)); };
            // Values come by role from the tree rather than from poiValue, which by now would read
            // the possibly shortened fields.
            for (const POITextField &entry : kPOITextFields)
                ZWCaptionField::setValue(field(entry.name), text(entry.role));
        }
        // The shown pane's name is selected and takes the focus; the hidden
        // pane's field would take the focus away and end the selection.
        QLineEdit *name = editionField("edtName");
        name->selectAll();
        // Possible only after the enabling above: a disabled field cannot take the focus.
        name->setFocus(Qt::OtherFocusReason);
    }

    if (mode == 0) {
        // A viewed entry starts with Select All alone; Copy becomes available once its fields have
        // been selected.
        setEditActions(false, false, false, true);
        return;
    }
    // A new entry opened while the main window still has everything marked as selected keeps all
    // four actions.
    if (mode == 2 && m_mainDlg && m_mainDlg->bSelectAll()) {
        setEditActions(true, true, true, true);
        return;
    }
    // Paste depends on there being copied fields. Editing with an entry copied gives copy off,
    // paste on, cut off, select all on.
    const bool copied = m_mainDlg && !m_mainDlg->copyFields().isEmpty();
    setEditActions(false, copied, false, true);
}

void ZWAddressBookWidget::setEditlineColor(int mode)
{
    // 0 is gray for captions and 1 is black for values; other modes change nothing.
    if (mode != 0 && mode != 1)
        return;
    WriteLog(1, mode == 0 ? "[ZWAddressBookWidget][setEditlineColor]--change color to gray"
                          : "[ZWAddressBookWidget][setEditlineColor]--change color to black");
    const QString colour = mode == 0 ? QStringLiteral("gray") : QStringLiteral("black");
    for (QWidget *pane : {m_poiPane, m_brazilPane}) {
        for (const char *name : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"})
            pane->findChild<QLineEdit *>(QLatin1String(name))
                ->setStyleSheet(QStringLiteral("QLineEdit#%1{ color: %2;}").arg(QLatin1String(name), colour));
    }
    m_catUi->edtPOICatName->setStyleSheet(QStringLiteral("QLineEdit#edtPOICatName{ color: %1;}").arg(colour));
    m_catUi->edtPOICatMemo->setStyleSheet(QStringLiteral("QTextEdit#edtPOICatMemo{ color: %1;}").arg(colour));
}

void ZWAddressBookWidget::addPOI()
{
    WriteLog(1, "[ZWAddressBookWidget][addPOI]");
    m_searchBox->setEditText(ZWTreeWidget::placeholderText());
    // Comes before the state is set up: a current item left behind would still count as the shown
    // entry, and the tree's change of current item enables both Add buttons again.
    m_tree->setCurrentItem(QModelIndex());

    QWidget *pane = editionPOIPane();
    // The edit actions are not set here, as showPOIPane would do, because refreshPOIbtn sets them
    // for the new entry below.
    if (!pane->isVisible())
        pane->show();
    refreshValidateIcon();
    m_ui->stackedWidget->setCurrentWidget(pane);
    fitShownPane();

    // Must precede clear(), which reads the caption of the Clear button. If it still read
    // "Cancel", clear() would refill the pane from the current item, and there is none now. It
    // also enables the fields so that the name can take the focus.
    refreshPOIbtn(2);
    m_poiUi->btnShare->hide();
    clear(SWID_POI);

    m_editing = true;
    // A new entry has no stored rows of its own, so the duplicate check must leave none out.
    m_modifyMode = false;
    m_ui->btnAddPOICategory->setEnabled(true);
    // Stays disabled until the tree's current item changes, so that a second press does not wipe a
    // half-typed entry.
    m_ui->btnAddPOI->setEnabled(false);
    setEditlineColor(0);

    QLineEdit *name = editionField("edtName");
    name->selectAll();
    name->setFocus(Qt::OtherFocusReason);
}

void ZWAddressBookWidget::fitShownPane()
{
    // With every pane hidden (no current item) the stack does not lay out
    // the one shown again: it kept the size it had before the page's last
    // resize and ran past the page's edge.
    m_ui->stackedWidget->layout()->invalidate();
    // activate() lays out at once, but only a layout marked as invalid; without the line above it
    // would do nothing.
    m_ui->stackedWidget->layout()->activate();
}

void ZWAddressBookWidget::addPOICategory()
{
    WriteLog(1, "[ZWAddressBookWidget][addPOICategory]");
    m_searchBox->setEditText(ZWTreeWidget::placeholderText());
    // As in addPOI, the current item goes first, since its change enables the buttons that are set
    // further down.
    m_tree->setCurrentItem(QModelIndex());

    if (!m_catPane->isVisible())
        m_catPane->show();
    refreshValidateIcon();
    m_ui->stackedWidget->setCurrentWidget(m_catPane);
    fitShownPane();

    m_catUi->btnSave->setText(tr("Save"));
    // The caption must be "Clear" before clear() runs, or it would take the way back to a stored
    // entry.
    m_catUi->btnClear->setText(tr("Clear"));
    m_catUi->btnClear->setEnabled(true);
    // A new category has no children to count; onPOISelectChanged shows the number again for a
    // stored one.
    m_catUi->edtPOICatNum->hide();
    // clear() fills in the starting texts just when the name can be edited, so this too has to
    // come before it.
    m_catUi->edtPOICatName->setReadOnly(false);
    // Set before the text, since a lower limit cuts the text a field already holds and ends its
    // selection.
    m_catUi->edtPOICatName->setMaxLength(kCategoryNameLimit);
    m_catUi->edtPOICatMemo->setReadOnly(false);
    m_catUi->btnShare->hide();

    clear(SWID_POICategory);

    m_editing = true;
    m_modifyMode = false;
    WriteLog(1, "[ZWAddressBookWidget][addPOICategory]gery out---enable POI  btn");
    m_ui->btnAddPOI->setEnabled(true);
    WriteLog(1, "[ZWAddressBookWidget][addPOICategory]gery out--disable POI category  btn");
    m_ui->btnAddPOICategory->setEnabled(false);

    m_catUi->btnClear->show();
    m_catUi->btnSave->show();
    setEditlineColor(0);
    // Selected so that the first key typed replaces the starting text.
    m_catUi->edtPOICatName->selectAll();
    m_catUi->edtPOICatName->setFocus(Qt::OtherFocusReason);
}

// One button does two jobs, told apart by its caption: "Cancel" restores the entry from the tree,
// "Clear" puts a new entry back to its starting texts.
void ZWAddressBookWidget::clear(int sender)
{
    if (sender == SWID_POI) {
        WriteLog(1, "[ZWAddressBookWidget][clear]--SWID_POI");
        QWidget *pane = editionPOIPane();
        if (pane->findChild<QPushButton *>(QStringLiteral("btnClear"))->text() == tr("Cancel")) {
            WriteLog(1, "[ZWAddressBookWidget][clear]--cancel btn");
            // Refilling also returns the pane to viewing, so the typed changes are gone and the
            // button reads "Edit" again.
            refreshPOIForm(m_tree->currentItem());
            return;
        }
        const auto field = [&](const char *name) { return pane->findChild<QLineEdit *>(QLatin1String(name)); };
        ZWCaptionField::showCaption(field("edtName"), tr("Name"));
        field("edtName")->selectAll();
        field("edtName")->setFocus(Qt::OtherFocusReason);
        ZWCaptionField::showCaption(field("edtAddress1"), tr("Street 1"));
        ZWCaptionField::showCaption(field("edtAddress2"), tr("Street 2"));
        ZWCaptionField::showCaption(field("edtCity"), tr("City"));
        // Not one of the fields in kPOITextFields, so its caption is set as plain text and is not
        // read back by poiValue.
        field("edtState")->setText(tr("State"));
        ZWCaptionField::showCaption(field("edtZipCode"), tr("Zip Code"));
        ZWCaptionField::showCaption(field("edtPhone"), tr("Phone"));
        // Captions again: gray again, as a new entry shows them.
        for (const char *name : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"})
            field(name)->setStyleSheet(QStringLiteral("QLineEdit#%1{ color: gray;}").arg(QLatin1String(name)));
        // Row 0 counts as not chosen in IsPOIandCategoryChoose, and the same holds for the
        // category below.
        pane->findChild<QComboBox *>(QStringLiteral("cbPOIType"))->setCurrentIndex(0);
        pane->findChild<QComboBox *>(QStringLiteral("cbPOICategory"))->setCurrentIndex(0);
        // The country comes first: it refills the state list and its caption.
        if (!isBrazil())
            m_poiUi->cbCountryType->setCurrentIndex(0);
        else
            showBrazilPaneCountry(QString());
        pane->findChild<QComboBox *>(QStringLiteral("cbStateType"))->setCurrentIndex(0);
        return;
    }
    if (sender == SWID_POICategory) {
        WriteLog(1, "[ZWAddressBookWidget][clear]--SWID_POICategory");
        if (m_catUi->btnClear->text() == tr("Cancel")) {
            WriteLog(1, "[ZWAddressBookWidget][clear]--cancel btn");
            // Without a current item there is no entry to go back to.
            if (const QModelIndex item = m_tree->currentItem(); item.isValid())
                refreshPOICategoryForm(item);
            return;
        }
        // A read-only name means that a stored category is being viewed, and its texts must stay.
        if (!m_catUi->edtPOICatName->isReadOnly()) {
            WriteLog(1, "[ZWAddressBookWidget][clear]--not read only");
            m_catUi->edtPOICatName->setText(tr("new category name"));
            m_catUi->edtPOICatMemo->setText(tr("Note:"));
            m_catUi->edtPOICatName->selectAll();
            m_catUi->edtPOICatName->setFocus(Qt::OtherFocusReason);
        }
    }
}

void ZWAddressBookWidget::onTextChanged(int)
{
    // The editor keeps nothing of a typed change: the fields are read when
    // the entry is saved.
}

// Returns the shortened text and leaves the field as it is; putting it there is up to the caller.
QString ZWAddressBookWidget::elideLineEditText(QLineEdit *edit, QString suffix)
{
    return elidedText(edit, edit->text(), suffix);
}

// Guesses a length from the average character width, then corrects it one character at a time by
// measuring. The guess saves measuring long texts from their first character.
QString ZWAddressBookWidget::elidedText(const QLineEdit *edit, const QString &text, const QString &suffix) const
{
    const QFontMetrics metrics(edit->font());
    // 20 pixels of the width are kept free of text.
    const int available = edit->width() - 20;
    // A text that fits comes back unchanged, without the suffix.
    if (metrics.horizontalAdvance(text) <= available)
        return text;
    // The suffix takes its share first. A field 120 wide has 100 available; a suffix of 12 leaves
    // 88 for the text. In a very narrow field this turns negative.
    const int target = available - metrics.horizontalAdvance(suffix);
    const int average = metrics.averageCharWidth();
    // With a target of 88 and an average of 8 the guess is 11 characters. An average of zero or a
    // negative target gives 0, in which case the suffix alone may come back.
    int n = average > 0 ? std::max(0, target / average) : 0;
    n = std::min<int>(n, int(text.size()));
    // If 12 characters still measure less than 88 the guess was short and grows; otherwise it
    // shrinks until the text is no wider than 88. Just one of the two loops runs.
    if (n < text.size() && metrics.horizontalAdvance(text.left(n + 1)) < target) {
        while (n < text.size() && metrics.horizontalAdvance(text.left(n + 1)) < target)
            ++n;
    } else {
        while (n > 0 && metrics.horizontalAdvance(text.left(n)) > target)
            --n;
    }
    return text.left(n) + suffix;
}
