// The owning smart pointer of zepCUDSObject-derived objects. While not empty
// the holder owns exactly one reference on its object.
//
// Out-parameter convention: a function that hands out an object through a
// T** stores a pointer that already carries one reference for the receiver;
// the receiver passes &holder of an empty holder and so adopts it.
#pragma once

#include "zepCUDSObject.h"

template <class T>
class zepCUDSObjectPtr
{
public:
    zepCUDSObjectPtr() : m_p(nullptr) {}
    zepCUDSObjectPtr(T *p) : m_p(nullptr) { *this = p; }
    zepCUDSObjectPtr(const zepCUDSObjectPtr &other) : m_p(nullptr) { *this = other.m_p; }
    ~zepCUDSObjectPtr() { Release(); }

    // The new reference is added before the old one is dropped, so assigning
    // an object kept alive only by the old one never destroys it in between.
    zepCUDSObjectPtr &operator=(T *p)
    {
        if (p == m_p) // already held: nothing to count
            return *this;
        if (p)
            p->AddRef();
        Release();
        m_p = p;
        return *this;
    }
    zepCUDSObjectPtr &operator=(const zepCUDSObjectPtr &other) { return *this = other.m_p; }

    // Drops the held reference. The field still holds the object while the
    // object's Release runs.
    void Release()
    {
        if (m_p) {
            m_p->Release();
            m_p = nullptr;
        }
    }
    // Empties the holder without releasing: its reference passes to the caller.
    T *Detach()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }
    // A raw pointer that carries its own new reference (null when empty).
    T *Copy() const
    {
        if (m_p)
            m_p->AddRef();
        return m_p;
    }
    // The field's address for a T** out-parameter; releases nothing, so pass
    // only an empty holder.
    T **operator&() { return &m_p; }

    operator T *() const { return m_p; }
    T *operator->() const { return m_p; }
    bool operator==(T *p) const { return m_p == p; }
    bool operator!=(T *p) const { return m_p != p; }

private:
    T *m_p;
};
