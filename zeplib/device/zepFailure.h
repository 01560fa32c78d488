// zepFailure: the library message codes that say why a backup, restore,
// install or download failed, and the one rule that reads such a cause from
// the error number of a failed file operation.
//
// The work reports these codes through zepBase::reportError, so the code
// the user interface receives names the cause: the unit gone, the unit
// refusing writes, no room on the unit or on this computer, a file of this
// computer that could not be used, a damaged file.
// Where no cause is known the work keeps its own code.
//
// A lack of room is told in one text form (shortageText), which
// readShortage reads back: the bytes needed and the bytes free, each only
// when known. Plain functions, any thread.
#pragma once

#include <QString>
#include <QtGlobal>

class zepFailure
{
public:
    enum Code : quint32 {
        kNotConnected = 1056,   // 0x420: the unit is not, or no longer, attached
        kDeviceReadOnly = 1264, // 0x4F0: the unit refuses writes
        kDeviceFull = 1265,     // 0x4F1: no room left on the unit or its card
        kComputerFull = 1266,   // 0x4F2: no room left on this computer
        kDamaged = 1267,        // 0x4F3: a file the work reads is damaged
        kUnsafeEntry = 1268,    // 0x4F4: an archive entry cannot go onto the unit safely
        kComputerFailed = 1269, // 0x4F5: a file of this computer could not be made, written or read
    };
    enum Where { OnDevice, OnComputer };

    // The code that error number `error` of a failed write, create or rename
    // names at `where`: read-only and full on the unit, full on this
    // computer; `otherwise` when it names none of them (0 included).
    static quint32 codeOf(int error, Where where, quint32 otherwise);
    // The error number a write at `path` that failed with `error` stands
    // for: EPERM or EACCES from a volume with (almost) no room left is
    // ENOSPC, as fusefat tells a full FAT volume; any other stays. Asked
    // right at the failure, while what the write left still takes its room.
    static int errorAt(int error, const QString &path);
    // Less room than this counts as none.
    static constexpr qint64 kLeastFreeBytes = 64 * 1024;
    // The code of a file of this computer in `folder` that could not be
    // made, written or read, when no error number tells why: kComputerFull
    // when the folder's disk is writable and has no room left,
    // kComputerFailed otherwise (gone, read-only, refused). Asked right at
    // the failure, as errorAt.
    static quint32 computerFailureIn(const QString &folder);

    // "Not enough space on <where>: <n> bytes needed, <m> bytes free", each
    // amount left out when it is negative (unknown).
    static QString shortageText(const QString &where, qint64 needed, qint64 free);
    // The amounts of a text that holds shortageText's form, -1 for each one
    // it leaves out; false (both -1) when the text holds no such form.
    static bool readShortage(const QString &text, qint64 *needed, qint64 *free);
};
