// Helpers of the dialog tests: the program folder made fresh for each test,
// a signed-in profile set on the control manager, links caught before they
// reach a browser, and the screenshot writer.
#pragma once

#include "kittest.h"

#include "ZWCtrlMgr.h"
#include "ZWUserProfile.h"
#include "zwprofilelender.h"
#include "zwctrlmgraccess.h"
#include "zwtestfiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QUrl>

#include <optional>

namespace dialogtest {

// The program's manager, its device watcher driven by hand.
inline ZWCtrlMgr *mgr()
{
    return ZWCtrlMgrTestAccess::handWatched();
}

inline QString programDir()
{
    return mgr()->appDir();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    return zwWriteFile(path, bytes);
}

// Removes what the dialog tests put into the program folder, so each test
// starts from the delivered state (msg.ini and the log stay).
inline void freshProgramFolder()
{
    const QString dir = programDir();
    QFile::remove(dir + QStringLiteral("/version.conf"));
    QDir(dir + QStringLiteral("/Backups")).removeRecursively();
    QSettings settings(mgr()->appSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("WebLinks"));
}

inline void setVersionConf(const QByteArray &text)
{
    QVERIFY(writeFile(programDir() + QStringLiteral("/version.conf"), text));
}

inline ZWUserProfile::DEVINFO device(const QString &sn, int pid, bool connected)
{
    ZWUserProfile::DEVINFO dev;
    dev.sSn = sn;
    dev.nPid = pid;
    dev.bConnected = connected;
    dev.sName = QStringLiteral("Unit ") + sn;
    dev.sDrv = QStringLiteral("/media/unit-") + sn;
    return dev;
}

// A signed-in user made the manager's active profile for the life of the
// object; the manager's profile list and active profile are put back after.
class ActiveProfile
{
public:
    ActiveProfile(const QString &activeSn, const QVector<ZWUserProfile::DEVINFO> &devices)
    {
        m_profile.sUser = QStringLiteral("tester");
        m_profile.sActSn = activeSn;
        m_profile.vDevices = devices;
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

// Catches every http and https address handed to the desktop for its life.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Writes widget's picture to <build>/screenshots/kit/<name> and returns it.
inline QImage screenshot(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    image.save(kittest::screenshotDir() + QLatin1Char('/') + name);
    return image;
}

} // namespace dialogtest
