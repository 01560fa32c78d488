// Typed context: the collections of the entity tables and Purge.
#include "zepCUdsContext.h"

#include "zepCUDSContext.h"
#include "zepCUDSPurgeExclusion.h"
#include "zepCUdsRoot.h"
#include "zepCUdsAddress.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsAdventure.h"
#include "zepCUdsAdventureChain.h"
#include "zepCUdsAdventureDiary.h"
#include "zepCUdsAlerts.h"
#include "zepCUdsCategory.h"
#include "zepCUdsContact.h"
#include "zepCUdsDestination.h"
#include "zepCUdsDestinationHistory.h"
#include "zepCUdsDirections.h"
#include "zepCUdsGeoCache.h"
#include "zepCUdsGeoCacheLog.h"
#include "zepCUdsGeoCacheOwner.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsGpsFix.h"
#include "zepCUdsIcons.h"
#include "zepCUdsMultiMedia.h"
#include "zepCUdsPOI.h"
#include "zepCUdsPartnership.h"
#include "zepCUdsRoute.h"
#include "zepCUdsRouteSegment.h"
#include "zepCUdsSavedRoute.h"
#include "zepCUdsSynchLog.h"
#include "zepCUdsTag.h"
#include "zepCUdsTrack.h"
#include "zepCUdsTrackPoint.h"
#include "zepCUdsTrackSegment.h"
#include "zepCUdsTravelBug.h"
#include "zepCUdsViaPoint.h"
#include "zepCUdsWayPoint.h"

// Opens the tables to callers as typed collections and purges unreferenced rows. The table methods
// share one pattern: each joins the context from GetContext with the caller's query, and the
// entity type in the template argument is what tells one table from another. The methods are
// const, yet the collections they return are of the read/write kind. QuickSpell differs by giving
// a read-only collection built from text, and Purge works on tables directly without a collection.
zepCUdsCollectionRW<zepCUdsAddress> zepCUdsContext::Addresses(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsAddress>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsAddressBook> zepCUdsContext::AddressBooks(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsAddressBook>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsAddressGroup> zepCUdsContext::AddressGroups(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsAddressGroup>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsAdventure> zepCUdsContext::Adventures(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsAdventure>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsAdventureChain> zepCUdsContext::AdventureChains(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsAdventureChain>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsAdventureDiary> zepCUdsContext::AdventureDiaries(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsAdventureDiary>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsAlerts> zepCUdsContext::Alerts(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsAlerts>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsCategory> zepCUdsContext::Categories(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsCategory>(GetContext(), query);
}

// zepCUdsContact::FindByUID comes through here with an index query, so a keyed lookup and a full
// listing share one path and differ only in the query pointer.
zepCUdsCollectionRW<zepCUdsContact> zepCUdsContext::Contacts(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsContact>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsDestination> zepCUdsContext::Destinations(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsDestination>(GetContext(), query);
}

// Despite the singular name this covers the whole table, not the history of one destination;
// narrowing it takes a query.
zepCUdsCollectionRW<zepCUdsDestinationHistory> zepCUdsContext::DestinationHistory(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsDestinationHistory>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsDirections> zepCUdsContext::Directions(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsDirections>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsGeoCache> zepCUdsContext::GeoCaches(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsGeoCache>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsGeoCacheLog> zepCUdsContext::GeoCacheLogs(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsGeoCacheLog>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsGeoCacheOwner> zepCUdsContext::GeoCacheOwners(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsGeoCacheOwner>(GetContext(), query);
}

// Rows listed here can be deleted by Purge with bit 0 set, even while a GpsFix row still refers to
// them.
zepCUdsCollectionRW<zepCUdsGeoPoint> zepCUdsContext::GeoPoints(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsGeoPoint>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsGpsFix> zepCUdsContext::GpsFixes(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsGpsFix>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsIcons> zepCUdsContext::Icons(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsIcons>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsMultiMedia> zepCUdsContext::MultiMedia(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsMultiMedia>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsPartnership> zepCUdsContext::Partnerships(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsPartnership>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsPOI> zepCUdsContext::POIs(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsPOI>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsRoute> zepCUdsContext::Routes(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsRoute>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsRouteSegment> zepCUdsContext::RouteSegments(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsRouteSegment>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsSavedRoute> zepCUdsContext::SavedRoutes(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsSavedRoute>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsSynchLog> zepCUdsContext::SynchLogs(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsSynchLog>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsTag> zepCUdsContext::Tags(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsTag>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsTrack> zepCUdsContext::Tracks(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsTrack>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsTrackPoint> zepCUdsContext::TrackPoints(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsTrackPoint>(GetContext(), query);
}

// Track segments and route segments are separate entity types, so the two collections cannot be
// exchanged although both are built from the same arguments.
zepCUdsCollectionRW<zepCUdsTrackSegment> zepCUdsContext::TrackSegments(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsTrackSegment>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsTravelBug> zepCUdsContext::TravelBugs(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsTravelBug>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsViaPoint> zepCUdsContext::ViaPoints(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsViaPoint>(GetContext(), query);
}

zepCUdsCollectionRW<zepCUdsWayPoint> zepCUdsContext::WayPoints(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsWayPoint>(GetContext(), query);
}

// Searches by text across tables, so the result is typed as Root rows instead of one entity, and
// the collection is read-only. The types pointer is passed on as given, with no null check here.
zepCUdsCollectionRO<zepCUdsRoot> zepCUdsContext::QuickSpell(const zepstring_t &text, const zepCUdsObjectTypes *types) const
{
    // This three-argument constructor takes no query: text and types make the selection.
    return zepCUdsCollectionRO<zepCUdsRoot>(GetContext(), text, types);
}

// Runs the purges chosen by the bits, GeoPoint before Root. With flags 3 both run and the Root
// code is returned; with 1 only the GeoPoint purge runs and the answer is 0 whatever PurgeTable
// returned; with 4 neither runs and the answer is 0.
int zepCUdsContext::Purge(unsigned flags)
{
    // This branch does not return, so that flags 3 goes on to the Root purge.
    if (flags & 1u) {
        // Unreferenced GeoPoint rows; a GpsFix row keeps no point.
        const zepCUDSPurgeExclusion keepFixes = {0, 1002};
        // The last argument is the number of exclusions, one here. keepFixes is local to this
        // block, so its address is good only for the duration of the call.
        PurgeTable(1003, 3, &keepFixes, 1);
    }
    // Table 10 holds the Root rows; the null list with count 0 passes no exclusions.
    if (flags & 2u)
        return PurgeTable(10, 0, nullptr, 0);
    // Reached when bit 1 is clear, even after a GeoPoint purge, so 0 does not mean that no rows
    // were deleted.
    return 0;
}
