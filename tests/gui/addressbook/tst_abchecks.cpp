// The checks before a POI of the page's pane is stored, as one table: the
// name (showing its caption, empty, blanks only), street 1 and city
// (showing the caption; a typed text that reads like it is a value), and
// the duplicate look-up (trimmed, then untrimmed, over every serial, first
// row only, street 2 exact, a street 2 showing its caption empty; zip code
// and phone too for an existing entry), with the box each shows; then the
// same through the Save button, which writes nothing after a refusal, and
// the POI-type and category check.
#include "edittest.h"

using namespace edittest;

namespace {
const QString kNameBox = QStringLiteral("<p align=center><font size=4><br><br>Please input Address Name.");
const QString kDuplicateBox = QStringLiteral("<p align=center><font size=4><br><br>An entry with that name and address "
                                             "already exists. Please use a different name and address.");
QString missingBox(const QString &fields)
{
    return QStringLiteral("<p align=center><font size=4><br><br>Please fill in the following field(s):<br><br>") + fields;
}

// Rows besides kBook: a name and street stored with blanks, two rows of one
// address with different street 2, a row of another device only.
const QByteArray kExtra =
    "insert into addressbooks values(5,0,'Cafe ',0,' 1 Bay Rd','','Irvine','CA','United States','','',0,0,NULL,NULL,0,"
    "0,0,'1','');\n"
    "insert into addressbooks values(6,0,'Twin',0,'7 Pine St','A','Irvine','CA','United States','','',0,0,NULL,NULL,0,"
    "0,0,'1','');\n"
    "insert into addressbooks values(7,0,'Twin',0,'7 Pine St','B','Irvine','CA','United States','','',0,0,NULL,NULL,0,"
    "0,0,'1','');\n"
    "insert into addressbooks values(8,0,'Remote',0,'9 Far Ln','','Irvine','CA','United States','','',0,0,NULL,NULL,0,"
    "0,0,'SN200','');\n";
} // namespace

class AddressBookChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setSku(QString());
        QVERIFY(makeBook(kBook + kExtra));
    }
    void cleanup() { setSku(QString()); }

    void checks_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("entry"); // "" a new POI, else the entry edited
        QTest::addColumn<QStringList>("fields"); // name, street 1, street 2, city, state, zip, phone
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("overWindow"); // the box's parent: the window, else the page

        const auto row = [](const char *tag, const QString &entry, const QStringList &fields, bool refused,
                            const QString &box = QString(), bool overWindow = true, const QString &sku = QString()) {
            QTest::newRow(tag) << sku << entry << fields << refused << box << overWindow;
        };
        // Name.
        row("empty name", "", {"", "2 New St", "", "Irvine", "CA", "", ""}, true, kNameBox);
        row("name caption", "", {kCaption, "2 New St", "", "Irvine", "CA", "", ""}, true, kNameBox);
        row("a name typed as the caption passes", "", {"Name", "2 New St", "", "Irvine", "CA", "", ""}, false);
        row("a name typed as the caption with blanks passes", "", {"  Name ", "2 New St", "", "Irvine", "CA", "", ""},
            false);
        row("name caption in other case passes", "", {"name", "2 New St", "", "Irvine", "CA", "", ""}, false);
        row("blanks only pass", "", {"   ", "2 New St", "", "Irvine", "CA", "", ""}, false);
        row("name before address", "", {"", "", "", "", "CA", "", ""}, true, kNameBox);
        // Street 1 and city.
        row("street 1 caption", "", {"Bob", kCaption, "", "Irvine", "CA", "", ""}, true, missingBox("Street 1<br>"),
            false);
        row("a street 1 typed as the caption passes", "", {"Bob", "Street 1", "", "Irvine", "CA", "", ""}, false);
        row("a street 1 typed as the caption in capitals passes", "", {"Bob", "STREET 1", "", "Irvine", "CA", "", ""},
            false);
        row("city caption", "", {"Bob", "2 New St", "", kCaption, "CA", "", ""}, true, missingBox("City<br>"), false);
        row("a city typed as the caption passes", "", {"Bob", "2 New St", "", "City", "CA", "", ""}, false);
        row("street 1 caption after a blank passes", "", {"Bob", " Street 1", "", "Irvine", "CA", "", ""}, false);
        row("empty city", "", {"Bob", "2 New St", "", "", "CA", "", ""}, true, missingBox("City<br>"), false);
        row("both missing", "", {"Bob", "", "", kCaption, "CA", "", ""}, true, missingBox("Street 1<br>City<br>"),
            false);
        // Duplicates of a new POI.
        row("same as a stored row", "", {"Home", "12 Main St", "", "Irvine", "CA", "", ""}, true, kDuplicateBox);
        row("same when trimmed", "", {" Home ", "12 Main St  ", "", " Irvine", "CA", "", ""}, true, kDuplicateBox);
        row("stored with blanks, typed the same", "", {"Cafe ", " 1 Bay Rd", "", "Irvine", "CA", "", ""}, true,
            kDuplicateBox);
        row("stored with blanks, typed without", "", {"Cafe", "1 Bay Rd", "", "Irvine", "CA", "", ""}, false);
        row("name in other case", "", {"home", "12 Main St", "", "Irvine", "CA", "", ""}, false);
        row("other state", "", {"Home", "12 Main St", "", "Irvine", "AZ", "", ""}, false);
        row("other street 2", "", {"Home", "12 Main St", "Apt 1", "Irvine", "CA", "", ""}, false);
        row("street 2 caption is an empty street 2", "", {"Home", "12 Main St", kCaption, "Irvine", "CA", "", ""},
            true, kDuplicateBox);
        row("a street 2 typed as the caption is no empty street 2", "",
            {"Home", "12 Main St", "Street 2", "Irvine", "CA", "", ""}, false);
        row("first row's street 2", "", {"Twin", "7 Pine St", "A", "Irvine", "CA", "", ""}, true, kDuplicateBox);
        row("a later row's street 2 passes", "", {"Twin", "7 Pine St", "B", "Irvine", "CA", "", ""}, false);
        row("another device's row", "", {"Remote", "9 Far Ln", "", "Irvine", "CA", "", ""}, true, kDuplicateBox);
        row("zip and phone do not count for a new POI", "", {"Home", "12 Main St", "", "Irvine", "CA", "1", "2"}, true,
            kDuplicateBox);
        // An existing POI is no duplicate of its own rows; another row of
        // the same name and address is one.
        row("unchanged entry", "Home", {"Home", "12 Main St", "", "Irvine", "CA", "92618", "555-0100"}, false);
        row("entry made into another", "Home", {"Twin", "7 Pine St", "A", "Irvine", "CA", "", ""}, true,
            kDuplicateBox);
        row("entry with another zip code", "Home", {"Home", "12 Main St", "", "Irvine", "CA", "92619", "555-0100"},
            false);
        row("entry with another phone", "Home", {"Home", "12 Main St", "", "Irvine", "CA", "92618", ""}, false);
        row("entry made into another, zip code and phone left to their captions", "Dad",
            {"Cafe ", " 1 Bay Rd", "", "Irvine", "CA", kCaption, kCaption}, true, kDuplicateBox);
        row("entry with another street", "Home", {"Home", "13 Main St", "", "Irvine", "CA", "92618", "555-0100"},
            false);
        // The Brazil layout runs the same steps on its own fields.
        row("Brazil duplicate", "", {"Office", "100 Av Paulista", "", "Sao Paulo", "SP", "", ""}, true, kDuplicateBox,
            true, "Brazil");
        row("Brazil street 1 caption", "", {"Office", kCaption, "", "Sao Paulo", "SP", "", ""}, true,
            missingBox("Street 1<br>"), false, "Brazil");
        row("Brazil street 1 typed as the caption", "", {"Office", "Street 1", "", "Sao Paulo", "SP", "", ""}, false,
            QString(), true, "Brazil");
    }
    void checks()
    {
        QFETCH(QString, sku);
        QFETCH(QString, entry);
        QFETCH(QStringList, fields);
        QFETCH(bool, refused);
        QFETCH(QString, box);
        QFETCH(bool, overWindow);
        setSku(sku);
        PageFixture f;
        const char *pane = sku.isEmpty() ? "addPOIForm" : "addPOIBrazilForm";
        if (entry.isEmpty()) {
            QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        } else {
            f.press(f.item(entry));
            f.page->refreshPOIbtn(1);
        }
        QCOMPARE(f.page->isModifyMode(), !entry.isEmpty());
        type(f, pane, {fields.at(0), fields.at(1), fields.at(2), fields.at(3), fields.at(5), fields.at(6), fields.at(4)});

        ZWDBProxy proxy(synctest::kConnection);
        proxy.m_strTable = QStringLiteral("addressbooks");
        QCOMPARE(f.page->showWarringMsgIfNeed(&proxy), refused);
        QCOMPARE(f.shown.boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(f.shown.boxes.first().text, box);
            QCOMPARE(f.shown.boxes.first().type, int(ZWMessageBox::INFO_TYPE));
            QCOMPARE(f.shown.boxes.first().parent, overWindow ? f.window.get() : static_cast<QWidget *>(f.page));
        }
        if (box == kNameBox) {
            auto *name = f.in<QLineEdit>(pane, "edtName");
            QCOMPARE(name->selectedText(), name->text());
            QCOMPARE(QApplication::focusWidget(), name);
        }
    }

    // A refused POI is not stored, neither new nor changed; the pane stays
    // as it was and Save is still offered.
    void refusedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("new POI") << "";
        QTest::newRow("entry made into another") << "Mom";
    }
    void refusedSaveWritesNothing()
    {
        QFETCH(QString, entry);
        PageFixture f;
        if (entry.isEmpty()) {
            QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
            type(f, "addPOIForm", {"Home", "12 Main St", "", "Irvine", "", "", "CA"});
        } else {
            f.press(f.item(entry));
            QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton); // Edit
            type(f, "addPOIForm", {"Home", "12 Main St", "", "Irvine", "92618", "555-0100", "CA", 0});
        }
        const QString before = db("select * from addressbooks order by id, SN;");
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        QCOMPARE(f.shown.boxes.size(), 1);
        QCOMPARE(f.shown.boxes.first().text, kDuplicateBox);
        QCOMPARE(db("select * from addressbooks order by id, SN;"), before);
        QCOMPARE(f.in<QPushButton>("addPOIForm", "btnSave")->text(), QStringLiteral("Save"));
        QVERIFY(f.page->isEditing());
    }

    // Save with nothing changed writes nothing, shows no box and ends the
    // editing, in either edition and whatever the entry's country: the
    // pane shows the entry's own country and state, from its country's list.
    void unchangedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("country"); // as the Brazil pane shows it
        QTest::newRow("US entry") << "" << "Home" << "CA" << "";
        QTest::newRow("Canadian entry") << "" << "Mom" << "ON" << "";
        QTest::newRow("Brazilian entry in the NA edition") << "" << "Office" << "SP" << "";
        QTest::newRow("US entry in the Brazil edition") << "Brazil" << "Home" << "CA" << "United States";
        QTest::newRow("Canadian entry in the Brazil edition") << "Brazil" << "Mom" << "ON" << "Canada";
        QTest::newRow("Brazilian entry in the Brazil edition") << "Brazil" << "Office" << "SP" << "Brazil";
    }
    void unchangedSaveWritesNothing()
    {
        QFETCH(QString, sku);
        QFETCH(QString, entry);
        QFETCH(QString, state);
        QFETCH(QString, country);
        setSku(sku);
        PageFixture f;
        const char *pane = sku.isEmpty() ? "addPOIForm" : "addPOIBrazilForm";
        f.press(f.item(entry));
        QCOMPARE(f.in<QComboBox>(pane, "cbStateType")->currentText(), state);
        if (!country.isEmpty())
            QCOMPARE(f.in<QLineEdit>(pane, "edtCountryName")->text(), country);
        const QString before = db("select * from addressbooks order by id, SN;");
        QTest::mouseClick(f.in<QPushButton>(pane, "btnSave"), Qt::LeftButton); // Edit
        QVERIFY(f.page->isEditing());
        QTest::mouseClick(f.in<QPushButton>(pane, "btnSave"), Qt::LeftButton);
        QCOMPARE(f.shown.boxes.size(), 0);
        QCOMPARE(db("select * from addressbooks order by id, SN;"), before);
        QVERIFY(!f.page->isEditing());
        QCOMPARE(f.in<QPushButton>(pane, "btnSave")->text(), QStringLiteral("Edit"));
        QCOMPARE(f.in<QComboBox>(pane, "cbStateType")->currentText(), state);
    }

    // A change to a Brazil-edition entry of another country keeps its
    // country and state as stored.
    void brazilEditionKeepsTheCountry()
    {
        setSku(QStringLiteral("Brazil"));
        PageFixture f;
        f.press(f.item(QStringLiteral("Home")));
        QTest::mouseClick(f.in<QPushButton>("addPOIBrazilForm", "btnSave"), Qt::LeftButton); // Edit
        f.in<QLineEdit>("addPOIBrazilForm", "edtPhone")->setText(QStringLiteral("555-0199"));
        QTest::mouseClick(f.in<QPushButton>("addPOIBrazilForm", "btnSave"), Qt::LeftButton);
        QCOMPARE(f.shown.boxes.size(), 0);
        QCOMPARE(db("select state, country, phone, needValidate from addressbooks where id = 1 order by SN;"),
                 QStringLiteral("CA|United States|555-0199|0"));
    }

    void poiTypeAndCategory_data()
    {
        QTest::addColumn<int>("poiType");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("box");
        QTest::newRow("neither") << 0 << 0 << missingBox("Address Icon<br>Add to Category<br>");
        QTest::newRow("no type") << 0 << 2 << missingBox("Address Icon<br>");
        QTest::newRow("no category") << 3 << 0 << missingBox("Add to Category<br>");
        QTest::newRow("both chosen") << 3 << 2 << QString();
    }
    void poiTypeAndCategory()
    {
        QFETCH(int, poiType);
        QFETCH(int, category);
        QFETCH(QString, box);
        PageFixture f;
        QCOMPARE(f.page->IsPOIandCategoryChoose(poiType, category), !box.isEmpty());
        QCOMPARE(f.shown.boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(f.shown.boxes.first().text, box);
            QCOMPARE(f.shown.boxes.first().parent, static_cast<QWidget *>(f.page));
        }
    }

    // The check's texts in French, from the program's catalogue.
    void frenchTexts()
    {
        French french;
        QVERIFY(french.install());
        PageFixture f;
        // The translated captions name what is missing; a value that
        // reads like a caption is none of it.
        const QString city = QCoreApplication::translate("ZWAddressBookWidget", "City");
        QVERIFY(city != QLatin1String("City"));
        QVERIFY(!f.page->IsAddressEmpty(QCoreApplication::translate("ZWAddressBookWidget", "Street 1"), city));
        QVERIFY(f.shown.boxes.isEmpty());
        QVERIFY(f.page->IsAddressEmpty(QString(), QString()));
        QCOMPARE(f.shown.boxes.size(), 1);
        const QString text = f.shown.boxes.first().text;
        QVERIFY2(!text.contains(QLatin1String("Please fill in")), qPrintable(text));
        QVERIFY2(text.endsWith(QCoreApplication::translate("ZWAddressBookWidget", "Street 1") + QStringLiteral("<br>")
                               + QCoreApplication::translate("ZWAddressBookWidget", "City") + QStringLiteral("<br>")),
                 qPrintable(text));
    }
};

ZW_TEST(AddressBookChecksTest)
#include "tst_abchecks.moc"
