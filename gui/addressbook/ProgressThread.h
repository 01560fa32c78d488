// ProgressThread: the worker of one synchronisation run. Its run() does
// both passes of its SyncFlow and then reports ProcessingFinish; it has no
// slots and no event loop of its own.
#pragma once

#include <QThread>

class SyncFlow;

class ProgressThread : public QThread
{
    Q_OBJECT

public:
    // syncFlow is not owned and must outlive the thread's run.
    explicit ProgressThread(SyncFlow *syncFlow);
    ~ProgressThread() override;

signals:
    // Emitted on the worker as the last thing run() does.
    void ProcessingFinish();

protected:
    void run() override;

private:
    SyncFlow *m_syncFlow = nullptr;
};
