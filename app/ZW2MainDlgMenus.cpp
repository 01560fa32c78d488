// The main window's title bar, menu bar and their entries: the actions and
// menus, the Accounts menu rebuilt for each active user, the Edit actions
// and their enabling rules (which the address-book pages drive through the
// main-window interface), and the slots behind New Address, Edit,
// Preferences, My Account, About and Help.
//
// The Edit entries and New Address act on the address-book page of the
// current device: the first section of the tool box the page stack shows.
// The window only forwards to the page; without one they do nothing.
#include "ZW2MainDlg.h"

#include "QToolBoxEx.h"
#include "WriteLog.h"
#include "ZWAbout.h"
#include "ZWAddressBookWidget.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogRunner.h"
#include "ZWNewPoiForm.h"
#include "ZWPreferencesForm.h"
#include "ZWTitleBar.h"
#include "ZWWebAddr.h"
#include "zwUrlOpener.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QStackedWidget>

#include <QPointer>
#include <memory>

namespace {
constexpr int kMainButtons = 0x111; // minimise, maximise, close
// The profile with this name gets no submenu under Accounts.
const char *const kDefaultUser = "default";

// The comparison is exact and case-sensitive. It decides both whether My Account is listed and
// which help page opens.
bool isBrazil(const QString &sku)
{
    return sku == QLatin1String("Brazil");
}

// The menus and entries keep their English text for the re-translation.
void setOriginalText(QObject *object, const char *text)
{
    object->setProperty("originalText", QString::fromLatin1(text));
}
} // namespace

void ZW2MainDlg::createTitleBar()
{
    m_titleBar = new ZWTitleBar(this, tr("Zephrane Stashwell"), kMainButtons);
}

// The text must be the untranslated source string, since it is both translated here and stored for
// later re-translation. Callers wrap it in QT_TR_NOOP because the translation tools cannot see a
// literal behind tr(text). The action is a child of the window and lives as long as it does,
// unless it is deleted earlier as the account entries are.
QAction *ZW2MainDlg::makeAction(const char *text, const char *name)
{
    auto *action = new QAction(tr(text), this);
    setOriginalText(action, text);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Has to run before createMenus and updateAccountsMenu, which insert these action pointers into
// the menus.
void ZW2MainDlg::createActions()
{
    m_newPoiAct = makeAction(QT_TR_NOOP("New Address"), "newPoiAct");
    connect(m_newPoiAct, &QAction::triggered, this, &ZW2MainDlg::onNewPoi);
    m_addUserAct = makeAction(QT_TR_NOOP("Add a New User Account"), "addUserAct");
    connect(m_addUserAct, &QAction::triggered, this, &ZW2MainDlg::slotsSysMenuAddNewUser);
    m_addDevAct = makeAction(QT_TR_NOOP("Add a New Device Profile"), "addDevAct");
    connect(m_addDevAct, &QAction::triggered, this, &ZW2MainDlg::slotsSysAddNewDev);
    m_exitAct = makeAction(QT_TR_NOOP("Exit"), "exitAct");
    connect(m_exitAct, &QAction::triggered, this, &QWidget::close);
    m_cutAct = makeAction(QT_TR_NOOP("Cut"), "cutAct");
    connect(m_cutAct, &QAction::triggered, this, &ZW2MainDlg::cut);
    m_copyAct = makeAction(QT_TR_NOOP("Copy"), "copyAct");
    connect(m_copyAct, &QAction::triggered, this, &ZW2MainDlg::copy);
    m_pasteAct = makeAction(QT_TR_NOOP("Paste"), "pasteAct");
    connect(m_pasteAct, &QAction::triggered, this, &ZW2MainDlg::paste);
    m_selectAllAct = makeAction(QT_TR_NOOP("Select All"), "selectAllAct");
    connect(m_selectAllAct, &QAction::triggered, this, &ZW2MainDlg::selectAll);
    m_preferencesAct = makeAction(QT_TR_NOOP("Preferences"), "preferencesAct");
    connect(m_preferencesAct, &QAction::triggered, this, &ZW2MainDlg::onPreferences);
    m_aboutAct = makeAction(QT_TR_NOOP("About Stashwell"), "aboutAct");
    connect(m_aboutAct, &QAction::triggered, this, &ZW2MainDlg::aboutStashwell);
    m_helpAct = makeAction(QT_TR_NOOP("Stashwell Help"), "helpAct");
    connect(m_helpAct, &QAction::triggered, this, &ZW2MainDlg::aboutDesStashwell);
    m_checkUpdateAct = makeAction(QT_TR_NOOP("Check for Updates"), "checkUpdateAct");
    connect(m_checkUpdateAct, &QAction::triggered, this, &ZW2MainDlg::slotsManualCheckUpdate);

    // An address-book page enables them when its POI form allows.
    for (QAction *edit : {m_cutAct, m_copyAct, m_pasteAct, m_selectAllAct})
        edit->setEnabled(false);
}

// Builds the fixed menus from the existing actions and starts watching the focus. The Accounts
// menu stays empty until updateAccountsMenu runs.
void ZW2MainDlg::createMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("mainMenuBar"));

    // Does for menus what makeAction does for actions: shows the translated title and keeps the
    // source text and an object name with it.
    const auto addMenu = [this](const char *title, const char *name) {
        QMenu *menu = m_menuBar->addMenu(tr(title));
        setOriginalText(menu, title);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    m_fileMenu = addMenu(QT_TR_NOOP("File"), "fileMenu");
    m_fileMenu->addAction(m_newPoiAct);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_exitAct);

    m_editMenu = addMenu(QT_TR_NOOP("Edit"), "editMenu");
    m_editMenu->addActions({m_cutAct, m_copyAct, m_pasteAct, m_selectAllAct, m_preferencesAct});

    m_accountsMenu = addMenu(QT_TR_NOOP("Accounts"), "accountsMenu"); // filled by updateAccountsMenu

    m_helpMenu = addMenu(QT_TR_NOOP("Help"), "helpMenu");
    m_helpMenu->addActions({m_aboutAct, m_checkUpdateAct, m_helpAct});

    m_menuBar->addSeparator();
    m_menuBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Object names of the widgets that whetherEnableEditItem reacts to when they lose the focus. A
    // widget renamed elsewhere drops out of that rule without any error.
    m_editFieldNames = {QStringLiteral("edtName"),       QStringLiteral("edtAddress1"),   QStringLiteral("edtAddress2"),
                        QStringLiteral("edtCity"),       QStringLiteral("edtZipCode"),    QStringLiteral("edtPhone"),
                        QStringLiteral("edtPOICatName"), QStringLiteral("edtPOICatMemo"), QStringLiteral("btnSave")};
    // The signal covers the whole application, so focus moves in dialogs arrive here too. The
    // handle is kept so that this one connection can be cut on its own.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &ZW2MainDlg::whetherEnableEditItem);
}

// Rebuilds the menu from the current profiles: one submenu for each real user, followed by the two
// shared Add entries. It has to run again after a sign-in or sign-out, because the enabled states
// are set only here.
void ZW2MainDlg::updateAccountsMenu()
{
    // clear() deletes only actions that the menu owns. The account actions and the Add entries
    // belong to the window, and the submenus are child widgets, so all of them survive it; the
    // account ones are therefore tracked in m_accountsEntries and released below.
    m_accountsMenu->clear();
    // A rebuild may run inside a "Log In" or "Log Out" of the old menu, so
    // the old entries go once that has returned.
    for (QObject *old : std::as_const(m_accountsEntries))
        old->deleteLater();
    // Emptied at once, so that the next rebuild does not touch pointers whose objects are gone by
    // then.
    m_accountsEntries.clear();

    const QVector<ZWUserProfile *> profiles = m_ctrl->vProfiles;
    const bool brazil = isBrazil(m_ctrl->GetSKU());
    for (const ZWUserProfile *profile : profiles) {
        if (!profile || profile->sUser == QLatin1String(kDefaultUser))
            continue;
        // The title is the user name as it is: the Log In and Log Out slots
        // find the user by it.
        QMenu *submenu = m_accountsMenu->addMenu(profile->sUser);
        // Each user gets separate actions, because accountOfAction tells users apart by which
        // submenu holds the action that was triggered.
        QAction *logIn = makeAction(QT_TR_NOOP("Log In"), "logInAct");
        connect(logIn, &QAction::triggered, this, &ZW2MainDlg::slotsSysMenuLogIn);
        QAction *logOut = makeAction(QT_TR_NOOP("Log Out"), "logOutAct");
        connect(logOut, &QAction::triggered, this, &ZW2MainDlg::slotsSysMenuLogOut);
        QAction *myAccount = makeAction(QT_TR_NOOP("My Account"), "myAccountAct");
        connect(myAccount, &QAction::triggered, this, &ZW2MainDlg::slotsMyAccount);
        submenu->addAction(logIn);
        submenu->addAction(logOut);
        // For the Brazil SKU the action exists but is not shown. It is still recorded below, so
        // the next rebuild releases it.
        if (!brazil)
            submenu->addAction(myAccount);
        // With bLogIn true, Log In is greyed while Log Out and My Account can be used; with false
        // it is the other way round.
        logIn->setEnabled(!profile->bLogIn);
        logOut->setEnabled(profile->bLogIn);
        myAccount->setEnabled(profile->bLogIn);
        m_accountsEntries << submenu << logIn << logOut << myAccount;
    }
    // clear() took these two out of the menu as well, so they are added again, after the users.
    m_accountsMenu->addAction(m_addUserAct);
    m_accountsMenu->addAction(m_addDevAct);
}

// Null when the stack is empty or shows something other than a tool box. Callers must test the
// result, and those that need address-book methods cast it further.
QWidget *ZW2MainDlg::currentAddressBookPage() const
{
    auto *box = qobject_cast<QToolBoxEx *>(m_pageStack->currentWidget());
    return box ? box->content(0) : nullptr;
}

// Calls a page method by name through the meta-object, so the page's class need not be known here.
// The signature must be in Qt's normalised form, such as "name(bool)" without spaces or parameter
// names, or the lookup fails. False means no page, no such method, or a call that Qt refused.
bool ZW2MainDlg::callAddressBookPage(const char *signature, bool argument)
{
    QWidget *page = currentAddressBookPage();
    if (!page)
        return false;
    const int index = page->metaObject()->indexOfMethod(signature);
    if (index < 0)
        return false;
    const QMetaMethod method = page->metaObject()->method(index);
    // A method without parameters is called without the argument, so one helper serves both kinds.
    // The direct connection runs the method before this returns.
    if (method.parameterCount() == 0)
        return method.invoke(page, Qt::DirectConnection);
    return method.invoke(page, Qt::DirectConnection, Q_ARG(bool, argument));
}

// Opens the New Address form over the current page and keeps the page's add icon disabled for as
// long as the form is open.
void ZW2MainDlg::onNewPoi()
{
    WriteLog(1, "[ZW2MainDlg][onNewPoi]");
    auto *page = qobject_cast<ZWAddressBookWidget *>(currentAddressBookPage());
    if (!page)
        return;
    const QString user = activeUserName();
    // "ann" gives "ann_AB". Without an active profile the name is "default_AB", the same one the
    // "default" profile gives.
    const QString connection = user.isEmpty() ? QStringLiteral("default_AB") : QStringLiteral("%1_AB").arg(user);
    auto dialog = std::make_unique<ZWNewPoiForm>(page->tree(), this, connection);
    dialog->setMessageBoxRunner(&ZW2MainDlg::showBox);
    // A device change while the dialog is open may rebuild the pages.
    const QPointer<ZWAddressBookWidget> shown(page);
    page->onEnableAddPOIIcon(false);
    ZWDialogRunner::run(*dialog);
    // The form was built on the page's tree, so it is destroyed before the page is used again.
    dialog.reset();
    if (shown)
        shown->onEnableAddPOIIcon(true);
}

void ZW2MainDlg::cut()
{
    WriteLog(1, "[ZW2MainDlg][cut]");
    if (auto *page = qobject_cast<ZWAddressBookWidget *>(currentAddressBookPage())) {
        page->CutSelectAllPOIinfomation();
        // The cut may have changed the clipboard, so Paste is set again from what it holds now.
        updatePasteAction();
    }
}

void ZW2MainDlg::copy()
{
    WriteLog(1, "[ZW2MainDlg][copy]");
    if (auto *page = qobject_cast<ZWAddressBookWidget *>(currentAddressBookPage()))
        page->CopySelectAllPOIinfomation();
}

void ZW2MainDlg::paste()
{
    WriteLog(1, "[ZW2MainDlg][paste]");
    if (auto *page = qobject_cast<ZWAddressBookWidget *>(currentAddressBookPage()))
        page->PasteSelectAllPOIinfomation();
}

void ZW2MainDlg::selectAll()
{
    WriteLog(1, "[ZW2MainDlg][selectAll]");
    if (auto *page = qobject_cast<ZWAddressBookWidget *>(currentAddressBookPage()))
        page->selectAllPOIinfomation();
}

void ZW2MainDlg::UnselectAllPOIcheck()
{
    WriteLog(1, "[ZW2MainDlg][UnselectAllPOIcheck]");
    if (auto *page = qobject_cast<ZWAddressBookWidget *>(currentAddressBookPage()))
        page->UnselectAllPOIinfomation();
}

// Drops the "select all" state when the focus moves on from one of the listed fields. With
// m_bSelectAll set, leaving edtCity for another widget unchecks the addresses; leaving an unlisted
// widget changes nothing.
void ZW2MainDlg::whetherEnableEditItem(QWidget *old, QWidget *now)
{
    // A null now means that no widget of the program has the focus, as when the user switches to
    // another program; the selection is kept then.
    if (!now || !m_bSelectAll)
        return;
    // Without a previous widget the name is empty, which is not in the list, so the method returns
    // just below.
    const QString name = old ? old->objectName() : QString();
    if (!m_editFieldNames.contains(name))
        return;
    WriteLog(1, "[ZW2MainDlg][whetherEnableEditItem]un select all");
    UnselectAllPOIcheck();
}

void ZW2MainDlg::enableSelectAll(bool selectAll)
{
    m_selectAllAct->setEnabled(selectAll);
}

// Leaves Paste as it is; cut and copy share one flag because both need the same selection.
void ZW2MainDlg::enableCutCopySelectAll(bool selectAll, bool cutCopy)
{
    m_selectAllAct->setEnabled(selectAll);
    m_cutAct->setEnabled(cutCopy);
    m_copyAct->setEnabled(cutCopy);
}

// The four flags have the same type, so a swapped pair compiles without complaint: the order is
// copy, paste, cut, select all.
void ZW2MainDlg::setEditActionsEnabled(bool copy, bool paste, bool cut, bool selectAll)
{
    m_copyAct->setEnabled(copy);
    m_cutAct->setEnabled(cut);
    m_selectAllAct->setEnabled(selectAll);
    // The caller's wish is not enough here: paste = true with an empty m_sCopyText still leaves
    // Paste disabled.
    m_pasteAct->setEnabled(paste && !m_sCopyText.isEmpty());
}

// Goes by the system clipboard and not by m_sCopyText, so text copied in another program enables
// Paste too.
void ZW2MainDlg::updatePasteAction()
{
    m_pasteAct->setEnabled(!QGuiApplication::clipboard()->text(QClipboard::Clipboard).isEmpty());
}

void ZW2MainDlg::onPreferences()
{
    // Owned by this function, so the form is destroyed on return instead of staying on for the
    // life of the window.
    auto dialog = std::make_unique<ZWPreferencesForm>(this);
    ZWDialogRunner::run(*dialog);
}

void ZW2MainDlg::slotsMyAccount()
{
    zwDesktopUrlOpener().openWebPage(GetWebAddr(QStringLiteral("MyAccount")));
}

void ZW2MainDlg::aboutStashwell()
{
    // The version the update check sends: one getter for both.
    const QString versionNo = m_ctrl->GetVersion();
    WriteLog(1, "[ZW2MainDlg][aboutStashwell]versionNo=%s", versionNo.toUtf8().constData());
    auto about = std::make_unique<ZWAbout>(this, tr("Version ") + versionNo);
    about->setFixedSize(620, 400);
    // Keeps the closing of this box from counting as the last window closing, which could end the
    // program while the main window is hidden.
    about->setAttribute(Qt::WA_QuitOnClose, false);
    ZWDialogRunner::run(*about);
}

void ZW2MainDlg::aboutDesStashwell()
{
    const QString sku = m_ctrl->GetSKU();
    WriteLog(1, "[ZW2MainDlg][aboutDesStashwell]SKU=%s", sku.toUtf8().constData());
    QString address;
    // The SKU is tested before the language, so a Brazil SKU gets its own support page whatever
    // language is set.
    if (isBrazil(sku)) {
        address = QStringLiteral("http://%1/suporte.php").arg(GetWebLinkHost(QStringLiteral("BrazilHost")));
    } else {
        const char *query;
        // Only the download query depends on the language: index 2 asks for item 310, while 0, 3
        // or an unknown index falls to the default and item 276. The default also guarantees that
        // query is set.
        switch (m_ctrl->GetLanguageIndex()) {
        case 1: // fr-CA
            query = "_m=downloads&_a=viewdownload&downloaditemid=309&nav=0,358,12";
            break;
        case 2: // es-MX
            query = "_m=downloads&_a=viewdownload&downloaditemid=310&nav=0,358,12";
            break;
        default: // en-US, pt-BR
            query = "_m=downloads&_a=viewdownload&downloaditemid=276&nav=0,18,359,263,264,368";
            break;
        }
        // Both markers are filled by one arg() call, so a percent sign in the host could not be
        // taken for the second marker.
        address = QStringLiteral("http://%1/support/index.php?%2")
                      .arg(GetWebLinkHost(QStringLiteral("SupportHost")), QLatin1String(query));
    }
    zwDesktopUrlOpener().openWebPage(address);
}
