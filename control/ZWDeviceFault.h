// ZWDeviceFault: what went wrong when a device's address book could not be
// read or written, decided from what is known right after the failure.
//
// classify() is the one decision: the device gone (before or during a run),
// its book damaged, the unit read-only, full, or its database held by
// another program, or this computer's own part of the work failed (the
// unit then is fine). Facts are gathered by ZWCtrlMgr::deviceFault on the
// thread whose call failed (the thread's last error is part of them); the
// page turns the kind into the user's text. Plain data, any thread.
#pragma once

class ZWDeviceFault
{
public:
    enum Kind {
        None = 0,
        NotConnected, // gone before the run began
        Disconnected, // gone while the run went on
        Damaged,      // present, but its book or layout cannot be read
        ReadOnly,     // the unit's volume or book refuses writes
        Full,         // no room left on the unit
        Busy,         // another program holds the unit's database
        ComputerFull,   // no room left on this computer for its work copy
        ComputerFailed, // this computer's work copy could not be made,
                        // written or read (its temporary folder gone,
                        // read-only or refused)
    };
    // The fault lies with this computer, not the unit.
    static bool onComputer(Kind kind) { return kind == ComputerFull || kind == ComputerFailed; }

    // Less free room than this on the unit's volume counts as full: SQLite
    // needs a journal and the .abx writer a whole new copy.
    static constexpr long long kLeastFreeBytes = 64 * 1024;

    struct Facts
    {
        bool duringRun = false;     // the failure came after the run's first read
        bool present = false;       // the unit answers and its book is found
        bool bookUnreadable = false; // a direct read found no database (damaged)
        bool bookLocked = false;    // a direct read was refused: locked by another
        bool readOnlyVolume = false; // mounted read-only, or the book's folder is
        long long freeBytes = -1;   // the volume's free room; -1 unknown
        int lastError = 0;          // the failing thread's last error
        // The library's code for a failure on this computer's side
        // (zepLib2::addressBookComputerFailure); 0 for none.
        unsigned computerFailure = 0;
    };

    static Kind classify(const Facts &facts);
};
