// The autostart desktop entry, written with QSaveFile so it is always whole.
#include "zwAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "zwTrust.h"

QString zwAutostart::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/ZwTray.desktop");
}

QString zwAutostart::execValue(const QString &program)
{
    // Quoting of the command line first...
    QString quoted;
    quoted.reserve(program.size() + 8);
    quoted += QLatin1Char('"');
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // "%%" is a literal percent, not a field code
        quoted += c;
    }
    quoted += QLatin1Char('"');

    // ...then the escapes of a string value, which are undone first on reading.
    QString value;
    value.reserve(quoted.size() + 8);
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': value += QStringLiteral("\\\\"); break;
        case '\n': value += QStringLiteral("\\n"); break;
        case '\t': value += QStringLiteral("\\t"); break;
        case '\r': value += QStringLiteral("\\r"); break;
        default: value += c;
        }
    }
    return value;
}

bool zwAutostart::set(bool on, const QString &launcherPath)
{
    const QString path = entryPath();
    if (zwUsable(QFile::encodeName(path).toStdString()) == zwUse::Refused)
        return false;
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    // Unbuffered, so a short write shows in write()'s count: a buffered
    // QSaveFile can commit a file cut short by a full volume.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=ZwTray\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n")
                              .arg(execValue(launcherPath));
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool zwAutostart::isSet()
{
    return QFileInfo::exists(entryPath());
}
