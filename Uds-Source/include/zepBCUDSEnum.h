// Base of the store's reference-counted enumerators: walks a container in
// place from its first element to its end.
//
// The enumerator holds no reference to the container or its owner: the
// container must stay alive and unchanged while the enumerator is used.
// A container type that is not a standard container (a graph path) says how
// it is walked by specialising zepCUDSEnumTraits.
#pragma once

#include "zepCUDSObject.h"

template <class C>
struct zepCUDSEnumTraits
{
    typedef typename C::const_iterator Iterator;
    static Iterator Begin(const C &c) { return c.begin(); }
    static Iterator End(const C &c) { return c.end(); }
    static int Count(const C &c) { return int(c.size()); }
};

template <class T, class C>
class zepBCUDSEnum : public zepCUDSObject
{
public:
    typedef zepCUDSEnumTraits<C> Traits;
    typedef typename Traits::Iterator Iterator;

    explicit zepBCUDSEnum(const C &container)
        : m_begin(Traits::Begin(container)), m_current(m_begin), m_end(Traits::End(container)),
          m_count(Traits::Count(container))
    {
    }
    ~zepBCUDSEnum() override = default;

    void Reset() { m_current = m_begin; }
    bool IsEnd() const { return m_current == m_end; }
    // The element at the current position; only valid while not IsEnd().
    const auto *GetCurrent() const { return &*m_current; }
    // The container's size when the enumerator was built.
    int Count() const { return m_count; }

protected:
    Iterator m_begin;
    mutable Iterator m_current;
    Iterator m_end;
    int m_count;
};
