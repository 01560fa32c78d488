// The device page's two Designer forms, walked after setupUi against the
// tables of their design: objects with their classes, parents, grid cells
// and spans, properties and style sheets, spacers, layouts, fonts and
// palettes, the splitter's limits, and the retranslation, which sets its
// texts and leaves the value labels and the name edit alone.
#include "devicetest.h"
#include "formtest.h"

#include "ui_deviceForm.h"
#include "ui_deviceRightForm.h"

#include <QLayout>
#include <QTranslator>
#include <memory>

using namespace formtest;

namespace {
// These are also the object names that setupUi gives to unnamed roots, so objects() can compare
// the root's name with the form column. Streamed into a QString column, a const char pointer is
// converted by Qt Test.
const char *const kDevicePageForm = "deviceForm";
const char *const kDevicePaneForm = "deviceRightForm";

// Sheets are compared as exact text, so blanks and line ends inside these constants count. This
// one reaches only line edits below a widget named deviceForm, since its selector goes by object
// name.
const char *const kA = "#deviceForm QLineEdit{\n    padding: 0 0px;\n    height : 26 px;\n    font: 12pt \"Arial\";\n}\n\n";
const char *const kC = "#frame_3{\nbackground-color:rgb(138,138,138);\n}";
const char *const kD = "#frame_4{\nbackground-color:rgb(138,138,138);\n}\n\n\n";
const char *const kE = "background-image: url(:/Resources/u31.png);";
const char *const kF = "background-image: url(:/Resources/u6.png);\n/*border-left: 1px solid lightgray;*/\n\n";
const char *const kG = "background-image: url(:/Resources/u6.png);\n/*border-left: 1px solid lightgray;*/\n";
const char *const kH = "background-image: url(:/Resources/u6.png);\n/*border-left : 1px solid lightgray;*/\n\n";
const char *const kI = "background-image: url(:/Resources/u6.png);\n/*border-left : 1px solid lightgray;*/\n";
// J and K serve the value labels. K lacks the remark line and is used for versionLabel only.
const char *const kJ = "background-image: url(:/Resources/u6.png);\n/*border-right : 1px solid lightgray;*/\npadding: 0 1px;";
const char *const kK = "background-image: url(:/Resources/u6.png);\npadding: 0 1px;";
// L and M carry an id selector, which confines the image to the frame itself. A sheet without a
// selector would also be inherited by the child widgets, such as the name edit inside frame_2.
const char *const kL = "#frame_2{\nbackground-image: url(:/Resources/u6.png);\n/*border-right : 1px solid lightgray;*/\n}";
const char *const kM = "#frame{\nbackground-image: url(:/Resources/u6.png);\n/*border-right : 1px solid lightgray;*/\n}";
const char *const kN = "background-color: rgb(38, 163, 220);";
// The block holds a bare word and no property with a value, so there is nothing for Qt to apply;
// backupButtonLook() checks this by comparing images.
const char *const kO = "#btnBackup { \nhide;}";

// There is one more caption than there are values: the device name has a line edit beside its
// caption, so it has no entry in kValues.
const char *const kCaptions[] = {"nameLabel", "modelLabel1", "serialLabel1", "versionLabel1", "distanceLabel1",
                                 "avgLabel1", "routeLabel1", "tripLabel1", "tripLabel1_2", "tripLabel1_3",
                                 "tripLabel1_4"};
// The labels the page fills at run time. They have no text in the form, which is why retranslate()
// can expect "kept" to survive in each of them.
const char *const kValues[] = {"modelLabel", "serialLabel", "versionLabel", "distanceLabel", "avgLabel",
                               "routeLabel", "tripLabel", "tripLabel_2", "tripLabel_3", "tripLabel_4"};

// Both forms built on plain widgets, as the page does.
struct DeviceForms
{
    // The widgets get no name before setupUi, so the roots take the names of their forms and the
    // id selectors in the sheets can match. The tests build a new pair each time, so changes made
    // by one do not reach another.
    DeviceForms()
    {
        page.reset(new QWidget);
        ui.setupUi(page.get());
        pane.reset(new QWidget);
        right.setupUi(pane.get());
    }
    // Anything but the page's name returns the pane. A wrong name in a table therefore shows up as
    // a mismatch of object names in objects(), not as a null pointer.
    QWidget *root(const QString &form) const { return form == QLatin1String(kDevicePageForm) ? page.get() : pane.get(); }

    // These two own the widget trees. The Ui structs below hold plain pointers to children of
    // these widgets, so they must not be used once the widgets are gone.
    std::unique_ptr<QWidget> page;
    std::unique_ptr<QWidget> pane;
    Ui::deviceForm ui;
    Ui::deviceRightForm right;
};

// A grey band that is lightest in the middle: 73 at the top, 125 halfway and 91 at the bottom. The
// two titles and both memory strips share it.
QGradientStops titleStops()
{
    return {{0.0, QColor(73, 73, 73)}, {0.5, QColor(125, 125, 125)}, {1.0, QColor(91, 91, 91)}};
}
} // namespace

// The data tables hold the design and the test bodies only walk them, so a deliberate change to a
// form is made in the tables. Adding or removing a named object also needs the totals in
// nothingElse().
class DeviceFormsTest : public QObject
{
    Q_OBJECT

private slots:
    void objects_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parent");
        // Box places count from 1, as in "horizontalLayout:2". Grid places give row and column,
        // then rows by columns when the cell spans, as in "gridLayout_2(0,0) 1x3". A dash means
        // that the place is not checked.
        QTest::addColumn<QString>("place");
        // In the parent column "on X" marks a layout installed on the widget X, and "(none)" a
        // layout nested in another one, whose position is then given by the place column.
        struct Row { const char *name, *cls, *parent, *place; };
        // Gaps in the numbering are intended. Items 3, 5 and 7 of horizontalLayout and item 3 of
        // verticalLayout_2 are spacers, which are no QObjects and have no name; spacers() checks
        // them. The grid in frame_4 starts at row 3, and its rows 0 to 2 hold nothing.
        const Row page[] = {
            {"verticalLayout", "QVBoxLayout", "on deviceForm", "-"},
            {"splitter", "QSplitter", "deviceForm", "verticalLayout:1"},
            {"leftFrame", "QFrame", "splitter", "splitter:pane 1"},
            {"verticalLayout_2", "QVBoxLayout", "on leftFrame", "-"},
            {"frame_3", "QFrame", "leftFrame", "verticalLayout_2:1"},
            {"gridLayout_2", "QGridLayout", "on frame_3", "-"},
            {"infoTiltelLabel", "QLabel", "frame_3", "gridLayout_2(0,0) 1x3"},
            {"nameLabel", "QLabel", "frame_3", "gridLayout_2(1,0)"},
            {"frame_2", "QFrame", "frame_3", "gridLayout_2(1,1) 1x2"},
            {"horizontalLayout_2", "QHBoxLayout", "on frame_2", "-"},
            {"deviceNameEdit", "QLineEdit", "frame_2", "horizontalLayout_2:1"},
            {"modelLabel1", "QLabel", "frame_3", "gridLayout_2(2,0)"},
            {"modelLabel", "QLabel", "frame_3", "gridLayout_2(2,1) 1x2"},
            {"serialLabel1", "QLabel", "frame_3", "gridLayout_2(3,0)"},
            {"serialLabel", "QLabel", "frame_3", "gridLayout_2(3,1) 1x2"},
            {"versionLabel1", "QLabel", "frame_3", "gridLayout_2(4,0)"},
            {"versionLabel", "QLabel", "frame_3", "gridLayout_2(4,1)"},
            {"frame", "QFrame", "frame_3", "gridLayout_2(4,2)"},
            {"verticalLayout_5", "QVBoxLayout", "on frame", "-"},
            {"frame_5", "QFrame", "frame_3", "gridLayout_2(5,0) 1x3"},
            {"btnRemove", "QPushButton", "frame_5", "-"},
            {"frame_4", "QFrame", "leftFrame", "verticalLayout_2:2"},
            {"gridLayout", "QGridLayout", "on frame_4", "-"},
            {"distanceLabel1", "QLabel", "frame_4", "gridLayout(4,0)"},
            {"distanceLabel", "QLabel", "frame_4", "gridLayout(4,1) 1x2"},
            {"avgLabel1", "QLabel", "frame_4", "gridLayout(5,0)"},
            {"avgLabel", "QLabel", "frame_4", "gridLayout(5,1) 1x2"},
            {"routeLabel1", "QLabel", "frame_4", "gridLayout(6,0)"},
            {"routeLabel", "QLabel", "frame_4", "gridLayout(6,1) 1x2"},
            {"tripLabel1", "QLabel", "frame_4", "gridLayout(7,0)"},
            {"tripLabel", "QLabel", "frame_4", "gridLayout(7,1) 1x2"},
            {"tripLabel1_2", "QLabel", "frame_4", "gridLayout(8,0)"},
            {"tripLabel_2", "QLabel", "frame_4", "gridLayout(8,1) 1x2"},
            {"tripLabel1_3", "QLabel", "frame_4", "gridLayout(9,0)"},
            {"tripLabel_3", "QLabel", "frame_4", "gridLayout(9,1) 1x2"},
            {"tripLabel1_4", "QLabel", "frame_4", "gridLayout(10,0)"},
            {"tripLabel_4", "QLabel", "frame_4", "gridLayout(10,1) 1x2"},
            {"reportTitleLabel", "QLabel", "frame_4", "gridLayout(3,0) 1x3"},
            {"frame_6", "QFrame", "frame_4", "gridLayout(11,0) 1x3"},
            {"btnExport", "QPushButton", "frame_6", "-"},
            {"rightFrame", "QFrame", "splitter", "splitter:pane 2"},
            {"verticalLayout_4", "QVBoxLayout", "on rightFrame", "-"},
            {"stackedWidget", "QStackedWidget", "rightFrame", "verticalLayout_4:1"},
            {"horizontalLayout", "QHBoxLayout", "(none)", "verticalLayout:2"},
            {"btnSoftware", "QPushButton", "deviceForm", "horizontalLayout:1"},
            {"btnMap", "QPushButton", "deviceForm", "horizontalLayout:2"},
            {"btnShop", "QPushButton", "deviceForm", "horizontalLayout:4"},
            {"btnSync", "QPushButton", "deviceForm", "horizontalLayout:6"},
            {"btnHelp", "QPushButton", "deviceForm", "horizontalLayout:8"},
            {"btnBackup", "QPushButton", "deviceForm", "horizontalLayout:9"},
        };
        // Names such as frame, frame_2, gridLayout_2 and verticalLayout occur in both forms with
        // different places, so a row means something only together with its form. Rows 1 and 3 of
        // gridLayout_2 are spacers and are covered by spacers().
        const Row pane[] = {
            {"gridLayout_2", "QGridLayout", "on deviceRightForm", "-"},
            {"frame", "QFrame", "deviceRightForm", "gridLayout_2(2,0)"},
            {"formLayout", "QFormLayout", "on frame", "-"},
            {"loadedMapsView", "QTableView", "frame", "formLayout(0,span)"},
            {"label", "QLabel", "frame", "formLayout(1,span)"},
            {"addressLayout", "QVBoxLayout", "(none)", "formLayout(2,span)"},
            {"label_address", "QLabel", "frame", "addressLayout:1"},
            {"lineEdit", "QLineEdit", "frame", "formLayout(3,span)"},
            {"frame_2", "QFrame", "deviceRightForm", "gridLayout_2(0,0)"},
            {"verticalLayout", "QVBoxLayout", "on frame_2", "-"},
            {"deviceLayout", "QVBoxLayout", "(none)", "verticalLayout:1"},
            {"deviceMemLineEdit", "QLineEdit", "frame_2", "deviceLayout:1"},
            {"cardLayout", "QVBoxLayout", "(none)", "verticalLayout:2"},
            {"cardMemLineEdit", "QLineEdit", "frame_2", "cardLayout:1"},
        };
        // The form is put into the tag because names such as "frame" would otherwise appear twice
        // in the same table.
        for (const Row &row : page)
            QTest::addRow("page %s", row.name) << kDevicePageForm << row.name << row.cls << row.parent << row.place;
        for (const Row &row : pane)
            QTest::addRow("pane %s", row.name) << kDevicePaneForm << row.name << row.cls << row.parent << row.place;
    }
    void objects()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parent);
        QFETCH(QString, place);
        DeviceForms forms;
        QWidget *root = forms.root(form);
        QCOMPARE(root->objectName(), form);
        // Searching for all matches instead of the first one also finds duplicates: a missing
        // object gives 0, a second one with the same name gives 2. The search starts at one root,
        // so the other form's objects do not count.
        const QList<QObject *> matches = root->findChildren<QObject *>(name);
        QCOMPARE(matches.size(), 1);
        QObject *object = matches.first();
        // The class name must match exactly. A subclass would pass a cast, but it fails here.
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
        QCOMPARE(parentNameOf(object), parent);
        // The dash is used for layouts installed directly on a widget and for btnRemove and
        // btnExport. Those two buttons sit in no layout and are placed by the geometry checked in
        // properties().
        if (place != QLatin1String("-"))
            QCOMPARE(placeOf(root, object), place);
    }

    // Only the objects of the tables: nothing else has a name.
    void nothingElse()
    {
        DeviceForms forms;
        QStringList page;
        // Qt names some of its own helper objects with the prefix "qt_", such as the viewport of a
        // scroll area. They are skipped because their number belongs to the library and not to the
        // form.
        for (QObject *o : forms.page->findChildren<QObject *>())
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                page << o->objectName();
        // This equals the number of page rows in objects_data(). The root is not counted, since
        // findChildren returns only descendants. With the uniqueness check in objects(), an equal
        // count leaves no room for a named object outside the table.
        QCOMPARE(page.size(), 50);
        QStringList pane;
        for (QObject *o : forms.pane->findChildren<QObject *>())
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                pane << o->objectName();
        // Likewise the number of pane rows in objects_data().
        QCOMPARE(pane.size(), 14);
    }

    void properties_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        // The value is the property written as text. Enums appear as their numbers: focusPolicy 11
        // is Qt::StrongFocus, the sum of 1, 2 and 8, and frameShape 6 is QFrame::StyledPanel. A
        // size policy reads horizontal, vertical, then the two stretch factors.
        struct Row { const char *form, *name, *property, *value; };
        // These short names keep the table readable, and the tag loop at the end compares against
        // p by address, so rows must use p and r themselves rather than a string of the same
        // content.
        const char *p = kDevicePageForm;
        const char *r = kDevicePaneForm;
        // 16777215 is Qt's largest widget size, so a maximum such as "16777215x28" limits the
        // height alone. An empty text is a real expectation, for instance that a button has no
        // caption or leftFrame no sheet.
        QList<Row> rows = {
            {p, "deviceForm", "size", "760x699"},
            {p, "deviceForm", "sizePolicy", "Preferred,Preferred,0,0"},
            {p, "deviceForm", "styleSheet", kA},
            {p, "deviceForm", "windowTitle", "Form"},
            {p, "splitter", "sizePolicy", "Preferred,Expanding,0,0"},
            {p, "splitter", "autoFillBackground", "true"},
            {p, "splitter", "orientation", "1"},
            {p, "splitter", "opaqueResize", "false"},
            {p, "splitter", "childrenCollapsible", "false"},
            {p, "leftFrame", "minimumSize", "515x0"},
            {p, "leftFrame", "styleSheet", ""},
            {p, "leftFrame", "frameShape", "0"},
            {p, "leftFrame", "frameShadow", "16"},
            {p, "leftFrame", "lineWidth", "1"},
            {p, "frame_3", "sizePolicy", "Preferred,Minimum,0,0"},
            {p, "frame_3", "minimumSize", "0x155"},
            {p, "frame_3", "maximumSize", "16777215x162"},
            {p, "frame_3", "styleSheet", kC},
            {p, "frame_3", "frameShadow", "32"},
            {p, "infoTiltelLabel", "sizePolicy", "Preferred,Expanding,0,0"},
            {p, "infoTiltelLabel", "maximumSize", "16777215x24"},
            {p, "infoTiltelLabel", "styleSheet", kE},
            {p, "infoTiltelLabel", "text", "   Device Profile"},
            {p, "nameLabel", "styleSheet", kF},
            {p, "nameLabel", "text", "   Device Name:"},
            {p, "frame_2", "sizePolicy", "Preferred,Fixed,0,0"},
            {p, "frame_2", "maximumSize", "16777215x28"},
            {p, "frame_2", "styleSheet", kL},
            {p, "frame_2", "frameShape", "0"},
            {p, "frame_2", "frameShadow", "32"},
            {p, "deviceNameEdit", "sizePolicy", "Expanding,Expanding,0,0"},
            {p, "deviceNameEdit", "maximumSize", "16777215x26"},
            {p, "deviceNameEdit", "font", "Arial 12"},
            {p, "deviceNameEdit", "text", ""},
            {p, "deviceNameEdit", "maxLength", "40"},
            {p, "modelLabel1", "styleSheet", kF},
            {p, "modelLabel1", "text", "   Model:"},
            {p, "modelLabel", "sizePolicy", "Preferred,Preferred,0,0"},
            {p, "modelLabel", "styleSheet", kJ},
            {p, "serialLabel1", "styleSheet", kG},
            {p, "serialLabel1", "text", "   Serial #:"},
            {p, "serialLabel", "sizePolicy", "Preferred,Preferred,0,0"},
            {p, "serialLabel", "styleSheet", kJ},
            {p, "versionLabel1", "styleSheet", kG},
            {p, "versionLabel1", "text", "   Software Version:"},
            {p, "versionLabel", "styleSheet", kK},
            {p, "frame", "sizePolicy", "Preferred,Fixed,0,0"},
            {p, "frame", "maximumSize", "16777215x28"},
            {p, "frame", "styleSheet", kM},
            {p, "frame", "frameShape", "0"},
            {p, "frame", "frameShadow", "32"},
            {p, "frame_5", "sizePolicy", "Expanding,Minimum,0,0"},
            {p, "frame_5", "minimumSize", "0x24"},
            {p, "frame_5", "maximumSize", "16777215x30"},
            {p, "frame_5", "styleSheet", kN},
            {p, "frame_5", "frameShape", "6"},
            {p, "frame_5", "frameShadow", "32"},
            {p, "btnRemove", "geometry", "40,0 111x21"},
            {p, "btnRemove", "font", "Arial 10 bold"},
            {p, "btnRemove", "focusPolicy", "11"},
            {p, "btnRemove", "text", "Remove"},
            {p, "frame_4", "sizePolicy", "Preferred,Maximum,0,0"},
            {p, "frame_4", "minimumSize", "0x246"},
            {p, "frame_4", "maximumSize", "16777215x330"},
            {p, "frame_4", "styleSheet", kD},
            {p, "distanceLabel1", "minimumSize", "150x0"},
            {p, "distanceLabel1", "maximumSize", "16777215x28"},
            {p, "distanceLabel1", "styleSheet", kH},
            {p, "distanceLabel1", "text", "   Total Distance Driven:"},
            {p, "avgLabel1", "text", "   Avg.Speed:"},
            {p, "routeLabel1", "text", "   Top Speed:"},
            {p, "tripLabel1", "text", "   Longest Trip (distance):"},
            {p, "tripLabel1_2", "text", "   Longest Trip (time):"},
            {p, "tripLabel1_3", "text", "   Avg. Trip (distance):"},
            {p, "tripLabel1_4", "text", "   Avg. Trip (time):"},
            {p, "reportTitleLabel", "sizePolicy", "Preferred,Expanding,0,0"},
            {p, "reportTitleLabel", "maximumSize", "16777215x24"},
            {p, "reportTitleLabel", "styleSheet", kE},
            {p, "reportTitleLabel", "text", "   Mileage Report"},
            {p, "frame_6", "sizePolicy", "Expanding,Minimum,0,0"},
            {p, "frame_6", "minimumSize", "0x24"},
            {p, "frame_6", "maximumSize", "16777215x30"},
            {p, "frame_6", "styleSheet", kN},
            {p, "frame_6", "frameShape", "6"},
            {p, "frame_6", "frameShadow", "32"},
            {p, "btnExport", "geometry", "40,0 111x21"},
            {p, "btnExport", "font", "Arial 10 bold"},
            {p, "btnExport", "text", "Export"},
            {p, "rightFrame", "maximumSize", "690x16777215"},
            {p, "rightFrame", "frameShape", "0"},
            {p, "rightFrame", "frameShadow", "32"},
            {p, "stackedWidget", "sizePolicy", "Expanding,Expanding,0,0"},
            {p, "stackedWidget", "contextMenuPolicy", "0"},
            {p, "stackedWidget", "count", "0"},
            {p, "btnSoftware", "focusPolicy", "11"},
            {p, "btnSoftware", "text", ""},
            {p, "btnMap", "focusPolicy", "11"},
            {p, "btnMap", "text", ""},
            {p, "btnShop", "sizePolicy", "Expanding,Fixed,0,0"},
            {p, "btnShop", "font", "Arial 12 bold"},
            {p, "btnShop", "focusPolicy", "11"},
            {p, "btnShop", "text", "Shop @ Zephrane"},
            {p, "btnSync", "sizePolicy", "Expanding,Fixed,0,0"},
            {p, "btnSync", "font", "Arial 12 bold"},
            {p, "btnSync", "text", "    Check for Updates    "},
            {p, "btnHelp", "sizePolicy", "Expanding,Fixed,0,0"},
            {p, "btnHelp", "font", "Arial 12 bold"},
            {p, "btnHelp", "text", "Help"},
            {p, "btnBackup", "sizePolicy", "Ignored,Fixed,0,0"},
            {p, "btnBackup", "font", "Arial 12 bold"},
            {p, "btnBackup", "styleSheet", kO},
            {p, "btnBackup", "enabled", "false"},
            {p, "btnBackup", "focusPolicy", "11"},
            {p, "btnBackup", "text", "       Backup && Restore       "},

            {r, "deviceRightForm", "size", "624x618"},
            {r, "deviceRightForm", "sizePolicy", "Preferred,Preferred,0,0"},
            {r, "deviceRightForm", "minimumSize", "510x0"},
            {r, "deviceRightForm", "maximumSize", "16777215x16777215"},
            {r, "deviceRightForm", "windowTitle", "Form"},
            {r, "frame_2", "styleSheet", "#frame_2{\nbackground-color:rgb(138,138,138);\n}"},
            {r, "deviceMemLineEdit", "enabled", "false"},
            {r, "deviceMemLineEdit", "readOnly", "true"},
            {r, "deviceMemLineEdit", "sizePolicy", "Expanding,Preferred,0,0"},
            {r, "deviceMemLineEdit", "maximumSize", "16777215x24"},
            {r, "deviceMemLineEdit", "font", "Arial 12"},
            {r, "deviceMemLineEdit", "styleSheet", "border-image: url(:/Resources/u31.png);\nheight:24px;"},
            {r, "deviceMemLineEdit", "text", "  Device Memory"},
            {r, "cardMemLineEdit", "enabled", "false"},
            {r, "cardMemLineEdit", "readOnly", "true"},
            {r, "cardMemLineEdit", "sizePolicy", "Expanding,Preferred,0,0"},
            {r, "cardMemLineEdit", "maximumSize", "16777215x24"},
            {r, "cardMemLineEdit", "font", "Arial 12"},
            {r, "cardMemLineEdit", "styleSheet", "border-image: url(:/Resources/u31.png);\nheight:24px;"},
            {r, "cardMemLineEdit", "text", "  Card Memory"},
            {r, "frame", "sizePolicy", "Preferred,Preferred,0,0"},
            {r, "frame", "styleSheet", "#frame{\nbackground-color:rgb(138,138,138);\n}"},
            {r, "formLayout", "fieldGrowthPolicy", "0"},
            {r, "formLayout", "horizontalSpacing", "0"},
            {r, "formLayout", "verticalSpacing", "0"},
            {r, "loadedMapsView", "sizePolicy", "Preferred,Fixed,0,0"},
            {r, "loadedMapsView", "maximumSize", "16777215x114"},
            {r, "loadedMapsView", "font", "Arial 12"},
            {r, "loadedMapsView", "styleSheet", ""},
            {r, "loadedMapsView", "selectionMode", "0"},
            {r, "label", "minimumSize", "0x24"},
            {r, "label", "maximumSize", "16777215x24"},
            {r, "label", "font", "Arial 12"},
            {r, "label", "styleSheet", "background-image: url(:/Resources/u31.png);"},
            {r, "label", "text", "   Address Info"},
            {r, "addressLayout", "spacing", "6"},
            {r, "label_address", "minimumSize", "0x28"},
            {r, "label_address", "maximumSize", "16777215x28"},
            {r, "label_address", "styleSheet", "background-image: url(:/Resources/u6.png);\npadding: 0 5px;"},
            {r, "label_address", "text", ""},
            {r, "lineEdit", "frame", "false"},
            {r, "lineEdit", "readOnly", "true"},
            {r, "lineEdit", "styleSheet", "background-color: rgb(38, 163, 220);\nheight:26px;"},
            {r, "lineEdit", "text", ""},
        };
        // Captions and values by the tables of fonts and sheets.
        for (const char *caption : kCaptions) {
            // What the eleven captions have in common is added here once. Their texts, and the
            // sheets that differ, stand in the table above.
            rows.append({p, caption, "font", "Arial 10"});
            rows.append({p, caption, "sizePolicy", "Preferred,Expanding,0,0"});
            rows.append({p, caption, "maximumSize", "16777215x28"});
        }
        // The other five captions are left out because they carry sheet F, G or H, each listed in
        // its own row above.
        for (const char *caption : {"avgLabel1", "routeLabel1", "tripLabel1", "tripLabel1_2", "tripLabel1_3", "tripLabel1_4"})
            rows.append({p, caption, "styleSheet", kI});
        // The empty text matters: a sample value left in the form would be visible until the page
        // fills in the real figure.
        for (const char *value : kValues) {
            rows.append({p, value, "font", "Arial 12"});
            rows.append({p, value, "text", ""});
        }
        // Only the seven mileage values. The model and serial labels have the same sheet in the
        // table above, while the version label has sheet K.
        for (const char *value : {"distanceLabel", "avgLabel", "routeLabel", "tripLabel", "tripLabel_2", "tripLabel_3", "tripLabel_4"})
            rows.append({p, value, "styleSheet", kJ});
        // The test of row.form compares pointers, which holds because each row was built from p or
        // r. The resulting tag reads like "page btnRemove.geometry".
        for (const Row &row : rows)
            QTest::addRow("%s %s.%s", row.form == p ? "page" : "pane", row.name, row.property)
                << row.form << row.name << row.property << QString::fromUtf8(row.value);
    }
    void properties()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QString, property);
        QFETCH(QString, value);
        DeviceForms forms;
        // The lookup includes the root, unlike the plain child search in objects(), because some
        // rows check deviceForm and deviceRightForm themselves.
        QObject *object = find(forms.root(form), name);
        QVERIFY(object);
        const QVariant got = object->property(property.toLatin1().constData());
        // An unknown name yields an invalid variant. Stopping here tells a misspelled property
        // apart from a wrong value.
        QVERIFY2(got.isValid(), "no such property");
        // Rectangles are formatted here and leave early, while other types go through written().
        // For btnRemove the position 40,0 and the size 111 by 21 become "40,0 111x21".
        if (got.metaType().id() == QMetaType::QRect) {
            const QRect rect = got.toRect();
            QCOMPARE(QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()),
                     value);
            return;
        }
        QCOMPARE(written(got), value);
    }

    // The edit's font is of normal weight and upright; the value labels
    // and captions are not bold; the bar and row buttons are.
    void fontWeights()
    {
        DeviceForms forms;
        const QFont edit = forms.ui.deviceNameEdit->font();
        // Comparing the weight is stricter than asking for bold: QFont::bold() is also false for
        // light and medium weights, which this line rejects.
        QCOMPARE(edit.weight(), QFont::Normal);
        QVERIFY(!edit.italic());
        // Only the captions and two single widgets are looked at here. The bold button fonts and
        // the plain 12 point value labels are covered by the font rows of properties().
        for (const char *name : kCaptions)
            QVERIFY(!forms.page->findChild<QLabel *>(QLatin1String(name))->font().bold());
        QCOMPARE(forms.right.label_address->font().weight(), QFont::Normal);
        QVERIFY(!forms.right.label_address->font().bold());
    }

    void spacers_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("position"); // box item from 1, or grid "row"
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QString>("policy");
        // This spacer is the last item of the left pane. The two blocks above it are limited to
        // 162 and 330 pixels in height, so on a tall page it takes up what they cannot use.
        QTest::newRow("left pane") << kDevicePageForm << "verticalLayout_2" << "3" << QSize(20, 140) << "Minimum,Expanding";
        // Follows btnSoftware and btnMap and can grow sideways, whereas the two gaps below are
        // fixed at 10 pixels.
        QTest::newRow("bar stretch") << kDevicePageForm << "horizontalLayout" << "3" << QSize(40, 20) << "Expanding,Minimum";
        QTest::newRow("first gap") << kDevicePageForm << "horizontalLayout" << "5" << QSize(10, 20) << "Fixed,Minimum";
        QTest::newRow("second gap") << kDevicePageForm << "horizontalLayout" << "7" << QSize(10, 20) << "Fixed,Minimum";
        // The rows between and below the two frames of the pane. Only the lower spacer is
        // Expanding, so it claims surplus height ahead of the upper one.
        QTest::newRow("pane row 1") << kDevicePaneForm << "gridLayout_2" << "row 1" << QSize(20, 20) << "Minimum,Preferred";
        QTest::newRow("pane row 3") << kDevicePaneForm << "gridLayout_2" << "row 3" << QSize(20, 20) << "Minimum,Expanding";
    }
    void spacers()
    {
        QFETCH(QString, form);
        QFETCH(QString, layout);
        QFETCH(QString, position);
        QFETCH(QSize, hint);
        QFETCH(QString, policy);
        DeviceForms forms;
        auto *box = forms.root(form)->findChild<QLayout *>(layout);
        QVERIFY(box);
        // Stays null when the layout has no item at the position, and the check after the branch
        // reports that before it is used.
        QLayoutItem *item = nullptr;
        // "row 3" drops its first four characters and asks for row 3, column 0. The cast holds
        // because only gridLayout_2 is listed with such a position, and it is a QGridLayout in
        // both forms. A plain "3" becomes itemAt(2), since Qt counts items from 0.
        if (position.startsWith(QLatin1String("row ")))
            item = static_cast<QGridLayout *>(box)->itemAtPosition(position.mid(4).toInt(), 0);
        else
            item = box->itemAt(position.toInt() - 1);
        QVERIFY(item);
        // Null for an item that holds a widget or a layout, so a form in which the spacer was
        // replaced fails on the next line.
        QSpacerItem *spacer = item->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), hint);
        const QSizePolicy p = spacer->sizePolicy();
        QCOMPARE(QStringLiteral("%1,%2").arg(policyName(p.horizontalPolicy()), policyName(p.verticalPolicy())), policy);
    }

    void layouts_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("layout");
        // Counts all items, spacers included. The page's horizontalLayout has six buttons and
        // three spacers, which makes 9; the pane's gridLayout_2 has two frames and two spacers,
        // which makes 4.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("spacing"); // -2: the style's
        QTest::addColumn<QString>("margins"); // empty: the style's; "-1" a side left at the style's
        QTest::newRow("verticalLayout") << kDevicePageForm << "verticalLayout" << 2 << -2 << "";
        QTest::newRow("verticalLayout_2") << kDevicePageForm << "verticalLayout_2" << 3 << 16 << "0,0,0,0";
        QTest::newRow("gridLayout_2") << kDevicePageForm << "gridLayout_2" << 11 << 0 << "1,1,1,1";
        QTest::newRow("horizontalLayout_2") << kDevicePageForm << "horizontalLayout_2" << 1 << -2 << "0,1,3,2";
        // Empty but still part of the design: the frame beside the version label has a layout with
        // margins and no items.
        QTest::newRow("verticalLayout_5") << kDevicePageForm << "verticalLayout_5" << 0 << 0 << "0,1,3,2";
        QTest::newRow("gridLayout") << kDevicePageForm << "gridLayout" << 16 << 0 << "1,1,1,1";
        QTest::newRow("verticalLayout_4") << kDevicePageForm << "verticalLayout_4" << 1 << 0 << "0,0,0,0";
        QTest::newRow("horizontalLayout") << kDevicePageForm << "horizontalLayout" << 9 << -2 << "";
        QTest::newRow("pane gridLayout_2") << kDevicePaneForm << "gridLayout_2" << 4 << 0 << "0,0,0,0";
        QTest::newRow("pane verticalLayout") << kDevicePaneForm << "verticalLayout" << 2 << 0 << "1,1,1,1";
        QTest::newRow("pane deviceLayout") << kDevicePaneForm << "deviceLayout" << 1 << -2 << "?,?,?,1";
        QTest::newRow("pane cardLayout") << kDevicePaneForm << "cardLayout" << 1 << -2 << "";
        QTest::newRow("pane formLayout") << kDevicePaneForm << "formLayout" << 4 << 0 << "1,1,1,1";
        QTest::newRow("pane addressLayout") << kDevicePaneForm << "addressLayout" << 1 << 6 << "";
    }
    void layouts()
    {
        QFETCH(QString, form);
        QFETCH(QString, layout);
        QFETCH(int, count);
        QFETCH(int, spacing);
        QFETCH(QString, margins);
        DeviceForms forms;
        auto *box = forms.root(form)->findChild<QLayout *>(layout);
        QVERIFY(box);
        // The helper returns an empty text when everything agrees. Comparing with an empty string
        // prints its description of the difference when something does not.
        QCOMPARE(layoutMismatch(box, count, spacing, margins), QString());
    }

    void palettes()
    {
        DeviceForms forms;
        // The groups are set separately in a palette, so a title may look right in an active
        // window and wrong in an inactive or disabled one. Each check below therefore runs over
        // all three.
        const QList<QPalette::ColorGroup> groups{QPalette::Active, QPalette::Inactive, QPalette::Disabled};
        // The two titles: white text (grey when disabled), the gradient behind.
        for (QLabel *title : {forms.ui.infoTiltelLabel, forms.ui.reportTitleLabel}) {
            for (QPalette::ColorGroup group : groups) {
                const QColor text = group == QPalette::Disabled ? QColor(118, 116, 108) : QColor(255, 255, 255);
                for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
                    // The style is checked first because color() also returns a value for a
                    // gradient or pattern brush, and that would hide a wrong kind of brush.
                    QCOMPARE(title->palette().brush(group, role).style(), Qt::SolidPattern);
                    QCOMPARE(title->palette().color(group, role), text);
                }
                // The same gradient is expected for all three background roles, including in the
                // disabled group, where only the text colour changes.
                for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
                    QCOMPARE(verticalGradientMismatch(title->palette().brush(group, role), titleStops()), QString());
            }
        }
        // The address title: white text only.
        for (QPalette::ColorGroup group : groups) {
            const QColor text = group == QPalette::Disabled ? QColor(118, 116, 108) : QColor(255, 255, 255);
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
                QCOMPARE(forms.right.label->palette().color(group, role), text);
        }
        // The memory strips: gradient behind white text in every group.
        for (QLineEdit *strip : {forms.right.deviceMemLineEdit, forms.right.cardMemLineEdit}) {
            for (QPalette::ColorGroup group : groups) {
                // White is expected even in the disabled group, unlike for the titles. The strips
                // are disabled in the form, so that group is the one they are drawn with, and the
                // grey used elsewhere would show at once.
                QCOMPARE(strip->palette().color(group, QPalette::Text), QColor(255, 255, 255));
                for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
                    QCOMPARE(verticalGradientMismatch(strip->palette().brush(group, role), titleStops()), QString());
            }
        }
    }

    // setupUi keeps a name the widget already has; an unnamed one gets the form's.
    void rootNames()
    {
        // The name has to be set before setupUi, which assigns the form's own name only when it
        // finds none. DeviceForms covers the other case, where objects() expects the form's name
        // on the root.
        QWidget named;
        named.setObjectName(QStringLiteral("deviceWidget"));
        Ui::deviceForm ui;
        ui.setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("deviceWidget"));
        QWidget pane;
        pane.setObjectName(QStringLiteral("mine"));
        Ui::deviceRightForm right;
        right.setupUi(&pane);
        QCOMPARE(pane.objectName(), QStringLiteral("mine"));
    }

    // Style O changes nothing: the button is visible, disabled, and looks
    // as it does without the sheet.
    void backupButtonLook()
    {
        DeviceForms forms;
        forms.page->show();
        // The page must be on screen first. Before that isVisible() is false for its children, and
        // the layout has not yet given the button its final size for the images.
        QVERIFY(QTest::qWaitForWindowExposed(forms.page.get()));
        QPushButton *backup = forms.ui.btnBackup;
        QVERIFY(backup->isVisible());
        QVERIFY(!backup->isEnabled());
        const QImage withSheet = backup->grab().toImage();
        // An empty sheet removes the button's own rules only; the page's sheet stays in force for
        // both images.
        backup->setStyleSheet(QString());
        const QImage without = backup->grab().toImage();
        // Both images come from the same widget at the same size and in the same disabled state,
        // so any difference would come from the sheet.
        QCOMPARE(withSheet, without);
    }

    // The splitter's panes, the blocks' heights and the bars' buttons over
    // page sizes.
    void limits_data()
    {
        QTest::addColumn<QSize>("size");
        // Close to the smallest width the left pane allows: its 515 pixels leave the right pane
        // less than 90 of the 600.
        QTest::newRow("narrow") << QSize(600, 500);
        QTest::newRow("designed") << QSize(760, 699);
        // The upper limits matter here. The right pane stops at 690, so the left one has to take
        // the rest of the 1900 pixels.
        QTest::newRow("wide and tall") << QSize(1900, 1400);
    }
    void limits()
    {
        QFETCH(QSize, size);
        DeviceForms forms;
        forms.page->resize(size);
        forms.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(forms.page.get()));
        // The splitter does not let its children collapse, so this minimum holds even when the
        // page is narrow.
        QVERIFY(forms.ui.leftFrame->width() >= 515);
        QVERIFY(forms.ui.rightFrame->width() <= 690);
        // These bounds repeat the minimum and maximum sizes listed in properties_data(): 155 to
        // 162 for the profile block, 246 to 330 for the mileage block. Here they are measured
        // after a real layout run, where a layout in conflict with them would show.
        QVERIFY(forms.ui.frame_3->height() >= 155 && forms.ui.frame_3->height() <= 162);
        QVERIFY(forms.ui.frame_4->height() >= 246 && forms.ui.frame_4->height() <= 330);
        // The buttons have no layout, so their place inside the coloured bar is the same at each
        // page size. The geometry is relative to the bar, not to the page.
        for (QPushButton *bar : {forms.ui.btnRemove, forms.ui.btnExport})
            QCOMPARE(bar->geometry(), QRect(40, 0, 111, 21));
        forms.pane->resize(size);
        forms.pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(forms.pane.get()));
        // The table keeps to its maximum height however tall the pane is, so the extra height has
        // to go elsewhere.
        QVERIFY(forms.right.loadedMapsView->height() <= 114);
    }

    // The memory strips never take focus or input.
    void stripsTakeNoInput()
    {
        DeviceForms forms;
        forms.pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(forms.pane.get()));
        for (QLineEdit *strip : {forms.right.deviceMemLineEdit, forms.right.cardMemLineEdit}) {
            // A disabled widget does not accept focus. The pane is shown beforehand so that the
            // refusal cannot be put down to a hidden window.
            strip->setFocus();
            QVERIFY(!strip->hasFocus());
            QTest::keyClicks(strip, QStringLiteral("xy"));
            // setText leaves the cursor at the end of a line edit, so typed letters would follow
            // the word "Memory" and this check would fail.
            QVERIFY(strip->text().endsWith(QLatin1String("Memory")));
        }
    }

    // retranslateUi asks for its texts in order in the form's context, sets
    // the two unnamed buttons and the distance label's tips empty, and
    // leaves the value labels and the name edit as they are.
    void retranslate()
    {
        // The forms are built before the translator is installed, so the requests made by setupUi
        // are not recorded and the list holds those of the two explicit calls only.
        DeviceForms forms;
        QWidget *page = forms.page.get();
        // A marker in each value label makes an overwrite visible. The labels are empty in the
        // form, so without it a retranslation that cleared them could not be noticed.
        for (const char *value : kValues)
            page->findChild<QLabel *>(QLatin1String(value))->setText(QStringLiteral("kept"));
        forms.ui.deviceNameEdit->setText(QStringLiteral("kept name"));
        // Filled with stale texts for the opposite reason: these two buttons must be emptied, and
        // starting from empty would prove nothing. The tips of the distance label below are set
        // for the same purpose.
        forms.ui.btnSoftware->setText(QStringLiteral("stale"));
        forms.ui.btnMap->setText(QStringLiteral("stale"));
        forms.ui.distanceLabel->setToolTip(QStringLiteral("tip"));
        forms.ui.distanceLabel->setStatusTip(QStringLiteral("tip"));
        forms.ui.distanceLabel->setWhatsThis(QStringLiteral("tip"));
        forms.ui.distanceLabel->setAccessibleName(QStringLiteral("tip"));
        forms.ui.distanceLabel->setAccessibleDescription(QStringLiteral("tip"));

        // Notes each request as context, text and comment joined by bars, with a dash for no
        // comment, and answers with the text in angle brackets. The comparisons further down rely
        // on both.
        RecordingTranslator translator("device");
        QCoreApplication::installTranslator(&translator);
        forms.ui.retranslateUi(page);
        forms.right.retranslateUi(forms.pane.get());
        // Removed before anything is compared, so that later requests do not lengthen the list.
        // The bracketed texts remain, since removing a translator does not rewrite widgets that
        // are already filled.
        QCoreApplication::removeTranslator(&translator);

        // The whole sequence is compared, so a missing, additional or reordered request fails.
        // Leading blanks belong to the source text, which is the key for a translation: changing
        // them would detach the existing ones. Texts set empty are not requested and therefore do
        // not appear here.
        QStringList want;
        for (const char *text : {"Form", "   Device Profile", "   Device Name:", "   Model:", "   Serial #:",
                                 "   Software Version:", "Remove", "   Total Distance Driven:", "   Avg.Speed:",
                                 "   Top Speed:", "   Longest Trip (distance):", "   Longest Trip (time):",
                                 "   Avg. Trip (distance):", "   Avg. Trip (time):", "   Mileage Report", "Export",
                                 "Shop @ Zephrane", "    Check for Updates    ", "Help",
                                 "       Backup && Restore       "})
            want << QStringLiteral("deviceForm|%1|-").arg(QLatin1String(text));
        // The pane's requests follow because its retranslateUi is called second, and they carry
        // their own context. "Form" occurs in both lists and is told apart by that context alone.
        for (const char *text : {"Form", "   Address Info", "  Device Memory", "  Card Memory"})
            want << QStringLiteral("deviceRightForm|%1|-").arg(QLatin1String(text));
        QCOMPARE(translator.asked, want);

        // The brackets show that the translator's answer reached the widget with its padding
        // blanks intact. The list above proves only that the text was asked for.
        QCOMPARE(forms.ui.btnSync->text(), QStringLiteral("<    Check for Updates    >"));
        QCOMPARE(forms.ui.btnBackup->text(), QStringLiteral("<       Backup && Restore       >"));
        QCOMPARE(forms.right.cardMemLineEdit->text(), QStringLiteral("<  Card Memory>"));
        // The distance label is among these: its text has to stay although its tips are cleared by
        // the same call.
        for (const char *value : kValues)
            QCOMPARE(page->findChild<QLabel *>(QLatin1String(value))->text(), QStringLiteral("kept"));
        QCOMPARE(forms.ui.deviceNameEdit->text(), QStringLiteral("kept name"));
        QCOMPARE(forms.ui.btnSoftware->text(), QString());
        QCOMPARE(forms.ui.btnMap->text(), QString());
        QCOMPARE(forms.ui.distanceLabel->toolTip(), QString());
        QCOMPARE(forms.ui.distanceLabel->statusTip(), QString());
        QCOMPARE(forms.ui.distanceLabel->whatsThis(), QString());
        QCOMPARE(forms.ui.distanceLabel->accessibleName(), QString());
        QCOMPARE(forms.ui.distanceLabel->accessibleDescription(), QString());
        // A doubled ampersand shows one and makes no shortcut.
        QVERIFY(forms.ui.btnBackup->shortcut().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it. Without that include the meta-object code would be missing when linking.
ZW_TEST(DeviceFormsTest)
#include "tst_deviceforms.moc"
