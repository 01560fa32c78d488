// A tiny program that takes the single-instance lock the way ZwTray does.
// First instance: prints "first", then one line "message <n>" per message it
// gets, and ends when its standard input closes. Second start: prints
// "second", sends the show message unless its first argument is "-Lite",
// prints "sent" or "none", and ends with 0. A refused start prints
// "refused <fault number> <path>" and ends with 1. When
// $ZW_INSTANCE_LOG names a file, every line is appended there too (for runs
// whose output nobody reads, such as a start through the launcher).
#include "zwSingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {
void say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
    const QString log = qEnvironmentVariable("ZW_INSTANCE_LOG");
    QFile file(log);
    if (!log.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QByteArray::number(getpid()) + ' ' + line + '\n');
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool lite = argc > 1 && qstrcmp(argv[1], "-Lite") == 0;
    zwSingleInstance lock;
    const zwSingleInstance::Outcome outcome = lock.acquire();
    if (outcome == zwSingleInstance::Outcome::Refused) {
        say("refused " + QByteArray::number(int(lock.refusal().fault)) + ' ' + QFile::encodeName(lock.refusal().path));
        return 1;
    }
    if (outcome == zwSingleInstance::Outcome::Running) {
        say("second");
        const bool sent = !lite && lock.handOver(zwSingleInstance::ShowMainWindowMsg);
        say(sent ? "sent" : "none");
        return 0;
    }
    say("first");
    QObject::connect(&lock, &zwSingleInstance::messageReceived, [](int message) {
        say("message " + QByteArray::number(message));
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&]() {
        char buf[64];
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
            app.quit();
    });
    app.exec();
    return 0;
}
