// The content page's two Designer forms, walked after setupUi against the
// tables of their design: objects with their classes, parents and places,
// properties, spacers, layouts and palettes, and the retranslation, which
// re-sets exactly its texts (the empty ones too) and nothing else.
#include "devicetest.h"
#include "formtest.h"

#include "ui_addOnsForm.h"
#include "ui_addOnsRightForm.h"

#include <QLayout>
#include <QSplitter>
#include <QTranslator>
#include <memory>

using namespace formtest;

namespace {
// Both forms built on plain widgets, as the page does.
struct Forms
{
    // The roots are created without a name or parent, so setupUi gives them the names of their
    // forms, which objects() compares. The tests build their own Forms inside the test method, so
    // a change one row makes cannot reach the next.
    Forms()
    {
        page.reset(new QWidget);
        ui.setupUi(page.get());
        pane.reset(new QWidget);
        right.setupUi(pane.get());
    }
    // Anything other than "addOnsForm" yields the pane, so a mistyped form name in a table row
    // ends up there; objects() would notice, because it compares the root's name with the column.
    QWidget *root(const QString &form) const { return form == QLatin1String("addOnsForm") ? page.get() : pane.get(); }

    // The two roots own the object trees that setupUi builds, and the Ui structs below only keep
    // plain pointers into them. Those pointers are valid exactly as long as the Forms object
    // lives.
    std::unique_ptr<QWidget> page;
    std::unique_ptr<QWidget> pane;
    Ui::addOnsForm ui;
    Ui::addOnsRightForm right;
};

// These strings serve both as the form column of the data tables and as the object names expected
// on the roots. properties_data also compares them by address, so its rows must use these
// constants and not a literal with the same text.
const char *const kPageForm = "addOnsForm";
const char *const kPaneForm = "addOnsRightForm";
} // namespace

// Qt Test runs the private slots as test functions. A slot named X_data is not a test itself: it
// fills the table for X, which then runs once per row. A new row therefore needs no new code in
// the test method.
class AddOnsFormsTest : public QObject
{
    Q_OBJECT

private slots:
    // The parent column reads "on W" for a layout set directly on widget W and "(none)" for a
    // layout nested in another one. The place column is "layout:position", or "splitter:pane n",
    // counted from 1, with "-" where there is no place to check.
    void objects_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("place");
        const QString p = QLatin1String(kPageForm);
        const QString r = QLatin1String(kPaneForm);
        struct Row { const char *name, *cls, *parent, *place; };
        // Positions count the spacers too, although these have no row here. In horizontalLayout
        // the spacer is item 1, so btnRefresh is 2 and btnDelete0 is 3; in horizontalLayout_2 the
        // gaps at 3, 5 and 7 push Shop, Check for Updates and Help to 4, 6 and 8. Adding or
        // removing a spacer shifts the numbers after it, here and in spacers_data and
        // layouts_data.
        const Row page[] = {
            {"verticalLayout_5", "QVBoxLayout", "on addOnsForm", "-"},
            {"splitter", "QSplitter", "addOnsForm", "verticalLayout_5:1"},
            {"leftFrame", "QFrame", "splitter", "splitter:pane 1"},
            {"verticalLayout_3", "QVBoxLayout", "on leftFrame", "-"},
            {"mainLayout", "QVBoxLayout", "(none)", "verticalLayout_3:1"},
            {"splitter_3", "QSplitter", "leftFrame", "mainLayout:1"},
            {"verticalLayoutWidget_9", "QWidget", "splitter_3", "splitter_3:pane 1"},
            {"verticalLayout_13", "QVBoxLayout", "on verticalLayoutWidget_9", "-"},
            {"frame_2", "QFrame", "verticalLayoutWidget_9", "verticalLayout_13:1"},
            {"verticalLayout", "QVBoxLayout", "on frame_2", "-"},
            {"mapsView", "QTableView", "frame_2", "verticalLayout:1"},
            {"frame_5", "QFrame", "frame_2", "verticalLayout:2"},
            {"horizontalLayout", "QHBoxLayout", "on frame_5", "-"},
            {"btnRefresh", "QPushButton", "frame_5", "horizontalLayout:2"},
            {"btnDelete0", "QPushButton", "frame_5", "horizontalLayout:3"},
            {"rightFrame", "QFrame", "splitter", "splitter:pane 2"},
            {"verticalLayout_4", "QVBoxLayout", "on rightFrame", "-"},
            {"stackedWidget", "QStackedWidget", "rightFrame", "verticalLayout_4:1"},
            {"horizontalLayout_2", "QHBoxLayout", "(none)", "verticalLayout_5:2"},
            {"btnSoftware", "QPushButton", "addOnsForm", "horizontalLayout_2:1"},
            {"btnMap", "QPushButton", "addOnsForm", "horizontalLayout_2:2"},
            {"btnShop", "QPushButton", "addOnsForm", "horizontalLayout_2:4"},
            {"btnSync", "QPushButton", "addOnsForm", "horizontalLayout_2:6"},
            {"btnHelp", "QPushButton", "addOnsForm", "horizontalLayout_2:8"},
        };
        // Several names, such as frame_2, verticalLayout and horizontalLayout_2, also occur in the
        // page's table with another parent or place. The two tables are kept apart for that, and
        // the "page" and "pane" prefixes keep the row tags distinct.
        const Row pane[] = {
            {"verticalLayout_4", "QVBoxLayout", "on addOnsRightForm", "-"},
            {"frame_2", "QFrame", "addOnsRightForm", "verticalLayout_4:1"},
            {"verticalLayout", "QVBoxLayout", "on frame_2", "-"},
            {"frame", "QFrame", "frame_2", "verticalLayout:1"},
            {"horizontalLayout_2", "QHBoxLayout", "on frame", "-"},
            {"nameLabel", "QLabel", "frame", "horizontalLayout_2:1"},
            {"versionLabel", "QLabel", "frame", "horizontalLayout_2:2"},
            {"mapView", "QTableView", "frame_2", "verticalLayout:2"},
            {"detailLabel", "QLabel", "frame_2", "verticalLayout:3"},
            {"detailEdit", "QTextEdit", "frame_2", "verticalLayout:4"},
            {"label", "QLabel", "frame_2", "verticalLayout:5"},
            {"frame_3", "QFrame", "addOnsRightForm", "verticalLayout_4:2"},
            {"verticalLayout_2", "QVBoxLayout", "on frame_3", "-"},
        };
        for (const Row &row : page)
            QTest::addRow("page %s", row.name) << p << row.name << row.cls << row.parent << row.place;
        for (const Row &row : pane)
            QTest::addRow("pane %s", row.name) << r << row.name << row.cls << row.parent << row.place;
    }
    // Checks one named object per row: that it exists exactly once, its class, its parent and its
    // place in a layout or splitter. Spacers are no QObjects and cannot be found by name, so
    // spacers() reaches them through their layout.
    void objects()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parent);
        QFETCH(QString, place);
        Forms forms;
        QWidget *root = forms.root(form);
        QCOMPARE(root->objectName(), form);
        // The same name can stand in both forms: look only in this one.
        QList<QObject *> matches;
        // findChildren searches the whole tree below the root, at any depth, but not the root
        // itself, which is why the root's name is compared separately above.
        for (QObject *o : root->findChildren<QObject *>(name))
            matches << o;
        // Exactly one match rules out a missing object as well as a duplicate name, and it
        // guarantees that first() below has an element to return.
        QCOMPARE(matches.size(), 1);
        QObject *object = matches.first();
        // This is the exact class name from the meta object, so replacing a widget with a subclass
        // that has its own Q_OBJECT fails here, even though a cast would still succeed.
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
        QCOMPARE(parentNameOf(object), parent);
        if (place != QLatin1String("-"))
            QCOMPARE(placeOf(root, object), place);
    }

    // Values are written as text so that sizes, fonts, flags and enums fit in one column; enums
    // stand as their numbers. The roots have rows of their own, for their size and window title
    // among others.
    void properties_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        struct Row { const char *form, *name, *property, *value; };
        const char *p = kPageForm;
        const char *r = kPaneForm;
        const QString max = QStringLiteral("16777215");
        // Style sheets are compared character for character, including tabs, line breaks and
        // commented-out rules, so reformatting one in Designer fails its row. The stacked widget's
        // count of 0 says that the form brings no pages of its own.
        const Row rows[] = {
            {p, "addOnsForm", "size", "721x717"},
            {p, "addOnsForm", "maximumSize", "16777215x16777215"},
            {p, "addOnsForm", "contextMenuPolicy", "0"},
            {p, "splitter", "sizePolicy", "Preferred,Expanding,0,0"},
            {p, "splitter", "autoFillBackground", "true"},
            {p, "splitter", "orientation", "1"},
            {p, "splitter", "opaqueResize", "false"},
            {p, "splitter", "childrenCollapsible", "false"},
            {p, "leftFrame", "styleSheet", ""},
            {p, "leftFrame", "frameShape", "0"},
            {p, "leftFrame", "frameShadow", "16"},
            {p, "leftFrame", "lineWidth", "1"},
            {p, "splitter_3", "enabled", "true"},
            {p, "splitter_3", "sizePolicy", "Preferred,Fixed,0,0"},
            {p, "splitter_3", "styleSheet", "#splitter_3:handle\n{\n/*background-color:rgb(138,138,138);*/\n}"},
            {p, "splitter_3", "orientation", "2"},
            {p, "splitter_3", "opaqueResize", "false"},
            {p, "splitter_3", "handleWidth", "1"},
            {p, "splitter_3", "childrenCollapsible", "false"},
            {p, "frame_2", "styleSheet", ""},
            {p, "frame_2", "frameShape", "0"},
            {p, "frame_2", "frameShadow", "32"},
            {p, "mapsView", "sizePolicy", "Expanding,Maximum,0,0"},
            {p, "mapsView", "maximumSize", "16777215x192"},
            {p, "mapsView", "mouseTracking", "true"},
            {p, "mapsView", "styleSheet", ""},
            {p, "mapsView", "frameShape", "2"},
            {p, "mapsView", "frameShadow", "48"},
            {p, "mapsView", "lineWidth", "1"},
            {p, "mapsView", "verticalScrollBarPolicy", "2"},
            {p, "mapsView", "showGrid", "false"},
            {p, "mapsView", "gridStyle", "1"},
            {p, "frame_5", "sizePolicy", "Preferred,Minimum,0,0"},
            {p, "frame_5", "maximumSize", "16777215x26"},
            {p, "frame_5", "styleSheet", "QFrame#frame_5{\n\tbackground-image: url(:/Resources/new_footer.png);\n    height:26px;\n}"},
            {p, "frame_5", "frameShape", "0"},
            {p, "frame_5", "frameShadow", "32"},
            {p, "btnRefresh", "text", ""},
            {p, "btnDelete0", "focusPolicy", "11"},
            {p, "btnDelete0", "text", ""},
            {p, "rightFrame", "maximumSize", "16777215x16777215"},
            {p, "rightFrame", "frameShape", "0"},
            {p, "rightFrame", "frameShadow", "32"},
            {p, "stackedWidget", "sizePolicy", "Expanding,Expanding,0,0"},
            {p, "stackedWidget", "contextMenuPolicy", "0"},
            {p, "stackedWidget", "count", "0"},
            {p, "btnSoftware", "sizePolicy", "Minimum,Maximum,0,0"},
            {p, "btnSoftware", "focusPolicy", "11"},
            {p, "btnSoftware", "text", ""},
            {p, "btnMap", "sizePolicy", "Minimum,Maximum,0,0"},
            {p, "btnMap", "focusPolicy", "11"},
            {p, "btnMap", "text", ""},
            {p, "btnShop", "sizePolicy", "Preferred,Fixed,0,0"},
            {p, "btnShop", "minimumSize", "200x0"},
            {p, "btnShop", "maximumSize", "200x16777215"},
            {p, "btnShop", "font", "Arial 12 bold"},
            {p, "btnShop", "focusPolicy", "11"},
            {p, "btnShop", "text", "Shop @ Zephrane"},
            {p, "btnSync", "sizePolicy", "Preferred,Fixed,0,0"},
            {p, "btnSync", "minimumSize", "195x0"},
            {p, "btnSync", "maximumSize", "16777215x16777215"},
            {p, "btnSync", "font", "Arial 12 bold"},
            {p, "btnSync", "focusPolicy", "11"},
            {p, "btnSync", "text", "     Check for Updates    "},
            {p, "btnHelp", "sizePolicy", "Preferred,Fixed,0,0"},
            {p, "btnHelp", "minimumSize", "150x0"},
            {p, "btnHelp", "maximumSize", "150x16777215"},
            {p, "btnHelp", "font", "Arial 11 bold"},
            {p, "btnHelp", "focusPolicy", "11"},
            {p, "btnHelp", "text", "Help"},
            {p, "addOnsForm", "windowTitle", "Form"},

            {r, "addOnsRightForm", "size", "571x568"},
            {r, "addOnsRightForm", "windowTitle", "Form"},
            {r, "frame_2", "sizePolicy", "Preferred,Fixed,0,0"},
            {r, "frame_2", "maximumSize", "16777215x403"},
            {r, "frame_2", "styleSheet", "#frame_2{\nbackground-color:rgb(138,138,138);\n}"},
            {r, "frame_2", "frameShape", "0"},
            {r, "frame_2", "frameShadow", "32"},
            {r, "frame", "sizePolicy", "Preferred,Fixed,0,0"},
            {r, "frame", "maximumSize", "16777215x24"},
            {r, "frame", "styleSheet", "border-image: url(:/Resources/u31.png);\nheight:24px;"},
            {r, "frame", "frameShape", "0"},
            {r, "frame", "frameShadow", "32"},
            {r, "nameLabel", "sizePolicy", "Preferred,Expanding,0,0"},
            {r, "nameLabel", "maximumSize", "16777215x16777215"},
            {r, "nameLabel", "font", "Arial 12"},
            {r, "nameLabel", "text", "Select Content for More Information"},
            {r, "versionLabel", "sizePolicy", "Preferred,Expanding,0,0"},
            {r, "versionLabel", "font", "Arial 12"},
            {r, "versionLabel", "text", ""},
            {r, "mapView", "sizePolicy", "Expanding,Fixed,0,0"},
            {r, "mapView", "maximumSize", "16777215x150"},
            {r, "mapView", "frameShape", "0"},
            {r, "mapView", "frameShadow", "32"},
            {r, "mapView", "showGrid", "false"},
            {r, "detailLabel", "sizePolicy", "Preferred,Fixed,0,0"},
            {r, "detailLabel", "maximumSize", "16777215x24"},
            {r, "detailLabel", "font", "Arial 12"},
            {r, "detailLabel", "styleSheet", "border-image: url(:/Resources/u31.png);\nheight:24px;"},
            {r, "detailLabel", "text", "  Details"},
            {r, "detailEdit", "sizePolicy", "Expanding,Fixed,0,0"},
            {r, "detailEdit", "maximumSize", "16777215x179"},
            {r, "detailEdit", "styleSheet", "/*border : 1px solid darkgray;\nborder-top-color :transparent;\nborder-bottom-color :transparent;*/\n"},
            {r, "detailEdit", "frameShape", "0"},
            {r, "detailEdit", "readOnly", "true"},
            {r, "detailEdit", "plainText", ""},
            {r, "label", "sizePolicy", "Preferred,Minimum,0,0"},
            {r, "label", "minimumSize", "0x20"},
            {r, "label", "maximumSize", "16777215x20"},
            {r, "label", "styleSheet", "background-color: rgb(38, 163, 220);\nheight:26px;"},
            {r, "label", "text", ""},
            {r, "frame_3", "sizePolicy", "Preferred,Fixed,0,0"},
            {r, "frame_3", "styleSheet", "#frame_3{\nbackground-color:rgb(138,138,138);\n}"},
            {r, "frame_3", "frameShape", "0"},
            {r, "frame_3", "frameShadow", "32"},
        };
        Q_UNUSED(max);
        // row.form == p compares addresses, which works because the rows take their form from the
        // same p and r. A row then gets a tag such as "page btnHelp.text" or "pane
        // label.minimumSize", which can be given on the command line to run it alone.
        for (const Row &row : rows)
            QTest::addRow("%s %s.%s", row.form == p ? "page" : "pane", row.name, row.property)
                << row.form << row.name << row.property << QString::fromUtf8(row.value);
    }
    // Reads the property by name through the meta object and compares its text form. The form is
    // never shown here, so sizes are those setupUi assigned, 721x717 for the page, and not what a
    // window system or a layout made of them.
    void properties()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QString, property);
        QFETCH(QString, value);
        Forms forms;
        // Some rows name the root itself, such as addOnsForm and its size, so the lookup has to
        // cover the root as well; QObject::findChild alone looks only at descendants.
        QObject *object = find(forms.root(form), name);
        QVERIFY(object);
        const QVariant got = object->property(property.toLatin1().constData());
        // property() returns an invalid variant for a name the class does not have. Checking that
        // first separates a misspelled property in the table from a wrong value in the form.
        QVERIFY2(got.isValid(), "no such property");
        QCOMPARE(written(got), value);
    }

    // Spacers by their place: size hint and policies.
    void spacers_data()
    {
        // The position is counted from 1 as in objects_data, and the two tables complement each
        // other: "footer" is item 1 of horizontalLayout, just ahead of btnRefresh at 2.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("position");
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QString>("policy");
        QTest::newRow("footer") << kPageForm << "horizontalLayout" << 1 << QSize(320, 20) << "Expanding,Minimum";
        QTest::newRow("left pane") << kPageForm << "mainLayout" << 2 << QSize(20, 40) << "Minimum,Expanding";
        QTest::newRow("bar stretch") << kPageForm << "horizontalLayout_2" << 3 << QSize(40, 20) << "Expanding,Minimum";
        // This gap and the next have a fixed width of 10 and are the two tens in the sum of
        // barWidths(); the "bar stretch" row above is the item whose width is measured there.
        QTest::newRow("first gap") << kPageForm << "horizontalLayout_2" << 5 << QSize(10, 20) << "Fixed,Minimum";
        QTest::newRow("second gap") << kPageForm << "horizontalLayout_2" << 7 << QSize(10, 20) << "Fixed,Minimum";
        QTest::newRow("header") << kPaneForm << "horizontalLayout_2" << 3 << QSize(40, 20) << "Expanding,Minimum";
        QTest::newRow("bottom") << kPaneForm << "verticalLayout_4" << 3 << QSize(20, 40) << "Minimum,MinimumExpanding";
    }
    void spacers()
    {
        QFETCH(QString, form);
        QFETCH(QString, layout);
        QFETCH(int, position);
        QFETCH(QSize, hint);
        QFETCH(QString, policy);
        Forms forms;
        // Nested layouts such as mainLayout are found too, since a layout added to another becomes
        // its QObject child and findChild descends through it.
        auto *box = forms.root(form)->findChild<QLayout *>(layout);
        QVERIFY(box);
        // The table counts from 1 and itemAt() from 0. The position must lie within the layout's
        // item count; spacerItem() is null when a widget or a nested layout sits there, so a
        // shifted order fails the check below.
        QSpacerItem *spacer = box->itemAt(position - 1)->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), hint);
        const QSizePolicy p = spacer->sizePolicy();
        // The horizontal policy comes first: a gap that keeps its width but may grow in height
        // reads "Fixed,Minimum".
        QCOMPARE(QStringLiteral("%1,%2").arg(policyName(p.horizontalPolicy()), policyName(p.verticalPolicy())), policy);
    }

    void layouts_data()
    {
        // The count takes in widgets, nested layouts and spacers alike: horizontalLayout_2 of the
        // page has 8 items, five buttons and three spacers, and mainLayout has 2, the splitter and
        // the spacer below it.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("spacing"); // -2: not set by the form
        QTest::addColumn<QString>("margins"); // empty: not set; "?" a side not set
        QTest::newRow("verticalLayout_3") << kPageForm << "verticalLayout_3" << 1 << 0 << "0,0,0,0";
        // Only the second margin is set by the form here, so the other three sides are left out of
        // the comparison.
        QTest::newRow("mainLayout") << kPageForm << "mainLayout" << 2 << 0 << "?,0,?,?";
        QTest::newRow("verticalLayout_13") << kPageForm << "verticalLayout_13" << 1 << 0 << "0,0,0,0";
        QTest::newRow("verticalLayout") << kPageForm << "verticalLayout" << 2 << 0 << "0,0,0,0";
        QTest::newRow("horizontalLayout") << kPageForm << "horizontalLayout" << 3 << 19 << "6,2,11,2";
        QTest::newRow("verticalLayout_4") << kPageForm << "verticalLayout_4" << 1 << 0 << "0,0,0,0";
        QTest::newRow("verticalLayout_5") << kPageForm << "verticalLayout_5" << 2 << -2 << "";
        QTest::newRow("horizontalLayout_2") << kPageForm << "horizontalLayout_2" << 8 << -2 << "";
        QTest::newRow("pane verticalLayout_4") << kPaneForm << "verticalLayout_4" << 3 << 0 << "0,0,0,0";
        QTest::newRow("pane verticalLayout") << kPaneForm << "verticalLayout" << 5 << 0 << "1,1,1,1";
        QTest::newRow("pane horizontalLayout_2") << kPaneForm << "horizontalLayout_2" << 3 << -2 << "9,0,10,0";
        QTest::newRow("pane verticalLayout_2 (empty)") << kPaneForm << "verticalLayout_2" << 0 << 0 << "1,1,1,1";
    }
    void layouts()
    {
        QFETCH(QString, form);
        QFETCH(QString, layout);
        QFETCH(int, count);
        QFETCH(int, spacing);
        QFETCH(QString, margins);
        Forms forms;
        auto *box = forms.root(form)->findChild<QLayout *>(layout);
        QVERIFY(box);
        // The helper describes the first thing to differ as text, so comparing with an empty
        // string puts that description in the failure message.
        QCOMPARE(layoutMismatch(box, count, spacing, margins), QString());
    }

    // Colours are checked for the three groups one by one, because a palette keeps separate
    // brushes for active, inactive and disabled widgets, and setting one leaves the others at the
    // style's default.
    void palettes()
    {
        Forms forms;
        const QColor blue(38, 163, 220);
        // The casts bring a QFrame pointer and a QLabel pointer to one type; the braced list
        // cannot deduce a common one by itself.
        for (QWidget *widget : {static_cast<QWidget *>(forms.ui.frame_5), static_cast<QWidget *>(forms.right.label)}) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window}) {
                    const QBrush brush = widget->palette().brush(group, role);
                    QCOMPARE(brush.style(), Qt::SolidPattern);
                    QCOMPARE(brush.color(), blue);
                }
            }
        }
        // The header labels fade from dark grey to a lighter grey at the middle and back to dark.
        // The same three background roles that are plain blue above carry this gradient here.
        const QGradientStops stops = {{0.0, QColor(73, 73, 73)}, {0.5, QColor(125, 125, 125)}, {1.0, QColor(91, 91, 91)}};
        for (QLabel *label : {forms.right.nameLabel, forms.right.versionLabel, forms.right.detailLabel}) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                // Disabled labels have a grey text of their own, while active and inactive ones
                // share white.
                const QColor text = group == QPalette::Disabled ? QColor(118, 116, 108) : QColor(255, 255, 255);
                for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
                    QCOMPARE(label->palette().brush(group, role).style(), Qt::SolidPattern);
                    QCOMPARE(label->palette().color(group, role), text);
                }
                for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window}) {
                    QCOMPARE(verticalGradientMismatch(label->palette().brush(group, role), stops), QString());
                }
            }
        }
    }

    // setupUi keeps a name the widget already has; an unnamed one gets the form's.
    void rootName()
    {
        // The widget must get its name before setupUi runs, because the form looks at the name
        // only then. Forms relies on the other branch, where an unnamed root takes the form's
        // name.
        QWidget named;
        named.setObjectName(QStringLiteral("addonWidget"));
        Ui::addOnsForm ui;
        ui.setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("addonWidget"));
        QWidget unnamed;
        Ui::addOnsForm other;
        other.setupUi(&unnamed);
        QCOMPARE(unnamed.objectName(), QStringLiteral("addOnsForm"));
    }

    // The bar: Shop 200 and Help 150 whatever the width, Check for Updates at
    // least 195, the stretch between Map and Shop taking the rest.
    void barWidths_data()
    {
        // 721 is the width the form is designed with; 1400 leaves plenty of surplus, so a button
        // that wrongly grows with the window shows up.
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 721;
        QTest::newRow("wide") << 1400;
    }
    void barWidths()
    {
        QFETCH(int, width);
        Forms forms;
        // The size is set before showing, and widths are read only once the window is exposed:
        // until a layout is activated, its widgets still have the geometry they were created with.
        forms.page->resize(width, 717);
        forms.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(forms.page.get()));
        QCOMPARE(forms.ui.btnShop->width(), 200);
        QCOMPARE(forms.ui.btnHelp->width(), 150);
        QVERIFY(forms.ui.btnSync->width() >= 195);
        // Index 2 is position 3 of the spacers table, the "bar stretch" between Map and Shop.
        QSpacerItem *stretch = forms.ui.horizontalLayout_2->itemAt(2)->spacerItem();
        const QRect gap = stretch->geometry();
        QVERIFY(gap.left() > forms.ui.btnMap->geometry().right());
        QVERIFY(gap.right() < forms.ui.btnShop->geometry().left());
        // Everything the fixed items leave over goes to the stretch.
        const int fixed = forms.ui.btnSoftware->width() + forms.ui.btnMap->width() + 200 + 10
                          + forms.ui.btnSync->width() + 10 + 150;
        // The sum leaves out the margins and the spacing between items, which the form does not
        // set and the style decides; the 60 pixels allow for them. With Check for Updates at 195
        // the constant part is 200 + 10 + 195 + 10 + 150 = 565, so at 1400 the gap must reach 775
        // less the widths of the Software and Map buttons.
        QVERIFY2(gap.width() >= width - fixed - 60, qPrintable(QString::number(gap.width())));
        QVERIFY(forms.ui.mapsView->height() <= 192);
        QVERIFY(forms.ui.frame_5->height() <= 26);
        // The pane is not shown in this test, so its label has no laid-out height to measure and
        // its maximum is checked instead.
        QVERIFY(forms.right.label->maximumHeight() <= 20);
    }

    // retranslateUi asks for exactly its texts, in order, in its context, and
    // sets the empty ones too; nothing else of the form changes.
    void retranslateSetsOnlyTexts()
    {
        Forms forms;
        QWidget *page = forms.page.get();
        // Texts are left out on purpose, as they are what the call may change, and the page itself
        // is not among its own children, so its new window title does not disturb the comparison.
        // Passing the six strings to one arg() call fills them in a single pass, so a percent sign
        // in a style sheet is not taken for a place marker.
        const auto snapshot = [&]() {
            QStringList state;
            for (QWidget *w : page->findChildren<QWidget *>()) {
                state << QStringLiteral("%1 %2 %3 %4 %5 %6")
                             .arg(w->objectName(), written(w->size()), written(w->minimumSize()),
                                  written(w->maximumSize()), w->styleSheet(), written(w->font()));
            }
            return state;
        };
        const QStringList before = snapshot();
        // Without this the buttons with no text would pass even if retranslateUi skipped them,
        // because setupUi has already left them empty.
        for (QPushButton *b : page->findChildren<QPushButton *>())
            b->setText(QStringLiteral("stale"));

        // The translator is installed after the forms are built and removed right after the call,
        // so it records the requests of this one retranslation and not those made during setupUi.
        RecordingTranslator translator("addOns");
        QCoreApplication::installTranslator(&translator);
        forms.ui.retranslateUi(page);
        QCoreApplication::removeTranslator(&translator);

        // Comparing the whole list checks the order and the number of requests as well. The four
        // buttons without text are absent: they are cleared directly, with no translation asked
        // for.
        QCOMPARE(translator.asked, QStringList({QStringLiteral("addOnsForm|Form|-"),
                                                QStringLiteral("addOnsForm|Shop @ Zephrane|-"),
                                                QStringLiteral("addOnsForm|     Check for Updates    |-"),
                                                QStringLiteral("addOnsForm|Help|-")}));
        // The angle brackets mark text that came from the translator, so a source text set without
        // translation would differ. The blanks around "Check for Updates" must survive inside
        // them.
        QCOMPARE(page->windowTitle(), QStringLiteral("<Form>"));
        QCOMPARE(forms.ui.btnShop->text(), QStringLiteral("<Shop @ Zephrane>"));
        QCOMPARE(forms.ui.btnSync->text(), QStringLiteral("<     Check for Updates    >"));
        QCOMPARE(forms.ui.btnHelp->text(), QStringLiteral("<Help>"));
        for (QPushButton *b : {forms.ui.btnRefresh, forms.ui.btnDelete0, forms.ui.btnSoftware, forms.ui.btnMap})
            QCOMPARE(b->text(), QString());
        QCOMPARE(snapshot(), before);
    }

    // Here the translator is installed before setupUi, which ends by calling retranslateUi itself,
    // so the requests of a first build are recorded. The pane has three texts to translate;
    // versionLabel and label have none and must not appear in the list.
    void paneTextsAfterSetup()
    {
        RecordingTranslator translator("addOns");
        QCoreApplication::installTranslator(&translator);
        QWidget pane;
        Ui::addOnsRightForm right;
        right.setupUi(&pane);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(pane.objectName(), QStringLiteral("addOnsRightForm"));
        QCOMPARE(pane.size(), QSize(571, 568));
        QCOMPARE(translator.asked, QStringList({QStringLiteral("addOnsRightForm|Form|-"),
                                                QStringLiteral("addOnsRightForm|Select Content for More Information|-"),
                                                QStringLiteral("addOnsRightForm|  Details|-")}));
        QCOMPARE(right.versionLabel->text(), QString());
        QCOMPARE(right.label->text(), QString());
        QVERIFY(right.detailEdit->isReadOnly());
        QVERIFY(right.detailEdit->toPlainText().isEmpty());
        // frame_3 contains only its layout with no items, the same state that the "pane
        // verticalLayout_2 (empty)" row expects.
        QVERIFY(right.frame_3->findChildren<QWidget *>().isEmpty());
    }
};

// The class is defined in this source file, so its moc output has to be included below, after the
// definition; otherwise the Q_OBJECT members stay undefined at link time.
ZW_TEST(AddOnsFormsTest)
#include "tst_addonsforms.moc"
