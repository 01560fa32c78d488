// The facade instance of one web check.
#include "ZWCheckLib.h"

#include "ZWCtrlMgr.h"
#include "zepLib2.h"

#include <QThread>

// Holds one facade instance for a web check, publishes it in the manager when made on the
// manager's thread, and withdraws and deletes it on release.
ZWCheckLib::ZWCheckLib(ZWCtrlMgr *manager) : m_manager(manager)
{
    const bool onManagerThread = QThread::currentThread() == manager->thread();
    try {
        m_lib = new zepLib2(onManagerThread ? manager : nullptr, QStringLiteral("zepLib2-CheckUpdate"));
    } catch (...) {
        m_lib = nullptr;
    }
    if (m_lib && onManagerThread) {
        manager->pCheckLib = m_lib.data();
        m_published = true;
    }
}

ZWCheckLib::~ZWCheckLib()
{
    release();
}

void ZWCheckLib::release()
{
    if (m_published) {
        // A null m_lib means the published instance was deleted elsewhere, so the shared pointer
        // would dangle and is cleared too.
        if (m_manager->pCheckLib == m_lib.data() || !m_lib)
            m_manager->pCheckLib = nullptr;
        m_published = false;
    }
    delete m_lib.data();
    m_lib = nullptr;
}

zepLib2 *ZWCheckLib::operator->() const
{
    return m_lib.data();
}
