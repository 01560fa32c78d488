// ZWSyncPush: the write-then-mark sequence of a synchronisation run.
//
// The run hands over each change of the unit's book together with what
// the local store is to record once the unit holds it (a Mark). The changes
// go to the unit and are committed in groups the plan sizes
// (ZWSyncPlan::commitDue); only after a commit the unit holds for good are
// the marks of the whole group written, in one local transaction. A change
// or commit that fails drops the marks waiting with it, so those rows stay
// to be synchronised and the next Sync finds their entries as the unit has
// them: nothing is marked that the unit lacks. Marks with nothing to wait
// for on the unit go with the next group.
//
// Device and Store are the two sides: in a run the unit's batch and the
// local address book (ZWCtrlMgr::SyncUnit, ZWCtrlMgr::SyncStore), in the
// table test stand-ins that fail at a chosen step. One thread: the run's
// worker.
#pragma once

#include "ZWSyncPlan.h"
#include "zepAddressRecord.h"

#include <QList>
#include <QString>

#include <optional>

class ZWSyncPush
{
public:
    // What the local store records for one POI once its change is on the
    // unit (or at once, for a mark of its own).
    struct Mark
    {
        int id = 0; // the POI; 0: no row of it is touched
        // Its row of the serial becomes this tick (none: stays).
        std::optional<ZWSyncPlan::Tick> tick;
        // Its row takes the stamp the unit kept for the change.
        bool takeStamp = false;
        quint64 stamp = 0;
        // What the unit holds for the POI now.
        std::optional<ZWSyncPlan::Seen> seen;
        // The pending deletion of this identity on the unit is carried out.
        QString deletionDone;
        // Every deletion record of this identity goes: the POI came back.
        QString deletionsVoid;
    };

    class Device
    {
    public:
        enum class Change { Insert, Update, Delete };
        virtual ~Device() = default;
        // One change of POI id's entry (0: none of the computer's); it may
        // wait for commit(). record comes back as the unit keeps it (its
        // stamp on the library's scale).
        virtual bool write(Change change, zepAddressRecord &record, int id) = 0;
        // True once every change since the last commit is on the unit for
        // good; false when any of them may not be.
        virtual bool commit() = 0;
    };

    class Store
    {
    public:
        virtual ~Store() = default;
        // All the marks or none, in one transaction.
        virtual bool apply(const QString &serial, const QList<Mark> &marks) = 0;
    };

    enum class Result {
        Done,
        DeviceFailed, // a change or commit failed: the marks waiting went
        StoreFailed,  // the unit holds the changes, their marks went
    };

    ZWSyncPush(Device &device, Store &store, const QString &serial);

    // The kind of the unit's book (ZWCtrlMgr::addressBookKind), which
    // sizes the groups.
    void setBookKind(int kind) { m_bookKind = kind; }

    // A change of the unit; mark follows it once the unit holds it (a
    // mark that takes the stamp takes record's after the write).
    Result change(Device::Change change, zepAddressRecord &record, Mark mark);
    // A mark with nothing to wait for on the unit.
    void mark(const Mark &mark);
    // Commits when the plan says the group is full (or the marks alone
    // make one).
    Result commitIfDue();
    // Commits what waits: the unit's changes, then all the marks.
    Result commit();

    int waitingChanges() const { return m_waiting; }
    int waitingMarks() const { return int(m_marks.size()); }

private:
    Result dropWaiting(Result result);

    Device &m_device;
    Store &m_store;
    QString m_serial;
    int m_bookKind = 0;
    int m_waiting = 0;
    int m_committed = 0;
    QList<Mark> m_marks;
};
