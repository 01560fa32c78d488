// ZWSyncPlan: what a synchronisation run does with one local row of the
// device and with one device entry. Plain values in, one action out; no
// database, no device, no clock. SyncFlow gathers the facts and carries
// the actions out.
//
// Whether a side changed since the last Sync is never read from a clock:
// the local row changed when the page marked it (sync 1); the device entry
// changed when its fingerprint differs from the one the last Sync wrote or
// read for it. Only when both changed are the two stamps compared (both
// on the library's scale), and the later one wins.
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
};

struct RowFacts
{
    Tick tick = Tick::Off;
    Entry entry = Entry::Missing;
    // The entry has the identity the row would send (name and place).
    bool sameIdentity = true;
    quint64 localStamp = 0;
    quint64 deviceStamp = 0;
};
RowAction decideRow(const RowFacts &facts);

// What happens to a device entry in the second pass.
enum class EntryAction {
    Leave,  // a row of the device knows it: nothing (its tick is the user's)
    Record, // this run wrote it: keep what the device holds now
    Delete, // deleted on the computer and unchanged since: delete it on the device
    Wait,   // its replacement is not validated yet: the device keeps it
    Copy,   // new on the device, or changed there after a deletion here: copy it over
};

struct EntryFacts
{
    bool hasRow = false;
    bool writtenThisRun = false;
    bool deletionPending = false;
    // The POI of the pending deletion is renamed or moved and not validated.
    bool replacementPending = false;
    // Against what the last Sync saw of it (Missing: no record of it).
    Entry sinceLastSync = Entry::Missing;
};
EntryAction decideEntry(const EntryFacts &facts);

// The fingerprint of an entry as a device read hands it out: its texts,
// types and position, not its stamp (a stamp's reading depends on the
// time zone, the texts do not).
QString fingerprintOf(const zepAddressRecord &entry);

} // namespace ZWSyncPlan
