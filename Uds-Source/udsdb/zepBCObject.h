// The entity base: one row of the device database seen as a small value
// object that holds its record and counts itself on it as a wrapper. Copies
// share the record; each copy counts itself. Saving an entity saves its
// record.
#pragma once

#include "zepCUDSObjectPtr.h"

class zepBCUdsContext;
class zepCSeqStream;
class zepCUDSRecord;
class zepCUdsContext;
class zepCUdsRoot;
class zepCUdsVariantList;

class zepBCObject
{
public:
    // Holds record (may be null) and counts the wrapper on it.
    explicit zepBCObject(zepCUDSRecord *record = nullptr);
    zepBCObject(const zepBCObject &other);
    // Assigning the record already held changes nothing.
    zepBCObject &operator=(const zepBCObject &other);
    // Detach. Virtual: a reference accessor deletes the entity it loaded.
    virtual ~zepBCObject();

    // The record's Save and Delete and their codes; -65557 when empty.
    virtual int Save();
    virtual int Delete();
    // false when empty; else the record's serialized form.
    virtual bool Serialize(zepCSeqStream *stream);
    // Reads a record into this entity (a new one when empty); a failed read
    // leaves an entity that was empty empty again.
    virtual bool Deserialize(const zepBCUdsContext &context, zepCSeqStream *stream, int *oid);

    // Counts the wrapper on record first, then lets the old one go.
    void Attach(zepCUDSRecord *record);
    void Detach();
    zepCUDSRecord *GetRecord() const { return m_Record; }
    bool IsEmpty() const { return m_Record == nullptr; }

    // The OID of the row's Root row; 0 when empty.
    int GetRootOid() const;
    // -65557 when empty; else 0 with root holding the Root record, or empty
    // when the row has none; negative lookup codes are returned.
    int TryGetRootRecord(zepCUDSObjectPtr<zepCUDSRecord> &root) const;
    void GetRootRecord(zepCUDSObjectPtr<zepCUDSRecord> &root) const;
    // The entity's Root; unbound when the row has none. Throws -65557 when
    // empty and negative lookup codes.
    zepCUdsRoot Root() const;
    // A typed context over the record's database context; empty when the
    // entity is empty or the record has none.
    zepCUdsContext GetContext() const;
    // The row's OID; 0 when empty or not yet written.
    int GetOid() const;

    // Save and Delete, throwing negative codes.
    int Commit();
    int Remove();
    // Serialize and Deserialize; false is thrown as -65537.
    int WriteTo(zepCSeqStream *stream);
    int ReadFrom(const zepBCUdsContext &context, zepCSeqStream *stream);

    // The record's reference-field values (one int each, 0 for null); false
    // when empty.
    bool TryGetRefValues(zepCUdsVariantList &values) const;
    void GetRefValues(zepCUdsVariantList &values) const;
    // false when empty or when the list does not hold one value per
    // reference field.
    bool TrySetRefValues(const zepCUdsVariantList &values);
    void SetRefValues(const zepCUdsVariantList &values);

private:
    zepCUDSObjectPtr<zepCUDSRecord> m_Record;
};
