// Running work off the GUI thread while the window goes on.
#include "ZWOffWindow.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

void runOffWindow(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished came from the end of its run: this returns at once.
    thread->wait();
}
