// The re-read of the attached units and the comparison with the last look.
#include "DevMonitorWorker.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDeviceStore.h"
#include "zepLib2.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <memory>

// Keeps the last known list of units and, on each refresh, builds a new one, derives the
// differences by serial and emits the list followed by the single changes. The settle and failure
// waits share one mutex, condition and stop flag, so a stop from another thread cuts them short. A
// stopped refresh leaves the known list as it was and emits nothing if the stop is seen before the
// comparison.
DevMonitorWorker::DevMonitorWorker(const QVector<ZWUserProfile::DEVINFO> &known) : m_known(known) {}

void DevMonitorWorker::setDelays(int settleMs, int failDelayMs)
{
    m_settleMs = settleMs;
    m_failDelayMs = failDelayMs;
}

void DevMonitorWorker::stop()
{
    // Setting the flag under the lock keeps the wake-up from falling between the waiter's test of
    // the flag and its wait.
    QMutexLocker lock(&m_waitLock);
    m_stop = true;
    m_wake.wakeAll();
}

bool DevMonitorWorker::pause(int ms)
{
    QMutexLocker lock(&m_waitLock);
    // A fixed deadline keeps the total wait at ms even if the condition wakes early and the loop
    // waits again.
    QDeadlineTimer deadline(ms);
    while (!m_stop && !deadline.hasExpired())
        m_wake.wait(&m_waitLock, deadline);
    return !m_stop;
}

void DevMonitorWorker::Refresh()
{
    WriteLog(1, "[DevMonitorThread][Refresh]");
    if (!pause(m_settleMs))
        return;

    QVector<ZWUserProfile::DEVINFO> found;
    QVector<ZWUserProfile::DEVINFO> stored;
    {
        auto lib = std::make_unique<zepLib2>(nullptr, QStringLiteral("zepLib2-Monitor"));
        const QStringList units = lib->findUnit();
        for (const QString &unit : units) {
            if (m_stop)
                return;
            WriteLog(1, "[DevMonitorThread][Refresh]Dev %s", unit.toLatin1().constData());
            ZWUserProfile::DEVINFO dev;
            if (!ZWDeviceStore::identify(lib.get(), unit, &dev)) {
                WriteLog(1, "[DevMonitorThread][Refresh]delay 1.5 sec when the PND connect fail");
                if (!pause(m_failDelayMs))
                    return;
                // A unit that fails here is missing from found, so if it was known it is reported
                // as DEV_OFF.
                continue;
            }
            // A failed reconnect only keeps the unit out of stored; it still counts as found.
            if (ZWDeviceStore::reconnect(dev, lib.get())) {
                ZWDeviceStore::writeRows(dev, lib.get());
                stored.append(dev);
            }
            found.append(dev);
        }
    }
    if (m_stop)
        return;

    // Must run before m_known is replaced, or both lists would be equal and no change would show.
    const QVector<QPair<int, QString>> news = changes(m_known, found);
    m_known = found;
    // Queued to the manager in this order: the list is in place before any
    // listener hears of a change.
    emit refreshed(found, stored);
    for (const auto &change : news)
        emit changed(change.first, change.second);
}

QVector<QPair<int, QString>> DevMonitorWorker::changes(const QVector<ZWUserProfile::DEVINFO> &known,
                                                       const QVector<ZWUserProfile::DEVINFO> &found)
{
    // Each entry pairs at most once, so duplicate serials are matched by number: known A, B, B
    // against found B, C gives A off, B off, C in.
    QVector<bool> knownPaired(known.size(), false);
    QVector<bool> foundPaired(found.size(), false);
    for (int i = 0; i < found.size(); ++i) {
        for (int j = 0; j < known.size(); ++j) {
            if (!knownPaired.at(j) && known.at(j).sSn == found.at(i).sSn) {
                knownPaired[j] = true;
                foundPaired[i] = true;
                break;
            }
        }
    }
    QVector<QPair<int, QString>> out;
    for (int j = 0; j < known.size(); ++j)
        if (!knownPaired.at(j))
            out.append(qMakePair(int(DEV_OFF), known.at(j).sSn));
    for (int i = 0; i < found.size(); ++i)
        if (!foundPaired.at(i))
            out.append(qMakePair(int(DEV_IN), found.at(i).sSn));
    return out;
}
