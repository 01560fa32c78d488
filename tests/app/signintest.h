// Helpers of the sign-in and device-command tests: the boxes and dialogs a
// test saw (recorded by the runners of both seams), the login and register
// dialogs driven as a user would, the stand-in's sign-in and registration
// replies, and users removed from the manager between tests.
#pragma once

#include "apptest.h"

#include "WebStandIn.h"
#include "ZWLoginForm.h"
#include "ZWRegisterPNDForm.h"
#include "webfacadefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>

namespace signintest {

inline const QString kLogin = QStringLiteral("/authenticate.asmx");
inline const QString kRegister = QStringLiteral("/registerunit.asmx");
inline const QString kRefused = QStringLiteral("1001::Login Failed");

inline QString boxText(ZWMessageBox &box)
{
    const QLabel *msg = box.findChild<QLabel *>(QStringLiteral("msg"));
    return msg ? msg->text() : QString();
}

template<typename T> T *child(QWidget &parent, const char *name)
{
    return parent.findChild<T *>(QLatin1String(name));
}

// One box as its runner saw it.
struct Box
{
    QString text;
    int type = -1;
    QWidget *parent = nullptr;
    QString parentClass;  // empty: no parent
    double parentOpacity = -1; // the parent's window opacity while the box showed
    bool buttonsEnabled = false; // a login dialog parent's Login and Cancel
};

// One login or register dialog as its runner saw it.
struct Dialog
{
    QString className;
    int mode = -1;         // login: the mode
    QString current;       // login: comboEmail's text; register: nameLineEdit's
    QStringList listed;    // login: the combo's items
    QString sn;            // register: the device's serial
};

// Records every box and dialog until destroyed, then puts the default
// answers back. onBox and onDialog answer (and may drive the dialog);
// without them a box is accepted and a dialog rejected as by Escape.
class Seen
{
public:
    Seen()
    {
        ZWDialogBoxRunner::set([this](ZWMessageBox &box) {
            Box seen;
            seen.text = boxText(box);
            seen.type = box.type();
            seen.parent = box.parentWidget();
            if (QWidget *p = box.parentWidget()) {
                seen.parentClass = QLatin1String(p->metaObject()->className());
                seen.parentOpacity = p->windowOpacity();
                auto *login = child<QPushButton>(*p, "btnLogin");
                auto *cancel = child<QPushButton>(*p, "btnLogin_2");
                seen.buttonsEnabled = login && cancel && login->isEnabled() && cancel->isEnabled();
            }
            boxes.append(seen);
            return onBox ? onBox(box) : int(QDialog::Accepted);
        });
        ZWDialogRunner::set([this](QDialog &dialog) {
            Dialog seen;
            seen.className = QLatin1String(dialog.metaObject()->className());
            if (auto *login = qobject_cast<ZWLoginForm *>(&dialog)) {
                seen.mode = login->loginMode();
                auto *combo = child<QComboBox>(dialog, "comboEmail");
                seen.current = combo->currentText();
                for (int i = 0; i < combo->count(); ++i)
                    seen.listed << combo->itemText(i);
            } else if (auto *reg = qobject_cast<ZWRegisterPNDForm *>(&dialog)) {
                seen.current = child<QLineEdit>(dialog, "nameLineEdit")->text();
                seen.sn = reg->device().sSn;
            }
            dialogs.append(seen);
            if (onDialog)
                return onDialog(dialog);
            dialog.reject();
            return int(QDialog::Rejected);
        });
    }
    ~Seen() { apptest::answerByDefault(); }
    Seen(const Seen &) = delete;
    Seen &operator=(const Seen &) = delete;

    QStringList boxTexts() const
    {
        QStringList out;
        for (const Box &b : boxes)
            out << b.text;
        return out;
    }
    QStringList dialogClasses() const
    {
        QStringList out;
        for (const Dialog &d : dialogs)
            out << d.className;
        return out;
    }

    QList<Box> boxes;
    QList<Dialog> dialogs;
    std::function<int(ZWMessageBox &)> onBox;
    std::function<int(QDialog &)> onDialog;
};

// The dialog's result after a click on a button (the dialog is not run,
// so a click that closes it only sets the result).
inline int click(QDialog &dialog, const char *button)
{
    dialog.setResult(-1);
    child<QPushButton>(dialog, button)->click();
    return dialog.result();
}

// A sign-in typed into the login dialog; a dialog the attempt leaves open is
// then left with Escape.
inline int logIn(QDialog &dialog, const QString &user, const QString &password, bool remember = false)
{
    child<QComboBox>(dialog, "comboEmail")->setEditText(user);
    child<QLineEdit>(dialog, "edtPassword")->setText(password);
    child<QCheckBox>(dialog, "chkRememberPass")->setChecked(remember);
    const int result = click(dialog, "btnLogin");
    if (result != -1)
        return result;
    dialog.reject();
    return QDialog::Rejected;
}

// ---- the stand-in's replies

inline WebStandIn::Reply soap(const QString &document)
{
    return WebStandIn::Reply::text(webfacade::soapReply(QStringLiteral("op"), document));
}

inline WebStandIn::Reply loginReply(const QString &status, const QString &message, const QString &token = QStringLiteral("TOK"))
{
    return soap(QStringLiteral("<ZephraneGPS><User><Usertoken>%1</Usertoken><Status>%2</Status><Message>%3</Message>"
                               "</User></ZephraneGPS>")
                    .arg(token, status, message));
}

inline WebStandIn::Reply registerReply(const QString &status, const QString &token = QStringLiteral("PT"))
{
    return soap(QStringLiteral("<ZephraneGPS><User><Status>%1</Status></User><Products><Item><PNDtoken>%2</PNDtoken>"
                               "</Item></Products></ZephraneGPS>")
                    .arg(status, token));
}

inline int requestsTo(WebStandIn &web, const QString &path)
{
    int n = 0;
    for (const WebStandIn::Request &r : web.requests(200))
        n += QString::fromLatin1(r.path()) == path ? 1 : 0;
    return n;
}

// The text of the first <tag> of the last request to path.
inline QString lastField(WebStandIn &web, const QString &path, const QString &tag)
{
    QString value = QStringLiteral("<none>");
    for (const WebStandIn::Request &r : web.requests(200)) {
        if (QString::fromLatin1(r.path()) != path)
            continue;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(tag)).match(webfacade::plainBody(r.body));
        value = m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
    }
    return value;
}

// ---- users

// user gone from the manager and the program folder: profile record,
// account and address-book connections, folder and address book.
inline void forgetUser(const QString &user)
{
    ZWCtrlMgr *mgr = apptest::mgr();
    QVector<ZWUserProfile *> gone;
    {
        QMutexLocker lock(&ZWCtrlMgrTestAccess::lock(mgr));
        if (mgr->pActProfile && mgr->pActProfile->sUser == user)
            mgr->pActProfile = nullptr;
        for (ZWUserProfile *profile : QVector<ZWUserProfile *>(mgr->vProfiles)) {
            if (profile->sUser == user) {
                mgr->vProfiles.removeAll(profile);
                gone << profile;
            }
        }
    }
    qDeleteAll(gone);
    ZWDBProxy::removeDatabase(user);
    ZWDBProxy::removeDatabase(user + QStringLiteral("_AB"));
    QDir(apptest::programDir() + QStringLiteral("/profiles/") + user).removeRecursively();
    QFile::remove(apptest::programDir() + QStringLiteral("/data/") + user + QStringLiteral("_AB.db"));
}

// A profile of the manager as the start-up loads it: folder, account
// database, record in the manager's list (owned by the manager).
inline ZWUserProfile *addUser(const QString &user, bool autoLogIn = false, const QString &password = QString())
{
    forgetUser(user);
    const QString folder = apptest::programDir() + QStringLiteral("/profiles/") + user + QLatin1Char('/');
    QDir().mkpath(folder);
    initAccountSNDB(folder, user);
    auto *profile = new ZWUserProfile;
    profile->sUser = user;
    profile->bAutoLogIn = autoLogIn;
    profile->sPassword = password;
    ZWCtrlMgr *mgr = apptest::mgr();
    QMutexLocker lock(&ZWCtrlMgrTestAccess::lock(mgr));
    mgr->vProfiles.append(profile);
    return profile;
}

inline QString activeUser()
{
    const ZWUserProfile *p = apptest::mgr()->pActProfile;
    return p ? p->sUser : QStringLiteral("<none>");
}

} // namespace signintest
