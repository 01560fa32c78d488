// ProgressValidateThread: the address-book page's validation worker. Its
// run() geocodes, one after the other, the template rows (SN "1") of the
// page's address-book database that await validation (needValidate 1) and
// stores each result: needValidate "0" with lat, lon and uid, or "-1" on
// every row of the same name and first street line.
//
// The worker works on copies and on its own database connection (the
// page's connection cloned for this thread, closed when the thread ends);
// it shares with the page only the atomic flags below and touches no
// widget. Progress goes out as the thread's own Processing signal, which
// reaches the GUI thread queued. The web requests of the geocoder and of
// its probes run on the worker.
#pragma once

#include "ProgressPageThread.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class ZWCtrlMgr;

class ProgressValidateThread : public ProgressPageThread
{
    Q_OBJECT

public:
    // What the page and the worker share while a run lasts; each flag is
    // read and written by both threads.
    struct Flags
    {
        // Cancel was pressed: the worker stops before its next row.
        std::atomic<bool> m_validateCancelled{false};
        // The geocoder did not answer in time / its service or the
        // internet did not answer its probe: the run stops at that row.
        std::atomic<bool> m_serverBusy{false};
        std::atomic<bool> m_geoServiceAvailable{true};
        std::atomic<bool> m_internetAvailable{true};
        // The page shows the progress dialog: the worker reports progress.
        std::atomic<bool> m_progressDialogShown{false};
    };

    // connectionName: the page's address-book connection (opened on the
    // GUI thread). flags is shared with the page and may outlive it.
    ProgressValidateThread(const QString &connectionName, std::shared_ptr<Flags> flags);
    ~ProgressValidateThread() override;

    // The validation loop; on the worker (run() calls it). Returns the
    // names of the rows that the geocoder did not find, in row order.
    QList<QString> getVaildateItems();

    // The names getVaildateItems returned; read only after the thread has
    // finished (wait() returned).
    QList<QString> failedNames() const { return m_failedNames; }

signals:
    // total rows to validate, currentNum of them done; on the worker.
    void Processing(int total, int currentNum);

protected:
    void run() override;

private:
    const QString m_connectionName;
    ZWCtrlMgr *const m_ctrl;
    const std::shared_ptr<Flags> m_flags;
    QList<QString> m_failedNames;
};
