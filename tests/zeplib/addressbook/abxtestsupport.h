// Helpers of the .abx tests: files, independent judges (xmllint, cmp) and
// a pinned time zone.
#pragma once

#include "zwtestfiles.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <ctime>

namespace abxtest {

inline bool put(const QString &path, const QByteArray &bytes)
{
    return zwWriteFile(path, bytes);
}

inline QByteArray get(const QString &path)
{
    return zwReadFile(path, QByteArray("<missing>"));
}

// Exit code and output of a tool; -1 when it cannot run.
inline int run(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, args);
    if (!tool.waitForFinished(30000))
        return -1;
    if (output)
        *output = tool.readAll();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// xmllint's verdict on a file: empty when it is well-formed.
inline QByteArray xmllint(const QString &path)
{
    QByteArray output;
    const int code = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &output);
    return code == 0 ? QByteArray() : "xmllint " + QByteArray::number(code) + ": " + output;
}

// True when cmp finds both files identical.
inline bool same(const QString &a, const QString &b)
{
    return run(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

// Pins the process's local time zone (empty: back to the one it had).
class Zone
{
public:
    explicit Zone(const QByteArray &zone)
        : m_Had(qEnvironmentVariableIsSet("TZ"))
        , m_Old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~Zone()
    {
        if (m_Had)
            qputenv("TZ", m_Old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_Had;
    QByteArray m_Old;
};

} // namespace abxtest
