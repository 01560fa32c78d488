// The address-book page's construction (connection name, forms, panes,
// tree and search box in their places, the hidden buttons and frames, the
// mappers and their ids, the connections), the device and update
// broadcasts, the update requests, the enabling slots, help, share, the
// scroll-bar corner over repeated resizes, the language change and the
// destruction.
#include "pagetest.h"

#include "ZWMessageBox.h"
#include "zepLib2.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

using namespace pagetest;

namespace {
QSignalMapper *mapper(ZWAddressBookWidget *page, const char *name)
{
    return page->findChild<QSignalMapper *>(QLatin1String(name));
}
} // namespace

class AddressBookPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setSku(QString());
        QVERIFY(makeBook());
    }
    void cleanup() { setSku(QString()); }

    // "<profile>_AB", or "default_AB" for the empty profile; the database
    // is opened (created when new) under that name.
    void connectionName_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("connection");
        QTest::newRow("alice") << "alice" << "alice_AB";
        QTest::newRow("empty profile") << "" << "default_AB";
    }
    void connectionName()
    {
        QFETCH(QString, profile);
        QFETCH(QString, connection);
        PageFixture f(profile);
        QCOMPARE(f.page->connectionName(), connection);
        QVERIFY(QSqlDatabase::contains(connection));
        QVERIFY(QFile::exists(mgr()->appDir() + QStringLiteral("/data/") + connection + QStringLiteral(".db")));
        QCOMPARE(f.tree()->connectionName(), connection);
    }

    // A local book that is no database: the page shows an empty tree and
    // tells the user once; reading it again crashes nothing.
    void damagedBook()
    {
        ZWDBProxy::removeDatabase(synctest::kConnection);
        QVERIFY(zwWriteFile(synctest::localBook(), QByteArray("this is no database\n").repeated(400)));
        PageFixture f;
        QTRY_COMPARE_WITH_TIMEOUT(f.shown.boxes.size(), 1, 5000);
        const QString text = f.shown.boxes.at(0).text;
        QVERIFY2(text.contains(QLatin1String("cannot be read")), qPrintable(text));
        QVERIFY2(text.contains(synctest::localBook()), qPrintable(text));
        QCOMPARE(f.shown.boxes.at(0).type, int(ZWMessageBox::SHORT_NOTICE_TYPE));
        QCOMPARE(f.tree()->topLevelItemCount(), 0);
        f.tree()->setupModel(QString());
        QCOMPARE(f.tree()->topLevelItemCount(), 0);
        bool turned = false;
        QTimer::singleShot(0, f.page, [&] { turned = true; });
        QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);
        QCOMPARE(f.shown.boxes.size(), 1);
    }

    // The form on the page, the tree and search box in their layouts, the
    // three panes in the stack in their order, and what the constructor
    // changes on them.
    void construction()
    {
        PageFixture f;
        ZWAddressBookWidget *page = f.page;
        QCOMPARE(page->objectName(), QStringLiteral("addressBookForm"));
        QCOMPARE(page->parentWidget(), f.window.get());

        auto *treeLayout = page->findChild<QVBoxLayout *>(QStringLiteral("treeWidgetLayout"));
        QCOMPARE(treeLayout->count(), 1);
        QCOMPARE(treeLayout->itemAt(0)->widget(), static_cast<QWidget *>(f.tree()));
        QCOMPARE(f.tree()->parentWidget(), f.child<QFrame>("frame"));
        // The page is the tree's third ancestor, as the tree expects.
        QCOMPARE(f.tree()->parent()->parent()->parent(), page);
        auto *searchLayout = page->findChild<QHBoxLayout *>(QStringLiteral("searchLayout"));
        QCOMPARE(searchLayout->count(), 1);
        QCOMPARE(searchLayout->itemAt(0)->widget(), static_cast<QWidget *>(page->searchBox()));
        QCOMPARE(page->searchBox()->currentText(), QStringLiteral("Search Address..."));

        QStackedWidget *stack = f.stack();
        // The edition's POI pane and the category pane are its pages; the
        // other edition's pane is never shown, a hidden child of the stack.
        QCOMPARE(stack->count(), 2);
        QCOMPARE(stack->widget(0)->objectName(), QStringLiteral("addPOIForm"));
        QCOMPARE(stack->widget(1)->objectName(), QStringLiteral("addPOICategoryForm"));
        QWidget *brazil = f.child<QWidget>("addPOIBrazilForm");
        QCOMPARE(brazil->parentWidget(), static_cast<QWidget *>(stack));
        QCOMPARE(stack->indexOf(brazil), -1);
        QVERIFY(brazil->isHidden());

        QVERIFY(f.button("btnAddPOICategory")->isHidden());
        for (const char *pane : {"addPOIForm", "addPOIBrazilForm"}) {
            QVERIFY(f.in(pane, "frame_3")->isHidden());
            QVERIFY(f.in(pane, "frame_4")->isHidden());
            QCOMPARE(f.in<QComboBox>(pane, "cbStateType")->maximumHeight(), 26);
            QCOMPARE(f.in(pane, "frame")->styleSheet(),
                     QStringLiteral("QFrame {background-image: url(:/Resources/new_footer.png);}"));
        }
        QCOMPARE(f.in("addPOICategoryForm", "frame")->styleSheet(),
                 QStringLiteral("QFrame {background-image: url(:/Resources/new_footer.png);}"));
        QCOMPARE(f.child("frame_3")->styleSheet(),
                 QStringLiteral("QFrame {background-image: url(:/Resources/new_footer.png);}"));
        QVERIFY(f.in<QPushButton>("addPOIForm", "btnShare")->isHidden());

        auto *splitter = f.child<QSplitter>("splitter");
        QCOMPARE(splitter->handleWidth(), 20);
        const QList<int> sizes = splitter->sizes();
        QCOMPARE(sizes.size(), 2);
        QVERIFY2(qAbs(sizes.at(0) - sizes.at(1)) <= 1, qPrintable(QStringLiteral("%1 %2").arg(sizes.at(0)).arg(sizes.at(1))));

        QVERIFY(!f.button("btnMap")->isEnabled());
        QVERIFY(!f.button("btnSoftware")->isEnabled());
        QVERIFY(page->isModifyMode());
        QVERIFY(!page->isEditing());

        QScrollBar *memoBar = f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo")->verticalScrollBar();
        QCOMPARE(memoBar->objectName(), QStringLiteral("ZWScrollBar"));
        QCOMPARE(memoBar->parentWidget()->objectName(), QStringLiteral("ScrollParent"));

        for (const char *name : {"btnAddPOI", "btnAddPOICategory", "btnValidate1", "btnDelete", "btnSync1", "btnMap",
                                 "btnSoftware", "btnSync"})
            QVERIFY2(f.button(name)->hasMouseTracking(), name);
        QVERIFY(f.in("addPOICategoryForm", "edtPOICatName")->hasMouseTracking());
        QVERIFY(f.in("addPOICategoryForm", "edtPOICatMemo")->hasMouseTracking());
        QVERIFY(f.tree()->hasMouseTracking());
        QVERIFY(page->acceptDrops());
        QVERIFY(f.button("btnDelete")->acceptDrops());
    }

    // The other edition's pane is never styled: neither it nor a field of
    // it is polished once the page is shown and the event loop ran, nor
    // after the edition's pane is shown (it and all its fields styled).
    void otherEditionPaneUnstyled_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("other");
        QTest::newRow("standard") << "" << "addPOIForm" << "addPOIBrazilForm";
        QTest::newRow("Brazil") << "Brazil" << "addPOIBrazilForm" << "addPOIForm";
    }
    void otherEditionPaneUnstyled()
    {
        QFETCH(QString, sku);
        QFETCH(QString, edition);
        QFETCH(QString, other);
        setSku(sku);
        PageFixture f;
        QVERIFY(f.exposed);
        QWidget *otherPane = f.child<QWidget>(other.toLatin1().constData());
        const auto polished = [](QWidget *pane) {
            QList<QWidget *> widgets = pane->findChildren<QWidget *>();
            widgets.prepend(pane);
            int count = 0;
            for (QWidget *widget : widgets)
                count += widget->testAttribute(Qt::WA_WState_Polished) ? 1 : 0;
            return count;
        };
        bool turned = false;
        QTimer::singleShot(0, f.page, [&] { turned = true; });
        QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);
        QCOMPARE(polished(otherPane), 0);

        f.press(f.item(QStringLiteral("Office")));
        QCOMPARE(f.shownPane(), edition);
        QWidget *pane = f.child<QWidget>(edition.toLatin1().constData());
        QCOMPARE(polished(pane), pane->findChildren<QWidget *>().size() + 1);
        QCOMPARE(polished(otherPane), 0);
    }

    // Sync follows the device record's connected flag at construction.
    void syncButtonAtStart_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected") << true;
        QTest::newRow("not connected") << false;
    }
    void syncButtonAtStart()
    {
        QFETCH(bool, connected);
        PageFixture f(QStringLiteral("alice"), device(QStringLiteral("SN100"), connected));
        QCOMPARE(f.button("btnSync1")->isEnabled(), connected);
    }

    // The mappers and their ids; every sender maps to its pane's id.
    void mappers_data()
    {
        QTest::addColumn<QString>("mapper");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("id");
        QTest::newRow("clear POI") << "clearMapper" << "addPOIForm" << "btnClear" << 0;
        QTest::newRow("clear Brazil POI") << "clearMapper" << "addPOIBrazilForm" << "btnClear" << 0;
        QTest::newRow("clear category") << "clearMapper" << "addPOICategoryForm" << "btnClear" << 1;
        QTest::newRow("save POI") << "saveMapper" << "addPOIForm" << "btnSave" << 0;
        QTest::newRow("save Brazil POI") << "saveMapper" << "addPOIBrazilForm" << "btnSave" << 0;
        QTest::newRow("save category") << "saveMapper" << "addPOICategoryForm" << "btnSave" << 1;
        QTest::newRow("share POI") << "shareMapper" << "addPOIForm" << "btnShare" << 0;
        QTest::newRow("share category") << "shareMapper" << "addPOICategoryForm" << "btnShare" << 1;
    }
    void mappers()
    {
        QFETCH(QString, mapper);
        QFETCH(QString, pane);
        QFETCH(QString, button);
        QFETCH(int, id);
        PageFixture f;
        QSignalMapper *m = ::mapper(f.page, mapper.toLatin1().constData());
        QVERIFY(m);
        QCOMPARE(m->parent(), f.page);
        QSignalSpy spy(m, &QSignalMapper::mappedInt);
        auto *b = f.in<QPushButton>(pane.toLatin1().constData(), button.toLatin1().constData());
        f.shown.answer = 0;
        // The button's click reaches the mapper (share buttons are hidden
        // and disabled: their signal is emitted directly).
        emit b->clicked();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), id);
    }

    // The fourteen POI fields are registered under id 0, but nothing they
    // emit reaches the mapper: typing calls no onTextChanged.
    void textMapper()
    {
        PageFixture f;
        QSignalMapper *m = mapper(f.page, "textMapper");
        QVERIFY(m);
        QSignalSpy spy(m, &QSignalMapper::mappedInt);
        const char *fields[] = {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtState", "edtZipCode", "edtPhone"};
        for (const char *pane : {"addPOIForm", "addPOIBrazilForm"}) {
            for (const char *field : fields) {
                auto *edit = f.in<QLineEdit>(pane, field);
                edit->setText(QStringLiteral("x"));
                edit->setReadOnly(false);
                QTest::keyClicks(edit, QStringLiteral("yz"));
                emit edit->editingFinished();
                emit edit->returnPressed();
            }
        }
        QCOMPARE(spy.count(), 0);
        for (const char *pane : {"addPOIForm", "addPOIBrazilForm"}) {
            for (const char *field : fields)
                m->map(f.in<QLineEdit>(pane, field));
        }
        QCOMPARE(spy.count(), 14);
        for (const QList<QVariant> &args : spy)
            QCOMPARE(args.at(0).toInt(), 0);
    }

    // The page's buttons reach their slots: the commands built elsewhere
    // write their log lines; help and the update requests show themselves.
    void commandButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        QTest::newRow("Delete") << "btnDelete" << "[ZWAddressBookWidget][deletePOI]entry";
        QTest::newRow("Sync") << "btnSync1" << "[ZWAddressBookWidget][onSync]";
        QTest::newRow("Validate") << "btnValidate1" << "[ZWAddressBookWidget][onValidate]";
        QTest::newRow("Help") << "btnHelp" << "[ZWAddressBookWidget][onHelp]";
    }
    void commandButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, line);
        PageFixture f;
        QPushButton *b = f.button(button.toLatin1().constData());
        b->setEnabled(true);
        LogCapture log;
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(log.count(line), 1);
    }

    void saveButtons()
    {
        PageFixture f;
        for (const char *pane : {"addPOIForm", "addPOIBrazilForm", "addPOICategoryForm"}) {
            LogCapture log;
            emit f.in<QPushButton>(pane, "btnSave")->clicked();
            const bool category = QLatin1String(pane) == QLatin1String("addPOICategoryForm");
            QCOMPARE(log.count(QStringLiteral("[ZWAddressBookWidget][save]--SWID_POICategory")), category ? 1 : 0);
            QCOMPARE(log.count(QStringLiteral("[ZWAddressBookWidget][save]--SWID_POI")), 1);
        }
    }

    void help()
    {
        PageFixture f;
        QTest::mouseClick(f.button("btnHelp"), Qt::LeftButton);
        QCOMPARE(f.shown.boxes.size(), 1);
        QCOMPARE(f.shown.boxes.at(0).type, int(ZWMessageBox::HELP_TYPE));
        QCOMPARE(f.shown.boxes.at(0).parent, f.window.get());
        QCOMPARE(f.shown.boxes.at(0).text,
                 QStringLiteral("<p align=left><font size=4><br><br>Check boxes to select addresses you want synced "
                                "to your device.<br><br>To sync, press the blue icon below your address list."));
    }

    // An update broadcast for the page's serial sets the two buttons from
    // the software and content bits; another serial changes nothing.
    void updateBroadcast_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("map");
        QTest::newRow("6") << "SN100" << 6 << true << true;
        QTest::newRow("2") << "SN100" << 2 << true << false;
        QTest::newRow("4") << "SN100" << 4 << false << true;
        QTest::newRow("32") << "SN100" << 32 << false << false;
        QTest::newRow("128") << "SN100" << 128 << false << false;
        QTest::newRow("16") << "SN100" << 16 << false << false;
        QTest::newRow("6, another serial") << "SN999" << 6 << false << false;
    }
    void updateBroadcast()
    {
        QFETCH(QString, sn);
        QFETCH(int, style);
        QFETCH(bool, software);
        QFETCH(bool, map);
        PageFixture f;
        emit mgr()->BroadcastUpdate(style, sn);
        QCOMPARE(f.button("btnSoftware")->isEnabled(), software);
        QCOMPARE(f.button("btnMap")->isEnabled(), map);
        QCOMPARE(f.page->isSwUpdateAvailable(), software);
        QCOMPARE(f.page->isMapUpdateAvailable(), map);
        // A failed check afterwards turns both off; another serial's keeps them.
        emit mgr()->BroadcastUpdate(6, QStringLiteral("SN999"));
        QCOMPARE(f.button("btnSoftware")->isEnabled(), software);
        emit mgr()->BroadcastUpdate(128, QStringLiteral("SN100"));
        QVERIFY(!f.button("btnSoftware")->isEnabled());
        QVERIFY(!f.button("btnMap")->isEnabled());
    }

    // A device broadcast for the page's serial refreshes the record from the
    // profile and sets Sync for arrival and removal; another serial changes
    // nothing.
    void deviceBroadcast_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("sync");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("name");
        QTest::newRow("DEV_OFF") << "SN100" << int(DEV_OFF) << false << false << "Unit SN100";
        QTest::newRow("DEV_IN") << "SN100" << int(DEV_IN) << true << true << "Unit SN100";
        QTest::newRow("other kind") << "SN100" << 5 << true << false << "Unit SN100";
        QTest::newRow("DEV_OFF, another serial") << "SN999" << int(DEV_OFF) << true << true << "Page copy";
    }
    void deviceBroadcast()
    {
        QFETCH(QString, sn);
        QFETCH(int, style);
        QFETCH(bool, sync);
        QFETCH(bool, connected);
        QFETCH(QString, name);
        synctest::ActiveUser user({QStringLiteral("SN100")}); // alice, "Unit SN100", not connected
        ZWUserProfile::DEVINFO dev = device(QStringLiteral("SN100"), true);
        dev.sName = QStringLiteral("Page copy");
        PageFixture f(QStringLiteral("alice"), dev);
        emit mgr()->BroardcastDevChange(style, sn);
        QCOMPARE(f.button("btnSync1")->isEnabled(), sync);
        QCOMPARE(f.page->devInfo().bConnected, connected);
        QCOMPARE(f.page->devInfo().sName, name);
    }

    // Removal disables Sync at once; the next arrival enables it and binds
    // the control manager's facade to the unit's drive again.
    void arrivalReconnects()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path() + QStringLiteral("/UNIT");
        const QByteArray roots = qgetenv("ZW_DEVICE_ROOTS");
        synctest::Unit unit;
        QVERIFY(unit.make(root, synctest::DatabaseBook));
        zepLib2 *lib = mgr()->pLib;
        QVERIFY(lib);
        const QVector<ZWUserProfile::DEVINFO> before = mgr()->GetDevList();
        ZWUserProfile::DEVINFO connectedUnit = device(synctest::serial(), true);
        connectedUnit.sDrv = root;
        mgr()->SetDevList({connectedUnit});

        PageFixture f(QStringLiteral("alice"), device(synctest::serial(), true));
        lib->pndDisconnect(root);
        QVERIFY(!lib->isConnected());
        emit mgr()->BroardcastDevChange(DEV_OFF, synctest::serial());
        QVERIFY(!f.button("btnSync1")->isEnabled());
        QVERIFY(!lib->isConnected());
        emit mgr()->BroardcastDevChange(DEV_IN, synctest::serial());
        QVERIFY(f.button("btnSync1")->isEnabled());
        QVERIFY(lib->isConnected());
        QCOMPARE(lib->getSerialNumber(), synctest::serial());

        // Not listed as connected, or no facade: no reconnection, no failure.
        lib->pndDisconnect(root);
        mgr()->SetDevList({});
        emit mgr()->BroardcastDevChange(DEV_IN, synctest::serial());
        QVERIFY(!lib->isConnected());
        mgr()->SetDevList({connectedUnit});
        mgr()->pLib = nullptr;
        emit mgr()->BroardcastDevChange(DEV_IN, synctest::serial());
        mgr()->pLib = lib;
        QVERIFY(!lib->isConnected());
        QVERIFY(f.button("btnSync1")->isEnabled());

        mgr()->SetDevList(before);
        qputenv("ZW_DEVICE_ROOTS", roots);
    }

    // Check for Updates and both update buttons ask the main window for the
    // manual check with the page's device record.
    void updateRequests_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Check for Updates") << "btnSync";
        QTest::newRow("software") << "btnSoftware";
        QTest::newRow("map") << "btnMap";
    }
    void updateRequests()
    {
        QFETCH(QString, button);
        PageFixture f;
        emit mgr()->BroadcastUpdate(6, QStringLiteral("SN100"));
        qRegisterMetaType<ZWUserProfile::DEVINFO>();
        QSignalSpy spy(f.page, &ZWAddressBookWidget::CheckforUpdate);
        QTest::mouseClick(f.button(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<ZWUserProfile::DEVINFO>().sSn, QStringLiteral("SN100"));
        QCOMPARE(f.owner.calls, QStringList({QStringLiteral("slotsManualCheckCurUpdate(SN100)")}));
    }

    // Without a main window the requests are still signalled; nothing else.
    void noMainWindow()
    {
        auto window = std::make_unique<QWidget>();
        auto *page = new ZWAddressBookWidget(QStringLiteral("alice"), device(QStringLiteral("SN100"), true),
                                             window.get(), nullptr);
        QSignalSpy spy(page, &ZWAddressBookWidget::CheckforUpdate);
        page->onCheckForUpdates();
        page->addPOI();
        page->setMenuEnabled(true);
        QCOMPARE(spy.count(), 1);
    }

    void enablingSlots()
    {
        PageFixture f;
        const struct {
            void (ZWAddressBookWidget::*slot)(bool);
            const char *button;
        } rows[] = {{&ZWAddressBookWidget::onEnableValidateIcon, "btnValidate1"},
                    {&ZWAddressBookWidget::onEnableAddPOIIcon, "btnAddPOI"},
                    {&ZWAddressBookWidget::onEnableSyncIcon, "btnSync1"}};
        for (const auto &row : rows) {
            (f.page->*row.slot)(false);
            QVERIFY2(!f.button(row.button)->isEnabled(), row.button);
            (f.page->*row.slot)(true);
            QVERIFY2(f.button(row.button)->isEnabled(), row.button);
        }
        QVERIFY(f.page->CheckDrevcieConnect());
    }

    // Selecting text in an editable category memo offers Cut and Copy; a
    // read-only memo asks nothing of the main window.
    void memoSelection()
    {
        PageFixture f;
        auto *memo = f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo");
        memo->setReadOnly(true);
        f.owner.calls.clear();
        f.page->setMenuEnabled(true);
        QVERIFY(f.owner.calls.isEmpty());

        f.page->addPOICategory();
        QVERIFY(!memo->isReadOnly());
        f.owner.calls.clear();
        memo->setPlainText(QStringLiteral("a memo"));
        memo->selectAll();
        QTextCursor cursor = memo->textCursor();
        cursor.clearSelection();
        memo->setTextCursor(cursor);
        QCOMPARE(f.owner.calls,
                 QStringList({QStringLiteral("enableCutCopySelectAll(1,1)"), QStringLiteral("enableCutCopySelectAll(1,0)")}));
    }

    // Resizing again and again keeps one corner label over the scroll bar,
    // which starts under the tree's header.
    void resizeCorner()
    {
        PageFixture f;
        QVERIFY(f.exposed);
        for (int width : {900, 1100, 800, 1200, 1000}) {
            f.window->resize(width, 700);
            f.page->resize(width, 680);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        QScrollBar *bar = f.tree()->verticalScrollBar();
        const QList<QLabel *> labels = f.page->findChildren<QLabel *>(QStringLiteral("moreHeader"));
        QCOMPARE(labels.size(), 1);
        QLabel *label = labels.first();
        QCOMPARE(label->parentWidget(), bar->parentWidget());
        QVERIFY(!label->isHidden());
        QCOMPARE(label->height(), 24);
        QCOMPARE(label->pos(), QPoint(0, 0));
        QCOMPARE(label->text(), QString());
        QCOMPARE(bar->geometry().top(), f.tree()->header()->height());
    }

    // After a language change the search box shows the translated
    // placeholder, also when a search text stood there.
    void languageChange()
    {
        PageFixture f;
        f.page->searchBox()->setEditText(QStringLiteral("Mom"));
        French french;
        QVERIFY(french.install());
        f.page->retranslateUi();
        QCOMPARE(f.page->searchBox()->currentText(), QStringLiteral("Rechercher une adresse..."));
        QCOMPARE(f.button("btnHelp")->text(), QStringLiteral("  Aide  "));
        QCOMPARE(f.in<QLineEdit>("addPOICategoryForm", "edtCategory")->text(), QStringLiteral("Nom de la catégorie"));
    }

    // The page closed while its work runs, the wait cursor up: once the
    // page has gone the cursor is the normal one, whichever work it was,
    // also work whose end never came (cut short by the page's going: an
    // "on" without its "off").
    void closedWhileWaiting_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("rows"); // POIs added to the book
        // Few enough to be read on the GUI thread: no reader outlives the
        // page to hold the book the next test makes anew.
        QTest::newRow("filling a large tree in steps") << "fill" << 1800;
        QTest::newRow("searching a large tree") << "search" << 3000;
        QTest::newRow("work cut short") << "cut short" << 0;
    }
    void closedWhileWaiting()
    {
        QFETCH(QString, work);
        QFETCH(int, rows);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // The POIs in the two categories.
        QVERIFY(makeBook(kBook + QStringLiteral("with recursive n(i) as (select 100 union all select i + 1 from n "
                                                "where i < %1) insert into addressbooks select i, 0, 'Entry ' || i, "
                                                "0, i || ' Main St', '', 'Irvine', 'CA', 'United States', '', '', "
                                                "1 + i % 2, 0, NULL, NULL, 0, 0, 0, '1', '' from n;\n")
                                     .arg(100 + rows - 1)
                                     .toUtf8()));
        auto f = std::make_unique<PageFixture>();
        if (work == QLatin1String("fill")) {
            f->page->refreshZWTree();
        } else if (work == QLatin1String("search")) {
            QWidget *search = f->page->searchBox();
            search->setFocus(Qt::OtherFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), search);
            QTest::keyClicks(search, QStringLiteral("Entry 2"));
            QTest::keyClick(search, Qt::Key_Return);
        } else {
            mgr()->SetWaitCursor(true);
        }
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        f.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 5000);
    }

    // The page goes with its window; broadcasts afterwards reach nobody.
    void destruction()
    {
        {
            PageFixture f;
            f.page->addPOI();
        }
        emit mgr()->BroardcastDevChange(DEV_IN, QStringLiteral("SN100"));
        emit mgr()->BroadcastUpdate(6, QStringLiteral("SN100"));
        auto window = std::make_unique<QWidget>();
        auto *page = new ZWAddressBookWidget(QStringLiteral("alice"), device(QStringLiteral("SN100"), true),
                                             window.get(), nullptr);
        delete page;
        emit mgr()->BroadcastUpdate(6, QStringLiteral("SN100"));
        QVERIFY(QSqlDatabase::contains(QStringLiteral("alice_AB")));
    }
};

ZW_TEST(AddressBookPageTest)
#include "tst_abpage.moc"
