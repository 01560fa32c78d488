// Forward declarations of the typed entity classes of the device tables, for
// headers that name them all (the typed context's collection getters, the
// Root row's references) without including every entity header.
#pragma once

class zepCUdsAddress;
class zepCUdsAddressBook;
class zepCUdsAddressGroup;
class zepCUdsAdventure;
class zepCUdsAdventureChain;
class zepCUdsAdventureDiary;
class zepCUdsAlerts;
class zepCUdsCategory;
class zepCUdsContact;
class zepCUdsDestination;
class zepCUdsDestinationHistory;
class zepCUdsDirections;
class zepCUdsGeoCache;
class zepCUdsGeoCacheLog;
class zepCUdsGeoCacheOwner;
class zepCUdsGeoPoint;
class zepCUdsGpsFix;
class zepCUdsIcons;
class zepCUdsMultiMedia;
class zepCUdsPOI;
class zepCUdsPartnership;
class zepCUdsRoot;
class zepCUdsRoute;
class zepCUdsRouteSegment;
class zepCUdsSavedRoute;
class zepCUdsSynchLog;
class zepCUdsTag;
class zepCUdsTrack;
class zepCUdsTrackPoint;
class zepCUdsTrackSegment;
class zepCUdsTravelBug;
class zepCUdsViaPoint;
class zepCUdsWayPoint;
