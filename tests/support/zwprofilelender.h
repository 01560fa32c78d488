// Lends a test's own profile to the control manager's list, optionally as the
// active profile. The manager's threads copy profiles under its lock, which a
// test cannot take: the update thread, the one such reader a test leaves
// running, is stopped while the lists change.
#pragma once

#include "ZWCtrlMgr.h"
#include "ZWUserProfile.h"

class ZWProfileLender
{
public:
    enum Place { Last, First };

    ZWProfileLender(ZWUserProfile *profile, bool active, Place place = Last)
        : m_mgr(ZWCtrlMgr::getInstance()), m_profile(profile), m_active(active)
    {
        m_mgr->exitUpdateThread();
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
