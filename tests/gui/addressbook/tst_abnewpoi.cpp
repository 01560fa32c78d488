// The add-to-address-book dialog: its set-up per edition and language, the
// captions of its fields as the focus comes and goes, the state list of the
// chosen country, the checks before Save in their order, the row it stores
// (read with the sqlite3 shell), the tree item it makes and where, the
// copies for the registered devices, no retranslation, and pictures in
// en-US, fr-CA and the "Brazil" edition.
#include "pagetest.h"

#include "ZWMessageBox.h"
#include "ZWNewPoiForm.h"
#include "ZWTitleBar.h"
#include "ui_newPOIForm.h"

#include <QApplication>
#include <QLabel>

using namespace pagetest;
using synctest::kConnection;
using synctest::localBook;
using synctest::sqlite3;

namespace {

// The rows the dialog stored (the book's own are ids 3, 4 and 9), every
// column but the time stamp in table order; texts quoted so that an empty
// text and a missing value differ.
QStringList storedRows()
{
    const QByteArray out = sqlite3(localBook(),
                                   "select id, poitype, quote(name), sync, quote(address1), quote(address2), "
                                   "quote(city), quote(state), quote(country), quote(zipCode), quote(phone), "
                                   "poicategory, type, quote(lon), quote(lat), needDelete, needValidate, quote(SN), "
                                   "quote(uid) from addressbooks where id > 4 and id <> 9 order by id, SN;");
    return out.isEmpty() ? QStringList() : QString::fromUtf8(out).split(QLatin1Char('\n'));
}

// The book: a category named like the hidden category combo's placeholder
// (in other letter case), one POI already stored, and a POI type of id 0
// nowhere.
const QByteArray kNewPoiBook = "insert into poitypes values(1,'Home',0,0,0,'');\n"
                               "insert into poitypes values(2,'Work',0,9217,1,'');\n"
                               "insert into poicategories values(1,'Family','',0);\n"
                               "insert into poicategories values(2,'ADD TO CATEGORY','',0);\n"
                               "insert into addressbooks values(3,0,'Home',1,'12 Main St','Street 2','Irvine','CA',"
                               "'United States','92618','',0,0,NULL,NULL,0,0,0,'1','');\n"
                               "insert into addressbooks values(4,0,'Work',1,'1 Bay St','Suite 5','Irvine','CA',"
                               "'United States','92618','',0,0,NULL,NULL,0,0,0,'1','');\n";

// What a dialog showed through its box runner.
struct Boxes
{
    QStringList seen; // "type|shown text|parent" (parent "dialog", "window" or "other")
};

QString plain(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().trimmed();
}

// A dialog over window on tree, its boxes recorded and answered.
std::unique_ptr<ZWNewPoiForm> openDialog(QWidget *window, ZWTreeWidget *tree, Boxes &boxes)
{
    auto dialog = std::make_unique<ZWNewPoiForm>(tree, window, kConnection);
    ZWNewPoiForm *raw = dialog.get();
    dialog->setMessageBoxRunner([raw, window, &boxes](QWidget *parent, const QString &text, int type) {
        const QString who = parent == raw ? QStringLiteral("dialog")
                            : parent == window ? QStringLiteral("window")
                                               : QStringLiteral("other");
        boxes.seen << QStringLiteral("%1|%2|%3").arg(type).arg(plain(text), who);
        return 1;
    });
    return dialog;
}

// The field as the user leaves it: text typed over what it showed, or
// (kCaption) left to show its caption.
void enter(QLineEdit *field, const QString &text)
{
    if (text == kCaption)
        return;
    field->clear();
    field->setText(text);
}

void focusPoiField(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// A window of the main window's place with the page's tree in it.
struct PoiHost
{
    QWidget window;
    ZWTreeWidget *tree = nullptr;
    PoiHost()
    {
        window.resize(500, 400);
        tree = new ZWTreeWidget(kConnection, &window);
        tree->resize(500, 400);
        tree->setupModel(QString());
    }
};

} // namespace

class NewPoiFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeBook(kNewPoiBook)); }
    void cleanup()
    {
        setSku(QString());
        ZWConfigureMgr::getInstance()->setValue(QStringLiteral("Language"), QStringLiteral("en-US"), 0);
        ZWDBProxy::removeDatabase(kConnection);
    }

    // What the dialog shows when it opens, per edition and language.
    void setUp_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("countries");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("states");
        QTest::addColumn<int>("saveWidth");
        QTest::addColumn<int>("zipWidth");
        QTest::newRow("en-US") << "" << "en-US" << QStringList{"United States", "Canada"}
                               << QStringList{"United States", "Canada"} << "AL AK AZ" << -1 << -1;
        QTest::newRow("fr-CA") << "" << "fr-CA" << QStringList{"United States", "Canada"}
                               << QStringList{"United States", "Canada"} << "AL AK AZ" << 110 << -1;
        QTest::newRow("pt-BR") << "" << "pt-BR" << QStringList{"United States", "Canada"}
                               << QStringList{"United States", "Canada"} << "AL AK AZ" << -1 << 170;
        QTest::newRow("Brazil edition") << "Brazil" << "pt-BR" << QStringList{"Brazil"} << QStringList{"Brazil"}
                                        << "AC AL AP" << -1 << 170;
        // Only "Brazil" exactly switches the lists.
        QTest::newRow("brazil in lower case") << "brazil" << "en-US" << QStringList{"United States", "Canada"}
                                              << QStringList{"United States", "Canada"} << "AL AK AZ" << -1 << -1;
    }
    void setUp()
    {
        QFETCH(QString, sku);
        QFETCH(QString, language);
        QFETCH(QStringList, countries);
        QFETCH(QStringList, stored);
        QFETCH(QString, states);
        QFETCH(int, saveWidth);
        QFETCH(int, zipWidth);
        setSku(sku);
        ZWConfigureMgr::getInstance()->setValue(QStringLiteral("Language"), language, 0);
        PoiHost host;
        Boxes boxes;
        pagetest::LogCapture log;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        Ui::newPOIForm *ui = dialog->ui;

        QCOMPARE(dialog->size(), QSize(550, 370));
        QCOMPARE(dialog->minimumSize(), QSize(550, 370));
        QCOMPARE(dialog->maximumSize(), QSize(550, 370));
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->frameStyle(), 1);
        QCOMPARE(dialog->objectName(), QStringLiteral("newPOIForm"));
        auto *bar = dialog->findChild<ZWTitleBar *>();
        QVERIFY(bar);
        QCOMPARE(bar->height(), 42);
        QCOMPARE(ui->titleLayout->indexOf(bar), 0);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add to Address Book"));
        for (QWidget *hidden : std::initializer_list<QWidget *>{ui->categoryCombo, ui->addCombo, ui->label, ui->poiCombox})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QCOMPARE(texts(ui->poiCombox), QStringList({"Address Icon", "Home", "Work"}));
        QCOMPARE(texts(ui->categoryCombo), QStringList({"Add to Category", "Family", "ADD TO CATEGORY"}));
        QCOMPARE(ui->poiCombox->currentIndex(), 0);
        QCOMPARE(ui->categoryCombo->currentIndex(), 0);
        QCOMPARE(texts(ui->CountryCombobox), countries);
        QStringList roles;
        for (int i = 0; i < ui->CountryCombobox->count(); ++i)
            roles << ui->CountryCombobox->itemData(i, Qt::UserRole).toString();
        QCOMPARE(roles, stored);
        QCOMPARE(QStringList(texts(ui->Statecombo).mid(0, 3)).join(QLatin1Char(' ')), states);
        // The name field shows its caption, selected, with the focus.
        QCOMPARE(ui->poiName->text(), QStringLiteral("Name"));
        QCOMPARE(ui->poiName->selectedText(), QStringLiteral("Name"));
        QCOMPARE(ui->addressLine1->text(), QStringLiteral("Street 1"));
        QCOMPARE(ui->zipCode->text(), QStringLiteral("Zip Code"));
        QCOMPARE(ui->zipCode->maxLength(), 32767);
        QCOMPARE(ui->btnPoiAdd->minimumWidth() == ui->btnPoiAdd->maximumWidth() ? ui->btnPoiAdd->minimumWidth() : -1,
                 saveWidth);
        QCOMPARE(ui->zipCode->minimumWidth() == ui->zipCode->maximumWidth() ? ui->zipCode->minimumWidth() : -1,
                 zipWidth);
        // The first fill of the country list did not run its handler.
        QCOMPARE(log.count(QStringLiteral("[ZWNewPoiForm][onPOICountryIndexChanged]")), 0);
        QVERIFY(boxes.seen.isEmpty());
    }

    // Choosing Canada lists the provinces under "Province"; back to the
    // United States, the states under "State".
    void countryChoice()
    {
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        Ui::newPOIForm *ui = dialog->ui;
        ui->CountryCombobox->setCurrentIndex(1);
        QCOMPARE(ui->state->text(), QStringLiteral("Province"));
        QCOMPARE(texts(ui->Statecombo).mid(0, 4), QStringList({"AB", "BC", "MB", "NB"}));
        QCOMPARE(texts(ui->Statecombo).size(), 14);
        ui->CountryCombobox->setCurrentIndex(0);
        QCOMPARE(ui->state->text(), QStringLiteral("State"));
        QCOMPARE(texts(ui->Statecombo).size(), 53);
    }

    // Each field's caption goes on focus-in and comes back on focus-out
    // when nothing was typed; what is typed stays whole (the zip code has no
    // length limit), also a text that reads like the caption.
    void captions_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::newRow("street 1") << "" << "addressLine1" << "Street 1" << "12345678901";
        QTest::newRow("street 1 typed as its caption") << "" << "addressLine1" << "Street 1" << "Street 1";
        QTest::newRow("street 2") << "" << "addressLine2" << "Street 2" << "12345678901";
        QTest::newRow("city") << "" << "city" << "City" << "City";
        QTest::newRow("phone") << "" << "Phone" << "Phone" << "Phone";
        QTest::newRow("zip code, ZIP+4") << "" << "zipCode" << "Zip Code" << "90210-1234";
        QTest::newRow("zip code, Canadian") << "" << "zipCode" << "Zip Code" << "H2X 1Y4";
        QTest::newRow("zip code, Brazil") << "Brazil" << "zipCode" << "Zip Code" << "01310-100";
        QTest::newRow("zip code typed as its caption") << "" << "zipCode" << "Zip Code" << "Zip Code";
    }
    void captions()
    {
        QFETCH(QString, sku);
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        setSku(sku);
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        auto *edit = dialog->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        QCOMPARE(edit->text(), caption);
        focusPoiField(edit);
        QCOMPARE(edit->text(), QString());
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
        focusPoiField(dialog->ui->poiName);
        QCOMPARE(edit->text(), typed);
        // Entered again: a typed text stays, even one that reads like the
        // caption.
        focusPoiField(edit);
        QCOMPARE(edit->text(), typed);
        // Emptied and left: the caption again.
        edit->clear();
        focusPoiField(dialog->ui->poiName);
        QCOMPARE(edit->text(), caption);
    }

    // The name keeps its selected caption on focus-in (typing replaces it);
    // a left press clears the caption, another button does not; a name
    // typed as the caption stays.
    void nameCaption()
    {
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QLineEdit *name = dialog->ui->poiName;
        // Opened: the caption selected, so the first key replaces it.
        QCOMPARE(QApplication::focusWidget(), name);
        QCOMPARE(name->text(), QStringLiteral("Name"));
        QCOMPARE(name->selectedText(), QStringLiteral("Name"));
        QTest::keyClicks(name, QStringLiteral("Z"));
        QCOMPARE(name->text(), QStringLiteral("Z"));
        name->clear();
        focusPoiField(dialog->ui->city);
        QCOMPARE(name->text(), QStringLiteral("Name"));
        // Shown while focused (selected): a right press keeps it, a left
        // press clears it.
        name->selectAll();
        focusPoiField(name);
        QCOMPARE(name->text(), QStringLiteral("Name"));
        QTest::mouseClick(name, Qt::RightButton);
        QCOMPARE(name->text(), QStringLiteral("Name"));
        name->selectAll();
        QTest::mouseClick(name, Qt::LeftButton);
        QCOMPARE(name->text(), QString());
        // Typed as the caption: a value, which neither focus nor a press takes.
        QTest::keyClicks(name, QStringLiteral("Name"));
        focusPoiField(dialog->ui->city);
        focusPoiField(name);
        QCOMPARE(name->text(), QStringLiteral("Name"));
        QTest::mouseClick(name, Qt::LeftButton);
        QCOMPARE(name->text(), QStringLiteral("Name"));
    }

    // In each language every field takes the very text its caption shows,
    // and the zip code a postal code of any country the dialog offers,
    // typed or pasted: all of it is stored as typed.
    void captionLikeValuesStored_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<int>("country");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("en-US, ZIP+4") << "en-US" << "" << 0 << "90210-1234" << false;
        QTest::newRow("fr-CA, Canadian code pasted") << "fr-CA" << "" << 1 << "H2X 1Y4" << true;
        QTest::newRow("es-MX, Canadian code") << "es-MX" << "" << 1 << "H2X 1Y4" << false;
        QTest::newRow("pt-BR, Brazil, pasted") << "pt-BR" << "Brazil" << 0 << "01310-100" << true;
    }
    void captionLikeValuesStored()
    {
        QFETCH(QString, language);
        QFETCH(QString, sku);
        QFETCH(int, country);
        QFETCH(QString, zip);
        QFETCH(bool, pasted);
        const QStringList typed = shownCaptions(language);
        Language catalogue;
        QVERIFY(catalogue.install(language));
        setSku(sku);
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        Ui::newPOIForm *ui = dialog->ui;
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        ui->CountryCombobox->setCurrentIndex(country);
        QLineEdit *const fields[] = {ui->poiName, ui->addressLine1, ui->addressLine2, ui->city, ui->Phone};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(fields[i]->text(), typed.at(i)); // its caption
            QTest::mouseClick(fields[i], Qt::LeftButton);
            QTRY_COMPARE(QApplication::focusWidget(), fields[i]);
            QCOMPARE(fields[i]->text(), QString());
            typeText(fields[i], typed.at(i));
        }
        enterPostalCode(ui->zipCode, zip, pasted);
        QCOMPARE(ui->zipCode->text(), zip);
        QTest::mouseClick(ui->btnPoiAdd, Qt::LeftButton);
        QCOMPARE(boxes.seen, QStringList());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(sqlite3(localBook(), "select name || '|' || address1 || '|' || address2 || '|' || city || '|' || "
                                      "phone || '|' || zipCode from addressbooks where id = 5 and SN = '1';"),
                 QStringList(typed + QStringList{zip}).join(QLatin1Char('|')).toUtf8());
    }

    // The checks of Save in their order: the name, a stored entry of the
    // same name and address (its street 2 compared untrimmed; one that
    // shows its caption is empty), then street 1 and city. A field that
    // shows its caption (kCaption) holds no value; a typed text that reads
    // like it is one. A refused save stores nothing and keeps the dialog
    // open.
    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("street1");
        QTest::addColumn<QString>("street2");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("stored");

        const QString noName = QStringLiteral("0|Please input Address Name.|window");
        const QString duplicate = QStringLiteral(
            "0|An entry with that name and address already exists. Please use a different name and address.|window");
        const QString fill = QStringLiteral("0|Please fill in the following field(s):\n\n%1|dialog");
        QTest::newRow("name caption") << kCaption << "1 Elm St" << kCaption << "Tustin" << noName << false;
        QTest::newRow("name typed as the caption passes") << "Name" << "1 Elm St" << kCaption << "Tustin" << "" << true;
        QTest::newRow("name typed as the caption with blanks passes")
            << "  Name " << "1 Elm St" << kCaption << "Tustin" << "" << true;
        QTest::newRow("empty name") << "" << "" << kCaption << kCaption << noName << false;
        // The name comes before the address.
        QTest::newRow("blank name passes") << "   " << "1 Elm St" << kCaption << "Tustin" << "" << true;
        // The stored Home's street 2 reads like the caption.
        QTest::newRow("street 2 caption is no such street 2")
            << "Home" << "12 Main St" << kCaption << "Irvine" << "" << true;
        QTest::newRow("duplicate, street 2 typed as stored")
            << "Home" << "12 Main St" << "Street 2" << "Irvine" << duplicate << false;
        QTest::newRow("duplicate, trimmed name and street")
            << " Home " << " 12 Main St " << "Street 2" << " Irvine " << duplicate << false;
        QTest::newRow("duplicate, street 2 typed") << "Work" << "1 Bay St" << "Suite 5" << "Irvine" << duplicate
                                                   << false;
        QTest::newRow("same, other street 2") << "Work" << "1 Bay St" << "Suite 6" << "Irvine" << "" << true;
        QTest::newRow("street 2 compared untrimmed") << "Work" << "1 Bay St" << "Suite 5 " << "Irvine" << "" << true;
        QTest::newRow("street 1 caption") << "Cafe" << kCaption << kCaption << "Tustin" << fill.arg("Street 1")
                                          << false;
        QTest::newRow("street 1 typed as the caption passes")
            << "Cafe" << "Street 1" << kCaption << "Tustin" << "" << true;
        QTest::newRow("city caption") << "Cafe" << "1 Elm St" << kCaption << kCaption << fill.arg("City") << false;
        QTest::newRow("city typed as the caption, other case, passes")
            << "Cafe" << "1 Elm St" << kCaption << "CITY" << "" << true;
        QTest::newRow("both missing") << "Cafe" << "" << kCaption << "" << fill.arg("Street 1\nCity") << false;
    }
    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, street1);
        QFETCH(QString, street2);
        QFETCH(QString, city);
        QFETCH(QString, box);
        QFETCH(bool, stored);
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        Ui::newPOIForm *ui = dialog->ui;
        // Typed once the dialog is up (its opening focuses the name).
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        enter(ui->poiName, name);
        enter(ui->addressLine1, street1);
        enter(ui->addressLine2, street2);
        enter(ui->city, city);
        ui->Statecombo->setCurrentIndex(ui->Statecombo->findText(QStringLiteral("CA")));
        ui->btnPoiAdd->click();
        QCOMPARE(boxes.seen, box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(storedRows().size(), stored ? 1 : 0);
        QCOMPARE(dialog->result(), stored ? int(QDialog::Accepted) : 0);
        QCOMPARE(dialog->isVisible(), !stored);
        // The user's input stays.
        QCOMPARE(ui->poiName->text(), name == kCaption ? QStringLiteral("Name") : name);
        QCOMPARE(ui->addressLine2->text(), street2 == kCaption ? QStringLiteral("Street 2") : street2);
        if (stored)
            QCOMPARE(sqlite3(localBook(), "select '[' || address2 || ']' from addressbooks where id = 5 and SN = '1';"),
                     '[' + (street2 == kCaption ? QString() : street2).toUtf8() + ']');
        if (box.startsWith(QLatin1String("0|Please input"))) {
            QCOMPARE(ui->poiName->selectedText(), ui->poiName->text());
            QCOMPARE(QApplication::focusWidget(), ui->poiName);
        }
    }

    // A save: the twenty values of the template row, one copy per device
    // of the active user, the tree item with its roles under the category
    // named like the hidden combo's text (or at the top level), current and
    // checked for sync, and the dialog accepted.
    void save_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<int>("country");
        QTest::addColumn<QString>("street2");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("parent");
        // id|poitype|name|sync|address1|address2|city|state|country|zipCode|
        // phone|poicategory|type|lon|lat|needDelete|needValidate|SN|uid
        QTest::newRow("captions left, two devices")
            << "" << 0 << kCaption << kCaption << kCaption << QStringList{"S1", "S2"}
            << "10|0|' Cafe '|1|'9 Elm St'|''|'Tustin'|'AL'|'United States'|''|''|0|0|''|''|0|1|'%1'|''"
            << "ADD TO CATEGORY";
        QTest::newRow("all typed, Canada, no device")
            << "" << 1 << "Unit 2" << "M5V" << "555-0199" << QStringList{}
            << "10|0|' Cafe '|1|'9 Elm St'|'Unit 2'|'Tustin'|'AB'|'Canada'|'M5V'|'555-0199'|0|0|''|''|0|1|'%1'|''"
            << "ADD TO CATEGORY";
        QTest::newRow("Brazil edition") << "Brazil" << 0 << kCaption << "01310" << kCaption << QStringList{"S1"}
                                        << "10|0|' Cafe '|1|'9 Elm St'|''|'Tustin'|'AC'|'Brazil'|'01310'|''|0|0|''|"
                                           "''|0|1|'%1'|''"
                                        << "ADD TO CATEGORY";
        QTest::newRow("no such category: top level")
            << "" << 0 << kCaption << kCaption << kCaption << QStringList{}
            << "10|0|' Cafe '|1|'9 Elm St'|''|'Tustin'|'AL'|'United States'|''|''|0|0|''|''|0|1|'%1'|''" << "";
    }
    void save()
    {
        QFETCH(QString, sku);
        QFETCH(int, country);
        QFETCH(QString, street2);
        QFETCH(QString, zip);
        QFETCH(QString, phone);
        QFETCH(QStringList, devices);
        QFETCH(QString, row);
        QFETCH(QString, parent);
        setSku(sku);
        if (parent.isEmpty())
            QCOMPARE(sqlite3(localBook(), "delete from poicategories where id = 2;"), QByteArray());
        // The largest id over all serials gives the new one.
        QCOMPARE(sqlite3(localBook(), "insert into addressbooks values(9,0,'Old',1,'1 Old St','','Irvine','CA',"
                                      "'United States','','',0,0,NULL,NULL,0,0,0,'S9','');\n"),
                 QByteArray());
        synctest::ActiveUser user(devices);
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        Ui::newPOIForm *ui = dialog->ui;
        ui->CountryCombobox->setCurrentIndex(country);
        ui->poiName->setText(QStringLiteral(" Cafe "));
        ui->addressLine1->setText(QStringLiteral("9 Elm St"));
        enter(ui->addressLine2, street2);
        ui->city->setText(QStringLiteral("Tustin"));
        enter(ui->zipCode, zip);
        enter(ui->Phone, phone);
        const quint64 before = synctest::mgr()->timestampViaDll().toULongLong();

        dialog->onAdd();

        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QStringList expected{row.arg(QStringLiteral("1"))};
        for (const QString &sn : devices)
            expected << row.arg(sn);
        QCOMPARE(storedRows(), expected);
        // The stamp the control manager gave at the save.
        const quint64 stamp =
            sqlite3(localBook(), "select timestamp from addressbooks where id = 10 and SN = '1';").toULongLong();
        QVERIFY(stamp >= before);
        QVERIFY(stamp <= synctest::mgr()->timestampViaDll().toULongLong());

        const QModelIndex item = host.tree->currentItem();
        QVERIFY(item.isValid());
        QCOMPARE(host.tree->itemType(item), int(ZWTreeWidget::ET_POIItem));
        QCOMPARE(item.parent().isValid() ? text(item.parent()) : QString(), parent);
        if (item.parent().isValid())
            QVERIFY(!host.tree->isExpanded(item.parent()));
        QCOMPARE(checkOf(item), int(Qt::Checked));
        QCOMPARE(cell(item, 2, Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter));
        const QStringList values = row.split(QLatin1Char('|'));
        const auto role = [&](int r) { return host.tree->getPOIItemData(item, r); };
        QCOMPARE(role(ZWTreeWidget::EP_IndexPoiRole).toInt(), 10);
        QCOMPARE(role(ZWTreeWidget::EP_NamePoiRole).toString(), QStringLiteral(" Cafe "));
        // The tree shows type 0 as its first type, 1.
        QCOMPARE(role(ZWTreeWidget::EP_PoiTypePoiRole).toInt(), 1);
        QCOMPARE(role(ZWTreeWidget::EP_Address1PoiRole).toString(), QStringLiteral("9 Elm St"));
        QCOMPARE(role(ZWTreeWidget::EP_Address2PoiRole).toString(), values[5].mid(1).chopped(1));
        QCOMPARE(role(ZWTreeWidget::EP_CityPoiRole).toString(), QStringLiteral("Tustin"));
        QCOMPARE(role(ZWTreeWidget::EP_StatePoiRole).toString(), values[7].mid(1).chopped(1));
        QCOMPARE(role(ZWTreeWidget::EP_CountryPoiRole).toString(), values[8].mid(1).chopped(1));
        QCOMPARE(role(ZWTreeWidget::EP_ZipCodePoiRole).toString(), values[9].mid(1).chopped(1));
        QCOMPARE(role(ZWTreeWidget::EP_PhonePoiRole).toString(), values[10].mid(1).chopped(1));
        QCOMPARE(role(ZWTreeWidget::EP_CategoryPoiRole).toInt(), 0);
        QCOMPARE(role(ZWTreeWidget::EP_SyncPoiRole).toInt(), 1);
        QCOMPARE(role(ZWTreeWidget::EP_TypePoiRole).toInt(), 0);
    }

    // The page's tree gone while the dialog is open (a device change
    // rebuilds the pages): the POI is still stored, without a tree item.
    void treeGone()
    {
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        dialog->ui->poiName->setText(QStringLiteral("Cafe"));
        dialog->ui->addressLine1->setText(QStringLiteral("9 Elm St"));
        dialog->ui->city->setText(QStringLiteral("Tustin"));
        delete host.tree;
        dialog->onAdd();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(storedRows().size(), 1);
    }

    // An insert that fails leaves the dialog open with the input, with no
    // tree item or copy, and one box saying why.
    void failedInsert()
    {
        synctest::ActiveUser user({QStringLiteral("S1")});
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        const int items = host.tree->topLevelItemCount();
        dialog->ui->poiName->setText(QStringLiteral("Cafe"));
        dialog->ui->addressLine1->setText(QStringLiteral("9 Elm St"));
        dialog->ui->city->setText(QStringLiteral("Tustin"));
        // Writes refused: the table's rows are read-only for this test.
        QCOMPARE(sqlite3(localBook(), "create trigger refuse before insert on addressbooks begin "
                                      "select raise(abort, 'refused'); end;"),
                 QByteArray());
        pagetest::LogCapture log;
        dialog->onAdd();
        QCOMPARE(log.count(QStringLiteral("[ZWNewPoiForm][onAdd]--insert to POI faile")), 1);
        QCOMPARE(boxes.seen, QStringList{"0|Your changes could not be saved on this computer: refused|dialog"});
        QCOMPARE(dialog->result(), 0);
        QCOMPARE(host.tree->topLevelItemCount(), items);
        QCOMPARE(storedRows(), QStringList());
        QCOMPARE(dialog->ui->poiName->text(), QStringLiteral("Cafe"));
    }

    // Cancel and the title bar's close button end it rejected; a language
    // change while it is open leaves its texts as they were.
    void endsAndKeepsItsLanguage()
    {
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        French french;
        QVERIFY(french.install());
        QCoreApplication::processEvents();
        QCOMPARE(dialog->ui->btnPoiAdd->text(), QStringLiteral("Save"));
        QCOMPARE(dialog->ui->poiName->text(), QStringLiteral("Name"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add to Address Book"));
        QTest::mouseClick(dialog->ui->btnCancel, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(storedRows().isEmpty());
    }

    // The dialog as the user sees it, in <build>/screenshots/addressbook.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("country");
        QTest::newRow("en-US") << "en-US" << "" << "Save" << "United States";
        QTest::newRow("fr-CA") << "fr-CA" << "" << "Enregistrer" << QString::fromUtf8("États-Unis");
        QTest::newRow("Brazil") << "pt-BR" << "Brazil" << "Save" << "Brazil";
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(QString, sku);
        QFETCH(QString, save);
        QFETCH(QString, country);
        setSku(sku);
        ZWConfigureMgr::getInstance()->setValue(QStringLiteral("Language"), language, 0);
        French french;
        if (language == QLatin1String("fr-CA"))
            QVERIFY(french.install());
        pagetest::ProgramLook look;
        PoiHost host;
        Boxes boxes;
        auto dialog = openDialog(&host.window, host.tree, boxes);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCoreApplication::processEvents();
        QCOMPARE(dialog->ui->btnPoiAdd->text(), save);
        QCOMPARE(dialog->ui->CountryCombobox->currentText(), country);
        // Every button has the room its text and the style's padding need.
        for (QPushButton *button : {dialog->ui->btnPoiAdd, dialog->ui->btnCancel})
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        const QImage shot = dialog->grab().toImage();
        QCOMPARE(shot.size(), QSize(550, 370));
        QVERIFY(shot.save(screenshotDir() + QStringLiteral("/newpoi_%1%2.png")
                                                .arg(language, sku.isEmpty() ? QString() : QStringLiteral("_") + sku)));
    }
};

ZW_TEST(NewPoiFormTest)
#include "tst_abnewpoi.moc"
