// Helpers of the dialog tests: demo units the device scanner reports, a
// recorder installed as the dialogs' message-box runner, the French
// translation for the fr-CA pictures and the screenshot writer.
#pragma once

#include "ZWCtrlMgr.h"
#include "ZWDemoDevice.h"
#include "ZWDialogBoxRunner.h"
#include "ZWMessageBox.h"
#include "zwctrlmgraccess.h"
#include "zwtest.h"
#include "zwtestfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace dialogstest {

// The program's manager, its device watcher driven by hand.
inline ZWCtrlMgr *mgr()
{
    return ZWCtrlMgrTestAccess::handWatched();
}

inline QString programDir()
{
    return mgr()->appDir();
}

// <build>/screenshots/dialogs/<name>.
inline QString screenshot(QWidget *widget, const QString &name)
{
    const QString dir = zwtest::path("ZW_BINARY_DIR", "/screenshots/dialogs");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    widget->grab().save(path);
    return path;
}

// Demo units in a temporary folder, listed in $ZW_DEVICE_ROOTS, with the
// scanner in the program folder.
class Units
{
public:
    Units()
    {
        QFile::remove(programDir() + QStringLiteral("/libplugscout.so"));
        QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), programDir() + QStringLiteral("/libplugscout.so"));
        QDir(programDir() + QStringLiteral("/Backups")).removeRecursively();
    }
    ~Units()
    {
        qunsetenv("ZW_DEVICE_ROOTS");
        QDir(programDir() + QStringLiteral("/Backups")).removeRecursively();
    }

    // A unit with this serial; its record names the model given.
    ZWUserProfile::DEVINFO add(const QString &name, const QString &serial, const QString &model)
    {
        const QString root = m_dir.path() + QLatin1Char('/') + name;
        ZWDemoDevice::writeUnit(root);
        const QString id = root + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat");
        QByteArray bytes = zwReadFile(id);
        bytes.replace(ZWDemoDevice::kUnitSerial, serial.toLatin1());
        zwWriteFile(id, bytes);
        m_roots << root;
        qputenv("ZW_DEVICE_ROOTS", m_roots.join(QLatin1Char(':')).toUtf8());
        ZWUserProfile::DEVINFO dev;
        dev.sDrv = root;
        dev.sSn = serial;
        dev.sModel = model;
        dev.nPid = serial.left(4).toInt();
        dev.bConnected = true;
        return dev;
    }
    // The manager's watcher looks now: the units added so far arrive, and
    // no re-read is left running; false when the monitor did not settle.
    bool announce() { return ZWCtrlMgrTestAccess::lookAndSettle(mgr()); }
    // A record of a unit that is not there.
    ZWUserProfile::DEVINFO missing(const QString &model, int pid)
    {
        ZWUserProfile::DEVINFO dev;
        dev.sDrv = m_dir.path() + QStringLiteral("/gone");
        dev.sSn = QStringLiteral("0999GONE0000");
        dev.sModel = model;
        dev.nPid = pid;
        return dev;
    }

private:
    QTemporaryDir m_dir;
    QStringList m_roots;
};

// Installed as the message-box runner for its life: records each box's
// text and type, runs an optional look at the box, and accepts it.
class Boxes
{
public:
    explicit Boxes(std::function<void(ZWMessageBox &)> look = {}) : m_look(std::move(look))
    {
        ZWDialogBoxRunner::set([this](ZWMessageBox &box) {
            texts << box.findChild<QLabel *>(QStringLiteral("msg"))->text();
            types << box.type();
            if (m_look)
                m_look(box);
            return 1;
        });
    }
    ~Boxes() { ZWDialogBoxRunner::set({}); }

    QStringList texts;
    QList<int> types;

private:
    std::function<void(ZWMessageBox &)> m_look;
};

// The French texts of the dialogs installed, and a fr-CA default locale,
// for the life of the object.
class French
{
public:
    French()
    {
        QVERIFY(m_translator.load(zwtest::path("ZW_TEST_QM_FR")));
        QCoreApplication::installTranslator(&m_translator);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    }
    ~French()
    {
        QCoreApplication::removeTranslator(&m_translator);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

private:
    QTranslator m_translator;
};

// One of the program's languages ("en-US", "fr-CA", "es-MX", "pt-BR") for
// the life of the object: its catalogue installed and the program's
// language setting, which the dialogs' dates and sizes follow.
class Language
{
public:
    explicit Language(const QString &code) : m_old(setting())
    {
        QSettings(mgr()->appSettingsPath(), QSettings::IniFormat).setValue(QStringLiteral("Language"), code);
        if (code == QLatin1String("en-US"))
            return;
        const QString file = QStringLiteral("zw2_%1.qm").arg(code.left(2));
        QVERIFY2(m_translator.load(file, zwtest::path("ZW_TEST_QM_DIR") + QLatin1Char('/') + code), qPrintable(file));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~Language()
    {
        QCoreApplication::removeTranslator(&m_translator);
        QSettings ini(mgr()->appSettingsPath(), QSettings::IniFormat);
        if (m_old.isNull())
            ini.remove(QStringLiteral("Language"));
        else
            ini.setValue(QStringLiteral("Language"), m_old);
    }
    Language(const Language &) = delete;
    Language &operator=(const Language &) = delete;

    static QStringList codes()
    {
        return {QStringLiteral("en-US"), QStringLiteral("fr-CA"), QStringLiteral("es-MX"), QStringLiteral("pt-BR")};
    }

private:
    static QVariant setting()
    {
        return QSettings(mgr()->appSettingsPath(), QSettings::IniFormat).value(QStringLiteral("Language"));
    }

    QVariant m_old;
    QTranslator m_translator;
};

} // namespace dialogstest
