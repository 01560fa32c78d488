// What the in-process GUI tests need of the program's own control manager
// beyond its public face: its lock, taken where a test changes the lists its
// threads copy, and its device watcher driven by hand.
//
// The program's manager watches every mount change on the machine. Beside
// the other tests' FAT volumes and folders it re-reads the units, connects
// to them from its monitor thread while a test's Sync writes, and replaces
// the device lists a test set itself. The tests that use it therefore run
// its watcher in Manual mode, as the control tests' own managers do:
// nothing is re-read unless a test polls the watcher or asks the monitor.
#pragma once

#include "DevMonitorThread.h"
#include "DevMonitorWorker.h"
#include "USBMonitor.h"
#include "ZWCtrlMgr.h"
#include "zwDeviceWatcher.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

class ZWCtrlMgrTestAccess
{
public:
    // The manager's lock over its profiles and device lists.
    static QMutex &lock(ZWCtrlMgr *mgr) { return mgr->m_lock; }

    // ZWCtrlMgr::getInstance() with its watcher in Manual mode, switched the
    // first time each instance is asked for (a test may delete it and let
    // the next call make another). GUI thread.
    static ZWCtrlMgr *handWatched()
    {
        static QPointer<ZWCtrlMgr> switched;
        ZWCtrlMgr *mgr = ZWCtrlMgr::getInstance();
        if (switched != mgr) {
            watchByHand(mgr);
            switched = mgr;
        }
        return mgr;
    }

    // Replaces mgr's watcher by one in Manual mode and lets every re-read
    // the old one asked for end, its results applied, so none comes after
    // the caller's own lists.
    static void watchByHand(ZWCtrlMgr *mgr)
    {
        Q_ASSERT(mgr->thread() == QThread::currentThread());
        if (mgr->m_options.watcherMode == zwDeviceWatcher::Mode::Manual)
            return;
        delete mgr->pUSBMonitor; // stops its thread; what it queued goes with it
        mgr->m_options.watcherMode = zwDeviceWatcher::Mode::Manual;
        mgr->pUSBMonitor = new USBMonitor(zwDeviceWatcher::Mode::Manual, mgr);
        QObject::connect(mgr->pUSBMonitor, &USBMonitor::NotifyDev, mgr, &ZWCtrlMgr::slotsNotifyDev);
        mgr->pUSBMonitor->StartNotify();
        settle(mgr);
    }

    // The look the watcher no longer takes by itself: the volumes and device
    // folders come and gone since the last one start a re-read.
    static void lookForDevices(ZWCtrlMgr *mgr) { mgr->pUSBMonitor->watcher()->poll(); }

    // lookForDevices(), then settle(): the list then stands as the look
    // found it, and no re-read is left to read or write a unit while the
    // test goes on or removes the unit's folder. The look's notices queue
    // the re-reads before it returns; other tests' mounts and unmounts on
    // the machine add to them.
    static bool lookAndSettle(ZWCtrlMgr *mgr)
    {
        lookForDevices(mgr);
        return settle(mgr);
    }

    // Waits until the monitor has run every re-read queued so far and their
    // results are applied on this thread; false after the deadline.
    static bool settle(ZWCtrlMgr *mgr, int timeoutMs = 120000)
    {
        const auto done = std::make_shared<std::atomic<bool>>(false);
        // Behind the queued re-reads on the monitor's thread.
        QMetaObject::invokeMethod(
            mgr->pDevMonitor->worker(), [done] { done->store(true); }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&done] { return done->load(); }, timeoutMs))
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }
};
