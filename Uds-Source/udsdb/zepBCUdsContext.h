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

class zepBCUdsEventHandler;
class zepCUDSContext;
class zepCUDSNotificationSink;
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

    // Nothing happens without a database context.
    void Advise(zepBCUdsEventHandler &handler);
    void Unadvise(zepBCUdsEventHandler &handler);
    void Advise(zepCUDSObjectPtr<zepCUDSNotificationSink> sink);
    void Unadvise(zepCUDSObjectPtr<zepCUDSNotificationSink> sink);

protected:
    // -65537 after a trace line when no database context is held, else 0.
    int CheckContext(const char *file, int line) const;

private:
    zepCUDSObjectPtr<zepCUDSContext> m_Context;
};
