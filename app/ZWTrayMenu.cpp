// The tray icon's context menu.
#include "ZWTrayMenu.h"

#include "MenuActionEx.h"
#include "WriteLog.h"
#include "ZW2MainDlg.h"
#include "ZWAppResources.h"
#include "ZWCtrlMgr.h"
#include "ZWTreeResources.h"

#include <QCoreApplication>
#include <QMenu>

namespace {
// The unchecked picture comes first, the checked one second. The static list is built on the first
// call and shared by the check rows, which is why a reference can be returned.
const QStringList &checkPictures()
{
    static const QStringList pictures = {QStringLiteral(":/Resources/check_off.png"),
                                         QStringLiteral(":/Resources/check_on.png")};
    return pictures;
}

bool isBrazil(const QString &sku)
{
    return sku == QLatin1String("Brazil");
}

// The null test lets BroardcastLangChange pass all four language entries, though buildMenu makes
// only two of them for Brazil and three elsewhere.
void setChecked(MenuActionEx *entry, bool checked)
{
    if (entry)
        entry->setChecked(checked);
}
} // namespace

// The order matters: buildMenu reads m_ctrl, m_sku and the language labels, so these are set
// first. The login, language and update signals are connected after it because their slots use the
// entries it makes; the device slot only logs and can be connected earlier.
ZWTrayMenu::ZWTrayMenu(ZW2MainDlg *window) : QObject(window), m_window(window)
{
    WriteLog(1, "[ZWTrayMenu][ZWTrayMenu]");
    // The rows' pictures: the title strip is the program's; the check
    // boxes, the arrow and the hovered strip are the address-book tree's.
    initAppResources();
    initTreeResources();
    m_ctrl = ZWCtrlMgr::getInstance();
    WriteLog(1, "[ZWTrayMenu][ZWTrayMenu]connect BroardcastDevChange");
    connect(m_ctrl, &ZWCtrlMgr::BroardcastDevChange, this, &ZWTrayMenu::BroardcastDevChange);

    m_sku = m_ctrl->GetSKU();
    // Each language in its own language, never translated.
    m_englishLabel = QStringLiteral(" English ");
    if (isBrazil(m_sku)) {
        m_portugueseLabel = QStringLiteral(" Portuguese ");
    } else {
        m_frenchLabel = QString::fromUtf8(" Fran\xc3\xa7" "ais ");
        m_spanishLabel = QString::fromUtf8(" Espa\xc3\xb1" "ol ");
    }

    buildMenu();

    connect(m_window, &ZW2MainDlg::LoginChange, this, &ZWTrayMenu::LoginStatus);
    WriteLog(1, "[ZWTrayMenu][ZWTrayMenu]connect BroardcastDevChange with BroardcastLangChange");
    connect(m_ctrl, &ZWCtrlMgr::BroardcastLangChange, this, &ZWTrayMenu::BroardcastLangChange);
    connect(m_ctrl, &ZWCtrlMgr::BroardcastCheckUpdateChange, this, &ZWTrayMenu::BroardcastCheckUpdateChange);
}

ZWTrayMenu::~ZWTrayMenu()
{
    WriteLog(1, "[ZWTrayMenu][~ZWTrayMenu]");
    delete m_menu; // with it the entries, their rows and the language submenu
}

// The entry is made on m_menu but not yet shown in a menu: the caller must still add it to m_menu
// or to the language submenu.
MenuActionEx *ZWTrayMenu::addItem(const char *name, const QString &text, const QStringList &pictures)
{
    auto *entry = new MenuActionEx(m_menu, text, pictures);
    entry->setObjectName(QLatin1String(name));
    return entry;
}

void ZWTrayMenu::buildMenu()
{
    // Made without a parent, so the destructor has to delete it.
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("TrayMenu"));

    m_title = new MenuActionEx(m_menu, tr(" Zephrane Stashwell "), QStringLiteral(":/Resources/logo_black.png"));
    m_title->setObjectName(QStringLiteral("title"));
    m_language = addItem("language", tr(" Choose a Language "), {QStringLiteral(":/Resources/drop-up.png")});
    m_startup = addItem("startup", tr(" Run at Startup "), checkPictures());
    // QAction emits triggered when the user picks the row, not on setChecked, so showing a stored
    // value never writes it back to the settings.
    connect(m_startup, &QAction::triggered, this, &ZWTrayMenu::SetStartup);
    m_checkDaily = addItem("checkDaily", tr(" Check for Updates Every 24 Hours "), checkPictures());
    connect(m_checkDaily, &QAction::triggered, this, &ZWTrayMenu::Set24Check);
    m_checkNow = addItem("checkNow", tr(" Check for Updates Now "));
    connect(m_checkNow, &QAction::triggered, m_window, &ZW2MainDlg::slotsManualCheckUpdate);
    m_myAccount = addItem("myAccount", tr(" My Account "));
    connect(m_myAccount, &QAction::triggered, m_window, &ZW2MainDlg::slotsMyAccount);
    m_manageDevices = addItem("manageDevices", tr(" Manage Devices... "));
    connect(m_manageDevices, &QAction::triggered, m_window, &ZW2MainDlg::slotsManageAllDev);
    m_preferences = addItem("preferences", tr(" Preferences "));
    connect(m_preferences, &QAction::triggered, m_window, &ZW2MainDlg::onPreferences);
    m_logInOut = addItem("logInOut", m_signedIn ? tr(" Log Out ") : tr(" Log In "));
    connect(m_logInOut, &QAction::triggered, m_window, &ZW2MainDlg::slotsLogOutFromTray);
    m_about = addItem("about", tr(" About "));
    connect(m_about, &QAction::triggered, m_window, &ZW2MainDlg::aboutStashwell);
    m_exit = addItem("exit", tr(" Exit "));
    connect(m_exit, &QAction::triggered, qApp, &QCoreApplication::quit);

    // m_menu is the parent because setMenu below does not take ownership of the submenu.
    m_languageMenu = new QMenu(m_menu);
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
    m_english = addItem("english", m_englishLabel, checkPictures());
    connect(m_english, &QAction::triggered, this, &ZWTrayMenu::SetEnLang);
    m_languageMenu->addAction(m_english);
    if (isBrazil(m_sku)) {
        m_portuguese = addItem("portuguese", m_portugueseLabel, checkPictures());
        connect(m_portuguese, &QAction::triggered, this, &ZWTrayMenu::SetPtLang);
        m_languageMenu->addAction(m_portuguese);
    } else {
        m_french = addItem("french", m_frenchLabel, checkPictures());
        connect(m_french, &QAction::triggered, this, &ZWTrayMenu::SetFrLang);
        m_spanish = addItem("spanish", m_spanishLabel, checkPictures());
        connect(m_spanish, &QAction::triggered, this, &ZWTrayMenu::SetEsLang);
        m_languageMenu->addAction(m_french);
        m_languageMenu->addAction(m_spanish);
    }
    m_language->setMenu(m_languageMenu);

    m_myAccount->setEnabled(m_signedIn);
    // For Brazil the row is hidden but still exists, so LoginStatus and retranslateUi can use it
    // without a test.
    if (isBrazil(m_sku))
        m_myAccount->setVisible(false);

    // This list, not the order of creation above, sets the order of the rows. The language entries
    // are absent because they belong to the submenu.
    for (MenuActionEx *entry : {m_title, m_language, m_startup, m_checkDaily, m_checkNow, m_myAccount,
                                m_manageDevices, m_preferences, m_logInOut, m_about, m_exit})
        m_menu->addAction(entry);

    // The first check marks go through the same slots as later broadcasts, which needs every entry
    // to exist by now.
    BroardcastLangChange(m_ctrl->GetLanguageIndex());
    m_startup->setChecked(m_ctrl->IsRunStartUp());
    BroardcastCheckUpdateChange(m_ctrl->IsCheckUpdateOn() ? 1 : 0);
}

// Changes the texts in place, so connections and check marks stay. A translated row added to
// buildMenu needs its line here too.
void ZWTrayMenu::retranslateUi()
{
    m_title->setTitleText(tr(" Zephrane Stashwell "));
    m_language->setItemText(tr(" Choose a Language "));
    m_startup->setItemText(tr(" Run at Startup "));
    m_checkDaily->setItemText(tr(" Check for Updates Every 24 Hours "));
    m_myAccount->setItemText(tr(" My Account "));
    m_checkNow->setItemText(tr(" Check for Updates Now "));
    m_manageDevices->setItemText(tr(" Manage Devices... "));
    m_preferences->setItemText(tr(" Preferences "));
    m_about->setItemText(tr(" About "));
    m_exit->setItemText(tr(" Exit "));
    m_logInOut->setItemText(m_signedIn ? tr(" Log Out ") : tr(" Log In "));
}

void ZWTrayMenu::SetStartup()
{
    m_ctrl->SetRunStartUp(m_startup->isChecked());
}

// The action has already flipped when triggered arrives: clicking a ticked row reads false here
// and stores 0, the same number as "Never" in the preferences list.
void ZWTrayMenu::Set24Check()
{
    m_ctrl->SetUpdateOption(m_checkDaily->isChecked() ? 1 : 0);
}

// The four language slots only pass on an index; the check marks are moved by
// BroardcastLangChange, which uses the same numbers.
void ZWTrayMenu::SetEnLang()
{
    m_ctrl->ChangeLanguage(0);
}

void ZWTrayMenu::SetFrLang()
{
    m_ctrl->ChangeLanguage(1);
}

void ZWTrayMenu::SetEsLang()
{
    m_ctrl->ChangeLanguage(2);
}

// The index names the language, not the row: Portuguese is the second row of its submenu but still
// 3.
void ZWTrayMenu::SetPtLang()
{
    m_ctrl->ChangeLanguage(3);
}

void ZWTrayMenu::LoginStatus(bool bLogin)
{
    // Kept so that a later retranslateUi picks the right one of the two log texts.
    m_signedIn = bLogin;
    m_myAccount->setEnabled(bLogin);
    m_logInOut->setItemText(bLogin ? tr(" Log Out ") : tr(" Log In "));
}

// 1 ticks the row, 0 and 2 clear it, and another value leaves it as it was.
void ZWTrayMenu::BroardcastCheckUpdateChange(int nOpt)
{
    if (nOpt == 1)
        m_checkDaily->setChecked(true);
    else if (nOpt == 0 || nOpt == 2)
        m_checkDaily->setChecked(false);
}

// Ticks exactly one language. An index this edition does not offer falls back to English: 1 under
// Brazil, or 3 elsewhere, ticks English.
void ZWTrayMenu::BroardcastLangChange(int nOpt)
{
    MenuActionEx *chosen = m_english;
    if (isBrazil(m_sku)) {
        if (nOpt == 3)
            chosen = m_portuguese;
    } else if (nOpt == 1) {
        chosen = m_french;
    } else if (nOpt == 2) {
        chosen = m_spanish;
    }
    for (MenuActionEx *entry : {m_english, m_french, m_spanish, m_portuguese})
        setChecked(entry, entry == chosen);
}

// Writes a log line for the two device events and changes nothing in the menu; other styles are
// ignored.
void ZWTrayMenu::BroardcastDevChange(int nStyle, QString sSn)
{
    if (nStyle == DEV_IN)
        WriteLog(1, "[ZWTrayMenu][BroardcastDevChange]the %s receive DEV_IN singal", sSn.toLatin1().constData());
    else if (nStyle == DEV_OFF)
        WriteLog(1, "[ZWTrayMenu][BroardcastDevChange]the %s receive DEV_OFF singal", sSn.toLatin1().constData());
}
