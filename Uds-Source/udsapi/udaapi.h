// The storage access interface: flat entries in the shape of the Windows CE
// database interface over mounted volumes (16-byte volume ids), storage
// handles (UDAHANDLE: sessions, enumerations, databases, streams,
// extractors) and 32-bit object ids.
//
// Each entry finds the mounted volume (by id, or from the handle), offers the
// call to the pluggable providers that serve the object (unless the volume's
// context bypasses them), and otherwise calls the slot of the volume's
// EdbFunctionTable. Failures answer 0, FALSE or UDA_INVALID_HANDLE with the
// thread's last error (zwLastError.h): 2 unknown volume id, 5 no provider
// context (SQL Server Compact is not available), 6 invalid handle or a
// failed open without a provider error, 8 out of memory, 87 bad argument,
// 120 a slot the provider does not fill, 69000 a pluggable provider that
// cannot be loaded; everything else comes from the providers.
//
// An entry that returns a handle hands the caller one reference;
// UdaCloseHandle (or UdaCloseExtractor for extractors) takes it back.
//
// Every entry runs under the interface's lock (zepCUdaStorageLock.h), so
// contexts on different threads may mount and use the same volume at once;
// they then share its provider volume and SQLite connection, and with it the
// connection's transaction. Nothing is held between calls.
#pragma once

#include "udaLoadFile.h"
#include "zepCUdaHandle.h"

class zepCUdaContext;

// Mounts a volume the way the EDB back end does: chooses the provider
// (unless `context` is given), loads and relates the queued pluggable
// providers, mounts the storage provider, enters the volume (or counts one
// more mount of it) and mounts the pluggable providers. Flags: creation
// mode in the low bits (1 create new, 2 create always, 3 open existing,
// 4 open always), 0x800000 the own provider's copy mode, bit 31 forces SQL
// Server Compact. Fills *volumeId.
BOOL UdaMountDBVolWithProviders(zepCUdaContext *context, CEGUID *volumeId, const char16_t *path,
                                const CEVOLUMEOPTIONS *options, DWORD flags);
// The same provider choice without the queued providers.
BOOL UdaMountDBVol(CEGUID *volumeId, const char16_t *path, const CEVOLUMEOPTIONS *options, DWORD flags);
// One unmount; the volume leaves the table with its last one.
BOOL UdaUnmountDBVol(CEGUID *volumeId);
BOOL UdaFlushDBVol(CEGUID *volumeId);
// 1 for an unknown id or a provider without volume sync.
BOOL UdaSyncVolume(CEGUID *volumeId, DWORD flags);

UDAHANDLE UdaCreateSession(CEGUID *volumeId);
BOOL UdaCloseHandle(UDAHANDLE handle);
BOOL UdaBeginTransaction(UDAHANDLE session, DWORD isolation);
BOOL UdaEndTransaction(UDAHANDLE session, BOOL commit);

// The storage provider's databases first, then each pluggable provider's in
// registration order; 0 at the end. One enumeration across the providers
// runs at a time.
UDAHANDLE UdaFindFirstDatabase(CEGUID *volumeId, DWORD type);
CEOID UdaFindNextDatabase(UDAHANDLE enumeration, CEGUID *volumeId);
BOOL UdaOidGetInfo(CEGUID *volumeId, CEOID oid, CEOIDINFOEX *info);
CEOID UdaCreateDatabase(CEGUID *volumeId, const CEDBASEINFOEX *info, WORD propCount, const CEPROPSPEC *props);
BOOL UdaSetDatabaseInfo(CEGUID *volumeId, CEOID oid, const CEDBASEINFOEX *info);
BOOL UdaDeleteDatabase(CEGUID *volumeId, CEOID oid);
// By *oid when it is nonzero, else by name.
UDAHANDLE UdaOpenDatabase(UDAHANDLE session, CEGUID *volumeId, CEOID *oid, const char16_t *name,
                          const SORTORDERSPECEX *sort, DWORD flags, void *notify);
BOOL UdaGetDatabaseProps(UDAHANDLE db, WORD *count, const CEPROPID *ids, CEPROPSPEC *specs);
BOOL UdaGetDBInformationByHandle(UDAHANDLE db, BY_HANDLE_DB_INFORMATION *info);

// value: the OID or count for seek types 1, 2 and 8, else the address of a
// CEPROPVAL array of `count` key values.
CEOID UdaSeekDatabase(UDAHANDLE db, DWORD type, uintptr_t value, WORD count, DWORD *index);
CEOID UdaReadRecordProps(UDAHANDLE db, DWORD flags, WORD *count, const CEPROPID *ids, LPBYTE *buffer, DWORD *size,
                         void *heap);
CEOID UdaWriteRecordProps(UDAHANDLE db, CEOID oid, WORD count, const CEPROPVAL *values);
BOOL UdaDeleteRecord(UDAHANDLE db, CEOID oid);
// Gives a buffer a read handed out back to its provider: providerIndex 0 for
// the volume's storage provider, else the 1-based pluggable provider.
BOOL UdaFreeRecordBuffer(CEGUID *volumeId, int providerIndex, LPBYTE buffer);
// Capability flags of the provider behind a handle (bit 0: it allocates
// record buffers itself); 0 without a handle.
BOOL UdaGetProviderFlags(UDAHANDLE handle, DWORD *flags);
// 1-based position of the pluggable provider that owns the handle, 0 for
// the storage provider.
BOOL UdaGetProviderIndex(UDAHANDLE handle, int *index);
// Nonzero when the provider serving `table` deleted the rows related to oid.
BOOL UdaDeleteRelated(UDAHANDLE session, DWORD unused, const char16_t *table, CEOID oid);

UDAHANDLE UdaOpenStream(UDAHANDLE db, CEPROPID prop, DWORD mode);
BOOL UdaStreamRead(UDAHANDLE stream, BYTE *buffer, DWORD count, DWORD *read);
BOOL UdaStreamWrite(UDAHANDLE stream, const BYTE *buffer, DWORD count, DWORD *written);
BOOL UdaStreamSaveChanges(UDAHANDLE stream);
BOOL UdaStreamSeek(UDAHANDLE stream, DWORD distance, DWORD origin, DWORD *position);
BOOL UdaStreamSetSize(UDAHANDLE stream, DWORD size);

// Pluggable providers (zepCUdaProviderList). Queues one setting per table
// for the next mount; null texts are empty.
BOOL UdaAddProviderTables(const char16_t *dllPath, const char16_t *const *indexSpecs, const char16_t *const *tableNames,
                          int count);
BOOL UdaAddRelatedTable(const char16_t *providerTable, const char16_t *related);
// Loads the provider library (by its base name from the program's Plugins
// folder), asks its "PluggableStorageEntry" for the entry table and
// registers it with the tables; false when any of that fails.
bool UdaLoadStorageProvider(zepCUdaContext *context, const char16_t *dllPath, const char16_t *const *indexSpecs,
                            const char16_t *const *tableNames, int count);
BOOL UdaRelateProviderTable(zepCUdaContext *context, const char16_t *table, const char16_t *related);
// Runs the context's Shutdown and gives back one reference.
BOOL UdaReleaseContext(zepCUdaContext *context);
// Copies the handle's volume id; 0 for no handle or no buffer.
BOOL UdaGetHandleVolumeGuid(UDAHANDLE handle, CEGUID *volumeId);

// Packed record extractor (zepCUdaExtractor): result codes 0 done (buffer
// full, more follow), 1 the first record does not fit, 2 no more records,
// 3 failure, 4 odd record address, 5 not packing or a type that cannot be
// unpacked.
UDAHANDLE UdaOpenExtractor(UDAHANDLE session, CEGUID *volumeId, CEOID oid, int *columns, int count, DWORD mode);
int UdaExtractorRead(UDAHANDLE extractor, BYTE *buffer, DWORD size, DWORD *records);
int UdaExtractorWrite(UDAHANDLE extractor, const BYTE *buffer, DWORD unused, DWORD records);
int UdaExtractorRewind(UDAHANDLE extractor);
BOOL UdaCloseExtractor(UDAHANDLE extractor);

// True when the path (UTF-16) names an existing file or folder.
bool udaFileExists(const char16_t *path);
