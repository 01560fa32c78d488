// The "Device Information" page over a device database and an account
// database filled by the sqlite3 shell: the buttons' states through
// construction and the broadcasts, the rename and removal requests, the
// shop link, help and backup boxes, the export (log book found without
// regard to case, or the no-data box), the tips, the scroll-bar corner and
// the language change.
#include "devicetest.h"
#include "zwtestfiles.h"

#include "CTipLabel.h"
#include "MileageExportDialog.h"
#include "ZWAddOnsDel.h"
#include "ZWDeviceInfoWidget.h"
#include "ZWDeviceWidget.h"
#include "ZWDialogBoxRunner.h"
#include "ZWMessageBox.h"
#include "zwUrlOpener.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <memory>

using devicetest::mgr;
using devicetest::sqlite;

namespace {
// The record of a serial as the test database gives it, with the connection flag and drive
// replaced, so a test can choose the plugged state independently of the stored data.
ZWUserProfile::DEVINFO record(const QString &sn, bool connected, const QString &drive = QString())
{
    ZWUserProfile::DEVINFO dev = devicetest::device(sn);
    dev.bConnected = connected;
    dev.sDrv = drive;
    return dev;
}

// A box the page ran, as the seam saw it.
struct ShownBox
{
    // Stays empty when the box has no label named "msg".
    QString text;
    int type = -1;
    // Kept for comparing addresses only; the box does not outlive the call that ran it, but its
    // parent does.
    QWidget *parent = nullptr;
    // Holds the box's maximum height, not its current one. Together with minimumHeight it shows
    // whether the height is fixed: both are then equal.
    int height = 0;
    int minimumHeight = 0;
};

// The page of alice's device inside a window that stands for the main
// window, with recording stand-ins for the main window, boxes, the export
// dialog and links.
struct DevicePageFixture
{
    // The box runner is installed before the page is built, so a box raised during construction is
    // recorded too. The opener and the export runner are set on the page itself and can only
    // follow it. The lambdas keep the fixture's address, so a fixture must stay where it was
    // created.
    explicit DevicePageFixture(const ZWUserProfile::DEVINFO &dev, const QString &user = QStringLiteral("alice"))
    {
        ZWDialogBoxRunner::set([this](ZWMessageBox &box) {
            auto *msg = box.findChild<QLabel *>(QStringLiteral("msg"));
            boxes.append({msg ? msg->text() : QString(), box.type(), box.parentWidget(), box.maximumHeight(),
                          box.minimumHeight()});
            // Answers at once in place of running the box, so no test waits for a click. 1 is also
            // the value of QDialog::Accepted.
            return 1;
        });
        window.reset(new QWidget);
        window->resize(1100, 720);
        page = new ZWDeviceWidget(user, dev, &owner);
        page->setParent(window.get());
        page->resize(1100, 720);
        page->setUrlOpener(&opener);
        // Only the path and the parent are noted. The dialog is not run, and 0, the value of
        // QDialog::Rejected, is handed back.
        page->setExportRunner([this](MileageExportDialog &dialog) {
            exports << dialog.logBookPath();
            exportParents << dialog.parentWidget();
            return 0;
        });
    }
    ~DevicePageFixture()
    {
        // The page must go first. Left to the members' own destruction, which runs in reverse
        // order of declaration, the owner and the opener would be gone before the window and its
        // page. The runner is cleared last, because its lambda points to this fixture.
        window.reset();
        ZWDialogBoxRunner::set(nullptr);
    }

    // Searches the whole tree below the page. A missing child gives a warning with its name and a
    // null pointer; button(), text() and the other helpers use the result unchecked, so the
    // warning is the last hint before a crash.
    template <typename T> T *child(const char *name) const
    {
        T *found = page->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no child %s", name);
        return found;
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    // Reads the map names from column 0 in row order through the view's model, so the tests also
    // see the order in which the maps are listed.
    QStringList maps() const
    {
        QStringList names;
        QAbstractItemModel *model = child<QTableView>("loadedMapsView")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
    // Enabled state of Name, Remove, Export, Backup, Software, Map as "10010 0".
    QString states() const
    {
        // Four digits, a blank, two digits. A connected unit without updates gives "1011 00": the
        // name can be edited, Remove is off, Export and Backup are on, Software and Map are off.
        // Only the enabled state counts, so the hidden Backup button can still read 1.
        QString s;
        s += child<QLineEdit>("deviceNameEdit")->isEnabled() ? '1' : '0';
        for (const char *name : {"btnRemove", "btnExport", "btnBackup"})
            s += button(name)->isEnabled() ? '1' : '0';
        s += ' ';
        for (const char *name : {"btnSoftware", "btnMap"})
            s += button(name)->isEnabled() ? '1' : '0';
        return s;
    }

    // Owns the page, which is its child; the raw pointer below must not be deleted on its own.
    std::unique_ptr<QWidget> window;
    ZWDeviceWidget *page = nullptr;
    RecordingOwner owner;
    zwRecordingUrlOpener opener;
    QList<ShownBox> boxes;
    QStringList exports;
    QList<QWidget *> exportParents;
};

// Runs one or more statements in a single call and reports only whether they succeeded, which lets
// a test change the device data behind an open page.
bool exec(const char *sql)
{
    bool ok = false;
    sqlite(QString::fromUtf8(sql), &ok);
    return ok;
}

// A null string removes the key, while an empty one stores an empty value; exportHidden() tests
// the two as separate cases. The QSettings object is local, so its destructor writes the change
// out before a page built afterwards reads it.
void setShowMileageReport(const QString &value)
{
    QSettings conf(mgr()->appDir() + QStringLiteral("/version.conf"), QSettings::IniFormat);
    if (value.isNull())
        conf.remove(QStringLiteral("ShowMileageReport"));
    else
        conf.setValue(QStringLiteral("ShowMileageReport"), value);
}
} // namespace

// Each test builds its own DevicePageFixture. What outlives a fixture is shared: the manager with
// its unit setting, the two databases, version.conf and the tip balloon. init() and cleanup()
// reset these around every data row.
class DeviceWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Checked before the rest because the following lines use the manager's folder and
        // settings.
        QVERIFY(mgr());
        QVERIFY(devicetest::loadDevice());
        QVERIFY(devicetest::accountDatabase(QStringLiteral("alice"),
                                            {QStringLiteral("'SN1', 'My Roadster', 'tok', ''")}));
        setShowMileageReport(QString());
        mgr()->SetUnits(0);
    }
    void cleanup()
    {
        // A balloon left from one row would break the next one that expects none. Deleting a null
        // pointer does nothing, so tests without a tip are fine.
        delete CTipLabel::instance;
        setShowMileageReport(QString());
    }

    // Pins the page's static setup in one place: object names, style sheets, the table's behaviour
    // and the first figures. No window is shown, so nothing here may depend on visibility.
    void construction()
    {
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        QCOMPARE(f.page->objectName(), QStringLiteral("deviceWidget"));
        QVERIFY(f.page->autoFillBackground());
        QVERIFY(f.page->testAttribute(Qt::WA_MouseTracking));
        auto *splitter = f.child<QSplitter>("splitter");
        QCOMPARE(splitter->handleWidth(), 20);
        QCOMPARE(splitter->frameStyle(), 0);
        auto *stack = f.child<QStackedWidget>("stackedWidget");
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("deviceRightForm"));
        QCOMPARE(f.child<QLineEdit>("lineEdit")->styleSheet(),
                 QStringLiteral("QLineEdit {background-image: url(:/Resources/new_footer.png);}"));
        for (const char *bar : {"frame_5", "frame_6"})
            QCOMPARE(f.child<QFrame>(bar)->styleSheet(),
                     QStringLiteral("QFrame {background-image: url(:/Resources/new_footer.png);}"));

        // The bars below their header strips, with the page's figures.
        auto *deviceLayout = stack->currentWidget()->findChild<QVBoxLayout *>(QStringLiteral("deviceLayout"));
        auto *cardLayout = stack->currentWidget()->findChild<QVBoxLayout *>(QStringLiteral("cardLayout"));
        // Each layout holds two items, with the memory bar at index 1. The comparison with
        // deviceMemory() and cardMemory() proves that the accessors return the very bars placed on
        // the form.
        QCOMPARE(deviceLayout->count(), 2);
        QCOMPARE(deviceLayout->itemAt(1)->widget(), f.page->deviceMemory());
        QCOMPARE(cardLayout->itemAt(1)->widget(), f.page->cardMemory());
        QCOMPARE(f.page->deviceMemory()->objectName(), QStringLiteral("devMemory"));

        auto *view = f.child<QTableView>("loadedMapsView");
        QVERIFY(!view->showGrid());
        QVERIFY(!view->alternatingRowColors());
        QVERIFY(view->autoFillBackground());
        QVERIFY(view->hasAutoScroll());
        QCOMPARE(view->focusPolicy(), Qt::NoFocus);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(view->verticalHeader()->isHidden());
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(view->frameShape(), QFrame::NoFrame);
        QCOMPARE(view->horizontalHeader()->frameShape(), QFrame::NoFrame);
        // Column 1 exists in the model but is not shown; maps() therefore reads column 0 only.
        QVERIFY(view->isColumnHidden(1));
        QVERIFY(!view->horizontalHeader()->highlightSections());
        QCOMPARE(view->horizontalHeader()->sectionSize(0), 1000);
        QCOMPARE(view->horizontalHeader()->objectName(), QStringLiteral("deviceHeader"));
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" Loaded Maps"));
        QCOMPARE(view->verticalScrollBar()->objectName(), QStringLiteral("ZWScrollBar"));
        QCOMPARE(view->verticalScrollBar()->parentWidget()->objectName(), QStringLiteral("ScrollParent"));
        QVERIFY(qobject_cast<ZWAddOnsDel *>(view->itemDelegate()));

        // The account database's name wins over the unit's own, which for this serial is "Unit
        // SN1".
        QCOMPARE(f.child<QLineEdit>("deviceNameEdit")->text(), QStringLiteral("My Roadster"));
        QCOMPARE(f.text("modelLabel"), QStringLiteral("Roadster R500"));
        QCOMPARE(f.text("serialLabel"), QStringLiteral("SN1"));
        QCOMPARE(f.text("versionLabel"), QStringLiteral("3.2.1"));
        QCOMPARE(f.maps(), (QStringList{"North America", "Points of Interest"}));
        QCOMPARE(f.text("label_address"), QStringLiteral("12 Addresses"));
        QVERIFY(kittest::logCount(QStringLiteral("[ZWDeviceWidget][initSignalsAndSlots]connect BroardcastDevChange")) > 0);
    }

    // Model, serial, version and map names come from the device: plain text.
    void deviceTextIsPlain()
    {
        // The format check is the one that matters: QLabel::text() returns the raw string in
        // either case, but with the default automatic format "<b>Bold</b> Unit" would be drawn as
        // rich text.
        DevicePageFixture f(record(QStringLiteral("SN3"), true));
        for (const char *label : {"modelLabel", "serialLabel", "versionLabel"})
            QCOMPARE(f.child<QLabel>(label)->textFormat(), Qt::PlainText);
        QCOMPARE(f.text("modelLabel"), QStringLiteral("<b>Bold</b> Unit"));
        QCOMPARE(f.text("versionLabel"), QStringLiteral("<i>9</i>"));
    }

    // No row in the account's serial table: the record's own name.
    void nameWithoutSerialRow()
    {
        // init() writes an account row for SN1 only, so SN2 has none to take a name from.
        DevicePageFixture f(record(QStringLiteral("SN2"), false));
        QCOMPARE(f.child<QLineEdit>("deviceNameEdit")->text(), QStringLiteral("Unit SN2"));
    }

    // The buttons after construction: "<name><remove><export><backup> <software><map>".
    void statesAtConstruction_data()
    {
        // Without a serial only Backup follows the connection flag. With one, a connected unit
        // enables Name, Export and Backup, and an unplugged one Name and Remove, so a device can
        // be removed only while it is not connected.
        QTest::addColumn<QString>("sn");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("states");
        QTest::newRow("no serial") << "" << false << "0000 00";
        QTest::newRow("no serial, connected flag") << "" << true << "0001 00";
        QTest::newRow("connected") << "SN1" << true << "1011 00";
        QTest::newRow("not connected") << "SN2" << false << "1100 00";
    }
    void statesAtConstruction()
    {
        QFETCH(QString, sn);
        QFETCH(bool, connected);
        QFETCH(QString, states);
        DevicePageFixture f(record(sn, connected));
        QCOMPARE(f.states(), states);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Hidden even in a shown window, although the states above may report it as enabled.
        QVERIFY(f.button("btnBackup")->isHidden());
        QVERIFY(f.button("btnExport")->isVisible());
    }

    // A user without devices: nothing read but the maps query of the empty serial.
    void userWithoutDevices()
    {
        // The default record has no serial. The page must still build and leave its labels empty,
        // with "N/A" standing in for the address count.
        DevicePageFixture f(ZWUserProfile::DEVINFO{});
        QVERIFY(f.maps().isEmpty());
        QCOMPARE(f.text("label_address"), QStringLiteral("N/A Addresses"));
        for (const char *label : {"modelLabel", "serialLabel", "versionLabel", "distanceLabel", "tripLabel_4"})
            QCOMPARE(f.text(label), QString());
        QCOMPARE(f.child<QLineEdit>("deviceNameEdit")->text(), QString());
    }

    // The broadcasts in sequence; each row: style, serial, the states after it.
    void broadcasts_data()
    {
        QTest::addColumn<QString>("initialSn");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("steps"); // "dev <style> <sn>" or "update <style> <sn>"
        QTest::addColumn<QStringList>("states");
        // Style 2 brings the states of an unplugged unit and style 1 those of a connected one.
        // From "1011 00" the pair gives "1100 00" and then "1011 00" again.
        QTest::newRow("off then in")
            << "SN1" << true << QStringList{"dev 2 SN1", "dev 1 SN1"} << QStringList{"1100 00", "1011 00"};
        QTest::newRow("in while off")
            << "SN2" << false << QStringList{"dev 1 SN2", "dev 2 SN2"} << QStringList{"1011 00", "1100 00"};
        // A broadcast for a serial other than the page's own must change nothing. The connected
        // state would turn to "1100 00" if the page ignored the serial.
        QTest::newRow("other serial") << "SN1" << true << QStringList{"dev 2 SN2", "dev 2 other"}
                                      << QStringList{"1011 00", "1011 00"};
        QTest::newRow("other style") << "SN1" << true << QStringList{"dev 3 SN1", "dev 0 SN1"}
                                     << QStringList{"1011 00", "1011 00"};
        // The number is a set of bits: 2 enables Software and 4 enables Map, so 6 enables both.
        // Each broadcast replaces the earlier flags rather than adding to them, which is why 2
        // after 6 switches Map off again.
        QTest::newRow("update 6, 2, other")
            << "SN1" << true << QStringList{"update 6 SN1", "update 2 SN1", "update 6 SN2"}
            << QStringList{"1011 11", "1011 10", "1011 10"};
        // Only those two bits count. 251 is 255 - 4, every bit of a byte except the map's, and
        // gives Software on and Map off.
        QTest::newRow("update other bits") << "SN1" << true << QStringList{"update 4 SN1", "update 251 SN1"}
                                           << QStringList{"1011 01", "1011 10"};
        // The two kinds of broadcast are independent: an update does not touch the first four
        // digits, and plugging the unit in leaves both update buttons enabled.
        QTest::newRow("update leaves device states")
            << "SN2" << false << QStringList{"update 6 SN2", "dev 1 SN2"} << QStringList{"1100 11", "1011 11"};
    }
    void broadcasts()
    {
        QFETCH(QString, initialSn);
        QFETCH(bool, connected);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, states);
        DevicePageFixture f(record(initialSn, connected));
        for (int i = 0; i < steps.size(); ++i) {
            // Always three parts, so a serial in the steps must not contain a blank.
            const QStringList parts = steps.at(i).split(QLatin1Char(' '));
            if (parts.at(0) == QLatin1String("dev"))
                emit mgr()->BroardcastDevChange(parts.at(1).toInt(), parts.at(2));
            else
                emit mgr()->BroadcastUpdate(parts.at(1).toInt(), parts.at(2));
            // Checked straight after the signal without running the event loop, so the page has to
            // react within the emit itself. There must be one expected state per step, since at()
            // does not allow an index past the end.
            QCOMPARE(f.states(), states.at(i));
            QVERIFY(f.button("btnBackup")->isHidden());
        }
    }

    // DEV_IN refreshes the record from the profile and every figure but the
    // name; DEV_OFF leaves the figures shown.
    void devInRefreshes()
    {
        // The profile lists SN9 first, so the page has to look its record up by serial. The stored
        // record carries a drive and a false connection flag, and the page starts with neither a
        // drive nor a connection.
        ZWUserProfile::DEVINFO stored = record(QStringLiteral("SN2"), false, QStringLiteral("/media/unit"));
        devicetest::LentProfile profile(QStringLiteral("alice"), {record(QStringLiteral("SN9"), false), stored});
        DevicePageFixture f(record(QStringLiteral("SN2"), false));
        QCOMPARE(f.text("modelLabel"), QStringLiteral("Plinthor 5"));
        QCOMPARE(f.maps(), QStringList{"Mexico"});
        QCOMPARE(f.text("distanceLabel"), QString());
        // With no memory row for SN2 yet, the bar's total is 100.
        QCOMPARE(f.page->deviceMemory()->m_nTotal, 100);

        QVERIFY(devicetest::accountDatabase(QStringLiteral("alice"), {QStringLiteral("'SN2', 'Renamed', '', ''")}));
        // Two rival names are planted: "Renamed" in the account database and "typed" in the field.
        // The field must still read "typed" afterwards, so plugging a unit in never overwrites
        // what the user is writing.
        f.child<QLineEdit>("deviceNameEdit")->setText(QStringLiteral("typed"));
        QVERIFY(exec("UPDATE PNDs SET model = 'Plinthor 7', version = '2.0', totalpoi = 7 WHERE sn = 'SN2';"
                     "INSERT INTO LoadedMaps VALUES('SN2', 'Canada', '2020.1');"
                     "INSERT INTO Mileage VALUES('SN2', '11', '20', '30', '40', '1.5', '60', '0.75');"
                     "INSERT INTO Memory VALUES('SN2', '1024', '2048', '4096', '', '', '', '10240', '');"));
        emit mgr()->BroardcastDevChange(DEV_IN, QStringLiteral("SN2"));
        QCOMPARE(f.text("modelLabel"), QStringLiteral("Plinthor 7"));
        QCOMPARE(f.text("versionLabel"), QStringLiteral("2.0"));
        QCOMPARE(f.text("distanceLabel"), QStringLiteral("11 mi. "));
        // The trip time is stored in hours as a decimal: 0.75 * 60 = 45 minutes, shown as 0:45.
        QCOMPARE(f.text("tripLabel_4"), QStringLiteral("0:45"));
        QCOMPARE(f.maps(), (QStringList{"Mexico", "Canada"}));
        QCOMPARE(f.text("label_address"), QStringLiteral("7 Addresses"));
        // The inserted 10240 arrives as 10, that is divided by 1024.
        QCOMPARE(f.page->deviceMemory()->m_nTotal, 10);
        QCOMPARE(f.child<QLineEdit>("deviceNameEdit")->text(), QStringLiteral("typed"));
        // The flag is true although the profile's copy says false: the page sets it from the
        // broadcast. The drive, which was empty before, comes from the profile.
        QVERIFY(f.page->devInfo().bConnected);
        QCOMPARE(f.page->devInfo().sDrv, QStringLiteral("/media/unit"));

        // The data is changed before the unit goes off, so a page that wrongly read it again would
        // show "Plinthor 8" and 12 miles.
        QVERIFY(exec("UPDATE PNDs SET model = 'Plinthor 8' WHERE sn = 'SN2';"
                     "UPDATE Mileage SET driven = '12' WHERE sn = 'SN2';"));
        emit mgr()->BroardcastDevChange(DEV_OFF, QStringLiteral("SN2"));
        QCOMPARE(f.text("modelLabel"), QStringLiteral("Plinthor 7"));
        QCOMPARE(f.text("distanceLabel"), QStringLiteral("11 mi. "));
        QVERIFY(!f.page->devInfo().bConnected);
    }

    // "ShowMileageReport" "false" keeps Export hidden whatever arrives.
    void exportHidden_data()
    {
        // Only the exact text "false" hides the button. "False" does not, so the comparison is
        // case-sensitive, and a missing or empty value leaves Export visible.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("false") << "false" << true;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("False") << "False" << false;
    }
    void exportHidden()
    {
        QFETCH(QString, setting);
        QFETCH(bool, hidden);
        // Must be written before the page is built, so that the page finds the value from the
        // start.
        setShowMileageReport(setting);
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Off, in, and in again: none of the state changes that enable or disable Export may show
        // it when the setting hides it.
        for (int style : {DEV_OFF, DEV_IN, DEV_IN}) {
            emit mgr()->BroardcastDevChange(style, QStringLiteral("SN1"));
            QCOMPARE(f.button("btnExport")->isVisible(), !hidden);
        }
        // Hiding does not disable: after the last DEV_IN the button is enabled in every row, shown
        // or not.
        QVERIFY(f.button("btnExport")->isEnabled());
    }

    // Every key release sends the whole text; an arrow key sends it unchanged.
    void renameOnKeyRelease()
    {
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        auto *edit = f.child<QLineEdit>("deviceNameEdit");
        // Clearing the field from code releases no key, so nothing is sent and the recorded calls
        // begin with the first typed letter.
        edit->clear();
        QSignalSpy spy(f.page, &ZWDeviceWidget::ModifyDevName);
        QTest::keyClick(edit, Qt::Key_A);
        QTest::keyClick(edit, Qt::Key_B);
        QTest::keyClick(edit, Qt::Key_Left);
        // Shows both routes of a rename: the owner is called with serial and text, and the
        // ModifyDevName signal is emitted, three times each.
        QCOMPARE(f.owner.calls, (QStringList{"slotsModifyDevName(SN1,a)", "slotsModifyDevName(SN1,ab)",
                                              "slotsModifyDevName(SN1,ab)"}));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2).at(0).value<ZWUserProfile::DEVINFO>().sSn, QStringLiteral("SN1"));
        // More than 40 characters are not taken.
        edit->setText(QString(45, QLatin1Char('x')));
        QCOMPARE(edit->text().size(), 40);
    }

    // A name emptied while typing is sent to nobody: the device keeps its
    // last name. Finishing the field empty (Enter, or leaving it; blanks
    // count as empty) shows a box and puts the kept name back; the Remove
    // request names the device as it is named now.
    void emptyNameRefused_data()
    {
        QTest::addColumn<QString>("left");  // what the field holds when finished
        QTest::addColumn<bool>("byEnter");  // finished with Enter, else by leaving it
        QTest::newRow("emptied, Enter") << "" << true;
        QTest::newRow("emptied, left") << "" << false;
        QTest::newRow("blanks, left") << "   " << false;
    }
    void emptyNameRefused()
    {
        QFETCH(QString, left);
        QFETCH(bool, byEnter);
        // Not connected on purpose: Remove is enabled only then, and a disabled button could not
        // take the focus in the rows that leave the field.
        DevicePageFixture f(record(QStringLiteral("SN1"), false));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        auto *edit = f.child<QLineEdit>("deviceNameEdit");
        // The field needs real focus first, since "leaving it" means nothing otherwise. The focus
        // may arrive later, hence the waiting comparison.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        // Typing over the selection replaces the whole name and sends "V", "Va" and "Van". The
        // last one becomes the name to fall back to.
        QTest::keyClicks(edit, QStringLiteral("Van"));
        QCOMPARE(f.owner.calls.last(), QStringLiteral("slotsModifyDevName(SN1,Van)"));
        f.owner.calls.clear();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // The blanks row types three spaces, and their key releases must send nothing either. For
        // the empty rows this call does nothing.
        QTest::keyClicks(edit, left);
        QCOMPARE(edit->text(), left);
        QVERIFY(f.owner.calls.isEmpty());
        QVERIFY(f.boxes.isEmpty()); // no box while typing
        if (byEnter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            f.button("btnRemove")->setFocus(Qt::OtherFocusReason);
        // Exactly one box per finish. The rest of the checks read its text, type and parent from
        // the recorded entry.
        QTRY_COMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text,
                 QStringLiteral("<p align=center><font size=4><br><br>Please enter a name for your device."));
        QCOMPARE(f.boxes[0].type, int(ZWMessageBox::INFO_TYPE));
        QCOMPARE(f.boxes[0].parent, static_cast<QWidget *>(f.page));
        // The name put back is "Van", the last one sent, and not "My Roadster" from the database.
        // It is selected as a whole, so the "Bus" typed below replaces it instead of being added
        // to it.
        QCOMPARE(edit->text(), QStringLiteral("Van"));
        QCOMPARE(edit->selectedText(), QStringLiteral("Van"));
        QVERIFY(f.owner.calls.isEmpty());
        QCOMPARE(f.page->devInfo().sName, QStringLiteral("Van"));
        // Finished again with a name: no box.
        QTest::keyClicks(edit, QStringLiteral("Bus"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Still the one box from before: a field finished with a name raises none.
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.page->devInfo().sName, QStringLiteral("Bus"));
    }

    // Sync, Software and Map all lead to the same check for updates, with the serial as argument;
    // Remove goes to the owner with the user's name as well.
    void requests_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::newRow("sync") << "btnSync" << "slotsManualCheckCurUpdate(SN2)";
        QTest::newRow("software") << "btnSoftware" << "slotsManualCheckCurUpdate(SN2)";
        QTest::newRow("map") << "btnMap" << "slotsManualCheckCurUpdate(SN2)";
        QTest::newRow("remove") << "btnRemove" << "slotsRemoveDev(alice,SN2)";
    }
    void requests()
    {
        QFETCH(QString, button);
        QFETCH(QString, call);
        DevicePageFixture f(record(QStringLiteral("SN2"), false));
        // Software and Map start disabled, and a click on a disabled button does nothing. Flags 6
        // enable both. The unit is unplugged so that Remove is enabled too.
        emit mgr()->BroadcastUpdate(6, QStringLiteral("SN2"));
        QSignalSpy check(f.page, &ZWDeviceWidget::CheckforUpdate);
        QTest::mouseClick(f.page->findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(f.owner.calls, QStringList{call});
        // The three update buttons also emit CheckforUpdate once, and Remove does not.
        QCOMPARE(check.count(), call.startsWith(QLatin1String("slotsManualCheck")) ? 1 : 0);
        QVERIFY(f.boxes.isEmpty());
    }

    void helpBox()
    {
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        QTest::mouseClick(f.button("btnHelp"), Qt::LeftButton);
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].type, int(ZWMessageBox::DEVICE_HELP_TYPE));
        // The help box belongs to the window around the page, whereas the backup and no-data boxes
        // have the page itself as parent.
        QCOMPARE(f.boxes[0].parent, f.window.get());
        QCOMPARE(f.boxes[0].height, 500);
        QCOMPARE(f.boxes[0].minimumHeight, 500);
        QCOMPARE(f.boxes[0].text,
                 QStringLiteral("<p align=left><font size=4><br><br>Keep track of device information like mileage and "
                                "other stats.<br><br>See how your device memory is allocated.<br><br>Keep track of "
                                "purchased maps.<br><br>See how many addresses and POI are in the device."));
    }

    // The backup box through its seam: the button itself stays hidden.
    void backupBox()
    {
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        // click() is invoked directly because a hidden button cannot be clicked with the mouse. It
        // still has no effect on a disabled button, so the unit must be connected.
        QVERIFY(QMetaObject::invokeMethod(f.button("btnBackup"), "click"));
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].type, int(ZWMessageBox::BACKUP_RESTORE_TYPE));
        QCOMPARE(f.boxes[0].parent, f.page);
        QCOMPARE(f.boxes[0].text, QStringLiteral("<p align=center><font size=4>Backup or restore current device<br>"));
    }

    // The log book of the unit's drive, its names matched without regard to
    // case; without one, the no-data box.
    void exportLogBook_data()
    {
        // The trailing slash in the last row makes a folder with the log book's name, which must
        // not be taken for a file.
        QTest::addColumn<QString>("file"); // under the drive; empty: none
        QTest::addColumn<bool>("opened");
        QTest::newRow("as written") << "AddressBook/LogBook.abx" << true;
        QTest::newRow("other case") << "addressbook/LOGBOOK.ABX" << true;
        QTest::newRow("missing") << "" << false;
        QTest::newRow("other name") << "AddressBook/LogBook.xml" << false;
        QTest::newRow("folder of that name") << "AddressBook/LogBook.abx/" << false;
    }
    void exportLogBook()
    {
        QFETCH(QString, file);
        QFETCH(bool, opened);
        // Declared before the fixture, so the folder is still there while the page exists and is
        // removed after it.
        QTemporaryDir drive;
        if (!file.isEmpty()) {
            if (file.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir(drive.path()).mkpath(file));
            } else {
                QVERIFY(QDir(drive.path()).mkpath(QFileInfo(file).path()));
                // The content does not matter, because the export runner only notes the path and
                // never runs the dialog.
                QVERIFY(zwWriteFile(drive.filePath(file), "scrambled"));
            }
        }
        // Export is enabled only for a connected unit, so the flag has to be true for the click to
        // count.
        DevicePageFixture f(record(QStringLiteral("SN1"), true, drive.path()));
        QTest::mouseClick(f.button("btnExport"), Qt::LeftButton);
        if (opened) {
            // The path must carry the names as they are on the drive: for
            // "addressbook/LOGBOOK.ABX" the page has to hand over that spelling and not the one it
            // searches for.
            QCOMPARE(f.exports, QStringList{drive.filePath(file)});
            QCOMPARE(f.exportParents, QList<QWidget *>{f.page});
            QVERIFY(f.boxes.isEmpty());
        } else {
            QVERIFY(f.exports.isEmpty());
            QCOMPARE(f.boxes.size(), 1);
            QCOMPARE(f.boxes[0].type, int(ZWMessageBox::INFO_TYPE));
            QCOMPARE(f.boxes[0].parent, f.page);
            QCOMPARE(f.boxes[0].text, QStringLiteral("<p align=center><font size=4>There doesn't appear to be any "
                                                     "mileage data on this device.<br><br>"));
            // The failed search is logged as well as shown to the user.
            QVERIFY(kittest::logCount(QStringLiteral("[ZWDeviceWidget][onExport]can not find the ")) > 0);
        }
    }

    // A drive that a link on the unit leads off is no drive to read.
    void exportRefusesLinkOffTheDrive()
    {
        QTemporaryDir drive;
        QTemporaryDir elsewhere;
        QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("AddressBook")));
        // A proper log book exists behind the link, so the refusal is due to the link and not to a
        // missing file.
        QVERIFY(zwWriteFile(elsewhere.filePath(QStringLiteral("AddressBook/LogBook.abx")), "x"));
        // The first argument is the target and the second the link to create: AddressBook on the
        // drive points into the other folder.
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("AddressBook")),
                            drive.filePath(QStringLiteral("AddressBook"))));
        DevicePageFixture f(record(QStringLiteral("SN1"), true, drive.path()));
        QTest::mouseClick(f.button("btnExport"), Qt::LeftButton);
        QVERIFY(f.exports.isEmpty());
        // The user gets one box, just as when the log book is missing.
        QCOMPARE(f.boxes.size(), 1);
    }

    void shop_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        // Of the three rows only the https address reaches the opener. A file: address and an
        // empty one are dropped without a box.
        QTest::newRow("https") << "https://www.zephrane.com/Maps" << true;
        QTest::newRow("local folder") << "file:///tmp" << false;
        QTest::newRow("empty") << "" << false;
    }
    void shop()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        // The link is stored after the page is built, so the page has to ask its owner at the time
        // of the click.
        f.owner.links.insert(QStringLiteral("Shop"), link);
        QTest::mouseClick(f.button("btnShop"), Qt::LeftButton);
        // The owner is asked for the link in every row, including those where nothing is opened.
        QCOMPARE(f.owner.calls, QStringList{QStringLiteral("webLink(Shop)")});
        QCOMPARE(f.opener.opened, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
        QVERIFY(f.boxes.isEmpty());
    }

    // The tips follow the flags, not the buttons' enabled state.
    void tips_data()
    {
        // The style is the same set of bits as in the broadcasts: 2 for software, 4 for maps. With
        // 2 alone, Software announces an update while Map reports none. The last two rows are
        // watched objects that have no tip of their own.
        QTest::addColumn<QString>("watched");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<QString>("text"); // empty: no balloon
        QTest::newRow("software, none") << "btnSoftware" << 0 << false << "No update available";
        QTest::newRow("software, available") << "btnSoftware" << 2 << false << "Software update available";
        QTest::newRow("software, available, disabled") << "btnSoftware" << 2 << true << "Software update available";
        QTest::newRow("map, none") << "btnMap" << 2 << false << "No update available";
        QTest::newRow("map, available") << "btnMap" << 4 << false << "Map update available";
        QTest::newRow("sync") << "btnSync" << 0 << false << "For all devices";
        QTest::newRow("name edit") << "deviceNameEdit" << 0 << false << "";
        QTest::newRow("right frame") << "rightFrame" << 0 << false << "";
    }
    void tips()
    {
        QFETCH(QString, watched);
        QFETCH(int, style);
        QFETCH(bool, disable);
        QFETCH(QString, text);
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        emit mgr()->BroadcastUpdate(style, QStringLiteral("SN1"));
        auto *anchor = f.page->findChild<QWidget *>(watched);
        QVERIFY(anchor);
        // Without mouse tracking a widget gets move events only while a button is held. The event
        // below is sent directly and would hide such a gap, so the property is checked on its own.
        QVERIFY(anchor->hasMouseTracking());
        if (disable)
            anchor->setEnabled(false);
        const QPoint pos(5, 5);
        QMouseEvent move(QEvent::MouseMove, pos, anchor->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Hands the event straight to the widget, independent of the real mouse pointer and of
        // whether the widget is enabled.
        QCoreApplication::sendEvent(anchor, &move);
        if (text.isEmpty()) {
            QVERIFY(!CTipLabel::instance);
        } else {
            QVERIFY(CTipLabel::instance);
            QCOMPARE(CTipLabel::instance->text(), text);
            // The balloon hangs on the top window and not on the page or the button.
            QCOMPARE(CTipLabel::instance->parentWidget(), f.window.get());
        }
    }

    // Entering a watched object or moving over the page drops the override cursor.
    void overrideCursorDropped()
    {
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        // Override cursors form a stack. Two are pushed so that the steps can be told apart: the
        // Enter event must leave one in place, and the move over the page removes the one that
        // remains.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(f.button("btnSync"), &enter);
        QVERIFY(QApplication::overrideCursor());
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.page, &move);
        QVERIFY(!QApplication::overrideCursor());
    }

    // One corner label however often the page is shown; the scroll bar
    // starts below the header each time.
    void cornerLabel()
    {
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        auto *view = f.child<QTableView>("loadedMapsView");
        // Showing and hiding three times would pile up labels if each show added one. The search
        // covers the whole tree below the page, so a leftover anywhere is counted.
        for (int i = 0; i < 3; ++i) {
            f.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
            const QList<QLabel *> labels = f.page->findChildren<QLabel *>(QStringLiteral("moreHeader"));
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first()->parentWidget(), view->verticalScrollBar()->parentWidget());
            QCOMPARE(labels.first()->height(), 24);
            QVERIFY(labels.first()->isVisible());
            QCOMPARE(labels.first()->text(), QString());
            // Measured again after every show, since a new layout pass could move the scroll bar
            // back to the top.
            QCOMPARE(view->verticalScrollBar()->geometry().top(), view->horizontalHeader()->height());
            // Without hiding, the next show() would do nothing to a window that is already
            // visible.
            f.window->hide();
        }
    }

    // The unit setting's broadcast rewrites the mileage in the new unit.
    void unitChange()
    {
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        QCOMPARE(f.text("distanceLabel"), QStringLiteral("1234 mi. "));
        QCOMPARE(f.text("avgLabel"), QStringLiteral("39 mph "));
        // The labels are compared right after the call, so the page must follow the setting
        // without the event loop. Distance and speed change while the trip time stays at 3:45.
        mgr()->SetUnits(1);
        QCOMPARE(f.text("distanceLabel"), QStringLiteral("1987 km. "));
        QCOMPARE(f.text("avgLabel"), QStringLiteral("62 km/h "));
        QCOMPARE(f.text("tripLabel_2"), QStringLiteral("3:45"));
        mgr()->SetUnits(0);
        // Back at exactly 1234, so switching there and back loses nothing to rounding.
        QCOMPARE(f.text("distanceLabel"), QStringLiteral("1234 mi. "));
    }

    // A damaged device database: the page is built with empty figures and
    // maps and tells the user once; a damaged account database leaves the
    // unit's own name. Nothing crashes.
    void damagedDatabase_data()
    {
        QTest::addColumn<bool>("deviceDb");
        QTest::newRow("device.db") << true;
        QTest::newRow("account database") << false;
    }
    void damagedDatabase()
    {
        QFETCH(bool, deviceDb);
        const QString path = deviceDb ? devicetest::deviceDbPath()
                                      : mgr()->appDir() + QStringLiteral("/account_alice.db");
        // Made before the page, so that the page meets the damaged file on its very first read.
        // The next init() fills both databases afresh.
        const devicetest::DamagedDatabase damaged(path);
        QVERIFY(damaged.damaged());

        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        if (deviceDb) {
            // Waits up to five seconds, as the box need not have appeared by the time construction
            // ends.
            QTRY_COMPARE_WITH_TIMEOUT(f.boxes.size(), 1, 5000);
            QVERIFY2(f.boxes.at(0).text.contains(QLatin1String("cannot be read")), qPrintable(f.boxes.at(0).text));
            QVERIFY(f.boxes.at(0).text.contains(QLatin1String("device.db")));
            // The reason is the database's own, not a follow-on fault.
            QVERIFY2(f.boxes.at(0).text.contains(QLatin1String("not a database")), qPrintable(f.boxes.at(0).text));
            // "Parameter count mismatch" is what Qt's SQL module reports when a query that was
            // never prepared is executed. The first error has to reach the user instead.
            QVERIFY(!f.boxes.at(0).text.contains(QLatin1String("Parameter count")));
            QCOMPARE(f.maps(), QStringList());
            QCOMPARE(f.text("label_address"), QStringLiteral("N/A Addresses"));
            // Read again (a new POI count): no second box.
            emit mgr()->UpdatePoiNumber(QStringLiteral("SN1"));
            QCOMPARE(f.maps(), QStringList());
        } else {
            // Only the account's name for the unit is lost. The model still comes from the intact
            // device.db.
            QCOMPARE(f.child<QLineEdit>("deviceNameEdit")->text(), QStringLiteral("Unit SN1"));
            QCOMPARE(f.text("modelLabel"), QStringLiteral("Roadster R500"));
        }
        bool turned = false;
        // Gives the event loop a full turn, so that a second box waiting in the queue would appear
        // before the final count. Damage to the account database raises no box at all.
        QTimer::singleShot(0, f.page, [&] { turned = true; });
        QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);
        QCOMPARE(f.boxes.size(), deviceDb ? 1 : 0);
    }

    // A language change: the forms' texts and the address line, values kept.
    void retranslate()
    {
        DevicePageFixture f(record(QStringLiteral("SN1"), true));
        QTranslator french;
        QVERIFY(french.load(zwtest::path("ZW_DEVICE_FR_QM")));
        QCoreApplication::installTranslator(&french);
        f.page->retranslate();
        // The translator can go before the comparisons, because the labels keep the texts they
        // were given until the next retranslate().
        QCoreApplication::removeTranslator(&french);
        QCOMPARE(f.text("nameLabel"), QStringLiteral("   Nom de l'appareil :"));
        QCOMPARE(f.child<QLineEdit>("deviceMemLineEdit")->text(), QStringLiteral("  Mémoire de l'appareil"));
        QCOMPARE(f.text("label"), QStringLiteral("   Infos adresses"));
        // This line joins a stored count with a translated word, so it has to be put together
        // again: "12 Addresses" becomes "12 adresses" with the same number.
        QCOMPARE(f.text("label_address"), QStringLiteral("12 adresses"));
        QCOMPARE(f.text("modelLabel"), QStringLiteral("Roadster R500"));
        QCOMPARE(f.child<QLineEdit>("deviceNameEdit")->text(), QStringLiteral("My Roadster"));
        // With no translator installed the same call brings the source texts back, which shows
        // that it can be repeated in either direction.
        f.page->retranslate();
        QCOMPARE(f.text("nameLabel"), QStringLiteral("   Device Name:"));
        QCOMPARE(f.text("label_address"), QStringLiteral("12 Addresses"));
    }
};

ZW_TEST(DeviceWidgetTest)
#include "tst_devicewidget.moc"
