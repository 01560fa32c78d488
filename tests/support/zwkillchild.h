// A piece of a test run in a forked child and, when asked, killed with
// SIGKILL at a given moment: how the tests stop a write dead at random
// points of its run.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace zwtest {

// Runs `body` (true when it did its work) in a child; with `killAfterUs` >= 0
// kills it that many microseconds after the start. Returns the run's length
// in microseconds, or -1 when the fork or the wait failed or an unkilled
// child did not exit with 0.
template <typename Body>
qint64 inChild(qint64 killAfterUs, Body body)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0)
        _exit(body() ? 0 : 1);
    if (child < 0)
        return -1;
    if (killAfterUs >= 0) {
        // The kill moment itself, not a wait for an outcome.
        ::usleep(useconds_t(killAfterUs));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    const qint64 took = clock.nsecsElapsed() / 1000;
    if (killAfterUs < 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return -1;
    return took;
}

} // namespace zwtest
