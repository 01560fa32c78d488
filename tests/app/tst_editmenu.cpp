// The Edit menu end to end: the real window and its real address-book
// pages over a local book of the active user. Select All, Copy, Paste on
// another device's page, Cut, and the focus rule, each through the
// window's actions as the pages enable them.
#include "apptest.h"

#include "QToolBoxEx.h"
#include "ZW2MainDlg.h"
#include "ZWAddressBookWidget.h"
#include "ZWTreeWidget.h"
#include "ZWTrayIcon.h"
#include "zwsqliteshell.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace {

QAction *action(ZW2MainDlg *window, const char *name)
{
    return window->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// The user's local book afresh with one POI, "Home" in Florida: its
// template row and the copies of the two devices.
bool freshBook()
{
    QByteArray sql;
    for (const char *sn : {"1", "0783AAA", "0801BBB"})
        sql += QByteArray("insert into addressbooks values(1,0,'Home',1,'1 Ocean Dr','Apt 2','Miami','FL',"
                          "'United States','33139','555-0100',0,0,NULL,NULL,0,0,0,'")
               + sn + "','');\n";
    return apptest::freshAddressBook(QStringLiteral("tester"), sql);
}

ZWAddressBookWidget *currentPage(ZW2MainDlg *window)
{
    return window->toolBox() ? qobject_cast<ZWAddressBookWidget *>(window->toolBox()->content(0)) : nullptr;
}

QWidget *pane(ZWAddressBookWidget *page)
{
    return page->findChild<QWidget *>(QStringLiteral("addPOIForm"));
}

QLineEdit *field(ZWAddressBookWidget *page, const char *name)
{
    return pane(page)->findChild<QLineEdit *>(QLatin1String(name));
}

QStringList fields(ZWAddressBookWidget *page)
{
    QStringList out;
    for (const char *name : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone"})
        out << field(page, name)->text();
    return out;
}

QModelIndex itemNamed(ZWAddressBookWidget *page, const QString &name)
{
    return apptest::rowsNamed(page->tree(), name).value(0).siblingAtColumn(0);
}
} // namespace

class EditMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        apptest::freshProgramFolder();
        QVERIFY(freshBook());
    }
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    // Select All, then Copy on one device's page, Paste into a new address
    // on the other device's page, Cut there.
    void copyPasteCutAcrossDevices()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"),
                                      {apptest::device(QStringLiteral("0783AAA"), 783, QStringLiteral("Roadster R500")),
                                       apptest::device(QStringLiteral("0801BBB"), 801, QStringLiteral("Wayfarer W1"))});
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        window->AddDev2List();
        window->SetCurDev(0);
        // Held as a QPointer: the switch below deletes the page, and a new
        // page may take its address.
        QPointer<ZWAddressBookWidget> first = currentPage(window.get());
        QVERIFY(first);
        QCOMPARE(first->devInfo().sSn, QStringLiteral("0783AAA"));
        first->tree()->setCurrentItem(itemNamed(first, QStringLiteral("Home")));
        QCOMPARE(fields(first), QStringList({"Home", "1 Ocean Dr", "Apt 2", "Miami", "33139", "555-0100"}));

        // Viewing offers Select All only; Select All then offers Copy.
        QVERIFY(action(window.get(), "selectAllAct")->isEnabled());
        QVERIFY(!action(window.get(), "copyAct")->isEnabled());
        action(window.get(), "selectAllAct")->trigger();
        QVERIFY(window->bSelectAll());
        QCOMPARE(field(first, "edtAddress1")->selectedText(), QStringLiteral("1 Ocean Dr"));
        QVERIFY(action(window.get(), "copyAct")->isEnabled());
        QVERIFY(!action(window.get(), "cutAct")->isEnabled());
        action(window.get(), "copyAct")->trigger();
        const QString text = QStringLiteral("Home\n1 Ocean Dr\nApt 2\nMiami\n9\n33139\n0\n555-0100\n");
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(window->sCopyText(), text);
        QCOMPARE(window->copyFields().value(QStringLiteral("cbStateType")), QStringLiteral("9"));

        // The other device: a new address, whose editing offers Paste.
        window->SetCurDev(1);
        ZWAddressBookWidget *second = currentPage(window.get());
        QVERIFY(second);
        QVERIFY(!first);
        QCOMPARE(second->devInfo().sSn, QStringLiteral("0801BBB"));
        second->findChild<QPushButton *>(QStringLiteral("btnAddPOI"))->click();
        QCOMPARE(field(second, "edtName")->text(), QStringLiteral("Name"));
        QVERIFY(action(window.get(), "pasteAct")->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("not read"));
        action(window.get(), "pasteAct")->trigger();
        QCOMPARE(fields(second), QStringList({"Home", "1 Ocean Dr", "Apt 2", "Miami", "33139", "555-0100"}));
        auto *states = pane(second)->findChild<QComboBox *>(QStringLiteral("cbStateType"));
        QCOMPARE(states->currentText(), QStringLiteral("FL"));

        // Select All while editing offers Cut, which copies again and empties
        // the fields; Paste follows the clipboard.
        field(second, "edtName")->setText(QStringLiteral("Beach"));
        action(window.get(), "selectAllAct")->trigger();
        QVERIFY(action(window.get(), "cutAct")->isEnabled());
        QGuiApplication::clipboard()->clear();
        action(window.get(), "cutAct")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Beach\n1 Ocean Dr\nApt 2\nMiami\n9\n33139\n0\n555-0100\n"));
        QCOMPARE(fields(second), QStringList({"", "", "", "", "", ""}));
        QCOMPARE(states->currentText(), QStringLiteral("AL"));
        QVERIFY(action(window.get(), "pasteAct")->isEnabled());
        QCOMPARE(window->copyFields().value(QStringLiteral("name")), QStringLiteral("Beach"));
    }

    // The focus leaving a POI field ends the select-all through the page.
    void focusEndsTheSelectAll()
    {
        apptest::ActiveProfile active(QStringLiteral("tester"), {});
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        window->SetCurDev(-1);
        ZWAddressBookWidget *page = currentPage(window.get());
        QVERIFY(page);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        page->tree()->setCurrentItem(itemNamed(page, QStringLiteral("Home")));
        action(window.get(), "selectAllAct")->trigger();
        QVERIFY(window->bSelectAll());
        QTRY_COMPARE(QApplication::focusWidget(), pane(page)->findChild<QWidget *>(QStringLiteral("btnSave")));
        page->tree()->setFocus();
        QTRY_VERIFY(!window->bSelectAll());
        QVERIFY(!field(page, "edtCity")->hasSelectedText());
        // Viewing again: Select All only.
        QVERIFY(action(window.get(), "selectAllAct")->isEnabled());
        QVERIFY(!action(window.get(), "copyAct")->isEnabled());
        QVERIFY(!action(window.get(), "pasteAct")->isEnabled());
    }
};

ZW_TEST(EditMenuTest)
#include "tst_editmenu.moc"
