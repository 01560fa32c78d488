// Root entity: the entity row's type, the orphan test and the references to
// every entity table.
#include "zepCUdsRoot.h"

#include "zepCUDSRecord.h"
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
#include "zepCUdsSynchLog.h"
#include "zepCUdsTag.h"
#include "zepCUdsTrack.h"
#include "zepCUdsTrackPoint.h"
#include "zepCUdsTrackSegment.h"
#include "zepCUdsTravelBug.h"
#include "zepCUdsViaPoint.h"
#include "zepCUdsWayPoint.h"

namespace {

// Links a Root row to the entity row it stands for, which may be in one of many tables. The
// reference to a table has this base plus the table's id as its own id, so GeoPoint, table 1003,
// is reached through 1001003. GetType() reads the table id stored in the row, IsOrphan() uses it
// to test whether the entity row can be reached, and the typed getters use the id fixed in their
// entity class. The getters only build a read-only accessor; the database is asked when that
// accessor is first read.
constexpr int kRootReferenceBase = 1000000;

} // namespace

// Yields the table id of the entity row, or 0 when this object has no record or the field is null,
// so callers must treat 0 as no type.
int zepCUdsRoot::GetType() const
{
    zepCUDSRecord *record = GetRecord();
    const zepCStdVariantT<zepCEdbVarData> *type = record ? record->GetValue(1) : nullptr;
    if (!type || type->IsNull())
        return 0;
    // Reads the variant's 32-bit integer member directly, without looking at its type code, so
    // field 1 must hold an integer.
    return int(type->AsPropVal()->val.lVal);
}

bool zepCUdsRoot::IsOrphan() const
{
    zepCUDSRecord *record = GetRecord();
    // An unbound object is not reported as an orphan, since there is no Root row that could have
    // lost its entity.
    if (!record)
        return false;
    zepCUDSObjectPtr<zepCUDSRecord> entity;
    // Only 0, a record found, means not an orphan. The code for nothing there, 100002, gives true,
    // and so does a negative failure code. For type 1003 the lookup goes through reference
    // 1001003; with no type stored it goes through 1000000.
    return record->GetReferencedRecord(kRootReferenceBase + GetType(), &entity, 0) != 0;
}

// The accessor holds its own reference to the record and so may outlive this object. If there is
// no record, it is still built, and reading it fails with UDS_E_NOT_OBJECT.
zepCUdsRefFieldRO<zepCUdsAddress> zepCUdsRoot::Address() const
{
    return zepCUdsRefFieldRO<zepCUdsAddress>(GetRecord(), kRootReferenceBase + zepCUdsAddress::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsAddressBook> zepCUdsRoot::AddressBook() const
{
    return zepCUdsRefFieldRO<zepCUdsAddressBook>(GetRecord(), kRootReferenceBase + zepCUdsAddressBook::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsAddressGroup> zepCUdsRoot::AddressGroup() const
{
    return zepCUdsRefFieldRO<zepCUdsAddressGroup>(GetRecord(), kRootReferenceBase + zepCUdsAddressGroup::GetTableId());
}

// The getter does not compare its table with GetType(); choosing the one that fits the row is up
// to the caller.
zepCUdsRefFieldRO<zepCUdsAdventure> zepCUdsRoot::Adventure() const
{
    return zepCUdsRefFieldRO<zepCUdsAdventure>(GetRecord(), kRootReferenceBase + zepCUdsAdventure::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsAdventureChain> zepCUdsRoot::AdventureChain() const
{
    return zepCUdsRefFieldRO<zepCUdsAdventureChain>(GetRecord(), kRootReferenceBase + zepCUdsAdventureChain::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsAdventureDiary> zepCUdsRoot::AdventureDiary() const
{
    return zepCUdsRefFieldRO<zepCUdsAdventureDiary>(GetRecord(), kRootReferenceBase + zepCUdsAdventureDiary::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsAlerts> zepCUdsRoot::Alerts() const
{
    return zepCUdsRefFieldRO<zepCUdsAlerts>(GetRecord(), kRootReferenceBase + zepCUdsAlerts::GetTableId());
}

// The id comes from the entity class, so the accessor's type and its reference cannot drift apart.
zepCUdsRefFieldRO<zepCUdsCategory> zepCUdsRoot::Category() const
{
    return zepCUdsRefFieldRO<zepCUdsCategory>(GetRecord(), kRootReferenceBase + zepCUdsCategory::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsContact> zepCUdsRoot::Contact() const
{
    return zepCUdsRefFieldRO<zepCUdsContact>(GetRecord(), kRootReferenceBase + zepCUdsContact::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsDestination> zepCUdsRoot::Destination() const
{
    return zepCUdsRefFieldRO<zepCUdsDestination>(GetRecord(), kRootReferenceBase + zepCUdsDestination::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsDestinationHistory> zepCUdsRoot::DestinationHistory() const
{
    return zepCUdsRefFieldRO<zepCUdsDestinationHistory>(GetRecord(), kRootReferenceBase + zepCUdsDestinationHistory::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsDirections> zepCUdsRoot::Directions() const
{
    return zepCUdsRefFieldRO<zepCUdsDirections>(GetRecord(), kRootReferenceBase + zepCUdsDirections::GetTableId());
}

// GeoCache is table 1014, giving reference 1001014.
zepCUdsRefFieldRO<zepCUdsGeoCache> zepCUdsRoot::GeoCache() const
{
    return zepCUdsRefFieldRO<zepCUdsGeoCache>(GetRecord(), kRootReferenceBase + zepCUdsGeoCache::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsGeoCacheLog> zepCUdsRoot::GeoCacheLog() const
{
    return zepCUdsRefFieldRO<zepCUdsGeoCacheLog>(GetRecord(), kRootReferenceBase + zepCUdsGeoCacheLog::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsGeoCacheOwner> zepCUdsRoot::GeoCacheOwner() const
{
    return zepCUdsRefFieldRO<zepCUdsGeoCacheOwner>(GetRecord(), kRootReferenceBase + zepCUdsGeoCacheOwner::GetTableId());
}

// The loaded point can be followed further, for example to its own GpsFix().
zepCUdsRefFieldRO<zepCUdsGeoPoint> zepCUdsRoot::GeoPoint() const
{
    return zepCUdsRefFieldRO<zepCUdsGeoPoint>(GetRecord(), kRootReferenceBase + zepCUdsGeoPoint::GetTableId());
}

// Reference 1001002 leads to a fix that is this row's own entity; GeoPoint's getter of the same
// name uses 100201 and starts from a point.
zepCUdsRefFieldRO<zepCUdsGpsFix> zepCUdsRoot::GpsFix() const
{
    return zepCUdsRefFieldRO<zepCUdsGpsFix>(GetRecord(), kRootReferenceBase + zepCUdsGpsFix::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsIcons> zepCUdsRoot::Icons() const
{
    return zepCUdsRefFieldRO<zepCUdsIcons>(GetRecord(), kRootReferenceBase + zepCUdsIcons::GetTableId());
}

// One row through 1001025, unlike GeoPoint's MultiMedia(), which collects the rows referring to a
// point through 102506.
zepCUdsRefFieldRO<zepCUdsMultiMedia> zepCUdsRoot::MultiMedia() const
{
    return zepCUdsRefFieldRO<zepCUdsMultiMedia>(GetRecord(), kRootReferenceBase + zepCUdsMultiMedia::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsPartnership> zepCUdsRoot::Partnership() const
{
    return zepCUdsRefFieldRO<zepCUdsPartnership>(GetRecord(), kRootReferenceBase + zepCUdsPartnership::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsPOI> zepCUdsRoot::POI() const
{
    return zepCUdsRefFieldRO<zepCUdsPOI>(GetRecord(), kRootReferenceBase + zepCUdsPOI::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsRoute> zepCUdsRoot::Route() const
{
    return zepCUdsRefFieldRO<zepCUdsRoute>(GetRecord(), kRootReferenceBase + zepCUdsRoute::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsRouteSegment> zepCUdsRoot::RouteSegment() const
{
    return zepCUdsRefFieldRO<zepCUdsRouteSegment>(GetRecord(), kRootReferenceBase + zepCUdsRouteSegment::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsSynchLog> zepCUdsRoot::SynchLog() const
{
    return zepCUdsRefFieldRO<zepCUdsSynchLog>(GetRecord(), kRootReferenceBase + zepCUdsSynchLog::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsTag> zepCUdsRoot::Tag() const
{
    return zepCUdsRefFieldRO<zepCUdsTag>(GetRecord(), kRootReferenceBase + zepCUdsTag::GetTableId());
}

// When no row is there, the load still succeeds and the entity comes back unbound, so test it
// before using its fields.
zepCUdsRefFieldRO<zepCUdsTrack> zepCUdsRoot::Track() const
{
    return zepCUdsRefFieldRO<zepCUdsTrack>(GetRecord(), kRootReferenceBase + zepCUdsTrack::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsTrackPoint> zepCUdsRoot::TrackPoint() const
{
    return zepCUdsRefFieldRO<zepCUdsTrackPoint>(GetRecord(), kRootReferenceBase + zepCUdsTrackPoint::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsTrackSegment> zepCUdsRoot::TrackSegment() const
{
    return zepCUdsRefFieldRO<zepCUdsTrackSegment>(GetRecord(), kRootReferenceBase + zepCUdsTrackSegment::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsTravelBug> zepCUdsRoot::TravelBug() const
{
    return zepCUdsRefFieldRO<zepCUdsTravelBug>(GetRecord(), kRootReferenceBase + zepCUdsTravelBug::GetTableId());
}

zepCUdsRefFieldRO<zepCUdsViaPoint> zepCUdsRoot::ViaPoint() const
{
    return zepCUdsRefFieldRO<zepCUdsViaPoint>(GetRecord(), kRootReferenceBase + zepCUdsViaPoint::GetTableId());
}

// The entity's full header is needed here, as in the other getters, both for GetTableId() and
// because the accessor creates and deletes the loaded entity.
zepCUdsRefFieldRO<zepCUdsWayPoint> zepCUdsRoot::WayPoint() const
{
    return zepCUdsRefFieldRO<zepCUdsWayPoint>(GetRecord(), kRootReferenceBase + zepCUdsWayPoint::GetTableId());
}
