// ProgressPageThread: what the address-book page's worker threads have in
// common: the finish report the page waits for and whether run() has come
// to its end.
//
// Each worker is made on the GUI thread without a parent, started once and
// deleted by the page after run() has returned. Its slots (none) would run
// on the GUI thread; its work happens in run() only.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class ProgressPageThread : public QThread
{
    Q_OBJECT

public:
    ProgressPageThread() = default;
    ~ProgressPageThread() override;

    // True once run() has done its work and sent ProcessingFinish: what is
    // left of run() is returning, so waiting for the thread is momentary.
    // Any thread.
    bool workDone() const { return m_workDone; }

signals:
    // Emitted on the worker as the last step of run().
    void ProcessingFinish();
    // Declared for the page's wiring; never emitted.
    void ChangeDes(QString sDes);

protected:
    // The last step of run(): marks the work done, then ProcessingFinish.
    void finishWork();

private:
    std::atomic<bool> m_workDone{false};
};
