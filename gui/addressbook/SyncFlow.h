// SyncFlow: one synchronisation run of the active device's address book
// with that device's rows in the user's local address book, both ways.
//
// The address-book page makes one for a Sync command on the GUI thread,
// calls SyncProgress, reads its ZWSyncStatus and isStopped(), and destroys
// the object. SyncProgress reads the device once (on a thread of its own,
// the event loop running meanwhile), then waits in the modal progress
// dialog while a ProgressThread runs the two passes:
// FindPOIbetweenZWandPND walks the local rows to be synchronised and writes
// each to the device, pulls the device's values into it, or only marks it;
// CheckExistInPNDandSync walks the device entries without a local row,
// replays deletions made on the computer and copies the rest over.
//
// The device and the geocoder are reached only through the control
// manager's address-book operations, the local database only through
// the control manager's store operations on the page's connection (each
// thread gets its own clone of it); the run reads the rows itself. A
// local statement that fails ends the run (the page says so); it never
// goes on as if the rows had been stored. The unit's changes and the
// local marks that follow them go through ZWSyncPush: the first pass's
// changes are committed to the unit in groups (ZWSyncPlan::commitDue), and
// a group's marks (sync 2, the stamp the unit kept, the record of what it
// holds) are written in one local transaction only once the unit holds the
// group for good; a change or commit that fails drops them, so the rows
// stay to be synchronised. A stopped run keeps what reached both sides.
// A unit that refuses writes is still read: what changed on it comes over,
// nothing is sent, and the run ends stopped with the fault named.
//
// A local row is matched with a device entry in the form the device keeps
// its texts (ZWCtrlMgr::storedForm), through a hash of those forms, or
// with the entry the last Sync saw for its POI on this device. What then
// happens to the row or the entry is decided by ZWSyncPlan from whether
// each side changed since the last Sync (the row's tick; the entry's
// fingerprint against the one recorded in the local store), not from the
// clocks. A POI changed on both sides is settled part by part against the
// last Sync's texts (ZWSyncPlan::merge); the stamps (on one scale: the
// bridge converts the device's) only settle a part both changed, or the
// whole POI where those texts are not known. The pauses between rows come
// out of a small budget per pass, so they do not grow with the book.
//
// Threads: the constructor, SyncProgress, CloseProgressBar and OnStopSync
// run on the GUI thread; the start's device read on a thread of its own;
// both passes, every statement and every device and geocoder call of the
// run on the worker. The status record is written by
// the worker only while the GUI thread waits in the dialog.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <atomic>
#include <optional>

#include "ZWCtrlMgr.h"
#include "zepAddressRecord.h"

class ProgressThread;
class QSqlError;
class QSqlQuery;
class QWidget;
class SyncProgressbar;
class ZWDBProxy;
struct ZWSyncStatus;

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
    // thread object is gone. True when the run went to its end; false when
    // it stopped (Cancel, a fault, a busy server) or the first device read
    // failed (started() tells which).
    bool SyncProgress();
    // The first device read succeeded and the passes ran (the dialog was
    // shown).
    bool started() const { return m_started; }

    // Stop flag: set by Cancel, by StopSyncMsg and by a busy server; read
    // by the page after the run.
    bool isStopped() const { return m_bStop; }

    // Records a stop caused by a failed device read or write: sets the stop
    // flag and the page's m_pndDisconnected with the fault, or, where this
    // computer's part failed, its m_localStoreFailed. The reason (a
    // translated text naming the step) is neither shown nor logged.
    // Returns true.
    bool StopSyncMsg(const QString &reason);

    // First pass, on the worker; runs the second pass unless it stopped.
    void FindPOIbetweenZWandPND();
    // Second pass, on the worker: device entries without a local row.
    void CheckExistInPNDandSync();
    // The deletion replay of one device-only entry.
    enum DeletionReplay {
        NonePending = 0,  // no deletion pending for this serial, or the entry
                          // changed on the device since: it is copied over
        Deleted = 1,      // deleted from the device (also for no entry and
                          // after an exception)
        Waiting = 2,      // left until the POI that replaces it has its new
                          // identity
        Refused = -1,     // the device refused
        StoreFailed = -2, // the local store failed
    };
    int thePOIhaveEverDeleteformZW(const zepAddressRecord *entry, const QString &serial);

    // Marks the local row (id, serial) synchronised (sync 2), at once.
    // False when the statement failed (the store logs it).
    bool UpdateSynToTwodotInSN(const QVariant &id, const QString &serial);

    // What the passes of this run have paused in all, in ms.
    int pausedMs() const { return m_pausedMs; }

    // The number of entries the device's address book holds after the run,
    // as the run knows it: the second pass's read less the entries it
    // deleted, once all of that is on the unit; -1 when the run does not
    // know it (it stopped before, or a change did not reach the unit).
    int deviceEntryCount() const { return m_deviceEntries; }

    // On the worker, once its passes are done: what the run learnt of the
    // book goes, and the memory it took goes back to the system, before
    // the GUI thread hears the run has ended.
    void releaseRun();

    // A read of the device's address book through ctrl, on a thread of its
    // own while the GUI thread's event loop runs without the user's input (a
    // large book takes seconds). count gets the number of entries; false
    // when the read failed. GUI thread; the caller checks what it still uses.
    static bool countDeviceEntries(ZWCtrlMgr *ctrl, int *count);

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
    // The entries of one device read, owned on every path, with the book's
    // kind and each entry as it was read before any reverse geocoding.
    struct Entries
    {
        QList<zepAddressRecord *> list;
        QList<zepAddressRecord> asRead;
        int kind = 0;
        // The first entry of each uid and of each place, made on first use.
        mutable QHash<QString, int> byUid;
        mutable QHash<QString, int> byPlace;
        mutable QHash<QString, int> byName;
        Entries() = default;
        Entries(const Entries &) = delete;
        Entries &operator=(const Entries &) = delete;
        ~Entries();
    };
    // Reads the device for a pass; on failure stops as the pass must
    // (quietly when the server is busy) and returns false.
    bool readDevice(Entries &entries, const char *tag);
    // Whether query failed; a failure ends the run as a local store error.
    bool storeFailed(const QSqlQuery &query, const char *tag);
    bool storeFailed(bool ok, const char *tag);
    // Ends the run as a local store error caused by cause; true.
    bool stopForStore(const QSqlError &cause, const char *tag);
    // A device change or commit failed (reason names the step): a unit
    // that refuses writes is read on (false); any other fault stops the
    // run (true).
    bool deviceRefused(const QString &reason);
    // Stops the run with the fault recorded on the unit's side or, for a
    // fault of this computer, on the local side.
    void stopWithFault(ZWDeviceFault::Kind fault);
    // What a step of the write-then-mark sequence answered: true when the
    // run goes on (also on a unit that refuses writes).
    bool pushed(ZWSyncPush::Result result, const QString &reason, const char *tag);
    // Sleeps ms out of the pass's budget of pauses (nothing once it is
    // spent), so that the pauses of a pass stay short on a large book.
    void pause(int ms);
    void newPauseBudget();

    // How a row of the first pass ended.
    enum class RowEnd {
        Done,     // normally: progress, pause, stop test
        Next,     // straight to the next row (a failed validation)
        StopPass, // the pass ends without the second pass
    };
    // Validation outcome of a row about to be sent.
    enum class Validation { Valid, Skip, Stop };
    // How a row ends when its validation does not let it be sent; none
    // when it goes on.
    static std::optional<RowEnd> endAfter(Validation validation);

    // The comparison text of a record: name, first address line, city and
    // state, exactly.
    static QString matchKey(const zepAddressRecord &record);
    // The row's texts as a record (no text null).
    static zepAddressRecord rowTexts(ZWDBProxy &row);
    // The row as a record: its texts, POI type, type and position.
    static zepAddressRecord rowRecord(ZWDBProxy &row);
    // For every comparison text of a device entry (as stored and, where it
    // was reverse geocoded, as completed) the first entry holding it.
    QHash<QString, int> matchIndex(const Entries &entries) const;
    // The place of a record: its address texts and its position to the
    // precision of an identity.
    static QString placeKey(const zepAddressRecord &record, double lat, double lon);
    // The first entry with that uid, name, or at that place (texts in the
    // unit's form); -1 for none.
    int entryOfUid(const Entries &entries, const QString &uid) const;
    int entryOfName(const Entries &entries, const QString &name) const;
    int entryAtPlace(const Entries &entries, const QString &place) const;
    // For a row in step at the last run whose texts the unit no longer
    // holds: the entry the unit changed it into, -1 for none, -2 when the
    // local store failed. renamed: the entry's identity is another (the
    // unit renamed or moved it).
    int editedOnUnit(ZWDBProxy &row, const zepAddressRecord &texts, const Entries &entries, const QString &serial,
                     bool *renamed);

    RowEnd settleRow(ZWDBProxy &row, const Entries &entries, const QHash<QString, int> &index,
                     const QString &serial, int total, int &n);
    // A row merged with its entry: what the row takes of the entry, what
    // the entry takes of the row (see ZWSyncPlan::merge).
    struct Merged
    {
        zepAddressRecord values;    // the POI as both sides are to hold it
        bool placeFromUnit = false; // its place is the entry's (no validation)
    };
    RowEnd sendNewer(ZWDBProxy &row, int total, int &n);
    // Entry at of entries into the row's POI. withName: the entry's name
    // and identity come over too (a rename on the unit).
    RowEnd pullEntry(ZWDBProxy &row, const Entries &entries, int at, const QString &serial, bool withName = false);
    // Both sides changed the POI: part by part, against the last Sync's
    // texts (base).
    RowEnd mergeEntry(ZWDBProxy &row, const Entries &entries, int at, const QString &serial,
                      const zepAddressRecord &base, int total, int &n);
    // Records what the device holds for POI id as the entry read, at once;
    // false (and the run stopped) when the store failed.
    bool noteSeen(const QString &serial, int id, const zepAddressRecord &asRead);
    // Marks the row (id, serial) unless its selected sync was already 2;
    // false (and the run stopped) when the statement failed.
    bool markRow(ZWDBProxy &row, const QString &serial);
    // The mark of a row sent: sync 2 unless it is so already, and the
    // stamp the unit keeps; it follows the commit that carries the change.
    static ZWSyncPush::Mark sentMark(ZWDBProxy &row);
    // The first pass's rows; false when the run stopped.
    bool settleRows();
    // Branch D. An entry of the identity the row now has that the page
    // recorded as the POI's former one (a change of place that kept the
    // identity) is updated instead of given a twin. With merged, the
    // record sent is that.
    RowEnd sendMissing(ZWDBProxy &row, const Entries &entries, const zepAddressRecord *replacing = nullptr,
                       int total = 0, int *n = nullptr, const Merged *merged = nullptr);
    // Validates the row when it needs it; fills lat and lon with the row's
    // or the geocoder's position. withProgress: a skipped row counts.
    Validation validateRow(ZWDBProxy &row, bool withProgress, int total, int &n, double &lat, double &lon);
    // The record sent to the device for the row at lat, lon (merged: the
    // merge's values).
    zepAddressRecord recordOf(ZWDBProxy &row, double lat, double lon, const Merged *merged = nullptr);
    bool stopSeen(const char *tag);
    // The second pass's marks of an entry a row of the serial knows.
    struct Known
    {
        int id = 0;
        ZWSyncPlan::Tick tick = ZWSyncPlan::Tick::Off;
        zepAddressRecord texts; // kept for unticked rows only
    };

    QWidget *m_parent = nullptr;
    ZWSyncStatus *m_status = nullptr;
    SyncProgressbar *m_progressBar = nullptr;
    ProgressThread *m_thread = nullptr;
    ZWCtrlMgr *m_ctrlMgr = nullptr;
    QString m_profile;
    // The uids with a deletion pending for the serial, read by the first
    // pass.
    QSet<QString> m_pendingUids;
    // What the last Sync saw on the device for each POI id, read by the
    // first pass and kept up to date by both.
    QHash<int, ZWCtrlMgr::SyncSeen> m_seen;
    QHash<QString, QString> m_seenByUid;
    // The identities this run wrote to the device, with their POI ids: the
    // second pass records what the device made of them.
    QHash<QString, int> m_written;
    std::atomic<bool> m_bStop{false};
    bool m_started = false;
    // The unit refuses writes: it is read, nothing is sent.
    bool m_readOnly = false;
    // The run's unit and store sides and its write-then-mark sequence, on
    // the worker while the passes run.
    ZWCtrlMgr::SyncUnit *m_unit = nullptr;
    ZWSyncPush *m_push = nullptr;
    int m_pauseLeftMs = 0;
    std::atomic<int> m_pausedMs{0};
    // Written by the worker before it ends, read after; the second pass's
    // deletions sent to the unit so far.
    int m_deviceEntries = -1;
    int m_unitDeletions = 0;
};
