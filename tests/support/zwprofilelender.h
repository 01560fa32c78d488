// Lends a test's own profile to the control manager's list, optionally as the
// active profile. The lists change under the manager's lock, which its
// threads take to copy them; the update thread is stopped first as well, so
// no check started with the lent profile outlives the loan.
#pragma once

#include "ZWCtrlMgr.h"
#include "ZWUserProfile.h"
#include "zwctrlmgraccess.h"

class ZWProfileLender
{
public:
    enum Place { Last, First };

    ZWProfileLender(ZWUserProfile *profile, bool active, Place place = Last)
        : m_mgr(ZWCtrlMgrTestAccess::handWatched()), m_profile(profile), m_active(active)
    {
        m_mgr->exitUpdateThread();
        QMutexLocker lock(&ZWCtrlMgrTestAccess::lock(m_mgr));
        if (place == First)
            m_mgr->vProfiles.prepend(profile);
        else
            m_mgr->vProfiles.append(profile);
        m_previous = m_mgr->pActProfile;
        if (active)
            m_mgr->pActProfile = profile;
    }
    ~ZWProfileLender()
    {
        m_mgr->exitUpdateThread();
        QMutexLocker lock(&ZWCtrlMgrTestAccess::lock(m_mgr));
        m_mgr->vProfiles.removeAll(m_profile);
        if (m_active)
            m_mgr->pActProfile = m_previous;
        else if (m_mgr->pActProfile == m_profile)
            m_mgr->pActProfile = nullptr;
    }
    ZWProfileLender(const ZWProfileLender &) = delete;
    ZWProfileLender &operator=(const ZWProfileLender &) = delete;

private:
    ZWCtrlMgr *m_mgr;
    ZWUserProfile *m_profile;
    bool m_active;
    ZWUserProfile *m_previous = nullptr;
};
