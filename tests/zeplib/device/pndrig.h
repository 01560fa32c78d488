// Set-up shared by the discovery, connection and profile tests: a private
// program folder holding a libplugscout.so (the real one or a stand-in), a
// private temporary folder for device profiles, and unit folders.
#pragma once

#include "devicetestsupport.h"
#include "zwtest.h"

#include <QTemporaryDir>

namespace pndtest {

struct Rig
{
    QTemporaryDir program;
    QTemporaryDir temp;
    QTemporaryDir devices;
    QByteArray savedTmp = qgetenv("TMPDIR");

    // `library`: path of the library to install as libplugscout.so, or empty
    // for a program folder without one.
    explicit Rig(const QString &library = zwtest::path("ZW_FAKE_PLUGSCOUT_LIB"))
    {
        devtest::useProgramDir(program);
        if (!library.isEmpty())
            QFile::copy(library, program.filePath(QStringLiteral("libplugscout.so")));
        qputenv("TMPDIR", temp.path().toUtf8());
        qunsetenv("ZW_FAKE_PLUGSCOUT");
        qunsetenv("ZW_DEVICE_ROOTS");
    }

    ~Rig()
    {
        if (savedTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
        qunsetenv("ZW_FAKE_PLUGSCOUT");
        qunsetenv("ZW_DEVICE_ROOTS");
    }

    // The stand-in library reports these records (class|unit|card|serial|...).
    void records(const QStringList &lines)
    {
        const QString path = program.filePath(QStringLiteral("records.txt"));
        devtest::writeFile(path, lines.join(QLatin1Char('\n')).toUtf8() + "\n");
        qputenv("ZW_FAKE_PLUGSCOUT", path.toUtf8());
    }

    QString folder(const QString &name)
    {
        const QString path = devices.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // A car unit folder with its identity file.
    QString unit(const QString &name, const QString &serial = QStringLiteral("0780123456789"),
                 const QString &model = QStringLiteral("Roadster"))
    {
        const QString root = folder(name);
        devtest::writeFile(root + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"),
                           identityText(serial, model).toLatin1());
        QDir().mkpath(root + QStringLiteral("/APP"));
        return root;
    }

    static QString identityText(const QString &serial, const QString &model = QStringLiteral("Roadster"))
    {
        return QStringLiteral("[Unit]\r\nSerial Number = %1\r\nFirmware Version = 5.2\r\nModel Name = %2\r\n"
                              "Model Number = X1\r\nOS Version = 6\r\n")
            .arg(serial, model);
    }
};

} // namespace pndtest
