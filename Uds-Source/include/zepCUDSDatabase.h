// The database as the access layer sees it: one mounted volume through one
// context. The storage engine derives its database from this class and fills
// every pure operation; the access layer never reaches a storage file any
// other way.
//
// Results are store codes: 0 success, negative errors. A failed Open leaves
// the database closed, a failed OpenTable leaves the out table unset, a
// failed Commit leaves the transaction active.
#pragma once

#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"
#include "zepcetypes.h"

#include <cstdint>

class zepCDbLayout;
class zepCUDSContext;
class zepCUDSObjectTypes;
class zepCUDSOpenParams;
class zepCUDSRowset;
class zepCUDSTable;
class zepCUdaContext;

class zepCUDSDatabase : public zepCUDSObject
{
public:
    // The context owns the database and is not referenced; the layout is held.
    zepCUDSDatabase(zepCUDSContext *context, zepCDbLayout *layout);
    ~zepCUDSDatabase() override;

    // The owning context with a reference added for the caller (null when
    // none). Compiled where the caller sees the whole context class.
    template <class Context = zepCUDSContext>
    void GetContext(Context **out) const
    {
        Context *context = m_Context;
        if (context)
            context->AddRef();
        *out = context;
    }
    // The owning context without a new reference (null when none); valid
    // while the context owns the database.
    zepCUDSContext *Context() const { return m_Context; }
    // The layout with a reference added for the caller.
    void GetLayout(zepCDbLayout **out) const;
    // The layout without a new reference; valid while the database holds it.
    zepCDbLayout *Layout() const;
    void SetLayout(zepCDbLayout *layout);
    bool IsInTransaction() const { return m_InTransaction; }

    // Mounts the volume the parameter block names (root folder trimmed of
    // trailing "\\", " ", "\t" and ended with "\\", then the volume path),
    // honouring the password, the buffer pool size and the open flags 0x80,
    // 0x100 and 0x200 of the block and of the context. The provider context
    // may be null. IsOpen is true afterwards.
    virtual int Open(zepCUDSOpenParams *params, zepCUdaContext *providerContext) = 0;
    // A new database of the same kind for another context, on the same volume
    // and layout with its own storage session; handed out with one reference.
    virtual int CloneForContext(zepCUDSContext *context, zepCUDSDatabase **out) = 0;
    // True between a successful Open and Close.
    virtual bool IsOpen() const = 0;
    // Rolls back an active transaction, closes session and volume, forgets the
    // open tables. Answers 0, also on a closed database.
    virtual int Close() = 0;
    // The table object of the id, the same object for every call while the
    // database is open. A table missing in storage is created from its layout;
    // without options bit 0 an existing one is brought up to its layout.
    // out may be null (the table is only opened).
    virtual int OpenTable(int tableId, unsigned int options, zepCUDSTable **out) = 0;
    // -65537 when not open, -65541 when a transaction is active.
    virtual int Begin() = 0;
    // -65537 without a transaction; the flag stays set when the commit fails.
    virtual int Commit() = 0;
    // -65537 without a transaction; the flag is cleared whatever storage says.
    virtual int Rollback() = 0;
    // A rowset over the QuickSpell table for the (lower-cased) name and the
    // object types.
    virtual int OpenQuickSpell(const char16_t *name, zepCUDSObjectTypes *types,
                               zepCUDSRowset **out) = 0;
    // Kind 1 sets the database id to the volume id and writes nothing; any
    // other kind writes the database id to out. The base answers -65538.
    virtual int GetDatabaseId(int kind, CEGUID *out);
    // The storage session handle; -1 when there is none.
    virtual std::intptr_t GetSession() const = 0;
    // Writes the volume's buffered changes.
    virtual int Flush() = 0;
    // Mode 0 or above writes the volume's pending in-memory changes back, a
    // negative mode drops them; true unless the provider reports a failure.
    virtual bool SyncVolume(int mode) = 0;
    // The database's 16-byte volume id; records copy it into their values.
    virtual const CEGUID *GetVolumeGuid() const = 0;

protected:
    zepCUDSContext *m_Context;
    // Set by the implementation's Begin, cleared by its Commit, Rollback, Close.
    bool m_InTransaction;
    zepCUDSObjectPtr<zepCDbLayout> m_Layout;
};
