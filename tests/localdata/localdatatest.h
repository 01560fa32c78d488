// Helpers shared by the local data tests: the program folder the test
// program runs in, the program log's new lines, and the sqlite3 shell.
#pragma once

#include "zwsqliteshell.h"
#include "zwtest.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace localdatatest {

// The test program's program folder ($ZW_PROGRAM_DIR, set by CTest).
inline QString programDir()
{
    return QDir::cleanPath(qEnvironmentVariable("ZW_PROGRAM_DIR"));
}

// Removes everything the tests make in the program folder, keeping msg.ini
// and the log.
inline void cleanProgramDir()
{
    const QDir dir(programDir());
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry == QLatin1String("msg.ini") || entry.startsWith(QLatin1String("Stashwell")))
            continue;
        const QString path = dir.filePath(entry);
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

// The bytes the program log gained since mark() was taken.
class LogTail
{
public:
    LogTail() : m_start(QFileInfo(path()).size()) {}
    static QString path() { return programDir() + QStringLiteral("/Stashwell.log"); }
    QByteArray text() const
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(m_start);
        return f.readAll();
    }

private:
    qint64 m_start;
};

// Runs the sqlite3 shell on db with the given input; returns its output
// (stdout), or "<error>" and the message when the shell fails.
inline QByteArray sqlite3(const QString &db, const QByteArray &input, const QStringList &args = {})
{
    return zwSqlite3Output(db, input, args);
}

// Builds db from a script in tests/fixtures/localdata.
inline bool buildFixture(const QString &db, const QString &script)
{
    QFile f(zwtest::path("ZW_FIXTURES_DIR", "/localdata/") + script);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QFile::remove(db);
    return !sqlite3(db, f.readAll()).startsWith("<error>");
}

} // namespace localdatatest
