// Screens of the tray program on a real X display (xvfb-run): the main
// window empty and with the demo unit in the offline profile "default" on
// each of its pages, in the four languages; the offline first start
// (welcome box, login dialog, its failure box, register dialog, the window
// with the unit) and the removal confirmation, in the four languages; the
// tray icon docked in trayer with a balloon; the File, Edit and Accounts
// menus, the tray menu with its language list, the preferences and devices
// dialogs and About, in the editions "NA" and "Brazil" (each with its
// languages); the real ZwTray's window going from unmapped to viewable when
// a second start asks for it; and the boxes of the update triggers (the
// offline notice, and for a connected unit without a map the installing
// box, the software-first box and the no-free-maps box) against the
// stand-in web server, in the four languages. The dialogs' own pictures are
// in tst_dialogscreens.cpp. Every window and dialog pictured is judged as
// screenshots.h says. Writes PNGs to <build>/screenshots/app.
#include "apptest.h"
#include "screenshots.h"
#include "ctrlweb.h"
#include "signintest.h"
#include "zwmonitorhold.h"

#include "MenuActionEx.h"
#include "ZW2MainDlg.h"
#include "QToolBoxEx.h"
#include "ZWAbout.h"
#include "ZWConfigureMgr.h"
#include "ZWDevicesListWidget.h"
#include "ZWPreferencesForm.h"
#include "ZWTrayMenu.h"
#include "ZWDemoDevice.h"
#include "ZWListWidget.h"
#include "ZWTitleBar.h"
#include "ZWToolButton.h"
#include "ZWTrayIcon.h"
#include "ZWTreeWidget.h"
#include "ZWWidget.h"
#include "zwxwininfo.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {
using screens::save;

QString screenshotDir()
{
    return screens::dir();
}

// The screen where rect lies (the popups are windows of their own).
QImage saveScreen(const QRect &rect, const QString &name)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(rect);
    image.save(screenshotDir() + QLatin1Char('/') + name);
    return image;
}

// Pixels of the tray icon's blue disc in rect.
int blueDisc(const QImage &image, const QRect &rect)
{
    int blue = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += qAbs(c.red() - 38) < 30 && qAbs(c.green() - 163) < 30 && qAbs(c.blue() - 220) < 30;
        }
    return blue;
}

// The tool box's slide has ended: its animations go when they stop.
bool slid(ZW2MainDlg *window)
{
    return window->toolBox() && window->toolBox()->findChildren<QAbstractAnimation *>().isEmpty();
}

// Which of some widgets were painted since the watch began. With the menus'
// effects off, a widget painted since it was shown is on the screen: the
// grab goes to the X server after the painted picture on one connection.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QList<QWidget *> &widgets)
    {
        for (QWidget *widget : widgets) {
            m_painted.insert(widget, false);
            widget->installEventFilter(this);
        }
    }
    bool allPainted() const
    {
        for (bool painted : m_painted)
            if (!painted)
                return false;
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto it = m_painted.find(static_cast<QWidget *>(watched));
            if (it != m_painted.end())
                *it = true;
        }
        return false;
    }

private:
    QHash<QWidget *, bool> m_painted;
};

// Runs open(), which opens popups, until widgets (the popups and what they
// open from) are all shown, exposed and painted; whatever popup is open is
// closed before each try. Qt closes every popup when the program goes
// inactive, and on a busy machine its X backend reads the focus events of
// the popups' keyboard grabs late and reports the program inactive for a
// moment: then the popups are opened again. A popup closed or not shown for
// any other reason fails.
bool popupsOnScreen(const QList<QWidget *> &widgets, const std::function<void()> &open)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        while (QWidget *popup = QApplication::activePopupWidget()) {
            if (!popup->close())
                break;
        }
        bool lostFocus = false;
        QObject watch;
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &watch,
                         [&](Qt::ApplicationState state) { lostFocus |= state != Qt::ApplicationActive; });
        PaintWatch painted(widgets);
        open();
        const bool shown = QTest::qWaitFor([&] {
            return lostFocus || (painted.allPainted() && std::all_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
                       return widget->isVisible() && widget->window()->windowHandle()->isExposed();
                   }));
        }, screens::kExposeMs);
        if (!lostFocus)
            return shown;
    }
    return false;
}

// Pixels of image that differ from colour, in rect.
int inked(const QImage &image, const QRect &rect, QRgb colour)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) != (colour & 0xffffff) ? 1 : 0;
    return n;
}
} // namespace

class ScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        QVERIFY(screens::prepare());
        QCOMPARE(apptest::mgr()->GetDevList().size(), 1);
    }
    void cleanup()
    {
        apptest::mgr()->ChangeLanguage(0);
        QVERIFY(screens::noFaults());
    }

    void windows_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("en-US") << 0 << "en-US" << "Zephrane Stashwell";
        QTest::newRow("fr-CA") << 1 << "fr-CA" << "Stashwell Zephrane";
        QTest::newRow("es-MX") << 2 << "es-MX" << "Stashwell de Zephrane";
        QTest::newRow("pt-BR") << 3 << "pt-BR" << "Stashwell Zephrane";
    }
    void windows()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        QFETCH(QString, title);
        apptest::mgr()->ChangeLanguage(language);
        QCoreApplication::processEvents();

        // Nobody active: the column is empty.
        ZWCtrlMgr *mgr = apptest::mgr();
        ZWUserProfile *before = mgr->pActProfile;
        mgr->pActProfile = nullptr;
        {
            const auto made = apptest::mainWindow(apptest::StartUp::Delivered);
            ZW2MainDlg &window = *made;
            window.resize(900, 600);
            window.show();
            QVERIFY(screens::exposed(&window));
            QCOMPARE(window.windowTitle(), title);
            QCOMPARE(window.deviceColumn()->count(), 0);
            const QImage image = save(&window, QStringLiteral("window_empty_%1.png").arg(code));
            QCOMPARE(image.size(), QSize(900, 600));
        }

        // The offline profile "default" with the demo unit, as the sign-in
        // flow leaves it after a cancelled login.
        mgr->SetActUser(QStringLiteral("default"));
        QVERIFY(mgr->pActProfile);
        if (mgr->GetUserProfile(QStringLiteral("default"))->vDevices.isEmpty()) {
            ZWUserProfile::DEVINFO unit = mgr->GetDevList().first();
            QVERIFY(mgr->RegDev(QStringLiteral("default"), unit));
        }
        const auto made = apptest::mainWindow(apptest::StartUp::Delivered);
        ZW2MainDlg &window = *made;
        const QSize programSize = window.size();
        QCOMPARE(programSize, QGuiApplication::primaryScreen()->availableGeometry().size());
        window.resize(900, 600);
        window.AddDev2List();
        window.SetCurDev(mgr->GetConnectedDevIndex(QStringLiteral("default")));
        window.show();
        QVERIFY(screens::exposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(slid(&window), 10000);
        QCOMPARE(window.deviceColumn()->count(), 1);
        QCOMPARE(window.currentDeviceIndex(), 0);
        QCOMPARE(window.nameBand()->text(), QStringLiteral("Roadster R500 "));
        const QImage image = save(&window, QStringLiteral("window_demo_%1.png").arg(code));
        // The selected unit's picture stands in the column.
        const QRect item = window.deviceColumn()->visualItemRect(window.deviceColumn()->item(0));
        const QPoint at = window.deviceColumn()->viewport()->mapTo(&window, item.topLeft());
        QVERIFY(inked(image, QRect(at, item.size()), qRgb(38, 163, 220)) > 200);

        // Each page opened by its tab, at the window's own first size (the
        // work area): the device information's two columns alone need more
        // than 900 pixels.
        window.resize(programSize);
        static const char *const pages[] = {"addressbook", "addons", "device"};
        for (int i : {0, 1, 2}) {
            window.toolBox()->page(i)->tabButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(slid(&window), 10000);
            QTRY_COMPARE(window.toolBox()->page(i)->width(), window.toolBox()->width() - 2 * window.toolBox()->page(i)->tabButton()->width());
            save(&window, QStringLiteral("window_%1_%2.png").arg(QLatin1String(pages[i]), code));
        }
        mgr->pActProfile = before ? before : mgr->pActProfile;
    }

    // The first start of tools/run.sh on a clean program folder, offline:
    // welcome box, login dialog, "Unable to log in" for any address, Cancel
    // makes "default" active, the register dialog offers the demo unit and
    // OK puts it in the column. The next start shows it after Cancel
    // without asking again.
    void offlineFirstStart_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("en-US") << 0 << "en-US";
        QTest::newRow("fr-CA") << 1 << "fr-CA";
        QTest::newRow("es-MX") << 2 << "es-MX";
        QTest::newRow("pt-BR") << 3 << "pt-BR";
    }
    void offlineFirstStart()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        ZWCtrlMgr *mgr = apptest::mgr();
        mgr->ChangeLanguage(language);
        QCoreApplication::processEvents();
        mgr->pActProfile = nullptr;
        signintest::forgetUser(QStringLiteral("default"));
        QFile::remove(mgr->profilesConfPath());
        const ZWUserProfile::DEVINFO demo = mgr->GetDevList().value(0);

        signintest::Seen seen;
        seen.onBox = [&](ZWMessageBox &box) {
            const QString name = seen.boxes.size() == 1 ? QStringLiteral("welcome") : QStringLiteral("login_failed");
            box.show();
            if (!screens::exposed(&box))
                return int(QDialog::Rejected);
            save(&box, QStringLiteral("%1_%2.png").arg(name, code));
            box.hide();
            return int(QDialog::Accepted);
        };
        seen.onDialog = [&](QDialog &dialog) {
            dialog.show();
            if (!screens::exposed(&dialog))
                return int(QDialog::Rejected);
            if (qobject_cast<ZWLoginForm *>(&dialog)) {
                save(&dialog, QStringLiteral("login_mode0_%1.png").arg(code));
                signintest::child<QComboBox>(dialog, "comboEmail")->setEditText(QStringLiteral("anyone@example.com"));
                signintest::child<QLineEdit>(dialog, "edtPassword")->setText(QStringLiteral("secret"));
                signintest::click(dialog, "btnLogin"); // offline: the failure box, the dialog stays
                return signintest::click(dialog, "btnLogin_2");
            }
            save(&dialog, QStringLiteral("register_%1.png").arg(code));
            return signintest::click(dialog, "btnRegister");
        };
        {
            ZW2MainDlg window(nullptr, Qt::WindowFlags(), new ZWRecordingTrayIcon);
            window.resize(900, 600);
            window.show();
            QVERIFY(screens::exposed(&window)); // the start-up events run meanwhile
            QTRY_COMPARE(seen.dialogs.size(), 2);
            QCOMPARE(seen.boxes.size(), 2);
            QCOMPARE(seen.boxes.at(0).type, int(ZWMessageBox::WELCOME_TYPE));
            QVERIFY(seen.boxes.at(1).text.contains(QStringLiteral("<br><br>")));
            QCOMPARE(seen.dialogs.at(1).sn, demo.sSn);
            QCOMPARE(signintest::activeUser(), QStringLiteral("default"));
            QCOMPARE(window.deviceColumn()->count(), 1);
            QCOMPARE(window.currentDeviceIndex(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(slid(&window), 10000);
            // At the size it was given (save judges the pages for scroll bars and cut buttons).
            const QImage offline = save(&window, QStringLiteral("window_offline_%1.png").arg(code));
            QCOMPARE(offline.size(), QSize(900, 600));

            // The removal confirmation, answered No.
            seen.onBox = [&](ZWMessageBox &box) {
                box.show();
                if (screens::exposed(&box))
                    save(&box, QStringLiteral("remove_confirm_%1.png").arg(code));
                box.hide();
                return int(QDialog::Rejected);
            };
            QVector<ZWUserProfile::DEVINFO> one{mgr->pActProfile->vDevices.first()};
            window.slotsRemoveDev(QStringLiteral("default"), one);
            QCOMPARE(window.deviceColumn()->count(), 1);
        }

        // The next start: no greeting, the login dialog, and after Cancel
        // the unit without a register dialog.
        mgr->pActProfile = nullptr;
        seen.boxes.clear();
        seen.dialogs.clear();
        seen.onDialog = [](QDialog &dialog) { return signintest::click(dialog, "btnLogin_2"); };
        const auto madeAgain = apptest::mainWindow(apptest::StartUp::Delivered);
        ZW2MainDlg &again = *madeAgain;
        QVERIFY(seen.boxes.isEmpty());
        QCOMPARE(seen.dialogClasses(), QStringList{QStringLiteral("ZWLoginForm")});
        QCOMPARE(again.deviceColumn()->count(), 1);
        QCOMPARE(again.deviceColumn()->item(0)->data(Qt::WhatsThisRole).toString(), demo.sSn);

        // The login dialog for a new user account.
        ZWLoginForm addUser(nullptr, QString(), 1);
        addUser.show();
        QVERIFY(screens::exposed(&addUser));
        save(&addUser, QStringLiteral("login_mode1_%1.png").arg(code));
    }

    // The menus, the tray menu and the dialogs they open, per language and
    // edition.
    void menusAndDialogs_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("edition");
        // The languages each edition offers.
        QTest::addRow("en-US NA") << 0 << "NA";
        QTest::addRow("fr-CA NA") << 1 << "NA";
        QTest::addRow("es-MX NA") << 2 << "NA";
        QTest::addRow("en-US Brazil") << 0 << "Brazil";
        QTest::addRow("pt-BR Brazil") << 3 << "Brazil";
    }
    void menusAndDialogs()
    {
        QFETCH(int, language);
        QFETCH(QString, edition);
        static const char *const codes[] = {"en-US", "fr-CA", "es-MX", "pt-BR"};
        const QString tag = QStringLiteral("%1_%2").arg(edition, QLatin1String(codes[language]));
        ZWCtrlMgr *mgr = apptest::mgr();
        apptest::setEdition(edition);
        {
            // The language rows of the edition, as its settings are delivered.
            const QSettings delivered(zwtest::path("ZW_EDITIONS_DIR", "/%1/data/zw2.conf").arg(edition), QSettings::IniFormat);
            QSettings settings(mgr->appSettingsPath(), QSettings::IniFormat);
            settings.remove(QStringLiteral("Language"));
            for (const QString &key : delivered.allKeys())
                settings.setValue(key, delivered.value(key));
        }
        mgr->ChangeLanguage(language);
        QCoreApplication::processEvents();

        // A signed-in user with two devices, one of them attached.
        ZWUserProfile::DEVINFO attached = mgr->GetDevList().value(0);
        attached.sName = QStringLiteral("Car");
        attached.sSwVersion = QStringLiteral("2.31");
        attached.sMapVersion = QStringLiteral("2012.4");
        ZWUserProfile::DEVINFO away = apptest::device(QStringLiteral("0783TRUCK"), 783, QStringLiteral("Roadster R500"));
        away.sName = QStringLiteral("Truck");
        away.sSwVersion = QStringLiteral("2.20");
        away.sMapVersion = QStringLiteral("2011.2");
        apptest::ActiveProfile active(QStringLiteral("ann@example.com"), {attached, away});
        active.profile().bLogIn = true;

        const auto made = apptest::mainWindow(apptest::StartUp::Delivered);
        ZW2MainDlg &window = *made;
        window.resize(900, 600);
        window.move(20, 20);
        window.updateAccountsMenu();
        emit window.LoginChange(true);
        window.show();
        QVERIFY(screens::exposed(&window));

        // File, Edit and Accounts, each open under its title.
        for (const char *name : {"fileMenu", "editMenu", "accountsMenu"}) {
            QMenu *menu = window.menuBar()->findChild<QMenu *>(QLatin1String(name));
            // The first user's submenu open beside the accounts.
            QMenu *user = menu == window.accountsMenu() ? menu->actions().first()->menu() : nullptr;
            QMenu *shown = user ? user : menu;
            QVERIFY(popupsOnScreen({window.menuBar(), menu, shown}, [&] {
                window.menuBar()->setActiveAction(menu->menuAction());
                if (user)
                    menu->setActiveAction(user->menuAction());
            }));
            const QRect area = window.geometry().united(menu->geometry()).united(shown->geometry());
            saveScreen(QRect(area.topLeft(), QSize(area.width(), qMin(area.height(), 260))),
                       QStringLiteral("menu_%1_%2.png").arg(QLatin1String(name).chopped(4), tag));
            menu->hide();
            window.menuBar()->setActiveAction(nullptr);
        }

        // The tray menu, and with its language list.
        QMenu *tray = window.trayMenu()->menu();
        const auto openTray = [&] { tray->popup(QPoint(60, 90)); };
        QVERIFY(popupsOnScreen({tray}, openTray));
        const QImage trayImage = saveScreen(tray->geometry(), QStringLiteral("tray_menu_%1.png").arg(tag));
        QCOMPARE(trayImage.size(), tray->size());
        QMenu *languages = window.trayMenu()->languageMenu();
        QVERIFY(popupsOnScreen({tray, languages}, [&] {
            openTray();
            const QRect languageRow = tray->actionGeometry(tray->findChild<MenuActionEx *>(QStringLiteral("language")));
            languages->popup(QPoint(tray->geometry().right() + 1, tray->mapToGlobal(languageRow.topLeft()).y()));
        }));
        saveScreen(tray->geometry().united(languages->geometry()), QStringLiteral("tray_languages_%1.png").arg(tag));
        QCOMPARE(languages->actions().size(), edition == QLatin1String("Brazil") ? 2 : 3);
        languages->hide();
        tray->hide();

        // The dialogs as the window opens them (Edit > Preferences, the
        // tray's Manage Devices, Help > About), each shown and pictured.
        QStringList pictured;
        ZWDialogRunner::set([&](QDialog &dialog) {
            dialog.show();
            if (!screens::exposed(&dialog))
                return int(QDialog::Rejected);
            QString name;
            if (auto *devices = qobject_cast<ZWDevicesListWidget *>(&dialog)) {
                QTreeWidget *table = devices->table();
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  table->visualItemRect(table->topLevelItem(1)).center());
                name = devices->removeButton()->isEnabled() ? QStringLiteral("devices") : QStringLiteral("devices_wrong");
            } else if (qobject_cast<ZWPreferencesForm *>(&dialog)) {
                name = QStringLiteral("preferences");
            } else if (qobject_cast<ZWAbout *>(&dialog)) {
                name = QStringLiteral("about");
            }
            save(&dialog, QStringLiteral("%1_%2.png").arg(name, tag));
            pictured << name;
            dialog.reject();
            return int(QDialog::Rejected);
        });
        window.onPreferences();
        window.slotsManageAllDev();
        window.aboutStashwell();
        apptest::answerByDefault();
        QCOMPARE(pictured, (QStringList{"preferences", "devices", "about"}));
        apptest::setEdition(QStringLiteral("NA"));
    }

    // A real drag from the unit's address book, held over the other
    // device's picture: the other device's pages come while the drag goes
    // on (pictured), the drop lands in their tree, and the first pages,
    // which hold the drag's source, go once the drag has ended. Qt's own
    // drag loop runs; the drag events of the pointer are sent by hand.
    void dragToAnotherDevice()
    {
        ZWCtrlMgr *mgr = apptest::mgr();
        mgr->ChangeLanguage(0);
        ZWUserProfile::DEVINFO car = mgr->GetDevList().value(0);
        car.sName = QStringLiteral("Car");
        ZWUserProfile::DEVINFO truck = apptest::device(QStringLiteral("0783TRUCK"), 783, QStringLiteral("Roadster R500"));
        truck.sName = QStringLiteral("Truck");
        const QString user = QStringLiteral("drag@example.com");
        QVERIFY(apptest::freshAddressBook(user, "insert into addressbooks(id, name, SN, poicategory, sync) values(1, 'Home', '"
                                                    + car.sSn.toLatin1() + "', 0, 0);\n"));
        apptest::ActiveProfile active(user, {car, truck});
        active.profile().bLogIn = true;
        const auto made = apptest::mainWindow(apptest::StartUp::Delivered);
        ZW2MainDlg &window = *made;
        window.resize(900, 600);
        window.move(20, 20);
        window.AddDev2List();
        window.SetCurDev(0);
        window.show();
        QVERIFY(screens::exposed(&window));
        const QPointer<QToolBoxEx> carPages = window.toolBox();
        auto *tree = carPages->findChild<ZWTreeWidget *>();
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        const QModelIndex home = apptest::rowsNamed(tree, QStringLiteral("Home")).value(0);
        QVERIFY(home.isValid());
        // On its name, where a press selects it.
        const QPoint from(tree->header()->sectionViewportPosition(1) + 10, tree->visualRect(home).center().y());
        ZWListWidget *column = window.deviceColumn();
        const QPoint truckPicture = column->visualItemRect(column->item(1)).center();

        bool played = false;
        bool switched = false;
        bool carPagesKept = false;
        QPointer<ZWTreeWidget> target;
        QTimer player;
        player.setInterval(10);
        connect(&player, &QTimer::timeout, &window, [&] {
            QDrag *drag = tree->findChild<QDrag *>();
            if (!drag || played)
                return;
            played = true;
            player.stop();
            const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
            QDragEnterEvent enter(truckPicture, actions, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(column->viewport(), &enter);
            QDragMoveEvent move(truckPicture, actions, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(column->viewport(), &move);
            switched = QTest::qWaitFor([&] { return window.currentDeviceIndex() == 1; }, 5000);
            carPagesKept = !carPages.isNull() && carPages->isHidden();
            if (switched) {
                target = window.toolBox()->findChild<ZWTreeWidget *>();
                if (QTest::qWaitFor([&] { return slid(&window); }, 5000))
                    save(&window, QStringLiteral("drag_to_truck.png"));
                else
                    screens::faults() << QStringLiteral("drag_to_truck.png: the pages did not come to rest");
                const QPoint at = target->viewport()->rect().center();
                QDragEnterEvent over(at, actions, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target->viewport(), &over);
                QDropEvent drop(at, actions, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target->viewport(), &drop);
            }
            QDrag::cancel();
        });
        player.start();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        // The first move readies the view to drag, the second starts it.
        QTest::mouseMove(tree->viewport(), from + QPoint(2, 0));
        QTest::mouseMove(tree->viewport(), from + QPoint(QApplication::startDragDistance() + 10, 5));
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        player.stop();
        QVERIFY2(played, "no drag loop ran");
        QVERIFY(switched);
        QVERIFY(carPagesKept);
        QVERIFY(target);
        QVERIFY(!apptest::rowsNamed(target, QStringLiteral("Home")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(carPages.isNull(), 5000);
    }

    void trayBalloon()
    {
        // trayer hosts the tray at the bottom right of the screen.
        QProcess trayer;
        trayer.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"), QStringLiteral("right"),
                      QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("96"),
                      QStringLiteral("--heighttype"), QStringLiteral("pixel"), QStringLiteral("--height"), QStringLiteral("40"),
                      QStringLiteral("--transparent"), QStringLiteral("false"), QStringLiteral("--tint"), QStringLiteral("0x404040")});
        if (!trayer.waitForStarted(5000))
            QSKIP("trayer is not installed (tools/deps.sh)");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);

        auto *icon = new ZWSystemTrayIcon;
        ZW2MainDlg window(nullptr, Qt::WindowFlags(), icon);
        QTRY_VERIFY_WITH_TIMEOUT(!icon->geometry().isEmpty(), 10000);
        // The strip trayer took at the bottom right; the icon docks in it
        // (Qt reports the icon's geometry inside the tray's window only).
        const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
        const QRect docked(screenRect.right() - 95, screenRect.bottom() - 39, 96, 40);

        // The tray host settles the icon's place: its disc shows in the strip.
        QTRY_VERIFY_WITH_TIMEOUT(blueDisc(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), docked) > 40, 10000);
        // Qt's own balloon window; Qt drops it when the icon is re-docked,
        // so a balloon that went before the grab is asked for again.
        QPointer<QWidget> balloon;
        QRect balloonRect;
        QImage screen;
        for (int attempt = 0; attempt < 5 && screen.isNull(); ++attempt) {
            emit window.trayShow(TRAY_LOGIN_SUCCESS);
            QTRY_VERIFY_WITH_TIMEOUT([&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (QByteArray(w->metaObject()->className()) == "QBalloonTip" && w->isVisible())
                        balloon = w;
                return !balloon.isNull();
            }(), 10000);
            // Drawn on the screen, unless Qt drops it meanwhile.
            QTRY_VERIFY_WITH_TIMEOUT(!balloon
                                         || inked(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                                  balloon->geometry(), qRgb(0, 0, 0))
                                             > 500,
                                     10000);
            if (!balloon)
                continue;
            balloonRect = balloon->geometry();
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            if (!balloon)
                screen = QImage();
        }
        QVERIFY(!screen.isNull());
        screen.save(screenshotDir() + QStringLiteral("/tray_balloon.png"));
        QVERIFY(inked(screen, balloonRect, qRgb(0, 0, 0)) > 500);
        // The icon's blue disc stands in the tray host's strip.
        const int blue = blueDisc(screen, docked);
        QVERIFY2(blue > 40, qPrintable(QString::number(blue)));

        window.hide();
        delete balloon.data();
        trayer.terminate();
        trayer.waitForFinished(5000);
    }

    void secondStartMapsTheWindow()
    {
        apptest::ProgramFolders folders;
        QProcessEnvironment env = folders.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(zwtest::path("ZW_TRAY_BINARY"), {QStringLiteral("-Lite")});
        QVERIFY(first.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(apptest::logCount(QStringLiteral("[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange is 1"),
                                                    folders.program), 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(zwWindowMapState(QStringLiteral("Zephrane Stashwell")), QStringLiteral("IsUnMapped"), 20000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(zwtest::path("ZW_TRAY_BINARY"), QStringList());
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(zwWindowMapState(QStringLiteral("Zephrane Stashwell")), QStringLiteral("IsViewable"), 20000);

        first.terminate();
        if (!first.waitForFinished(20000)) {
            first.kill();
            first.waitForFinished();
        }
    }

    void updateBoxes_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("installing"); // a word of the installing box
        QTest::newRow("en-US") << 0 << "en-US" << "Installing maps.";
        QTest::newRow("fr-CA") << 1 << "fr-CA" << "Installation des cartes.";
        QTest::newRow("es-MX") << 2 << "es-MX" << "Instalando mapas.";
        QTest::newRow("pt-BR") << 3 << "pt-BR" << "Instalando mapas.";
    }
    void updateBoxes()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        QFETCH(QString, installing);
        ZWCtrlMgr *mgr = apptest::mgr();
        mgr->ChangeLanguage(language);
        QCoreApplication::processEvents();

        // The offline addresses come back afterwards.
        const QString dir = qEnvironmentVariable("ZW_PROGRAM_DIR");
        const QStringList kept{dir + QStringLiteral("/webaddr.ini"), dir + QStringLiteral("/geoaddr.ini"),
                               mgr->appSettingsPath()};
        QList<QByteArray> keptBytes;
        for (const QString &file : kept)
            keptBytes << zwReadFile(file);
        const QVector<ZWUserProfile::DEVINFO> connected = mgr->GetDevList();
        ZWUserProfile *before = mgr->pActProfile;
        WebStandIn web;
        QVERIFY2(web.start(), qPrintable(web.errorString()));

        // A signed-in user whose connected unit has no map.
        ZWUserProfile::DEVINFO unit = apptest::device(QStringLiteral("0783NOMAP001"), 783, QStringLiteral("Roadster R500"), true);
        unit.sMapVersion.clear();
        apptest::ActiveProfile active(QStringLiteral("screens"), {unit});
        active.profile().sToken = QStringLiteral("UT-token");
        ZWMonitorHold monitor(mgr->pDevMonitor); // the list below stays
        QVERIFY(monitor.wait());
        mgr->SetDevList({unit});

        QStringList names;
        QStringList texts;
        signintest::Seen seen;
        seen.onBox = [&](ZWMessageBox &box) {
            if (box.type() == ZWMessageBox::RETRY_CONNECT_TYPE || names.isEmpty())
                return int(QDialog::Rejected); // the progress dialog's own request
            const QString name = names.takeFirst();
            texts << signintest::boxText(box);
            box.show();
            if (screens::exposed(&box) && !name.isEmpty())
                save(&box, QStringLiteral("%1_%2.png").arg(name, code));
            box.hide();
            return int(QDialog::Accepted);
        };
        {
            ZW2MainDlg window(nullptr, Qt::WindowFlags(), new ZWRecordingTrayIcon);
            QCoreApplication::removePostedEvents(&window, FIRST_RUN_EVENT);

            apptest::pointWeb(web.hostPort(), apptest::nowhere());
            names = QStringList{QStringLiteral("update_offline")};
            window.slotsManualCheckUpdate();
            QCOMPARE(texts.size(), 1);

            apptest::pointWeb(web.hostPort(), web.hostPort());
            web.setRoute(ctrlweb::kSoftware, ctrlweb::soap(ctrlweb::updateDoc(QStringLiteral("5"), QStringLiteral("20"),
                                                                               QStringLiteral("SW-A"))));
            names = QStringList{QStringLiteral("update_installing"), QStringLiteral("update_software_first")};
            window.doUpdateWhilePNDnotFoundMap(unit.sSn);
            QCOMPARE(texts.size(), 3);
            QVERIFY2(texts.at(1).contains(installing), qPrintable(texts.at(1)));

            web.setRoute(ctrlweb::kSoftware, ctrlweb::soap(ctrlweb::noUpdateDoc()));
            web.setRoute(ctrlweb::kPurchase,
                         ctrlweb::soap(ctrlweb::updateDoc(QStringLiteral("2014"), QStringLiteral("10"), QStringLiteral("MAP-A"),
                                                          QStringLiteral("North America"), QStringLiteral("False"))));
            names = QStringList{QString(), QStringLiteral("update_no_free_maps")};
            window.doUpdateWhilePNDnotFoundMap(unit.sSn);
            QCOMPARE(texts.size(), 5);
        }
        mgr->exitUpdateThread();
        mgr->SetDevList(connected);
        mgr->pActProfile = before;
        for (int i = 0; i < kept.size(); ++i)
            QVERIFY(zwWriteFile(kept.at(i), keptBytes.at(i)));
    }
};

ZW_TEST(ScreensTest)
#include "tst_screens.moc"
