// Holds the control manager's device monitor between two re-reads for the
// life of the object. The monitor re-reads the units at every mount change on
// the machine (other tests mount volumes too) and replaces the connected-device
// list, so a test that sets the list itself, or mounts a unit over a bare
// mount point (a re-read there brings the unit's identity file back and
// fusefat refuses to mount), holds it; held, the monitor only queues what
// comes meanwhile. The hold goes before re-reads already queued: only the one
// under way ends first.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

class ZWMonitorHold
{
public:
    explicit ZWMonitorHold(QThread *monitor) : m_parker(new Parker(m_gate))
    {
        m_parker->moveToThread(monitor);
        QCoreApplication::postEvent(m_parker, new QEvent(QEvent::User), Qt::HighEventPriority);
    }
    ~ZWMonitorHold()
    {
        m_gate->resume.release();
        m_parker->deleteLater();
    }
    ZWMonitorHold(const ZWMonitorHold &) = delete;
    ZWMonitorHold &operator=(const ZWMonitorHold &) = delete;

    // Whether the monitor is held; what it sent before has been delivered.
    bool wait()
    {
        if (!QTest::qWaitFor([this] { return m_gate->held.tryAcquire(); }, 60000))
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }

private:
    struct Gate
    {
        QSemaphore held;
        QSemaphore resume;
    };
    // Lives on the monitor's thread and keeps it until resumed.
    class Parker : public QObject
    {
    public:
        explicit Parker(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
        bool event(QEvent *e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            m_gate->held.release();
            m_gate->resume.acquire();
            return true;
        }

    private:
        std::shared_ptr<Gate> m_gate;
    };

    // Shared with the monitor's thread, which may still be leaving it.
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    Parker *m_parker;
};
