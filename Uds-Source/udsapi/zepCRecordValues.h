// The value array of a record: one property value per field (value n-1
// holds ordinal n), the changed-field and owned-storage masks, and where the
// array came from. An array is either owned (allocated here, every value
// owning its payload) or a row buffer handed over by the storage engine,
// whose values point into that buffer until a slot is assigned; the owned
// mask says which slots have storage of their own.
//
// Ordinals are 1 to 64 (a table has at most 64 fields), so the 64-bit masks
// cover every slot.
#pragma once

#include "zepCStdVariantT.h"
#include "zepcetypes.h"

#include <cstdint>

class zepCRecordValues
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;
    // Buffer provider of a handed-over buffer allocated on this program's
    // heap (varAllocArray); 0 is the volume's own provider, others are
    // pluggable providers.
    static constexpr int HeapProvider = -1;
    static constexpr int MaxValues = 64;

    zepCRecordValues();
    ~zepCRecordValues();
    zepCRecordValues(const zepCRecordValues &) = delete;
    zepCRecordValues &operator=(const zepCRecordValues &) = delete;

    int GetCount() const { return m_Count; }
    // The slot of ordinal (1-based); null for 0, beyond the count or empty.
    Value *GetAt(int ordinal) const;
    // The raw array (null when empty); value n-1 holds ordinal n.
    Value *GetArray() const { return m_Values; }

    // An owned array of count empty values (the previous one freed first).
    // false for a count outside 0 to 64.
    bool Allocate(int count);
    // An owned array of copies of the count values.
    bool CopyFrom(const Value *values, int count);
    // Takes over a row buffer without copying; nothing of it is owned yet.
    bool Attach(Value *values, int count, int provider);
    // Takes over an owned array (allocated with new[] of Value).
    void Adopt(Value *values, int count);
    // Frees the array as its origin requires: an owned array value by value,
    // a handed-over buffer after clearing the slots it owns, back to its
    // provider. Afterwards empty, masks 0.
    void Free();

    // Assigns into slot ordinal, releasing the slot's previous payload only
    // when it belongs to the record, and marks the slot modified and owned.
    // The slot keeps its property id word (type code and ordinal).
    bool Assign(int ordinal, const Value &value);
    // Assign, except that a text's buffer moves into the slot instead of
    // being copied; value is then left empty.
    bool Take(int ordinal, Value &value);

    std::uint64_t GetModifiedMask() const { return m_ModifiedMask; }
    void SetModifiedMask(std::uint64_t mask) { m_ModifiedMask = mask; }
    std::uint64_t GetOwnedMask() const { return m_OwnedMask; }
    void SetOwnedMask(std::uint64_t mask) { m_OwnedMask = mask; }
    bool OwnsArray() const { return m_OwnsArray; }
    int GetProvider() const { return m_Provider; }
    void SetVolumeGuid(const CEGUID *guid);
    const CEGUID &GetVolumeGuid() const { return m_Volume; }

    static std::uint64_t Bit(int ordinal) { return std::uint64_t(1) << (ordinal - 1); }

private:
    Value *m_Values;
    std::uint64_t m_ModifiedMask;
    std::uint64_t m_OwnedMask;
    std::int32_t m_Count;
    bool m_OwnsArray;
    std::int32_t m_Provider;
    CEGUID m_Volume;
};
