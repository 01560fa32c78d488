// SyncFlow: one synchronisation run of the active device's address book
// with that device's rows in the user's local address book, both ways.
//
// The address-book page makes one for a Sync command on the GUI thread,
// calls SyncProgress, reads its ZWSyncStatus and isStopped(), and destroys
// the object. SyncProgress reads the device once, then waits in the modal
// progress dialog while a ProgressThread runs the two passes:
// FindPOIbetweenZWandPND walks the local rows to be synchronised and writes
// each to the device, pulls the device's values into it, or only marks it;
// CheckExistInPNDandSync walks the device entries without a local row,
// replays deletions made on the computer and copies the rest over.
//
// The device and the geocoder are reached only through the control
// manager's address-book operations, the local database only through
// ZWDBProxy on the page's connection (each thread gets its own clone of it).
// Every write is a step of its own: a stopped run keeps what it wrote.
//
// Threads: the constructor, SyncProgress, CloseProgressBar and OnStopSync
// run on the GUI thread; both passes, every statement and every device and
// geocoder call of the run on the worker. The status record is written by
// the worker only while the GUI thread waits in the dialog.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>

class ProgressThread;
class QWidget;
class SyncProgressbar;
class ZWCtrlMgr;
class ZWDBProxy;
struct ZWSyncStatus;
struct zepAddressRecord;

class SyncFlow : public QObject
{
    Q_OBJECT

public:
    // parent is the page the dialog is shown over; status is the page's
    // record (not owned, must outlive the run); profile is the page's
    // address-book connection ("<user>_AB" or "default_AB").
    SyncFlow(QWidget *parent, ZWSyncStatus *status, const QString &profile);
    ~SyncFlow() override;

    // The whole run; GUI thread. Returns after the worker has ended and its
    // thread object is gone. False only when the first device read failed
    // (no dialog was shown then).
    bool SyncProgress();

    // Stop flag: set by Cancel, by StopSyncMsg and by a busy server; read
    // by the page after the run.
    bool isStopped() const { return m_bStop; }

    // Records a stop caused by a failed device read or write: sets the stop
    // flag and the page's m_pndDisconnected. The reason (a translated text
    // naming the step) is neither shown nor logged. Returns true.
    bool StopSyncMsg(const QString &reason);

    // First pass, on the worker; runs the second pass unless it stopped.
    void FindPOIbetweenZWandPND();
    // Second pass, on the worker: device entries without a local row.
    void CheckExistInPNDandSync();
    // The deletion replay of one device-only entry: 0 none pending for
    // this serial, 1 deleted from the device (also for no entry and after
    // an exception), -1 the device refused.
    int thePOIhaveEverDeleteformZW(const zepAddressRecord *entry, const QString &serial);

    // Marks local rows synchronised (sync 2): the row (id, serial), or the
    // rows (uid, serial). A failed statement is logged by the proxy.
    void UpdateSynToTwodotInSN(const QVariant &id, const QString &serial);
    void UpdateSynToTwodotInSNandUID(const QVariant &uid, const QString &serial);

    // While SyncProgress runs: its dialog and worker (null before and after).
    SyncProgressbar *progressDialog() const { return m_progressBar; }
    ProgressThread *workerThread() const { return m_thread; }

signals:
    // Progress of a pass, emitted on the worker.
    void Processing(int total, int currentNum);

public slots:
    // The worker's ProcessingFinish: deletes the dialog (ending the modal
    // loop) and, once its run has returned, the thread object.
    void CloseProgressBar();
    // The dialog's Cancel: the worker stops after the current row or entry.
    void OnStopSync();

private:
    // How a row of the first pass ended.
    enum class RowEnd {
        Done,     // normally: progress, pause, stop test
        Next,     // straight to the next row (a failed validation)
        StopPass, // the pass ends without the second pass
    };
    // Validation outcome of a row about to be sent.
    enum class Validation { Valid, Skip, Stop };

    RowEnd settleRow(ZWDBProxy &row, const QList<zepAddressRecord *> &entries, const QString &serial, int total,
                     int &n);
    RowEnd sendNewer(ZWDBProxy &row, const QString &serial, int total, int &n);
    RowEnd pullEntry(ZWDBProxy &row, const zepAddressRecord &entry, const QString &serial);
    RowEnd sendMissing(ZWDBProxy &row, const QString &serial);
    // Validates the row when it needs it; fills lat and lon with the row's
    // or the geocoder's position. withProgress: a skipped row counts.
    Validation validateRow(ZWDBProxy &row, bool withProgress, int total, int &n, double &lat, double &lon);
    // The record sent to the device for the row at lat, lon.
    zepAddressRecord recordOf(ZWDBProxy &row, double lat, double lon);
    bool stopSeen(const char *tag);
    // Whether a master row already holds uid (the entry came over before).
    bool masterRowHolds(const QString &uid);

    QWidget *m_parent = nullptr;
    ZWSyncStatus *m_status = nullptr;
    SyncProgressbar *m_progressBar = nullptr;
    ProgressThread *m_thread = nullptr;
    ZWCtrlMgr *m_ctrlMgr = nullptr;
    QString m_profile;
    std::atomic<bool> m_bStop{false};
};
