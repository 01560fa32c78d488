// Shared bits of the Qt stand-in tests: a private XDG folder set per test.
#pragma once

#include "zwtestfiles.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

// Points one XDG variable at a fresh temporary folder for its lifetime.
class ScopedXdgFolder
{
public:
    explicit ScopedXdgFolder(const char *variable, const QString &sub = QString())
        : m_variable(variable), m_saved(qgetenv(variable)), m_wasSet(qEnvironmentVariableIsSet(variable))
    {
        m_path = sub.isEmpty() ? m_dir.path() : m_dir.filePath(sub);
        QDir().mkpath(m_path);
        qputenv(variable, QFile::encodeName(m_path));
    }
    ~ScopedXdgFolder()
    {
        if (m_wasSet)
            qputenv(m_variable, m_saved);
        else
            qunsetenv(m_variable);
    }
    const QString &path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    const char *m_variable;
    QByteArray m_saved;
    bool m_wasSet;
    QString m_path;
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &data)
{
    return zwWriteFile(path, data);
}

// Replaces the file at once, so a reader never sees half of it.
inline bool replaceFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// Runs a program to its end; its exit code, -1 when it could not run.
inline int run(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitCode();
}
