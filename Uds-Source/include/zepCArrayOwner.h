// The sole owner of an array made with array new.
#pragma once

template <class T>
class zepCArrayOwner
{
public:
    explicit zepCArrayOwner(T *p = nullptr) : m_p(p) {}
    zepCArrayOwner(const zepCArrayOwner &) = delete;
    ~zepCArrayOwner() { Free(); }

    // Array delete (elements destroyed last first), then empty.
    void Free()
    {
        if (m_p) {
            delete[] m_p;
            m_p = nullptr;
        }
    }
    // Empties the owner; the caller becomes the array's owner.
    T *Detach()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }
    T *Get() const { return m_p; }

    // Moves the other owner's array here (freeing this one's first); other
    // ends empty. Assigning an owner to itself keeps its array.
    zepCArrayOwner &operator=(zepCArrayOwner &other)
    {
        if (&other != this) {
            Free();
            m_p = other.Detach();
        }
        return *this;
    }

private:
    T *m_p;
};
