// The main window's menu bar: the menus and entries at start, the Accounts
// menu per profile and edition, the Edit actions' enabling rules and the
// focus rule, the Edit slots forwarded to the current address-book page,
// Help, About, My Account and the re-translation of the menus.
#include "apptest.h"

#include "QToolBoxEx.h"
#include "ZW2MainDlg.h"
#include "ZWAbout.h"
#include "ZWAddressBookWidget.h"
#include "ZWPreferencesForm.h"
#include "ZWTrayIcon.h"
#include "ZWTreeWidget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <memory>

namespace {
// The entries of menu as "originalText" (the English text), "-" for a
// separator.
QStringList entries(const QMenu *menu)
{
    // Uses the property and not the text, so the result stays English in any language. A submenu
    // comes out as its title in brackets, such as "[zed]", which keeps it apart from an entry; an
    // action without the property gives an empty string.
    QStringList out;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            out << QStringLiteral("-");
        else if (action->menu())
            out << QStringLiteral("[%1]").arg(action->menu()->title());
        else
            out << action->property("originalText").toString();
    }
    return out;
}

QMenu *menuNamed(ZW2MainDlg *window, const char *name)
{
    // Searches at any depth below the menu bar, unlike menuAction(), which looks at the window's
    // direct children.
    return window->menuBar()->findChild<QMenu *>(QLatin1String(name));
}

QAction *menuAction(ZW2MainDlg *window, const char *name)
{
    // Limited to direct children so that an action of the same name deeper in the window, for
    // instance in a page, is not picked up. The tests use the result without a null check, so the
    // name must be one that the window sets.
    return window->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// The page's entry lines of a slot: the lines that end with its tag (the
// slots log more lines that begin with it).
int entryCount(const QString &tag)
{
    // A running total like apptest::logCount(), so the tests compare it with an earlier count. The
    // lines are trimmed because a trailing blank or line end would defeat endsWith().
    int n = 0;
    for (const QString &line : apptest::logLines())
        n += line.trimmed().endsWith(tag) ? 1 : 0;
    return n;
}

// The real address-book page of a device page the window builds for the
// active user (who has no device).
ZWAddressBookWidget *showPage(ZW2MainDlg *window)
{
    // The tests set an ActiveProfile before they call this. The result is null if the window has
    // no tool box or if the first content is some other widget, so they check it before going on.
    window->SetCurDev(-1);
    return window->toolBox() ? qobject_cast<ZWAddressBookWidget *>(window->toolBox()->content(0)) : nullptr;
}

// The manager's profile list replaced by the given users (bLogIn as given)
// for the life of the object.
class Profiles
{
public:
    // The object owns the profiles it creates and just borrows the previous ones. The tests
    // declare it before the window, so the window is destroyed first and does not outlive the
    // profiles its menus were built from.
    explicit Profiles(const QList<QPair<QString, bool>> &users)
    {
        m_previous = apptest::mgr()->vProfiles;
        // Saved but not replaced: the active profile stays what it was, unless the code under test
        // changes it, and is put back at the end.
        m_active = apptest::mgr()->pActProfile;
        for (const auto &user : users) {
            auto *profile = new ZWUserProfile;
            profile->sUser = user.first;
            profile->bLogIn = user.second;
            m_own.append(profile);
        }
        apptest::mgr()->vProfiles = m_own;
    }
    ~Profiles()
    {
        // The old list goes back before the own profiles are deleted, so the manager does not hold
        // pointers to deleted objects at any moment.
        apptest::mgr()->vProfiles = m_previous;
        apptest::mgr()->pActProfile = m_active;
        qDeleteAll(m_own);
    }
    // A copy would restore the manager and delete the same profiles a second time.
    Profiles(const Profiles &) = delete;
    Profiles &operator=(const Profiles &) = delete;

private:
    QVector<ZWUserProfile *> m_own;
    QVector<ZWUserProfile *> m_previous;
    ZWUserProfile *m_active = nullptr;
};

// The dialogs the window ran, by class, answered by Escape.
struct SeenDialogs
{
    SeenDialogs()
    {
        // The handler captures this object and writes into its members. The destructor therefore
        // has to install the default answer before the object goes away.
        ZWDialogRunner::set([this](QDialog &dialog) {
            classes << QLatin1String(dialog.metaObject()->className());
            if (auto *about = qobject_cast<ZWAbout *>(&dialog)) {
                // Read while the dialog runs, because the test itself gets no hold on a dialog
                // that the window creates and ends.
                aboutVersion = about->findChild<QLabel *>(QStringLiteral("label_version"))->text();
                aboutSize = about->size();
                quitOnClose = about->testAttribute(Qt::WA_QuitOnClose);
            }
            // Rejecting gives the dialog its own result, and the value returned below tells the
            // caller the same, so both ways of asking agree.
            dialog.reject();
            return int(QDialog::Rejected);
        });
    }
    ~SeenDialogs() { apptest::answerByDefault(); }
    QStringList classes;
    QString aboutVersion;
    QSize aboutSize;
    // Starts as true, the opposite of what aboutBox() expects, so the check there cannot pass when
    // no About box came.
    bool quitOnClose = true;
};
} // namespace

// Each test builds a window of its own in a fresh program folder. What the windows share, the
// manager's language and the clipboard, is put back in cleanup().
class MenusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qApp->installTranslator(ZWCtrlMgr::appTranslator()); }
    void init() { apptest::freshProgramFolder(); }
    void cleanup()
    {
        apptest::mgr()->ChangeLanguage(0);
        // The clipboard belongs to the whole session. Text left there could enable Paste in a
        // later test.
        QGuiApplication::clipboard()->clear();
    }

    void menusAtStart()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        QMenuBar *bar = window->menuBar();
        QStringList titles;
        for (QAction *entry : bar->actions())
            titles << (entry->isSeparator() ? QStringLiteral("-") : entry->menu()->title());
        QCOMPARE(titles, (QStringList{"File", "Edit", "Accounts", "Help", "-"}));
        QCOMPARE(bar->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(bar->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(bar->window(), window.get());

        QCOMPARE(entries(menuNamed(window.get(), "fileMenu")), (QStringList{"New Address", "-", "Exit"}));
        QCOMPARE(entries(menuNamed(window.get(), "editMenu")),
                 (QStringList{"Cut", "Copy", "Paste", "Select All", "Preferences"}));
        // The Accounts menu starts empty and is filled by updateAccountsMenu(), which is why tests
        // that need its entries call that first.
        QVERIFY(window->accountsMenu()->actions().isEmpty());
        QCOMPARE(window->accountsMenu(), menuNamed(window.get(), "accountsMenu"));
        QCOMPARE(entries(menuNamed(window.get(), "helpMenu")),
                 (QStringList{"About Stashwell", "Check for Updates", "Stashwell Help"}));

        // The four Edit actions start disabled and wait for setEditActionsEnabled() or one of its
        // narrower companions.
        for (const char *name : {"cutAct", "copyAct", "pasteAct", "selectAllAct"})
            QVERIFY2(!menuAction(window.get(), name)->isEnabled(), name);
        for (const char *name : {"newPoiAct", "addUserAct", "addDevAct", "exitAct", "preferencesAct", "aboutAct",
                                 "helpAct", "checkUpdateAct"})
            QVERIFY2(menuAction(window.get(), name)->isEnabled(), name);

        // These are the names that the focus rule goes by; focusRule_data() has a row for each of
        // them. A field added here needs a row there.
        QCOMPARE(window->editFieldNames(),
                 (QStringList{"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone",
                              "edtPOICatName", "edtPOICatMemo", "btnSave"}));
    }

    // The twelve actions in their order, each with its English text in
    // "originalText"; every menu of the menu bar too; no shortcut anywhere.
    void originalTextsAndNoShortcuts()
    {
        Profiles users({{QStringLiteral("ann@example.com"), true}});
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        window->updateAccountsMenu();
        QStringList texts;
        // Direct children come back in the order in which the window received them, so the list
        // below fixes that order too. The last three of its fifteen texts belong to the one
        // profile and exist because updateAccountsMenu() ran.
        for (QAction *entry : window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
            QCOMPARE(entry->property("originalText").toString(), entry->text());
            texts << entry->text();
        }
        QCOMPARE(texts, (QStringList{"New Address", "Add a New User Account", "Add a New Device Profile", "Exit",
                                     "Cut", "Copy", "Paste", "Select All", "Preferences", "About Stashwell",
                                     "Stashwell Help", "Check for Updates", "Log In", "Log Out", "My Account"}));
        for (QAction *entry : window->menuBar()->actions()) {
            if (QMenu *menu = entry->menu())
                QCOMPARE(menu->property("originalText").toString(), menu->title());
        }
        // The user's submenu is titled with the name and carries none.
        QMenu *user = window->accountsMenu()->actions().first()->menu();
        // The name is data and not a text to translate. menusFollowTheLanguage() checks that such
        // a title stays the same in French.
        QVERIFY(!user->property("originalText").isValid());

        // This search goes to any depth, so it also covers actions that belong to the pages and
        // menus inside the window.
        for (QAction *entry : window->findChildren<QAction *>()) {
            QVERIFY2(entry->shortcuts().isEmpty(), qPrintable(entry->text()));
            // An ampersand in a text would give the entry a keyboard mnemonic, which is a shortcut
            // by another way.
            QVERIFY2(!entry->text().contains(QLatin1Char('&')), qPrintable(entry->text()));
        }
        for (QMenu *menu : window->findChildren<QMenu *>())
            QVERIFY2(!menu->title().contains(QLatin1Char('&')), qPrintable(menu->title()));
    }

    void accountsMenu_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("signedIn");
        for (const char *edition : {"NA", "Brazil"})
            for (bool signedIn : {true, false})
                QTest::addRow("%s, %s", edition, signedIn ? "signed in" : "signed out") << edition << signedIn;
    }
    void accountsMenu()
    {
        QFETCH(QString, edition);
        QFETCH(bool, signedIn);
        apptest::setEdition(edition);
        // The angle brackets, the "@" and the trailing blank are there to show that the title is
        // neither trimmed nor altered.
        const QString name = QStringLiteral("Ann <ann@example.com> ");
        // "zed" stands before "Ann" to show that the menu keeps the order of the list and does not
        // sort. "default" is in the list but must not get a submenu.
        Profiles users({{QStringLiteral("zed"), false},
                        {QStringLiteral("default"), false},
                        {name, signedIn}});
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        window->updateAccountsMenu();
        window->updateAccountsMenu(); // a rebuild holds the profiles once

        const bool brazil = edition == QLatin1String("Brazil");
        QMenu *accounts = window->accountsMenu();
        QCOMPARE(entries(accounts), (QStringList{"[zed]", QStringLiteral("[%1]").arg(name), "Add a New User Account",
                                                 "Add a New Device Profile"}));
        // Index 1 although Ann is the third profile, because "default" is left out.
        QMenu *ann = accounts->actions().at(1)->menu();
        QCOMPARE(ann->title(), name); // exactly the user name
        // In the Brazil edition the submenu lacks "My Account", so an index of 2 is valid for the
        // other edition alone.
        const QStringList own = brazil ? QStringList{"Log In", "Log Out"} : QStringList{"Log In", "Log Out", "My Account"};
        QCOMPARE(entries(ann), own);
        const QList<QAction *> annEntries = ann->actions();
        // Log In and the other entries exclude each other: for a signed-in Ann it is off while Log
        // Out and My Account are on, and for a signed-out one the reverse.
        QCOMPARE(annEntries.at(0)->isEnabled(), !signedIn);
        QCOMPARE(annEntries.at(1)->isEnabled(), signedIn);
        if (!brazil)
            QCOMPARE(annEntries.at(2)->isEnabled(), signedIn);
        QMenu *zed = accounts->actions().at(0)->menu();
        QVERIFY(zed->actions().at(0)->isEnabled());
        QVERIFY(!zed->actions().at(1)->isEnabled());
        // The very same action objects as the window's and not copies, so a rebuild must take them
        // out of the menu without deleting them.
        QCOMPARE(accounts->actions().at(2), menuAction(window.get(), "addUserAct"));
        QCOMPARE(accounts->actions().at(3), menuAction(window.get(), "addDevAct"));

        // The first build's submenus and entries are gone once the events
        // ran; the add entries stay.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One submenu and one "logInAct" for each of zed and Ann. Four would mean that the objects
        // of the first build were still there; deleteLater() needs its event handled before it
        // takes effect.
        QCOMPARE(accounts->findChildren<QMenu *>().size(), 2);
        QCOMPARE(window->findChildren<QAction *>(QStringLiteral("logInAct"), Qt::FindDirectChildrenOnly).size(), 2);
        QVERIFY(menuAction(window.get(), "addUserAct"));
    }

    // "My Account" and the tray's " My Account " open the web link.
    void myAccount()
    {
        Profiles users({{QStringLiteral("ann"), true}});
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        window->updateAccountsMenu();
        apptest::UrlRecorder opened;
        // Entry 2 of the submenu is "My Account", which exists here because the edition is not
        // Brazil.
        window->accountsMenu()->actions().first()->menu()->actions().at(2)->trigger();
        QCOMPARE(opened.urls.size(), 1);
        // Just the beginning is compared, so whatever parameters follow in the address are left
        // open.
        QVERIFY2(opened.urls.first().startsWith(QLatin1String("https://checkout.tillhaven.com/app/center/nlvisitor.nl?c=738144")),
                 qPrintable(opened.urls.first()));
    }

    void setEditActionsEnabled_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("copyText");
        QTest::addColumn<bool>("pasteEnabled");
        // Paste needs two things, the caller's permission and a copied text that is not empty. The
        // other three actions simply take the value passed. Here paste is allowed, but nothing has
        // been copied, so it stays off.
        QTest::newRow("all, before any Copy") << true << true << true << true << "" << false;
        QTest::newRow("all, after a Copy") << true << true << true << true << "Ann\nMain St" << true;
        QTest::newRow("paste off, after a Copy") << true << false << true << true << "Ann" << false;
        QTest::newRow("only copy") << true << false << false << false << "Ann" << false;
        QTest::newRow("only cut") << false << false << true << false << "" << false;
        QTest::newRow("only select all") << false << false << false << true << "" << false;
        QTest::newRow("only paste, after a Copy") << false << true << false << false << "Ann" << true;
        QTest::newRow("none") << false << false << false << false << "Ann" << false;
    }
    void setEditActionsEnabled()
    {
        QFETCH(bool, copy);
        QFETCH(bool, paste);
        QFETCH(bool, cut);
        QFETCH(bool, selectAll);
        QFETCH(QString, copyText);
        QFETCH(bool, pasteEnabled);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        ZWMainDlgInterface *owner = window.get(); // as the pages reach it
        // Set before the call, because setEditActionsEnabled() looks at the copied text when it
        // decides about Paste.
        owner->sCopyText() = copyText;
        owner->setEditActionsEnabled(copy, paste, cut, selectAll);
        QCOMPARE(menuAction(window.get(), "copyAct")->isEnabled(), copy);
        QCOMPARE(menuAction(window.get(), "cutAct")->isEnabled(), cut);
        QCOMPARE(menuAction(window.get(), "selectAllAct")->isEnabled(), selectAll);
        QCOMPARE(menuAction(window.get(), "pasteAct")->isEnabled(), pasteEnabled);
    }

    void cutCopySelectAll_data()
    {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<bool>("cutCopy");
        QTest::newRow("both") << true << true;
        QTest::newRow("select all only") << true << false;
        QTest::newRow("cut and copy only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void cutCopySelectAll()
    {
        QFETCH(bool, selectAll);
        QFETCH(bool, cutCopy);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        // Puts the three actions into the opposite of the expected state first. A call that forgot
        // one of them would leave it wrong and fail the checks.
        window->setEditActionsEnabled(!cutCopy, false, !cutCopy, !selectAll);
        window->enableCutCopySelectAll(selectAll, cutCopy);
        QCOMPARE(menuAction(window.get(), "selectAllAct")->isEnabled(), selectAll);
        QCOMPARE(menuAction(window.get(), "cutAct")->isEnabled(), cutCopy);
        QCOMPARE(menuAction(window.get(), "copyAct")->isEnabled(), cutCopy);
        // Flips Select All alone; the check after it makes sure that Cut did not follow.
        window->enableSelectAll(!selectAll);
        QCOMPARE(menuAction(window.get(), "selectAllAct")->isEnabled(), !selectAll);
        QCOMPARE(menuAction(window.get(), "cutAct")->isEnabled(), cutCopy);
    }

    void updatePasteAction_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("copyText");
        QTest::addColumn<bool>("pasteEnabled");
        // The clipboard alone decides here, unlike in setEditActionsEnabled(): a copied text does
        // not help when the clipboard is empty, and clipboard text is enough when nothing was
        // copied.
        QTest::newRow("empty clipboard, copied text") << "" << "Ann" << false;
        QTest::newRow("empty clipboard, nothing copied") << "" << "" << false;
        QTest::newRow("text, nothing copied") << "Main St" << "" << true;
        QTest::newRow("text and copied text") << "Main St" << "Ann" << true;
    }
    void updatePasteAction()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, copyText);
        QFETCH(bool, pasteEnabled);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        window->sCopyText() = copyText;
        // With "Ann" as copied text this turns Paste on, so the first row proves that
        // updatePasteAction() can turn it off. Without copied text it leaves Paste off, and the
        // third row proves the other direction.
        window->setEditActionsEnabled(true, true, true, true);
        if (clipboard.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(clipboard);
        window->updatePasteAction();
        QCOMPARE(menuAction(window.get(), "pasteAct")->isEnabled(), pasteEnabled);
    }

    void editSlotsReachThePage_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("pageLog");
        QTest::addColumn<QString>("log");
        // The first text is the object name of the action, the second the tag that the page logs
        // when the call arrives, the third the tag of the window's own slot.
        QTest::newRow("Cut") << "cutAct" << "[ZWAddressBookWidget][CutSelectAllPOIinfomation]" << "[ZW2MainDlg][cut]";
        QTest::newRow("Copy") << "copyAct" << "[ZWAddressBookWidget][CopySelectAllPOIinfomation]"
                              << "[ZW2MainDlg][copy]";
        QTest::newRow("Paste") << "pasteAct" << "[ZWAddressBookWidget][PasteSelectAllPOIinfomation]"
                               << "[ZW2MainDlg][paste]";
        QTest::newRow("Select All") << "selectAllAct" << "[ZWAddressBookWidget][selectAllPOIinfo]"
                                    << "[ZW2MainDlg][selectAll]";
        // No menu entry leads to this slot, so the name is empty and the test calls the slot
        // directly.
        QTest::newRow("unselect") << "" << "[ZWAddressBookWidget][UnselectAllPOIinfomation]"
                                  << "[ZW2MainDlg][UnselectAllPOIcheck]";
    }
    void editSlotsReachThePage()
    {
        QFETCH(QString, entry);
        QFETCH(QString, pageLog);
        QFETCH(QString, log);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        QGuiApplication::clipboard()->setText(QStringLiteral("Ann"));
        // Only the entry used is enabled, as a page would leave it.
        const auto run = [&] {
            // Paste is off before each run except in the Paste row, so if it is on afterwards in
            // another row, the slot turned it on.
            for (const char *name : {"cutAct", "copyAct", "pasteAct", "selectAllAct"})
                menuAction(window.get(), name)->setEnabled(entry == QLatin1String(name));
            if (entry.isEmpty())
                window->UnselectAllPOIcheck();
            else
                window->findChild<QAction *>(entry)->trigger();
        };
        const bool pasteAfter = entry == QLatin1String("pasteAct");

        // No device page: nothing reaches anything, the actions stay.
        const int logs = apptest::logCount(log);
        int pageLogs = entryCount(pageLog);
        run();
        // The window's slot runs and logs even without a page, but the page's own line must not
        // appear.
        QCOMPARE(apptest::logCount(log), logs + 1);
        QCOMPARE(entryCount(pageLog), pageLogs);
        QCOMPARE(menuAction(window.get(), "pasteAct")->isEnabled(), pasteAfter);

        // The profile has to be active before showPage() builds the page, and it stays so until
        // the test ends.
        apptest::ActiveProfile active(QStringLiteral("tester"), {});
        QVERIFY(showPage(window.get()));
        run();
        // The expected count is raised here and used again in the last check, where it must not
        // have grown further.
        QCOMPARE(entryCount(pageLog), ++pageLogs);
        // Only Cut hands the clipboard's state on to Paste.
        QCOMPARE(menuAction(window.get(), "pasteAct")->isEnabled(), pasteAfter || entry == QLatin1String("cutAct"));

        // A current page that is no device page: nothing.
        auto *other = new QWidget;
        // The stack becomes the widget's parent and deletes it with the window, so the test does
        // not.
        window->pageStack()->addWidget(other);
        window->pageStack()->setCurrentWidget(other);
        run();
        QCOMPARE(entryCount(pageLog), pageLogs);
    }

    void focusRule_data()
    {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("oldName"); // "<null>": no widget lost the focus
        QTest::addColumn<bool>("nowNull");    // the focus left the program
        QTest::addColumn<bool>("unselects");
        // An unselect takes three things together: select-all is on, the focus goes to another
        // widget of this program, and the widget that lost it has a listed name in the exact
        // letter case. The rows after these take away one of them at a time.
        for (const char *field : {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtZipCode", "edtPhone",
                                  "edtPOICatName", "edtPOICatMemo", "btnSave"})
            QTest::addRow("leaving %s", field) << true << field << false << true;
        QTest::newRow("leaving an unlisted widget") << true << "edtState" << false << false;
        QTest::newRow("leaving a widget without a name") << true << "" << false << false;
        QTest::newRow("nothing lost the focus") << true << "<null>" << false << false;
        QTest::newRow("leaving edtCity for another program") << true << "edtCity" << true << false;
        QTest::newRow("leaving edtCity, no select-all") << false << "edtCity" << false << false;
        QTest::newRow("name in another case") << true << "edtcity" << false << false;
    }
    void focusRule()
    {
        QFETCH(bool, selectAll);
        QFETCH(QString, oldName);
        QFETCH(bool, nowNull);
        QFETCH(bool, unselects);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        apptest::ActiveProfile active(QStringLiteral("tester"), {});
        QVERIFY(showPage(window.get()));
        const QString unselect = QStringLiteral("[ZWAddressBookWidget][UnselectAllPOIinfomation]");
        const int before = entryCount(unselect);
        // A plain widget is enough, because the rule judges the old widget by its object name and
        // not by its class.
        QWidget old;
        old.setObjectName(oldName);
        QWidget now;
        window->bSelectAll() = selectAll;
        // The arguments come in the order of QApplication::focusChanged(), old widget first. A
        // null there means that no widget of the program lost or gained the focus.
        window->whetherEnableEditItem(oldName == QLatin1String("<null>") ? nullptr : &old, nowNull ? nullptr : &now);
        QCOMPARE(entryCount(unselect), before + (unselects ? 1 : 0));
        // The page ends the select-all.
        QCOMPARE(window->bSelectAll(), selectAll && !unselects);
    }

    // The rule runs on the application's real focus changes, here between
    // the page's own fields.
    void focusRuleFollowsTheFocus()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        apptest::ActiveProfile active(QStringLiteral("tester"), {});
        ZWAddressBookWidget *page = showPage(window.get());
        QVERIFY(page);
        window->show();
        // Widgets get the keyboard focus in an active window, so the test activates the window and
        // waits before it relies on setFocus().
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        page->addPOI();
        // Looked up inside "addPOIForm", so that a field of the same name elsewhere in the page is
        // not taken by mistake.
        auto *city = page->findChild<QWidget *>(QStringLiteral("addPOIForm"))->findChild<QLineEdit *>(
            QStringLiteral("edtCity"));
        city->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), city);
        const QString unselect = QStringLiteral("[ZWAddressBookWidget][UnselectAllPOIinfomation]");
        // The count and the flag are set after the field has the focus, so the focus change that
        // led there plays no part in the result.
        const int before = entryCount(unselect);
        window->bSelectAll() = true;
        page->tree()->setFocus();
        QTRY_COMPARE(entryCount(unselect), before + 1);
        QVERIFY(!window->bSelectAll());
        city->setFocus(); // from an unlisted widget: nothing more
        // The wait comes first because an unchanged count proves nothing until the focus has
        // really moved.
        QTRY_COMPARE(QApplication::focusWidget(), city);
        QCOMPARE(entryCount(unselect), before + 1);
    }

    void stashwellHelp_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("host"); // "WebLinks/SupportHost" or "WebLinks/BrazilHost"; empty: built in
        QTest::addColumn<QString>("url");
        const QString download = QStringLiteral("http://support.zephrane.com/support/index.php?_m=downloads&_a=viewdownload&downloaditemid=");
        QTest::newRow("NA, en-US") << "NA" << 0 << "" << download + "276&nav=0,18,359,263,264,368";
        QTest::newRow("NA, fr-CA") << "NA" << 1 << "" << download + "309&nav=0,358,12";
        QTest::newRow("NA, es-MX") << "NA" << 2 << "" << download + "310&nav=0,358,12";
        // Portuguese outside the Brazil edition has no page of its own here and gets the same
        // address as English.
        QTest::newRow("NA, pt-BR") << "NA" << 3 << "" << download + "276&nav=0,18,359,263,264,368";
        // Any edition name other than Brazil is expected to follow the language table, as this row
        // shows with "Canada".
        QTest::newRow("other edition, fr-CA") << "Canada" << 1 << "" << download + "309&nav=0,358,12";
        // In the Brazil edition the language makes no difference: all four lead to the same page.
        for (int language = 0; language < 4; ++language)
            QTest::addRow("Brazil, language %d", language) << "Brazil" << language << ""
                                                           << "http://www.zephrane.com.br/suporte.php";
        // A host in the settings replaces the host name alone; the path and the download number
        // still follow the language.
        QTest::newRow("support host set") << "NA" << 2 << "help.example.org"
                                          << "http://help.example.org/support/index.php?_m=downloads&_a=viewdownload&"
                                             "downloaditemid=310&nav=0,358,12";
        QTest::newRow("Brazilian host set") << "Brazil" << 0 << "ajuda.example.org"
                                            << "http://ajuda.example.org/suporte.php";
    }
    void stashwellHelp()
    {
        QFETCH(QString, edition);
        QFETCH(int, language);
        QFETCH(QString, host);
        QFETCH(QString, url);
        apptest::setEdition(edition);
        {
            // The block ends the life of the settings object, and its destructor writes the change
            // to the file before the window is built.
            QSettings settings(apptest::mgr()->appSettingsPath(), QSettings::IniFormat);
            const QString key = edition == QLatin1String("Brazil") ? QStringLiteral("WebLinks/BrazilHost")
                                                                   : QStringLiteral("WebLinks/SupportHost");
            // An empty host in a row stands for "not set", so the key is removed instead of being
            // stored with an empty value.
            if (host.isEmpty())
                settings.remove(key);
            else
                settings.setValue(key, host);
        }
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        // The language changes after the window exists, so the link has to follow the current
        // language and not the one at start.
        apptest::mgr()->ChangeLanguage(language);
        apptest::UrlRecorder opened;
        menuAction(window.get(), "helpAct")->trigger();
        QCOMPARE(opened.urls, QStringList{url});
        QCOMPARE(apptest::logCount(QStringLiteral("[ZW2MainDlg][aboutDesStashwell]SKU=") + edition) > 0, true);
        // Removes the whole group, so it does not matter which of the two hosts the row had set.
        QSettings(apptest::mgr()->appSettingsPath(), QSettings::IniFormat).remove(QStringLiteral("WebLinks"));
    }

    void aboutBox_data()
    {
        QTest::addColumn<QByteArray>("versionConf"); // "<none>": no file
        QTest::addColumn<QString>("text");
        QTest::newRow("version.conf's Version") << QByteArray("SKU=NA\nVersion=3.0.12\n") << "Version 3.0.12";
        // The version the update check uses when version.conf names none.
        QTest::newRow("no Version in it") << QByteArray("SKU=NA\n") << "Version 2.5";
        QTest::newRow("no version.conf") << QByteArray("<none>") << "Version 2.5";
    }
    void aboutBox()
    {
        QFETCH(QByteArray, versionConf);
        QFETCH(QString, text);
        // Written before the window is built, so the version is in place whenever the window or
        // the About box reads it.
        if (versionConf != "<none>")
            QVERIFY(zwWriteFile(apptest::programDir() + QStringLiteral("/version.conf"), versionConf));
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        // Has to exist before the trigger, since it answers the dialog that the action runs and
        // notes its values.
        SeenDialogs seen;
        menuAction(window.get(), "aboutAct")->trigger();
        QCOMPARE(seen.classes, QStringList{"ZWAbout"});
        QCOMPARE(seen.aboutVersion, text);
        QCOMPARE(seen.aboutSize, QSize(620, 400));
        QVERIFY(!seen.quitOnClose);
        // mid(8) cuts off "Version " with its blank: "Version 3.0.12" leaves "3.0.12", the form in
        // which the log has it.
        QVERIFY(apptest::logCount(QStringLiteral("[ZW2MainDlg][aboutStashwell]versionNo=") + text.mid(8)) > 0);
    }

    void entriesOpenTheirDialogs()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        SeenDialogs seen;
        menuAction(window.get(), "preferencesAct")->trigger();
        QCOMPARE(seen.classes, QStringList{"ZWPreferencesForm"});
        // Nobody is signed in: the check asks for a sign-in first.
        menuAction(window.get(), "checkUpdateAct")->trigger();
        // The list keeps growing over the test, so each comparison repeats the earlier classes and
        // also shows that one new dialog came, not two.
        QCOMPARE(seen.classes, (QStringList{"ZWPreferencesForm", "ZWLoginForm"}));
        // New Address without a device page: nothing.
        menuAction(window.get(), "newPoiAct")->trigger();
        QCOMPARE(seen.classes, (QStringList{"ZWPreferencesForm", "ZWLoginForm"}));
    }

    void exitClosesTheWindow()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        window->show();
        // The window has to be on screen first. For one that was not shown, the last check would
        // hold without the action doing anything.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        menuAction(window.get(), "exitAct")->trigger();
        QVERIFY(!window->isVisible());
    }

    void menusFollowTheLanguage()
    {
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        Profiles users({{QStringLiteral("ann"), true}});
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        window->updateAccountsMenu();
        apptest::mgr()->ChangeLanguage(1);
        // Polled, because the menus may be re-translated once events run. When this title has
        // changed, the checks after it compare at once.
        QTRY_COMPARE(menuNamed(window.get(), "fileMenu")->title(), QStringLiteral("Fichier"));
        QCOMPARE(menuNamed(window.get(), "editMenu")->title(), QString::fromUtf8("Édition"));
        QCOMPARE(menuAction(window.get(), "newPoiAct")->text(), QStringLiteral("Nouvelle adresse"));
        QMenu *ann = window->accountsMenu()->actions().first()->menu();
        QCOMPARE(ann->title(), QStringLiteral("ann"));
        QCOMPARE(ann->actions().first()->text(), QStringLiteral("Ouvrir une session"));
        // Entries made after the change come translated.
        window->updateAccountsMenu();
        // This submenu is a new one, because the rebuild replaced the old. Entry 2 is again "My
        // Account", now made while French is the current language.
        QCOMPARE(window->accountsMenu()->actions().first()->menu()->actions().at(2)->text(), QStringLiteral("Mon compte"));
        apptest::mgr()->ChangeLanguage(0);
        // Going back is checked as well, since the change then starts from menus that carry French
        // titles.
        QTRY_COMPARE(menuNamed(window.get(), "fileMenu")->title(), QStringLiteral("File"));
    }
};

ZW_TEST(MenusTest)
#include "tst_menus.moc"
