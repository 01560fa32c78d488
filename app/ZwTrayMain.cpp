// ZwTray's start-up, event loop and teardown.
#include "ZwTrayMain.h"

#include "BackupProgressbar.h"
#include "WriteLog.h"
#include "ZW2MainDlg.h"
#include "ZWAppResources.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "zwLibraryPaths.h"
#include "zwProgramDir.h"
#include "zwTrust.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QSqlDatabase>

#include <cstdio>
#include <memory>

bool isTrayOnlyStart(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("-Lite");
}

QString missingDesktop(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    const qsizetype named = arguments.indexOf(QStringLiteral("-platform"));
    if (named > 0 && named + 1 < arguments.size())
        platform = arguments.at(named + 1);
    // "xcb:option" or "wayland;xcb": the first name is the one tried first,
    // and Qt falls back along the list, so any usable entry will do.
    const QStringList names = platform.isEmpty() ? QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")}
                                                 : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const bool hasX = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool hasWayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    for (const QString &entry : names) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == QLatin1String("xcb") ? hasX : name.startsWith(QLatin1String("wayland")) ? hasWayland : true)
            return QString();
    }
    return QStringLiteral("ZwTray needs a graphical desktop: no display was found (DISPLAY%1 is not set).")
        .arg(platform.isEmpty() || platform.contains(QLatin1String("wayland")) ? QStringLiteral(" or WAYLAND_DISPLAY")
                                                                              : QString());
}

QString startRefusal(const zwSingleInstance::Refusal &refusal)
{
    using Fault = zwSingleInstance::Fault;
    // %1 is the file or folder, %2 the system's reason.
    struct Text
    {
        Fault fault;
        const char *text;
    };
    static const Text kTexts[] = {
        {Fault::LockLink, QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: its lock file %1 is a symbolic link.")},
        {Fault::LockFolder, QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: its lock file %1 is a folder.")},
        {Fault::LockNotRegular,
         QT_TRANSLATE_NOOP("ZwTrayMain",
                           "ZwTray cannot start: its lock file %1 is not a plain file (a FIFO, a device or a socket).")},
        {Fault::LockOtherOwner,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: its lock file %1 belongs to another user.")},
        {Fault::LockHardLinked,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: its lock file %1 has more than one name (a hard link).")},
        {Fault::LockNotWritable,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: its lock file %1 cannot be opened for writing (%2).")},
        {Fault::RuntimeFolder,
         QT_TRANSLATE_NOOP("ZwTrayMain",
                           "ZwTray cannot start: %1 is no runtime folder of this user's alone for its socket (%2).")},
        {Fault::RuntimeLink,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: its runtime folder %1 is a symbolic link.")},
        {Fault::RuntimeOtherOwner,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: its runtime folder %1 belongs to another user.")},
        {Fault::Socket, QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: its socket %1 cannot be made (%2).")},
    };
    // What the trust rule refused in the program folder: %1 the file or
    // folder, %2 its owner and %3 its mode (the system's reason for one
    // that cannot be looked at).
    struct TrustText
    {
        zwTrustFault fault;
        const char *text;
    };
    static const TrustText kTrustTexts[] = {
        {zwTrustFault::OpenToOthers,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: others may write %1 (owner %2, mode %3).")},
        {zwTrustFault::OtherOwner,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: %1 belongs to another user (owner %2, mode %3).")},
        {zwTrustFault::Link,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: %1 is a symbolic link (owner %2, mode %3).")},
        {zwTrustFault::NotRegular,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: %1 is a FIFO, a device or a socket (owner %2, mode %3).")},
        {zwTrustFault::NotFolder,
         QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: %1 is no folder (owner %2, mode %3).")},
        {zwTrustFault::Unreadable, QT_TRANSLATE_NOOP("ZwTrayMain", "ZwTray cannot start: %1 cannot be looked at (%2).")},
    };
    const QString path = QDir::toNativeSeparators(refusal.path);
    if (refusal.fault == Fault::ProgramFolderUntrusted) {
        const zwTrustFault fault = zwTrustFault(refusal.trust);
        const char *source = kTrustTexts[0].text;
        for (const TrustText &entry : kTrustTexts)
            if (entry.fault == fault)
                source = entry.text;
        const QString text = QCoreApplication::translate("ZwTrayMain", source);
        return fault == zwTrustFault::Unreadable ? text.arg(path, refusal.reason)
                                                 : text.arg(path, refusal.owner, refusal.mode);
    }
    // A lock that cannot be had stands for anything unnamed.
    const Fault fault = refusal.fault == Fault::None ? Fault::LockNotWritable : refusal.fault;
    const char *source = nullptr;
    for (const Text &entry : kTexts)
        if (entry.fault == fault)
            source = entry.text;
    const QString text = QCoreApplication::translate("ZwTrayMain", source);
    return text.contains(QLatin1String("%2")) ? text.arg(path, refusal.reason) : text.arg(path);
}

namespace {
// What a start that ends before the window shows is told in the language
// the program folder's settings name.
void useStoredLanguage(QApplication &app)
{
    if (ZWCtrlMgr::loadStoredLanguage())
        app.installTranslator(ZWCtrlMgr::appTranslator());
}

int refuseStart(QApplication &app, const zwSingleInstance::Refusal &refusal)
{
    useStoredLanguage(app);
    const QString text = startRefusal(refusal);
    WriteLog(1, "[main]start refused: %s", text.toUtf8().constData());
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Titled as the main window is.
    QMessageBox::critical(nullptr, QCoreApplication::translate("ZW2MainDlg", "Zephrane Stashwell"), text, QMessageBox::Ok);
    return 1;
}
} // namespace

void prepareApplication(QApplication &app)
{
    ZWConfigureMgr *settings = ZWConfigureMgr::getInstance();
    app.installTranslator(ZWCtrlMgr::appTranslator());
    // Plug-ins live in the program folder like everything the program keeps;
    // Qt loads what it finds there, so only from a folder no one else could
    // have put a plug-in in.
    const QString plugins = ZWConfigureMgr::programDir() + QStringLiteral("/Plugins");
    if (zwLibraryPaths::trusted(plugins))
        QCoreApplication::addLibraryPath(plugins);
    app.setStyleSheet(settings->GetStyleSheet());
    // Translations and C strings are UTF-8 in Qt 6 already.

    QFont font(QStringLiteral("Arial"));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferAntialias));
    QApplication::setFont(font);

    QApplication::setQuitOnLastWindowClosed(true);

    if (!QSqlDatabase::drivers().contains(QStringLiteral("QSQLITE"))) {
        QMessageBox::critical(nullptr, QStringLiteral("Unable to load database"),
                              QStringLiteral("This demo needs the SQLITE driver"), QMessageBox::Ok);
    }
}

QLabel *makeSplash()
{
    initAppResources();
    auto *splash = new QLabel(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash->setObjectName(QStringLiteral("splash"));
    splash->setAttribute(Qt::WA_TranslucentBackground);
    splash->setAttribute(Qt::WA_QuitOnClose, false);
    splash->setPixmap(QPixmap(QStringLiteral(":/Resources/splashbox.png")));
    return splash;
}

int ZwTrayMain(int argc, char **argv)
{
    WriteLog(1, "[main]");
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Qt aborts without a window system; the user learns why in one line.
    const QString noDesktop = missingDesktop(QProcessEnvironment::systemEnvironment(), arguments);
    if (!noDesktop.isEmpty()) {
        WriteLog(1, "[main]no graphical desktop");
        std::fprintf(stderr, "%s\n", noDesktop.toLocal8Bit().constData());
        return 1;
    }
    // Qt loads its platform plug-in from its library paths, the
    // executable's folder among them, while the application object is made.
    if (!zwLibraryPaths::executableFolderTrusted()) {
        WriteLog(1, "[main]the program's own folder fails the trust rule");
        std::fprintf(stderr, "ZwTray cannot start from %s: Qt would load plug-ins from a folder another user may "
                             "write.\n",
                     zwExecutableDir().c_str());
        return 1;
    }
    zwLibraryPaths::restrict();
    auto app = std::make_unique<QApplication>(argc, argv);
    zwLibraryPaths::restrict();
    const bool trayOnly = isTrayOnlyStart(QCoreApplication::arguments());
    if (trayOnly)
        WriteLog(1, "[main]execute ZW Lite");

    auto instance = std::make_unique<zwSingleInstance>();
    const zwSingleInstance::Outcome outcome = instance->acquire();
    if (outcome == zwSingleInstance::Outcome::Refused) {
        const int code = refuseStart(*app, instance->refusal());
        instance.reset();
        app.reset();
        return code;
    }
    if (outcome == zwSingleInstance::Outcome::Running) {
        // A normal start asks the running one to show its window, a
        // tray-only start leaves it alone.
        const bool handedOver = instance->handOver(trayOnly ? 0 : zwSingleInstance::ShowMainWindowMsg);
        // It holds the program folder but does not answer (still starting,
        // or not a ZwTray): say why nothing shows.
        if (!handedOver) {
            useStoredLanguage(*app);
            const QString text = QCoreApplication::translate("ZwTrayMain", "ZwTray already runs over %1 but does not answer.")
                                     .arg(QDir::toNativeSeparators(zwSingleInstance::programLockPath()));
            WriteLog(1, "[main]%s", text.toUtf8().constData());
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        }
        instance.reset();
        app.reset();
        return 0;
    }

    // A later start may ask for the window while it is still being built
    // (the splash processes events): the request waits for the window.
    bool showRequested = false;
    QMetaObject::Connection early =
        QObject::connect(instance.get(), &zwSingleInstance::messageReceived, [&showRequested](int message) {
            showRequested = showRequested || message == zwSingleInstance::ShowMainWindowMsg;
        });

    prepareApplication(*app);
    BackupProgressbar::installAsBackupRunner();

    std::unique_ptr<QLabel> splash(makeSplash());
    splash->show();
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    auto window = std::make_unique<ZW2MainDlg>();
    QObject::disconnect(early);
    QObject::connect(instance.get(), &zwSingleInstance::messageReceived, window.get(), &ZW2MainDlg::winEvent);
    // The window exists on the desktop from start-up on, hidden in
    // tray-only mode, as the window a later start brings up.
    window->winId();
    if (!trayOnly)
        window->show();
    if (showRequested)
        window->winEvent(zwSingleInstance::ShowMainWindowMsg);
    splash->close();
    splash.reset();

    QApplication::exec();

    WriteLog(1, "[main]check isAttached");
    instance->release();
    instance.reset();
    window.reset();
    // The manager's watcher and monitor threads stop before the application goes.
    delete ZWCtrlMgr::getInstance();
    app.reset();
    return 0;
}
