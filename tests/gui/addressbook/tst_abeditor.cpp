// The page's editor panes and their six states, reached by presses on the
// tree, key presses and the page's buttons: the pane shown, its captions
// and values, what is enabled, the button captions, the colour style
// sheets, the editor flags and the edit actions the main window receives;
// Clear against Cancel; the end of a search view; the text shortening; the
// share command with the pane's contents; and the pane refilled after a
// language change.
#include "pagetest.h"

#include <QFontMetrics>
#include <QHeaderView>

using namespace pagetest;

namespace {
const char *const kTextFields[] = {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"};

// The colour style sheet of every editable field, in one text per pane.
QString colours(const PageFixture &f, const char *pane)
{
    QStringList sheets;
    for (const char *field : kTextFields)
        sheets << f.in(pane, field)->styleSheet();
    return sheets.join(QLatin1Char('|'));
}

QString expectedColours(const QString &colour)
{
    QStringList sheets;
    for (const char *field : kTextFields)
        sheets << QStringLiteral("QLineEdit#%1{ color: %2;}").arg(QLatin1String(field), colour);
    return sheets.join(QLatin1Char('|'));
}

QStringList editorFieldTexts(const PageFixture &f, const char *pane)
{
    QStringList out;
    for (const char *field : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtState", "edtZipCode", "edtPhone"})
        out << f.in<QLineEdit>(pane, field)->text();
    return out;
}
} // namespace

class AddressBookEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setSku(QString());
        QVERIFY(makeBook());
    }
    void cleanup() { setSku(QString()); }

    // The tree holds the book and the first row's pane is shown at once.
    void firstRowShown()
    {
        PageFixture f;
        QVERIFY(f.exposed);
        QCOMPARE(f.tree()->topLevelItemCount(), 3);
        QCOMPARE(f.tree()->currentItem(), f.item(QStringLiteral("Family")));
        QCOMPARE(f.shownPane(), QStringLiteral("addPOICategoryForm"));
        QCOMPARE(f.in<QLineEdit>("addPOICategoryForm", "edtPOICatNum")->text(), QStringLiteral("2"));
        QVERIFY(f.button("btnDelete")->isEnabled());
        // "Mom" awaits validation.
        QVERIFY(f.button("btnValidate1")->isEnabled());
    }

    // A POI shown: its stored values (an empty street 2 stays empty), black,
    // disabled, Cancel disabled and Edit; Select All only.
    void viewingPOI()
    {
        PageFixture f;
        f.owner.calls.clear();
        f.press(f.item(QStringLiteral("Home")));
        QCOMPARE(f.tree()->currentItem(), f.item(QStringLiteral("Home")));
        QCOMPARE(f.shownPane(), QStringLiteral("addPOIForm"));
        QCOMPARE(editorFieldTexts(f, "addPOIForm"), QStringList({"Home", "12 Main St", "", "Irvine", "State", "92618", "555-0100"}));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbCountryType")->currentIndex(), 0);
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbStateType")->currentText(), QStringLiteral("CA"));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbPOIType")->currentIndex(), 1);
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbPOICategory")->currentIndex(), 0);
        QCOMPARE(colours(f, "addPOIForm"), expectedColours(QStringLiteral("black")));
        QCOMPARE(colours(f, "addPOIBrazilForm"), expectedColours(QStringLiteral("black")));
        QVERIFY(!f.in("addPOIForm", "frameHome")->isEnabled());
        QVERIFY(!f.in("addPOIForm", "cbPOIType")->isEnabled());
        QVERIFY(!f.in("addPOIForm", "cbPOICategory")->isEnabled());
        auto *clear = f.in<QPushButton>("addPOIForm", "btnClear");
        QCOMPARE(clear->text(), QStringLiteral("Cancel"));
        QVERIFY(!clear->isEnabled());
        QCOMPARE(f.in<QPushButton>("addPOIForm", "btnSave")->text(), QStringLiteral("Edit"));
        QVERIFY(!f.page->isEditing());
        QVERIFY(f.page->isModifyMode());
        QCOMPARE(lastEditActions(f), QStringLiteral("setEditActionsEnabled(0,0,0,1)"));
        QVERIFY(f.in<QPushButton>("addPOIForm", "btnShare")->isHidden());
    }

    // A POI in Canada: the country row by its stored name, the province list.
    void viewingCanadianPOI()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Mom")));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbCountryType")->currentIndex(), 1);
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbStateType")->count(), 14);
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbStateType")->currentText(), QStringLiteral("ON"));
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtState")->text(), QStringLiteral("Province"));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbPOIType")->currentIndex(), 3);
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbPOICategory")->currentIndex(), 1);
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtAddress2")->text(), QStringLiteral("Apt 4"));
    }

    // A stored country or state the lists do not hold leaves no current row.
    void unknownCountry()
    {
        QByteArray book = kBook;
        book += "update addressbooks set country = 'Mexico ', state = 'QQ' where id = 1;\n";
        QVERIFY(makeBook(book));
        PageFixture f;
        f.press(f.item(QStringLiteral("Home")));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbCountryType")->currentIndex(), -1);
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbStateType")->currentIndex(), -1);
    }

    // Editing an existing POI (the save's Edit step): fields enabled with
    // the whole stored values, Cancel enabled, Save; Paste only with copied
    // fields.
    void editingPOI_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("actions");
        QTest::newRow("nothing copied") << false << "setEditActionsEnabled(0,0,0,1)";
        QTest::newRow("fields copied") << true << "setEditActionsEnabled(0,1,0,1)";
    }
    void editingPOI()
    {
        QFETCH(bool, copied);
        QFETCH(QString, actions);
        PageFixture f;
        if (copied)
            f.owner.fields.insert(QStringLiteral("edtName"), QStringLiteral("Copied"));
        f.press(f.item(QStringLiteral("Home")));
        f.in<QLineEdit>("addPOIForm", "edtName")->setText(QStringLiteral("Ho..."));
        f.page->refreshPOIbtn(1);
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtName")->text(), QStringLiteral("Home"));
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtName")->selectedText(), QStringLiteral("Home"));
        QCOMPARE(QApplication::focusWidget(), f.in<QLineEdit>("addPOIForm", "edtName"));
        QVERIFY(f.in("addPOIForm", "frameHome")->isEnabled());
        auto *clear = f.in<QPushButton>("addPOIForm", "btnClear");
        QCOMPARE(clear->text(), QStringLiteral("Cancel"));
        QVERIFY(clear->isEnabled());
        QCOMPARE(f.in<QPushButton>("addPOIForm", "btnSave")->text(), QStringLiteral("Save"));
        QCOMPARE(f.in<QPushButton>("addPOIBrazilForm", "btnSave")->text(), QStringLiteral("Save"));
        QVERIFY(f.page->isEditing());
        QVERIFY(f.page->isModifyMode());
        QCOMPARE(lastEditActions(f), actions);

        // Cancel puts the stored values back and returns to viewing.
        f.in<QLineEdit>("addPOIForm", "edtCity")->setText(QStringLiteral("Typed"));
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(editorFieldTexts(f, "addPOIForm"), QStringList({"Home", "12 Main St", "", "Irvine", "State", "92618", "555-0100"}));
        QCOMPARE(f.in<QPushButton>("addPOIForm", "btnSave")->text(), QStringLiteral("Edit"));
        QVERIFY(!f.page->isEditing());
        QVERIFY(!f.in("addPOIForm", "frameHome")->isEnabled());
    }

    // A new POI: no current item, the edition's pane with every caption in
    // gray, every list at row 0, "Name" selected, Clear and Save.
    void newPOI_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("actions");
        QTest::newRow("NA") << "" << false << "addPOIForm" << "setEditActionsEnabled(0,0,0,1)";
        QTest::newRow("NA, select-all flag") << "" << true << "addPOIForm" << "setEditActionsEnabled(1,1,1,1)";
        QTest::newRow("Brazil") << "Brazil" << false << "addPOIBrazilForm" << "setEditActionsEnabled(0,0,0,1)";
    }
    void newPOI()
    {
        QFETCH(QString, sku);
        QFETCH(bool, selectAll);
        QFETCH(QString, pane);
        QFETCH(QString, actions);
        setSku(sku);
        PageFixture f;
        f.owner.selectAll = selectAll;
        f.press(f.item(QStringLiteral("Mom")));
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        const QByteArray p = pane.toLatin1();
        QVERIFY(!f.tree()->currentItem().isValid());
        QCOMPARE(f.shownPane(), pane);
        QCOMPARE(editorFieldTexts(f, p.constData()),
                 QStringList({"Name", "Street 1", "Street 2", "City", "State", "Zip Code", "Phone"}));
        QCOMPARE(colours(f, p.constData()), expectedColours(QStringLiteral("gray")));
        QCOMPARE(f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName")->styleSheet(),
                 QStringLiteral("QLineEdit#edtPOICatName{ color: gray;}"));
        QCOMPARE(f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo")->styleSheet(),
                 QStringLiteral("QTextEdit#edtPOICatMemo{ color: gray;}"));
        for (const char *list : {"cbPOIType", "cbPOICategory", "cbStateType"})
            QCOMPARE(f.in<QComboBox>(p.constData(), list)->currentIndex(), 0);
        if (sku.isEmpty())
            QCOMPARE(f.in<QComboBox>("addPOIForm", "cbCountryType")->currentIndex(), 0);
        else
            QCOMPARE(f.in<QComboBox>("addPOIBrazilForm", "cbStateType")->currentText(), QStringLiteral("AC"));
        auto *name = f.in<QLineEdit>(p.constData(), "edtName");
        QCOMPARE(name->selectedText(), QStringLiteral("Name"));
        QCOMPARE(QApplication::focusWidget(), name);
        QVERIFY(f.in(p.constData(), "frameHome")->isEnabled());
        QCOMPARE(f.in<QPushButton>(p.constData(), "btnClear")->text(), QStringLiteral("Clear"));
        QVERIFY(f.in<QPushButton>(p.constData(), "btnClear")->isEnabled());
        QCOMPARE(f.in<QPushButton>(p.constData(), "btnSave")->text(), QStringLiteral("Save"));
        QVERIFY(!f.button("btnAddPOI")->isEnabled());
        QVERIFY(f.button("btnAddPOICategory")->isEnabled());
        QVERIFY(f.page->isEditing());
        QVERIFY(!f.page->isModifyMode());
        // The pane's own actions; then the focus entering edtName gives the
        // event filter's.
        QVERIFY2(f.owner.calls.contains(actions), qPrintable(f.owner.calls.join(QLatin1Char(' '))));
        QCOMPARE(lastEditActions(f), QStringLiteral("setEditActionsEnabled(0,0,0,1)"));
        // The zip code takes any length.
        QCOMPARE(f.in<QLineEdit>(p.constData(), "edtZipCode")->maxLength(), QLineEdit().maxLength());
    }

    // Clear in a new POI puts the captions back (the zip code without a limit).
    void clearNewPOI()
    {
        PageFixture f;
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        f.in<QLineEdit>("addPOIForm", "edtName")->setText(QStringLiteral("Bob"));
        f.in<QLineEdit>("addPOIForm", "edtZipCode")->setText(QStringLiteral("12345"));
        f.in<QComboBox>("addPOIForm", "cbCountryType")->setCurrentIndex(1);
        f.in<QComboBox>("addPOIForm", "cbStateType")->setCurrentIndex(3);
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnClear"), Qt::LeftButton);
        QCOMPARE(editorFieldTexts(f, "addPOIForm"), QStringList({"Name", "Street 1", "Street 2", "City", "State", "Zip Code", "Phone"}));
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtZipCode")->maxLength(), QLineEdit().maxLength());
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbCountryType")->currentIndex(), 0);
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbStateType")->currentText(), QStringLiteral("AL"));
        QVERIFY(f.page->isEditing());
    }

    // A new POI shows its captions in gray; a field the user types into
    // reads as a typed value (black), the others keep their gray captions
    // until Clear puts every caption back in gray.
    void typedValuesReadAsTyped_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("pane");
        QTest::newRow("NA") << "" << "addPOIForm";
        QTest::newRow("Brazil") << "Brazil" << "addPOIBrazilForm";
    }
    void typedValuesReadAsTyped()
    {
        QFETCH(QString, sku);
        QFETCH(QString, pane);
        setSku(sku);
        PageFixture f;
        const QByteArray p = pane.toLatin1();
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        QTest::keyClicks(f.in<QLineEdit>(p.constData(), "edtName"), QStringLiteral("Bob"));
        QTest::keyClicks(f.in<QLineEdit>(p.constData(), "edtCity"), QStringLiteral("Irvine"));
        QStringList sheets = expectedColours(QStringLiteral("gray")).split(QLatin1Char('|'));
        sheets[0] = QStringLiteral("QLineEdit#edtName{ color: black;}");
        sheets[3] = QStringLiteral("QLineEdit#edtCity{ color: black;}");
        QCOMPARE(colours(f, p.constData()), sheets.join(QLatin1Char('|')));
        QTest::mouseClick(f.in<QPushButton>(p.constData(), "btnClear"), Qt::LeftButton);
        QCOMPARE(colours(f, p.constData()), expectedColours(QStringLiteral("gray")));
    }

    // A category shown: name, the memo after the gray "Note:", the count,
    // read-only, Cancel disabled and Edit.
    void viewingCategory()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Home")));
        f.press(f.item(QStringLiteral("Family")));
        QCOMPARE(f.shownPane(), QStringLiteral("addPOICategoryForm"));
        auto *name = f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName");
        auto *memo = f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo");
        QCOMPARE(name->text(), QStringLiteral("Family"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("Note:relatives"));
        QVERIFY(memo->toHtml().contains(QStringLiteral("Note:")));
        QCOMPARE(f.in<QLineEdit>("addPOICategoryForm", "edtPOICatNum")->text(), QStringLiteral("2"));
        QVERIFY(!f.in("addPOICategoryForm", "edtPOICatNum")->isHidden());
        QVERIFY(name->isReadOnly());
        QVERIFY(memo->isReadOnly());
        QCOMPARE(name->styleSheet(), QStringLiteral("QLineEdit#edtPOICatName{ color: black;}"));
        QCOMPARE(memo->styleSheet(), QStringLiteral("QTextEdit#edtPOICatMemo{ color: black;}"));
        auto *clear = f.in<QPushButton>("addPOICategoryForm", "btnClear");
        QCOMPARE(clear->text(), QStringLiteral("Cancel"));
        QVERIFY(!clear->isEnabled());
        QCOMPARE(f.in<QPushButton>("addPOICategoryForm", "btnSave")->text(), QStringLiteral("Edit"));
        QVERIFY(f.page->isModifyMode());
        QVERIFY(f.in<QPushButton>("addPOICategoryForm", "btnShare")->isHidden());

        // Markup in a memo shows as typed.
        f.press(f.item(QStringLiteral("Trips <b>x</b>")));
        QCOMPARE(memo->toPlainText(), QStringLiteral("Note:tours & <i>more</i>"));
        QCOMPARE(f.in<QLineEdit>("addPOICategoryForm", "edtPOICatNum")->text(), QStringLiteral("1"));
    }

    // A new category: the two captions in gray, the count hidden, the name
    // editable up to 40 characters, Clear and Save.
    void newCategory()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Home")));
        emit f.button("btnAddPOICategory")->clicked();
        QVERIFY(!f.tree()->currentItem().isValid());
        QCOMPARE(f.shownPane(), QStringLiteral("addPOICategoryForm"));
        auto *name = f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName");
        QCOMPARE(name->text(), QStringLiteral("new category name"));
        QCOMPARE(name->selectedText(), QStringLiteral("new category name"));
        QCOMPARE(f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo")->toPlainText(), QStringLiteral("Note:"));
        QVERIFY(!name->isReadOnly());
        QCOMPARE(name->maxLength(), 40);
        QVERIFY(!f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo")->isReadOnly());
        QVERIFY(f.in("addPOICategoryForm", "edtPOICatNum")->isHidden());
        QCOMPARE(name->styleSheet(), QStringLiteral("QLineEdit#edtPOICatName{ color: gray;}"));
        QCOMPARE(f.in<QPushButton>("addPOICategoryForm", "btnClear")->text(), QStringLiteral("Clear"));
        QCOMPARE(f.in<QPushButton>("addPOICategoryForm", "btnSave")->text(), QStringLiteral("Save"));
        QVERIFY(f.button("btnAddPOI")->isEnabled());
        QVERIFY(!f.button("btnAddPOICategory")->isEnabled());
        QVERIFY(f.page->isEditing());
        QVERIFY(!f.page->isModifyMode());

        // Clear puts the captions back.
        name->setText(QStringLiteral("Bikes"));
        QTest::mouseClick(f.in<QPushButton>("addPOICategoryForm", "btnClear"), Qt::LeftButton);
        QCOMPARE(name->text(), QStringLiteral("new category name"));
    }

    // Cancel on a shown category refills it; Clear while its name is
    // read-only does nothing.
    void categoryClearAndCancel()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Family")));
        auto *name = f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName");
        name->setText(QStringLiteral("Changed"));
        f.page->clear(ZWAddressBookWidget::SWID_POICategory);
        QCOMPARE(name->text(), QStringLiteral("Family"));

        f.in<QPushButton>("addPOICategoryForm", "btnClear")->setText(QStringLiteral("Clear"));
        name->setText(QStringLiteral("Kept"));
        f.page->clear(ZWAddressBookWidget::SWID_POICategory);
        QCOMPARE(name->text(), QStringLiteral("Kept"));
        f.page->clear(7);
        QCOMPARE(name->text(), QStringLiteral("Kept"));
    }

    // Nothing selected (a Ctrl press on the selected item): no pane, Delete
    // off, no edit action; selecting again brings the pane back with Select
    // All only.
    void noPane()
    {
        PageFixture f;
        const QModelIndex home = f.item(QStringLiteral("Home"));
        f.press(home);
        f.owner.calls.clear();
        const QRect cell = f.tree()->visualRect(home);
        const QPoint at(f.tree()->header()->sectionPosition(1) + 10, cell.center().y());
        QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        QCOMPARE(f.tree()->selectedItems().size(), 0);
        QCOMPARE(f.shownPane(), QString());
        for (const char *pane : {"addPOIForm", "addPOIBrazilForm", "addPOICategoryForm"})
            QVERIFY(!f.child(pane)->isVisible());
        QVERIFY(!f.button("btnDelete")->isEnabled());
        QCOMPARE(lastEditActions(f), QStringLiteral("setEditActionsEnabled(0,0,0,0)"));

        QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        QCOMPARE(f.tree()->selectedItems().size(), 1);
        QCOMPARE(f.shownPane(), QStringLiteral("addPOIForm"));
        QVERIFY(f.button("btnDelete")->isEnabled());
        QCOMPARE(lastEditActions(f), QStringLiteral("setEditActionsEnabled(0,0,0,1)"));
    }

    // Keys move the current item and the pane follows.
    void keys()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Family")));
        f.tree()->setFocus();
        QTest::keyClick(f.tree(), Qt::Key_Down);
        QCOMPARE(text(f.tree()->currentItem()), QStringLiteral("Dad"));
        QCOMPARE(f.shownPane(), QStringLiteral("addPOIForm"));
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtName")->text(), QStringLiteral("Dad"));
        QTest::keyClick(f.tree(), Qt::Key_Up);
        QCOMPARE(f.shownPane(), QStringLiteral("addPOICategoryForm"));
    }

    // The end of a search view: a press on another item shows what the
    // search hid, selects the pressed item and resets the search box; a
    // press on the current item keeps the view.
    void searchViewEnds()
    {
        PageFixture f;
        f.page->searchBox()->setEditText(QStringLiteral("Mom"));
        f.tree()->SortSearchAfter(QStringLiteral("Mom"));
        QVERIFY(f.tree()->hasHiddenItems());
        QCOMPARE(f.tree()->currentItem(), f.item(QStringLiteral("Mom")));
        QVERIFY(!f.item(QStringLiteral("Home")).isValid());
        QVERIFY(f.tree()->hiddenNames().contains(QStringLiteral("Home")));

        f.press(f.item(QStringLiteral("Mom")));
        QVERIFY(f.tree()->hasHiddenItems());
        QCOMPARE(f.page->searchBox()->currentText(), QStringLiteral("Mom"));

        f.press(f.item(QStringLiteral("Family")));
        QVERIFY(!f.tree()->hasHiddenItems());
        for (const char *name : {"Home", "Dad", "Trips <b>x</b>", "Office"})
            QVERIFY2(f.item(QLatin1String(name)).isValid(), name);
        QCOMPARE(f.tree()->currentItem(), f.item(QStringLiteral("Family")));
        QVERIFY(f.tree()->selectionModel()->isRowSelected(f.item(QStringLiteral("Family")).row(), QModelIndex()));
        QCOMPARE(f.shownPane(), QStringLiteral("addPOICategoryForm"));
        QCOMPARE(f.page->searchBox()->currentText(), QStringLiteral("Search Address..."));
    }

    // By keys too the hidden items come back, and the box no longer shows
    // the query that filters nothing now; the next press keeps it so.
    void searchViewEndsByKey()
    {
        PageFixture f;
        f.page->searchBox()->setEditText(QStringLiteral("Mom"));
        f.tree()->SortSearchAfter(QStringLiteral("Mom"));
        f.tree()->setFocus();
        QTest::keyClick(f.tree(), Qt::Key_Up);
        QVERIFY(!f.tree()->hasHiddenItems());
        QVERIFY(f.item(QStringLiteral("Home")).isValid());
        QCOMPARE(f.page->searchBox()->currentText(), QStringLiteral("Search Address..."));
        f.press(f.item(QStringLiteral("Home")));
        QCOMPARE(f.page->searchBox()->currentText(), QStringLiteral("Search Address..."));
        QCOMPARE(f.tree()->currentItem(), f.item(QStringLiteral("Home")));
    }

    // Validate follows the rows awaiting validation whoever changed them:
    // the page counts them again once the book has changed, here through
    // another connection.
    void validateFollowsTheBook()
    {
        PageFixture f;
        QVERIFY(f.button("btnValidate1")->isEnabled());
        const QByteArray none = synctest::sqlite3(synctest::localBook(), "update addressbooks set needValidate = 0;");
        QCOMPARE(none, QByteArray());
        f.tree()->setCurrentItem(f.item(QStringLiteral("Home")));
        QVERIFY(!f.button("btnValidate1")->isEnabled());
        f.tree()->setCurrentItem(f.item(QStringLiteral("Family")));
        QVERIFY(!f.button("btnValidate1")->isEnabled());
        const QByteArray one =
            synctest::sqlite3(synctest::localBook(), "update addressbooks set needValidate = 1 where SN = '1';");
        QCOMPARE(one, QByteArray());
        f.tree()->setCurrentItem(f.item(QStringLiteral("Home")));
        QVERIFY(f.button("btnValidate1")->isEnabled());
    }

    // A search that finds nothing leaves no pane and no Validate.
    void searchFindsNothing()
    {
        PageFixture f;
        f.tree()->SortSearchAfter(QStringLiteral("zzz"));
        QCOMPARE(f.shownPane(), QString());
        QVERIFY(!f.button("btnDelete")->isEnabled());
        QVERIFY(!f.button("btnValidate1")->isEnabled());
    }

    // A new entry's pane fills the stack, also when the other kind of pane
    // was shown before and every pane was hidden on the way.
    void newEntryPaneFitsThePage_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pane");
        QTest::newRow("new POI after a category") << "Family" << "btnAddPOI" << "addPOIForm";
        QTest::newRow("new category after a POI") << "Home" << "btnAddPOICategory" << "addPOICategoryForm";
    }
    void newEntryPaneFitsThePage()
    {
        QFETCH(QString, shown);
        QFETCH(QString, button);
        QFETCH(QString, pane);
        PageFixture f;
        f.press(f.item(shown));
        f.window->resize(900, 650);
        f.page->resize(900, 650);
        QCoreApplication::processEvents();
        QTest::mouseClick(f.button(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(f.shownPane(), pane);
        QCOMPARE(f.child<QWidget>(pane.toLatin1().constData())->geometry(), f.stack()->contentsRect());
    }

    // The Brazil edition shows POIs in its own pane with the fixed country.
    void brazilEdition()
    {
        setSku(QStringLiteral("Brazil"));
        PageFixture f;
        f.press(f.item(QStringLiteral("Office")));
        QCOMPARE(f.shownPane(), QStringLiteral("addPOIBrazilForm"));
        QCOMPARE(editorFieldTexts(f, "addPOIBrazilForm"),
                 QStringList({"Office", "100 Av Paulista", "", "Sao Paulo", "State", "01310-100", "555-0102"}));
        QCOMPARE(f.in<QComboBox>("addPOIBrazilForm", "cbStateType")->currentText(), QStringLiteral("SP"));
        QCOMPARE(f.in<QLineEdit>("addPOIBrazilForm", "edtCountryName")->text(), QStringLiteral("Brazil"));
        // The other pane keeps its captions but for the fields the event
        // filter shows (shortened) in both panes while nothing is edited.
        const QStringList other = editorFieldTexts(f, "addPOIForm");
        QCOMPARE(other.mid(4, 2), QStringList({"State", "Zip Code"}));
        QVERIFY2(other.at(0) == QLatin1String("Office") || other.at(0).endsWith(QLatin1String("...")),
                 qPrintable(other.at(0)));
    }

    // The category's POIs stay where they are.
    void selectedInCategory()
    {
        PageFixture f;
        LogCapture log;
        f.page->setSelectedInCategory(f.item(QStringLiteral("Family")));
        QCOMPARE(f.tree()->model()->rowCount(f.item(QStringLiteral("Family"))), 2);
        QCOMPARE(log.count(QStringLiteral("[ZWAddressBookWidget][setSelectedInCategory]item name = ")), 2);
        f.page->setSelectedInCategory(f.item(QStringLiteral("Home")));
        f.page->setSelectedInCategory(QModelIndex());
    }

    // The share command with what the pane holds: a field that shows its
    // caption shares nothing.
    void share_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("sender");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("poi");
        QTest::addColumn<QString>("street2");
        QTest::newRow("POI, category sender") << "Home" << 1 << 4129 << "Home" << "12 Main St" << "" << "Irvine,CA 92618";
        QTest::newRow("POI, POI sender") << "Mom" << 0 << 4129 << "Mom" << "3 Oak Ave" << "" << "Toronto,ON M5V 2T6";
        QTest::newRow("category") << "Family" << 1 << 1 << "Family" << "" << "-2" << "relatives";
        QTest::newRow("category, POI sender") << "Family" << 0 << 4129 << "" << "" << "" << ", ";
        QTest::newRow("nothing current") << "" << 1 << 4129 << "" << "" << "" << ",AL ";
    }
    void share()
    {
        QFETCH(QString, select);
        QFETCH(int, sender);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, street);
        QFETCH(QString, poi);
        QFETCH(QString, street2);
        PageFixture f;
        if (select.isEmpty()) {
            QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        } else {
            f.press(f.item(QStringLiteral("Home")));
            f.press(f.item(select));
        }
        if (select == QLatin1String("Family")) {
            // The POI pane still shows the last POI; clear it for a plain result.
            for (const char *field : kTextFields)
                f.in<QLineEdit>("addPOIForm", field)->clear();
            f.in<QComboBox>("addPOIForm", "cbStateType")->setCurrentIndex(-1);
        }
        f.page->share(sender);
        QCOMPARE(f.shown.shares.size(), 1);
        const Shown::Share &s = f.shown.shares.first();
        QCOMPARE(s.kind, kind);
        QCOMPARE(s.name, name);
        QCOMPARE(s.street, street);
        QCOMPARE(s.poi, poi);
        QCOMPARE(s.street2, street2);
        QCOMPARE(s.parent, f.page);
        QCOMPARE(s.title, kind == 4129 ? QStringLiteral("Share POI") : QStringLiteral("Share Category"));
    }

    // A language change refills the shown entry's pane: its values, not the
    // captions the forms put back.
    void languageChangeRefills()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Mom")));
        French french;
        QVERIFY(french.install());
        f.page->retranslateUi();
        QCOMPARE(f.shownPane(), QStringLiteral("addPOIForm"));
        QCOMPARE(editorFieldTexts(f, "addPOIForm"),
                 QStringList({"Mom", "3 Oak Ave", "Apt 4", "Toronto", "Province", "M5V 2T6", "555-0101"}));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbCountryType")->currentText(), QStringLiteral("Canada"));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbStateType")->currentText(), QStringLiteral("ON"));
        QCOMPARE(f.in<QPushButton>("addPOIForm", "btnSave")->text(), QStringLiteral("Modifier"));
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtAddress")->text(), QStringLiteral("Adresse"));

        f.press(f.item(QStringLiteral("Family")));
        f.page->retranslateUi();
        QCOMPARE(f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName")->text(), QStringLiteral("Family"));
        QCOMPARE(f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo")->toPlainText(), QStringLiteral("Note :relatives"));
        QCOMPARE(f.in<QPushButton>("addPOICategoryForm", "btnSave")->text(), QStringLiteral("Modifier"));
    }

    // retranslatePOICategory shows the first row's category again when the
    // book has categories.
    void retranslateCategory()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Home")));
        f.page->retranslatePOICategory();
        QCOMPARE(f.shownPane(), QStringLiteral("addPOICategoryForm"));
        QCOMPARE(f.tree()->currentItem(), f.item(QStringLiteral("Family")));

        QVERIFY(makeBook(kBook.left(kBook.indexOf("insert into poicategories"))));
        PageFixture empty;
        empty.page->retranslatePOICategory();
        QCOMPARE(empty.shownPane(), QString());
    }

    // The shortened text fits the width less 20 with the suffix; a text
    // that fits comes back whole, and a field too narrow for any prefix
    // still gets an answer.
    void elide_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("fits") << "Home" << 200;
        QTest::newRow("empty") << "" << 50;
        QTest::newRow("long") << "1234 Extraordinarily Long Boulevard Name" << 200;
        QTest::newRow("long, wide field") << "1234 Extraordinarily Long Boulevard Name, Suite 5600" << 330;
        QTest::newRow("narrow wide letters") << "WWWWWWWWWWWWWWWWWWWW" << 90;
        QTest::newRow("narrow thin letters") << "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii" << 90;
        QTest::newRow("nothing fits") << "Anything at all" << 12;
    }
    void elide()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        PageFixture f(QStringLiteral("alice"), device(QStringLiteral("SN100"), true), false);
        QLineEdit edit;
        edit.setFont(QFont(QStringLiteral("Arial"), 12));
        edit.resize(width, 26);
        edit.setText(text);
        const QString suffix = QStringLiteral("...");
        const QString got = f.page->elideLineEditText(&edit, suffix);
        const QFontMetrics metrics(edit.font());
        const int available = width - 20;
        if (metrics.horizontalAdvance(text) <= available) {
            QCOMPARE(got, text);
            return;
        }
        QVERIFY(got.endsWith(suffix));
        const QString prefix = got.chopped(suffix.size());
        QVERIFY(text.startsWith(prefix));
        const int target = available - metrics.horizontalAdvance(suffix);
        if (target <= 0) {
            QVERIFY(prefix.isEmpty());
            return;
        }
        QVERIFY2(metrics.horizontalAdvance(prefix) <= target, qPrintable(got));
        // The longest such prefix: one more character no longer fits.
        QVERIFY2(metrics.horizontalAdvance(text.left(prefix.size() + 1)) >= target, qPrintable(got));
    }
};

ZW_TEST(AddressBookEditorTest)
#include "tst_abeditor.moc"
