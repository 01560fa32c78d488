// The devices dialog: its form and rows, Remove's enabling by the current
// row and by arrivals and removals, the removal through the main window's
// confirmation (the account database read with the sqlite3 shell), and
// slotsManageAllDev, which opens it for the active user.
#include "signintest.h"

#include "ZW2MainDlg.h"
#include "ZWDevicesListWidget.h"
#include "ZWStyleItemDel.h"
#include "ZWTitleBar.h"
#include "ZWTrayIcon.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <memory>

using namespace signintest;

namespace {
// Adds the software and map versions to the shared test device, so that the last two columns of
// the table have known texts to compare.
ZWUserProfile::DEVINFO listUnit(const QString &sn, bool connected)
{
    ZWUserProfile::DEVINFO dev = apptest::device(sn, 783, QStringLiteral("Roadster R500"), connected);
    dev.sSwVersion = QStringLiteral("2.31");
    dev.sMapVersion = QStringLiteral("2012.4");
    return dev;
}

// Three devices: A and C not connected, B connected.
QVector<ZWUserProfile::DEVINFO> threeListUnits()
{
    // The tests count on this order: index 1 is the connected device, and 0 and 2 can be removed.
    return {listUnit(QStringLiteral("0783A"), false), listUnit(QStringLiteral("0783B"), true), listUnit(QStringLiteral("0783C"), false)};
}

// Reads the serials from the table itself, in row order, so the result shows what the user sees
// and not what the profile holds.
QStringList serialsShown(QTreeWidget *table)
{
    QStringList out;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        out << table->topLevelItem(i)->text(ZWDevicesListWidget::SerialColumn);
    return out;
}

// A click on row's middle, as a user selects it.
void clickRow(QTreeWidget *table, int row)
{
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // table. The row must be laid out by then, which is why the callers show the dialog and wait
    // for it first.
    const QRect rect = table->visualItemRect(table->topLevelItem(row));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

QString listAccount(const QString &user)
{
    return apptest::programDir() + QStringLiteral("/profiles/") + user + QStringLiteral("/AccountSN.db");
}
} // namespace

// The dialog is mostly built directly with a main window as parent, and the tests play the other
// side: clicks on rows and buttons, and device signals sent through the manager. Where a removal
// is tested, an active profile and the account database stand behind the window, so a change can
// be followed from the row through the confirmation to the stored serials.
class DevicesListTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { apptest::freshProgramFolder(); }

    void form()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        ZWDevicesListWidget dialog(QStringLiteral("tester"), threeListUnits(), window.get());
        QCOMPARE(dialog.size(), QSize(850, 450));
        // Equal minimum and maximum sizes mean that the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.frameStyle(), int(ZWDialogBase::SmallFrame));
        // With this attribute off, closing the dialog does not count towards Qt's closing of the
        // application after its last window.
        QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.parentWidget(), window.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Devices"));
        QCOMPARE(dialog.titleBar()->height(), 42);
        QCOMPARE(dialog.titleBar()->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Devices"));

        QTreeWidget *table = dialog.table();
        QCOMPARE(table->objectName(), QString());
        QCOMPARE(table->columnCount(), 6);
        QStringList headers;
        QList<int> widths;
        // Headers and widths are collected per column and compared as lists, so a failure reports
        // the whole set. The widths add up to 795, which fits into the dialog's 850. The first
        // column has no title, as it holds the connection mark.
        for (int c = 0; c < 6; ++c) {
            headers << table->headerItem()->text(c);
            widths << table->header()->sectionSize(c);
        }
        QCOMPARE(headers, (QStringList{"", "Profile Name", "Model", "Serial #", "Software", "Map"}));
        QCOMPARE(widths, (QList<int>{30, 210, 225, 190, 80, 60}));
        QVERIFY(!table->header()->sectionsMovable());
        QVERIFY(table->header()->styleSheet().contains(QStringLiteral("border-image :url(:/Resources/header.png)")));
        QCOMPARE(table->verticalScrollBar()->objectName(), QStringLiteral("ZWScrollBar"));
        QCOMPARE(table->verticalScrollBar()->parentWidget()->objectName(), QStringLiteral("ScrollParent"));
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(table->styleSheet(),
                 QStringLiteral("QTreeWidget::item:selected {border-image:url(:/Resources/strips_selected2.png);color:black}"));
        // The cast gives null for any other delegate class, so this checks the type of the
        // delegate and not merely that there is one.
        QVERIFY(qobject_cast<ZWStyleItemDel *>(table->itemDelegate()));
        QCOMPARE(table->focusPolicy(), Qt::NoFocus);
        QCOMPARE(table->indentation(), 0);
        QVERIFY(!table->rootIsDecorated());
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        // Remove starts disabled although 0783A and 0783C could be removed, because no row has
        // been chosen yet.
        QVERIFY(!dialog.removeButton()->isEnabled());
        QCOMPARE(dialog.removeButton()->text(), QStringLiteral("Remove"));
        // The button is looked up by its object name, which differs from its text. The closing
        // test finds it in the same way.
        auto *close = dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"));
        QCOMPARE(close->text(), QStringLiteral("  Close  "));
        QCOMPARE(close->focusPolicy(), Qt::ClickFocus);
    }

    void rows()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        ZWDevicesListWidget dialog(QStringLiteral("tester"), threeListUnits(), window.get());
        QTreeWidget *table = dialog.table();
        QCOMPARE(serialsShown(table), (QStringList{"0783A", "0783B", "0783C"}));
        for (int i = 0; i < 3; ++i) {
            QTreeWidgetItem *row = table->topLevelItem(i);
            // Connection decides two things in opposite directions: the connected row is checked
            // and cannot be selected, while the others are unchecked and can be.
            const bool connected = i == 1;
            QCOMPARE(row->checkState(0), connected ? Qt::Checked : Qt::Unchecked);
            QVERIFY(!(row->flags() & Qt::ItemIsUserCheckable));
            QCOMPARE(bool(row->flags() & Qt::ItemIsSelectable), !connected);
            // The connected row stays enabled, so Qt does not grey it out and a click can still
            // make it the current row. Only its selectable flag is missing.
            QVERIFY(row->flags() & Qt::ItemIsEnabled);
            QCOMPARE(row->sizeHint(0).height(), 28);
            QCOMPARE(row->text(1), QStringLiteral("Unit ") + row->text(3));
            QCOMPARE(row->text(2), QStringLiteral("Roadster R500"));
            QCOMPARE(row->text(4), QStringLiteral("2.31"));
            QCOMPARE(row->text(5), QStringLiteral("2012.4"));
            // A brush without a picture returns a null texture, so each of the six cells must
            // carry its own background image.
            for (int c = 0; c < 6; ++c)
                QVERIFY(!row->background(c).texture().isNull());
        }
    }

    // The user cannot tick or untick a row.
    void checksAreNotTheUsers()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        ZWDevicesListWidget dialog(QStringLiteral("tester"), threeListUnits(), window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *table = dialog.table();
        // Index (0, 0) is the cell with the mark of 0783A. That row is selectable and unchecked,
        // so a click there may choose the row but must leave the mark, which reflects the
        // connection, as it was.
        const QRect check = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
        QCOMPARE(table->topLevelItem(0)->checkState(0), Qt::Unchecked);
    }

    void removeFollowsTheCurrentRow()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        ZWDevicesListWidget dialog(QStringLiteral("tester"), threeListUnits(), window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *table = dialog.table();
        clickRow(table, 1); // connected: not selectable
        QVERIFY(!table->topLevelItem(1)->isSelected());
        QVERIFY(!dialog.removeButton()->isEnabled());
        clickRow(table, 2);
        QVERIFY(table->topLevelItem(2)->isSelected());
        QVERIFY(dialog.removeButton()->isEnabled());
        // Going from 0783C back to the connected 0783B must switch Remove off again. The button
        // depends on the row that is current now, not on a removable row having been chosen
        // earlier.
        clickRow(table, 1);
        QVERIFY(!dialog.removeButton()->isEnabled());
        QVERIFY(!table->topLevelItem(1)->isSelected());
    }

    // Arrivals and removals while the dialog is open.
    void deviceChanges()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        ZWDevicesListWidget dialog(QStringLiteral("tester"), threeListUnits(), window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *table = dialog.table();
        clickRow(table, 0);
        QVERIFY(dialog.removeButton()->isEnabled());

        // The chosen unit arrives: connected now, so not to be removed.
        emit apptest::mgr()->BroardcastDevChange(DEV_IN, QStringLiteral("0783A"));
        // The signal alone brings the change: the manager's device list is not touched here. Row 0
        // is still the current one, yet Remove goes off because its unit is now connected.
        QCOMPARE(table->topLevelItem(0)->checkState(0), Qt::Checked);
        QVERIFY(!(table->topLevelItem(0)->flags() & Qt::ItemIsSelectable));
        QVERIFY(!dialog.removeButton()->isEnabled());
        QVERIFY(apptest::logCount(QStringLiteral("[ZWDevicesListWidget][BroardcastDevChange]the 0783A receive DEV_IN singal")) > 0);

        // It leaves again: Remove without a new click.
        emit apptest::mgr()->BroardcastDevChange(DEV_OFF, QStringLiteral("0783A"));
        QCOMPARE(table->topLevelItem(0)->checkState(0), Qt::Unchecked);
        QVERIFY(table->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
        // Row 0 remained current while the unit was connected. Once it can be selected again,
        // Remove comes back without any input from the user.
        QVERIFY(dialog.removeButton()->isEnabled());

        // The connected unit leaves: it can be chosen now.
        emit apptest::mgr()->BroardcastDevChange(DEV_OFF, QStringLiteral("0783B"));
        // 0783B refused selection at the start. After its DEV_OFF it behaves like any other
        // unconnected row.
        clickRow(table, 1);
        QVERIFY(table->topLevelItem(1)->isSelected());
        QVERIFY(dialog.removeButton()->isEnabled());
    }

    // Styles 1 and 2 are logged as DEV_IN and DEV_OFF even when no row has the serial. The table
    // must stay as it was in all four rows.
    void otherChangesOnlyLog_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("line"); // empty: none
        QTest::newRow("unknown serial arrives") << 1 << "0999X" << "the 0999X receive DEV_IN singal";
        QTest::newRow("unknown serial leaves") << 2 << "0999X" << "the 0999X receive DEV_OFF singal";
        // Serials are compared with regard to case: 0783b is logged but does not match row 0783B,
        // which stays checked.
        QTest::newRow("a serial in another case") << 2 << "0783b" << "the 0783b receive DEV_OFF singal";
        // The serial is known here, so it is the style that makes the dialog ignore the signal,
        // without even a log line.
        QTest::newRow("another style") << 3 << "0783B" << "";
    }
    void otherChangesOnlyLog()
    {
        QFETCH(int, style);
        QFETCH(QString, sn);
        QFETCH(QString, line);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        ZWDevicesListWidget dialog(QStringLiteral("tester"), threeListUnits(), window.get());
        const QString tag = QStringLiteral("[ZWDevicesListWidget][BroardcastDevChange]");
        // Earlier tests may have logged the same tag, so the count is taken before the signal and
        // the check asks for exactly one more line, or none.
        const int before = apptest::logCount(tag);
        emit apptest::mgr()->BroardcastDevChange(style, sn);
        QCOMPARE(apptest::logCount(tag), before + (line.isEmpty() ? 0 : 1));
        if (!line.isEmpty())
            QVERIFY(apptest::logCount(tag + line) > 0);
        QTreeWidget *table = dialog.table();
        // Only row 1 may be checked, as at the start. A wrongly matched arrival would check
        // another row, and a wrongly matched departure would clear this one.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(table->topLevelItem(i)->checkState(0), i == 1 ? Qt::Checked : Qt::Unchecked);
        QVERIFY(!(table->topLevelItem(1)->flags() & Qt::ItemIsSelectable));
    }

    // Remove asks through the main window: No keeps the row, Yes removes
    // the device and its row; the last row gone leaves Remove off.
    void removal()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), threeListUnits());
        // The serial table is emptied and refilled from the profile, so the later query lists
        // these three devices and nothing else.
        QCOMPARE(zwSqlite3(listAccount(QStringLiteral("tester")), "delete from serial;"), QByteArray());
        for (const ZWUserProfile::DEVINFO &d : active.profile().vDevices)
            active.storeSerial(d.sSn, d.sName);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        window->AddDev2List();
        window->SetCurDev(0);

        Seen seen;
        // The handler holds this variable by reference, so setting it to true further down changes
        // the reply to the next box without installing a new handler.
        bool answer = false;
        seen.onBox = [&](ZWMessageBox &) { return int(answer ? QDialog::Accepted : QDialog::Rejected); };
        ZWDevicesListWidget dialog(QStringLiteral("tester"), active.profile().vDevices, window.get());
        QStringList askedFor; // RemoveDev's user, as the window receives it
        // This listener only records the request. The removal is done by the window, which the
        // dialog reaches without any connection made in this test. value(0) gives an empty device
        // for an empty list, where indexing would fail.
        connect(&dialog, &ZWDevicesListWidget::RemoveDev, this,
                [&](QString user, QVector<ZWUserProfile::DEVINFO> &devs) { askedFor << user + QLatin1Char(':') + devs.value(0).sSn; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *table = dialog.table();

        clickRow(table, 2);
        QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
        QCOMPARE(seen.boxes.size(), 1);
        QCOMPARE(seen.boxes.first().type, int(ZWMessageBox::YES_NO_TYPE));
        QVERIFY(seen.boxes.first().text.contains(QStringLiteral("Unit 0783C")));
        // The signal names the user the dialog was created for and the device of the current row,
        // not the whole table.
        QCOMPARE(askedFor, QStringList{"tester:0783C"});
        QCOMPARE(serialsShown(table), (QStringList{"0783A", "0783B", "0783C"}));
        QCOMPARE(active.profile().vDevices.size(), 3);

        // The row is not clicked again. After No, 0783C is still the current row, so the same
        // button asks about the same device.
        answer = true;
        QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
        QCOMPARE(serialsShown(table), (QStringList{"0783A", "0783B"}));
        QCOMPARE(active.profile().vDevices.size(), 2);
        // The row, the profile entry and the stored serial must go together, so the database is
        // read from outside after the table and the profile have been checked.
        QCOMPARE(zwSqlite3(listAccount(QStringLiteral("tester")), "select sn from serial order by sn;"), QByteArray("0783A\n0783B"));

        // Removing 0783A leaves a row, but its unit is connected, so Remove has to end up disabled
        // with the table not empty.
        clickRow(table, 0);
        QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
        QCOMPARE(serialsShown(table), QStringList{"0783B"});
        // Only the connected unit is left: nothing to remove.
        QVERIFY(!dialog.removeButton()->isEnabled());
    }

    void removingTheOnlyRow()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), {listUnit(QStringLiteral("0783A"), false)});
        active.storeSerial(QStringLiteral("0783A"), QStringLiteral("Unit 0783A"));
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        Seen seen; // every box accepted
        ZWDevicesListWidget dialog(QStringLiteral("tester"), active.profile().vDevices, window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickRow(dialog.table(), 0);
        QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
        QCOMPARE(dialog.table()->topLevelItemCount(), 0);
        QVERIFY(!dialog.removeButton()->isEnabled());
        QVERIFY(active.profile().vDevices.isEmpty());
        // Without a current row nothing happens.
        dialog.onRemove();
        // Both slots are called directly, since the disabled button would not pass a click on. The
        // box count remains the 1 from the real removal, so no second question was asked.
        dialog.slotsRemoveComplete();
        QCOMPARE(seen.boxes.size(), 1);
    }

    void closingEndsOnlyTheDialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "close button";
        QTest::newRow("Escape") << "escape";
    }
    void closingEndsOnlyTheDialog()
    {
        QFETCH(QString, how);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        ZWDevicesListWidget dialog(QStringLiteral("tester"), threeListUnits(), window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Escape is sent to the dialog and Close is clicked with the mouse. Both must hide it with
        // the result Rejected.
        if (how == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Manage Devices: the dialog for the active user's own devices.
    void manageAllDevices()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), threeListUnits());
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        QStringList shown;
        QString className;
        QWidget *parent = nullptr;
        // The slot creates and runs the dialog itself, so the test can reach it only from this
        // handler. Class, parent and rows are copied out here because the dialog no longer exists
        // once the slot has returned, as the last check confirms.
        ZWDialogRunner::set([&](QDialog &d) {
            className = QLatin1String(d.metaObject()->className());
            parent = d.parentWidget();
            if (auto *list = qobject_cast<ZWDevicesListWidget *>(&d))
                shown = serialsShown(list->table());
            d.reject();
            return int(QDialog::Rejected);
        });
        window->slotsManageAllDev();
        // The handler refers to local variables of this test and must be replaced before they go
        // out of scope. It is done ahead of the checks, because a failing QCOMPARE leaves the
        // function at once.
        apptest::answerByDefault();
        QCOMPARE(className, QStringLiteral("ZWDevicesListWidget"));
        QCOMPARE(parent, window.get());
        QCOMPARE(shown, (QStringList{"0783A", "0783B", "0783C"}));
        QVERIFY(window->findChildren<ZWDevicesListWidget *>().isEmpty());
    }
};

ZW_TEST(DevicesListTest)
#include "tst_deviceslist.moc"
