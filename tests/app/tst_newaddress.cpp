// The main window's "New Address" end to end: the add-to-address-book
// dialog over the address-book page of the selected device, the page's
// Add-POI button off while it runs, the row stored in the user's book with
// one copy per registered device (read with the sqlite3 shell), the new POI
// current in the page's tree, and a refused save telling the user through
// the window's boxes.
#include "signintest.h"

#include "QToolBoxEx.h"
#include "ZW2MainDlg.h"
#include "ZWAddressBookWidget.h"
#include "ZWNewPoiForm.h"
#include "ZWTreeWidget.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <memory>

namespace {
// The caller owns the window through the unique_ptr. In newAddress() it is declared after the
// active profile, so it is destroyed first and doesn't outlive the profile it was filled from.
std::unique_ptr<ZW2MainDlg> makeNewAddressWindow()
{
    return std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), new ZWRecordingTrayIcon);
}

QAction *newAddressAction(QWidget *window, const char *name)
{
    return window->findChild<QAction *>(QLatin1String(name));
}

// For "tester" this gives data/tester_AB.db under the program folder. The database connection that
// init() and cleanup() remove carries the same name without the extension.
QString book(const QString &user)
{
    return apptest::programDir() + QStringLiteral("/data/") + user + QStringLiteral("_AB.db");
}

// Passing the text through a QTextDocument drops the tags and decodes the entities, so the
// expected boxes can be written as plain sentences.
QString plain(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().trimmed();
}
} // namespace

class NewAddressTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        apptest::freshProgramFolder();
        // An earlier test's open book would outlive its file.
        ZWDBProxy::removeDatabase(QStringLiteral("tester_AB"));
        QFile::remove(book(QStringLiteral("tester")));
    }
    // QtTest runs this after a failed check too. The runners set by the test capture its locals by
    // reference, so they must not be called once it has returned.
    void cleanup()
    {
        apptest::answerByDefault();
        ZWDBProxy::removeDatabase(QStringLiteral("tester_AB"));
        apptest::mgr()->pActProfile = nullptr;
    }

    // name typed into the dialog; the boxes shown ("type|text"), the rows
    // stored ("SN|name|needValidate|sync") and whether the dialog ended
    // accepted.
    void newAddress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("accepted");
        // Two registered devices give three rows: one for each serial number and one under SN "1".
        // The query sorts SN as text, which puts "1" after both numbers starting with "0".
        QTest::newRow("saved") << "Corner Cafe" << QStringList{}
                               << QStringList{"0783AAA|Corner Cafe|1|1", "0801BBB|Corner Cafe|1|1",
                                              "1|Corner Cafe|1|1"}
                               << true;
        QTest::newRow("no name") << "" << QStringList{"0|Please input Address Name."} << QStringList{} << false;
    }
    void newAddress()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, rows);
        QFETCH(bool, accepted);
        apptest::ActiveProfile active(
            QStringLiteral("tester"),
            {apptest::device(QStringLiteral("0783AAA"), 800, QStringLiteral("Roadster R500")),
             apptest::device(QStringLiteral("0801BBB"), 801, QStringLiteral("Roadster R700"))});
        auto window = makeNewAddressWindow();
        window->AddDev2List();
        window->SetCurDev(0);
        auto *page = qobject_cast<ZWAddressBookWidget *>(window->toolBox()->content(0));
        QVERIFY(page);
        auto *addPoi = page->findChild<QPushButton *>(QStringLiteral("btnAddPOI"));
        // The button must be enabled beforehand, or finding it disabled during the dialog would
        // prove nothing.
        QVERIFY(addPoi && addPoi->isEnabled());

        QStringList shown;
        ZWDialogBoxRunner::set([&](ZWMessageBox &box) {
            shown << QStringLiteral("%1|%2").arg(box.type()).arg(plain(signintest::boxText(box)));
            return int(QDialog::Accepted);
        });
        QStringList seen;
        bool addPoiOff = false;
        bool overWindow = false;
        // -1 is neither Accepted nor Rejected, so it stays distinct from both if no form was run.
        int result = -1;
        // The button and the parent are sampled inside the runner because the button is expected
        // to be enabled again once the action returns.
        ZWDialogRunner::set([&](QDialog &dialog) {
            seen << QLatin1String(dialog.metaObject()->className());
            addPoiOff = !addPoi->isEnabled();
            auto *form = qobject_cast<ZWNewPoiForm *>(&dialog);
            if (!form)
                return int(QDialog::Rejected);
            overWindow = form->parentWidget() == window.get();
            form->findChild<QLineEdit *>(QStringLiteral("poiName"))->setText(name);
            form->findChild<QLineEdit *>(QStringLiteral("addressLine1"))->setText(QStringLiteral("9 Elm St"));
            form->findChild<QLineEdit *>(QStringLiteral("city"))->setText(QStringLiteral("Tustin"));
            form->findChild<QPushButton *>(QStringLiteral("btnPoiAdd"))->click();
            // A refused save leaves the form without an Accepted result, so it is ended here by
            // rejecting it. With an empty name the click shows the box and the result becomes
            // Rejected.
            if (form->result() != QDialog::Accepted)
                form->reject();
            result = form->result();
            return result;
        });

        newAddressAction(window.get(), "newPoiAct")->trigger();

        QCOMPARE(seen, QStringList{"ZWNewPoiForm"});
        QVERIFY(addPoiOff);
        QVERIFY(overWindow);
        QVERIFY(addPoi->isEnabled());
        QCOMPARE(shown, boxes);
        QCOMPARE(result == QDialog::Accepted, accepted);
        const QByteArray out =
            zwSqlite3(book(QStringLiteral("tester")), "select SN, name, needValidate, sync from addressbooks order by SN;");
        // Splitting an empty string would give a list with one empty entry, so no output is turned
        // into an empty list explicitly.
        QCOMPARE(out.isEmpty() ? QStringList() : QString::fromUtf8(out).split(QLatin1Char('\n')), rows);
        ZWTreeWidget *tree = page->tree();
        // Column 1 holds the POI's name. After a refused save the name is "", so the check passes
        // when no item is current or the current one has a name.
        QCOMPARE(tree->currentItem().isValid() && tree->currentItem().siblingAtColumn(1).data().toString() == name,
                 accepted);
    }
};

ZW_TEST(NewAddressTest)
#include "tst_newaddress.moc"
