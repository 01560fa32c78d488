// ZWCheckLib: the facade instance of one web check ("zepLib2-CheckUpdate"),
// made on the thread that runs the check and deleted there when the check
// is done with it (release, or at the latest when the holder goes).
//
// On the manager's own (GUI) thread the instance is the manager's child and
// is published in ZWCtrlMgr::pCheckLib while it lives, for the update-check
// dialog; on any other thread it has no parent and is not published (a
// QObject cannot take a parent of another thread). Either way pCheckLib is
// null again once the instance is gone.
#pragma once

#include <QPointer>

class ZWCtrlMgr;
class zepLib2;

class ZWCheckLib
{
public:
    // The error code a check counts when no instance could be made: that of
    // an exception in the facade.
    static constexpr int kNoFacade = 0x1003;

    explicit ZWCheckLib(ZWCtrlMgr *manager);
    ~ZWCheckLib();
    ZWCheckLib(const ZWCheckLib &) = delete;
    ZWCheckLib &operator=(const ZWCheckLib &) = delete;

    // Deletes the instance now (again: nothing).
    void release();

    // Out of line: only the sources see the facade's class.
    zepLib2 *operator->() const;
    explicit operator bool() const { return !m_lib.isNull(); }

private:
    ZWCtrlMgr *m_manager;
    bool m_published = false;
    // A guarded pointer: a dialog that deleted the published instance
    // leaves nothing to delete twice.
    QPointer<zepLib2> m_lib;
};
