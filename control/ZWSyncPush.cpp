// The write-then-mark sequence of a synchronisation run (see ZWSyncPush.h).
#include "ZWSyncPush.h"

// Queues marks while their changes wait on the device, then has the device commit before the store
// gets the marks. The caller runs commitIfDue between changes and commit at the end, since nothing
// else here sends what still waits.
ZWSyncPush::ZWSyncPush(Device &device, Store &store, const QString &serial)
    : m_device(device), m_store(store), m_serial(serial)
{
}

ZWSyncPush::Result ZWSyncPush::dropWaiting(Result result)
{
    m_marks.clear();
    m_waiting = 0;
    return result;
}

ZWSyncPush::Result ZWSyncPush::change(Device::Change change, zepAddressRecord &record, Mark mark)
{
    if (!m_device.write(change, record, mark.id))
        // Whatever waited with it may be gone from the unit too.
        return dropWaiting(Result::DeviceFailed);
    ++m_waiting;
    // Read after the write, which may have altered record's stamp.
    if (mark.takeStamp)
        mark.stamp = record.timestamp;
    m_marks.append(mark);
    return Result::Done;
}

void ZWSyncPush::mark(const Mark &mark)
{
    m_marks.append(mark);
}

ZWSyncPush::Result ZWSyncPush::commitIfDue()
{
    // With no change waiting, 200 marks make a group.
    const bool due = m_waiting > 0 ? ZWSyncPlan::commitDue(m_bookKind, m_waiting, m_committed)
                                   : m_marks.size() >= ZWSyncPlan::kDatabaseGroup;
    return due ? commit() : Result::Done;
}

ZWSyncPush::Result ZWSyncPush::commit()
{
    if (m_waiting > 0) {
        if (!m_device.commit())
            return dropWaiting(Result::DeviceFailed);
        // This total sizes .abx groups: checked after each change, they run 1, 1, 2, 4.
        m_committed += m_waiting;
        m_waiting = 0;
    }
    if (m_marks.isEmpty())
        return Result::Done;
    // Emptied before apply, so marks the store refuses are not sent again.
    const QList<Mark> marks = std::move(m_marks);
    m_marks.clear();
    return m_store.apply(m_serial, marks) ? Result::Done : Result::StoreFailed;
}
