// The typed door to one device database: a thin front over a database
// context (zepCUDSContext). Every operation exists as a code form (Try...),
// which answers -65537 after a trace line when no database context is held,
// and as a throwing form that throws zepCUDSException for a negative code.
//
// Entities and collections taken from it hold their own references, so they
// stay usable after the typed context is gone.
#pragma once

#include "zepCUDSFieldCalc.h"
#include "zepCUDSObjectPtr.h"
#include "zepcetypes.h"
#include "zepstring_t.h"
#include "zepudslib.h"

class zepBCUdsEventHandler;
class zepCUDSContext;
class zepCUDSNotificationSink;
class zepCUDSRecord;
struct zepCUDSPurgeExclusion;
class zepCUdsExtractSpec;
class zepCUdsExtractor;

class zepBCUdsContext : public zepCUDSFieldCalc
{
public:
    // Holds context (may be null; the callers pass null and then open).
    explicit zepBCUdsContext(zepCUDSContext *context = nullptr);
    // Close.
    virtual ~zepBCUdsContext();
    // A second typed context over the same database context.
    zepBCUdsContext(const zepBCUdsContext &other);
    zepBCUdsContext &operator=(const zepBCUdsContext &other);

    // Opens the device database: the volume and layout files (under
    // rootFolder when not empty), a buffer pool in KB, the open flags, an
    // optional password and extra strings. Throws the open's negative code
    // (-65555 missing layout file, -65556 unreadable layout); the typed
    // context is then left as it was.
    void CreateObject(const zepstring_t &volumePath, const zepstring_t &layoutPath, int bufferPoolKB, int openFlags,
                      const zepstring_t &password, bool extra = false, const zepstring_t &extra1 = zepstring_t(),
                      const zepstring_t &extra2 = zepstring_t());
    void CreateObject(const zepstring_t &rootFolder, const zepstring_t &volumePath, const zepstring_t &layoutPath,
                      int bufferPoolKB, int openFlags, const zepstring_t &password, bool extra,
                      const zepstring_t &extra1, const zepstring_t &extra2);

    // Computes nothing: 0.
    int CalcField(zepCUDSRecord *record, std::uint16_t ordinal) override;

    // Holds context in place of the current one.
    void SetContext(zepCUDSContext *context);
    zepCUDSContext *GetContext() const { return m_Context; }
    // Releases the held database context; afterwards the typed context is
    // empty and can be opened again.
    void Close();
    // The database context's Close (the database closes); -65537 without one.
    int CloseDatabase();

    // false without a database context.
    bool IsOpen() const;
    bool IsInTransaction() const;
    bool HasStorageContext() const;

    // A transaction already open gives -65541.
    int TryBeginTransaction();
    void BeginTransaction();
    int TryCommitTransaction();
    void CommitTransaction();
    int TryRollbackTransaction();
    void RollbackTransaction();

    // target holds the new clone on success (0).
    int TryClone(zepBCUdsContext &target);
    void Clone(zepBCUdsContext &target);
    // Writes the 16-byte database id; 0 or a negative code.
    int TryGetDatabaseId(void *id);
    void GetDatabaseId(void *id);
    int TryFlush();
    void Flush();

    // A bulk extractor over the table's rows; the storage engine takes modes
    // 0 and 1 only (else -65536). extractor holds what the context gave.
    int TryOpenExtractor(int tableId, const zepCUdsExtractSpec &spec, zepCUdsExtractor &extractor);
    zepCUdsExtractor OpenExtractor(int tableId, const zepCUdsExtractSpec &spec);

    // A new unsaved row of T's table bound to entity; -65567 for a system
    // table. The row is stored when the entity is saved.
    template <class T>
    int TryCreate(T &entity)
    {
        zepCUDSRecord *record = nullptr;
        const int rc = CreateRecord(T::GetTableId(), &record);
        if (rc < 0)
            return rc;
        entity = T(record);
        ReleaseRecord(record);
        return 0;
    }
    template <class T>
    int Create(T &entity)
    {
        UdsDbCheck(TryCreate(entity));
        return 0;
    }

    // System variables: true when defined; an undefined one throws -65581.
    int TryGetSysVar(const char16_t *name, zepstring_t &value);
    bool GetSysVar(const char16_t *name, zepstring_t &value);
    int TrySetSysVar(const char16_t *name, const char16_t *value);
    void SetSysVar(const char16_t *name, const char16_t *value);

    // Sync log: pairs of local and remote OIDs.
    int TryAddSyncLogEntry(int localOid, int remoteOid);
    void AddSyncLogEntry(int localOid, int remoteOid);
    // false when there was no such row.
    int TryRemoveSyncLogEntry(int localOid);
    bool RemoveSyncLogEntry(int localOid);
    // oids[0] (when not 0) is searched as local OID, else oids[1] as remote;
    // both are filled from the row found. false when there is none.
    int TrySeekSyncLogEntry(int oids[2]);
    bool SeekSyncLogEntry(int oids[2]);
    // false when there is no such row.
    int TryGetLocalOid(int remoteOid, int *localOid);
    bool GetLocalOid(int remoteOid, int *localOid);
    int TryGetRemoteOid(int localOid, int *remoteOid);
    bool GetRemoteOid(int localOid, int *remoteOid);

    // Deletes the rows of the table that no other row refers to.
    int TryPurgeTable(int tableId, int flags, const zepCUDSPurgeExclusion *exclusions, int count);
    int PurgeTable(int tableId, int flags, const zepCUDSPurgeExclusion *exclusions, int count);

    // Nothing happens without a database context.
    void Advise(zepBCUdsEventHandler &handler);
    void Unadvise(zepBCUdsEventHandler &handler);
    void Advise(zepCUDSObjectPtr<zepCUDSNotificationSink> sink);
    void Unadvise(zepCUDSObjectPtr<zepCUDSNotificationSink> sink);

protected:
    // -65537 after a trace line when no database context is held, else 0.
    int CheckContext(const char *file, int line) const;
    // The database context's CreateRecord; record carries one reference.
    int CreateRecord(int tableId, zepCUDSRecord **record);
    static void ReleaseRecord(zepCUDSRecord *record);

private:
    zepCUDSObjectPtr<zepCUDSContext> m_Context;
};
