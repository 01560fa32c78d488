// A reference-counted list of variants: key values, reference values, IN
// lists and parameter lists travel between the layers in it. Each element
// is a full variant owning its payload.
#pragma once

#include "zepCStdVariantT.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectPtrRef.h"
#include "zepCUDSStdVector.h"

class zepCDbVariantList : public zepCUDSObject
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;
    typedef std::vector<Value> Vector;

    zepCDbVariantList();
    ~zepCDbVariantList() override;
    zepCDbVariantList(const zepCDbVariantList &) = delete;
    zepCDbVariantList &operator=(const zepCDbVariantList &) = delete;

    // A new empty list with count 0: put it into a holder at once.
    static zepCDbVariantList *Create();

    // A deep copy, property id word and flags included.
    void Add(const Value &value);
    bool GetValue(int index, Value &out) const;
    // The element itself, valid until the list changes.
    bool GetAt(int index, Value **out);
    bool SetAt(int index, const Value &value);
    int GetCount() const;
    void Clear();
    // An enumerator over the list's own vector: the list must outlive it.
    void CreateEnum(zepCUDSEnum<Value, Vector> **out) const;
    void GetVector(Vector **out);

private:
    zepCUDSStdVector<Value> *m_values;
};

// The query pivot's value list member.
typedef zepCUDSObjectPtrRef<zepCDbVariantList> zepCDbVariantListRef;
