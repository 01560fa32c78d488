// DevMonitorWorker: the device monitor's work, on the monitor's own thread.
//
// A re-read waits for the unit to settle, identifies every attached unit
// through a facade instance of its own ("zepLib2-Monitor"), writes each
// unit's rows in the device database through this thread's connection, and
// compares the new list with the one it knew: every removal and every
// arrival found is reported, removals first, each kind in list order.
#pragma once

#include "ZWUserProfile.h"

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <atomic>

class DevMonitorWorker : public QObject
{
    Q_OBJECT

public:
    explicit DevMonitorWorker(const QVector<ZWUserProfile::DEVINFO> &known);

    // Before the thread starts: the settle wait and the extra wait after a
    // unit that cannot be connected, in ms.
    void setDelays(int settleMs, int failDelayMs);
    // Any thread: ends a running wait at once and makes the next re-reads
    // return without a result.
    void stop();

    // Changes between two lists of units, paired by serial: removals (known
    // entries without partner, in known order), then arrivals (new entries
    // without partner, in new order). Pairs (DEV_IN or DEV_OFF, serial).
    static QVector<QPair<int, QString>> changes(const QVector<ZWUserProfile::DEVINFO> &known,
                                                const QVector<ZWUserProfile::DEVINFO> &found);

public slots:
    void Refresh();

signals:
    // The units found (list) and those whose rows were written (stored).
    void refreshed(QVector<ZWUserProfile::DEVINFO> list, QVector<ZWUserProfile::DEVINFO> stored);
    void changed(int nStatus, QString sSn);

private:
    // Waits ms unless stopped; false once stopped.
    bool pause(int ms);

    QVector<ZWUserProfile::DEVINFO> m_known;
    int m_settleMs = 2000;
    int m_failDelayMs = 1500;
    std::atomic<bool> m_stop{false};
    QMutex m_waitLock;
    QWaitCondition m_wake;
};
