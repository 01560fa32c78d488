#pragma once

// File helpers every test program uses to set up fixtures and read results.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

// Writes the bytes to the file, making its folder first; true when all landed.
inline bool zwWriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The file's bytes, or `missing` when it cannot be read (tests that compare
// contents pass a marker, so a missing file never equals an empty one).
inline QByteArray zwReadFile(const QString &path, const QByteArray &missing = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

// Output of the stock sqlite3 shell run on db with input (trimmed), or
// "<error> ..." when the shell fails or is missing.
inline QByteArray zwSqlite3(const QString &db, const QByteArray &input)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {db});
    if (!shell.waitForStarted())
        return "<error> no sqlite3";
    shell.write(input);
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return "<error> " + shell.readAllStandardError();
    return shell.readAllStandardOutput().trimmed();
}
