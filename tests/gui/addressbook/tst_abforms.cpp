// The address-book page's five Designer forms (the page, both POI editors,
// the category editor and the share form), walked after setupUi against the
// tables of their design: objects with their classes, parents and places,
// properties, spacers, layouts, palettes, the captions set as text, and the
// retranslation, which asks for exactly its texts in its own context. The
// pictures the forms name are checked in the resources at their sizes.
#include "formtest.h"
#include "kittest.h"

#include "ZWKitResources.h"

#include "ui_addPOIBrazilForm.h"
#include "ui_addPOICategoryForm.h"
#include "ui_addPOIForm.h"
#include "ui_addressBookForm.h"
#include "ui_sharePoiDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpacerItem>
#include <QTextEdit>
#include <memory>

using namespace formtest;

namespace {
// These strings serve several ends at once: each is the name setupUi gives an unnamed host, the
// data column of the tests, the id in the expected style sheets and the translation context. Some
// loops below also compare the pointers themselves, so code that picks between the two POI forms
// must pass these constants and not an equal literal.
const char *const kBookForm = "addressBookForm";
const char *const kPoi = "addPOIForm";
const char *const kBrazil = "addPOIBrazilForm";
const char *const kCat = "addPOICategoryForm";
const char *const kShare = "sharePoiDialog";

// The five forms built on plain hosts, as the page and the share form do.
struct Forms
{
    // Fills each host through its own setupUi. The hosts carry no object name at this point, so
    // setupUi gives them the form's name, and objects() checks that. Building a Forms object needs
    // a running QApplication, because it creates real widgets, though none of them is shown.
    Forms()
    {
        book.setupUi(&bookHost);
        poi.setupUi(&poiHost);
        brazil.setupUi(&brazilHost);
        cat.setupUi(&catHost);
        share.setupUi(&shareHost);
    }
    // Maps a form name from a data row to its host. A name that matches none of the first four
    // falls through to the share dialog, so a mistyped form in a table shows up as a wrong or
    // missing object there and not as a null pointer.
    QWidget *root(const QString &form)
    {
        if (form == QLatin1String(kBookForm))
            return &bookHost;
        if (form == QLatin1String(kPoi))
            return &poiHost;
        if (form == QLatin1String(kBrazil))
            return &brazilHost;
        if (form == QLatin1String(kCat))
            return &catHost;
        return &shareHost;
    }

    // The hosts own the widgets and layouts that setupUi creates in them. The Ui structs below
    // hold plain pointers to those children, so they are valid just as long as this object lives.
    // Each test builds its own Forms, and nothing a test changes reaches the next one.
    QWidget bookHost, poiHost, brazilHost, catHost;
    QDialog shareHost;
    Ui::addressBookForm book;
    Ui::addPOIForm poi;
    Ui::addPOIBrazilForm brazil;
    Ui::addPOICategoryForm cat;
    Ui::sharePoiDialog share;
};

// A property as the tables give it; "fontFamily", "fontWeight" and
// "fontItalic" read the widget's font, a grid's spacings its getters.
QString valueOf(QObject *object, const QString &property)
{
    // The cast gives null for anything but a grid layout, so other objects skip this block. A grid
    // property other than the two spacings goes on to the general lookup at the end.
    if (auto *grid = qobject_cast<QGridLayout *>(object)) {
        if (property == QLatin1String("verticalSpacing"))
            return QString::number(grid->verticalSpacing());
        if (property == QLatin1String("horizontalSpacing"))
            return QString::number(grid->horizontalSpacing());
    }
    // These names are no Qt properties but parts of the widget's font, so they must be caught
    // before the property lookup. The plain "font" is excluded because it is a real property and
    // is written as a whole, such as "Arial 12 bold". The static_cast is unchecked: a table row
    // with one of these names has to point at a widget, never at a layout.
    if (property.startsWith(QLatin1String("font")) && property != QLatin1String("font")) {
        const QFont font = static_cast<QWidget *>(object)->font();
        if (property == QLatin1String("fontFamily"))
            return font.family();
        if (property == QLatin1String("fontWeight"))
            return QString::number(font.weight());
        // Reached by whatever name starts with "font" and is neither the family nor the weight, so
        // a new font part needs its own branch above or it would silently report the italic flag.
        return written(font.italic());
    }
    const QVariant got = object->property(property.toLatin1().constData());
    // An unknown property name gives an invalid variant. The marker text equals no value in the
    // tables, so a misspelt property fails with a readable message, also in rows whose expected
    // text is empty.
    if (!got.isValid())
        return QStringLiteral("<no such property>");
    return written(got);
}

// The border rule shared by three blocks of the POI style sheet. The comparison is exact, so its
// uneven spaces before and after the colons are part of the expected text and must change only
// together with the forms.
const char *const kBottomRule = "border : 1px solid darkgray;\nborder-top-color :transparent;\nborder-right :0px;\nborder-left:0px;";

// Builds the whole expected style sheet of one POI form. The form's name goes into the two
// descendant selectors, for example "#addPOIForm QLineEdit", and the rest is the same for both.
// Blocks are joined by one blank line and the last ends without a line break; properties()
// compares the result character for character.
QString poiStyle(const QString &host)
{
    const QString bottom = QString::fromLatin1(kBottomRule);
    QString s = QStringLiteral("#%1 QLineEdit{\npadding: 0 8px;\nheight : 26 px;\nfont: 12pt \"Arial Bold\";\n}\n\n").arg(host);
    s += QStringLiteral("#edtName, #edtAddress1, #edtAddress2, #edtPhone, #edtCountry{\n%1\n}\n\n").arg(bottom);
    s += QStringLiteral("#%1 QComboBox{\nheight : 22 px;\nfont: 11pt \"Arial\";\n}\n\n").arg(host);
    s += QStringLiteral("#edtCountry{\n%1\n}\n\n").arg(bottom);
    s += QStringLiteral("#edtAddress{\nborder : 0px;\nborder-left-color :transparent;\nborder-bottom-color :transparent;\n"
                        "border-image: url(:/Resources/u31.png);\nheight:24px;\n}\n\n");
    s += QStringLiteral("#edtCity, #edtState, #edtZipCode{\n%1\n}").arg(bottom);
    // Brazil's form has one more block, for its fixed country field. The blank line is added here
    // in front of the block, since the text common to both forms ends right after its closing
    // brace.
    if (host == QLatin1String(kBrazil))
        s += QStringLiteral("\n\n#edtCountryName{\nborder : 1px solid darkgray;\nborder-top-color :transparent;\n"
                            "border-left :0px;\nborder-right :0px;\n}");
    return s;
}
} // namespace

// Data-driven checks of the generated forms: each _data function fills a table, and Qt Test runs
// the function of the same name once per row. A row gets a fresh Forms, looks its object up by
// name under the form's host and turns what it finds into text with the helpers of formtest, so
// that a failure shows expected and actual side by side. The tests depend neither on each other
// nor on their order; they share just the resources set up in initTestCase.
class AddressBookFormsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the calls that read ":/Resources"
    // paths, in captionsAsText() and pictures(), come after it.
    void initTestCase() { initKitResources(); }

    // One row per named object of each form. In the parent column "on X" is the layout installed
    // on widget X, and "(none)" marks a layout nested in another layout. In the place column
    // "layout:n" counts from 1, "layout(row,column)" is a grid cell with its span behind it where
    // it covers more than one, and "-" means the place is not compared.
    void objects_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("place");
        struct Row { const char *name, *cls, *parent, *place; };
        // The numbers in horizontalLayout_2 jump from 2 to 4 and from 4 to 6 because the spacers
        // at 3 and 5 are items too. They have no object name, so spacers() checks them instead.
        const Row book[] = {
            {"gridLayout", "QGridLayout", "on addressBookForm", "-"},
            {"splitter", "QSplitter", "addressBookForm", "gridLayout(0,0)"},
            {"frame", "QFrame", "splitter", "splitter:pane 1"},
            {"verticalLayout", "QVBoxLayout", "on frame", "-"},
            {"treeWidgetLayout", "QVBoxLayout", "(none)", "verticalLayout:1"},
            {"frame_4", "QFrame", "frame", "verticalLayout:2"},
            {"horizontalLayout", "QHBoxLayout", "on frame_4", "-"},
            {"searchLayout", "QHBoxLayout", "(none)", "horizontalLayout:1"},
            {"frame_3", "QFrame", "frame", "verticalLayout:3"},
            {"horizontalLayout_3", "QHBoxLayout", "on frame_3", "-"},
            {"btnAddPOI", "QPushButton", "frame_3", "horizontalLayout_3:1"},
            {"btnAddPOICategory", "QPushButton", "frame_3", "horizontalLayout_3:2"},
            {"btnValidate1", "QPushButton", "frame_3", "horizontalLayout_3:3"},
            {"btnDelete", "QPushButton", "frame_3", "horizontalLayout_3:4"},
            {"btnSync1", "QPushButton", "frame_3", "horizontalLayout_3:5"},
            {"frame_2", "QFrame", "splitter", "splitter:pane 2"},
            {"verticalLayout_2", "QVBoxLayout", "on frame_2", "-"},
            {"stackedWidget", "QStackedWidget", "frame_2", "verticalLayout_2:1"},
            {"horizontalLayout_2", "QHBoxLayout", "(none)", "gridLayout(3,0)"},
            {"btnSoftware", "QPushButton", "addressBookForm", "horizontalLayout_2:1"},
            {"btnMap", "QPushButton", "addressBookForm", "horizontalLayout_2:2"},
            {"btnSync", "QPushButton", "addressBookForm", "horizontalLayout_2:4"},
            {"btnHelp", "QPushButton", "addressBookForm", "horizontalLayout_2:6"},
        };
        // The form's name leads the row's tag because the forms reuse object names: each of the
        // five has a "gridLayout", and the tag has to tell their rows apart.
        for (const Row &row : book)
            QTest::addRow("%s %s", kBookForm, row.name) << kBookForm << row.name << row.cls << row.parent << row.place;

        // Both POI forms; the columns say which form has the object where.
        struct PoiRow { const char *name, *cls, *parent, *place, *brazilPlace; };
        // An "@" in the parent column stands for the form's own name. A null place says that this
        // form must not have the object, while "-" says that it has it but its place is not
        // compared. The places can differ: edtPhone is third in its row behind edtCountry and
        // cbCountryType, but second in Brazil's form, where edtCountryName alone comes before it.
        const PoiRow poi[] = {
            {"gridLayout", "QGridLayout", "on @", "-", "-"},
            {"frame_6", "QFrame", "@", "gridLayout(15,0)", "gridLayout(15,0)"},
            {"verticalLayout_3", "QVBoxLayout", "on frame_6", "-", "-"},
            {"frame_2", "QFrame", "frame_6", "verticalLayout_3:1", "verticalLayout_3:1"},
            {"horizontalLayout_3", "QHBoxLayout", "on frame_2", "-", "-"},
            {"edtAddress", "QLineEdit", "frame_2", "horizontalLayout_3:1", "horizontalLayout_3:1"},
            {"frame_8", "QFrame", "frame_2", "horizontalLayout_3:2", nullptr},
            {"horizontalLayout_7", "QHBoxLayout", "on frame_8", "-", nullptr},
            {"btnShare", "QPushButton", "frame_8", "horizontalLayout_7:1", nullptr},
            {"frameHome", "QFrame", "frame_6", "verticalLayout_3:2", "verticalLayout_3:2"},
            {"verticalLayout", "QVBoxLayout", "on frameHome", "-", "-"},
            {"edtName", "QLineEdit", "frameHome", "verticalLayout:1", "verticalLayout:1"},
            {"edtAddress1", "QLineEdit", "frameHome", "verticalLayout:2", "verticalLayout:2"},
            {"edtAddress2", "QLineEdit", "frameHome", "verticalLayout:3", "verticalLayout:3"},
            {"horizontalLayout", "QHBoxLayout", "(none)", "verticalLayout:4", "verticalLayout:4"},
            {"edtCity", "QLineEdit", "frameHome", "horizontalLayout:1", "horizontalLayout:1"},
            {"edtState", "QLineEdit", "frameHome", "horizontalLayout:2", "horizontalLayout:2"},
            {"cbStateType", "QComboBox", "frameHome", "horizontalLayout:3", "horizontalLayout:3"},
            {"edtZipCode", "QLineEdit", "frameHome", "horizontalLayout:4", "horizontalLayout:4"},
            {"horizontalLayout_5", "QHBoxLayout", "(none)", "verticalLayout:5", "verticalLayout:5"},
            {"edtCountry", "QLineEdit", "frameHome", "horizontalLayout_5:1", nullptr},
            {"cbCountryType", "QComboBox", "frameHome", "horizontalLayout_5:2", nullptr},
            {"edtCountryName", "QLineEdit", "frameHome", nullptr, "horizontalLayout_5:1"},
            {"edtPhone", "QLineEdit", "frameHome", "horizontalLayout_5:3", "horizontalLayout_5:2"},
            {"frame_3", "QFrame", "frame_6", "verticalLayout_3:3", "verticalLayout_3:3"},
            {"horizontalLayout_4", "QHBoxLayout", "on frame_3", "-", "-"},
            {"cbPOIType", "QComboBox", "frame_3", "horizontalLayout_4:1", "horizontalLayout_4:1"},
            {"frame_4", "QFrame", "frame_6", "verticalLayout_3:4", "verticalLayout_3:4"},
            {"horizontalLayout_6", "QHBoxLayout", "on frame_4", "-", "-"},
            {"cbPOICategory", "QComboBox", "frame_4", "horizontalLayout_6:1", "horizontalLayout_6:1"},
            {"frame", "QFrame", "frame_6", "verticalLayout_3:5", "verticalLayout_3:5"},
            {"horizontalLayout_2", "QHBoxLayout", "on frame", "-", "-"},
            {"btnClear", "QPushButton", "frame", "horizontalLayout_2:2", "horizontalLayout_2:2"},
            {"btnSave", "QPushButton", "frame", "horizontalLayout_2:3", "horizontalLayout_2:3"},
        };
        for (const char *form : {kPoi, kBrazil}) {
            for (const PoiRow &row : poi) {
                // Compares addresses, not text. That works because the loop runs over the very
                // constants it compares with.
                const char *place = form == kPoi ? row.place : row.brazilPlace;
                // Turns "on @" into "on addPOIForm" or "on addPOIBrazilForm"; a parent without the
                // sign, such as "frameHome", stays as it is.
                QString parent = QString::fromLatin1(row.parent).replace(QLatin1Char('@'), QLatin1String(form));
                if (!place) // the object must not exist in this form
                    parent = QStringLiteral("<absent>");
                // An absent object still gets a row, with "-" for its place, so that its absence
                // is tested and not merely left out. For btnShare in Brazil's form the row reads
                // "<absent>" and "-"; its class name is passed along but never looked at.
                QTest::addRow("%s %s", form, row.name) << form << row.name << row.cls << parent
                                                       << QString::fromLatin1(place ? place : "-");
            }
        }

        // The frames nest three deep here: frame_3 holds frame_5, which holds frame_6 with the
        // count field. Each step has its own layout row, so a widget moved to another frame fails
        // in both its parent and its place.
        const Row cat[] = {
            {"gridLayout", "QGridLayout", "on addPOICategoryForm", "-"},
            {"frame_3", "QFrame", "addPOICategoryForm", "gridLayout(3,1)"},
            {"verticalLayout", "QVBoxLayout", "on frame_3", "-"},
            {"frame_2", "QFrame", "frame_3", "verticalLayout:1"},
            {"horizontalLayout_2", "QHBoxLayout", "on frame_2", "-"},
            {"edtCategory", "QLineEdit", "frame_2", "horizontalLayout_2:1"},
            {"frame_4", "QFrame", "frame_2", "horizontalLayout_2:2"},
            {"horizontalLayout_3", "QHBoxLayout", "on frame_4", "-"},
            {"btnShare", "QPushButton", "frame_4", "horizontalLayout_3:1"},
            {"frame_5", "QFrame", "frame_3", "verticalLayout:2"},
            {"horizontalLayout_4", "QHBoxLayout", "on frame_5", "-"},
            {"edtPOICatName", "QLineEdit", "frame_5", "horizontalLayout_4:1"},
            {"frame_6", "QFrame", "frame_5", "horizontalLayout_4:2"},
            {"horizontalLayout_5", "QHBoxLayout", "on frame_6", "-"},
            {"edtPOICatNum", "QLineEdit", "frame_6", "horizontalLayout_5:1"},
            {"edtPOICatMemo", "QTextEdit", "frame_3", "verticalLayout:3"},
            {"frame", "QFrame", "frame_3", "verticalLayout:4"},
            {"horizontalLayout", "QHBoxLayout", "on frame", "-"},
            {"btnClear", "QPushButton", "frame", "horizontalLayout:2"},
            {"btnSave", "QPushButton", "frame", "horizontalLayout:3"},
        };
        for (const Row &row : cat)
            QTest::addRow("%s %s", kCat, row.name) << kCat << row.name << row.cls << row.parent << row.place;

        // Row 0 of the grid is split into nameLabel, poiLabel and a spacer in columns 0 to 2. The
        // two street labels below span these three columns, hence their "1x3", one row by three
        // columns.
        const Row share[] = {
            {"verticalLayout", "QVBoxLayout", "on sharePoiDialog", "-"},
            {"titleLayout", "QVBoxLayout", "(none)", "verticalLayout:1"},
            {"gridLayout", "QGridLayout", "(none)", "verticalLayout:2"},
            {"nameLabel", "QLabel", "sharePoiDialog", "gridLayout(0,0)"},
            {"streetLabel", "QLabel", "sharePoiDialog", "gridLayout(1,0) 1x3"},
            {"street2Label", "QLabel", "sharePoiDialog", "gridLayout(2,0) 1x3"},
            {"poiLabel", "QLabel", "sharePoiDialog", "gridLayout(0,1)"},
            {"verticalLayout_3", "QVBoxLayout", "(none)", "verticalLayout:3"},
            {"label_3", "QLabel", "sharePoiDialog", "verticalLayout_3:1"},
            {"poiLineEdit", "QLineEdit", "sharePoiDialog", "verticalLayout_3:2"},
            {"verticalLayout_4", "QVBoxLayout", "(none)", "verticalLayout:4"},
            {"label_4", "QLabel", "sharePoiDialog", "verticalLayout_4:1"},
            {"msgLineEdit", "QLineEdit", "sharePoiDialog", "verticalLayout_4:2"},
            {"horizontalLayout", "QHBoxLayout", "(none)", "verticalLayout:5"},
            {"btnCancel", "QPushButton", "sharePoiDialog", "horizontalLayout:2"},
            {"btnPoiShare", "QPushButton", "sharePoiDialog", "horizontalLayout:3"},
        };
        for (const Row &row : share)
            QTest::addRow("%s %s", kShare, row.name) << kShare << row.name << row.cls << row.parent << row.place;
    }
    // Checks that a named object exists exactly once, or not at all, and then its class, parent
    // and place. Layouts are found the same way as widgets, because they are QObjects in the
    // host's tree as well.
    void objects()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parent);
        QFETCH(QString, place);
        Forms forms;
        QWidget *root = forms.root(form);
        // Guards the lookup itself: it fails if the form column has a name that root() does not
        // know, and it proves that setupUi named the unnamed host.
        QCOMPARE(root->objectName(), form);
        const QList<QObject *> matches = root->findChildren<QObject *>(name);
        // Has to come before the count of one, which an absent object could not meet.
        if (parent == QLatin1String("<absent>")) {
            QVERIFY(matches.isEmpty());
            return;
        }
        // A second object of the same name would make lookups by name in the other tests
        // ambiguous. The check also protects first() below, since QCOMPARE leaves the function on
        // an empty list.
        QCOMPARE(matches.size(), 1);
        QObject *object = matches.first();
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
        QCOMPARE(parentNameOf(object), parent);
        // Layouts installed directly on a widget sit in no other layout and so have no place to
        // compare.
        if (place != QLatin1String("-"))
            QCOMPARE(placeOf(root, object), place);
    }

    // One row per object and property, with the value in the text form that valueOf() returns:
    // sizes as "715x549", size policies as both policies followed by two numbers, enums and flags
    // as their bare number. A new row must use the same notation, or it fails although the form is
    // right.
    void properties_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        struct Row { const char *name, *property, *value; };
        // Adds one table under a form's name. The array arrives as a pointer and has lost its
        // length, so the caller passes the count, taken with std::size where the array type is
        // still known. The strings are copied into the test data here, so the buffers behind a
        // table need to live only until this call returns.
        const auto add = [](const char *form, const Row *rows, int count) {
            for (int i = 0; i < count; ++i)
                QTest::addRow("%s %s.%s", form, rows[i].name, rows[i].property)
                    << form << rows[i].name << rows[i].property << QString::fromUtf8(rows[i].value);
        };
        // Captions are compared with their spaces: "  Check for Updates  " has two on either side,
        // and the retranslation table lists it in the same way. An empty text in this table is a
        // claim too, namely that the form leaves that button without a caption.
        const Row book[] = {
            {"addressBookForm", "size", "715x549"},
            {"addressBookForm", "windowTitle", "Form"},
            {"addressBookForm", "styleSheet",
             "#AddressBook{\nbackground-color : white;\n}\n\nQSplitter::handle:horizontal\n{\nbackground-color : white;\n}"},
            {"gridLayout", "verticalSpacing", "0"},
            {"btnSoftware", "text", ""},
            {"btnSoftware", "sizePolicy", "Minimum,Maximum,0,0"},
            {"btnSoftware", "focusPolicy", "11"},
            {"btnMap", "text", ""},
            {"btnMap", "sizePolicy", "Minimum,Maximum,0,0"},
            {"btnMap", "focusPolicy", "11"},
            {"btnSync", "text", "  Check for Updates  "},
            {"btnSync", "sizePolicy", "Preferred,Fixed,0,0"},
            {"btnSync", "font", "Arial 12 bold"},
            {"btnSync", "focusPolicy", "11"},
            {"btnHelp", "text", "  Help  "},
            {"btnHelp", "sizePolicy", "Preferred,Fixed,0,0"},
            {"btnHelp", "font", "Arial 12 bold"},
            {"btnHelp", "focusPolicy", "11"},
            {"splitter", "orientation", "1"},
            {"splitter", "sizePolicy", "Preferred,Expanding,0,0"},
            {"splitter", "autoFillBackground", "true"},
            {"splitter", "opaqueResize", "false"},
            {"splitter", "childrenCollapsible", "false"},
            {"frame", "styleSheet", "#frame{\n\tbackground-color: rgb(138, 138, 138);\n}"},
            {"frame", "frameShape", "0"},
            {"frame", "frameShadow", "16"},
            {"frame", "lineWidth", "1"},
            {"frame_4", "styleSheet", "#frame_4{\nbackground-image: url(:/Resources/u54.png);\n}"},
            {"frame_4", "frameShape", "0"},
            {"frame_4", "frameShadow", "32"},
            {"frame_3", "styleSheet", "#frame_3\n{\n\tbackground-color: rgb(38, 163, 220);\n\theight : 25px;\n}"},
            {"frame_3", "frameShape", "6"},
            {"frame_3", "frameShadow", "32"},
            {"btnAddPOI", "sizePolicy", "Fixed,Fixed,0,0"},
            {"btnAddPOI", "focusPolicy", "11"},
            {"btnAddPOI", "text", ""},
            {"btnAddPOICategory", "sizePolicy", "Fixed,Fixed,0,0"},
            {"btnAddPOICategory", "focusPolicy", "11"},
            {"btnAddPOICategory", "text", ""},
            {"btnValidate1", "sizePolicy", "Fixed,Fixed,0,0"},
            {"btnValidate1", "focusPolicy", "11"},
            {"btnValidate1", "text", ""},
            {"btnDelete", "sizePolicy", "Fixed,Fixed,0,0"},
            {"btnDelete", "focusPolicy", "11"},
            {"btnDelete", "text", ""},
            {"btnDelete", "acceptDrops", "true"},
            {"btnSync1", "sizePolicy", "Fixed,Fixed,0,0"},
            {"btnSync1", "focusPolicy", "11"},
            {"btnSync1", "text", ""},
            {"btnSync1", "acceptDrops", "false"},
            {"frame_2", "maximumSize", "16777215x16777215"},
            {"frame_2", "frameShape", "0"},
            {"frame_2", "frameShadow", "32"},
            {"stackedWidget", "sizePolicy", "Expanding,Expanding,0,0"},
            {"stackedWidget", "contextMenuPolicy", "0"},
            {"stackedWidget", "count", "0"},
        };
        add(kBookForm, book, int(std::size(book)));

        // Shared by frame_3 and frame_4 of both POI forms. The sheet of frameHome differs from it
        // in the height alone, 26px against 28px, and is therefore written out in the table.
        const char *const row = "background-image: url(:/Resources/u6.png);\nheight:28px;\n"
                                "border-left:0px solid darkgray;\nborder-right:0px solid darkgray;";
        for (const char *form : {kPoi, kBrazil}) {
            const bool brazil = form == kBrazil;
            // The table below keeps a bare pointer into this array, so the array needs a name that
            // lasts until add() has copied the text. A temporary in the initializer would be gone
            // by then.
            const QByteArray style = poiStyle(QLatin1String(form)).toUtf8();
            // The rows that hold in both POI forms. The first four name the form itself, so the
            // lookup in properties() has to find the host as well as its children. The one value
            // that differs between the forms is the minimum width of edtZipCode, 170 for Brazil
            // and 120 otherwise.
            const Row common[] = {
                {form, "size", "507x572"},
                {form, "fontFamily", "Arial"},
                {form, "windowTitle", "Form"},
                {form, "styleSheet", style.constData()},
                {"frame_6", "sizePolicy", "Preferred,Fixed,0,0"},
                {"frame_6", "styleSheet", "background-color:rgb(138,138,138);"},
                {"frame_6", "frameShape", "0"},
                {"frame_6", "frameShadow", "32"},
                {"frame_2", "maximumSize", "16777215x24"},
                {"frame_2", "styleSheet", "border-image: url(:/Resources/u29.png);\nheight:24px;"},
                {"frame_2", "frameShape", "6"},
                {"frame_2", "frameShadow", "32"},
                {"edtAddress", "text", "Address"},
                {"edtAddress", "sizePolicy", "Expanding,Expanding,0,0"},
                {"edtAddress", "font", "Arial Bold 12"},
                {"edtAddress", "fontWeight", "400"},
                {"edtAddress", "fontItalic", "false"},
                {"edtAddress", "focusPolicy", "0"},
                {"edtAddress", "autoFillBackground", "false"},
                {"edtAddress", "frame", "true"},
                {"edtAddress", "readOnly", "true"},
                {"frameHome", "styleSheet",
                 "background-image: url(:/Resources/u6.png);\nheight:26px;\n"
                 "border-left:0px solid darkgray;\nborder-right:0px solid darkgray;"},
                {"frameHome", "frameShape", "0"},
                {"frameHome", "frameShadow", "32"},
                {"edtName", "text", "Name"},
                {"edtName", "font", "Arial Bold 12"},
                {"edtName", "fontWeight", "400"},
                {"edtAddress1", "text", "Street 1"},
                {"edtAddress1", "font", "Arial Bold 12"},
                {"edtAddress2", "text", "Street 2"},
                {"horizontalLayout", "sizeConstraint", "0"},
                {"edtCity", "text", "City"},
                {"edtCity", "maximumSize", "16777215x26"},
                {"edtCity", "alignment", "129"},
                {"edtState", "text", "State"},
                {"edtState", "sizePolicy", "Fixed,Fixed,0,0"},
                {"edtState", "maximumSize", "90x26"},
                {"edtState", "focusPolicy", "0"},
                {"edtState", "alignment", "130"},
                {"edtState", "readOnly", "true"},
                {"cbStateType", "minimumSize", "60x0"},
                {"cbStateType", "maximumSize", "16777215x20"},
                {"cbStateType", "count", "0"},
                {"edtZipCode", "text", "Zip Code"},
                {"edtZipCode", "sizePolicy", "Minimum,Fixed,0,0"},
                {"edtZipCode", "minimumSize", brazil ? "170x0" : "120x0"},
                {"edtZipCode", "maximumSize", "16777215x26"},
                {"edtZipCode", "inputMethodHints", "0"},
                {"edtPhone", "text", "Phone"},
                {"edtPhone", "minimumSize", "150x0"},
                {"edtPhone", "maximumSize", "16777215x22"},
                {"frame_3", "sizePolicy", "Preferred,Preferred,0,0"},
                {"frame_3", "maximumSize", "16777215x16777215"},
                {"frame_3", "styleSheet", row},
                {"frame_3", "frameShape", "0"},
                {"frame_3", "frameShadow", "48"},
                {"cbPOIType", "maximumSize", "16777215x22"},
                {"cbPOIType", "count", "0"},
                {"frame_4", "styleSheet", row},
                {"frame_4", "frameShape", "0"},
                {"frame_4", "frameShadow", "32"},
                {"cbPOICategory", "maximumSize", "16777215x22"},
                {"cbPOICategory", "count", "0"},
                {"frame", "maximumSize", "16777215x26"},
                {"frame", "styleSheet", "background-color: rgb(38, 163, 220);\nheight : 25px;"},
                {"frame", "frameShape", "6"},
                {"frame", "frameShadow", "32"},
                {"btnClear", "text", "Clear"},
                {"btnClear", "maximumSize", "16777215x22"},
                {"btnClear", "font", "Arial 10 bold"},
                {"btnClear", "focusPolicy", "11"},
                {"btnSave", "text", "Save"},
                {"btnSave", "sizePolicy", "Minimum,Expanding,0,0"},
                {"btnSave", "maximumSize", "16777215x22"},
                {"btnSave", "font", "Arial 10 bold"},
                {"btnSave", "focusPolicy", "11"},
            };
            add(form, common, int(std::size(common)));
            // Rows for objects that Brazil's form does not have; objects() expects them absent
            // there. Added to both forms, they would fail because the lookup finds nothing.
            const Row us[] = {
                {"frame_8", "styleSheet", "border-image: url(:/Resources/u31.png);"},
                {"frame_8", "frameShape", "0"},
                {"frame_8", "frameShadow", "32"},
                {"btnShare", "text", ""},
                {"btnShare", "toolTip", "Share POI item to your friends"},
                {"btnShare", "whatsThis", ""},
                {"btnShare", "enabled", "false"},
                {"btnShare", "sizePolicy", "Minimum,Fixed,0,0"},
                {"btnShare", "focusPolicy", "0"},
                {"btnShare", "iconSize", "25x25"},
                {"btnShare", "flat", "true"},
                {"edtCountry", "text", "Country"},
                {"edtCountry", "sizePolicy", "Fixed,Fixed,0,0"},
                {"edtCountry", "maximumSize", "80x22"},
                {"edtCountry", "focusPolicy", "0"},
                {"edtCountry", "frame", "false"},
                {"edtCountry", "readOnly", "true"},
                {"cbCountryType", "sizePolicy", "Preferred,Fixed,0,0"},
                {"cbCountryType", "minimumSize", "150x0"},
                {"cbCountryType", "maximumSize", "200x20"},
                {"cbCountryType", "count", "0"},
            };
            // Brazil's form has one fixed, read-only country field in place of the country heading
            // and its list.
            const Row br[] = {
                {"edtCountryName", "text", "Brazil"},
                {"edtCountryName", "maximumSize", "16777215x22"},
                {"edtCountryName", "frame", "false"},
                {"edtCountryName", "readOnly", "true"},
            };
            if (brazil)
                add(form, br, int(std::size(br)));
            else
                add(form, us, int(std::size(us)));
        }

        // Like the POI sheets, this array must outlive the table that points into it, up to the
        // add() call for the category form. The line breaks and the missing one at the end are
        // part of the comparison.
        const QByteArray catStyle =
            "#addPOICategoryForm QLineEdit{\npadding: 0 8px;\nheight : 28 px;\n}\n\n"
            "#edtPOICatNum{\nborder : 1px solid darkgray;\nborder-top-color :transparent;\nborder-left:0px;\nborder-right:0px;\n}\n\n"
            "#edtPOICatMemo{\nborder : 0px solid darkgray;\nborder-top :0px;\nborder-left:0px;\nborder-right:0px;\n}\n\n"
            "#edtCategory{\nborder : 0px;\nborder-left-color :transparent;\nborder-bottom-color :transparent;\n"
            "border-image: url(:/Resources/u31.png);\nheight:24px;\n}";
        // edtPOICatName and edtPOICatNum are expected empty, because the form gives them no text
        // of their own. That is also why retranslation() treats these two fields apart from the
        // others.
        const Row cat[] = {
            {"addPOICategoryForm", "size", "489x347"},
            {"addPOICategoryForm", "windowTitle", "Form"},
            {"addPOICategoryForm", "styleSheet", catStyle.constData()},
            {"frame_3", "styleSheet", "background-color:rgb(138,138,138);"},
            {"frame_3", "frameShape", "0"},
            {"frame_3", "frameShadow", "32"},
            {"frame_2", "sizePolicy", "Preferred,Fixed,0,0"},
            {"frame_2", "maximumSize", "16777215x24"},
            {"frame_2", "styleSheet", "border-image: url(:/Resources/u29.png);\nheight:24px;"},
            {"frame_2", "frameShape", "6"},
            {"frame_2", "frameShadow", "32"},
            {"edtCategory", "text", "Category Name"},
            {"edtCategory", "sizePolicy", "Expanding,Expanding,0,0"},
            {"edtCategory", "maximumSize", "16777215x28"},
            {"edtCategory", "font", "Arial 12"},
            {"edtCategory", "fontWeight", "400"},
            {"edtCategory", "fontItalic", "false"},
            {"edtCategory", "readOnly", "false"},
            {"edtCategory", "focusPolicy", "11"},
            {"frame_4", "styleSheet", "border-image: url(:/Resources/u31.png);"},
            {"frame_4", "frameShape", "0"},
            {"frame_4", "frameShadow", "32"},
            {"btnShare", "text", ""},
            {"btnShare", "toolTip", ""},
            {"btnShare", "enabled", "false"},
            {"btnShare", "sizePolicy", "Minimum,Expanding,0,0"},
            {"btnShare", "maximumSize", "16777215x16777215"},
            {"btnShare", "focusPolicy", "0"},
            {"btnShare", "styleSheet", ""},
            {"btnShare", "iconSize", "25x25"},
            {"btnShare", "flat", "true"},
            {"frame_5", "maximumSize", "16777215x30"},
            {"frame_5", "frameShape", "0"},
            {"frame_5", "frameShadow", "32"},
            {"frame_5", "lineWidth", "1"},
            {"edtPOICatName", "text", ""},
            {"edtPOICatName", "frame", "false"},
            {"frame_6", "frameShape", "0"},
            {"frame_6", "frameShadow", "32"},
            {"frame_6", "lineWidth", "0"},
            {"edtPOICatNum", "text", ""},
            {"edtPOICatNum", "inputMask", ""},
            {"edtPOICatNum", "sizePolicy", "Minimum,Minimum,0,0"},
            {"edtPOICatNum", "minimumSize", "20x0"},
            {"edtPOICatNum", "maximumSize", "100x16777215"},
            {"edtPOICatNum", "font", "Arial 12"},
            {"edtPOICatNum", "frame", "false"},
            {"edtPOICatNum", "alignment", "130"},
            {"edtPOICatNum", "readOnly", "true"},
            {"edtPOICatMemo", "sizePolicy", "Expanding,Fixed,0,0"},
            {"edtPOICatMemo", "maximumSize", "16777215x55"},
            {"edtPOICatMemo", "font", "Arial 12"},
            {"edtPOICatMemo", "fontWeight", "400"},
            {"edtPOICatMemo", "styleSheet", ""},
            {"edtPOICatMemo", "horizontalScrollBarPolicy", "1"},
            {"edtPOICatMemo", "readOnly", "false"},
            {"edtPOICatMemo", "cursorWidth", "1"},
            {"frame", "styleSheet", "border-top: 1px solid darkgray;\nbackground-color: rgb(38, 163, 220);\nheight : 25px;"},
            {"frame", "frameShape", "6"},
            {"frame", "frameShadow", "32"},
            {"btnClear", "text", "Clear"},
            {"btnClear", "maximumSize", "16777215x22"},
            {"btnClear", "font", "Arial 10 bold"},
            {"btnClear", "focusPolicy", "11"},
            {"btnSave", "text", "Save"},
            {"btnSave", "maximumSize", "16777215x22"},
            {"btnSave", "font", "Arial 10 bold"},
            {"btnSave", "focusPolicy", "11"},
        };
        add(kCat, cat, int(std::size(cat)));

        // The texts here must match the form letter by letter. They are the source texts of the
        // translation too, so a changed wording has to change in the form, in this table, in
        // retranslation_data() and in the catalogues together.
        const Row share[] = {
            {"sharePoiDialog", "size", "501x350"},
            {"sharePoiDialog", "windowTitle", "Share POI"},
            {"gridLayout", "horizontalSpacing", "6"},
            {"gridLayout", "verticalSpacing", "2"},
            {"nameLabel", "font", "Arial 12"},
            {"nameLabel", "text", ""},
            {"streetLabel", "font", "Arial 12"},
            {"streetLabel", "text", ""},
            {"street2Label", "font", "Arial 12"},
            {"street2Label", "text", ""},
            {"poiLabel", "font", "Arial 12"},
            {"poiLabel", "text", ""},
            {"label_3", "text", "Who would you like to share this POI with?"},
            {"label_3", "font", "Arial 12"},
            {"poiLineEdit", "text", "Enter recipients email address' (seperated by comma)"},
            {"poiLineEdit", "font", "Arial 12"},
            {"poiLineEdit", "readOnly", "false"},
            {"label_4", "text", "Personalize message:"},
            {"label_4", "font", "Arial 12"},
            {"msgLineEdit", "text", ""},
            {"msgLineEdit", "font", "Arial 12"},
            {"msgLineEdit", "readOnly", "false"},
            {"btnCancel", "text", "Cancel"},
            {"btnCancel", "font", "Arial 12 bold"},
            {"btnPoiShare", "text", "Share"},
            {"btnPoiShare", "font", "Arial 12 bold"},
        };
        add(kShare, share, int(std::size(share)));
    }
    // Looks the object up and compares one property as text. The null check comes first because
    // valueOf() uses the object without testing it.
    void properties()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QString, property);
        QFETCH(QString, value);
        Forms forms;
        QObject *object = find(forms.root(form), name);
        QVERIFY(object);
        QCOMPARE(valueOf(object, property), value);
    }

    // Spacers by their place: size hint, policies and, in a grid, the cell.
    void spacers_data()
    {
        // Spacers have no object name, so a row finds one by its layout and its position there,
        // counted from 1 and including widgets and nested layouts. The place column is filled for
        // grids alone; in a box layout the position already says where the spacer is.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("position");
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("place");
        // Position in a grid means the order in which items were added, not the cell. Here the
        // splitter is first, this gap second and the button bar third, while the gap's cell is in
        // row 2.
        QTest::newRow("page gap") << kBookForm << "gridLayout" << 2 << QSize(20, 10) << "Minimum,Fixed" << "gridLayout(2,0)";
        QTest::newRow("page bar stretch") << kBookForm << "horizontalLayout_2" << 3 << QSize(40, 20) << "Expanding,Minimum" << "";
        QTest::newRow("page bar gap") << kBookForm << "horizontalLayout_2" << 5 << QSize(10, 20) << "Fixed,Minimum" << "";
        for (const char *form : {kPoi, kBrazil}) {
            QTest::addRow("%s bottom", form) << form << "gridLayout" << 2 << QSize(20, 40) << "Minimum,Expanding"
                                             << "gridLayout(16,0) 1x2";
            // The sixth item of the column, behind its five frames. Its hint has no height, so it
            // adds no gap by itself but can take up height that is left over.
            QTest::addRow("%s column end", form) << form << "verticalLayout_3" << 6 << QSize(20, 0)
                                                 << "Minimum,Expanding" << "";
            // First in the bar and expanding sideways, so it pushes Clear and Save, the items 2
            // and 3, to the right.
            QTest::addRow("%s buttons", form) << form << "horizontalLayout_2" << 1 << QSize(40, 20)
                                              << "Expanding,Minimum" << "";
        }
        QTest::newRow("category bottom") << kCat << "gridLayout" << 2 << QSize(20, 40) << "Minimum,Expanding"
                                         << "gridLayout(4,0) 1x2";
        QTest::newRow("category buttons") << kCat << "horizontalLayout" << 1 << QSize(40, 20) << "Expanding,Minimum" << "";
        // Fifth in order although its cell is in the top row: the four labels were added before
        // it.
        QTest::newRow("share name row") << kShare << "gridLayout" << 5 << QSize(40, 20) << "Expanding,Minimum"
                                        << "gridLayout(0,2)";
        QTest::newRow("share buttons") << kShare << "horizontalLayout" << 1 << QSize(40, 20) << "Expanding,Minimum" << "";
    }
    // Finds the layout, takes the item at the given position and checks that it is a spacer with
    // the expected hint, policies and, for a grid, cell.
    void spacers()
    {
        QFETCH(QString, form);
        QFETCH(QString, layout);
        QFETCH(int, position);
        QFETCH(QSize, hint);
        QFETCH(QString, policy);
        QFETCH(QString, place);
        Forms forms;
        // The search covers nested layouts as well as those installed on inner frames. The names
        // are unique within a form, which objects() verifies, so the first match is the right one.
        // If the search finds nothing, the host's own layout is tried by its name.
        auto *box = forms.root(form)->findChild<QLayout *>(layout);
        if (!box && forms.root(form)->layout() && forms.root(form)->layout()->objectName() == layout)
            box = forms.root(form)->layout();
        QVERIFY(box);
        // Rows count from 1 and itemAt() from 0. The position must lie within the layout, since
        // itemAt() returns null past its end and the result is used at once. A widget or nested
        // layout at that position gives a null spacer, which the next check reports.
        QSpacerItem *spacer = box->itemAt(position - 1)->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), hint);
        const QSizePolicy p = spacer->sizePolicy();
        // Writes the policies as "horizontal,vertical". The stretch factors, which the sizePolicy
        // rows in properties_data() carry as third and fourth part, are not compared here.
        QCOMPARE(QStringLiteral("%1,%2").arg(policyName(p.horizontalPolicy()), policyName(p.verticalPolicy())), policy);
        if (!place.isEmpty())
            QCOMPARE(placeIn(box, position - 1), place);
    }

    // One row per layout with its number of items, spacing and margins. The count includes spacers
    // and nested layouts: the page's gridLayout has 3, the splitter, the gap and the button bar.
    void layouts_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("spacing");     // -2: not set by the form
        QTest::addColumn<QString>("margins"); // empty: not set; "?" a side left at the style's default
        struct Row { const char *form, *layout; int count, spacing; const char *margins; };
        // The layouts with a count of 0, treeWidgetLayout, searchLayout and titleLayout, are empty
        // slots that the form leaves to the code using it, so an item put there in the form would
        // fail. Where the POI forms differ in widgets their counts differ too: horizontalLayout_5
        // has 3 items in one and 2 in Brazil's, and horizontalLayout_7 exists in the first alone.
        const Row rows[] = {
            {kBookForm, "gridLayout", 3, -2, ""},
            {kBookForm, "verticalLayout", 3, 0, "1,1,1,1"},
            {kBookForm, "treeWidgetLayout", 0, 0, ""},
            {kBookForm, "horizontalLayout", 1, 0, "0,0,0,0"},
            {kBookForm, "searchLayout", 0, 0, "4,4,4,4"},
            {kBookForm, "horizontalLayout_3", 5, -2, "0,2,0,2"},
            {kBookForm, "verticalLayout_2", 1, 0, "0,0,0,0"},
            {kBookForm, "horizontalLayout_2", 6, 10, ""},
            {kPoi, "gridLayout", 2, 0, "0,0,0,0"},
            {kPoi, "verticalLayout_3", 6, 0, "1,1,1,1"},
            {kPoi, "horizontalLayout_3", 2, 0, "1,0,1,0"},
            {kPoi, "horizontalLayout_7", 1, 0, "10,4,10,5"},
            {kPoi, "verticalLayout", 5, 0, "0,0,0,0"},
            {kPoi, "horizontalLayout", 4, 0, "?,?,?,0"},
            {kPoi, "horizontalLayout_5", 3, 0, "?,0,?,0"},
            {kPoi, "horizontalLayout_4", 1, 0, "5,3,4,3"},
            {kPoi, "horizontalLayout_6", 1, 0, "5,3,4,3"},
            {kPoi, "horizontalLayout_2", 3, 10, "0,1,10,1"},
            {kBrazil, "gridLayout", 2, 0, "0,0,0,0"},
            {kBrazil, "verticalLayout_3", 6, 0, "1,1,1,1"},
            {kBrazil, "horizontalLayout_3", 1, 0, "1,0,1,0"},
            {kBrazil, "verticalLayout", 5, 0, "0,0,0,0"},
            {kBrazil, "horizontalLayout", 4, 0, "?,?,?,0"},
            {kBrazil, "horizontalLayout_5", 2, 0, "?,0,?,0"},
            {kBrazil, "horizontalLayout_4", 1, 0, "5,3,4,3"},
            {kBrazil, "horizontalLayout_6", 1, 0, "5,3,4,3"},
            {kBrazil, "horizontalLayout_2", 3, 10, "0,1,10,1"},
            {kCat, "gridLayout", 2, 0, "0,0,0,0"},
            {kCat, "verticalLayout", 4, 0, "1,1,1,1"},
            {kCat, "horizontalLayout_2", 2, 0, "1,0,1,0"},
            {kCat, "horizontalLayout_3", 1, 0, "10,4,10,5"},
            {kCat, "horizontalLayout_4", 2, 0, "0,0,0,0"},
            {kCat, "horizontalLayout_5", 1, 0, "0,1,0,0"},
            {kCat, "horizontalLayout", 3, 10, "0,2,8,1"},
            {kShare, "verticalLayout", 5, 21, "0,0,0,20"},
            {kShare, "titleLayout", 0, 0, "2,?,3,?"},
            {kShare, "gridLayout", 5, -2, "15,?,15,?"},
            {kShare, "verticalLayout_3", 2, 2, "15,?,15,0"},
            {kShare, "verticalLayout_4", 2, 2, "15,?,15,0"},
            {kShare, "horizontalLayout", 3, 10, "?,25,15,?"},
        };
        for (const Row &row : rows)
            QTest::addRow("%s %s", row.form, row.layout) << row.form << row.layout << row.count << row.spacing
                                                         << row.margins;
    }
    // Compares one layout with its row. The helper returns a description of the first thing that
    // differs, or an empty text, so that comparing with an empty string puts the reason into the
    // test's output.
    void layouts()
    {
        QFETCH(QString, form);
        QFETCH(QString, layout);
        QFETCH(int, count);
        QFETCH(int, spacing);
        QFETCH(QString, margins);
        Forms forms;
        QWidget *root = forms.root(form);
        // Prefers the host's own layout when its name fits, and otherwise searches the children.
        // The test for a null layout comes first, so the name is not read from a host without one.
        QLayout *box = root->layout() && root->layout()->objectName() == layout ? root->layout()
                                                                                : root->findChild<QLayout *>(layout);
        QVERIFY(box);
        QCOMPARE(layoutMismatch(box, count, spacing, margins), QString());
    }

    // The headings' text colours, and the category heading's gradient.
    void palettes()
    {
        Forms forms;
        // The three headings that share these text colours, one in each POI form and one in the
        // category form. The colour groups are checked one by one because a palette stores each
        // separately: white while the window is active or inactive, a grey once the field is
        // disabled.
        for (QLineEdit *heading : {forms.poi.edtAddress, forms.brazil.edtAddress, forms.cat.edtCategory}) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                const QColor text = group == QPalette::Disabled ? QColor(118, 116, 108) : QColor(255, 255, 255);
                QCOMPARE(heading->palette().color(group, QPalette::Text), text);
            }
        }
        // The gradient runs from dark over a lighter middle back to dark. Only the category
        // heading has it, and it must be the same in all nine pairs of three colour groups and
        // three roles; a role left out in one group would show up in that state of the widget
        // alone.
        const QGradientStops stops = {{0.0, QColor(73, 73, 73)}, {0.5, QColor(125, 125, 125)}, {1.0, QColor(91, 91, 91)}};
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window}) {
                QCOMPARE(verticalGradientMismatch(forms.cat.edtCategory->palette().brush(group, role), stops), QString());
            }
        }
    }

    // After setupUi every captioned field shows its caption as text (no
    // placeholder), every list is empty, and no field has a length limit,
    // validator or input mask.
    void captionsAsText()
    {
        Forms forms;
        // The page's form is left out because its table has neither line edits nor lists. The
        // others are searched through their whole tree, so a field added to one of them later is
        // covered without a change here.
        for (QWidget *root : {forms.root(kPoi), forms.root(kBrazil), forms.root(kCat), forms.root(kShare)}) {
            for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
                QVERIFY2(edit->placeholderText().isEmpty(), qPrintable(edit->objectName()));
                // This is the length QLineEdit starts with, so the check means that the form sets
                // no limit. A limit would cut off typed or loaded texts, and a mask or validator
                // would refuse some of them.
                QCOMPARE(edit->maxLength(), 32767);
                QVERIFY(!edit->validator());
                QVERIFY(edit->inputMask().isEmpty());
            }
            for (QComboBox *box : root->findChildren<QComboBox *>())
                QCOMPARE(box->count(), 0);
        }
        // Both share buttons start disabled and take no clicks until code outside the form enables
        // them. Brazil's form has no such button at all, so code that handles both POI forms
        // cannot count on finding it.
        QVERIFY(!forms.poi.btnShare->isEnabled());
        QVERIFY(!forms.cat.btnShare->isEnabled());
        QVERIFY(!forms.root(kBrazil)->findChild<QPushButton *>(QStringLiteral("btnShare")));
        // The share form's window icon is the compiled-in picture.
        const QImage icon = forms.shareHost.windowIcon().pixmap(QSize(32, 32)).toImage();
        // Both pictures are converted to one format first, because an image that went through a
        // pixmap may come back in another format than one read directly, and QImage then reports a
        // difference even for equal pixels. The icon is asked for at 32x32, the picture's own
        // size, so no scaling changes the pixels.
        QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(QStringLiteral(":/Resources/windowIcon.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // setupUi keeps a name the host already has; an unnamed one gets the form's.
    void rootName()
    {
        // The case of an unnamed host is covered by Forms and objects(); here the host has a name
        // before setupUi runs. A host that keeps its own name is not matched by rules such as
        // "#addPOIForm QLineEdit", so whoever names a pane has to mind the style sheet.
        QWidget named;
        named.setObjectName(QStringLiteral("poiPane"));
        Ui::addPOIForm ui;
        ui.setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("poiPane"));
        // The category form has its own generated setupUi, so it is checked separately from the
        // POI form.
        QWidget namedCat;
        namedCat.setObjectName(QStringLiteral("catPane"));
        Ui::addPOICategoryForm cat;
        cat.setupUi(&namedCat);
        QCOMPARE(namedCat.objectName(), QStringLiteral("catPane"));
    }

    // retranslateUi asks for exactly its texts, in order, in the form's
    // context, and puts every caption back into its field.
    void retranslation_data()
    {
        // The texts stand in the order in which retranslateUi asks for them, not in the order seen
        // on screen. That order is part of the comparison.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("texts");
        const QStringList poi = {"Form", "Address", "Share POI item to your friends", "Name", "Street 1", "Street 2",
                                 "City", "State", "Zip Code", "Country", "Phone", "Clear", "Save"};
        // Brazil's list is derived from the other one: without the share button's tooltip 12 of
        // the 13 texts remain, and "Country" is replaced where it stands, at index 8, so the order
        // is kept.
        QStringList brazil = poi;
        brazil.removeAll(QStringLiteral("Share POI item to your friends"));
        brazil.replace(brazil.indexOf(QStringLiteral("Country")), QStringLiteral("Brazil"));
        QTest::newRow(kBookForm) << kBookForm << QStringList{"Form", "  Check for Updates  ", "  Help  "};
        QTest::newRow(kPoi) << kPoi << poi;
        QTest::newRow(kBrazil) << kBrazil << brazil;
        // Short because the name, count and memo fields have no text in the form, so nothing is
        // asked for them.
        QTest::newRow(kCat) << kCat << QStringList{"Form", "Category Name", "Clear", "Save"};
        QTest::newRow(kShare) << kShare
                              << QStringList{"Share POI", "Who would you like to share this POI with?",
                                             "Enter recipients email address' (seperated by comma)",
                                             "Personalize message:", "Cancel", "Share"};
    }
    // Overwrites the fields, calls retranslateUi under a recording translator, then checks two
    // things: which texts were asked for, and what the fields show afterwards.
    void retranslation()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, texts);
        Forms forms;
        QWidget *root = forms.root(form);
        // Replaces the captions left by setupUi. Without this, a field that retranslateUi forgot
        // would still show its old caption and could not be told from one that was set again.
        for (QLineEdit *edit : root->findChildren<QLineEdit *>())
            edit->setText(QStringLiteral("typed"));
        // Kept in a variable declared before the translator, so the characters passed to it stay
        // valid for as long as the translator exists.
        const QByteArray context = form.toLatin1();
        RecordingTranslator translator(context.constData());
        // Installed after the forms are built, because setupUi ends with a retranslation of its
        // own and those requests would otherwise be recorded too.
        QCoreApplication::installTranslator(&translator);
        // The generated structs have no common base, so each form needs its own branch. The share
        // form's function takes the dialog type, which a plain QWidget pointer does not convert
        // to, hence the host itself in the last branch.
        if (form == QLatin1String(kBookForm))
            forms.book.retranslateUi(root);
        else if (form == QLatin1String(kPoi))
            forms.poi.retranslateUi(root);
        else if (form == QLatin1String(kBrazil))
            forms.brazil.retranslateUi(root);
        else if (form == QLatin1String(kCat))
            forms.cat.retranslateUi(root);
        else
            forms.share.retranslateUi(&forms.shareHost);
        // Taken out before the checks, so that nothing translated from here on adds to the record.
        QCoreApplication::removeTranslator(&translator);

        QStringList want;
        // Builds the expected record in the translator's notation, for example
        // "addPOICategoryForm|Clear|-". Whole lists are compared, so a missing, additional or
        // reordered request fails, and so does one made in another form's context.
        for (const QString &text : texts)
            want << QStringLiteral("%1|%2|-").arg(form, text);
        QCOMPARE(translator.asked, want);
        // Each captioned field shows its translated caption again, the
        // share form's message field is emptied; the category's name and
        // count have no text of their own and keep theirs.
        for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
            // These two keep "typed", which the general check below would reject; they get a check
            // of their own at the end.
            if (edit->objectName() == QLatin1String("edtPOICatName") || edit->objectName() == QLatin1String("edtPOICatNum"))
                continue;
            const QString text = edit->text();
            // The recording translator's answers are expected in angle brackets. For "<City>", six
            // characters long, mid(1, 4) gives "City", which must be among the form's texts. A
            // field still showing "typed" has no bracket and fails. An empty text passes, which
            // the share form's message field needs.
            QVERIFY2(text.isEmpty() || (text.startsWith(QLatin1Char('<')) && texts.contains(text.mid(1, text.size() - 2))),
                     qPrintable(edit->objectName() + QLatin1Char(' ') + text));
        }
        if (form == QLatin1String(kCat)) {
            // Proves that a change of language leaves a category name or count that is already in
            // the field alone.
            QCOMPARE(forms.cat.edtPOICatName->text(), QStringLiteral("typed"));
            QCOMPARE(forms.cat.edtPOICatNum->text(), QStringLiteral("typed"));
        }
    }

    // The pictures the forms name, in the resources at their sizes.
    void pictures_data()
    {
        // Style sheets refer to most of these pictures by path, and Qt does not fail a form over a
        // path that leads nowhere, so a missing picture would otherwise go unnoticed. The size is
        // part of the check because borders and backgrounds are laid out around it.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("header bar") << ":/Resources/u29.png" << QSize(404, 244);
        QTest::newRow("heading strip") << ":/Resources/u31.png" << QSize(400, 24);
        QTest::newRow("field rows") << ":/Resources/u6.png" << QSize(400, 28);
        QTest::newRow("button bars") << ":/Resources/new_footer.png" << QSize(400, 24);
        QTest::newRow("search bar") << ":/Resources/u54.png" << QSize(400, 34);
        QTest::newRow("window icon") << ":/Resources/windowIcon.png" << QSize(32, 32);
        QTest::newRow("title bar logo") << ":/Resources/logo_black.png" << QSize(32, 32);
    }
    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        // Tested before the size: a missing or unreadable picture gives a null image, and the
        // message then names the path and not just a size that does not fit.
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included here, after the class is complete.
ZW_TEST(AddressBookFormsTest)
#include "tst_abforms.moc"
