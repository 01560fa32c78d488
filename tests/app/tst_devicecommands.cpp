// The main window's device commands: the unregistered connected devices,
// the registration run, "Add a New Device Profile", renaming (read back with
// the sqlite3 shell) and removing devices, and an unregistered unit's
// arrival.
#include "signintest.h"

#include "QToolBoxEx.h"
#include "ZW2MainDlg.h"
#include "ZWListWidget.h"
#include "ZWToolButton.h"
#include "ZWTrayIcon.h"

#include <QSignalSpy>
#include <QTextDocument>
#include <memory>

using namespace signintest;

namespace {
// Only the serial and the connected flag vary between test units. The device name the helper gives
// is "Unit " plus the serial, which the rename and arrival tests rely on in their expected texts.
ZWUserProfile::DEVINFO unit(const QString &sn, bool connected = false)
{
    return apptest::device(sn, 783, QStringLiteral("Roadster R500"), connected);
}

// Keeps the order and any repeated serial of the input, so a data row can describe a device list
// that names the same unit twice.
QVector<ZWUserProfile::DEVINFO> units(const QStringList &serials, bool connected = false)
{
    QVector<ZWUserProfile::DEVINFO> out;
    for (const QString &sn : serials)
        out << unit(sn, connected);
    return out;
}

// Reduces devices to their serials in list order, so comparing two results checks order and
// repeats as well as membership.
QStringList serials(const QVector<ZWUserProfile::DEVINFO> &devices)
{
    QStringList out;
    for (const ZWUserProfile::DEVINFO &d : devices)
        out << d.sSn;
    return out;
}

// Path of the user's account database. The tests hand it to the sqlite3 shell, so what they read
// is what really reached the disk and not a value still held in memory by the program.
QString account(const QString &user)
{
    return apptest::programDir() + QStringLiteral("/profiles/") + user + QStringLiteral("/AccountSN.db");
}

// The two notices of addNewDevice, compared with the whole box text, markup included. A change to
// the layout tags in the window's message must therefore be repeated here.
const char *const kAlready = "<p align=center><font size=4><br><br><br>Your device is already registered.";
const char *const kConnect = "<p align=center><font size=4><br><br><br>Please connect your device.";
} // namespace

// QtTest calls each slot once per row of its _data function, with init and cleanup around every
// row. The tests set the device list of the manager and the registered devices of a profile
// separately, because the difference between those two is what makes a unit unregistered. They
// then call the window's slots directly and compare window, profile and database.
class DeviceCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // The manager is shared by all rows, so its device list is emptied here as well as in cleanup.
    // A row then starts with no connected unit whatever ran before it.
    void init()
    {
        apptest::freshProgramFolder();
        forgetUser(QStringLiteral("default"));
        apptest::mgr()->SetDevList({});
    }
    void cleanup()
    {
        apptest::mgr()->SetDevList({});
        // Some rows make "default" the active user through SetActUser. The pointer is cleared
        // before that user is forgotten, so the manager carries no active profile into the next
        // row.
        apptest::mgr()->pActProfile = nullptr;
        forgetUser(QStringLiteral("default"));
    }

    // The expected lists are in the order of the connected devices, since the comparison is by
    // position. Registration order has no influence: "all registered" lists its serials the other
    // way round.
    void unregisteredList_data()
    {
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QStringList>("connected");
        QTest::addColumn<QStringList>("unregistered");
        QTest::newRow("nothing registered") << QStringList() << QStringList{"0783A", "0783B"}
                                            << QStringList{"0783A", "0783B"};
        QTest::newRow("one of two") << QStringList{"0783B"} << QStringList{"0783A", "0783B"} << QStringList{"0783A"};
        QTest::newRow("all registered") << QStringList{"0783B", "0783A"} << QStringList{"0783A", "0783B"}
                                        << QStringList();
        // A registered unit that is not connected neither appears in the result nor hides another
        // one: 0783C is ignored and 0783A is still reported.
        QTest::newRow("registered, not connected") << QStringList{"0783C"} << QStringList{"0783A"}
                                                   << QStringList{"0783A"};
        QTest::newRow("nothing connected") << QStringList{"0783C"} << QStringList() << QStringList();
        // One registration takes off one entry, the first with that serial. From 0783A, 0783B,
        // 0783A the leading 0783A goes, which leaves 0783B and then the second 0783A.
        QTest::newRow("listed twice, registered once") << QStringList{"0783A"} << QStringList{"0783A", "0783B", "0783A"}
                                                       << QStringList{"0783B", "0783A"};
    }
    void unregisteredList()
    {
        QFETCH(QStringList, registered);
        QFETCH(QStringList, connected);
        QFETCH(QStringList, unregistered);
        // The profile's units have the connected flag off while the manager's copies have it on.
        // The rows with a registered and connected unit pass only if the two are matched without
        // regard to that flag.
        apptest::ActiveProfile active(QStringLiteral("tester"), units(registered));
        apptest::mgr()->SetDevList(units(connected, true));
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        QCOMPARE(serials(window->GetUnregDevList(QStringLiteral("tester"))), unregistered);
        // A user without profile has every connected unit unregistered.
        QCOMPARE(serials(window->GetUnregDevList(QStringLiteral("nobody here"))), connected);
    }

    void registrationRun_data()
    {
        QTest::addColumn<QStringList>("connected");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("result");
        const int yes = QDialog::Accepted;
        const int no = QDialog::Rejected;
        QTest::newRow("none to register") << QStringList() << QList<int>() << QStringList() << true;
        QTest::newRow("both accepted") << QStringList{"0783A", "0783B"} << QList<int>{yes, yes}
                                       << QStringList{"0783A", "0783B"} << true;
        // The run stops at the first rejection. The second answer would be yes, but it is never
        // asked for, so 0783A is the only unit offered.
        QTest::newRow("first rejected") << QStringList{"0783A", "0783B"} << QList<int>{no, yes}
                                        << QStringList{"0783A"} << false;
        // An earlier acceptance does not rescue the result: both units are offered, and the
        // rejection of the second makes the whole run return false.
        QTest::newRow("second rejected") << QStringList{"0783A", "0783B"} << QList<int>{yes, no}
                                         << QStringList{"0783A", "0783B"} << false;
    }
    void registrationRun()
    {
        QFETCH(QStringList, connected);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, offered);
        QFETCH(bool, result);
        // The profile has no devices, so all connected units count as unregistered and are due to
        // be offered.
        apptest::ActiveProfile active(QStringLiteral("tester"), {});
        apptest::mgr()->SetDevList(units(connected, true));
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        Seen seen;
        // The dialog being answered is already in seen.dialogs, so the first one has size 1 and
        // takes answer 0. A dialog beyond the end of the answers is rejected. Only a result code
        // is returned and no button is clicked, so this test covers the order and outcome of the
        // run, not the registering itself.
        seen.onDialog = [&](QDialog &) { return answers.value(seen.dialogs.size() - 1, int(QDialog::Rejected)); };
        QCOMPARE(window->RegUnregDevs(QStringLiteral("tester")), result);
        QStringList sns;
        // Each dialog must be the register form, and the serials are gathered in the order shown,
        // so a skipped, repeated or swapped unit fails the comparison below.
        for (const Dialog &d : seen.dialogs) {
            QCOMPARE(d.className, QStringLiteral("ZWRegisterPNDForm"));
            sns << d.sn;
        }
        QCOMPARE(sns, offered);
    }

    void addNewDevice_data()
    {
        QTest::addColumn<bool>("selectedConnected");
        QTest::addColumn<QStringList>("unregistered");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("devicesAfter");
        const int yes = QDialog::Accepted;
        // A connected selected unit ends the command with the notice even though 0790NEW1 is
        // waiting to be registered. No dialog opens, and the profile keeps its one device.
        QTest::newRow("selected unit connected") << true << QStringList{"0790NEW1"} << kAlready << QList<int>() << 0 << 1;
        QTest::newRow("nothing to register") << false << QStringList() << kConnect << QList<int>() << 0 << 1;
        // The rejection of 0790NEW1 ends the run, so 0790NEW2 gets no dialog and the count stays
        // at the one device registered beforehand.
        QTest::newRow("two, first rejected") << false << QStringList{"0790NEW1", "0790NEW2"} << ""
                                             << QList<int>{int(QDialog::Rejected)} << 1 << 1;
        // One device from the setup plus two accepted registrations gives the three expected in
        // both the profile and the column.
        QTest::newRow("two registered") << false << QStringList{"0790NEW1", "0790NEW2"} << "" << QList<int>{yes, yes}
                                        << 2 << 3;
    }
    void addNewDevice()
    {
        QFETCH(bool, selectedConnected);
        QFETCH(QStringList, unregistered);
        QFETCH(QString, notice);
        QFETCH(QList<int>, answers);
        QFETCH(int, dialogs);
        QFETCH(int, devicesAfter);
        // The offline user: OK in its dialog registers without the service.
        apptest::mgr()->SetActUser(QStringLiteral("default"));
        ZWUserProfile *profile = apptest::mgr()->pActProfile;
        QVERIFY(apptest::mgr()->RegDev(QStringLiteral("default"), unit(QStringLiteral("0783OLD1"), true)));
        // The flag is set straight on the profile's entry, since the unit was registered as
        // connected for all rows. The manager's list below is built to agree with it.
        profile->vDevices.first().bConnected = selectedConnected;
        QVector<ZWUserProfile::DEVINFO> connected = units(unregistered, true);
        if (selectedConnected)
            connected.prepend(unit(QStringLiteral("0783OLD1"), true));
        apptest::mgr()->SetDevList(connected);
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        // The column has to be filled from the profile before its first entry can be made the
        // current device.
        window->AddDev2List();
        window->SetCurDev(0);

        Seen seen;
        // Accepting means clicking the dialog's own register button, because the device must
        // really enter the profile for the counts below to rise. Returning Accepted alone would
        // close the dialog without registering anything.
        seen.onDialog = [&](QDialog &dialog) {
            if (answers.value(seen.dialogs.size() - 1, int(QDialog::Rejected)) == QDialog::Accepted)
                return click(dialog, "btnRegister");
            dialog.reject();
            return int(QDialog::Rejected);
        };
        window->slotsSysAddNewDev();

        // An empty notice stands for no box at all, so an unexpected message fails the rows that
        // go through the register dialogs.
        QCOMPARE(seen.boxTexts(), notice.isEmpty() ? QStringList() : QStringList{notice});
        if (!notice.isEmpty()) {
            QCOMPARE(seen.boxes.first().type, int(ZWMessageBox::NOTICE_TYPE));
            QVERIFY(!seen.boxes.first().parent); // the window's own parent: none
        }
        QCOMPARE(seen.dialogs.size(), dialogs);
        QCOMPARE(profile->vDevices.size(), devicesAfter);
        QCOMPARE(window->deviceColumn()->count(), devicesAfter);
        // Once the command gets past the check for a connected selected unit, the selection must
        // agree with the manager's own index of the connected device, so no number is fixed here.
        if (!selectedConnected)
            QCOMPARE(window->currentDeviceIndex(), apptest::mgr()->GetConnectedDevIndex(QStringLiteral("default")));
    }

    // A rename is stored and shown everywhere; a name that is none (empty,
    // blanks) is refused and the device keeps its name.
    void rename_data()
    {
        // The stored column is the output of SQL's quote(), which puts the text in single quotes
        // and doubles those inside it. Jo's <b>car therefore reads back as 'Jo''s <b>car', and a
        // trailing blank stays visible.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("plain") << "Wagon" << QByteArray("'Wagon'");
        QTest::newRow("quote and tag") << "Jo's <b>car" << QByteArray("'Jo''s <b>car'");
        QTest::newRow("trailing blank") << "Van " << QByteArray("'Van '");
        QTest::newRow("empty") << "" << QByteArray("'Old B'");
        QTest::newRow("blanks") << "  " << QByteArray("'Old B'");
    }
    void rename()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        // Trimming only decides whether the name is refused. An accepted name is kept untrimmed,
        // so "Van " is stored and shown with its blank.
        const bool refused = name.trimmed().isEmpty();
        apptest::ActiveProfile active(QStringLiteral("tester"), units({"0783AAA", "0783BBB"}));
        QCOMPARE(zwSqlite3(account(QStringLiteral("tester")), "delete from serial;"), QByteArray());
        // The database names differ from the "Unit ..." names in the profile. After a refusal the
        // test can thus tell that each place kept its own value and that neither was copied over
        // the other.
        active.storeSerial(QStringLiteral("0783AAA"), QStringLiteral("Old A"));
        active.storeSerial(QStringLiteral("0783BBB"), QStringLiteral("Old B"));
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        window->SetCurDev(1);

        // The three texts are taken before the rename, because a refused name must leave them
        // exactly as they were.
        const QString band = window->nameBand()->text();
        const QString column = window->deviceColumn()->currentItem()->data(Qt::UserRole).toString();
        const QString kept = active.profile().vDevices.at(1).sName;

        // The unit passed in is built anew and is not the profile's entry, so the slot has to find
        // the stored device and change that one.
        window->slotsModifyDevName(unit(QStringLiteral("0783BBB")), name);
        // The band shows the name followed by one blank, so "Wagon" becomes "Wagon " and "Van "
        // ends in two blanks.
        QCOMPARE(window->nameBand()->text(), refused ? band : name + QLatin1Char(' '));
        QCOMPARE(zwSqlite3(account(QStringLiteral("tester")), "select sn, quote(name) from serial order by sn;"),
                 "0783AAA|'Old A'\n0783BBB|" + stored);
        QCOMPARE(window->deviceColumn()->currentItem()->data(Qt::UserRole).toString(), refused ? column : name);
        QCOMPARE(active.profile().vDevices.at(1).sName, refused ? kept : name);
        QCOMPARE(apptest::mgr()->GetDevName(QStringLiteral("tester"), unit(QStringLiteral("0783BBB"))),
                 refused ? kept : name);
        // The neighbouring device keeps its name, which shows that the change reached the chosen
        // entry alone.
        QCOMPARE(active.profile().vDevices.at(0).sName, QStringLiteral("Unit 0783AAA"));
    }

    void removal_data()
    {
        // The shown text is what remains after the box's rich text has been rendered. The selected
        // column is used in the rows answered yes; after No the test checks for index 0 by itself.
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("shown");  // the confirmation as the box shows it
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("renamed"); // the removed device's new name, given after its request was made
        // Removing 0783B leaves 0783A and 0783C. The selection was at 0 and ends at 1, the last
        // device left.
        QTest::newRow("the middle one") << QStringList{"0783A", "0783B", "0783C"} << QStringList{"0783B"} << true
                                        << "Remove <b>0783B profile?" << 1 << "";
        QTest::newRow("No") << QStringList{"0783A", "0783B"} << QStringList{"0783B"} << false
                            << "Remove <b>0783B profile?" << 0 << "";
        QTest::newRow("the only one") << QStringList{"0783A"} << QStringList{"0783A"} << true
                                      << "Remove <b>0783A profile?" << -1 << "";
        // For several devices the question names none of them. They are listed as 0783C, 0783A,
        // against the order of registration, so the log check can tell which order the removal
        // follows.
        QTest::newRow("several") << QStringList{"0783A", "0783B", "0783C"} << QStringList{"0783C", "0783A"} << true
                                 << "Remove select profile?" << 0 << "";
        // The request still carries the old name when the device has become "Wagon". The box must
        // show the present name, so it cannot simply repeat the one in the request.
        QTest::newRow("named as now") << QStringList{"0783A", "0783B"} << QStringList{"0783A"} << false
                                      << "Remove Wagon profile?" << 0 << "Wagon";
    }
    void removal()
    {
        QFETCH(QStringList, registered);
        QFETCH(QStringList, removed);
        QFETCH(bool, yes);
        QFETCH(QString, shown);
        QFETCH(int, selected);
        QFETCH(QString, renamed);
        QVector<ZWUserProfile::DEVINFO> devices = units(registered);
        // Every name starts with a tag. Were it put into the box unescaped, rendering would
        // swallow the <b> and the plain text would no longer match.
        for (ZWUserProfile::DEVINFO &d : devices)
            d.sName = QStringLiteral("<b>") + d.sSn;
        apptest::ActiveProfile active(QStringLiteral("tester"), devices);
        QCOMPARE(zwSqlite3(account(QStringLiteral("tester")), "delete from serial;"), QByteArray());
        for (const ZWUserProfile::DEVINFO &d : devices)
            active.storeSerial(d.sSn, d.sName);
        // The user's local address book: a master row and one copy per device.
        ZWDBProxy::initAddresDBEX(QStringLiteral("tester_AB"));
        const QString book = apptest::programDir() + QStringLiteral("/data/tester_AB.db");
        // The row with SN '1' is the master, which must survive any removal. Each device then gets
        // a copy under its own serial and a deletemust row, so both tables can be checked for
        // leftovers. All statements go to the shell in one call.
        QByteArray rows = "delete from addressbooks; delete from deletemust;"
                          "insert into addressbooks(id, name, SN) values(1, 'Home', '1');";
        for (const QString &sn : registered)
            rows += "insert into addressbooks(id, name, SN) values(1, 'Home', '" + sn.toLatin1() +
                    "'); insert into deletemust(id, pnd, deleted) values(2, '" + sn.toLatin1() + "', 0);";
        QCOMPARE(zwSqlite3(book, rows), QByteArray());

        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        window->SetCurDev(0);
        QSignalSpy complete(window.get(), &ZW2MainDlg::RemoveDevComplete);
        Seen seen;
        seen.onBox = [&](ZWMessageBox &) { return int(yes ? QDialog::Accepted : QDialog::Rejected); };
        QVector<ZWUserProfile::DEVINFO> chosen;
        // The outer loop runs over the removed serials, so the request keeps their order. The
        // entries are copies made before the rename below, which is why the first one still holds
        // its old name.
        for (const QString &sn : removed)
            for (const ZWUserProfile::DEVINFO &d : devices)
                if (d.sSn == sn)
                    chosen << d;
        if (!renamed.isEmpty())
            window->slotsModifyDevName(chosen.first(), renamed);
        // The log grows over the whole run, so its length is noted here and only lines added by
        // the removal are searched later.
        const int logLines = apptest::logLines().size();
        window->slotsRemoveDev(QStringLiteral("tester"), chosen);

        QVERIFY2(seen.boxes.size() == 1, qPrintable(seen.boxTexts().join(QStringLiteral(" | "))));
        QCOMPARE(seen.boxes.first().type, int(ZWMessageBox::YES_NO_TYPE));
        QCOMPARE(seen.boxes.first().parent, window.get());
        // The device name is escaped: the box shows it as typed.
        QVERIFY(seen.boxes.first().text.startsWith(QStringLiteral("<p align=center><font size=4><br>Remove  ")));
        // Rendering drops the tags and resolves the escapes, and simplified() turns line breaks
        // and double blanks into single blanks. What remains is the sentence a user reads.
        QTextDocument document;
        document.setHtml(seen.boxes.first().text);
        QCOMPARE(document.toPlainText().simplified(), shown);

        QStringList left = registered;
        if (yes)
            for (const QString &sn : removed)
                left.removeAll(sn);
        QCOMPARE(serials(active.profile().vDevices), left);
        // The signal comes once for the whole request, also when two devices are removed, and not
        // at all after No.
        QCOMPARE(complete.count(), yes ? 1 : 0);
        // Builds the text the shell prints, one serial per line: 0783A and 0783C left give
        // "0783A\n0783C". This fits the sorted queries because the registered serials are listed
        // in ascending order. With no device left both sides are empty.
        QByteArray expectedRows;
        for (const QString &sn : left)
            expectedRows += (expectedRows.isEmpty() ? "" : "\n") + sn.toLatin1();
        QCOMPARE(zwSqlite3(account(QStringLiteral("tester")), "select sn from serial order by sn;"), expectedRows);
        QCOMPARE(zwSqlite3(book, "select SN from addressbooks where SN <> '1' order by SN;"), expectedRows);
        QCOMPARE(zwSqlite3(book, "select pnd from deletemust order by pnd;"), expectedRows);
        QCOMPARE(zwSqlite3(book, "select count(*) from addressbooks where SN = '1';"), QByteArray("1"));
        if (!yes) {
            QCOMPARE(window->currentDeviceIndex(), 0);
            return;
        }
        // Removed in list order, then the column ends on the last device left.
        QStringList order;
        const QLatin1String marker("[deleteAllPOIBaseSN] profile: tester and SN: ");
        for (const QString &line : apptest::logLines().mid(logLines)) {
            const int at = line.indexOf(marker);
            if (at >= 0)
                order << line.mid(at + marker.size()).trimmed();
        }
        QCOMPARE(order, removed);
        QCOMPARE(window->deviceColumn()->count(), left.size());
        QCOMPARE(window->currentDeviceIndex(), selected);
        QVERIFY(window->toolBox());
        // Without devices the band falls back to a fixed text. Otherwise it shows the last
        // remaining name with its tag as typed, such as "<b>0783C " after the middle one is
        // removed.
        if (left.isEmpty())
            QCOMPARE(window->nameBand()->text(), QStringLiteral("Zephrane GPS "));
        else
            QCOMPARE(window->nameBand()->text(), QStringLiteral("<b>%1 ").arg(left.last()));
    }

    // An unregistered unit arrives: its register dialog; OK puts it in the
    // column and selects it, Escape leaves column and selection alone.
    void arrivalOfAnUnregisteredUnit_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Escape") << false;
    }
    void arrivalOfAnUnregisteredUnit()
    {
        QFETCH(bool, accept);
        apptest::mgr()->SetActUser(QStringLiteral("default"));
        QVERIFY(apptest::mgr()->RegDev(QStringLiteral("default"), unit(QStringLiteral("0783OLD1"), true)));
        QVERIFY(apptest::mgr()->RegDev(QStringLiteral("default"), unit(QStringLiteral("0783OLD2"), true)));
        auto window = apptest::mainWindow(apptest::StartUp::Dropped);
        window->AddDev2List();
        window->SetCurDev(0);
        // The tool box is remembered by address to see whether the window has put another in its
        // place. The old pointer is compared and never dereferenced, since accepting the unit
        // replaces the box.
        QToolBoxEx *box = window->toolBox();
        // The signal carries only a serial, so the unit itself must be in the manager's list
        // before the signal is sent.
        apptest::mgr()->SetDevList({unit(QStringLiteral("0790NEW1"), true)});

        Seen seen;
        seen.onDialog = [&](QDialog &dialog) {
            if (accept)
                return click(dialog, "btnRegister");
            dialog.reject();
            return int(QDialog::Rejected);
        };
        // The checks follow without running an event loop, so the register dialog has to be opened
        // and answered while the signal is being delivered.
        emit apptest::mgr()->BroardcastDevChange(DEV_IN, QStringLiteral("0790NEW1"));

        QCOMPARE(seen.dialogs.size(), 1);
        QCOMPARE(seen.dialogs.first().sn, QStringLiteral("0790NEW1"));
        QCOMPARE(seen.dialogs.first().current, QStringLiteral("Unit 0790NEW1"));
        // The two devices registered above make indexes 0 and 1. An accepted unit is appended as
        // index 2 and selected; after Escape the count stays 2 and the selection 0.
        QCOMPARE(window->deviceColumn()->count(), accept ? 3 : 2);
        QCOMPARE(window->currentDeviceIndex(), accept ? 2 : 0);
        QCOMPARE(window->toolBox() == box, !accept);
        if (accept)
            QCOMPARE(window->deviceColumn()->item(2)->data(Qt::WhatsThisRole).toString(), QStringLiteral("0790NEW1"));
    }
};

ZW_TEST(DeviceCommandsTest)
#include "tst_devicecommands.moc"
