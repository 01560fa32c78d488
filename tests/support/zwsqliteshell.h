#pragma once

// The stock sqlite3 shell as the independent judge of a database file.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The shell's standard output for input on db (options in args go before
// the file); "<error> " and its message when the shell is missing or fails.
inline QByteArray zwSqlite3Output(const QString &db, const QByteArray &input, const QStringList &args = {})
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), QStringList(args) << db);
    if (!shell.waitForStarted())
        return "<error> no sqlite3";
    shell.write(input);
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return "<error> " + shell.readAllStandardError();
    return shell.readAllStandardOutput();
}

// The same, trimmed.
inline QByteArray zwSqlite3(const QString &db, const QByteArray &input)
{
    return zwSqlite3Output(db, input).trimmed();
}
