// Starting another program: the stand-in for CreateProcessW. Callers hold a
// zwProcessStarter; the program uses zwDetachedProcessStarter, tests a
// zwRecordingProcessStarter that records each start and starts nothing.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class zwProcessStarter
{
public:
    virtual ~zwProcessStarter() = default;

    // Starts `program` with `arguments` (an argument list, no shell) in
    // `workingDir` (the caller's when empty), detached: the call does not
    // wait and the program outlives the caller. Its standard input, output
    // and error are the null device. True when it was started.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDir = QString()) = 0;
};

// QProcess::startDetached.
class zwDetachedProcessStarter : public zwProcessStarter
{
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDir = QString()) override;
};

class zwRecordingProcessStarter : public zwProcessStarter
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingDir;
    };

    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDir = QString()) override
    {
        starts.append(Start{program, arguments, workingDir});
        return result;
    }

    QList<Start> starts;
    bool result = true; // what each start reports
};
