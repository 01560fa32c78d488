// The device-fault decision.
#include "ZWDeviceFault.h"

#include "zepFailure.h"
#include "zwLastError.h"

namespace {
// The storage engine stores SQLite's result r as -10000 - r (extended codes
// included); SQLite's full disk has a code of its own.
constexpr int kSqliteBase = -10000;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

int sqlitePrimary(int lastError)
{
    return lastError < kSqliteBase ? (kSqliteBase - lastError) & 0xff : -1;
}
} // namespace

ZWDeviceFault::Kind ZWDeviceFault::classify(const Facts &facts)
{
    // What the library named as this computer's comes first: the unit was
    // not reached by the step that failed.
    if (facts.computerFailure == zepFailure::kComputerFull)
        return ComputerFull;
    if (facts.computerFailure != 0)
        return ComputerFailed;
    if (!facts.present)
        return facts.duringRun ? Disconnected : NotConnected;
    const int sqlite = sqlitePrimary(facts.lastError);
    // What the book itself says comes first: a damaged book on a full unit
    // is still damaged.
    if (facts.bookUnreadable || sqlite == kSqliteCorrupt || sqlite == kSqliteNotADatabase)
        return Damaged;
    if (facts.bookLocked || sqlite == kSqliteBusy || sqlite == kSqliteLocked
        || facts.lastError == ERROR_SHARING_VIOLATION)
        return Busy;
    if (facts.readOnlyVolume || sqlite == kSqliteReadOnly)
        return ReadOnly;
    if (facts.lastError == ZW_ERROR_VOLUME_FULL || facts.lastError == ERROR_DISK_FULL
        || (facts.freeBytes >= 0 && facts.freeBytes < kLeastFreeBytes))
        return Full;
    // Present, writable, with room, and still refused: the book's own
    // content (a layout or .abx the reader refused).
    return Damaged;
}
