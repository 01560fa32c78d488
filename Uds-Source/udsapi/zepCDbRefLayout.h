// One reference (relation) from an owning table to a target table. The
// target index is an index of the target table whose key fields hold the
// link; the owner index, when there is one, is an index of the owning table.
#pragma once

#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSObjectTypes.h"
#include "zepstring_t.h"

#include <cstdint>

class zepCDbIndexLayout;
class zepCDbLayout;
class zepCDbTableLayout;
class zepCLayoutReader;
class zepCSeqStream;

class zepCDbRefLayout : public zepCUDSObject
{
public:
    // Reference flag bits a delete looks at.
    enum : std::uint32_t {
        FlagCascadeAllowed = 0x2, // rows reached may be deleted (or unlinked)
        FlagDependents = 0x4,     // a delete of the owner reaches rows through it
        FlagClearLink = 0x8       // with 0x2: the reached rows' link is cleared
    };

    zepCDbRefLayout();
    // ownerIndex may be null.
    zepCDbRefLayout(zepCDbIndexLayout *ownerIndex, zepCDbIndexLayout *targetIndex,
                    const char16_t *name, const char16_t *targetName, std::int32_t id,
                    std::uint32_t flags);
    ~zepCDbRefLayout() override;

    const zepstring_t &GetName() const { return m_Name; }
    const zepstring_t &GetTargetName() const { return m_TargetName; }
    std::int32_t GetId() const { return m_Id; }
    std::uint32_t GetFlags() const { return m_Flags; }
    // These hand out no new reference; valid while the schema holds them.
    zepCDbIndexLayout *GetOwnerIndex() const { return m_OwnerIndex; }
    zepCDbIndexLayout *GetTargetIndex() const { return m_TargetIndex; }
    zepCDbTableLayout *GetTable() const { return m_Table; }
    // The target index's table; null without target index.
    zepCDbTableLayout *GetTargetTable() const;
    std::int32_t GetListId() const { return m_ListId; }
    // Null when the reference has no object types.
    zepCUDSObjectTypes *GetObjectTypes() const { return m_ObjectTypes; }

    void SetTable(zepCDbTableLayout *table);
    void SetListId(std::int32_t listId) { m_ListId = listId; }
    // Empties both indexes' tables, the two indexes and then the table.
    void ReleaseLinks();
    bool IsSelfReference() const;
    // Target index set, owned by the first table id, targeting the second.
    bool Connects(std::int32_t ownerTableId, std::int32_t targetTableId) const;
    // Makes the set on first use.
    void AddObjectType(std::int32_t tableId);

    // The reference record at the newest version. The object types are
    // written only for a reference owned by Root that does not target
    // QuickSpell; any other is written with none.
    bool Save(zepCSeqStream *stream) const;
    // Reads the record, finds both tables and the indexes in schema and, when
    // either table is an entity table (id 1000 or more), adds the reference to
    // its owning table. false on a short read or a failed lookup.
    bool Load(int version, zepCLayoutReader &in, zepCDbLayout *schema);

private:
    zepstring_t m_Name;
    zepstring_t m_TargetName;
    std::int32_t m_Id;
    std::uint32_t m_Flags;
    zepCUDSObjectPtr<zepCDbIndexLayout> m_OwnerIndex;
    zepCUDSObjectPtr<zepCDbIndexLayout> m_TargetIndex;
    zepCUDSObjectPtr<zepCDbTableLayout> m_Table;
    std::int32_t m_ListId;
    zepCUDSObjectPtr<zepCUDSObjectTypes> m_ObjectTypes;
};
