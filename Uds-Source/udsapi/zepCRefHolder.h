// Owning pointer of the storage interface's reference-counted objects
// (zepBCRefCount): construction from a raw pointer or a copy adds a
// reference, destruction and Release give it back. Attach takes over a
// reference the caller already holds; Detach hands the held one out.
#pragma once

template <class T>
class zepCRefHolder
{
public:
    zepCRefHolder() = default;
    zepCRefHolder(T *p) : m_p(p) { AddRef(); }
    zepCRefHolder(const zepCRefHolder &other) : m_p(other.m_p) { AddRef(); }
    ~zepCRefHolder() { Release(); }

    zepCRefHolder &operator=(T *p)
    {
        // The new object first: assigning an object to its own holder keeps it.
        if (p)
            p->AddRef();
        T *old = m_p;
        m_p = p;
        if (old)
            old->Release();
        return *this;
    }
    zepCRefHolder &operator=(const zepCRefHolder &other) { return *this = other.m_p; }

    void Release()
    {
        T *old = m_p;
        m_p = nullptr;
        if (old)
            old->Release();
    }
    // Only on an empty holder: stores p without adding a reference.
    void Attach(T *p) { m_p = p; }
    T *Detach()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }
    void AddRef()
    {
        if (m_p)
            m_p->AddRef();
    }

    T *operator->() const { return m_p; }
    operator T *() const { return m_p; }
    T *Get() const { return m_p; }
    T **operator&() { return &m_p; }

private:
    T *m_p = nullptr;
};
