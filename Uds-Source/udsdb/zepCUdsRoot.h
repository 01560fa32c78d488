// A row of the built-in Root table: every entity row has one. Field 1 is
// the table id of the entity row it belongs to, 2 its time stamp, 3 its
// flags. From a Root row each entity table is reached through reference
// 1000000 + that table's id.
#pragma once

#include "zepBCUdsObject.h"
#include "zepCUdsFieldRO.h"
#include "zepCUdsFieldRW.h"
#include "zepCUdsRefFieldRO.h"
#include "zepUdsEntityDecls.h"

class zepCUdsRoot : public zepBCUdsObject<zepCUdsRoot>
{
public:
    explicit zepCUdsRoot(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsRoot>(record) {}

    // Field 1 as stored, without conversion; 0 when unbound or null.
    int GetType() const;
    zepCUdsFieldRO<FILETIME> TimeStamp() const { return zepCUdsFieldRO<FILETIME>(GetRecord(), 2); }
    zepCUdsFieldRW<int> Flags() const { return zepCUdsFieldRW<int>(GetRecord(), 3); }
    // false when the entity row of this root is found, true when it is not
    // (or its lookup fails); false for an unbound root.
    bool IsOrphan() const;

    zepCUdsRefFieldRO<zepCUdsAddress> Address() const;
    zepCUdsRefFieldRO<zepCUdsAddressBook> AddressBook() const;
    zepCUdsRefFieldRO<zepCUdsAddressGroup> AddressGroup() const;
    zepCUdsRefFieldRO<zepCUdsAdventure> Adventure() const;
    zepCUdsRefFieldRO<zepCUdsAdventureChain> AdventureChain() const;
    zepCUdsRefFieldRO<zepCUdsAdventureDiary> AdventureDiary() const;
    zepCUdsRefFieldRO<zepCUdsAlerts> Alerts() const;
    zepCUdsRefFieldRO<zepCUdsCategory> Category() const;
    zepCUdsRefFieldRO<zepCUdsContact> Contact() const;
    zepCUdsRefFieldRO<zepCUdsDestination> Destination() const;
    zepCUdsRefFieldRO<zepCUdsDestinationHistory> DestinationHistory() const;
    zepCUdsRefFieldRO<zepCUdsDirections> Directions() const;
    zepCUdsRefFieldRO<zepCUdsGeoCache> GeoCache() const;
    zepCUdsRefFieldRO<zepCUdsGeoCacheLog> GeoCacheLog() const;
    zepCUdsRefFieldRO<zepCUdsGeoCacheOwner> GeoCacheOwner() const;
    zepCUdsRefFieldRO<zepCUdsGeoPoint> GeoPoint() const;
    zepCUdsRefFieldRO<zepCUdsGpsFix> GpsFix() const;
    zepCUdsRefFieldRO<zepCUdsIcons> Icons() const;
    zepCUdsRefFieldRO<zepCUdsMultiMedia> MultiMedia() const;
    zepCUdsRefFieldRO<zepCUdsPartnership> Partnership() const;
    zepCUdsRefFieldRO<zepCUdsPOI> POI() const;
    zepCUdsRefFieldRO<zepCUdsRoute> Route() const;
    zepCUdsRefFieldRO<zepCUdsRouteSegment> RouteSegment() const;
    zepCUdsRefFieldRO<zepCUdsSynchLog> SynchLog() const;
    zepCUdsRefFieldRO<zepCUdsTag> Tag() const;
    zepCUdsRefFieldRO<zepCUdsTrack> Track() const;
    zepCUdsRefFieldRO<zepCUdsTrackPoint> TrackPoint() const;
    zepCUdsRefFieldRO<zepCUdsTrackSegment> TrackSegment() const;
    zepCUdsRefFieldRO<zepCUdsTravelBug> TravelBug() const;
    zepCUdsRefFieldRO<zepCUdsViaPoint> ViaPoint() const;
    zepCUdsRefFieldRO<zepCUdsWayPoint> WayPoint() const;
};
