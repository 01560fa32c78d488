// The update offers the update-list pictures show: every group at once
// (this program, software, a free and a paid map, a subscription and paid
// alert content) over two units.
#pragma once

#include "ZWCtrlMgr.h"
#include "ZWUserProfile.h"

namespace zwtest {

inline void offerEveryUpdate(ZWCtrlMgr &mgr, ZWUserProfile::DEVINFO &a, ZWUserProfile::DEVINFO &b)
{
    mgr.selfUpdateInfo.bHaveUpdate = true;
    mgr.selfUpdateInfo.sDes = QStringLiteral("Zephrane Stashwell 2.6");
    mgr.selfUpdateInfo.nSize = 25 * 1048576;
    mgr.selfUpdateInfo.sKey = QStringLiteral("ZW-KEY");
    mgr.selfUpdateInfo.sNewVersion = QStringLiteral("2.6");
    a.sSwKey = QStringLiteral("SW-A");
    a.sSwNewVersion = QStringLiteral("5.20");
    a.nSwSize = 48 * 1048576;
    a.sMapDes = QStringLiteral("North America 2014");
    a.bMapFree = true;
    a.sMapKey = QStringLiteral("MAP-A");
    a.sMapNewVersion = QStringLiteral("2014.10");
    a.nMapSize = 1610612736;
    b.sMapDes = QStringLiteral("Lakes");
    b.bMapFree = true;
    b.sMapAlert = QStringLiteral("1Y");
    b.sMapKey = QStringLiteral("MAP-B");
    b.sMapNewVersion = QStringLiteral("2014.10");
    b.nMapSize = 300 * 1048576;
    b.sPhantomDes = QStringLiteral("Safety Alerts");
    b.sPhantomRedirect = QStringLiteral("https://shop.example/alerts");
    b.sPhantomVersion = QStringLiteral("3.1");
    b.sPhantomNewVersion = QStringLiteral("3.2");
    b.nPhantomSize = 12 * 1048576;
}

} // namespace zwtest
