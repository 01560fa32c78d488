// The lookups of the schema classes: the first element of a list that
// matches, and the out-parameter convention for handing an object out.
#pragma once

#include "zepCUDSObjectPtr.h"

#include <vector>

// The first element that pred accepts, without a new reference; null when
// none does.
template <class T, class Pred>
T *zepFirstOf(const std::vector<zepCUDSObjectPtr<T>> &list, Pred pred)
{
    for (const auto &element : list)
        if (pred(*element))
            return element;
    return nullptr;
}

// Stores found in out with a reference for the receiver; false (out
// unchanged) when found is null.
template <class T>
bool zepHandOut(T *found, T **out)
{
    if (!found)
        return false;
    found->AddRef();
    *out = found;
    return true;
}
