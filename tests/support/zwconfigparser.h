#pragma once

// Python's configparser as an outside program that writes and reads the INI
// files of a test: interpolation off, names kept as written.

#include <QProcess>
#include <QString>
#include <QStringList>

// Writes files with configparser, one per (path, layout) pair: a layout is
// sections of "name=value" pairs joined by ';', sections joined by '|'
// ("Section>name=value;name=value|..."). One run for all: Python starts
// slowly. True when every file was written.
inline bool zwWriteWithConfigParser(const QStringList &pathsAndLayouts)
{
    const QString script = QStringLiteral(
        "import configparser, sys\n"
        "args = sys.argv[1:]\n"
        "for path, layout in zip(args[0::2], args[1::2]):\n"
        "    c = configparser.ConfigParser(interpolation=None)\n"
        "    c.optionxform = str\n"
        "    for part in layout.split('|'):\n"
        "        name, _, pairs = part.partition('>')\n"
        "        c[name] = dict(p.split('=', 1) for p in pairs.split(';') if p)\n"
        "    with open(path, 'w', encoding='utf-8') as f:\n"
        "        c.write(f)\n");
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedChannels);
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + pathsAndLayouts);
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// The value of `name` in `section` of the file as configparser reads it;
// "<none>" when the file, section or name is missing, "<error> ..." when
// configparser refuses the file.
inline QString zwReadWithConfigParser(const QString &file, const QString &section, const QString &name)
{
    const QString script = QStringLiteral(
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None)\n"
        "c.optionxform = str\n"
        "try:\n"
        "    c.read(sys.argv[1], encoding='utf-8')\n"
        "    sys.stdout.write(c.get(sys.argv[2], sys.argv[3], fallback='<none>'))\n"
        "except configparser.Error as e:\n"
        "    sys.stdout.write('<error> ' + str(e))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, section, name});
    if (!python.waitForFinished(30000))
        return QStringLiteral("<error> python3 did not finish");
    return QString::fromUtf8(python.readAllStandardOutput());
}
