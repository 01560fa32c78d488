// ZWSyncPlan: what a synchronisation run does with one local row of the
// device and with one device entry. Plain values in, one action out; no
// database, no device, no clock. SyncFlow gathers the facts and carries
// the actions out.
//
// Whether a side changed since the last Sync is never read from a clock:
// the local row changed when the page marked it (sync 1); the device entry
// changed when its fingerprint differs from the one the last Sync wrote or
// read for it. When both changed, each part of the POI (its name, its
// place, its phone, ...) changed on one side only keeps that side's value;
// only a part both changed goes to the later stamp (both on the library's
// scale). Where the last Sync's texts are not known (a record of an
// earlier version), the later side wins whole.
//
// The plan also says when the changes waiting for the unit are committed
// (commitDue): the write-then-mark sequence (ZWSyncPush) asks it.
#pragma once

#include <QString>
#include <QtGlobal>

#include "zepAddressRecord.h"

namespace ZWSyncPlan {

// The "sync" column of a device's copy of a POI.
enum class Tick {
    Off = 0,     // not to be synchronised with this device
    Changed = 1, // to be synchronised: changed on the computer since
    InStep = 2,  // synchronised
};
// A column value as a tick; anything unknown is Off.
Tick tickOf(int column);
constexpr int columnOf(Tick tick)
{
    return int(tick);
}

// The device entry of a row against what the last Sync saw of it.
enum class Entry {
    Missing,   // the device holds no entry of the POI
    Unchanged, // as the last Sync wrote or read it
    Changed,   // changed on the device since
};

// What happens to a local row in the first pass.
enum class RowAction {
    Leave,       // nothing
    Insert,      // the row goes to the device as a new entry
    Update,      // the row is written over its entry
    Replace,     // the entry has another identity: the row goes in, the entry out
    Pull,        // the entry's values go into every row of the POI
    PullRenamed, // the same, name and identity included
    Mark,        // in step: the row is only marked
    Merge,       // both changed: part by part (merge())
};

struct RowFacts
{
    Tick tick = Tick::Off;
    Entry entry = Entry::Missing;
    // The entry has the identity the row would send (name and place).
    bool sameIdentity = true;
    quint64 localStamp = 0;
    quint64 deviceStamp = 0;
    // The last Sync's texts of the POI on this device are known.
    bool baseKnown = false;
};
RowAction decideRow(const RowFacts &facts);

// The parts of a POI a merge settles one by one.
enum Part : unsigned {
    NamePart = 1,    // the name
    PlacePart = 2,   // street, city, state, zip and position together
    PhonePart = 4,   // the phone
    TypePart = 8,    // home or business
    PoiTypePart = 16, // the POI type (a unit that gives 0 carries none)
};
// The parts each side takes over from the other.
struct Merge
{
    unsigned fromDevice = 0;   // the computer's rows take these from the entry
    unsigned fromComputer = 0; // the unit's entry takes these from the row
};
// base is what the last Sync saw on the unit, computer the row and device
// the entry, all three in the unit's form. A part changed on one side only
// goes to the other side; one changed on both sides (differently) goes
// from the later side (computerLater) to the other.
Merge merge(const zepAddressRecord &base, const zepAddressRecord &computer, const zepAddressRecord &device,
            bool computerLater);
// record with the parts of from copied over it.
void takeParts(zepAddressRecord &record, const zepAddressRecord &from, unsigned parts);

// What happens to a device entry in the second pass.
enum class EntryAction {
    Leave,  // a ticked row of the device knows it: the first pass settled it
    Record, // this run wrote it: keep what the device holds now
    Mark,   // an unticked row knows it and holds its texts: the row is
            // marked synchronised, as what the unit holds
    Resend, // an unticked row knows it with other texts: the row is to be
            // synchronised, so the next Sync settles the two
    Delete, // deleted on the computer and unchanged since: delete it on the device
    Wait,   // its replacement is not validated yet: the device keeps it
    Copy,   // new on the device, or changed there after a deletion here: copy it over
};

struct EntryFacts
{
    bool hasRow = false;
    // The row's tick, and whether its texts are the entry's (hasRow).
    Tick rowTick = Tick::Off;
    bool rowAgrees = true;
    bool writtenThisRun = false;
    bool deletionPending = false;
    // The POI of the pending deletion is renamed or moved and not validated.
    bool replacementPending = false;
    // Against what the last Sync saw of it (Missing: no record of it).
    Entry sinceLastSync = Entry::Missing;
};
EntryAction decideEntry(const EntryFacts &facts);

// The texts of an entry as a device read hands it out, one text: its
// texts, types and position, not its stamp (a stamp's reading depends on
// the time zone, the texts do not).
QString textsOf(const zepAddressRecord &entry);
// The entry such texts stand for (stamp and uid empty); false for a text
// that is none (an empty one, of a record of an earlier version).
bool entryOfTexts(const QString &texts, zepAddressRecord *entry);
// The fingerprint of an entry: the md5 of its texts.
QString fingerprintOf(const zepAddressRecord &entry);

// What the last Sync wrote or read on a device for a POI: the entry's
// identity, fingerprint and texts (empty in a record of an earlier
// version).
struct Seen
{
    QString uid;
    QString print;
    QString texts;
};
Seen seenOf(const zepAddressRecord &entry);

// Changes of a unit's database book committed together, in one
// transaction of its store; an .abx book is rewritten whole by a commit.
constexpr int kDatabaseGroup = 200;
// Whether the changes waiting for the unit are to be committed now: on a
// database book (bookKind 1) once kDatabaseGroup wait; on an .abx book
// (2) once as many wait as were committed before (the book is rewritten
// about log2 N times in a run, the first change at once).
bool commitDue(int bookKind, int waiting, int committed);

} // namespace ZWSyncPlan
