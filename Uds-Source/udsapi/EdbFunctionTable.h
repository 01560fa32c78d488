// The entry table of a volume's storage provider: a module handle followed by
// 53 entry slots in a fixed order. The own provider fills the storage slots
// and 51 to 53; slots nothing fills stay null. Raw handles are the
// provider's own values (pointer-sized here); -1 and 0 mean none.
#pragma once

#include "edbProvider.h"

// Lets callers reach a storage provider through typed function pointers whose position is the
// contract: slot n lies at n - 1 pointer sizes from the start. The typedefs give each slot its
// signature, and placeholder members keep the later slots in place. The size and offset checks
// below notice an added or removed member, but not two members that have changed places. Since
// unfilled slots are null, a caller must know that a slot is filled before calling through it.
struct EdbFunctionTable {
    typedef BOOL (*MountDBVolFn)(CEGUID *, const char16_t *, const CEVOLUMEOPTIONS *, DWORD);
    // Shared by UnmountDBVol and FlushDBVol, so the compiler cannot notice if the two are assigned
    // the wrong way round.
    typedef BOOL (*VolumeFn)(CEGUID *);
    typedef CEOID (*CreateDatabaseFn)(CEGUID *, const CEDBASEINFOEX *, WORD, const CEPROPSPEC *);
    typedef BOOL (*GetDatabasePropsFn)(EDBHANDLE, WORD *, const CEPROPID *, CEPROPSPEC *);
    typedef BOOL (*SetDatabaseInfoFn)(CEGUID *, CEOID, const CEDBASEINFOEX *);
    typedef BOOL (*GetDBInformationByHandleFn)(EDBHANDLE, BY_HANDLE_DB_INFORMATION *);
    typedef BOOL (*DeleteDatabaseFn)(CEGUID *, CEOID);
    // Returns the enumeration handle itself, unlike the plug-in entry of the same name, which
    // receives a handle and answers a BOOL.
    typedef EDBHANDLE (*FindFirstDatabaseFn)(CEGUID *, DWORD);
    typedef CEOID (*FindNextDatabaseFn)(EDBHANDLE, CEGUID *);
    typedef EDBHANDLE (*OpenDatabaseFn)(EDBHANDLE, CEGUID *, CEOID *, const char16_t *, const SORTORDERSPECEX *, DWORD,
                                        void *);
    // The value travels as uintptr_t, which can hold either a number or a pointer; a DWORD would
    // cut off a 64-bit pointer.
    typedef CEOID (*SeekDatabaseFn)(EDBHANDLE, DWORD, uintptr_t, WORD, DWORD *);
    // Has a trailing void * that the plug-in table's ReadRecordProps lacks, so a plug-in entry
    // cannot be stored here directly.
    typedef CEOID (*ReadRecordPropsFn)(EDBHANDLE, DWORD, WORD *, const CEPROPID *, LPBYTE *, DWORD *, void *);
    typedef CEOID (*WriteRecordPropsFn)(EDBHANDLE, CEOID, WORD, const CEPROPVAL *);
    typedef BOOL (*DeleteRecordFn)(EDBHANDLE, CEOID);
    typedef EDBHANDLE (*OpenStreamFn)(EDBHANDLE, CEPROPID, DWORD);
    typedef BOOL (*StreamReadFn)(EDBHANDLE, BYTE *, DWORD, DWORD *);
    typedef BOOL (*StreamWriteFn)(EDBHANDLE, const BYTE *, DWORD, DWORD *);
    // Shared by StreamSaveChanges and CloseHandle, which take any raw handle; nothing in the type
    // tells a stream handle from another kind.
    typedef BOOL (*HandleFn)(EDBHANDLE);
    typedef BOOL (*StreamSeekFn)(EDBHANDLE, DWORD, DWORD, DWORD *);
    typedef BOOL (*StreamSetSizeFn)(EDBHANDLE, DWORD);
    typedef BOOL (*OidGetInfoFn)(CEGUID *, CEOID, CEOIDINFOEX *);
    typedef EDBHANDLE (*CreateSessionFn)(CEGUID *);
    typedef BOOL (*BeginTransactionFn)(EDBHANDLE, DWORD);
    typedef BOOL (*EndTransactionFn)(EDBHANDLE, BOOL);
    typedef BOOL (*FreeRecordBufferFn)(LPBYTE);
    typedef DWORD (*GetProviderFlagsFn)(EDBHANDLE);
    typedef BOOL (*SyncVolumeFn)(CEGUID *, DWORD);

    MountDBVolFn MountDBVol;                             // 1
    VolumeFn UnmountDBVol;                               // 2
    VolumeFn FlushDBVol;                                 // 3
    CreateDatabaseFn CreateDatabase;                     // 4
    // Two pointers wide, to keep GetDatabaseProps in slot 7, at byte 48 with 8-byte pointers.
    void *unused5[2];                                    // 5, 6
    GetDatabasePropsFn GetDatabaseProps;                 // 7
    SetDatabaseInfoFn SetDatabaseInfo;                   // 8
    GetDBInformationByHandleFn GetDBInformationByHandle; // 9
    DeleteDatabaseFn DeleteDatabase;                     // 10
    void *unused11;                                      // 11
    FindFirstDatabaseFn FindFirstDatabase;               // 12
    FindNextDatabaseFn FindNextDatabase;                 // 13
    OpenDatabaseFn OpenDatabase;                         // 14
    SeekDatabaseFn SeekDatabase;                         // 15
    ReadRecordPropsFn ReadRecordProps;                   // 16
    WriteRecordPropsFn WriteRecordProps;                 // 17
    DeleteRecordFn DeleteRecord;                         // 18
    OpenStreamFn OpenStream;                             // 19
    StreamReadFn StreamRead;                             // 20
    StreamWriteFn StreamWrite;                           // 21
    HandleFn StreamSaveChanges;                          // 22
    StreamSeekFn StreamSeek;                             // 23
    StreamSetSizeFn StreamSetSize;                       // 24
    OidGetInfoFn OidGetInfo;                             // 25
    HandleFn CloseHandle;                                // 26
    void *unused27[2];                                   // 27, 28
    CreateSessionFn CreateSession;                       // 29
    void *unused30[2];                                   // 30, 31
    BeginTransactionFn BeginTransaction;                 // 32
    EndTransactionFn EndTransaction;                     // 33
    // Covers 34 to 50, 17 slots, so that FreeRecordBuffer lands in slot 51. Giving one of these
    // slots a real member means splitting the array without changing the total.
    void *unused34[17];                                  // 34 to 50
    FreeRecordBufferFn FreeRecordBuffer;                 // 51
    GetProviderFlagsFn GetProviderFlags;                 // 52
    SyncVolumeFn SyncVolume;                             // 53
};

// Catches a wrong placeholder length as well as a missing member, and assumes function pointers
// are as large as void *.
static_assert(sizeof(EdbFunctionTable) == 53 * sizeof(void *), "53 entry slots");
static_assert(offsetof(EdbFunctionTable, SyncVolume) == 52 * sizeof(void *), "slot 53 is the last");
