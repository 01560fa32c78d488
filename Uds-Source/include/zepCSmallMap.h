// A map from int keys (reference ids) to entries whose first four entries
// live inside the map, so a record with few related records allocates
// nothing for them; later entries go to an overflow array that grows by
// four. Entries are only marked removed: indexes stay stable, FindNext and
// Remove skip removed entries, GetAt, GetEntry and GetCount still see them.
//
// T is an entry type such as zepCSmallMapEntryT<P>: default-constructible,
// copyable, constructible from (key, payload), with IsRemoved, MarkRemoved
// and GetKey.
#pragma once

template <class T>
class zepCSmallMap
{
public:
    typedef typename T::Payload Payload;

    zepCSmallMap() : m_count(0), m_capacity(Inline), m_overflow(nullptr) {}
    // Copies entry by entry (each map has its own overflow array).
    zepCSmallMap(const zepCSmallMap &other) : zepCSmallMap()
    {
        for (int i = 0; i < other.m_count; ++i) {
            Grow();
            Slot(m_count++) = other.Slot(i);
        }
    }
    zepCSmallMap &operator=(const zepCSmallMap &other) = delete;
    ~zepCSmallMap() { Clear(); }

    // Entries in use, removed ones included.
    int GetCount() const { return m_count; }

    // The first live entry with key at or after start; -1 when none.
    int FindNext(int key, int start) const
    {
        if (start < 0)
            start = 0;
        for (int i = start; i < m_count; ++i) {
            const T &e = Slot(i);
            int k = 0;
            e.GetKey(k);
            if (k == key && !e.IsRemoved())
                return i;
        }
        return -1;
    }

    // Appends a live entry and returns its index; a removed slot is never reused.
    int Add(int key, const Payload &payload)
    {
        Grow();
        Slot(m_count) = T(key, payload);
        return m_count++;
    }

    bool GetAt(int index, T **out)
    {
        if (index < 0 || index >= m_count)
            return false;
        *out = &Slot(index);
        return true;
    }

    bool GetEntry(int index, T &out) const
    {
        if (index < 0 || index >= m_count)
            return false;
        out = Slot(index);
        return true;
    }

    // Marks the first live entry with key removed.
    bool Remove(int key)
    {
        const int i = FindNext(key, 0);
        if (i < 0)
            return false;
        Slot(i).MarkRemoved();
        return true;
    }

    bool RemoveAt(int index)
    {
        if (index < 0 || index >= m_count)
            return false;
        Slot(index).MarkRemoved();
        return true;
    }

    // Empties the map, releasing every payload, and frees the overflow.
    void Clear()
    {
        for (int i = 0; i < m_count && i < Inline; ++i)
            m_inline[i] = T();
        delete[] m_overflow;
        m_overflow = nullptr;
        m_count = 0;
        m_capacity = Inline;
    }

    // Count 0 with every entry left in its slot; the next Add overwrites
    // (and so releases) slot 0.
    void ResetCount() { m_count = 0; }

    int GetCapacity() const { return m_capacity; }

private:
    enum { Inline = 4 };

    T &Slot(int i) { return i < Inline ? m_inline[i] : m_overflow[i - Inline]; }
    const T &Slot(int i) const { return i < Inline ? m_inline[i] : m_overflow[i - Inline]; }

    // Makes room for one more entry.
    void Grow()
    {
        if (m_count < m_capacity)
            return;
        const int capacity = m_capacity + 4;
        T *fresh = new T[capacity - Inline];
        for (int i = Inline; i < m_count; ++i)
            fresh[i - Inline] = m_overflow[i - Inline];
        delete[] m_overflow;
        m_overflow = fresh;
        m_capacity = capacity;
    }

    int m_count;
    int m_capacity;
    T *m_overflow;
    T m_inline[Inline];
};
