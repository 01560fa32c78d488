// The typed context callers construct: the operations of zepBCUdsContext,
// the typed collections of the 32 entity tables and the QuickSpell search,
// and Purge. A collection taken from an empty typed context has no rows to
// give: its first move answers -65557.
#pragma once

#include "zepBCUdsContext.h"
#include "zepCUdsCollectionRO.h"
#include "zepCUdsCollectionRW.h"
#include "zepUdsEntityDecls.h"
#include "zepstring_t.h"

class zepBCUdsQuery;
class zepCUdsObjectTypes;

class zepCUdsContext : public zepBCUdsContext
{
public:
    explicit zepCUdsContext(zepCUDSContext *context = nullptr) : zepBCUdsContext(context) {}

    // Every row of the table, or the rows query selects (null: all).
    zepCUdsCollectionRW<zepCUdsAddress> Addresses(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsAddressBook> AddressBooks(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsAddressGroup> AddressGroups(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsAdventure> Adventures(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsAdventureChain> AdventureChains(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsAdventureDiary> AdventureDiaries(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsAlerts> Alerts(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsCategory> Categories(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsContact> Contacts(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsDestination> Destinations(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsDestinationHistory> DestinationHistory(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsDirections> Directions(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsGeoCache> GeoCaches(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsGeoCacheLog> GeoCacheLogs(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsGeoCacheOwner> GeoCacheOwners(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsGeoPoint> GeoPoints(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsGpsFix> GpsFixes(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsIcons> Icons(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsMultiMedia> MultiMedia(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsPartnership> Partnerships(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsPOI> POIs(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsRoute> Routes(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsRouteSegment> RouteSegments(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsSavedRoute> SavedRoutes(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsSynchLog> SynchLogs(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsTag> Tags(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsTrack> Tracks(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsTrackPoint> TrackPoints(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsTrackSegment> TrackSegments(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsTravelBug> TravelBugs(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsViaPoint> ViaPoints(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsWayPoint> WayPoints(zepBCUdsQuery *query = nullptr) const;

    // The Root rows whose QuickSpell text matches, in the given tables.
    zepCUdsCollectionRO<zepCUdsRoot> QuickSpell(const zepstring_t &text, const zepCUdsObjectTypes *types) const;

    // Bit 0: unreferenced GeoPoint rows; bit 1: unreferenced Root rows. The
    // Root purge's code when bit 1 is set, else 0; throws negative codes.
    int Purge(unsigned flags);
};
