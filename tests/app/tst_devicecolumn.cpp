// The device column and pages: the picture rule, selection (SetCurDev) with
// its name band and pages, a drag held over another device, and how the
// window follows device arrivals and removals.
#include "apptest.h"

#include "CTipLabel.h"
#include "QToolBoxEx.h"
#include "ZW2MainDlg.h"
#include "ZWDevicePicture.h"
#include "ZWDeviceWidget.h"
#include "ZWDialogBase.h"
#include "ZWListWidget.h"
#include "ZWToolButton.h"
#include "ZWTreeWidget.h"
#include "ZWWidget.h"
#include "ZWTrayIcon.h"
#include "ZWDemoDevice.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMimeData>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QStackedWidget>
#include <memory>

namespace {
// The window over the active profile's units, shown with the first unit's
// pages; null when it did not show.
std::unique_ptr<ZW2MainDlg> shownWithFirstUnit()
{
    auto window = apptest::mainWindow(apptest::StartUp::Dropped);
    window->resize(900, 600);
    window->AddDev2List();
    // Filling the column leaves no device selected (the index stays -1), so the first unit has to
    // be chosen here. The rows must exist first, hence the order.
    window->SetCurDev(0);
    window->show();
    // A null return carries the failure out, because QVERIFY expands to a plain return and cannot
    // be used in a function that returns a value. Each caller therefore checks the pointer with
    // QVERIFY before it touches the window.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// The order matters, because tests address the units by row number. The three also take different
// ways through the picture rule: 783 and 801 are found by id and give sizes 4.3 and 5, while 999
// with the name "Unknown X" matches nothing and gives blank. The list is built anew on each call,
// so a test may compare against it after the profile has changed.
QVector<ZWUserProfile::DEVINFO> threeUnits()
{
    return {apptest::device(QStringLiteral("0783AAA"), 783, QStringLiteral("Roadster R500"), true),
            apptest::device(QStringLiteral("0801BBB"), 801, QStringLiteral("Wayfarer W1")),
            apptest::device(QStringLiteral("0999CCC"), 999, QStringLiteral("Unknown X"))};
}

// The picture an item shows, as an image, for comparing with a resource.
QImage iconImage(const QIcon &icon)
{
    // Both image helpers convert to ARGB32, since QImage equality also looks at the format and two
    // equal pictures in different formats would compare as different.
    return icon.pixmap(QSize(65, 65)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const QString &file)
{
    // Through a pixmap, as the icon holds it.
    return QPixmap(file).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Markers searched for in the log to count how often the window dropped its pages and how often
// the manager activated a device. Tests take a count before the action and compare the difference,
// so entries left by earlier steps do not matter.
const char *const kSetActDev = "[ZWCtrlMgr][SetActDev]";
const char *const kClear = "[ZW2MainDlg][clearWidget]";
} // namespace

// Each slot sets up its own profile and window, but the manager behind apptest::mgr() is shared,
// so a test that changes the language or the connected devices sets it back. The profile is
// declared ahead of the window because locals are destroyed in reverse order: the window goes
// while its profile still exists. The class has Q_OBJECT inside a .cpp file, which is why the
// generated moc file is included at the end.
class DeviceColumnTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test and before every data row, so a ScreenSize.ini written
    // for one row is not meant to reach the next, where an empty column stands for no file.
    void init() { apptest::freshProgramFolder(); }

    // Pins the size of the table, so adding or removing a row also means changing this number.
    void tableHas84Rows() { QCOMPARE(ZWDevicePicture::tableRows(), 84); }

    // The rows fix the order of the sources: an id in the [Size] group of the ini, then the table
    // by id, then the table by name, then "blank". For example, 783 gives 4.3 from the table, but
    // 7 once the ini holds 783=7.
    void pictureRule_data()
    {
        QTest::addColumn<QByteArray>("screenSizeIni"); // empty: no file
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("size");
        QTest::newRow("demo unit by its id") << QByteArray() << 783 << "Roadster R500" << "4.3";
        QTest::newRow("id row") << QByteArray() << 822 << "" << "7";
        // 801 already has a row of its own, so the id decides and the model text is not needed for
        // the 5.
        QTest::newRow("id row before a name row") << QByteArray() << 801 << "Wayfarer W1" << "5";
        QTest::newRow("name row ignoring case") << QByteArray() << 1200 << "the VOYAGER max" << "7";
        QTest::newRow("first name row wins") << QByteArray() << 1200 << "Roadster Plinthor" << "4.3";
        QTest::newRow("no match: blank") << QByteArray() << 1200 << "Mystery" << "blank";
        QTest::newRow("id 0, empty model: blank") << QByteArray() << 0 << "" << "blank";
        QTest::newRow("ini before the table") << QByteArray("[Size]\n783=7\n") << 783 << "Roadster R500" << "7";
        QTest::newRow("ini adds an id") << QByteArray("[Size]\n1200=3.5\n") << 1200 << "Mystery" << "3.5";
        // An ini that exists but lacks the id must not end the search: 784=7 says nothing about
        // 783, so the table's 4.3 stands.
        QTest::newRow("ini of another id: table") << QByteArray("[Size]\n784=7\n") << 783 << "" << "4.3";
        QTest::newRow("ini outside its group: table") << QByteArray("783=7\n") << 783 << "" << "4.3";
        // The ini value is passed on as written, without being checked against the known sizes:
        // 783=9 yields "9" and not the table's 4.3.
        QTest::newRow("ini size without picture") << QByteArray("[Size]\n783=9\n") << 783 << "" << "9";
    }
    void pictureRule()
    {
        QFETCH(QByteArray, screenSizeIni);
        QFETCH(int, pid);
        QFETCH(QString, model);
        QFETCH(QString, size);
        // The write is verified because a file that silently failed to appear would turn an ini
        // row into a test of the table alone.
        if (!screenSizeIni.isEmpty())
            QVERIFY(zwWriteFile(apptest::programDir() + QStringLiteral("/ScreenSize.ini"), screenSizeIni));
        QCOMPARE(ZWDevicePicture::screenSize(apptest::programDir(), pid, model), size);
    }

    // The first four characters of the serial are read as a decimal number, so a serial such as
    // 0783AAA would give 783. The second check passes id 0, which leaves only the model name to
    // find a row; together they show that the unit is still recognised when its id is not known.
    void demoUnitIdentifiesWithARow()
    {
        // The generator's unit: its serial gives the product id.
        const int pid = QString::fromLatin1(ZWDemoDevice::kUnitSerial).left(4).toInt();
        const QString model = QStringLiteral("%1 %2").arg(QLatin1String(ZWDemoDevice::kUnitModelName),
                                                           QLatin1String(ZWDemoDevice::kUnitModelNumber));
        QVERIFY(ZWDevicePicture::tableSize(pid, model) != QLatin1String("blank"));
        QVERIFY(ZWDevicePicture::tableSize(0, model) != QLatin1String("blank"));
    }

    // A language change leaves the device's pages as the user left them:
    // the page chosen stays the one shown, in the new language.
    void languageChangeKeepsThePage_data()
    {
        // The number is both the page's index in the tool box and the index into the list of
        // French captions below, so the two orders must agree.
        QTest::addColumn<int>("page");
        QTest::newRow("Address Book") << 0;
        QTest::newRow("Additional Content") << 1;
        QTest::newRow("Device Information") << 2;
    }
    void languageChangeKeepsThePage()
    {
        QFETCH(int, page);
        // The catalogues once: the language switch loads them from there.
        static const bool installed = apptest::installTranslations(apptest::programDir());
        QVERIFY(installed);
        qApp->installTranslator(ZWCtrlMgr::appTranslator());
        apptest::ActiveProfile active(QStringLiteral("tester"), threeUnits());
        const auto window = shownWithFirstUnit();
        QVERIFY(window);
        // A QPointer throughout: pages built anew could take the old
        // pages' address.
        const QPointer<QToolBoxEx> box = window->toolBox();
        // The choice is made through the tab button so that it takes the same path as a user's
        // click. A page that is already current needs none.
        if (page != box->currentIndex())
            box->page(page)->tabButton()->click();
        QCOMPARE(box->currentIndex(), page);
        // Where each page stands once its slide has ended, as the user sees them.
        QTRY_VERIFY_WITH_TIMEOUT(box->findChildren<QPropertyAnimation *>().isEmpty(), 5000);
        // Taken only after the slide animations are gone; positions read in mid-slide would differ
        // from the later ones even if the language change moved nothing.
        const QList<int> places = apptest::pagePlaces(box.data());

        apptest::mgr()->ChangeLanguage(1);
        // Polled, because the new text may reach the button only through the event loop. The wait
        // also ensures that the checks after it look at the pages once the change has arrived, not
        // before.
        QTRY_COMPARE_WITH_TIMEOUT(box->page(page)->tabButton()->text(),
                                  QStringList({QStringLiteral("Carnet d'adresses"),
                                               QStringLiteral("Contenu suppl\u00e9mentaire"),
                                               QStringLiteral("Informations sur l'appareil")})
                                      .at(page),
                                  5000);
        QVERIFY(box);
        QCOMPARE(window->toolBox(), box.data());
        QCOMPARE(box->currentIndex(), page);
        QCOMPARE(apptest::pagePlaces(box.data()), places);
        // The language belongs to the shared manager, so it is put back for the tests that compare
        // English captions.
        apptest::mgr()->ChangeLanguage(0);
    }

    // A drag of the first unit's entry held over the second unit's picture
    // for half a second switches to the second unit's pages, and the drop
    // lands in its tree: a copy in the book, sync 0. A picture passed over on
    // the way switches nothing. A synthetic drag: the events Qt's drag
    // loop would send, by hand (offscreen runs no drag loop; the screenshot
    // program runs a real one).
    void dragHeldOverAnotherDevice()
    {
        // One entry for each of two units, told apart by SN. The book is written before the
        // profile and window exist, so the trees find it when they fill.
        QVERIFY(apptest::freshAddressBook(QStringLiteral("tester"),
                                          "insert into addressbooks(id, name, SN, poicategory, sync) "
                                          "values(1, 'Home', '0783AAA', 0, 0), (2, 'Office', '0801BBB', 0, 0);\n"));
        apptest::ActiveProfile active(QStringLiteral("tester"), threeUnits());
        const auto window = shownWithFirstUnit();
        QVERIFY(window);
        // The first unit's tree goes with its pages at the switch below.
        const QPointer<ZWTreeWidget> tree = window->toolBox()->findChild<ZWTreeWidget *>();
        // The tree fills while the event loop runs. Searching for "Home" earlier could find no
        // row, and the call to first() below needs exactly one.
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        const QModelIndexList homes = apptest::rowsNamed(tree, QStringLiteral("Home"));
        QCOMPARE(homes.size(), 1);
        // The drag events only borrow this data, so the test owns it and keeps it until after the
        // drop, by which time the switch has already removed the tree it came from.
        const std::unique_ptr<QMimeData> data(tree->mimeData({homes.first().siblingAtColumn(0)}));
        ZWListWidget *column = window->deviceColumn();
        // Item rectangles are in viewport coordinates, so the event goes to the viewport and not
        // to the list itself. The QVERIFY inside returns from the lambda alone: a failure is
        // recorded, but the test goes on to its next step.
        const auto over = [&](int row) {
            const QPoint at = column->visualItemRect(column->item(row)).center();
            const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
            QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(column->viewport(), &move);
            // Nothing lands on the column.
            QVERIFY(!move.isAccepted());
        };
        // A drag enters a widget before it moves over it, and Qt sends moves only to a widget that
        // accepted the enter. The column therefore accepts this event although it refuses every
        // move that follows.
        QDragEnterEvent enter(column->visualItemRect(column->item(2)).center(), Qt::CopyAction | Qt::MoveAction, data.get(),
                              Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(column->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        // Over the third unit for less than the hold, then on to the second:
        // only the second is asked for, a hold's time after the move.
        QSignalSpy held(column, &ZWListWidget::dragHeld);
        over(2);
        QElapsedTimer clock;
        // Started just before the move to row 1, so the elapsed time measures the hold over that
        // row.
        clock.start();
        over(1);
        // Waiting here runs the event loop, without which the hold could not run out.
        QTRY_COMPARE_WITH_TIMEOUT(window->currentDeviceIndex(), 1, 5000);
        // The 50 ms of slack allow for a timer that fires slightly early. A switch made at once,
        // without any hold, would still fail.
        QVERIFY(clock.elapsed() >= ZWListWidget::kDragHoldMs - 50);
        // A single signal, carrying row 1, shows that passing over row 2 left no second hold
        // pending that could switch later.
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.first().first().toInt(), 1);
        QCOMPARE(active.profile().sActSn, QStringLiteral("0801BBB"));

        // The second unit's tree: its own entry, not yet the dragged one.
        auto *target = window->toolBox()->findChild<ZWTreeWidget *>();
        // toolBox() already returns the second unit's pages at this point, so the search cannot
        // pick up the tree the drag started from.
        QVERIFY(target);
        QTRY_VERIFY_WITH_TIMEOUT(target->isFilled(), 60000);
        QCOMPARE(apptest::rowsNamed(target, QStringLiteral("Office")).size(), 1);
        QVERIFY(apptest::rowsNamed(target, QStringLiteral("Home")).isEmpty());
        const QPoint at = target->viewport()->rect().center();
        // The drag has moved to another widget, so it has to enter again before it can be dropped
        // there.
        QDragEnterEvent into(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &into);
        QVERIFY(into.isAccepted());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &drop);
        QVERIFY(!apptest::rowsNamed(target, QStringLiteral("Home")).isEmpty());
        // Two rows prove a copy: the original of the first unit and the new one. A move would
        // leave a single "Home:0", and a copy marked for syncing would show another number after
        // the colon.
        QCOMPARE(zwSqlite3(apptest::programDir() + QStringLiteral("/data/tester_AB.db"),
                           "select name || ':' || sync from addressbooks where name = 'Home' order by id;"),
                 QByteArray("Home:0\nHome:0"));
    }

    void columnItems()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), threeUnits());
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        ZWListWidget *column = window->deviceColumn();
        QCOMPARE(column->count(), 3);
        // The item keeps the picture's path without an ending, and the state of the row supplies
        // the rest: ".png" for an unselected device and "_d.png" for the selected one. Here 783
        // leads to devices_4.3, 801 to devices_5 and 999 to devices_blank.
        const QStringList bases = {":/Resources/devices_4.3", ":/Resources/devices_5", ":/Resources/devices_blank"};
        for (int i = 0; i < 3; ++i) {
            QListWidgetItem *item = column->item(i);
            QCOMPARE(item->data(Qt::UserRole).toString(), threeUnits().at(i).sName);
            QCOMPARE(item->data(Qt::WhatsThisRole).toString(), threeUnits().at(i).sSn);
            QCOMPARE(item->data(Qt::StatusTipRole).toString(), bases.at(i));
            QCOMPARE(item->data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter));
            // An exact comparison, so an extra flag fails too: the entries can be selected, but
            // neither dragged, edited nor dropped on.
            QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            QVERIFY(item->text().isEmpty());
            QCOMPARE(iconImage(item->icon()), resourceImage(bases.at(i) + QStringLiteral(".png")));
        }
        QVERIFY(window->nameBand());
        QCOMPARE(window->nameBand()->orientation(), int(ZWToolButton::Vertical));
        QCOMPARE(window->nameBand()->width(), 65);
        QVERIFY(window->nameBand()->text().isEmpty());
        // Filling the column must not choose a device by itself; that is left to SetCurDev or the
        // user.
        QCOMPARE(window->currentDeviceIndex(), -1);
    }

    void selectionBuildsPagesAndBand()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), threeUnits());
        // Only the second unit gets a name in the account, so the two selections below show both
        // sources of the band's text: the record's name for row 0 and the stored "Car" for row 1.
        // The band adds a space after either.
        active.storeSerial(QStringLiteral("0801BBB"), QStringLiteral("Car"));
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        window->SetCurDev(0);

        QCOMPARE(window->currentDeviceIndex(), 0);
        QCOMPARE(window->nameBand()->text(), QStringLiteral("Unit 0783AAA ")); // no serial row: the record's name
        QCOMPARE(active.profile().sActSn, QStringLiteral("0783AAA"));
        const QPointer<QToolBoxEx> box = window->toolBox();
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("ZW_Toolbox"));
        QVERIFY(box->isAnimated());
        QCOMPARE(box->count(), 3);
        QCOMPARE(window->pageStack()->count(), 1);
        QCOMPARE(window->pageStack()->currentWidget(), box.data());
        QVERIFY(window->deviceColumn()->styleSheet().contains(QStringLiteral("url(:/Resources/device1.png)")));
        QCOMPARE(iconImage(window->deviceColumn()->item(0)->icon()), resourceImage(":/Resources/devices_4.3_d.png"));

        // Another row by the user's click: the first picture comes back,
        // the band reads the account's name, new pages.
        window->deviceColumn()->setCurrentRow(1);
        QCOMPARE(window->currentDeviceIndex(), 1);
        QCOMPARE(window->nameBand()->text(), QStringLiteral("Car "));
        QCOMPARE(active.profile().sActSn, QStringLiteral("0801BBB"));
        // The old pages are on their way out; the new ones stand.
        QVERIFY(window->toolBox());
        // The two addresses can be compared because the old box is either still alive, and so
        // cannot share its address with the new one, or already gone, in which case the QPointer
        // gives null.
        QVERIFY(window->toolBox() != box.data());
        QTRY_VERIFY(!box);
        // Checked only after the old box is gone, since until its deferred deletion runs it may
        // still be counted in the stack.
        QCOMPARE(window->pageStack()->count(), 1);
        QCOMPARE(iconImage(window->deviceColumn()->item(0)->icon()), resourceImage(":/Resources/devices_4.3.png"));
        QCOMPARE(iconImage(window->deviceColumn()->item(1)->icon()), resourceImage(":/Resources/devices_5_d.png"));
    }

    // The device section holds the selected device's Device Information
    // page, which a language change re-translates.
    void devicePage()
    {
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        // The language switch loads into the program's translator.
        apptest::ProgramTranslator installed;
        apptest::ActiveProfile active(QStringLiteral("tester"), threeUnits());
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        window->SetCurDev(1);
        // The search covers the whole window, so a single result means that only the selected
        // device has such a page, not each device in the column.
        const QList<ZWDeviceWidget *> pages = window->findChildren<ZWDeviceWidget *>();
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first()->devInfo().sSn, QStringLiteral("0801BBB"));
        auto *caption = pages.first()->findChild<QLabel *>(QStringLiteral("nameLabel"));
        apptest::mgr()->ChangeLanguage(1);
        QTRY_COMPARE(caption->text(), QString::fromUtf8("   Nom de l'appareil :"));
        apptest::mgr()->ChangeLanguage(0);
        QTRY_COMPARE(caption->text(), QStringLiteral("   Device Name:"));
        window->SetCurDev(0);
        // Carries out pending deleteLater() calls at once. Otherwise the replaced page could still
        // be a child of the window and the count below would be 2.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<ZWDeviceWidget *>().size(), 1);
        QCOMPARE(window->findChild<ZWDeviceWidget *>()->devInfo().sSn, QStringLiteral("0783AAA"));
    }

    void sameRowRebuildsNothing()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), threeUnits());
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        window->SetCurDev(2);
        const QPointer<QToolBoxEx> box = window->toolBox();
        QVERIFY(box);
        const int clears = apptest::logCount(QLatin1String(kClear));
        const int activations = apptest::logCount(QLatin1String(kSetActDev));
        // Emptied on purpose, so that the serial found afterwards can only have been written by
        // the second SetCurDev(2).
        active.profile().sActSn.clear();

        window->SetCurDev(2);
        QCOMPARE(window->toolBox(), box.data());
        QCOMPARE(apptest::logCount(QLatin1String(kClear)), clears);
        // Selecting the current row again still activates the device in the manager, once, but
        // drops no pages.
        QCOMPARE(apptest::logCount(QLatin1String(kSetActDev)), activations + 1);
        QCOMPARE(active.profile().sActSn, QStringLiteral("0999CCC")); // active again
    }

    void selectionNeverReentersItself()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), threeUnits());
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        // Moving the column's row is itself a selection, as a user's click is, so SetCurDev could
        // be called back by the very signal it causes. Counting signals, page removals and
        // activations side by side shows that each call does its work once: two calls, two of
        // each.
        QSignalSpy rows(window->deviceColumn(), &QListWidget::currentRowChanged);
        const int clears = apptest::logCount(QLatin1String(kClear));
        const int activations = apptest::logCount(QLatin1String(kSetActDev));
        window->SetCurDev(1);
        window->SetCurDev(0);
        QCOMPARE(rows.count(), 2); // the column moved twice ...
        QCOMPARE(apptest::logCount(QLatin1String(kClear)), clears + 2); // ... and each call built once
        QCOMPARE(apptest::logCount(QLatin1String(kSetActDev)), activations + 2);
        // The rebuild does not select anything by itself.
        window->AddDev2List();
        QCOMPARE(apptest::logCount(QLatin1String(kClear)), clears + 2);
        QCOMPARE(window->currentDeviceIndex(), -1);
    }

    void userWithoutDevices()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), {});
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        QCOMPARE(apptest::mgr()->GetConnectedDevIndex(QStringLiteral("tester")), -1);
        // The -1 is what the manager just returned for a user with no connected device. It still
        // yields a full set of three pages and a general name in the band.
        window->SetCurDev(-1);
        QCOMPARE(window->nameBand()->text(), QStringLiteral("Zephrane GPS "));
        QCOMPARE(window->deviceColumn()->count(), 0);
        QVERIFY(window->toolBox());
        QCOMPARE(window->toolBox()->count(), 3);
        QCOMPARE(window->currentDeviceIndex(), -1);
        // A row the user does not have: only the index is kept.
        const QPointer<QToolBoxEx> box = window->toolBox();
        // Index 0 is already out of range for an empty list. The index is stored all the same, but
        // the pages built for -1 stay in place.
        window->SetCurDev(0);
        QCOMPARE(window->currentDeviceIndex(), 0);
        QVERIFY(box);
        QCOMPARE(window->toolBox(), box.data());
    }

    void noActiveProfile()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        // A precondition: with a profile left active by another test, the checks below would
        // exercise a different path.
        QVERIFY(!apptest::mgr()->pActProfile);
        window->SetCurDev(3);
        QCOMPARE(window->currentDeviceIndex(), 3);
        QVERIFY(!window->toolBox());
        ZWRecordingTrayIcon *tray = qobject_cast<ZWRecordingTrayIcon *>(window->trayIcon());
        // Called directly on the window, so a missing balloon is the window's own decision and
        // does not depend on how the manager sends the signal.
        window->BroardcastDevChange(DEV_IN, QStringLiteral("0783AAA"));
        QVERIFY(tray->balloons.isEmpty());
    }

    // The rows add up to this rule: an arrival selects the unit if the user has it and no dialog
    // is open, while a removal leaves selection and pages alone. Both show a balloon in all these
    // cases, even for the unregistered 0777ZZZ; a style that is neither shows none. A
    // selectedBefore of -1 means that nothing is selected first.
    void deviceChanges_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<bool>("dialogOpen");
        QTest::addColumn<QString>("balloon");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<bool>("pagesKept");
        QTest::newRow("arrival of the selected unit") << int(DEV_IN) << "0801BBB" << 1 << false
                                                      << "Device is connected." << 1 << true;
        QTest::newRow("arrival of another unit") << int(DEV_IN) << "0999CCC" << 1 << false
                                                 << "Device is connected." << 2 << false;
        QTest::newRow("arrival with nothing selected") << int(DEV_IN) << "0783AAA" << -1 << false
                                                       << "Device is connected." << 0 << false;
        QTest::newRow("arrival during a dialog") << int(DEV_IN) << "0999CCC" << 1 << true
                                                 << "Device is connected." << 1 << true;
        QTest::newRow("arrival of an unregistered unit") << int(DEV_IN) << "0777ZZZ" << 1 << false
                                                         << "Device is connected." << 1 << true;
        QTest::newRow("removal of the selected unit") << int(DEV_OFF) << "0801BBB" << 1 << false
                                                      << "Device is disconnected." << 1 << true;
        QTest::newRow("removal of another unit") << int(DEV_OFF) << "0783AAA" << 1 << false
                                                 << "Device is disconnected." << 1 << true;
        QTest::newRow("another style") << 3 << "0783AAA" << 1 << false << "" << 1 << true;
    }
    void deviceChanges()
    {
        QFETCH(int, style);
        QFETCH(QString, sn);
        QFETCH(int, selectedBefore);
        QFETCH(bool, dialogOpen);
        QFETCH(QString, balloon);
        QFETCH(int, selectedAfter);
        QFETCH(bool, pagesKept);

        apptest::ActiveProfile active(QStringLiteral("tester"), threeUnits());
        ZWRecordingTrayIcon *tray = nullptr;
        auto window = apptest::mainWindow(apptest::StartUp::Dropped, &tray);
        window->AddDev2List();
        // Without a selection there are no pages yet, so box stays null. That row expects
        // pagesKept to be false, which the null test in the comparison below delivers.
        if (selectedBefore >= 0)
            window->SetCurDev(selectedBefore);
        const QPointer<QToolBoxEx> box = window->toolBox();
        const int clears = apptest::logCount(QLatin1String(kClear));
        // The dialog is never shown; that it exists is enough to hold back the switch to the
        // arriving unit.
        std::unique_ptr<ZWDialogBase> dialog(dialogOpen ? new ZWDialogBase : nullptr);

        // The broadcast, as the manager sends it, with the unit in the list
        // of connected devices (an unregistered one is offered for
        // registration, which the default answer leaves with Escape).
        apptest::mgr()->SetDevList({apptest::device(sn, 783, QStringLiteral("Roadster R500"), true)});
        emit apptest::mgr()->BroardcastDevChange(style, sn);
        apptest::mgr()->SetDevList({});

        // Nothing is waited for after the signal, so the window must have finished handling it by
        // the time emit returns.
        QCOMPARE(apptest::balloonsShown(*tray), apptest::windowBalloons(balloon));
        QCOMPARE(window->currentDeviceIndex(), selectedAfter);
        QCOMPARE(window->deviceColumn()->currentRow(), selectedAfter);
        QCOMPARE(box && window->toolBox() == box.data(), pagesKept);
        // A second, independent sign that the pages were kept: the box is the same object and no
        // removal was logged in between.
        QCOMPARE(apptest::logCount(QLatin1String(kClear)) == clears, pagesKept);
        // An arrival adds no row, not even for a unit the user has not registered.
        QCOMPARE(window->deviceColumn()->count(), 3);
        if (selectedAfter >= 0)
            QCOMPARE(active.profile().sActSn, threeUnits().at(selectedAfter).sSn);
    }

    void tooltipNamesOtherDevices()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), threeUnits());
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        window->SetCurDev(0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ZWListWidget *column = window->deviceColumn();
        // Reads the static pointer anew on each call, so the polling below notices a label created
        // after the mouse move. No label reads as an empty text.
        auto tipText = []() { return CTipLabel::instance ? CTipLabel::instance->text() : QString(); };
        const QRect second = column->visualItemRect(column->item(1));
        QMouseEvent move(QEvent::MouseMove, QPointF(second.center()), QPointF(column->viewport()->mapToGlobal(second.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(column->viewport(), &move);
        QTRY_COMPARE(tipText(), QStringLiteral("Unit 0801BBB"));

        // Over the active device: no new tip.
        delete CTipLabel::instance;
        const QRect first = column->visualItemRect(column->item(0));
        QMouseEvent over(QEvent::MouseMove, QPointF(first.center()), QPointF(column->viewport()->mapToGlobal(first.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(column->viewport(), &over);
        QCOMPARE(tipText(), QString());
    }
};

ZW_TEST(DeviceColumnTest)
#include "tst_devicecolumn.moc"
