// DevMonitorThread: the device monitor's thread. It runs an event loop in
// which its worker (DevMonitorWorker, moved to this thread) re-reads the
// units whenever Refresh is called; the results come back as queued signals
// on the thread that owns this object (the GUI thread).
//
// The thread object itself lives on the GUI thread, so its own slots run
// there: Refresh only posts the work to the worker.
#pragma once

#include "ZWUserProfile.h"

#include <QThread>

class DevMonitorWorker;

class DevMonitorThread : public QThread
{
    Q_OBJECT

public:
    // known: the connected units as the manager identified them at start-up.
    explicit DevMonitorThread(const QVector<ZWUserProfile::DEVINFO> &known, QObject *parent = nullptr);
    // Stops a running re-read, ends the loop and waits for the thread.
    ~DevMonitorThread() override;

    // Before start(): the settle wait and the wait after a failing unit, ms.
    void setDelays(int settleMs, int failDelayMs);

    DevMonitorWorker *worker() const { return m_worker; }

public slots:
    // Asks the worker for one re-read; re-reads queue up one after another.
    void Refresh();

signals:
    // A re-read ended: the units found, and those whose rows were written.
    void Refreshed(QVector<ZWUserProfile::DEVINFO> list, QVector<ZWUserProfile::DEVINFO> stored);
    // One change the re-read found (DEV_IN or DEV_OFF, serial).
    void InvokeDevChange(int nStatus, QString sSn);

protected:
    void run() override;

private:
    DevMonitorWorker *m_worker = nullptr;
};
