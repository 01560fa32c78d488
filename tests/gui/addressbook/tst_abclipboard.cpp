// The Edit menu's slots on the page's POI pane: Copy's eight lines on the
// system clipboard byte for byte and the copied-field map, for both
// layouts, and an entry shown shortened copied whole; Paste from the map
// only (also on a second page, and with nothing copied); Cut; Select All
// and Unselect All with the main window's flag and Edit actions; and the
// slots without a main window.
#include "edittest.h"

#include <QClipboard>
#include <QMimeData>

using namespace edittest;

namespace {
QStringList fieldTexts(const PageFixture &f, const char *pane)
{
    QStringList out;
    for (const char *field : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"})
        out << f.in<QLineEdit>(pane, field)->text();
    return out;
}

// Takes the raw text/plain data rather than QClipboard::text(), so a wrong encoding shows up as
// different bytes. mimeData() may return null, which counts as an empty text here.
QByteArray clipboardBytes()
{
    const QMimeData *data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data ? data->data(QStringLiteral("text/plain")) : QByteArray();
}
} // namespace

// The tests share the sku, the book and the system clipboard, all of which outlive a test
// function, so every data row starts from a known state and has to choose its sku before it builds
// a PageFixture.
class AddressBookClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row, not once per test, so a row may store or change entries without
    // the next one seeing them.
    void init()
    {
        setSku(QString());
        QVERIFY(makeBook());
        QApplication::clipboard()->clear();
    }
    // Qt Test calls this even when a check failed and left the test early, so a Brazil row that
    // fails does not hand its sku on.
    void cleanup()
    {
        setSku(QString());
        QApplication::clipboard()->clear();
    }

    // The expected text is name, street 1, street 2, city, state row, zip, country row and phone,
    // each ended by a line feed. State and country are zero-based list rows, not names: CA is 4
    // and FL is 9 in the first country's list.
    void copy_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("entry");   // "" a new POI, its captions shown
        QTest::addColumn<QString>("name");    // typed over the name (after Edit); empty: as shown
        QTest::addColumn<QString>("state");   // chosen; empty: as shown
        QTest::addColumn<QByteArray>("text"); // COUNTRY: the Brazil pane's country line
        // A new POI still has row 0 current in both lists, so the two zeros are copied while the
        // six captions give empty lines: four line feeds, 0, an empty zip, 0, an empty phone.
        QTest::newRow("captions copy no value") << "" << "" << "" << "" << QByteArray("\n\n\n\n0\n\n0\n\n");
        QTest::newRow("a value typed as its caption") << "" << "" << "Name" << ""
                                                      << QByteArray("Name\n\n\n\n0\n\n0\n\n");
        QTest::newRow("FL and the first country")
            << "" << "Home" << "" << "FL" << QByteArray("Home\n12 Main St\n\nIrvine\n9\n92618\n0\n555-0100\n");
        QTest::newRow("a province of the second country")
            << "" << "Mom" << "" << "" << QByteArray("Mom\n3 Oak Ave\nApt 4\nToronto\n7\nM5V 2T6\n1\n555-0101\n");
        // The name would come out changed if the text were built by chained QString::arg() calls,
        // which would replace its place markers with later fields. Its line feed also makes the
        // name take two lines of the copied text.
        QTest::newRow("%2 and a line feed copied unchanged")
            << "" << "Home" << "50%2 off\n%1 now" << ""
            << QByteArray("50%2 off\n%1 now\n12 Main St\n\nIrvine\n4\n92618\n0\n555-0100\n");
        // Checks for UTF-8 on the clipboard: the accented letter takes two bytes and the last
        // character three, so a Latin-1 copy could not match.
        QTest::newRow("not Latin-1") << "" << "Home" << QString::fromUtf8("Caf\u00e9 \u6771") << ""
                                     << QString::fromUtf8("Caf\u00e9 \u6771\n12 Main St\n\nIrvine\n4\n92618\n0\n555-0100\n")
                                            .toUtf8();
        // The seventh line is the text of the country field here, since this layout has no country
        // list; the state is still a row, with SP at 25.
        QTest::newRow("Brazil: the country line")
            << "Brazil" << "Office" << "" << ""
            << QByteArray("Office\n100 Av Paulista\n\nSao Paulo\n25\n01310-100\nCOUNTRY\n555-0102\n");
    }
    // Copies one pane and compares three results of the same call: the clipboard's bytes, the text
    // the main window keeps, and the map that Paste later reads.
    void copy()
    {
        QFETCH(QString, sku);
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(QString, state);
        QFETCH(QByteArray, text);
        setSku(sku);
        PageFixture f;
        const char *pane = sku.isEmpty() ? "addPOIForm" : "addPOIBrazilForm";
        if (entry.isEmpty())
            QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        else
            f.press(f.item(entry));
        if (!name.isEmpty()) {
            // A stored entry opens for viewing, and its first press of the button starts editing;
            // a new POI can be typed into at once.
            if (!entry.isEmpty())
                QTest::mouseClick(f.in<QPushButton>(pane, "btnSave"), Qt::LeftButton); // Edit
            // Typed over what the field showed, even when it reads the same.
            f.in<QLineEdit>(pane, "edtName")->clear();
            f.in<QLineEdit>(pane, "edtName")->setText(name);
        }
        if (!state.isEmpty()) {
            // findText() gives -1 for a state the list lacks, which would leave no current row and
            // fail the comparison of the state line below.
            auto *states = f.in<QComboBox>(pane, "cbStateType");
            states->setCurrentIndex(states->findText(state));
        }
        // The country line is read from the pane before copying and put into the expected text.
        // For the other layout the expected text holds no COUNTRY, so the replacement changes
        // nothing.
        const QString country = sku.isEmpty() ? QString() : f.in<QLineEdit>(pane, "edtCountryName")->text();
        text.replace("COUNTRY", country.toUtf8());
        // A key that Copy does not write. Since the whole map is compared at the end, it would be
        // left over if Copy added to the old map instead of replacing it.
        f.owner.fields.insert(QStringLiteral("stale"), QStringLiteral("x"));

        f.page->CopySelectAllPOIinfomation();
        QCOMPARE(clipboardBytes(), text);
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(text));
        QCOMPARE(f.owner.copyText, QString::fromUtf8(text));
        // The map holds the eight fields and nothing from before.
        const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
        QMap<QString, QString> expected;
        // Eight lines that each end in a line feed split into nine parts, the last one empty, so a
        // plain name gives 0. The name with one line feed gives ten parts and 1: parts 0 and 1 are
        // the name, and street 1 is part 2.
        const int extra = int(lines.size()) - 9; // lines that came with a line feed in the name
        // The name is stored under "name", while the other keys are the object names of their
        // widgets; Paste looks them up by these keys, so the spelling matters.
        expected.insert(QStringLiteral("name"), QStringList(lines.mid(0, extra + 1)).join(QLatin1Char('\n')));
        expected.insert(QStringLiteral("edtAddress1"), lines.at(extra + 1));
        expected.insert(QStringLiteral("edtAddress2"), lines.at(extra + 2));
        expected.insert(QStringLiteral("edtCity"), lines.at(extra + 3));
        // The row number is kept as text, as on the clipboard.
        expected.insert(QStringLiteral("cbStateType"), lines.at(extra + 4));
        expected.insert(QStringLiteral("edtZipCode"), lines.at(extra + 5));
        expected.insert(QStringLiteral("cbCountryType"), lines.at(extra + 6));
        expected.insert(QStringLiteral("edtPhone"), lines.at(extra + 7));
        QCOMPARE(f.owner.fields, expected);
    }

    // An entry whose fields are wider than their boxes, shown (not edited):
    // Select All and Copy take its stored values, not the text the pane
    // shortens for display, onto the clipboard and into a new entry pasted
    // and saved.
    void copyOfAViewedEntry_data()
    {
        // Every value but the zip code is long enough to be shortened on the pane, which is why
        // the zip code is missing from the checks for a trailing "..." below.
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QStringList>("values"); // name, street 1, street 2, city, zip, phone
        const auto utf8 = [](const char *text) { return QString::fromUtf8(text); };
        QTest::newRow("NA") << ""
                            << QStringList{utf8("Bureau de la présidence du conseil d'administration de la coopérative"),
                                           utf8("4500 boulevard de l'Assomption Est, bureau 1200, entrée par la cour"),
                                           utf8("Porte 3, sonner au numéro 42 puis attendre la réponse du gardien"),
                                           utf8("Montréal-Est sur la rive nord du fleuve Saint-Laurent"), "H1T 2B3",
                                           "+1 514 555 0100 poste 4321 ou 4322 ou 4323 ou 4324 ou 4325 ou 4326"};
        QTest::newRow("Brazil") << "Brazil"
                                << QStringList{utf8("Escritório central da associação dos moradores do bairro e arredores"),
                                               "Avenida Brigadeiro Faria Lima, 3477, 14o andar, conjunto 1401",
                                               utf8("Bloco B, entrada pela rua lateral ao lado da padaria e da farmácia"),
                                               utf8("São José dos Campos, distrito de Eugênio de Melo"), "12227-000",
                                               "+55 11 5555 0100 ramal 4321 ou 4322 ou 4323 ou 4324 ou 4325 ou 4326"};
    }
    void copyOfAViewedEntry()
    {
        QFETCH(QString, sku);
        QFETCH(QStringList, values);
        setSku(sku);
        // The French name and street contain apostrophes, so the values go through sqlText, which
        // also supplies the surrounding quotes. State and country are fixed texts and are quoted
        // in the statement itself.
        QStringList quoted;
        for (const QString &value : values)
            quoted << synctest::sqlText(value);
        // The row has to be stored before the page is built, because the entry is pressed right
        // afterwards with no refresh in between. The multi-argument arg() fills all places in one
        // pass, so a percent sign in a value would not be taken for a place.
        QVERIFY(db(QStringLiteral("insert into addressbooks values(7,0,%1,0,%2,%3,%4,'%5','%6',%7,%8,0,0,NULL,NULL,0,"
                                  "0,0,'1','');")
                       .arg(quoted[0], quoted[1], quoted[2], quoted[3], sku.isEmpty() ? "QC" : "SP",
                            sku.isEmpty() ? "Canada" : "Brazil", quoted[4], quoted[5])
                       .toUtf8())
                    .isEmpty());
        PageFixture f;
        const char *pane = sku.isEmpty() ? "addPOIForm" : "addPOIBrazilForm";
        f.press(f.item(values.at(0)));
        // The button still reads "Edit", which shows that the entry is only viewed; the shortened
        // display belongs to that state.
        QCOMPARE(f.in<QPushButton>(pane, "btnSave")->text(), QStringLiteral("Edit"));
        const char *const fields[] = {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"};
        // Shown shortened: the pane has painted them so.
        QTRY_VERIFY(f.in<QLineEdit>(pane, "edtAddress1")->text().endsWith(QLatin1String("...")));
        for (const char *field : {"edtName", "edtAddress2", "edtCity", "edtPhone"})
            QVERIFY2(f.in<QLineEdit>(pane, field)->text().endsWith(QLatin1String("...")), field);

        f.page->selectAllPOIinfomation();
        f.page->CopySelectAllPOIinfomation();
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        // Eight lines and the empty part after the last line feed. Parts 4 and 6 are the state and
        // country rows, so they are skipped when the parts are compared with the six values.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(QStringList({lines[0], lines[1], lines[2], lines[3], lines[5], lines[7]}), values);
        QCOMPARE(f.owner.fields.value(QStringLiteral("edtAddress1")), values.at(1));

        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        // Pasting into a new entry must bring back the full texts; had the map kept the shortened
        // ones, they would be saved as the entry's values.
        f.page->PasteSelectAllPOIinfomation();
        for (int i = 0; i < 6; ++i)
            QCOMPARE(f.in<QLineEdit>(pane, fields[i])->text(), values.at(i));
        // A new entry of the same name and address would be refused: the name differs.
        auto *name = f.in<QLineEdit>(pane, "edtName");
        name->setText(values.at(0) + QStringLiteral(" 2"));
        QTest::mouseClick(f.in<QPushButton>(pane, "btnSave"), Qt::LeftButton);
        QCOMPARE(f.shown.boxes.size(), 0);
        // The saved entry is looked up as id 8, the one after the id 7 inserted above. Reading it
        // from the database shows that the full values were stored and not just displayed.
        QCOMPARE(db("select name || '|' || address1 || '|' || address2 || '|' || city || '|' || zipCode || '|' || "
                    "phone from addressbooks where id = 8 and SN = '1';"),
                 QStringList({values.at(0) + QStringLiteral(" 2"), values.at(1), values.at(2), values.at(3),
                              values.at(4), values.at(5)})
                     .join(QLatin1Char('|')));
    }

    // Paste on another device page of the same window: the country first
    // (which refills the states), then the state; the clipboard is not read.
    void pasteOnASecondPage()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Mom")));
        f.page->CopySelectAllPOIinfomation();
        // Replaces the copied text on the clipboard, so the values found on the second page can
        // only come from the main window's map.
        QApplication::clipboard()->setText(QStringLiteral("Other\ntext\n"));

        // Both pages get the same main window object, and that is how the copied fields reach
        // another device's page. The page is declared after the fixture, so it is destroyed before
        // the window that is its parent.
        ZWAddressBookWidget second(synctest::kUser, device(QStringLiteral("SN200"), true), f.window.get(), &f.owner);
        second.addPOI();
        second.PasteSelectAllPOIinfomation();
        auto *pane = second.findChild<QWidget *>(QStringLiteral("addPOIForm"));
        QStringList texts;
        for (const char *field : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"})
            texts << pane->findChild<QLineEdit *>(QLatin1String(field))->text();
        QCOMPARE(texts, QStringList({"Mom", "3 Oak Ave", "Apt 4", "Toronto", "M5V 2T6", "555-0101"}));
        QCOMPARE(pane->findChild<QComboBox *>(QStringLiteral("cbCountryType"))->currentText(), QStringLiteral("Canada"));
        // Row 7 means ON only in Canada's list. Were the state set first, choosing the country
        // would refill the list and lose it.
        QCOMPARE(pane->findChild<QComboBox *>(QStringLiteral("cbStateType"))->currentText(), QStringLiteral("ON"));
        QCOMPARE(pane->findChild<QLineEdit *>(QStringLiteral("edtState"))->text(), QStringLiteral("Province"));
        // The map is only read.
        QCOMPARE(f.owner.fields.size(), 8);
    }

    // An empty map is still pasted: it blanks the fields of the entry shown and takes both lists
    // to row 0, so Canada and ON become the first country and AL.
    void pasteWithNothingCopied()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Mom")));
        QApplication::clipboard()->setText(QStringLiteral("Other\n"));
        f.page->PasteSelectAllPOIinfomation();
        QCOMPARE(fieldTexts(f, "addPOIForm"), QStringList({"", "", "", "", "", ""}));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbCountryType")->currentIndex(), 0);
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbStateType")->currentText(), QStringLiteral("AL"));
    }

    // A row the map names that the list lacks leaves no current row; a
    // text that is no number is row 0.
    void pasteRowsFromTheMap_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("row");
        QTest::newRow("row 9") << "9" << 9;
        QTest::newRow("beyond the list") << "99" << -1;
        // FL is a state of this list, at row 9, yet it gives row 0: the value is read as a number
        // and not looked up as a name.
        QTest::newRow("no number") << "FL" << 0;
    }
    void pasteRowsFromTheMap()
    {
        QFETCH(QString, state);
        QFETCH(int, row);
        PageFixture f;
        f.owner.fields.insert(QStringLiteral("cbStateType"), state);
        // Country row 0 selects the list that the expected state rows refer to.
        f.owner.fields.insert(QStringLiteral("cbCountryType"), QStringLiteral("0"));
        f.page->PasteSelectAllPOIinfomation();
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbStateType")->currentIndex(), row);
    }

    // In the Brazil layout Paste sets the state only; the country line
    // stays.
    void pasteBrazil()
    {
        setSku(QStringLiteral("Brazil"));
        PageFixture f;
        f.press(f.item(QStringLiteral("Office")));
        auto *country = f.in<QLineEdit>("addPOIBrazilForm", "edtCountryName");
        const QString line = country->text();
        // Only the name and state are given with effect: 18 is RJ, the country text is ignored,
        // and the five fields without a key are pasted as empty.
        f.owner.fields = {{"name", "Ana"}, {"cbStateType", "18"}, {"cbCountryType", "Elsewhere"}};
        f.page->PasteSelectAllPOIinfomation();
        QCOMPARE(fieldTexts(f, "addPOIBrazilForm"), QStringList({"Ana", "", "", "", "", ""}));
        QCOMPARE(f.in<QComboBox>("addPOIBrazilForm", "cbStateType")->currentText(), QStringLiteral("RJ"));
        QCOMPARE(country->text(), line);
    }

    void cut_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("entry");
        QTest::newRow("NA") << "" << "Mom";
        QTest::newRow("Brazil") << "Brazil" << "Office";
    }
    // Cut must copy before it blanks the pane; the clipboard and the map are checked for the
    // entry's name after the fields have become empty.
    void cut()
    {
        QFETCH(QString, sku);
        QFETCH(QString, entry);
        setSku(sku);
        PageFixture f;
        const char *pane = sku.isEmpty() ? "addPOIForm" : "addPOIBrazilForm";
        f.press(f.item(entry));
        f.page->refreshPOIbtn(1);
        // Kept from before the cut, because in this layout the country line must survive it while
        // the state goes to row 0.
        const QString country = sku.isEmpty() ? QString() : f.in<QLineEdit>(pane, "edtCountryName")->text();
        f.page->CutSelectAllPOIinfomation();
        QVERIFY(QApplication::clipboard()->text().startsWith(entry + QLatin1Char('\n')));
        QCOMPARE(f.owner.fields.value(QStringLiteral("name")), entry);
        QCOMPARE(fieldTexts(f, pane), QStringList({"", "", "", "", "", ""}));
        QCOMPARE(f.in<QComboBox>(pane, "cbStateType")->currentIndex(), 0);
        if (sku.isEmpty()) {
            QCOMPARE(f.in<QComboBox>(pane, "cbCountryType")->currentIndex(), 0);
            // Row 0 alone would not tell which list is shown. AL shows that the states were
            // refilled for the first country after Mom's Canadian list.
            QCOMPARE(f.in<QComboBox>(pane, "cbStateType")->currentText(), QStringLiteral("AL"));
        } else {
            QCOMPARE(f.in<QLineEdit>(pane, "edtCountryName")->text(), country);
        }
    }

    // The expected text is the last call the main window recorded. Editing turns on the second and
    // third flags, and selecting empty fields gives the same flags as selecting filled ones.
    void selectAll_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("emptyFields");
        QTest::addColumn<QString>("actions");
        QTest::newRow("viewing") << false << false << "setEditActionsEnabled(1,0,0,1)";
        QTest::newRow("editing") << true << false << "setEditActionsEnabled(1,1,1,1)";
        QTest::newRow("every field empty") << true << true << "setEditActionsEnabled(1,1,1,1)";
    }
    void selectAll()
    {
        QFETCH(bool, editing);
        QFETCH(bool, emptyFields);
        QFETCH(QString, actions);
        PageFixture f;
        f.press(f.item(QStringLiteral("Home")));
        if (editing)
            f.page->refreshPOIbtn(1);
        if (emptyFields) {
            for (const char *field : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"})
                f.in<QLineEdit>("addPOIForm", field)->clear();
        }
        f.page->selectAllPOIinfomation();
        // Holds for the viewing row too: Select All makes the page report editing even though the
        // entry was never opened for it.
        QVERIFY(f.page->isEditing());
        QVERIFY(f.owner.selectAll);
        QCOMPARE(lastEditActions(f), actions);
        // Focus ends on the button rather than on a field, while each field keeps its own selected
        // text.
        QCOMPARE(QApplication::focusWidget(), f.in<QWidget>("addPOIForm", "btnSave"));
        QStringList selected;
        for (const char *field : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"})
            selected << f.in<QLineEdit>("addPOIForm", field)->selectedText();
        QCOMPARE(selected, emptyFields ? QStringList({"", "", "", "", "", ""})
                                       : QStringList({"Home", "12 Main St", "", "Irvine", "92618", "555-0100"}));
    }

    // The second flag is on only when the pane is being edited and the map holds a field; the
    // viewing row has a copied field and still expects 0.
    void unselectAll_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("actions");
        QTest::newRow("viewing") << false << true << "setEditActionsEnabled(0,0,0,1)";
        QTest::newRow("editing, fields copied") << true << true << "setEditActionsEnabled(0,1,0,1)";
        QTest::newRow("editing, nothing copied") << true << false << "setEditActionsEnabled(0,0,0,1)";
    }
    void unselectAll()
    {
        QFETCH(bool, editing);
        QFETCH(bool, copied);
        QFETCH(QString, actions);
        PageFixture f;
        f.press(f.item(QStringLiteral("Home")));
        if (editing)
            f.page->refreshPOIbtn(1);
        if (copied)
            f.owner.fields.insert(QStringLiteral("name"), QStringLiteral("x"));
        f.page->selectAllPOIinfomation();
        QWidget *home = f.in("addPOIForm", "frameHome");
        // The frame is enabled only while editing. Select All leaves that as it was, and Unselect
        // All has to leave a viewed pane disabled again.
        QCOMPARE(home->isEnabled(), editing);
        // Started after Select All, so that only lines logged by Unselect All are counted: one
        // restore for a viewed pane, none for an edited one.
        LogCapture log;
        f.page->UnselectAllPOIinfomation();
        QVERIFY(!f.owner.selectAll);
        QCOMPARE(home->isEnabled(), editing);
        QCOMPARE(log.count(QStringLiteral("restore the POIForm UI to disable")), editing ? 0 : 1);
        QCOMPARE(lastEditActions(f), actions);
        // Street 2 is left out because Home has none, so it could not show a selection anyway.
        for (const char *field : {"edtName", "edtAddress1", "edtCity", "edtZipCode", "edtPhone"})
            QVERIFY2(!f.in<QLineEdit>("addPOIForm", field)->hasSelectedText(), field);
        QVERIFY(!f.in<QLineEdit>("addPOIForm", "edtPhone")->hasFocus());
    }

    // A hidden pane: the flag ends and the slot sets no actions of its
    // own; the last ones are those its walk over the fields gave on focus
    // in (paste offered for the copied fields), not those of a viewing pane.
    void unselectAllOnAHiddenPane()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Family")));
        f.owner.fields.insert(QStringLiteral("name"), QStringLiteral("x"));
        // The flag is set by hand, as Select All is not run here, and the recorded calls are
        // cleared so that any call found afterwards belongs to the slot.
        f.owner.selectAll = true;
        f.owner.calls.clear();
        f.page->UnselectAllPOIinfomation();
        QVERIFY(!f.owner.selectAll);
        const QString last = lastEditActions(f);
        // Both outcomes are accepted: no call at all, or the one given on focus in. A viewing
        // pane's flags, with the second one 0, would fail.
        QVERIFY2(last.isEmpty() || last == QLatin1String("setEditActionsEnabled(0,1,0,1)"), qPrintable(last));
    }

    // Without a main window each slot only logs.
    void noMainWindow()
    {
        // PageFixture supplies a main window, so the page is built directly with a null one. The
        // window is declared first and so outlives its child.
        QWidget window;
        ZWAddressBookWidget page(synctest::kUser, device(QStringLiteral("SN100"), true), &window, nullptr);
        page.refreshPOIForm(QModelIndex());
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        LogCapture log;
        page.CopySelectAllPOIinfomation();
        page.CutSelectAllPOIinfomation();
        page.PasteSelectAllPOIinfomation();
        page.selectAllPOIinfomation();
        page.UnselectAllPOIinfomation();
        // Five different tags must be seen, one for each slot, so a slot that returned without
        // logging would be noticed. The tag of Select All is shorter than its method's name.
        QCOMPARE(log.tagsSeen({"[ZWAddressBookWidget][CopySelectAllPOIinfomation]",
                               "[ZWAddressBookWidget][CutSelectAllPOIinfomation]",
                               "[ZWAddressBookWidget][PasteSelectAllPOIinfomation]",
                               "[ZWAddressBookWidget][selectAllPOIinfo]",
                               "[ZWAddressBookWidget][UnselectAllPOIinfomation]"})
                     .size(),
                 5);
        // The text set before the calls is still there, so neither Copy nor Cut reached the
        // clipboard.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        // With a main window Select All makes the page report editing; without one it must stop
        // before that.
        QVERIFY(!page.isEditing());
    }
};

ZW_TEST(AddressBookClipboardTest)
#include "tst_abclipboard.moc"
