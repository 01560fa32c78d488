// The common part of small-map entries: a payload, the int key it is kept
// under, and a removed flag (entries are marked removed, never unlinked).
#pragma once

template <class P>
class zepCSmallMapEntryT
{
public:
    typedef P Payload;

    zepCSmallMapEntryT() : m_payload(), m_removed(false), m_key(0) {}
    // A live entry.
    zepCSmallMapEntryT(int key, const P &payload) : m_payload(payload), m_removed(false), m_key(key) {}

    bool IsRemoved() const { return m_removed; }
    void MarkRemoved() { m_removed = true; }
    void GetKey(int &key) const { key = m_key; }
    int Key() const { return m_key; }
    P &GetPayload() { return m_payload; }
    const P &GetPayload() const { return m_payload; }

private:
    P m_payload;
    bool m_removed;
    int m_key;
};
