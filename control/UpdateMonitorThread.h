// UpdateMonitorThread: the thread of the periodic update checks.
//
// It runs the check sequence (own program, then for each device of the
// active profile software, purchases, purchased web content and the named
// alert content) one second after it starts when made with a check at
// start, on every tick of its four-minute timer when a check is due (a day
// after "UpdateTime"), and twenty seconds after a device arrives, again
// only when due. All of these run on the update thread itself; the thread
// object and its slot for device changes live on the GUI thread, which only
// posts the arrival to the update thread.
//
// The sequence works on a copy of the active profile; its findings reach
// the manager's records on the GUI thread (ZWCtrlMgr.h). Results leave as
// InvokeCheckUpdate (per device) and InvokeTrayCheckUpdate (the union).
//
// Made, started, stopped and deleted on the GUI thread by the manager
// (ZWCtrlMgr::exitUpdateThread); requestStop may come from any thread.
#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

class QObject;
class ZWCtrlMgr;

class UpdateMonitorThread : public QThread
{
    Q_OBJECT

public:
    // parent is the manager; checkAtStart runs the sequence (without the due
    // test) one start delay after the thread starts. The waits are the
    // manager's (ZWCtrlMgr::setUpdateDelays).
    UpdateMonitorThread(ZWCtrlMgr *manager, bool checkAtStart);
    ~UpdateMonitorThread() override;

    // Whether a check is due: always when bCheckAppoint is false; otherwise
    // when "UpdateTime" of data/zw2.conf is missing, does not parse, or lies
    // at least a day back.
    bool AppointTime(bool bCheckAppoint);

    // Sets the stop (the running sequence ends after its current check, a
    // pending arrival check is dropped) and asks the event loop to end.
    void requestStop();
    bool isStopped() const { return m_stopped.load(); }

signals:
    void InvokeCheckUpdate(int nUpdate, QString sSn);
    void InvokeTrayCheckUpdate(int nUpdate, QString sSn);

public slots:
    // The manager's device change (GUI thread): an arrival (DEV_IN) asks the
    // update thread for a check after the arrival delay; anything else, or a
    // thread that is not running, does nothing.
    void BroardcastDevChange(int nStyle, QString sSn);
    // Runs the sequence once on the calling thread (the update thread's
    // timers call it there): only when checks are switched on, a profile
    // other than "default" is active, and (bCheckAppoint) a check is due.
    // A call while a sequence runs (a timer firing during one of its web
    // calls) does nothing.
    void CheckUpdate(bool bCheckAppoint = true);

protected:
    void run() override;

private:
    void runSequence(bool bCheckAppoint);

    ZWCtrlMgr *m_manager;
    const bool m_checkAtStart;
    const int m_startMs;
    const int m_periodMs;
    const int m_arrivalMs;
    std::atomic<bool> m_stopped{false};
    // The update thread's own object while run() runs (null otherwise):
    // what the GUI thread posts to it runs on the update thread.
    QMutex m_contextLock;
    QObject *m_context = nullptr;
    // A sequence runs (update thread only): a stop then waits for its end.
    bool m_inCheck = false;
};
