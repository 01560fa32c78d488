// Helpers of the tray program's tests: the program folder reset between
// tests, the boxes and dialogs answered without a user, the web addresses,
// a profile made active on the control manager, the translations the build
// made, the program log, and the real binary's environment.
#pragma once

#include "WebStandIn.h"
#include "ZW2MainDlg.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWDialogBoxRunner.h"
#include "ZWDialogRunner.h"
#include "ZWMessageBox.h"
#include "ZWTrayIcon.h"
#include "ZWUserProfile.h"
#include "zwprofilelender.h"
#include "zwctrlmgraccess.h"
#include "zwsqliteshell.h"
#include "zwtest.h"
#include "zwtestfiles.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace apptest {

// The program's manager, its device watcher driven by hand.
inline ZWCtrlMgr *mgr()
{
    return ZWCtrlMgrTestAccess::handWatched();
}

inline QString programDir()
{
    return mgr()->appDir();
}

// Every message box answered by its first button (accepted), every login
// and register dialog by Escape (rejected): no test waits on one.
inline void answerByDefault()
{
    ZWDialogBoxRunner::set([](ZWMessageBox &) { return int(QDialog::Accepted); });
    ZWDialogRunner::set([](QDialog &dialog) {
        dialog.reject();
        return int(QDialog::Rejected);
    });
}

// The program folder's web service, geocoder and reachability probes.
inline void pointWeb(const QString &service, const QString &probe)
{
    const QString dir = programDir();
    zwWriteFile(dir + QStringLiteral("/webaddr.ini"), service.toUtf8() + "\n");
    zwWriteFile(dir + QStringLiteral("/geoaddr.ini"), "http://" + service.toUtf8() + "/\n");
    QSettings settings(mgr()->appSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("WebService/NetworkProbeHost"), probe);
    settings.setValue(QStringLiteral("WebService/NetworkProbeHost2"), probe);
}

// An address on 127.0.0.1 where nothing listens: offline.
inline QString nowhere()
{
    return QStringLiteral("127.0.0.1:%1").arg(WebStandIn::closedPort());
}

// The program folder as delivered: no profiles file, no ScreenSize.ini, no
// version.conf (the edition "NA"), the language back to English, every web
// address offline; and the boxes and dialogs answered by default.
inline void freshProgramFolder()
{
    // An update check that an earlier test's sign-in or selection started
    // writes "UpdateTime" and reaches this test's windows: it ends here, and
    // what it sent on arrives now rather than in the middle of the test.
    mgr()->exitUpdateThread();
    QCoreApplication::sendPostedEvents(mgr(), QEvent::MetaCall);
    const QString dir = programDir();
    QFile::remove(dir + QStringLiteral("/profiles/conf.conf"));
    QFile::remove(dir + QStringLiteral("/ScreenSize.ini"));
    QFile::remove(dir + QStringLiteral("/version.conf"));
    QSettings settings(mgr()->appSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Language"));
    settings.remove(QStringLiteral("AutoValidate"));
    settings.sync();
    pointWeb(nowhere(), nowhere());
    answerByDefault();
}

// The edition the program folder's version.conf names ("NA" writes none).
inline void setEdition(const QString &sku)
{
    const QString file = programDir() + QStringLiteral("/version.conf");
    QFile::remove(file);
    if (sku != QLatin1String("NA"))
        zwWriteFile(file, "SKU=" + sku.toUtf8() + "\n");
}

// Copies the .qm files the build made into the program folder's language
// folders, where the language switch loads them.
inline bool installTranslations(const QString &dir)
{
    const QStringList files = {QStringLiteral("en-US/zw2_en.qm"), QStringLiteral("fr-CA/zw2_fr.qm"),
                               QStringLiteral("es-MX/zw2_es.qm"), QStringLiteral("pt-BR/zw2_pt.qm")};
    for (const QString &file : files) {
        const QString target = dir + QLatin1Char('/') + file;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(zwtest::path("ZW_TRAY_DIR", "/") + file, target))
            return false;
    }
    return true;
}

// What tools/run.sh puts beside ZwTray in a program folder: offline web
// addresses (a folder's existing ones go first), libplugscout.so, the
// translations and the style sheet.
inline bool installTrayFiles(const QString &dir)
{
    for (const char *file : {"/webaddr.ini", "/geoaddr.ini"})
        QFile::remove(dir + QLatin1String(file));
    if (QProcess::execute(QStringLiteral("python3"), {zwtest::path("ZW_OFFLINE_WEB"), dir}) != 0
        || !QFile::exists(dir + QStringLiteral("/webaddr.ini")))
        return false;
    const QString plugscout = dir + QStringLiteral("/libplugscout.so");
    QFile::remove(plugscout);
    if (!QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), plugscout) || !installTranslations(dir))
        return false;
    const QString style = dir + QStringLiteral("/skins/stylesheet.css");
    QDir().mkpath(dir + QStringLiteral("/skins"));
    QFile::remove(style);
    return QFile::copy(zwtest::path("ZW_TRAY_DIR", "/skins/stylesheet.css"), style);
}

// A unit with a map installed, so that selecting it while it is connected
// asks for no map.
inline ZWUserProfile::DEVINFO device(const QString &sn, int pid, const QString &model, bool connected = false)
{
    ZWUserProfile::DEVINFO dev;
    dev.sSn = sn;
    dev.nPid = pid;
    dev.sModel = model;
    dev.sName = QStringLiteral("Unit ") + sn;
    dev.sMapVersion = QStringLiteral("2013.20");
    dev.bConnected = connected;
    return dev;
}

// The balloons a recording tray showed, as "title|text|icon|msecs".
// The user's local address book afresh, holding what `sql` inserts (run
// by the sqlite3 shell); false when that failed.
inline bool freshAddressBook(const QString &user, const QByteArray &sql)
{
    const QString connection = user + QStringLiteral("_AB");
    ZWDBProxy::removeDatabase(connection);
    const QString file = programDir() + QStringLiteral("/data/") + connection + QStringLiteral(".db");
    QFile::remove(file);
    ZWDBProxy::initAddresDBEX(connection);
    return !zwSqlite3(file, sql).startsWith("<error>");
}

// What a test's main window does with its start-up events (greeting,
// automatic sign-in): delivered now, answered by default, rather than
// inside a later wait; or dropped, where a local event loop of the test's
// work (a probe, the wait for the update thread) would deliver them midway
// and their boxes would count as the work's.
enum class StartUp { Delivered, Dropped };

// The program's main window with a recording tray icon (handed out in
// *tray when asked).
inline std::unique_ptr<ZW2MainDlg> mainWindow(StartUp startUp, ZWRecordingTrayIcon **tray = nullptr)
{
    auto *icon = new ZWRecordingTrayIcon;
    if (tray)
        *tray = icon;
    auto window = std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), icon);
    for (const int type : {int(FIRST_RUN_EVENT), int(AUTO_LOGIN_EVENT)}) {
        if (startUp == StartUp::Delivered)
            QCoreApplication::sendPostedEvents(window.get(), type);
        else
            QCoreApplication::removePostedEvents(window.get(), type);
    }
    return window;
}

inline QStringList balloonsShown(const ZWRecordingTrayIcon &tray)
{
    QStringList out;
    for (const ZWRecordingTrayIcon::Balloon &b : tray.balloons)
        out << QStringLiteral("%1|%2|%3|%4").arg(b.title, b.text).arg(int(b.icon)).arg(b.msecs);
    return out;
}

// The rows of an item view whose name is name (column 1), at any level.
inline QModelIndexList rowsNamed(const QAbstractItemView *tree, const QString &name)
{
    const QAbstractItemModel *rows = tree->model();
    return rows->match(rows->index(0, 1), Qt::DisplayRole, name, -1, Qt::MatchExactly | Qt::MatchRecursive);
}

// What balloonsShown gives for the window's balloons: none for an empty
// text, else the one with the window's title, the information icon and 10 s.
inline QStringList windowBalloons(const QString &text)
{
    if (text.isEmpty())
        return {};
    return {QStringLiteral("Zephrane Stashwell|%1|%2|10000").arg(text).arg(int(QSystemTrayIcon::Information))};
}

// The program's translator installed for the life of the object, as main
// installs it; the language is put back to English after.
struct ProgramTranslator
{
    ProgramTranslator() { qApp->installTranslator(ZWCtrlMgr::appTranslator()); }
    ~ProgramTranslator()
    {
        mgr()->ChangeLanguage(0);
        qApp->removeTranslator(ZWCtrlMgr::appTranslator());
    }
};

// A user made the manager's active profile for the life of the object, with
// its account database open (connection named after the user); the
// manager's list and active profile are put back after.
class ActiveProfile
{
public:
    ActiveProfile(const QString &user, const QVector<ZWUserProfile::DEVINFO> &devices)
    {
        m_profile.sUser = user;
        m_profile.vDevices = devices;
        const QString folder = programDir() + QStringLiteral("/profiles/") + user + QLatin1Char('/');
        QDir().mkpath(folder);
        initAccountSNDB(folder, user);
        // First in the list, before a record of the same name that the
        // start-up loaded from an earlier run's folder.
        m_lent.emplace(&m_profile, true, ZWProfileLender::First);
    }
    ActiveProfile(const ActiveProfile &) = delete;
    ActiveProfile &operator=(const ActiveProfile &) = delete;

    ZWUserProfile &profile() { return m_profile; }
    // A serial row of the account database, as a registration stores it.
    void storeSerial(const QString &sn, const QString &name)
    {
        ZWDBProxy account(m_profile.sUser);
        account.DeleteRecord(QStringLiteral("serial"), {QStringLiteral("sn")}, {sn});
        account.InsertRecord(QStringLiteral("serial"), {QStringLiteral("sn"), QStringLiteral("name"), QStringLiteral("pndtoken")},
                             {sn, name, QString()});
    }

private:
    ZWUserProfile m_profile;
    std::optional<ZWProfileLender> m_lent;
};

// Records the web pages the program opens through QDesktopServices for the
// life of the object (the http and https handlers).
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~UrlRecorder() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    UrlRecorder(const UrlRecorder &) = delete;
    UrlRecorder &operator=(const UrlRecorder &) = delete;

    QStringList urls;

public slots:
    void open(const QUrl &url) { urls << url.toString(); }
};

// Lines of the program log written so far.
inline QStringList logLines(const QString &dir = qEnvironmentVariable("ZW_PROGRAM_DIR"))
{
    return QString::fromUtf8(zwReadFile(dir + QStringLiteral("/Stashwell.log"))).split('\n', Qt::SkipEmptyParts);
}

inline int logCount(const QString &needle, const QString &dir = qEnvironmentVariable("ZW_PROGRAM_DIR"))
{
    int n = 0;
    for (const QString &line : logLines(dir))
        n += line.contains(needle) ? 1 : 0;
    return n;
}

// Folders of one start of the real binary: program folder (log on), XDG
// config, data and runtime (0700) folders, all temporary.
class ProgramFolders
{
public:
    ProgramFolders()
    {
        program = m_root.path() + QStringLiteral("/program");
        runtime = m_root.path() + QStringLiteral("/run");
        for (const QString &dir : {program, runtime, m_root.path() + QStringLiteral("/config"),
                                   m_root.path() + QStringLiteral("/data")})
            QDir().mkpath(dir);
        chmod(QFile::encodeName(runtime).constData(), 0700);
        zwWriteFile(program + QStringLiteral("/msg.ini"), "[DEBUG]\nLOG_LEVEL=2\n");
        // Offline: the web service, geocoder and probes on a closed port.
        const QByteArray offline = nowhere().toUtf8();
        QDir().mkpath(program + QStringLiteral("/data"));
        zwWriteFile(program + QStringLiteral("/webaddr.ini"), offline + "\n");
        zwWriteFile(program + QStringLiteral("/geoaddr.ini"), "http://" + offline + "/\n");
        zwWriteFile(program + QStringLiteral("/data/zw2.conf"),
                    "[WebService]\nNetworkProbeHost=" + offline + "\nNetworkProbeHost2=" + offline + "\n");
        QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), program + QStringLiteral("/libplugscout.so"));
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZW_PROGRAM_DIR"), program);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_root.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("ZW_DEVICE_ROOTS"));
        return env;
    }

    QString program;
    QString runtime;

private:
    QTemporaryDir m_root;
};

// The environment of a start whose message boxes zwboxwatch answers,
// writing what they said to `result`.
inline QProcessEnvironment boxWatched(QProcessEnvironment env, const QString &result)
{
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), zwtest::path("ZW_BOXWATCH_PLUGINS"));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zwboxwatch"));
    env.insert(QStringLiteral("ZW_BOX_RESULT"), result);
    return env;
}

// Ends a start still running: asked first, killed when it will not go.
inline void stop(QProcess *process)
{
    if (process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(20000)) {
        process->kill();
        process->waitForFinished();
    }
}

// Where each page of a tool box stands (their x, first to last); a
// template, so only its callers need the tool box's headers.
template <typename ToolBox>
QList<int> pagePlaces(const ToolBox *box)
{
    QList<int> places;
    for (int i = 0; i < box->count(); ++i)
        places << box->page(i)->x();
    return places;
}

} // namespace apptest
