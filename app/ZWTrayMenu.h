// ZWTrayMenu: the context menu of the tray icon.
//
// A column of drawn rows (MenuActionEx): the title, the language choice
// (a submenu with the edition's languages), autostart, the daily update
// check, a check now, the web account, device management, preferences,
// sign-in or sign-out, About and Exit. The check pictures follow the
// control manager's broadcasts (language, update option) and the window's
// sign-in state (LoginChange). Settings change only through the control
// manager; the other entries call the main window's slots.
//
// The main window makes one at its construction, with itself as parent,
// and sets menu() as the tray icon's context menu. The menu has no parent
// and is deleted with this object. The language labels are never
// translated; the other texts in the context ZWTrayMenu. GUI thread only.
#pragma once

#include <QObject>
#include <QString>

class MenuActionEx;
class QMenu;
class ZW2MainDlg;
class ZWCtrlMgr;

class ZWTrayMenu : public QObject
{
    Q_OBJECT

public:
    // Reads the edition once: "Brazil" offers English and Portuguese and
    // no " My Account ", every other edition English, French and Spanish.
    explicit ZWTrayMenu(ZW2MainDlg *window);
    ~ZWTrayMenu() override;

    QMenu *menu() const { return m_menu; }
    QMenu *languageMenu() const { return m_languageMenu; }

    // Sets every entry's text anew; the language labels stay.
    void retranslateUi();

public slots:
    void SetStartup();
    void Set24Check();
    void SetEnLang();
    void SetFrLang();
    void SetEsLang();
    void SetPtLang();
    // A user signed in (true) or nobody (false): " My Account " and the
    // sign-in entry's text follow.
    void LoginStatus(bool bLogin);
    // 1 checks the daily check, 0 and 2 uncheck it, others change nothing.
    void BroardcastCheckUpdateChange(int nOpt);
    // Checks the language of index nOpt among the edition's (English for
    // one the edition does not offer) and unchecks the others.
    void BroardcastLangChange(int nOpt);
    // Only logged.
    void BroardcastDevChange(int nStyle, QString sSn);

private:
    void buildMenu();
    MenuActionEx *addItem(const char *name, const QString &text, const QStringList &pictures = QStringList());

    QMenu *m_menu = nullptr;
    QMenu *m_languageMenu = nullptr;
    ZW2MainDlg *m_window = nullptr;
    ZWCtrlMgr *m_ctrl = nullptr;

    MenuActionEx *m_title = nullptr;
    MenuActionEx *m_language = nullptr;
    MenuActionEx *m_startup = nullptr;
    MenuActionEx *m_checkDaily = nullptr;
    MenuActionEx *m_myAccount = nullptr;
    MenuActionEx *m_checkNow = nullptr;
    MenuActionEx *m_manageDevices = nullptr;
    MenuActionEx *m_preferences = nullptr;
    MenuActionEx *m_about = nullptr;
    MenuActionEx *m_exit = nullptr;
    MenuActionEx *m_logInOut = nullptr;

    MenuActionEx *m_english = nullptr;
    MenuActionEx *m_french = nullptr;
    MenuActionEx *m_spanish = nullptr;
    MenuActionEx *m_portuguese = nullptr;

    QString m_englishLabel;
    QString m_frenchLabel;
    QString m_spanishLabel;
    QString m_portugueseLabel;
    QString m_sku;
    bool m_signedIn = false;
};
