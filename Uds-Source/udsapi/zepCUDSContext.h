// One open device database: the schema layout it was opened with (shared
// through the process-wide layout cache), the storage engine's database
// behind the abstract zepCUDSDatabase, and everything the access layer keeps
// per database: change counters, table status, notification sinks, the
// forest manager, the read buffer and the field-calculation hook.
//
// Results are store codes (0 success, 100001 nothing found or changed,
// negative errors) unless a bool or object is stated; nothing throws. One
// context, with everything it hands out, is used by one thread at a time.
// Objects handed out through T** carry one reference for the receiver.
#pragma once

#include "zepCCritSec.h"
#include "zepCTableChangeCounters.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"
#include "zepcetypes.h"
#include "zepstring_t.h"

#include <cstdint>
#include <vector>

class IWalkSyncLogCallback;
class zepCDbLayout;
class zepCDbListEnumExp;
class zepCDbTableInfo;
class zepCDbTableInfoEnum;
class zepCDbTableLayout;
class zepCDbTableStatusInfo;
class zepCUDSDatabase;
class zepCUDSErrorInfo;
class zepCUDSEventArgs;
class zepCUDSExtractor;
class zepCUDSFieldCalc;
class zepCUDSNotificationSink;
class zepCUDSObjectTypes;
struct zepCUDSPurgeExclusion;
class zepCUDSRecord;
class zepCUDSOpenParams;
class zepCUDSQuery;
class zepCUDSRecordForestMgr;
class zepCUDSRowsetCache;
class zepCUDSRestriction;
class zepCRecordTemplateCache;
class zepCUDSRowset;
class zepCUDSTable;
class zepCUdaContext;
class zepCUdaHandle;

class zepCUDSContext : public zepCUDSObject
{
public:
    // Makes the storage engine's database for a context and a layout, with
    // one reference for the caller. The storage engine installs its maker;
    // tests install their own storage.
    typedef int (*DatabaseMaker)(zepCUDSContext *context, zepCDbLayout *layout, zepCUDSDatabase **out);
    // Installs the maker every later Open uses; returns the previous one.
    static DatabaseMaker SetDatabaseMaker(DatabaseMaker maker);
    static DatabaseMaker GetDatabaseMaker();

    // Open flags the context itself tests.
    enum : std::uint32_t { OpenNewVolume = 0x80, OpenSkipLayoutCheck = 0x400, OpenNoUpgrade = 0x800 };

    zepCUDSContext();
    ~zepCUDSContext() override;

    // Takes the layout of the path (root folder, then layout path) from the
    // layout cache or loads the file (-65555 missing, empty or unreadable,
    // -65556 not a layout), opens the database through the installed maker
    // (-65538 without one), opens SysVars and every table of the layout and
    // brings the layout version up to date: with a stored "@@LayoutVersion"
    // equal to the layout's the tables are taken as they are; otherwise they
    // are upgraded and the version written. Flag 0x80 takes them as they are
    // and writes the version, 0x400 takes them as they are and writes
    // nothing. 0x800 (alone) opens only a database that is up to date: where
    // a table would be created, mended or brought to the layout, or the
    // version written, it fails with -65596 having written nothing, so a
    // caller can keep a copy for that rare open alone. 100001 when the
    // context is open already. A failed table step
    // drops the volume's pending changes and closes the database again, so a
    // later Open starts over.
    int Open(zepCUDSOpenParams *params);

    // A database exists and the last Open succeeded.
    bool IsOpen() const;
    // OnFinalRelease, then the context can be opened again. 0.
    int Close();
    // Leaves the layout cache, drops cached rowsets, rolls back an open
    // transaction, closes and releases the database.
    void OnFinalRelease() override;
    // A second context on the same mounted volume and layout, with its own
    // storage session, caches and counters and no sinks or flags. The clone
    // holds its own layout-cache entry, so closing this context never clears
    // the layout under it.
    int Clone(zepCUDSContext **out);

    // null when there is none.
    void GetDatabase(zepCUDSDatabase **out) const;
    // false without a database.
    bool GetLayout(zepCDbLayout **out) const;
    std::uint32_t GetOpenFlags() const { return m_OpenFlags; }
    // 0 without a database.
    int Flush();
    int GetDatabaseId(CEGUID *out, int kind);
    bool HasStorageContext() const { return m_ProviderContext != nullptr; }
    // Handed out for callers that serialise work on the context; the context
    // itself never takes it.
    zepCCritSec *GetLock() { return &m_Lock; }

    // Transactions: -65537 without a database. BeginTransaction forgets the
    // table status first.
    int BeginTransaction();
    int CommitTransaction();
    int RollbackTransaction();
    bool IsInTransaction() const;

    // -65567 for a system table (id below 1000); else NewTableRecord.
    int CreateRecord(int tableId, zepCUDSRecord **out);
    // A new unsaved record bound to the table with its default values (one
    // template per table); -65543 when it cannot be bound.
    int NewTableRecord(int tableId, zepCUDSRecord **out);
    // The stored row of that OID; -65536 for table 0, -65557 when none.
    int LoadRecord(std::uint32_t oid, int tableId, zepCUDSRecord **out);

    // System variables (table SysVars): 0 with the row or value, 100001 when
    // the name is not defined (value empty). A null value reads as empty.
    int SeekSysVarRecord(const char16_t *name, zepCUDSRecord **out);
    int GetSysVar(const char16_t *name, zepstring_t &value);
    // Inserts or updates the row; the record's Save result.
    int SetSysVar(const char16_t *name, const char16_t *value);

    // Sync log (table SyncLog: pairs of a LocalOID and a RemoteOID). -65537
    // without a database.
    // 0 with the first row whose RemoteOID (byRemote) or LocalOID is oid,
    // 100001 when none.
    int SeekSyncLogRecord(int oid, bool byRemote, zepCUDSRecord **out);
    // The other OID of the row found; -65557 when there is none, -65559 when
    // its value is missing or null.
    int GetLocalOid(int remoteOid, int *localOid);
    int GetRemoteOid(int localOid, int *remoteOid);
    // A new row; the record's Save result.
    int AddSyncLogEntry(int localOid, int remoteOid);
    // Deletes the first row with that LocalOID; 100001 when none.
    int RemoveSyncLogEntry(int localOid);
    // Deletes every row in one transaction.
    int ClearSyncLog();
    // Calls the callback once per row in table order (a null value read as
    // 0); -65536 for a null callback.
    int WalkSyncLog(IWalkSyncLogCallback *callback);

    // Deletes, in one transaction, the rows of the table that no other row
    // refers to. Flag 1 leaves out the references other tables own and the
    // parent direction of self references; flag 2 decides the table's own
    // references by one scan of their child tables instead of a seek per
    // row. The exclusions (count pairs, may be null) leave tables out. The
    // Root table (10) keeps the rows the sync log names and the rows of live
    // entities. A failure rolls every delete back.
    int PurgeTable(int tableId, int flags, const zepCUDSPurgeExclusion *exclusions, int count);
    // 0 when the record reaches a row through the reference in that
    // direction (1 its children, 2 its parent), 100001 when it reaches none;
    // -65536 for a null record.
    int HasRelated(zepCUDSRecord *record, int referenceId, int direction);
    // Whether the exclusions leave the table out on that side: side 0 for
    // the purged row's children, side 1 for its parents.
    static bool IsExcluded(int side, int tableId, const zepCUDSPurgeExclusion *exclusions, int count);

    // Registers the pluggable storage provider of every table of the layout
    // that names one, and the tables that refer to it, with the storage
    // engine for its next mount; -65588 when that refuses. Open does not
    // call it.
    static int RegisterProviders(zepCDbLayout *layout);

    // A rowset over every row of the table (the table opened first).
    int OpenRowset(int tableId, zepCUDSRowset **out);
    // The same narrowed by the query (null: every row): its restriction for
    // the table's layout decides the seek, the filter and the order. -65537
    // when the table has no layout; the query's BuildRestriction error.
    int OpenRowset(int tableId, zepCUDSQuery *query, zepCUDSRowset **out);

    // A fresh storage handle on the table (not from the cursor cache), with
    // one reference for the caller (UdaCloseHandle gives it back); null
    // without a database or when the table is not the storage engine's.
    zepCUdaHandle *OpenTableHandle(int tableId);

    // -65537 without a database; the name is looked up lower-cased.
    int OpenQuickSpell(const char16_t *name, zepCUDSObjectTypes *types, zepCUDSRowset **out);
    // -65537 without a database; the table's OpenExtractor with the spec words.
    int OpenExtractor(int tableId, int mode, const int *specWords, int wordCount, zepCUDSExtractor **out);

    void GetForestManager(zepCUDSRecordForestMgr **out) const;
    // The cache of relation rowsets records lend from.
    void GetRowsetCache(zepCUDSRowsetCache **out) const;
    // Gives a rowset the cache lent out back (its mark cleared, its context
    // dropped); false when it was not lent out.
    bool ReleaseCachedRowset(int tableId, zepCUDSRowset *rowset);
    void GetTableStatusInfo(zepCDbTableStatusInfo **out) const;

    // Change counters; the storage engine counts every row write and delete.
    std::uint32_t IncTableChangeCount(int tableId) { return m_ChangeCounters.Increment(tableId); }
    std::uint32_t GetTableChangeCount(int tableId) const { return m_ChangeCounters.Get(tableId); }

    // Sinks are called in the order they were advised; a sink is listed once.
    void Advise(zepCUDSNotificationSink *sink);
    void Unadvise(zepCUDSNotificationSink *sink);
    // The first non-zero answer of the sinks, in order; 0 when all answer 0.
    int FireEvent(zepCUDSEventArgs *args);

    // Not referenced: the owner keeps it alive while it is set.
    void SetFieldCalc(zepCUDSFieldCalc *calc) { m_FieldCalc = calc; }
    // The calculator's answer; 0 without one.
    int CalcField(zepCUDSRecord *record, std::uint16_t ordinal);

    // Frees the buffer; a size above 0 allocates a new one of that size (0
    // keeps the stored size as it was).
    void SetReadBuffer(std::uint32_t size);
    // The storage engine reads rows into it when size and pointer are set.
    void GetReadBuffer(std::uint32_t *size, unsigned char **buffer) const;

    void SetCursorCacheBypass(bool bypass) { m_CursorCacheBypass = bypass; }
    bool IsCursorCacheBypassed() const { return m_CursorCacheBypass; }

    void SetErrorInfo(zepCUDSErrorInfo *info);
    // true with the stored info.
    bool GetErrorInfo(zepCUDSErrorInfo **out) const;
    // For a context and a negative code: stores a new error info with the
    // text (the code's fixed text when null) and value.
    static void ReportError(zepCUDSContext *context, int code, const char16_t *text, int value);

    // Schema questions; false without a database or when the schema has no
    // such table, field or reference.
    bool GetTableInfo(int tableId, zepCDbTableInfo **out) const;
    bool EnumTableInfo(zepCDbTableInfoEnum **out) const;
    // The library type code of the field's EDB type.
    bool GetFieldType(int tableId, std::uint16_t ordinal, int *type) const;
    // The table at the other end of the reference from tableId.
    bool GetRelatedTableInfo(int tableId, int referenceId, zepCDbTableInfo **out) const;
    bool EnumListInfo(zepCDbListEnumExp **out) const;
    // The first field of that name, compared without regard to case.
    bool GetFieldId(int tableId, const char16_t *name, std::uint16_t *ordinal) const;

    // The layout-cache key this context holds an entry under (empty when
    // none).
    const zepstring_t &GetLayoutPath() const { return m_LayoutPath; }

private:
    bool m_Opened;
    zepCUDSObjectPtr<zepCUDSDatabase> m_Database;
    std::vector<zepCUDSObjectPtr<zepCUDSNotificationSink>> m_Sinks;
    zepCUdaContext *m_ProviderContext;
    zepstring_t m_LayoutPath;
    // The layout the cache entry under m_LayoutPath holds.
    zepCUDSObjectPtr<zepCDbLayout> m_CachedLayout;
    zepCUDSObjectPtr<zepCUDSRecordForestMgr> m_ForestManager;
    zepCUDSObjectPtr<zepCUDSErrorInfo> m_ErrorInfo;
    zepCUDSObjectPtr<zepCUDSRowsetCache> m_RowsetCache;
    zepCTableChangeCounters m_ChangeCounters;
    std::uint32_t m_OpenFlags;
    zepCUDSFieldCalc *m_FieldCalc;
    unsigned char *m_ReadBuffer;
    std::uint32_t m_ReadBufferSize;
    zepCCritSec m_Lock;
    bool m_CursorCacheBypass;
    zepCRecordTemplateCache *m_TemplateCache;
    zepCUDSObjectPtr<zepCDbTableStatusInfo> m_TableStatus;

    // Reads and loads the layout file.
    static int LoadLayout(const zepstring_t &path, zepCDbLayout **out);
    // The table steps of Open on an opened database.
    int OpenTables(zepCDbLayout *layout);
    // The open table of the id (OpenTable with option 1); -65537 without a
    // database.
    int OpenDataTable(int tableId, zepCUDSTable **out);
    // OpenTable, Select with the restriction, MoveFirst and GetRecord: 0 with
    // the row, the positive end code when there is none.
    int SelectFirst(int tableId, zepCUDSRestriction *restriction, zepCUDSRecord **out);

    // PurgeTable of the Root table: a row stays while the sync log names its
    // OID or its entity row exists.
    int PurgeRoot();

    // The table layout of the id; null without a database or such a table.
    // layout keeps the schema held while the caller uses the table.
    zepCDbTableLayout *FindTableLayout(int tableId, zepCUDSObjectPtr<zepCDbLayout> &layout) const;
    // A new walk over the schema (table summaries or list descriptions).
    template <class Walk>
    bool NewSchemaWalk(Walk **out) const;

    // Takes a layout-cache entry for the path: the layout already entered
    // there (true), else layout itself (false; null enters nothing).
    bool HoldLayout(const zepstring_t &path, zepCDbLayout *layout);
    // Gives the entry back (the layout is cleared when it was the last).
    void DropLayout();
};
