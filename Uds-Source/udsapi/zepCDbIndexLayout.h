// One index (sort order) of a table layout: the key field ordinals in key
// order, name, flags and an id unique within its table.
#pragma once

#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"
#include "zepstring_t.h"

#include <cstdint>
#include <vector>

class zepCDbTableLayout;
class zepCLayoutReader;
class zepCSeqStream;

class zepCDbIndexLayout : public zepCUDSObject
{
public:
    enum : std::uint32_t {
        FlagUnique = 0x10,        // checked for duplicates before a write
        FlagRootLink = 0x40,      // the index of a table's Root link
        FlagProviderKind = 0xFF00 // all set: a storage-provider index kind
    };

    zepCDbIndexLayout();
    zepCDbIndexLayout(std::int16_t firstKeyOrdinal, const char16_t *name, std::uint32_t flags,
                      std::int32_t id);
    // An index without key field yet.
    zepCDbIndexLayout(const char16_t *name, std::uint32_t flags, std::int32_t id);
    ~zepCDbIndexLayout() override;

    const zepstring_t &GetName() const { return m_Name; }
    std::uint32_t GetFlags() const { return m_Flags; }
    std::int32_t GetId() const { return m_Id; }
    // The owning table, without a new reference.
    zepCDbTableLayout *GetTable() const { return m_Table; }

    int GetFieldCount() const { return int(m_Fields.size()); }
    // The key ordinal at position i (from 0); -1 outside [0, count).
    std::int16_t GetFieldOrdinal(int i) const;
    void AddKeyField(std::int16_t ordinal);
    bool HasField(std::int16_t ordinal) const;
    // Same key ordinals in the same order, same flags and same name (case
    // sensitive; two empty names are equal).
    bool Equals(const zepCDbIndexLayout &other) const;
    // Same key ordinals in the same order and same flags.
    bool SameKeyAs(const zepCDbIndexLayout &other) const;

    void SetTable(zepCDbTableLayout *table);
    void ReleaseTable();

    bool Save(zepCSeqStream *stream) const;
    // The index record (the same in every version); false on a short read or
    // a key count larger than the bytes left could hold.
    bool Load(int version, zepCLayoutReader &in);

private:
    std::vector<std::int16_t> m_Fields;
    zepstring_t m_Name;
    std::uint32_t m_Flags;
    std::int32_t m_Id;
    zepCUDSObjectPtr<zepCDbTableLayout> m_Table;
};
