// The base of the field accessors: one field of a record, by its 1-based
// ordinal. Reading fills the subclass's cached value; writing stores a
// variant into the record, which marks the field changed. Nothing reaches
// the database before the entity is saved.
#pragma once

#include "zepCStdVariantT.h"
#include "zepCUDSObjectPtr.h"

class zepCUDSRecord;

class zepBCUdsFieldRW
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    zepBCUdsFieldRW();
    // Holds record (no wrapper count) and the ordinal.
    zepBCUdsFieldRW(zepCUDSRecord *record, int ordinal);
    zepBCUdsFieldRW(const zepBCUdsFieldRW &other);
    virtual ~zepBCUdsFieldRW();
    // Copies the binding (record and ordinal), never the cached value.
    zepBCUdsFieldRW &operator=(const zepBCUdsFieldRW &other);

    // Lets a subclass supply the variant a write stores: the base provides
    // none (provided false) and answers true.
    virtual bool ToVariant(Value &value, bool &provided);
    // Takes a value read from the record into the cache; false refuses it.
    virtual bool FromVariant(const Value &value) = 0;

    int GetOrdinal() const { return m_Ordinal; }
    zepCUDSRecord *GetRecord() const { return m_Record; }
    // true when unbound, when the record has no such field, or when the
    // value is absent or deleted.
    bool IsNull() const;
    // Stores a null (deleted) value: -65557 unbound, -65537 when the record
    // refuses.
    int TrySetNull();
    void SetNull();
    // 0; -65557 unbound, -65550 no such field, -65563 a null value, -65559
    // a value the cache refuses. The cache changes only on 0.
    int TryRead();

protected:
    // The write: false when unbound or when ToVariant fails; else the
    // record's SetValue of the provided variant, or of built when none was
    // provided (a built text then moves into the record).
    bool Store(Value &&built);

private:
    zepCUDSObjectPtr<zepCUDSRecord> m_Record;
    int m_Ordinal;
};
