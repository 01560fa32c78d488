// The description of a unique-key seek for a typed query: the index (by id
// or name), the seek kind and the leading non-empty key values, at most
// five. Copies share the pivot.
#pragma once

#include "zepCStdVariantT.h"
#include "zepCUDSObjectPtr.h"

#include <initializer_list>

class zepCUDSQueryPivot;

class zepCUdsQueryPivot
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    // The key list stops before the first empty value (type code 0).
    zepCUdsQueryPivot(int seekKind, int indexId, const Value &k1, const Value &k2, const Value &k3,
                      const Value &k4, const Value &k5);
    zepCUdsQueryPivot(int seekKind, const char16_t *indexName, const Value &k1, const Value &k2,
                      const Value &k3, const Value &k4, const Value &k5);
    zepCUdsQueryPivot(const zepCUdsQueryPivot &other);
    ~zepCUdsQueryPivot();

    // The pivot with one reference for the receiver.
    void GetPivot(zepCUDSQueryPivot **pivot) const;

    // The lookup the entity classes make: a pivot on the named index with
    // every given key appended in order, empty values included.
    static zepCUdsQueryPivot ForKey(int seekKind, const char16_t *indexName, std::initializer_list<const Value *> keys);

private:
    zepCUDSObjectPtr<zepCUDSQueryPivot> m_Pivot;

    void Fill(int seekKind, const Value &k1, const Value &k2, const Value &k3, const Value &k4, const Value &k5);
};
