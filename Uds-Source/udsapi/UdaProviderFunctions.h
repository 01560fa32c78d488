// The table of 35 entry points a pluggable storage provider hands out through
// its export "PluggableStorageEntry" (UdaPluggableStorageEntryFn). Volume ids
// are the 16-byte ids of mounted volumes; raw handles are the storage
// provider's or the plug-in's own handle values. A provider must fill every
// entry but 7, 20 and 25 (never called); one that leaves any other empty is
// not registered.
#pragma once

#include "edbProvider.h"

// Carries a plug-in's functions across the module boundary as 35 consecutive pointers, which both
// sides address by position. Host and plug-in must therefore agree on order and signatures,
// because a plug-in built against a different layout would have the wrong function called. The
// plug-in fills the table through its export, and udaProviderFunctionsComplete then looks for
// gaps. New entries cannot be inserted in the middle without breaking existing plug-ins.
struct UdaProviderFunctions {
    BOOL (*Mount)(CEGUID *volumeId, const char16_t *path, const CEVOLUMEOPTIONS *options, DWORD flags); // 1
    BOOL (*Unmount)(CEGUID *volumeId);                                                              // 2
    CEOID (*CreateDatabase)(CEGUID *volumeId, const CEDBASEINFOEX *info, WORD count, const CEPROPSPEC *props); // 3
    // Receives an enumeration handle that already exists and answers only success or failure;
    // FindNextDatabase takes the same kind of handle to continue.
    BOOL (*FindFirstDatabase)(EDBHANDLE storageEnum, CEGUID *volumeId, DWORD type);               // 4
    CEOID (*FindNextDatabase)(EDBHANDLE storageEnum, CEGUID *volumeId);                           // 5
    BOOL (*OidGetInfo)(CEGUID *volumeId, CEOID oid, CEOIDINFOEX *info);                           // 6
    // Holds the place of entry 7, so that SessionCreated stays at byte 56 with 8-byte pointers. It
    // may be null.
    void *unused7;                                                                                 // 7
    BOOL (*SessionCreated)(EDBHANDLE session, CEGUID *volumeId);                                  // 8
    BOOL (*CloseHandle)(EDBHANDLE handle);                                                        // 9
    BOOL (*BeginTransaction)(EDBHANDLE session, DWORD isolation);                                 // 10
    BOOL (*EndTransaction)(EDBHANDLE session, BOOL commit);                                       // 11
    BOOL (*DeleteDatabase)(CEGUID *volumeId, CEOID oid);                                          // 12
    // The signature matches the storage table's OpenDatabaseFn parameter for parameter, so a
    // change to one affects code that passes calls between them.
    EDBHANDLE (*OpenDatabase)(EDBHANDLE session, CEGUID *volumeId, CEOID *oid, const char16_t *name,
                              const SORTORDERSPECEX *sort, DWORD flags, void *notify);            // 13
    // Hands record data back through *buffer; FreeRecordBuffer is the matching entry for giving
    // such a buffer back to the module that supplied it.
    CEOID (*ReadRecordProps)(EDBHANDLE db, DWORD flags, WORD *count, const CEPROPID *ids, LPBYTE *buffer,
                             DWORD *size);                                                        // 14
    CEOID (*WriteRecordProps)(EDBHANDLE db, CEOID oid, WORD count, const CEPROPVAL *values);      // 15
    BOOL (*DeleteRecord)(EDBHANDLE db, CEOID oid);                                                // 16
    CEOID (*SeekDatabase)(EDBHANDLE db, DWORD type, uintptr_t value, WORD count, DWORD *index);   // 17
    BOOL (*GetDBInformationByHandle)(EDBHANDLE db, BY_HANDLE_DB_INFORMATION *info);               // 18
    BOOL (*GetDatabaseProps)(EDBHANDLE db, WORD *count, const CEPROPID *ids, CEPROPSPEC *specs);  // 19
    void *unused20;                                                                                // 20
    BOOL (*Flush)(CEGUID *volumeId);                                                              // 21
    BOOL (*DeleteRelated)(EDBHANDLE session, const char16_t *table, CEOID oid);                   // 22
    // Gets the object id alone, without a volume id, so the plug-in has to recognise its objects
    // from the id value itself.
    BOOL (*OwnsOid)(CEOID oid);                                                                   // 23
    // Likewise has only the raw value to go by, so a plug-in's handles must be distinguishable
    // from those of other providers.
    BOOL (*OwnsHandle)(EDBHANDLE handle);                                                         // 24
    void *unused25;                                                                                // 25
    // Takes no handle, unlike GetProviderFlags in the storage table, so the flags describe the
    // plug-in as a whole.
    DWORD (*GetFlags)();                                                                          // 26
    EDBHANDLE (*OpenStream)(EDBHANDLE db, CEPROPID prop, DWORD mode);                             // 27
    BOOL (*StreamRead)(EDBHANDLE stream, BYTE *buffer, DWORD count, DWORD *read);                 // 28
    BOOL (*StreamWrite)(EDBHANDLE stream, const BYTE *buffer, DWORD count, DWORD *written);       // 29
    BOOL (*StreamSeek)(EDBHANDLE stream, DWORD distance, DWORD origin, DWORD *position);          // 30
    BOOL (*StreamSetSize)(EDBHANDLE stream, DWORD size);                                          // 31
    BOOL (*StreamSaveChanges)(EDBHANDLE stream);                                                  // 32
    // The object id is passed by pointer, which allows the entry to replace it for the caller.
    BOOL (*AttachTable)(CEGUID *volumeId, CEOID *oid, const char16_t *table, const char16_t *indexSpec); // 33
    BOOL (*RelateTable)(const char16_t *table, const char16_t *related);                         // 34
    // Required even from a plug-in that never allocates a record buffer, because the completeness
    // check includes it.
    BOOL (*FreeRecordBuffer)(LPBYTE buffer);                                                      // 35
};

// Guards the total only; exchanging two entries would still compile, so the numbers beside the
// members must be kept in step with their order.
static_assert(sizeof(UdaProviderFunctions) == 35 * sizeof(void *), "35 entry points");

// The export: fills the table and answers nonzero.
typedef BOOL (*UdaPluggableStorageEntryFn)(UdaProviderFunctions *functions);
// Symbol lookup needs the exact spelling, so a C++ plug-in has to export the function with C
// linkage to avoid a mangled name.
constexpr const char *kUdaProviderEntryName = "PluggableStorageEntry";

// True when every entry the storage interface calls is filled.
bool udaProviderFunctionsComplete(const UdaProviderFunctions &functions);
