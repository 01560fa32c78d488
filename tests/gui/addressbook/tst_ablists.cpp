// The page's four lists of each POI pane: the fixed country and state lists
// per edition and their order, the state list following the country with its
// "State"/"Province" caption, the POI-type list translated in "POIClass",
// the category list, the models made once and reused, and the order in
// which the page sets them up.
#include "pagetest.h"

#include <QPointer>
#include <QStandardItemModel>

using namespace pagetest;

namespace {
const QStringList kUs = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "ID", "IL",
                         "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE",
                         "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "PR", "RI", "SC",
                         "SD", "TN", "TX", "UT", "VT", "VA", "VI", "WA", "WV", "WI", "WY"};
const QStringList kCa = {"AB", "BC", "MB", "NB", "LB", "NL", "NS", "ON", "PE", "QC", "SK", "NT", "NU", "YT"};
const QStringList kBr = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MT", "MS", "PA",
                         "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
} // namespace

class AddressBookListsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setSku(QString());
        QVERIFY(makeBook());
    }
    void cleanup() { setSku(QString()); }

    // The code lists hold exactly the codes of their tables, in order.
    void codeLists()
    {
        QCOMPARE(kUs.size(), 53);
        QCOMPARE(kCa.size(), 14);
        QCOMPARE(kBr.size(), 27);
    }

    // The edition decides the layout's lists; only "Brazil" exactly is Brazil.
    void editions_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<bool>("brazil");
        QTest::newRow("absent (NA)") << "" << false;
        QTest::newRow("NA") << "NA" << false;
        QTest::newRow("Brazil") << "Brazil" << true;
        QTest::newRow("brazil") << "brazil" << false;
        QTest::newRow("BRAZIL") << "BRAZIL" << false;
        QTest::newRow("Brazil with a blank") << "Brazil " << false;
    }
    void editions()
    {
        QFETCH(QString, sku);
        QFETCH(bool, brazil);
        setSku(sku);
        PageFixture f;
        auto *country = f.in<QComboBox>("addPOIForm", "cbCountryType");
        auto *usStates = f.in<QComboBox>("addPOIForm", "cbStateType");
        auto *brStates = f.in<QComboBox>("addPOIBrazilForm", "cbStateType");
        if (brazil) {
            QCOMPARE(texts(brStates), kBr);
            QCOMPARE(brStates->currentText(), QStringLiteral("AC"));
            QCOMPARE(country->count(), 0);
            QCOMPARE(usStates->count(), 0);
        } else {
            QCOMPARE(texts(country), QStringList({"United States", "Canada"}));
            QCOMPARE(country->currentIndex(), 0);
            QCOMPARE(texts(usStates), kUs);
            QCOMPARE(usStates->currentText(), QStringLiteral("AL"));
            QCOMPARE(brStates->count(), 0);
        }
    }

    // The state list and its caption follow the country text.
    void countryFollows_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Canada") << 1 << kCa << "Province";
        QTest::newRow("United States") << 0 << kUs << "State";
        QTest::newRow("no country (empty text)") << -1 << kUs << "State";
    }
    void countryFollows()
    {
        QFETCH(int, index);
        QFETCH(QStringList, codes);
        QFETCH(QString, caption);
        PageFixture f;
        auto *country = f.in<QComboBox>("addPOIForm", "cbCountryType");
        auto *states = f.in<QComboBox>("addPOIForm", "cbStateType");
        // A QPointer: a new model could take a deleted one's address.
        const QPointer<QAbstractItemModel> stateModel = states->model();
        // From the other list first, so the change is seen.
        country->setCurrentIndex(index == 1 ? 0 : 1);
        country->setCurrentIndex(index);
        QCOMPARE(texts(states), codes);
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtState")->text(), caption);
        QVERIFY(stateModel);
        QCOMPARE(states->model(), stateModel.data());
        // The caption is written into the POI pane only.
        QCOMPARE(f.in<QLineEdit>("addPOIBrazilForm", "edtState")->text(), QStringLiteral("State"));
    }

    void countryUserData()
    {
        PageFixture f;
        auto *country = f.in<QComboBox>("addPOIForm", "cbCountryType");
        QCOMPARE(country->itemData(0, Qt::UserRole).toString(), QStringLiteral("United States"));
        QCOMPARE(country->itemData(1, Qt::UserRole).toString(), QStringLiteral("Canada"));
        for (int row = 0; row < country->count(); ++row)
            QVERIFY(country->itemIcon(row).isNull());
    }

    // After a language change the rows read in the language while rows 0
    // and 1 keep the stored, untranslated names as their user data.
    void languageChange()
    {
        PageFixture f;
        auto *country = f.in<QComboBox>("addPOIForm", "cbCountryType");
        // A QPointer: a new model could take a deleted one's address.
        const QPointer<QAbstractItemModel> before = country->model();
        French french;
        QVERIFY(french.install());
        f.page->retranslateUi();
        QCOMPARE(texts(country), QStringList({QStringLiteral("États-Unis"), QStringLiteral("Canada")}));
        QCOMPARE(country->itemData(0, Qt::UserRole).toString(), QStringLiteral("United States"));
        QCOMPARE(country->itemData(1, Qt::UserRole).toString(), QStringLiteral("Canada"));
        QVERIFY(before);
        QCOMPARE(country->model(), before.data());
        auto *types = f.in<QComboBox>("addPOIForm", "cbPOIType");
        QCOMPARE(types->itemText(0), QStringLiteral("Icône d'adresse"));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbPOICategory")->itemText(0), QStringLiteral("Ajouter à la catégorie"));
        // "Canada" reads alike in both languages: the caption still follows.
        country->setCurrentIndex(1);
        QCOMPARE(texts(f.in<QComboBox>("addPOIForm", "cbStateType")), kCa);
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtState")->text(), QStringLiteral("Province"));
    }

    // POI types: the prompt, then the table's names translated in "POIClass";
    // a name without translation shows as stored.
    void poiTypes()
    {
        French french;
        QVERIFY(french.install());
        PageFixture f;
        const QStringList want = {QStringLiteral("Icône d'adresse"), QStringLiteral("Domicile"),
                                  QStringLiteral("Travail"), QStringLiteral("Essence"), QStringLiteral("Tiki Bar")};
        QCOMPARE(texts(f.in<QComboBox>("addPOIForm", "cbPOIType")), want);
        QCOMPARE(texts(f.in<QComboBox>("addPOIBrazilForm", "cbPOIType")), want);
    }

    void categories()
    {
        PageFixture f;
        const QStringList want = {QStringLiteral("Add to Category"), QStringLiteral("Family"),
                                  QStringLiteral("Trips <b>x</b>")};
        QCOMPARE(texts(f.in<QComboBox>("addPOIForm", "cbPOICategory")), want);
        QCOMPARE(texts(f.in<QComboBox>("addPOIBrazilForm", "cbPOICategory")), want);
    }

    // Empty tables leave only the prompts.
    void emptyTables()
    {
        QVERIFY(makeBook(QByteArray()));
        PageFixture f;
        QCOMPARE(texts(f.in<QComboBox>("addPOIForm", "cbPOIType")), QStringList({"Address Icon"}));
        QCOMPARE(texts(f.in<QComboBox>("addPOIForm", "cbPOICategory")), QStringList({"Add to Category"}));
    }

    // One model per list for the page's life, shared by both panes' type and
    // category lists, children of the page; a refill clears and reuses it.
    void modelsReused()
    {
        PageFixture f;
        const auto model = [&](const char *pane, const char *name) {
            return f.in<QComboBox>(pane, name)->model();
        };
        QAbstractItemModel *types = model("addPOIForm", "cbPOIType");
        QAbstractItemModel *categories = model("addPOIForm", "cbPOICategory");
        QAbstractItemModel *countries = model("addPOIForm", "cbCountryType");
        QAbstractItemModel *states = model("addPOIForm", "cbStateType");
        QCOMPARE(model("addPOIBrazilForm", "cbPOIType"), types);
        QCOMPARE(model("addPOIBrazilForm", "cbPOICategory"), categories);
        for (QAbstractItemModel *m : {types, categories, countries, states}) {
            QVERIFY(qobject_cast<QStandardItemModel *>(m));
            QCOMPARE(m->parent(), f.page);
        }
        const int modelsBefore = int(f.page->findChildren<QStandardItemModel *>(Qt::FindDirectChildrenOnly).size());
        for (int i = 0; i < 3; ++i) {
            f.page->retranslateUi();
            f.page->setupPOICategoryModel();
            f.in<QComboBox>("addPOIForm", "cbCountryType")->setCurrentIndex(1);
        }
        QCOMPARE(model("addPOIForm", "cbPOIType"), types);
        QCOMPARE(model("addPOIForm", "cbPOICategory"), categories);
        QCOMPARE(model("addPOIForm", "cbCountryType"), countries);
        QCOMPARE(model("addPOIForm", "cbStateType"), states);
        QCOMPARE(int(f.page->findChildren<QStandardItemModel *>(Qt::FindDirectChildrenOnly).size()), modelsBefore);
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbPOICategory")->count(), 3);
    }

    // A category made by a drop is appended to the shared category list.
    void refreshCategory()
    {
        PageFixture f;
        emit f.tree()->refreshCategory(QStringLiteral("Dropped"));
        QCOMPARE(f.in<QComboBox>("addPOIBrazilForm", "cbPOICategory")->itemText(3), QStringLiteral("Dropped"));
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbPOICategory")->count(), 4);
    }

    // Construction sets the lists up as type, country and state, category,
    // before any list is connected; the language change as category,
    // country and state, type.
    void setupOrder()
    {
        const QString type = QStringLiteral("[ZWAddressBookWidget][setupPOITypeModel]");
        const QString country = QStringLiteral("[ZWAddressBookWidget][setupCountryStateTypeModel]");
        const QString category = QStringLiteral("[ZWAddressBookWidget][setupPOICategoryModel]");
        const QString wired = QStringLiteral("[ZWAddressBookWidget][initSignalsAndSlots]");
        std::unique_ptr<PageFixture> f;
        {
            LogCapture log;
            f = std::make_unique<PageFixture>();
            QCOMPARE(log.tagsSeen({type, country, category, wired}), QStringList({type, country, category, wired}));
            // No list was connected yet: the index slots did not run.
            QCOMPARE(log.count(QStringLiteral("[onPOICountryIndexChanged]")), 0);
            QCOMPARE(log.count(QStringLiteral("[onPOITypeIndexChanged]")), 0);
            QCOMPARE(log.count(QStringLiteral("[onPOICategoryIndexChanged]")), 0);
        }
        LogCapture log;
        f->page->retranslateUi();
        QCOMPARE(log.tagsSeen({type, country, category}), QStringList({category, country, type}));
    }
};

ZW_TEST(AddressBookListsTest)
#include "tst_ablists.moc"
