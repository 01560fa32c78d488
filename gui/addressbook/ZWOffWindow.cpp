// Running work off the GUI thread while the window goes on.
#include "ZWOffWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSet>
#include <QThread>

#include <memory>
#include <utility>

namespace {
// The detached threads not yet known to have ended (GUI thread).
QSet<QThread *> &detached()
{
    static QSet<QThread *> threads;
    return threads;
}

bool &waitHooked()
{
    static bool hooked = false;
    return hooked;
}

// Runs as the application object goes, before its drivers do.
void waitForDetached()
{
    waitHooked() = false;
    for (QThread *thread : std::as_const(detached())) {
        thread->wait();
        delete thread;
    }
    detached().clear();
}
} // namespace

void runOffWindow(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // After finished the thread still closes what it opened (its clones of
    // the store's connections, with their caches): the window goes on
    // meanwhile.
    while (!thread->wait(QDeadlineTimer(10)))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QThread *runDetached(std::function<void()> work, QObject *context, std::function<void()> done)
{
    // The routines run once per application object, then are forgotten.
    if (!std::exchange(waitHooked(), true))
        qAddPostRoutine(waitForDetached);
    QThread *thread = QThread::create(std::move(work));
    detached().insert(thread);
    if (context && done)
        QObject::connect(thread, &QThread::finished, context, std::move(done));
    QObject::connect(thread, &QThread::finished, QCoreApplication::instance(), [thread] {
        detached().remove(thread);
        thread->deleteLater();
    });
    thread->start();
    return thread;
}
