// The tray menu: its entries and rows per edition, clicks on shown rows
// (the check state flips before triggered()), autostart, the broadcasts it
// follows, the sign-in state, the window slots its entries reach, Exit, and
// its re-translation with the window's.
#include "apptest.h"

#include "MenuActionEx.h"
#include "MenuItem.h"
#include "TitleMenu.h"
#include "ZW2MainDlg.h"
#include "ZWLoginForm.h"
#include "ZWTrayIcon.h"
#include "ZWTrayMenu.h"
#include "zwAutostart.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

namespace {
// Rows are compared by resource path, not by pixels: picture() returns the path a row was given,
// so these strings must match the menu's own paths exactly.
const QString kOff = QStringLiteral(":/Resources/check_off.png");
const QString kOn = QStringLiteral(":/Resources/check_on.png");

// Looks an entry up by its object name. findChild() searches recursively, so the language entries
// are found too, because their submenu is a child of this menu. An entry the edition lacks gives
// null, which entries() uses to test for absence; the other callers dereference the result at once
// and must name an entry that exists.
MenuActionEx *entry(ZW2MainDlg *window, const char *name)
{
    return window->trayMenu()->menu()->findChild<MenuActionEx *>(QLatin1String(name));
}

// An entry carries either a title row or an item row. The item row is used without a check, so an
// entry with neither would crash here.
QString rowText(const MenuActionEx *action)
{
    return action->titleRow() ? action->titleRow()->text() : action->itemRow()->text();
}

// Separators and actions of another type get a marker of their own instead of being skipped, so a
// stray one shows up as a "-" or "?" in the failed comparison.
QStringList rowTexts(const QMenu *menu)
{
    QStringList out;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            out << QStringLiteral("-");
        else if (auto *ex = qobject_cast<MenuActionEx *>(action))
            out << rowText(ex);
        else
            out << QStringLiteral("?");
    }
    return out;
}

// Returns a list rather than one name so that no checked language, or two at once, also fails a
// comparison with a single expected name. The blanks around a row's text are cut here: " English "
// is compared as "English".
QStringList checkedLanguages(ZW2MainDlg *window)
{
    QStringList out;
    for (QAction *action : window->trayMenu()->languageMenu()->actions())
        if (action->isChecked())
            out << rowText(qobject_cast<MenuActionEx *>(action)).trimmed();
    return out;
}

// The tray menu shown, as a right click on the icon shows it.
bool popUp(QMenu *menu)
{
    // popup() returns at once, where exec() would block the test in the menu's own loop. The wait
    // that follows lets the menu get on the screen before a click is sent to one of its rows.
    menu->popup(QPoint(40, 40));
    return QTest::qWaitForWindowExposed(menu);
}

// A click on the row of a shown entry.
void clickRow(MenuActionEx *action)
{
    // The click goes to the row widget, not to QAction::trigger(), so the row's own mouse handling
    // is tested as well. The title entry has no item row and cannot be passed here.
    QWidget *row = action->itemRow();
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
}

// The literal is split after \xa7 because a hex escape takes in every hex digit that follows, and
// the "a" of "ais" is one. The bytes c3 a7 are the UTF-8 form of ç.
const QString kMenuFrench = QString::fromUtf8("Fran\xc3\xa7" "ais");
const QString kMenuSpanish = QString::fromUtf8("Espa\xc3\xb1" "ol");
} // namespace

// Qt Test runs init() and cleanup() around each data row, and each test that needs a window makes
// its own. Whatever the window reads while it is made, such as the edition or the stored options,
// must therefore be set before the call to mainWindow().
class TrayMenuTest : public QObject
{
    Q_OBJECT

private slots:
    // tr() consults a translator only once it is installed on the application. One installation
    // serves the whole class.
    void initTestCase() { qApp->installTranslator(ZWCtrlMgr::appTranslator()); }
    void init()
    {
        apptest::freshProgramFolder();
        // With both keys gone, a window starts from the defaults: autostart off, the daily check
        // on. Several tests assert exactly these states before their first click.
        QSettings settings(apptest::mgr()->appSettingsPath(), QSettings::IniFormat);
        settings.remove(QStringLiteral("RunStartUp"));
        settings.remove(QStringLiteral("UpdateOption"));
        // The autostart entry is a file of its own, which removing the setting does not delete.
        // remove() just returns false where there is none.
        QFile::remove(zwAutostart::entryPath());
    }
    void cleanup()
    {
        // Runs after a failed test too, so a test that stops in French does not leave the next
        // one, which compares English texts, in the wrong language.
        apptest::mgr()->ChangeLanguage(0);
        QFile::remove(zwAutostart::entryPath());
    }

    void entries_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QStringList>("languages");
        QTest::newRow("NA") << "NA" << QStringList{" English ", " " + kMenuFrench + " ", " " + kMenuSpanish + " "};
        QTest::newRow("Brazil") << "Brazil" << QStringList{" English ", " Portuguese "};
        // Of the three editions tested, Brazil is the one that differs: this one expects the same
        // languages as NA.
        QTest::newRow("another edition") << "Mexico" << QStringList{" English ", " " + kMenuFrench + " ", " " + kMenuSpanish + " "};
    }
    void entries()
    {
        QFETCH(QString, edition);
        QFETCH(QStringList, languages);
        // Must come before the window is made, since the menu's entries are checked against the
        // edition set here.
        apptest::setEdition(edition);
        ZWRecordingTrayIcon *tray = nullptr;
        auto window = apptest::mainWindow(apptest::StartUp::Delivered, &tray);
        ZWTrayMenu *trayMenu = window->trayMenu();
        QVERIFY(trayMenu);
        QCOMPARE(trayMenu->parent(), window.get());
        QMenu *menu = trayMenu->menu();
        QCOMPARE(tray->contextMenu(), menu);
        QCOMPARE(menu->objectName(), QStringLiteral("TrayMenu"));
        // The menu has no parent although its ZWTrayMenu is a child of the window, so the window's
        // child tree alone does not delete it.
        QVERIFY(!menu->parent());

        // In order, no separators, the blanks kept.
        QCOMPARE(rowTexts(menu), (QStringList{" Zephrane Stashwell ", " Choose a Language ", " Run at Startup ",
                                              " Check for Updates Every 24 Hours ", " Check for Updates Now ",
                                              " My Account ", " Manage Devices... ", " Preferences ", " Log In ",
                                              " About ", " Exit "}));
        QCOMPARE(rowTexts(trayMenu->languageMenu()), languages);
        QCOMPARE(trayMenu->languageMenu()->parent(), menu);
        QCOMPARE(entry(window.get(), "language")->menu(), trayMenu->languageMenu());
        const bool brazil = edition == QLatin1String("Brazil");
        // Brazil hides this entry but still has it. actions() lists hidden actions too, which is
        // why the same eleven texts are expected above for each edition.
        QCOMPARE(entry(window.get(), "myAccount")->isVisible(), !brazil);
        QVERIFY(!entry(window.get(), "myAccount")->isEnabled());
        // The languages differ from the account entry in this: one that the edition does not offer
        // is not created at all, so the lookup gives null.
        QCOMPARE(entry(window.get(), "portuguese") != nullptr, brazil);
        QCOMPARE(entry(window.get(), "french") != nullptr, !brazil);
        // This covers entries that show no check picture as well, such as Exit.
        for (QAction *action : menu->actions())
            QVERIFY(action->isCheckable());

        // The rows and their pictures.
        MenuActionEx *title = entry(window.get(), "title");
        QVERIFY(title->titleRow() && !title->itemRow());
        QCOMPARE(title->defaultWidget(), title->titleRow());
        QVERIFY(!title->titleRow()->pictureLabel()->pixmap().isNull());
        QCOMPARE(entry(window.get(), "language")->itemRow()->picture(), QStringLiteral(":/Resources/drop-up.png"));
        QCOMPARE(entry(window.get(), "startup")->itemRow()->picture(), kOff);
        QCOMPARE(entry(window.get(), "checkDaily")->itemRow()->picture(), kOn); // a missing option counts as on
        QVERIFY(entry(window.get(), "checkNow")->itemRow()->picture().isEmpty());
        QVERIFY(entry(window.get(), "checkNow")->itemRow()->pictureLabel()->pixmap().isNull());
        QCOMPARE(entry(window.get(), "english")->itemRow()->picture(), kOn);
        QCOMPARE(entry(window.get(), "english")->itemRow()->sizeHint(), QSize(310, 32));
        QCOMPARE(title->titleRow()->sizeHint(), QSize(310, 32));
        QCOMPARE(checkedLanguages(window.get()), QStringList{"English"});
    }

    // The menu shown, a click on a row: the entry's state flips before
    // triggered() reaches the slot, which so reads the state just chosen.
    void clickFlipsTheCheckFirst()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        QMenu *menu = window->trayMenu()->menu();
        MenuActionEx *daily = entry(window.get(), "checkDaily");
        QVERIFY(daily->isChecked());
        QList<bool> stateAtTrigger;
        // Records the state as a slot sees it at the moment of the signal, which a check made
        // after the click could not tell from a later flip.
        connect(daily, &QAction::triggered, this, [&] { stateAtTrigger << daily->isChecked(); });
        QSignalSpy broadcast(apptest::mgr(), &ZWCtrlMgr::BroardcastCheckUpdateChange);

        QVERIFY(popUp(menu));
        clickRow(daily);
        // One element means one click gave one trigger, and its value shows that the flip came
        // first: the entry started checked, and the slot already read false.
        QCOMPARE(stateAtTrigger, QList<bool>{false});
        QCOMPARE(daily->itemRow()->picture(), kOff);
        QCOMPARE(broadcast.size(), 1);
        QCOMPARE(broadcast.first().at(0).toInt(), 0);
        QVERIFY(!apptest::mgr()->IsCheckUpdateOn());
        QVERIFY(!menu->isVisible()); // the choice closes the menu

        // The first click closed the menu, so it has to be shown again before its row can take
        // another.
        QVERIFY(popUp(menu));
        clickRow(daily);
        QCOMPARE(stateAtTrigger, (QList<bool>{false, true}));
        QCOMPARE(daily->itemRow()->picture(), kOn);
        QCOMPARE(broadcast.last().at(0).toInt(), 1);
        // Read from the settings, not from the entry, to show that the choice is stored: a checked
        // entry is kept as "op-24h".
        QCOMPARE(QSettings(apptest::mgr()->appSettingsPath(), QSettings::IniFormat).value(QStringLiteral("UpdateOption")).toString(),
                 QStringLiteral("op-24h"));
    }

    void runAtStartup()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        QMenu *menu = window->trayMenu()->menu();
        MenuActionEx *startup = entry(window.get(), "startup");
        // Holds because init() removed both the setting and the entry file; without that, a file
        // left by an earlier run would turn the first click into switching off.
        QVERIFY(!startup->isChecked());
        QVERIFY(!QFile::exists(zwAutostart::entryPath()));

        QVERIFY(popUp(menu));
        clickRow(startup);
        QVERIFY(startup->isChecked());
        QCOMPARE(startup->itemRow()->picture(), kOn);
        // The click must change three things together: the check, the entry file and the manager's
        // answer. The second click has to undo all three.
        QVERIFY(QFile::exists(zwAutostart::entryPath()));
        QVERIFY(apptest::mgr()->IsRunStartUp());

        QVERIFY(popUp(menu));
        clickRow(startup);
        QVERIFY(!startup->isChecked());
        QCOMPARE(startup->itemRow()->picture(), kOff);
        QVERIFY(!QFile::exists(zwAutostart::entryPath()));
        QVERIFY(!apptest::mgr()->IsRunStartUp());
    }

    // A language row: the choice goes to the control manager, whose
    // broadcast checks it and unchecks the others. The switch loads the
    // French catalogue, which no earlier class need have installed.
    void languageRow()
    {
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        QMenu *languages = window->trayMenu()->languageMenu();
        MenuActionEx *french = entry(window.get(), "french");
        // The submenu is shown on its own, so its rows are on the screen without going through the
        // tray menu first.
        languages->popup(QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(languages));
        clickRow(french);
        // The manager's language numbers are 0 for English, 1 for French, 2 for Spanish and 3 for
        // Portuguese.
        QCOMPARE(apptest::mgr()->GetLanguageIndex(), 1);
        QCOMPARE(checkedLanguages(window.get()), QStringList{kMenuFrench});
        QCOMPARE(french->itemRow()->picture(), kOn);
        QCOMPARE(entry(window.get(), "english")->itemRow()->picture(), kOff);

        // Choosing the language in use again: unchecked by the click,
        // checked again by the broadcast.
        languages->popup(QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(languages));
        clickRow(french);
        // If the manager sent no broadcast for an unchanged language, the click's own flip would
        // stand and this list would be empty.
        QCOMPARE(checkedLanguages(window.get()), QStringList{kMenuFrench});
    }

    void initialStates_data()
    {
        QTest::addColumn<QString>("runStartUp");
        QTest::addColumn<QString>("updateOption");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("startupChecked");
        QTest::addColumn<bool>("dailyChecked");
        QTest::addColumn<QString>("checkedLanguage");
        // An empty string in the first three columns means that the key is not written, so this
        // row tests missing settings, not empty values.
        QTest::newRow("defaults") << "" << "" << "" << false << true << "English";
        QTest::newRow("autostart, never") << "true" << "op-never" << "es-MX" << true << false << kMenuSpanish;
        QTest::newRow("24h") << "false" << "op-24h" << "fr-CA" << false << true << kMenuFrench;
    }
    void initialStates()
    {
        QFETCH(QString, runStartUp);
        QFETCH(QString, updateOption);
        QFETCH(QString, language);
        QFETCH(bool, startupChecked);
        QFETCH(bool, dailyChecked);
        QFETCH(QString, checkedLanguage);
        {
            // The inner block destroys the QSettings object, which writes the values out, before
            // the window is made and reads them.
            QSettings settings(apptest::mgr()->appSettingsPath(), QSettings::IniFormat);
            if (!runStartUp.isEmpty())
                settings.setValue(QStringLiteral("RunStartUp"), runStartUp);
            if (!updateOption.isEmpty())
                settings.setValue(QStringLiteral("UpdateOption"), updateOption);
            if (!language.isEmpty())
                settings.setValue(QStringLiteral("Language"), language);
        }
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        QCOMPARE(entry(window.get(), "startup")->isChecked(), startupChecked);
        QCOMPARE(entry(window.get(), "startup")->itemRow()->picture(), startupChecked ? kOn : kOff);
        QCOMPARE(entry(window.get(), "checkDaily")->isChecked(), dailyChecked);
        QCOMPARE(entry(window.get(), "checkDaily")->itemRow()->picture(), dailyChecked ? kOn : kOff);
        QCOMPARE(checkedLanguages(window.get()), QStringList{checkedLanguage});
    }

    void checkUpdateBroadcast_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("after");
        // Each option is tried from both states to show that it sets the check and does not toggle
        // it: 1 checks, 0 and 2 uncheck. The unknown 5 leaves things alone, so "checked, 5" stays
        // checked and "unchecked, 5" stays unchecked.
        for (bool before : {false, true}) {
            const char *b = before ? "checked" : "unchecked";
            QTest::addRow("%s, 1", b) << before << 1 << true;
            QTest::addRow("%s, 0", b) << before << 0 << false;
            QTest::addRow("%s, 2", b) << before << 2 << false;
            QTest::addRow("%s, 5", b) << before << 5 << before;
        }
    }
    void checkUpdateBroadcast()
    {
        QFETCH(bool, before);
        QFETCH(int, option);
        QFETCH(bool, after);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        MenuActionEx *daily = entry(window.get(), "checkDaily");
        // setChecked() emits toggled() but not triggered(), so the starting state is set without
        // acting as a user's click.
        daily->setChecked(before);
        // As the preferences dialog's OK sends it.
        apptest::mgr()->SetUpdateOption(option);
        QCOMPARE(daily->isChecked(), after);
        QCOMPARE(daily->itemRow()->picture(), after ? kOn : kOff);
    }

    void languageBroadcast_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("checked");
        QTest::newRow("NA 0") << "NA" << 0 << "English";
        QTest::newRow("NA 1") << "NA" << 1 << kMenuFrench;
        QTest::newRow("NA 2") << "NA" << 2 << kMenuSpanish;
        // An index with no entry in the edition falls back to English instead of leaving nothing
        // checked. The same goes for the unknown 7 below and for French and Spanish under Brazil.
        QTest::newRow("NA 3 (pt-BR)") << "NA" << 3 << "English";
        QTest::newRow("NA 7") << "NA" << 7 << "English";
        QTest::newRow("Brazil 0") << "Brazil" << 0 << "English";
        QTest::newRow("Brazil 1") << "Brazil" << 1 << "English";
        QTest::newRow("Brazil 2") << "Brazil" << 2 << "English";
        QTest::newRow("Brazil 3") << "Brazil" << 3 << "Portuguese";
    }
    void languageBroadcast()
    {
        QFETCH(QString, edition);
        QFETCH(int, index);
        QFETCH(QString, checked);
        apptest::setEdition(edition);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        // From another language first, so every entry changes once.
        emit apptest::mgr()->BroardcastLangChange(index == 0 ? 3 : 0);
        // Emitting the signal hands the index to the menu as it stands, with no call to
        // ChangeLanguage(), so numbers the edition has no language for can be tried.
        emit apptest::mgr()->BroardcastLangChange(index);
        QCOMPARE(checkedLanguages(window.get()), QStringList{checked});
        for (QAction *action : window->trayMenu()->languageMenu()->actions()) {
            auto *ex = qobject_cast<MenuActionEx *>(action);
            // Checked for the unchecked entries too: a picture left on from the earlier broadcast
            // would fail here even though the check itself had gone.
            QCOMPARE(ex->itemRow()->picture(), ex->isChecked() ? kOn : kOff);
        }
    }

    void loginStatus()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        MenuActionEx *myAccount = entry(window.get(), "myAccount");
        // Log In and Log Out are one entry whose text changes in place, so this pointer and its
        // object name stay good across both sign-in states.
        MenuActionEx *logInOut = entry(window.get(), "logInOut");
        emit window->LoginChange(true);
        QVERIFY(myAccount->isEnabled());
        QCOMPARE(rowText(logInOut), QStringLiteral(" Log Out "));
        emit window->LoginChange(false);
        QVERIFY(!myAccount->isEnabled());
        QCOMPARE(rowText(logInOut), QStringLiteral(" Log In "));
    }

    void entriesReachTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dialog"); // the dialog class it opens
        QTest::addColumn<QString>("log");    // or a log line it writes
        QTest::addColumn<bool>("opensPage");
        // Nobody is signed in: the check asks for a sign-in first.
        QTest::newRow("Check for Updates Now") << "checkNow" << "ZWLoginForm" << "" << false;
        QTest::newRow("My Account") << "myAccount" << "" << "" << true;
        QTest::newRow("Manage Devices") << "manageDevices" << "ZWDevicesListWidget" << "" << false;
        QTest::newRow("Preferences") << "preferences" << "ZWPreferencesForm" << "" << false;
        QTest::newRow("Log In") << "logInOut" << "ZWLoginForm" << "[ZW2MainDlg][slotsLogOutFromTray]" << false;
        // Same entry, slot and dialog as the row above. The test tells the two apart by the row's
        // name, which decides whether the signed-in state is sent first.
        QTest::newRow("Log Out") << "logInOut" << "ZWLoginForm" << "[ZW2MainDlg][slotsLogOutFromTray]" << false;
        QTest::newRow("About") << "about" << "ZWAbout" << "[ZW2MainDlg][aboutStashwell]" << false;
    }
    void entriesReachTheWindow()
    {
        QFETCH(QString, name);
        QFETCH(QString, dialog);
        QFETCH(QString, log);
        QFETCH(bool, opensPage);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        QStringList dialogs;
        // Stands in for the user: notes each dialog's class, then rejects it so the click can
        // return. A login form adds a second item, giving for example "ZWLoginForm", "mode 0",
        // which the checks below read by position. The list is captured by reference.
        ZWDialogRunner::set([&](QDialog &d) {
            dialogs << QLatin1String(d.metaObject()->className());
            if (auto *login = qobject_cast<ZWLoginForm *>(&d))
                dialogs << QStringLiteral("mode %1").arg(login->loginMode());
            d.reject();
            return int(QDialog::Rejected);
        });
        apptest::UrlRecorder opened;
        // My Account is disabled until a sign-in is announced, and a disabled entry would not
        // react to the click.
        if (QTest::currentDataTag() == QLatin1String("Log Out"))
            emit window->LoginChange(true);
        else if (name == QLatin1String("myAccount"))
            emit window->LoginChange(true);
        // The log may already hold this line from before, so the count is taken ahead of the click
        // and the check is for exactly one more.
        const int logs = log.isEmpty() ? 0 : apptest::logCount(log);

        QMenu *menu = window->trayMenu()->menu();
        QVERIFY(popUp(menu));
        clickRow(qobject_cast<MenuActionEx *>(menu->findChild<MenuActionEx *>(name)));

        // Comes before the checks because a failing QCOMPARE returns from the function at once and
        // would skip it.
        apptest::answerByDefault();
        if (dialog.isEmpty())
            QVERIFY(dialogs.isEmpty());
        else
            QCOMPARE(dialogs.value(0), dialog);
        // value() gives an empty string for a missing position, so a dialog that never opened
        // fails the comparison instead of reading past the list.
        if (dialog == QLatin1String("ZWLoginForm"))
            QCOMPARE(dialogs.value(1), QStringLiteral("mode 0"));
        if (!log.isEmpty())
            QCOMPARE(apptest::logCount(log), logs + 1);
        QCOMPARE(opened.urls.size(), opensPage ? 1 : 0);
    }

    void exitQuits()
    {
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        MenuActionEx *exitEntry = entry(window.get(), "exit");
        // The trigger waits for the event loop: quitting has no effect before exec() runs, so
        // calling it directly here would leave the loop running afterwards.
        QTimer::singleShot(0, exitEntry, [exitEntry] { exitEntry->trigger(); });
        // A loop Exit does not end stops here instead of hanging the run.
        QTimer guard;
        // The timer is a local, so once exec() has returned it goes with the function and cannot
        // end a later test's loop. Its exit code of -9 cannot be taken for the 0 that Exit must
        // give.
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-9); });
        guard.start(30000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void deviceChangesOnlyLog_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("line"); // empty: none
        // The expected text has to match the logged line letter for letter, the spelling "singal"
        // included.
        QTest::newRow("DEV_IN") << 1 << "[ZWTrayMenu][BroardcastDevChange]the 0783TM1 receive DEV_IN singal";
        QTest::newRow("DEV_OFF") << 2 << "[ZWTrayMenu][BroardcastDevChange]the 0783TM1 receive DEV_OFF singal";
        QTest::newRow("another style") << 3 << "";
    }
    void deviceChangesOnlyLog()
    {
        QFETCH(int, style);
        QFETCH(QString, line);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        // Counts by the common prefix, so for style 3 a line with other wording would also be
        // noticed. For styles 1 and 2 the prefix count and the exact line must each grow by one.
        const int all = apptest::logCount(QStringLiteral("[ZWTrayMenu][BroardcastDevChange]"));
        const int lines = line.isEmpty() ? 0 : apptest::logCount(line);
        window->trayMenu()->BroardcastDevChange(style, QStringLiteral("0783TM1"));
        QCOMPARE(apptest::logCount(QStringLiteral("[ZWTrayMenu][BroardcastDevChange]")), all + (line.isEmpty() ? 0 : 1));
        if (!line.isEmpty())
            QCOMPARE(apptest::logCount(line), lines + 1);
        // Still the eleven entries of a fresh menu: a device change adds or removes none.
        QCOMPARE(rowTexts(window->trayMenu()->menu()).size(), 11);
    }

    // The window's re-translation reaches the tray menu: the entries in
    // the new language, the language labels as they were.
    void followsTheLanguage()
    {
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        // Signed in first, so the re-translation has to keep the current state: the entry must
        // become "Fermer la session", not the French for Log In.
        emit window->LoginChange(true);
        apptest::mgr()->ChangeLanguage(1);
        // Retries while events are processed, as the new texts may arrive only after
        // ChangeLanguage() has returned.
        QTRY_COMPARE(rowText(entry(window.get(), "startup")), QString::fromUtf8(" Lancer au démarrage "));
        QCOMPARE(rowText(entry(window.get(), "title")), QStringLiteral(" Stashwell Zephrane "));
        QCOMPARE(rowText(entry(window.get(), "logInOut")), QStringLiteral(" Fermer la session "));
        QCOMPARE(rowText(entry(window.get(), "exit")), QStringLiteral(" Quitter "));
        QCOMPARE(rowTexts(window->trayMenu()->languageMenu()),
                 (QStringList{" English ", " " + kMenuFrench + " ", " " + kMenuSpanish + " "}));
        apptest::mgr()->ChangeLanguage(0);
        QTRY_COMPARE(rowText(entry(window.get(), "startup")), QStringLiteral(" Run at Startup "));
    }

    // Every entry's text fits in its row's label, in every language.
    void textsFitTheirRows_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("en-US") << 0;
        QTest::newRow("fr-CA") << 1;
        QTest::newRow("es-MX") << 2;
        QTest::newRow("pt-BR") << 3;
    }
    void textsFitTheirRows()
    {
        QFETCH(int, language);
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        // Set before the window is made, so the rows are measured as built in that language, not
        // as re-translated later.
        apptest::mgr()->ChangeLanguage(language);
        auto window = apptest::mainWindow(apptest::StartUp::Delivered);
        // Both states are measured because the sign-in entry's text differs between them, and the
        // longer one must fit as well.
        for (bool signedIn : {false, true}) {
            emit window->LoginChange(signedIn);
            for (QAction *action : window->trayMenu()->menu()->actions()) {
                auto *ex = qobject_cast<MenuActionEx *>(action);
                // The label's object name starts with a small letter in a title row and a capital
                // in an item row. findChild() minds the case, and a wrong name would give null,
                // which is dereferenced just below.
                QLabel *label = ex->titleRow() ? ex->titleRow()->findChild<QLabel *>(QStringLiteral("label_Info"))
                                               : ex->itemRow()->findChild<QLabel *>(QStringLiteral("Label_Info"));
                const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
                QVERIFY2(width <= label->width(), qPrintable(QStringLiteral("%1: %2 > %3").arg(label->text()).arg(width).arg(label->width())));
            }
        }
    }

    void rowsAndActions()
    {
        // A row with no text shows no picture either, although the one given here exists.
        MenuItem empty(nullptr, QString(), kOn);
        QVERIFY(empty.text().isEmpty());
        QVERIFY(empty.pictureLabel()->pixmap().isNull());
        // A picture that cannot be loaded does not cost the row its text. picture() still gives
        // the path it was handed, so the path alone does not prove that anything is drawn.
        MenuItem missing(nullptr, QStringLiteral(" Row "), QStringLiteral(":/Resources/no-such-picture.png"));
        QCOMPARE(missing.text(), QStringLiteral(" Row "));
        QVERIFY(missing.pictureLabel()->pixmap().isNull());
        missing.setPicture(QString()); // changes nothing
        QCOMPARE(missing.picture(), QStringLiteral(":/Resources/no-such-picture.png"));

        // Declared before the entries because locals are destroyed in reverse order: they are gone
        // before the menu deletes the children it still has.
        QMenu menu;
        MenuActionEx one(&menu, QStringLiteral(" One "), QStringList{kOff});
        one.setChecked(true); // with one picture it stays
        QCOMPARE(one.itemRow()->picture(), kOff);
        // An empty picture list is allowed, and changing the check must not look for a picture in
        // it.
        MenuActionEx none(&menu, QStringLiteral(" None "), QStringList());
        none.setChecked(true);
        QVERIFY(none.itemRow()->pictureLabel()->pixmap().isNull());
        none.setTitleText(QStringLiteral("ignored")); // an item row has no title
        QCOMPARE(none.itemRow()->text(), QStringLiteral(" None "));
        // The third argument picks the kind of entry: a single string makes a title row, a list of
        // strings an item row. The item calls that follow must then do nothing, as there is no
        // item row to act on.
        MenuActionEx title(&menu, QStringLiteral(" T "), QStringLiteral(":/Resources/logo_black.png"));
        title.setItemText(QStringLiteral("ignored"));
        title.changeCheckState(true);
        QCOMPARE(title.titleRow()->text(), QStringLiteral(" T "));
        QVERIFY(title.isCheckable() && one.isCheckable());
    }
};

// The moc output is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code compiled after the definition.
ZW_TEST(TrayMenuTest)
#include "tst_traymenu.moc"
