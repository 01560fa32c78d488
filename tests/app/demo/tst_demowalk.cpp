// The README's demo walk, end to end, on the real main window and control
// manager: the demo unit and phone made by the generator with the options
// tools/run.sh gives, a clean program folder set offline as run.sh sets it,
// the welcome box, Cancel at login, OK in the register dialog of each demo
// device, Sync on the unit and on the phone (their entries reach the trees),
// an edited name synced back to the unit, a new address that waits for its
// validation offline and reaches both devices once the geocoder (the
// stand-in) answers (the unit read with the stock sqlite3 shell, the phone's
// .abx book with xmllint), the mileage export (the CSV file judged), and a
// restart over the same folders that keeps it all. Boxes and dialogs are answered through
// the program's seams, never by a timer.
#include "apptest.h"
#include "ctrlweb.h"
#include "demowalk.h"
#include "signintest.h"

#include "BackupProgressbar.h"
#include "MileageExportDialog.h"
#include "QToolBoxEx.h"
#include "ZW2MainDlg.h"
#include "ZWAddressBookWidget.h"
#include "ZWConfigureMgr.h"
#include "ZWDeviceWidget.h"
#include "ZWDemoDevice.h"
#include "ZWListWidget.h"
#include "ZWNewPoiForm.h"
#include "ZWPreferencesForm.h"
#include "ZWTrayMenu.h"
#include "ZWToolButton.h"
#include "ZWTreeWidget.h"
#include "ZWWidget.h"
#include "ZwTrayMain.h"
#include "zwUrlOpener.h"
#include "zwsqliteshell.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTextDocument>
#include <memory>

namespace {
const QString kUnitRoot = zwtest::path("ZW_DEMO_ROOT", "/demo-device");
const QString kPhoneRoot = zwtest::path("ZW_DEMO_ROOT", "/demo-phone");
const QString kDocuments = zwtest::path("ZW_DEMO_ROOT", "/documents");

using demowalk::optionValue;

QString plain(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().simplified();
}

// The user's local address book through the stock shell.
QStringList localQuery(const QByteArray &sql)
{
    return demowalk::query(apptest::programDir() + QStringLiteral("/data/default_AB.db"), sql);
}

// Local rows of a device synchronised with it (sync 2).
QString syncedRows(const QString &serial)
{
    return localQuery("select count(*) from addressbooks where SN = '" + serial.toLatin1() + "' and sync = 2;").value(0);
}

// The unit's database through the stock shell: one text per output line.
// Its texts end in a NUL character, as the unit stores them: compare
// substr(Name, 1, length(Name)) (the length stops at the NUL).
QStringList unitQuery(const QByteArray &sql)
{
    return demowalk::query(kUnitRoot + QStringLiteral("/uds/UDS-Test32.edb"), sql);
}

// xmllint's answer to an XPath expression on the phone's book.
QString phoneBook(const QString &xpath)
{
    return demowalk::phoneBook(kPhoneRoot, xpath);
}

// The POI names of a page's tree.
QStringList treeNames(ZWTreeWidget *tree)
{
    QStringList names;
    const QAbstractItemModel *rows = tree->model();
    QModelIndexList open;
    for (int i = 0; i < rows->rowCount(); ++i)
        open << rows->index(i, 0);
    while (!open.isEmpty()) {
        const QModelIndex item = open.takeFirst();
        if (tree->itemType(item) == ZWTreeWidget::ET_POIItem)
            names << item.siblingAtColumn(1).data().toString();
        for (int i = 0; i < rows->rowCount(item); ++i)
            open << rows->index(i, 0, item);
    }
    names.sort();
    return names;
}

// The row of the device column that holds serial.
int columnRow(ZW2MainDlg &window, const QString &serial)
{
    for (int i = 0; i < window.deviceColumn()->count(); ++i)
        if (window.deviceColumn()->item(i)->data(Qt::WhatsThisRole).toString() == serial)
            return i;
    return -1;
}

ZWAddressBookWidget *addressBookPage(ZW2MainDlg &window)
{
    return window.toolBox() ? qobject_cast<ZWAddressBookWidget *>(window.toolBox()->content(0)) : nullptr;
}

// A user's press on a tree entry's name.
void press(ZWTreeWidget *tree, const QModelIndex &item)
{
    tree->expandAll();
    tree->scrollTo(item);
    const QRect cell = tree->visualRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(tree->header()->sectionPosition(1) + 10, cell.center().y()));
    QCoreApplication::processEvents();
}
} // namespace

class DemoWalkTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ZW2MainDlg> m_window;
    zwRecordingUrlOpener m_opener;
    QStringList m_options;
    QString m_phoneSerial;

    // The boxes the walk saw, plain text, in order.
    QStringList m_boxes;

    void startWindow()
    {
        m_window = std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), new ZWRecordingTrayIcon);
        m_window->resize(900, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get())); // the start-up events run meanwhile
    }

    // Sync on the selected device's page, answering OK to the question and
    // to the boxes after the run; the boxes shown, the question first.
    QStringList sync(ZWAddressBookWidget *page)
    {
        m_boxes.clear();
        auto *button = page->findChild<QPushButton *>(QStringLiteral("btnSync1"));
        if (!button || !button->isEnabled())
            return {QStringLiteral("<no Sync button>")};
        button->click();
        if (!button->isEnabled())
            m_boxes << QStringLiteral("<Sync button left off>");
        return m_boxes;
    }
    QStringList syncCompleted(const QString &device)
    {
        return {QStringLiteral("Sync addresses to %1?").arg(device), QStringLiteral("Sync has been completed.")};
    }

private slots:
    void initTestCase()
    {
        // The demo devices as run.sh makes them, attached before the
        // manager starts.
        m_options = demowalk::runShDemoOptions();
        QVERIFY2(optionValue(m_options, "--entries") > 0 && optionValue(m_options, "--phone-abx") > 0,
                 qPrintable(m_options.join(QLatin1Char(' '))));
        QVERIFY(m_options.contains(QStringLiteral("--logbook")));
        QDir(kUnitRoot).removeRecursively();
        QDir(kPhoneRoot).removeRecursively();
        QProcess generator;
        generator.start(zwtest::path("ZW_DEMO_GENERATOR"), m_options + QStringList{kUnitRoot, kPhoneRoot});
        QVERIFY(generator.waitForFinished(120000));
        QCOMPARE(generator.exitCode(), 0);
        qputenv("ZW_DEVICE_ROOTS", QFile::encodeName(kUnitRoot + QLatin1Char(':') + kPhoneRoot));

        // A clean program folder, offline, as run.sh leaves it.
        const QString dir = qEnvironmentVariable("ZW_PROGRAM_DIR");
        for (const char *sub : {"/profiles", "/data", "/Backups"})
            QDir(dir + QLatin1String(sub)).removeRecursively();
        for (const char *file : {"/version.conf", "/ScreenSize.ini"})
            QFile::remove(dir + QLatin1String(file));
        QVERIFY(apptest::installTrayFiles(dir));
        // The reports go to the documents folder the desktop names.
        QDir(kDocuments).removeRecursively();
        QVERIFY(QDir().mkpath(kDocuments));
        QVERIFY(zwWriteFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
                            "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(kDocuments) + "\"\n"));

        // ZwTray's own start-up steps on the application (ZwTrayMain runs
        // the same before it builds the window). The test's waits are not
        // the program's loop: closing a window must not end them.
        prepareApplication(*qApp);
        BackupProgressbar::installAsBackupRunner();
        QApplication::setQuitOnLastWindowClosed(false);
        apptest::mgr()->setUrlOpener(&m_opener);
        m_phoneSerial = QString::fromLatin1(ZWDemoDevice::kPhoneSerial);
        QTRY_COMPARE_WITH_TIMEOUT(apptest::mgr()->GetDevList().size(), 2, 30000);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        if (ZWCtrlMgr *mgr = ZWCtrlMgr::getInstance())
            mgr->setUrlOpener(nullptr);
    }

    void walk()
    {
        const QString unit = QString::fromLatin1(ZWDemoDevice::kRunUnitSerial);
        const int unitEntries = optionValue(m_options, "--entries");
        const int phoneEntries = optionValue(m_options, "--phone-abx");

        // First start: the welcome box, the login dialog left with Cancel
        // (the offline profile "default"), a register dialog for each demo
        // device answered OK.
        signintest::Seen seen;
        seen.onBox = [this](ZWMessageBox &box) {
            m_boxes << plain(signintest::boxText(box));
            return int(QDialog::Accepted);
        };
        seen.onDialog = [](QDialog &dialog) {
            if (qobject_cast<ZWLoginForm *>(&dialog))
                return signintest::click(dialog, "btnLogin_2");
            if (qobject_cast<ZWRegisterPNDForm *>(&dialog))
                return signintest::click(dialog, "btnRegister");
            dialog.reject();
            return int(QDialog::Rejected);
        };
        startWindow();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->deviceColumn()->count(), 2, 30000);
        QCOMPARE(seen.boxes.value(0).type, int(ZWMessageBox::WELCOME_TYPE));
        QCOMPARE(seen.dialogClasses(), (QStringList{"ZWLoginForm", "ZWRegisterPNDForm", "ZWRegisterPNDForm"}));
        QStringList registered{seen.dialogs.at(1).sn, seen.dialogs.at(2).sn};
        registered.sort();
        QCOMPARE(registered, (QStringList{unit, m_phoneSerial}));
        QCOMPARE(signintest::activeUser(), QStringLiteral("default"));

        // The unit: its own entries reach the tree on the first Sync.
        const QString unitName = QStringLiteral("Roadster R500");
        const QString phoneName = QStringLiteral("Pixel Demo PD-7");
        m_window->SetCurDev(columnRow(*m_window, unit));
        ZWAddressBookWidget *page = addressBookPage(*m_window);
        QVERIFY(page);
        QVERIFY(treeNames(page->tree()).isEmpty());
        QCOMPARE(sync(page), syncCompleted(unitName));
        QCOMPARE(treeNames(page->tree()).size(), unitEntries);
        QCOMPARE(unitQuery("select count(*) from Contact where Name like 'Place %';"),
                 QStringList{QString::number(unitEntries)});

        QCOMPARE(syncedRows(unit), QString::number(unitEntries));

        // The phone: its .abx book reaches the tree, beside the unit's
        // entries, which every device of the user lists (not to be synced
        // to the phone until the user ticks them).
        m_window->SetCurDev(columnRow(*m_window, m_phoneSerial));
        page = addressBookPage(*m_window);
        QCOMPARE(sync(page), syncCompleted(phoneName));
        QStringList names = treeNames(page->tree());
        QCOMPARE(names.size(), unitEntries + phoneEntries);
        QVERIFY(names.contains(QStringLiteral("Phone entry 0")) && names.contains(QStringLiteral("Place 0")));
        QCOMPARE(syncedRows(m_phoneSerial), QString::number(phoneEntries));
        QCOMPARE(phoneBook(QStringLiteral("count(//AbItem[@type!='Route'])")), QString::number(phoneEntries));

        // An entry renamed on the unit's page reaches the unit.
        m_window->SetCurDev(columnRow(*m_window, unit));
        page = addressBookPage(*m_window);
        const QModelIndex place = apptest::rowsNamed(page->tree(), QStringLiteral("Place 3")).value(0);
        QVERIFY(place.isValid());
        press(page->tree(), place);
        QWidget *pane = page->findChild<QWidget *>(QStringLiteral("addPOIForm"));
        auto *save = pane->findChild<QPushButton *>(QStringLiteral("btnSave"));
        save->click(); // Edit
        pane->findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(QStringLiteral("Place 3 Renamed"));
        save->click(); // Save
        QVERIFY(treeNames(page->tree()).contains(QStringLiteral("Place 3 Renamed")));
        QCOMPARE(sync(page), syncCompleted(unitName));
        QCOMPARE(unitQuery("select count(*) from Contact where substr(Name, 1, length(Name)) = 'Place 3 Renamed';"),
                 QStringList{"1"});
        // The entry of the old name went from the unit: it does not come
        // back to the page as a second one.
        QVERIFY(!treeNames(page->tree()).contains(QStringLiteral("Place 3")));

        // A new address from the menu, for every device of "default". Sync
        // validates it with the geocoder first: offline it waits.
        seen.onDialog = [](QDialog &dialog) {
            auto *form = qobject_cast<ZWNewPoiForm *>(&dialog);
            if (!form) {
                dialog.reject();
                return int(QDialog::Rejected);
            }
            form->findChild<QLineEdit *>(QStringLiteral("poiName"))->setText(QStringLiteral("Corner Cafe"));
            form->findChild<QLineEdit *>(QStringLiteral("addressLine1"))->setText(QStringLiteral("9 Elm St"));
            form->findChild<QLineEdit *>(QStringLiteral("city"))->setText(QStringLiteral("Tustin"));
            form->findChild<QPushButton *>(QStringLiteral("btnPoiAdd"))->click();
            if (form->result() != QDialog::Accepted)
                form->reject();
            return form->result();
        };
        m_window->SetCurDev(columnRow(*m_window, m_phoneSerial));
        m_window->findChild<QAction *>(QStringLiteral("newPoiAct"))->trigger();
        page = addressBookPage(*m_window);
        QVERIFY(treeNames(page->tree()).contains(QStringLiteral("Corner Cafe")));
        const QStringList offline = sync(page);
        QCOMPARE(offline.value(0), QStringLiteral("Sync addresses to %1?").arg(phoneName));
        QVERIFY2(offline.contains(QStringLiteral("Unable to validate addresses. Please check your internet connection "
                                                 "and try again.")),
                 qPrintable(offline.join(QLatin1String(" | "))));
        QCOMPARE(phoneBook(QStringLiteral("count(//AbItem[name='Corner Cafe'])")), QStringLiteral("0"));

        // With the geocoder answering, the next Sync of each device writes it.
        WebStandIn web;
        QVERIFY2(web.start(), qPrintable(web.errorString()));
        QVERIFY(ctrlweb::serveDemoWalk(web));
        apptest::pointWeb(web.hostPort(), web.hostPort());
        QCOMPARE(sync(page), syncCompleted(phoneName));
        QCOMPARE(phoneBook(QStringLiteral("count(//AbItem[name='Corner Cafe'])")), QStringLiteral("1"));
        QCOMPARE(phoneBook(QStringLiteral("count(//AbItem[starts-with(name, 'Phone entry ')])")),
                 QString::number(phoneEntries));
        m_window->SetCurDev(columnRow(*m_window, unit));
        page = addressBookPage(*m_window);
        QCOMPARE(sync(page), syncCompleted(unitName));
        QCOMPARE(unitQuery("select count(*) from Contact where substr(Name, 1, length(Name)) = 'Corner Cafe';"),
                 QStringList{"1"});
        QCOMPARE(localQuery("select SN, sync from addressbooks where name = 'Corner Cafe' and SN != '1' order by SN;"),
                 (QStringList{unit + QStringLiteral("|2"), m_phoneSerial + QStringLiteral("|2")}));
        QVERIFY(treeNames(page->tree()).contains(QStringLiteral("Corner Cafe")));
        apptest::pointWeb(apptest::nowhere(), apptest::nowhere());

        // The mileage export of the unit's log book, for January 2014.
        auto *devicePage = qobject_cast<ZWDeviceWidget *>(m_window->toolBox()->content(2));
        QVERIFY(devicePage);
        m_boxes.clear();
        bool exported = false;
        devicePage->setExportRunner([&](MileageExportDialog &dialog) {
            dialog.findChild<QDateEdit *>(QStringLiteral("dateEdit"))->setDate(QDate(2014, 1, 1));
            dialog.findChild<QDateEdit *>(QStringLiteral("dateEdit_2"))->setDate(QDate(2014, 1, 31));
            dialog.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
            exported = dialog.result() == QDialog::Accepted;
            return dialog.result();
        });
        devicePage->findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
        QVERIFY(exported);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(!m_boxes.first().contains(QStringLiteral("mileage data")), qPrintable(m_boxes.first()));
        const QByteArray csv = zwReadFile(kDocuments + QStringLiteral("/MileageReport/Zo\u00eb.csv"));
        QVERIFY2(csv.startsWith("\xEF\xBB\xBF"), csv.left(40).constData());
        QVERIFY(QString::fromUtf8(csv).contains(QStringLiteral("Zo\u00eb")));
        QVERIFY(csv.count('\n') >= 2);
        QCOMPARE(m_opener.opened.size(), 1); // the report folder shown
        QVERIFY(m_opener.opened.first().toLocalFile().endsWith(QStringLiteral("/MileageReport")));

        // A restart over the same folders: the login dialog again, Cancel,
        // and both devices there without being offered again, their books
        // as the syncs left them.
        m_window.reset();
        ZWCtrlMgr::getInstance()->setUrlOpener(nullptr);
        delete ZWCtrlMgr::getInstance();
        apptest::mgr()->setUrlOpener(&m_opener);
        seen.boxes.clear();
        seen.dialogs.clear();
        seen.onDialog = [](QDialog &dialog) {
            if (qobject_cast<ZWLoginForm *>(&dialog))
                return signintest::click(dialog, "btnLogin_2");
            dialog.reject();
            return int(QDialog::Rejected);
        };
        startWindow();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->deviceColumn()->count(), 2, 30000);
        QCOMPARE(seen.dialogClasses(), QStringList{"ZWLoginForm"});
        QVERIFY(seen.boxes.isEmpty());
        m_window->SetCurDev(columnRow(*m_window, unit));
        page = addressBookPage(*m_window);
        names = treeNames(page->tree());
        for (const char *name : {"Place 0", "Place 3 Renamed", "Corner Cafe", "Phone entry 0"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        QCOMPARE(localQuery("select SN, sync from addressbooks where name = 'Corner Cafe' and SN != '1' order by SN;"),
                 (QStringList{unit + QStringLiteral("|2"), m_phoneSerial + QStringLiteral("|2")}));
        m_window->SetCurDev(columnRow(*m_window, m_phoneSerial));
        page = addressBookPage(*m_window);
        names = treeNames(page->tree());
        for (const char *name : {"Place 0", "Corner Cafe", "Phone entry 0"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
    }

    // After the walk, on the restarted window: a language chosen as the user
    // chooses it (Preferences' OK, the tray menu's language list) leaves the
    // unit's Address Book where it was, in the new language.
    void languageChangeKeepsThePage_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("page");
        QTest::newRow("Preferences, Address Book") << "preferences" << 0;
        QTest::newRow("tray menu, Address Book") << "tray" << 0;
        QTest::newRow("Preferences, Additional Content") << "preferences" << 1;
    }
    void languageChangeKeepsThePage()
    {
        QFETCH(QString, way);
        QFETCH(int, page);
        QVERIFY(m_window);
        m_window->SetCurDev(columnRow(*m_window, QString::fromLatin1(ZWDemoDevice::kRunUnitSerial)));
        // A QPointer: pages built anew could take the old pages' address.
        const QPointer<QToolBoxEx> box = m_window->toolBox();
        if (box->currentIndex() != page)
            box->page(page)->tabButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(box->findChildren<QAbstractAnimation *>().isEmpty(), 5000);
        const QList<int> places = apptest::pagePlaces(box.data());

        signintest::Seen seen;
        seen.onDialog = [](QDialog &dialog) {
            auto *preferences = qobject_cast<ZWPreferencesForm *>(&dialog);
            if (!preferences) {
                dialog.reject();
                return int(QDialog::Rejected);
            }
            preferences->findChild<QComboBox *>(QStringLiteral("languageComboBox"))
                ->setCurrentText(QStringLiteral("Fran\u00e7ais"));
            return signintest::click(dialog, "btnOK");
        };
        if (way == QLatin1String("preferences"))
            m_window->findChild<QAction *>(QStringLiteral("preferencesAct"))->trigger();
        else
            m_window->trayMenu()->menu()->findChild<QAction *>(QStringLiteral("french"))->trigger();
        QCOMPARE(apptest::mgr()->GetLanguageIndex(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(box->page(0)->tabButton()->text(), QStringLiteral("Carnet d'adresses"), 5000);
        QCoreApplication::processEvents();
        QVERIFY(box);
        QCOMPARE(m_window->toolBox(), box.data());
        QCOMPARE(box->currentIndex(), page);
        QCOMPARE(apptest::pagePlaces(box.data()), places);
        apptest::mgr()->ChangeLanguage(0);
    }
};

ZW_TEST(DemoWalkTest)
#include "tst_demowalk.moc"
