// Helpers of the update dialog tests: a signed-in profile on the program's
// control manager, the stand-in web server that the checks and the network
// probe reach, a recorder of the message boxes and dialogs the update
// dialogs run (answering them as a user would), a recorder of the calls the
// dialogs make on the manager's real facade instance (its trace), and the
// manager's relayed facade signals emitted as the facade would.
#pragma once

#include "ZWUpdatingDlg.h"
#include "ctrlweb.h"
#include "dialogstest.h"
#include "zepLib2.h"
#include "zwprofilelender.h"

#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <deque>
#include <optional>

namespace updatetest {

using dialogstest::mgr;
using dialogstest::programDir;

// A signed-in user made the manager's active profile for the life of the
// object; the profile list and the active profile are put back after.
class ActiveProfile
{
public:
    explicit ActiveProfile(const QVector<ZWUserProfile::DEVINFO> &devices, const QString &user = QStringLiteral("tester"))
    {
        m_profile.sUser = user;
        m_profile.sToken = QStringLiteral("UT-token");
        m_profile.vDevices = devices;
        m_profile.sActSn = devices.isEmpty() ? QString() : devices.first().sSn;
        m_profile.bLogIn = true;
        m_lent.emplace(&m_profile, true);
    }
    ActiveProfile(const ActiveProfile &) = delete;
    ActiveProfile &operator=(const ActiveProfile &) = delete;

    ZWUserProfile &profile() { return m_profile; }

private:
    ZWUserProfile m_profile;
    std::optional<ZWProfileLender> m_lent;
};

// A device record as the checks leave it.
inline ZWUserProfile::DEVINFO device(const QString &sn, const QString &model, bool connected = true)
{
    ZWUserProfile::DEVINFO dev;
    dev.sSn = sn;
    dev.sModel = model;
    dev.sName = model;
    dev.nPid = sn.left(4).toInt();
    dev.bConnected = connected;
    dev.sSwVersion = QStringLiteral("5.10");
    dev.sMapVersion = QStringLiteral("2013.10");
    dev.sPndToken = QStringLiteral("PT-") + sn;
    return dev;
}

// data/zw2.conf of the program folder: one key set (or removed when value
// is null) for the life of the object.
class Setting
{
public:
    Setting(const QString &key, const QVariant &value) : m_key(key)
    {
        QSettings ini(mgr()->appSettingsPath(), QSettings::IniFormat);
        m_old = ini.value(key);
        if (value.isNull())
            ini.remove(key);
        else
            ini.setValue(key, value);
    }
    ~Setting()
    {
        QSettings ini(mgr()->appSettingsPath(), QSettings::IniFormat);
        if (m_old.isNull())
            ini.remove(m_key);
        else
            ini.setValue(m_key, m_old);
    }

private:
    QString m_key;
    QVariant m_old;
};

// The stand-in web server: webaddr.ini of the program folder points at it
// and the network probe reaches it (or, with network false, a closed port).
class Web
{
public:
    Web()
    {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QVERIFY(zwWriteFile(programDir() + QStringLiteral("/webaddr.ini"), server.hostPort().toUtf8() + "\n"));
        setNetwork(true);
    }
    ~Web()
    {
        QFile::remove(programDir() + QStringLiteral("/webaddr.ini"));
        QSettings ini(mgr()->appSettingsPath(), QSettings::IniFormat);
        ini.remove(QStringLiteral("WebService"));
    }
    void setNetwork(bool reachable)
    {
        QSettings ini(mgr()->appSettingsPath(), QSettings::IniFormat);
        const QString host = reachable ? server.hostPort()
                                       : QStringLiteral("127.0.0.1:%1").arg(WebStandIn::closedPort());
        ini.setValue(QStringLiteral("WebService/NetworkProbeHost"), host);
        ini.setValue(QStringLiteral("WebService/NetworkProbeHost2"), host);
    }
    // Requests to path since the last reset.
    QList<WebStandIn::Request> to(const QString &path) { return ctrlweb::requestsTo(server, path); }

    WebStandIn server;
};

// What one box or dialog looked like when it ran.
struct Shown
{
    QString kind;     // "box", or the dialog's class name
    int type = -1;    // the box type
    QString text;     // the box text
    int result = 0;
};

// Installed as the runner of the dialogs' boxes and dialogs for its life.
// Boxes are answered from a queue (1 or 0; accepting when it is empty); a
// reconnect box (RETRY_CONNECT_TYPE) is answered by pressing Retry, so the
// dialog's own CheckPNDConnect decides, unless the queue says 0. Dialogs
// that are no box are handed to `look` (when set) and answered 0.
class Runner
{
public:
    explicit Runner(std::function<int(QDialog &)> look = {}) : m_look(std::move(look))
    {
        ZWDialogBoxRunner::set([this](ZWMessageBox &box) { return onBox(box); });
        ZWDialogBoxRunner::setDialogRunner([this](QDialog &dialog) { return onDialog(dialog); });
    }
    ~Runner()
    {
        ZWDialogBoxRunner::set({});
        ZWDialogBoxRunner::setDialogRunner({});
    }
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;

    void answer(std::initializer_list<int> answers) { m_answers.insert(m_answers.end(), answers); }
    // Runs while a box is open (another message arriving meanwhile, say).
    void whileOpen(std::function<void(ZWMessageBox &)> action) { m_whileOpen = std::move(action); }
    // A look at each box before it is answered (a screenshot).
    void lookAtBoxes(std::function<void(ZWMessageBox &)> look) { m_boxLook = std::move(look); }
    void clear() { shown.clear(); }

    QStringList kinds() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << (s.kind == QLatin1String("box") ? QStringLiteral("box:%1").arg(s.type) : s.kind);
        return out;
    }
    QList<int> boxTypes() const
    {
        QList<int> out;
        for (const Shown &s : shown)
            if (s.kind == QLatin1String("box"))
                out << s.type;
        return out;
    }

    QList<Shown> shown;

private:
    int onBox(ZWMessageBox &box)
    {
        Shown s;
        s.kind = QStringLiteral("box");
        s.type = box.type();
        s.text = box.findChild<QLabel *>(QStringLiteral("msg"))->text();
        if (m_boxLook)
            m_boxLook(box);
        if (m_whileOpen) {
            auto action = std::move(m_whileOpen);
            m_whileOpen = {};
            action(box);
        }
        int answer = 1;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        if (box.type() == ZWMessageBox::RETRY_CONNECT_TYPE && answer == 1) {
            // Retry: the dialog's CheckPNDConnect accepts the box, or not.
            box.findChildren<QPushButton *>(QStringLiteral("btnRegister")).value(0)->click();
            answer = box.result() == QDialog::Accepted ? 1 : 0;
        }
        s.result = answer;
        shown << s;
        return answer;
    }
    int onDialog(QDialog &dialog)
    {
        Shown s;
        s.kind = QString::fromLatin1(dialog.metaObject()->className());
        if (auto *label = dialog.findChild<QLabel *>(QStringLiteral("msg"))) // the picture dialog's text
            s.text = label->text();
        const int index = int(shown.size());
        shown << s;
        const int result = m_look ? m_look(dialog) : 0;
        shown[index].result = result;
        return result;
    }

    std::function<int(QDialog &)> m_look;
    std::function<void(ZWMessageBox &)> m_whileOpen;
    std::function<void(ZWMessageBox &)> m_boxLook;
    std::deque<int> m_answers;
};

// The operations the manager's facade instance is asked for, in order, as
// its trace names them ("DownloadUpdates", "InstallUpdates", "abortDownload",
// "abortInstall", "pndConnect", "unZipFile", ...).
class FacadeCalls
{
public:
    FacadeCalls()
        : m_connection(QObject::connect(mgr()->pLib, &zepLib2::logUpdate, [this](const QString &block) {
              static const QRegularExpression entry(QStringLiteral("-\\*\\*\\*\\* (\\w+)\\("));
              for (auto it = entry.globalMatch(block); it.hasNext();)
                  m_calls << it.next().captured(1);
          }))
    {
    }
    ~FacadeCalls() { QObject::disconnect(m_connection); }
    FacadeCalls(const FacadeCalls &) = delete;
    FacadeCalls &operator=(const FacadeCalls &) = delete;

    // The calls among `names` (all when empty).
    QStringList list(const QStringList &names = {
                         QStringLiteral("DownloadUpdates"), QStringLiteral("InstallUpdates"),
                         QStringLiteral("abortDownload"), QStringLiteral("abortInstall")}) const
    {
        QStringList out;
        for (const QString &call : m_calls)
            if (names.isEmpty() || names.contains(call))
                out << call;
        return out;
    }
    void clear() { m_calls.clear(); }

private:
    QStringList m_calls;
    QMetaObject::Connection m_connection;
};

// The facade's signals, as its script threads make it emit them.
inline void message(quint32 code, const QString &text = QStringLiteral("test"))
{
    emit mgr()->pLib->LibraryMessages(text, code);
}
inline void download(int reg, int seconds = 0, int percent = 0)
{
    emit mgr()->pLib->DownloadTimeRemaining(reg, seconds, percent);
}
inline void unzip(int reg, int seconds = 0, int percent = 0)
{
    emit mgr()->pLib->UnzipTimeRemaining(reg, seconds, percent);
}
inline void install(int reg, int seconds = 0, int percent = 0)
{
    emit mgr()->pLib->InstallTimeRemaining(reg, seconds, percent);
}

inline UPDATEINFO job(int type, const QString &key, const QString &desc, const QString &sn = QString())
{
    UPDATEINFO info;
    info.type = type;
    info.sDLKey = key;
    info.sDesc = desc;
    info.sSn = sn;
    return info;
}

// Keeps the periodic update thread from checking while the tests run (the
// dialogs restart it), for the life of the object.
class QuietUpdateThread
{
public:
    QuietUpdateThread()
    {
        mgr()->exitUpdateThread();
        mgr()->setUpdateDelays(3600000, 3600000, 3600000);
    }
    ~QuietUpdateThread()
    {
        mgr()->exitUpdateThread();
        mgr()->setUpdateDelays(1000, 240000, 20000);
    }
};

// Zips `files` (name, bytes) into `zip` with the zip tool.
inline bool makeZip(const QString &zip, const QMap<QString, QByteArray> &files)
{
    QTemporaryDir staging;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (!zwWriteFile(staging.filePath(it.key()), it.value()))
            return false;
    QDir().mkpath(QFileInfo(zip).path());
    QFile::remove(zip);
    QProcess p;
    p.setWorkingDirectory(staging.path());
    p.start(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), zip} + files.keys());
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

} // namespace updatetest
